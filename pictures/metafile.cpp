/*
 * Records drawing into an in-memory enhanced metafile and saves it, either as those bytes or, for
 * a name ending in wmf, translated to a placeable Windows metafile. MetafileCanvas reserves a
 * blank header, writes the default font, pen and brush records, then one stretched-bitmap record
 * per StretchDraw. Close appends the end record, fills in the header and hands the bytes and frame
 * to its Metafile. Until then the Metafile reports the size set through SetWidth and SetHeight,
 * afterwards the size worked back from the frame. The frame is in hundredths of a millimetre,
 * converted with MulDiv.
 */
#include "pictures/metafile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "base/little_endian.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/metafile_format.h"
#include "pictures/wmf_translation.h"

namespace pagefold {

using namespace metafile_format;

namespace {

// Writes enhanced-metafile records: each begins with its type and size,
// the size filled in when it is finished.
class EmfRecorder {
public:
    explicit EmfRecorder(std::vector<uint8_t>& out) : out_(out), w_(out) {}
    // Starts a record of `type`; Finish() fills in its size.
    void Begin(uint32_t type) {
        // start_ marks the record's first byte, so Finish can write the length at offset 4 once
        // the body is known.
        start_ = out_.size();
        w_.U32(type);
        w_.U32(0);
    }
    void Finish() {
        // The size covers the type and size words too; a Simple record is 4 + 4 + 4 = 12 bytes.
        Store32(&out_[start_ + 4], static_cast<uint32_t>(out_.size() - start_));
        ++count_;
    }
    void Simple(uint32_t type, uint32_t value) {
        Begin(type);
        w_.U32(value);
        Finish();
    }
    Writer& W() { return w_; }
    uint32_t Count() const { return count_; }

private:
    std::vector<uint8_t>& out_;
    Writer w_;
    size_t start_ = 0;
    uint32_t count_ = 0;
};

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    // A zero divisor yields -1 instead of dividing.
    if (c == 0) return -1;
    const int64_t product = int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    // Rounds to nearest, halves away from zero: MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4, and
    // MulDiv(-7, 1, 2) gives -4. The 64-bit product keeps a * b from overflowing.
    const int64_t magnitude = (std::abs(product) + std::abs(int64_t{c}) / 2) / std::abs(int64_t{c});
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool HasWmfExtension(const std::string& fileName) { return LowerExtensionOf(fileName) == "wmf"; }

// --- Metafile -------------------------------------------------------------------

void Metafile::SetWidth(int pixels) {
    // Once a recording exists, sizes set here are ignored; the frame fixes the recorded size.
    if (recording_.empty()) pendingWidth_ = pixels;
}

void Metafile::SetHeight(int pixels) {
    if (recording_.empty()) pendingHeight_ = pixels;
}

int Metafile::Width() const { return recording_.empty() ? pendingWidth_ : recordedWidth_; }
int Metafile::Height() const { return recording_.empty() ? pendingHeight_ : recordedHeight_; }

std::unique_ptr<Graphic> Metafile::NewCopy() const {
    auto copy = std::make_unique<Metafile>();
    copy->frameWidth_ = frameWidth_;
    copy->frameHeight_ = frameHeight_;
    copy->recordedWidth_ = recordedWidth_;
    copy->recordedHeight_ = recordedHeight_;
    copy->recording_ = recording_;
    return copy;
}

std::vector<uint8_t> Metafile::PlaceableBytes() const {
    return PlaceableMetafile(recording_, frameWidth_, frameHeight_);
}

void Metafile::SaveToFile(const std::string& fileName) const {
    const bool placeable = HasWmfExtension(fileName);
    // Everything is ready before the file is made, so a failure leaves no file.
    std::vector<uint8_t> bytes;
    try {
        // Only the placeable form is built ahead of time; the enhanced form is the recording
        // itself.
        if (placeable) bytes = PlaceableBytes();
    } catch (const TooLargeForWmf&) {
        throw Exception(
            "A picture of " + std::to_string(Width()) + " x " + std::to_string(Height()) +
            " pixels is too large for a Windows metafile (its sizes have 16 bits); an enhanced metafile holds it");
    }
    CreatedFile file(fileName);
    if (placeable) {
        file.WriteAll(bytes.data(), bytes.size());
    } else {
        file.WriteAll(recording_.data(), recording_.size());
    }
    file.Commit();
}

// --- MetafileCanvas -----------------------------------------------------------

MetafileCanvas::MetafileCanvas(Metafile& metafile, const ReferenceDevice& device)
    : metafile_(&metafile), device_(device) {
    // Each device measure is a divisor in the frame conversions, so a zero or negative one is
    // refused before anything is recorded.
    if (device.WidthMm <= 0 || device.HeightMm <= 0 || device.WidthPx <= 0 || device.HeightPx <= 0)
        throw OutOfResources();
    frameWidth_ = metafile.frameWidth_;
    frameHeight_ = metafile.frameHeight_;
    // A frame already in the metafile is reused. Otherwise the pending pixel size becomes
    // hundredths of a millimetre: 200 px on a device 320 mm and 1280 px wide gives MulDiv(200,
    // 32000, 1280) = 5000. With no pending size the frame covers the whole device.
    if (frameWidth_ == 0)
        frameWidth_ = metafile.pendingWidth_ != 0 ? MulDiv(metafile.pendingWidth_, device.WidthMm * 100, device.WidthPx)
                                                  : device.WidthMm * 100;
    if (frameHeight_ == 0)
        frameHeight_ = metafile.pendingHeight_ != 0
                           ? MulDiv(metafile.pendingHeight_, device.HeightMm * 100, device.HeightPx)
                           : device.HeightMm * 100;

    // The header is reserved as zeros and counted as the first record, because its size and record
    // count are known only in Close.
    records_.assign(kHeaderBytes, 0);  // the header is filled in at the end
    recordCount_ = 1;
    EmfRecorder r(records_);
    // The canvas's default state: font, pen and brush, their colours and modes.
    r.Begin(EMR_EXTCREATEFONTINDIRECTW);
    // The first value is the object index, which the select below refers to; the pen and brush
    // take 2 and 3.
    r.W().U32(1);
    r.W().I32(kFontHeight);
    r.W().Zeros(12);
    r.W().I32(400);
    r.W().Zeros(3);
    r.W().U8(1);  // default character set
    r.W().Zeros(4);
    for (int i = 0; i < 32; ++i) r.W().U16(i < static_cast<int>(std::strlen(kFontFace)) ? kFontFace[i] : 0);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 1);
    r.Simple(EMR_SETTEXTCOLOR, kBlack);
    r.Begin(EMR_CREATEPEN);
    r.W().U32(2);
    r.W().U32(0);  // solid
    r.W().I32(1);
    r.W().I32(0);
    r.W().U32(kBlack);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 2);
    r.Simple(EMR_SETROP2, kCopyPen);
    r.Begin(EMR_CREATEBRUSHINDIRECT);
    r.W().U32(3);
    r.W().U32(0);  // solid
    r.W().U32(kWhite);
    r.W().U32(0);
    r.Finish();
    r.Simple(EMR_SELECTOBJECT, 3);
    r.Simple(EMR_SETBKCOLOR, kWhite);
    r.Simple(EMR_SETBKMODE, kOpaque);
    // Count() covers only the records finished through this recorder, so it is added to the
    // running total.
    recordCount_ += r.Count();
}

