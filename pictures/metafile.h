// Metafile and MetafileCanvas: a drawing recorded as an enhanced metafile
// (EMF), with its frame in 0.01 mm, saved either as the recorded EMF bytes or
// converted to Windows-metafile records (anisotropic mapping) behind the
// 22-byte placeable header (pictures/wmf_translation), and read back by
// pictures/metafile_reader. Linux has no metafile services; this is our own
// small layer for the one drawing the export records: the canvas's default
// state, the stretch mode and one stretched source-copy of a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/graphic.h"

namespace pagefold {

class Bitmap;

// The screen the recording refers to: its size in millimetres and pixels.
struct ReferenceDevice {
    int WidthMm = 0;
    int HeightMm = 0;
    int WidthPx = 0;
    int HeightPx = 0;
};

// a x b / c with a 64-bit intermediate, rounded to the nearest integer
// (halves away from zero); -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

class Metafile : public Graphic {
public:
    // Before anything is recorded, the size in pixels the recording will have.
    void SetWidth(int pixels);
    void SetHeight(int pixels);

    int Width() const override;
    int Height() const override;
    bool Empty() const override { return recording_.empty(); }
    const Bitmap* DrawingBitmap() override { return nullptr; }
    std::unique_ptr<Graphic> NewCopy() const override;
    bool Opaque() const override { return false; }

    // Frame of the recording in 0.01 mm (0 x 0 until set or recorded).
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }

    // The recording, as enhanced-metafile bytes (empty until recorded).
    const std::vector<uint8_t>& EnhancedBytes() const { return recording_; }
    // The recording converted to a placeable Windows metafile. Raises "Out
    // of system resources" when there is no recording to convert.
    std::vector<uint8_t> PlaceableBytes() const;

    // Writes the file in create mode: a placeable Windows metafile when the
    // name's extension is ".wmf" in any letter case, else the enhanced bytes
    // as recorded. "Cannot create file %s", "Stream write error" and "Out of
    // system resources" as they happen.
    void SaveToFile(const std::string& fileName) const;

private:
    friend class MetafileCanvas;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int recordedWidth_ = 0;  // the recording's extent in reference pixels
    int recordedHeight_ = 0;
    std::vector<uint8_t> recording_;
};

// A recording surface on a metafile; the recording goes to the metafile when
// the canvas is destroyed (or Close() is called).
class MetafileCanvas : public Canvas {
public:
    MetafileCanvas(Metafile& metafile, const ReferenceDevice& device);
    ~MetafileCanvas() override;
    MetafileCanvas(const MetafileCanvas&) = delete;
    MetafileCanvas& operator=(const MetafileCanvas&) = delete;

    // Records the stretch mode and one stretched source-copy of the whole
    // bitmap into `dest` (reference pixels).
    void StretchDraw(const Rect& dest, const Bitmap& bitmap) override;
    void Close();

private:
    Metafile* metafile_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<uint8_t> records_;
    uint32_t recordCount_ = 0;
    Rect bounds_;
    bool drawn_ = false;
    ReferenceDevice device_;
};

// The name's extension says placeable Windows metafile: ".wmf" in any case,
// taken after the last "/" from the last ".".
bool HasWmfExtension(const std::string& fileName);

}  // namespace pagefold
