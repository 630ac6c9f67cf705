/*
 * Walks a JPEG stream's markers, read from a file range or from memory through a reader that
 * caches blocks. The walk records the segments before the first scan, the first frame's size and
 * sampling, the number of scans, the blocks those scans cover, and where EOI ends the stream.
 * JpegFrame turns the size and sampling into block counts. Passes compares scanned blocks with the
 * frame's blocks, so the walk can stop early once maxPasses is exceeded. headerOnly stops the walk
 * at the first scan.
 */
#include "tools/jpeg_layout.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/file_descriptor.h"

namespace pagefold {

// Starts at 1 so that a frame with no components still divides by at least 8 in BlocksWide and
// BlocksHigh.
int JpegFrame::MaxH() const {
    int most = 1;
    for (const Component& c : Components) most = std::max(most, c.H);
    return most;
}

int JpegFrame::MaxV() const {
    int most = 1;
    for (const Component& c : Components) most = std::max(most, c.V);
    return most;
}

namespace {

uint64_t DivideUp(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

// Worked example: for width 640 with MaxH 2, a component with H 1 is ceil(640/16) = 40 blocks
// wide, and one with H 2 is 80 blocks wide.
uint64_t JpegFrame::BlocksWide(const Component& c) const {
    return DivideUp(uint64_t(Width) * uint64_t(c.H), uint64_t(MaxH()) * 8);
}

uint64_t JpegFrame::BlocksHigh(const Component& c) const {
    return DivideUp(uint64_t(Height) * uint64_t(c.V), uint64_t(MaxV()) * 8);
}

uint64_t JpegFrame::Blocks() const {
    uint64_t blocks = 0;
    for (const Component& c : Components) blocks += BlocksWide(c) * BlocksHigh(c);
    return blocks;
}

// Rounds each component's block grid up to whole multiples of H and V, then counts 64 coefficients
// of 2 bytes per block. Example: 41 blocks wide with H 2 is padded to 42.
uint64_t JpegFrame::CoefficientBytes() const {
    uint64_t bytes = 0;
    for (const Component& c : Components)
        bytes += DivideUp(BlocksWide(c), uint64_t(c.H)) * uint64_t(c.H) * DivideUp(BlocksHigh(c), uint64_t(c.V)) *
                 uint64_t(c.V) * 64 * 2;
    return bytes;
}

// Returns 1.0 when each component was scanned once, as in a baseline JPEG. Progressive scans that
// revisit components push it higher. It is 0 when no frame was found.
double JpegLayout::Passes() const {
    const uint64_t blocks = Frame ? Frame->Blocks() : 0;
    return blocks ? static_cast<double>(ScanBlocks) / static_cast<double>(blocks) : 0.0;
}

namespace {

// The stream's bytes, read in blocks as the walk asks for them: from a file
// (pread, so nothing past what is asked is read) or from memory.
class Bytes {
public:
    using Fetch = std::function<bool(void* to, size_t count, int64_t at)>;
    Bytes(Fetch fetch, int64_t span) : fetch_(std::move(fetch)), span_(span) {}

    int64_t Span() const { return span_; }

    // The byte at `at`, or -1 past the end or on a failed read.
    int At(int64_t at) {
        if (at < 0 || at >= span_) return -1;
        // On a miss, loads up to 64 KiB starting at `at` itself. A failed fetch clears the block,
        // so the next call fetches again instead of reading stale bytes.
        if (at < blockAt_ || at >= blockAt_ + static_cast<int64_t>(block_.size())) {
            const int64_t size = std::min<int64_t>(kBlock, span_ - at);
            block_.resize(static_cast<size_t>(size));
            if (!fetch_(block_.data(), block_.size(), at)) {
                block_.clear();
                return -1;
            }
            blockAt_ = at;
        }
        return block_[static_cast<size_t>(at - blockAt_)];
    }

    // The next FF at or after `at` that starts a marker (not a stuffed
    // zero, a restart or a fill byte), or -1.
    int64_t NextMarker(int64_t at) {
        for (;;) {
            if (At(at) < 0) return -1;
            // At(at) has just succeeded, so the cached block holds `at` and this pointer lies
            // inside it.
            const uint8_t* from = block_.data() + (at - blockAt_);
            const size_t left = block_.size() - static_cast<size_t>(at - blockAt_);
            const void* found = std::memchr(from, 0xFF, left);
            if (!found) {
                at += static_cast<int64_t>(left);
                continue;
            }
            at += static_cast<const uint8_t*>(found) - from;
            // After the fill-byte loop, `at` is the last FF before the marker code. At() reloads
            // the block when that code lies past the block's end.
            int next = At(at + 1);
            while (next == 0xFF) next = At(++at + 1);  // fill bytes before a marker
            if (next < 0) return -1;
            // FF00 is a stuffed zero and FFD0–FFD7 are restarts inside entropy data: both bytes
            // are skipped and the search goes on.
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) return at;
            at += 2;
        }
    }

private:
    static constexpr int64_t kBlock = 1 << 16;
    Fetch fetch_;
    int64_t span_;
    std::vector<uint8_t> block_;
    int64_t blockAt_ = 0;
};

// Accepts C0–CF except C4, C8 and CC, which are not frame headers.
bool IsFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<JpegFrame> ParseFrame(Bytes& bytes, int64_t at, int64_t length, int marker) {
    // `length` counts the 2 marker bytes as well, so 10 bytes is the least that reaches the
    // component count.
    if (length < 2 + 2 + 6) return std::nullopt;
    JpegFrame frame;
    frame.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    frame.Height = bytes.At(at + 5) << 8 | bytes.At(at + 6);
    frame.Width = bytes.At(at + 7) << 8 | bytes.At(at + 8);
    const int count = bytes.At(at + 9);
    // Each component takes 3 bytes after byte 10. Example: a count of 3 needs a length of at least
    // 19.
    if (count < 1 || count > 4 || length < 2 + 8 + 3 * count) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const int64_t c = at + 10 + 3 * i;
        const int sampling = bytes.At(c + 1);
        // The sampling byte holds H in its high nibble and V in its low one. Example: 0x21 gives H
        // 2 and V 1.
        JpegFrame::Component component{bytes.At(c), sampling >> 4, sampling & 0x0F};
        if (component.H < 1 || component.H > 4 || component.V < 1 || component.V > 4) return std::nullopt;
        frame.Components.push_back(component);
    }
    return frame;
}

JpegLayout Walk(Bytes& bytes, bool headerOnly, int maxPasses) {
    JpegLayout layout;
    // A stream not starting with FFD8 returns an empty layout, with no frame and an End of 0.
    if (bytes.At(0) != 0xFF || bytes.At(1) != 0xD8) return layout;
    int64_t at = 2;
    bool inScans = false;
    for (;;) {
        // Once scans have begun, entropy-coded data sits between markers, so the walk searches for
        // the next real one. Before that, a byte other than FF means the header's chain of
        // segments broke.
        if (bytes.At(at) != 0xFF) {
            if (!inScans) return layout;  // the header's segments broke off
            at = bytes.NextMarker(at);
            if (at < 0) return layout;
        }
        int marker = bytes.At(at + 1);
        while (marker == 0xFF) marker = bytes.At(++at + 1);
        if (marker < 0) return layout;
        // End is set only here, so a nonzero End shows that the walk reached EOI.
        if (marker == 0xD9) {
            layout.End = at + 2;
            return layout;
        }
        // Restart markers carry no length field and are stepped over by their 2 bytes alone.
        if (marker >= 0xD0 && marker <= 0xD7) {  // a restart between scans' data
            at += 2;
            continue;
        }
        const int high = bytes.At(at + 2), low = bytes.At(at + 3);
        if (high < 0 || low < 0) return layout;
        // Example: a length field of 0x0011 gives 19, counting the marker's 2 bytes.
        const int64_t length = 2 + (high << 8 | low);
        if (length < 4 || at + length > bytes.Span()) return layout;
        // Only the first frame header is parsed; any later ones are ignored.
        if (IsFrameMarker(marker) && !layout.Frame) layout.Frame = ParseFrame(bytes, at, length, marker);
        // The scan header lists its component ids at every second byte from at + 5. Each listed id
        // adds that component's full block count, with at most 4 read.
        if (marker == 0xDA) {
            if (headerOnly) return layout;
            inScans = true;
            ++layout.Scans;
            const int count = bytes.At(at + 4);
            for (int i = 0; layout.Frame && i < count && i < 4; ++i) {
                const int id = bytes.At(at + 5 + 2 * i);
                for (const JpegFrame::Component& c : layout.Frame->Components)
                    if (c.Id == id) layout.ScanBlocks += layout.Frame->BlocksWide(c) * layout.Frame->BlocksHigh(c);
            }
            // A maxPasses of 0 or less turns this limit off.
            if (maxPasses > 0 && layout.Passes() > maxPasses) {
                layout.TooMuchWork = true;
                return layout;
            }
            // Skips the scan header, then searches the entropy-coded data for the next marker.
            at = bytes.NextMarker(at + length);
            if (at < 0) return layout;
            continue;
        }
        // Segments after the first scan, such as tables between progressive scans, are not added
        // to Header.
        if (!inScans) layout.Header.push_back(JpegSegment{static_cast<uint8_t>(marker), at, length});
        at += length;
    }
}

}  // namespace

// Offsets in the walk are relative to `start`, and Bytes keeps every read inside `span`.
JpegLayout ReadJpegLayout(int fd, int64_t start, int64_t span, bool headerOnly, int maxPasses) {
    Bytes bytes([fd, start](void* to, size_t count, int64_t at) { return ReadFullyAt(fd, to, count, start + at); },
                span);
    return Walk(bytes, headerOnly, maxPasses);
}

JpegLayout ReadJpegLayout(const std::vector<uint8_t>& jpeg, bool headerOnly, int maxPasses) {
    Bytes bytes(
        [&jpeg](void* to, size_t count, int64_t at) {
            // Bytes::At asks for at most span − at bytes at an `at` below span, so this copy stays
            // inside `jpeg`.
            std::memcpy(to, jpeg.data() + at, count);
            return true;
        },
        static_cast<int64_t>(jpeg.size()));
    return Walk(bytes, headerOnly, maxPasses);
}

}  // namespace pagefold
