/*
 * Copies of a Bitmap share one Store through a shared_ptr, and each change to pixels or colours
 * goes through Unshare first, which gives the changing bitmap a private copy whenever the store
 * has other holders. A size change always builds a fresh zeroed store with NewStore and swaps it
 * in only after it has been allocated. Each store takes a distinct id from a global atomic
 * counter, and generation_ counts the changes, so the pair of PixelsId and Generation identifies
 * the pixels. Allocation failures reach callers as OutOfResources.
 */
#include "pictures/bitmap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/errors.h"

namespace pagefold {

// Rows are padded to whole 32-bit words, and a negative width counts as 0. Example: width 5 at 24
// bits is 120 bits, and (120 + 31) / 32 * 4 gives 16 bytes. The product is taken in 64 bits so
// that a large width cannot overflow it.
size_t Bitmap::RowBytesFor(int width, int bitsPerPixel) {
    const uint64_t bits = static_cast<uint64_t>(width < 0 ? 0 : width) * static_cast<uint64_t>(bitsPerPixel);
    return static_cast<size_t>((bits + 31) / 32 * 4);
}

// Asking for the current format keeps the pixels. Any other format drops the store, the size and
// the colour count, so the caller must call SetSize or SetSizeUnpainted before reading rows.
void Bitmap::SetBitsPerPixel(int bitsPerPixel) {
    if (bitsPerPixel == bitsPerPixel_) return;
    bitsPerPixel_ = bitsPerPixel;
    width_ = height_ = 0;
    colourCount_ = 0;
    store_.reset();
}

namespace {
// Stores are made on decoding threads too.
std::atomic<uint64_t> gNextStoreId{1};
}  // namespace

// The post-increment is atomic, so stores made at once on several threads still get distinct ids.
// Ids start at 1, which leaves PixelsId 0 meaning that there is no store.
Bitmap::Store::Store() : id(gNextStoreId++) {}

// A copied store gets a new id, because its pixels may now differ from the original's, and its own
// malloc'd bytes. The budget charge stays behind with the original store.
Bitmap::Store::Store(const Store& other) : id(gNextStoreId++), size(other.size), colours(other.colours) {
    if (size > 0) {
        bytes = static_cast<uint8_t*>(std::malloc(size));
        if (!bytes) throw std::bad_alloc();
        std::memcpy(bytes, other.bytes, size);
    }
}

Bitmap::Store::~Store() { std::free(bytes); }

// Because calloc zeroes the bytes, row padding and 8-bit indices start at 0. A size of 0 leaves
// bytes null. A bad_alloc from make_shared or calloc becomes OutOfResources.
std::shared_ptr<Bitmap::Store> Bitmap::NewStore(size_t size) {
    try {
        auto store = std::make_shared<Store>();
        if (size > 0) {
            store->bytes = static_cast<uint8_t*>(std::calloc(size, 1));
            if (!store->bytes) throw std::bad_alloc();
            store->size = size;
        }
        return store;
    } catch (const std::bad_alloc&) {
        throw OutOfResources();
    }
}

void Bitmap::SetSize(int width, int height) {
    SetSizeUnpainted(width, height);
    FillWhite(0);
}

void Bitmap::SetSizeUnpainted(int width, int height) {
    if (width < 0 || height < 0) throw OutOfResources();
    // The total is computed in 64 bits and checked against the cap before anything is allocated.
    // The old store is replaced only after NewStore succeeds, so a throw leaves the bitmap as it
    // was.
    const uint64_t total = RowBytesFor(width, bitsPerPixel_) * static_cast<uint64_t>(height);
    if (total > kMaxBitmapBytes) throw OutOfResources();
    std::shared_ptr<Store> store = NewStore(static_cast<size_t>(total));
    if (store_) store->colours = store_->colours;
    store_ = std::move(store);
    width_ = width;
    height_ = height;
    ++generation_;
}

void Bitmap::FillWhite(int fromRow) {
    if (bitsPerPixel_ != 24 || width_ == 0) return;
    // Only width * 3 bytes of each row are set, so the padding keeps the zeroes it got from
    // calloc. A negative fromRow starts at the top row.
    const size_t used = static_cast<size_t>(width_) * 3;
    for (int y = fromRow < 0 ? 0 : fromRow; y < height_; ++y) std::memset(MutableRow(y), 0xFF, used);
}

// Top-based y maps to stored row height-1-y. For example, in a 3-row bitmap row 0 lies at 2 *
// RowBytes.
const uint8_t* Bitmap::Row(int y) const { return store_->bytes + RowBytes() * static_cast<size_t>(height_ - 1 - y); }

uint8_t* Bitmap::MutableRow(int y) {
    // The bitmap unshares before it hands out a writable pointer, so other copies keep the old
    // pixels. The generation rises on every call, whether or not the caller then writes.
    Unshare();
    ++generation_;
    return store_->bytes + RowBytes() * static_cast<size_t>(height_ - 1 - y);
}

const uint8_t* Bitmap::Bits() const { return store_ ? store_->bytes : nullptr; }

const ColourTable& Bitmap::Colours() const {
    static const ColourTable kNone{};
    return store_ ? store_->colours : kNone;
}

void Bitmap::SetColours(const ColourTable& table, int count) {
    // A bitmap without a store gets one that holds colours but no pixel bytes.
    if (!store_) {
        store_ = std::make_shared<Store>();
    } else {
        Unshare();
    }
    store_->colours = table;
    colourCount_ = count;
    ++generation_;
}

void Bitmap::HoldCharge(std::shared_ptr<const void> charge) {
    // If there is no store the charge is simply dropped, and its share goes back at once when its
    // last holder releases it.
    if (store_) store_->charge = std::move(charge);
}

bool Bitmap::SharesPixelsWith(const Bitmap& other) const { return store_ != nullptr && store_ == other.store_; }

std::unique_ptr<Graphic> Bitmap::NewCopy() const { return std::make_unique<Bitmap>(*this); }

void Bitmap::Unshare() {
    // A use count above 1 means some other holder shares the store. The copy made here then takes
    // a new id.
    if (store_ && store_.use_count() > 1) {
        try {
            store_ = std::make_shared<Store>(*store_);
        } catch (const std::bad_alloc&) {
            throw OutOfResources();
        }
    }
}

}  // namespace pagefold
