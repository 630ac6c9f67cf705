// The layout of a JPEG stream as its markers give it, read without decoding
// anything: the segments before the first scan, the frame, how many scans
// follow and how much work they ask for, and where the stream ends. The
// maker reads a picture's markers this way wherever in its header they lie,
// and measures a picture before it turns it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pagefold {

struct JpegSegment {
    uint8_t Marker = 0;
    int64_t At = 0;      // where its FF is, from the stream's start
    int64_t Length = 0;  // the marker's two bytes included
};

struct JpegFrame {
    struct Component {
        int Id = 0, H = 1, V = 1;  // sampling factors
    };
    int Width = 0, Height = 0;
    bool Progressive = false;
    std::vector<Component> Components;

    int MaxH() const;
    int MaxV() const;
    // A component's size in 8 x 8 blocks, as the decoder counts it.
    uint64_t BlocksWide(const Component& c) const;
    uint64_t BlocksHigh(const Component& c) const;
    // The coefficient blocks of all components, each once.
    uint64_t Blocks() const;
    // The memory the coefficients of the whole picture take, components
    // padded to whole MCUs as the library keeps them.
    uint64_t CoefficientBytes() const;
};

struct JpegLayout {
    std::vector<JpegSegment> Header;  // the segments before the first scan
    std::optional<JpegFrame> Frame;
    int Scans = 0;
    // The coefficient blocks the scans visit, summed over the scans read.
    uint64_t ScanBlocks = 0;
    // Just past the end-of-image marker; -1 when the stream has none (it
    // runs to the end of what was given).
    int64_t End = -1;
    // Reading stopped once the scans asked for more than the work allowed.
    bool TooMuchWork = false;

    // The work of the scans read, in passes over the whole picture.
    double Passes() const;
};

// Reads the layout of the stream at [start, start + span) of the open file
// `fd`. With `headerOnly` it stops at the first scan; otherwise it walks
// the scans to the end of the image, stopping early (TooMuchWork) once they
// ask for more than `maxPasses` passes (0: no limit). A stream whose markers
// break off simply ends there.
JpegLayout ReadJpegLayout(int fd, int64_t start, int64_t span, bool headerOnly, int maxPasses = 0);
JpegLayout ReadJpegLayout(const std::vector<uint8_t>& jpeg, bool headerOnly, int maxPasses = 0);

}  // namespace pagefold