MetafileCanvas::~MetafileCanvas() { Close(); }

void MetafileCanvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
    if (!metafile_ || bitmap.Empty()) return;
    EmfRecorder r(records_);
    // Each drawn bitmap gets its own stretch-mode record.
    r.Simple(EMR_SETSTRETCHBLTMODE, kColorOnColor);

    const std::vector<uint8_t> info = BitmapInfo(bitmap);
    const auto bitsSize = static_cast<uint32_t>(bitmap.StorageBytes());
    // The bounds are written inclusive, hence one is subtracted from right and bottom.
    const Rect box = Normalized(dest);
    r.Begin(EMR_STRETCHDIBITS);
    Writer& w = r.W();
    w.I32(box.Left);
    w.I32(box.Top);
    w.I32(box.Right - 1);
    w.I32(box.Bottom - 1);
    w.I32(dest.Left);
    w.I32(dest.Top);
    w.I32(0);
    w.I32(0);
    w.I32(bitmap.Width());
    w.I32(bitmap.Height());
    // 80 is this record's fixed part, counted from its writes: 8 bytes of type and size plus
    // eighteen 4-byte values. The colour table follows it, and the pixels follow the table.
    w.U32(80);
    w.U32(static_cast<uint32_t>(info.size()));
    w.U32(80 + static_cast<uint32_t>(info.size()));
    w.U32(bitsSize);
    w.U32(0);  // DIB_RGB_COLORS
    w.U32(kSrcCopy);
    w.I32(dest.Right - dest.Left);
    w.I32(dest.Bottom - dest.Top);
    w.Bytes(info.data(), info.size());
    w.Bytes(bitmap.Bits(), bitsSize);
    r.Finish();
    recordCount_ += r.Count();
    // The header bounds are the union of every drawn box; drawn_ marks whether a first box exists
    // yet.
    bounds_ = drawn_ ? Union(bounds_, box) : box;
    drawn_ = true;
}

