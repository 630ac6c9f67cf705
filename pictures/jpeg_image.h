// JpegImage: one album picture as its JPEG bytes, exactly as loaded, plus the
// bitmap decoded from them the first time a bitmap is needed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/graphic.h"

namespace pagefold {

enum class JpegPixelFormat { TrueColour, EightBit };

class DecodeTicket;

// The stored JPEG bytes, shared by a picture and all its copies, with the
// size read from the frame header (0 x 0 until a header has been read).
struct JpegData {
    std::vector<uint8_t> Bytes;
    int Width = 0;
    int Height = 0;
};

class JpegImage : public Graphic {
public:
    // Process-wide defaults that every new picture starts with. The pixel
    // format is 8-bit only on displays of 8 or fewer bits per pixel.
    static void SetDefaultPixelFormat(JpegPixelFormat format);
    static JpegPixelFormat DefaultPixelFormat();
    static constexpr int kDefaultQuality = 90;

    JpegImage();

    // Stores `bytes` as the picture's new, unshared data, drops any decoded
    // bitmap and reads the header. Raises JpegError when the header cannot be
    // read; the bytes then stay stored with a 0 x 0 size.
    void LoadFromBytes(std::vector<uint8_t> bytes);
    // Shares `data` (bytes whose header is read already) as the picture's
    // stored data, and drops any decoded bitmap.
    void LoadFromData(std::shared_ptr<const JpegData> data);

    // Shares the source's stored data and takes a copy of its decoded bitmap
    // if it has one (or shares its decoding ticket). Quality and pixel format
    // stay as they are.
    void Assign(const JpegImage& source);

    // The pixels, when first needed, come from `ticket` (a decoding of these
    // same bytes that may have run ahead on a worker) instead of a decoding
    // here. Dropped by the next LoadFromBytes.
    void DecodeThrough(std::shared_ptr<DecodeTicket> ticket);

    // The decoded bitmap, decoding first if there is none yet. A failed
    // decoding raises once; the partial bitmap stays and is returned from
    // then on without a second attempt.
    const Bitmap& Decoded();
    bool HasBitmap() const { return bitmap_.has_value(); }
    // The pixels of these same bytes, decoded elsewhere in this picture's
    // pixel format (the built-in cover, decoded while the program starts).
    void SetDecoded(Bitmap bitmap) {
        ticket_.reset();
        bitmap_.emplace(std::move(bitmap));
    }

    // Writes the stored bytes, unchanged, to a new file.
    void SaveToFile(const std::string& fileName) const;

    int Width() const override;
    int Height() const override;
    bool Empty() const override { return data_ == nullptr; }
    const Bitmap* DrawingBitmap() override;
    std::unique_ptr<Graphic> NewCopy() const override;
    bool Opaque() const override { return bitmap_.has_value() && !bitmap_->Empty(); }

    const JpegData* Data() const { return data_.get(); }
    const std::shared_ptr<const JpegData>& SharedData() const { return data_; }

    int CompressionQuality = kDefaultQuality;
    JpegPixelFormat PixelFormat;

private:
    std::shared_ptr<const JpegData> data_;
    std::optional<Bitmap> bitmap_;
    std::shared_ptr<DecodeTicket> ticket_;
};

}  // namespace pagefold
