// Bitmap: decoded pixels in the Windows device-independent layout, so that a
// bitmap file is its header followed by the pixel store as it lies in memory.
//
// Rows are stored bottom-up, each padded with zero bytes to a multiple of 4.
// A 24-bit pixel is blue, green, red; an 8-bit pixel indexes the colour table.
// Copies share the pixel store until one of them is changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/graphic.h"

namespace pagefold {

struct ColourEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

using ColourTable = std::array<ColourEntry, 256>;

// The most pixel memory one bitmap may take. A picture that declares more is
// refused before anything is allocated.
inline constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;

class Bitmap : public Graphic {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap(Bitmap&&) = default;
    Bitmap& operator=(Bitmap&&) = default;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }

    const Bitmap* DrawingBitmap() override { return this; }
    // A copy that shares the pixels until one of the two is changed.
    std::unique_ptr<Graphic> NewCopy() const override;
    bool Opaque() const override { return !Empty(); }

    // Bytes of one stored row, padding included.
    size_t RowBytes() const { return RowBytesFor(width_, bitsPerPixel_); }
    // Bytes of the whole pixel store.
    size_t StorageBytes() const { return RowBytes() * static_cast<size_t>(height_); }
    static size_t RowBytesFor(int width, int bitsPerPixel);

    // Changes the pixel format (24 or 8). Drops the pixels.
    void SetBitsPerPixel(int bitsPerPixel);

    // Gives the bitmap a new size with fresh pixels: a 24-bit bitmap starts
    // white, an 8-bit one at index 0; padding bytes are zero. Raises
    // "Out of system resources" when the store would pass kMaxBitmapBytes or
    // cannot be allocated; the bitmap is then left as it was.
    void SetSize(int width, int height);
    // The same without painting a 24-bit bitmap white, for a caller that
    // writes every row (or whitens the rows it could not write, FillWhite).
    void SetSizeUnpainted(int width, int height);
    // Paints rows `from` to the bottom of the picture white (24-bit).
    void FillWhite(int fromRow);

    // Row y of the picture, counted from the top (0 is the top row).
    const uint8_t* Row(int y) const;
    uint8_t* MutableRow(int y);

    // The pixel store as it lies in memory, bottom row first.
    const uint8_t* Bits() const;

    const ColourTable& Colours() const;
    // Number of colour-table entries in use (8-bit bitmaps).
    int ColourCount() const { return colourCount_; }
    void SetColours(const ColourTable& table, int count);

    // True when the two bitmaps share one pixel store (for tests and for
    // callers that want to know whether a copy was made).
    bool SharesPixelsWith(const Bitmap& other) const;

    // Identifies the pixels as they are now: the same pair means the same
    // pixels, so a rendition made from them may be reused.
    uint64_t PixelsId() const { return store_ ? store_->id : 0; }
    uint64_t Generation() const { return generation_; }

    // Ties `charge` (a share of a memory budget) to the pixel store: it goes
    // when the last bitmap sharing these pixels lets them go. A store made
    // by a later change is not charged.
    void HoldCharge(std::shared_ptr<const void> charge);

private:
    // Pixels come zeroed from calloc, which costs nothing for fresh pages.
    struct Store {
        Store();
        Store(const Store& other);
        ~Store();
        Store& operator=(const Store&) = delete;
        uint64_t id;  // unique for the life of the program, never reused
        uint8_t* bytes = nullptr;
        size_t size = 0;
        ColourTable colours{};
        std::shared_ptr<const void> charge;
    };
    static std::shared_ptr<Store> NewStore(size_t size);

    void Unshare();

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 24;
    int colourCount_ = 0;
    uint64_t generation_ = 0;  // counts the changes that may alter pixels
    std::shared_ptr<Store> store_;
};

}  // namespace pagefold