void MetafileCanvas::Close() {
    // metafile_ is null after the first Close, so a second call, including the destructor's, does
    // nothing.
    if (!metafile_) return;
    EmfRecorder r(records_);
    r.Begin(EMR_EOF);
    r.W().U32(0);
    // The last value, 20, is this record's own length (8 + 3 x 4), the same as what Finish writes.
    r.W().U32(16);
    r.W().U32(20);
    r.Finish();
    recordCount_ += r.Count();

    std::vector<uint8_t> header;
    Writer w(header);
    w.U32(EMR_HEADER);
    w.U32(kHeaderBytes);
    if (drawn_) {
        w.I32(bounds_.Left);
        w.I32(bounds_.Top);
        w.I32(bounds_.Right - 1);
        w.I32(bounds_.Bottom - 1);
    } else {
        // A rectangle whose right and bottom lie below its left and top marks empty bounds when
        // nothing was drawn.
        w.I32(0);
        w.I32(0);
        w.I32(-1);
        w.I32(-1);
    }
    w.I32(0);
    w.I32(0);
    w.I32(frameWidth_);
    w.I32(frameHeight_);
    w.U32(kEmfSignature);
    w.U32(0x00010000);
    // records_ already includes the reserved header, so this is the length of the whole file.
    w.U32(static_cast<uint32_t>(records_.size()));
    w.U32(recordCount_);
    w.U16(1 + kObjects);
    w.U16(0);
    w.U32(0);  // no description
    w.U32(0);
    w.U32(0);  // no palette
    w.I32(device_.WidthPx);
    w.I32(device_.HeightPx);
    w.I32(device_.WidthMm);
    w.I32(device_.HeightMm);
    w.U32(0);  // no pixel format
    w.U32(0);
    w.U32(0);  // not OpenGL
    w.I32(device_.WidthMm * 1000);
    w.I32(device_.HeightMm * 1000);
    // Overwrites the zeros reserved in the constructor; the header written here must be
    // kHeaderBytes long.
    std::copy(header.begin(), header.end(), records_.begin());

    Metafile& metafile = *metafile_;
    metafile.recording_ = std::move(records_);
    metafile.frameWidth_ = frameWidth_;
    metafile.frameHeight_ = frameHeight_;
    // Works the pixel size back from the frame: MulDiv(5000, 1280, 32000) = 200 in the earlier
    // example.
    metafile.recordedWidth_ = MulDiv(frameWidth_, device_.WidthPx, device_.WidthMm * 100);
    metafile.recordedHeight_ = MulDiv(frameHeight_, device_.HeightPx, device_.HeightMm * 100);
    // The pending sizes are cleared because the recorded ones now answer Width and Height.
    metafile.pendingWidth_ = metafile.pendingHeight_ = 0;
    // Detaches the canvas, so later drawing and closing do nothing.
    metafile_ = nullptr;
}

}  // namespace pagefold
