#include "pictures/resampling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pictures/pixel_surface.h"

namespace pagefold {
namespace {

// How one source pixel (column or row) shares out between the destination
// pixels it overlaps: measured in units that make a source pixel
// `destination` long and a destination pixel `source` long, it gives
// `first` units to destination pixel `to` and the rest to `to` + 1 (a
// destination pixel is never shorter than a source pixel here).
struct Share {
    int to;
    uint32_t first, second;
};

std::vector<Share> Shares(int source, int destination) {
    std::vector<Share> shares(static_cast<size_t>(source));
    for (int i = 0; i < source; ++i) {
        const int64_t start = int64_t{i} * destination, end = start + destination;
        const int to = static_cast<int>(start / source);
        const int64_t boundary = int64_t{to + 1} * source;
        if (end <= boundary)
            shares[static_cast<size_t>(i)] = {to, static_cast<uint32_t>(destination), 0};
        else
            shares[static_cast<size_t>(i)] = {to, static_cast<uint32_t>(boundary - start),
                                              static_cast<uint32_t>(end - boundary)};
    }
    return shares;
}

// Source row `y` as blue, green, red triples.
const uint8_t* ColourRow(const Bitmap& source, int y, const std::array<ColourEntry, 256>& table,
                         std::vector<uint8_t>& expanded) {
    if (source.BitsPerPixel() != 8) return source.Row(y);
    const uint8_t* indices = source.Row(y);
    for (int x = 0; x < source.Width(); ++x) {
        const ColourEntry& c = table[indices[x]];
        expanded[static_cast<size_t>(x) * 3] = c.blue;
        expanded[static_cast<size_t>(x) * 3 + 1] = c.green;
        expanded[static_cast<size_t>(x) * 3 + 2] = c.red;
    }
    return expanded.data();
}

}  // namespace

Bitmap ReducedByArea(const Bitmap& source, int width, int height) {
    const int sourceWidth = source.Width(), sourceHeight = source.Height();
    Bitmap out;
    out.SetSizeUnpainted(width, height);
    const std::vector<Share> columns = Shares(sourceWidth, width), rows = Shares(sourceHeight, height);
    const uint64_t whole = uint64_t{static_cast<uint32_t>(sourceWidth)} * static_cast<uint32_t>(sourceHeight);
    const size_t samples = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> expanded(static_cast<size_t>(sourceWidth) * 3);
    std::vector<uint64_t> across(samples);  // one source row, summed into destination columns
    std::vector<uint64_t> current(samples), next(samples);
    int row = 0;  // the destination row `current` sums
    auto finish = [&] {
        uint8_t* out8 = out.MutableRow(row);
        for (size_t i = 0; i < samples; ++i) out8[i] = static_cast<uint8_t>((current[i] + whole / 2) / whole);
    };
    for (int y = 0; y < sourceHeight; ++y) {
        const uint8_t* in = ColourRow(source, y, source.Colours(), expanded);
        std::fill(across.begin(), across.end(), 0);
        for (int x = 0; x < sourceWidth; ++x) {
            const Share& s = columns[static_cast<size_t>(x)];
            const uint8_t* p = in + static_cast<size_t>(x) * 3;
            uint64_t* to = across.data() + static_cast<size_t>(s.to) * 3;
            for (int c = 0; c < 3; ++c) to[c] += static_cast<uint64_t>(p[c]) * s.first;
            if (s.second)
                for (int c = 0; c < 3; ++c) to[3 + c] += static_cast<uint64_t>(p[c]) * s.second;
        }
        const Share& r = rows[static_cast<size_t>(y)];
        if (r.to > row) {
            finish();
            current.swap(next);
            std::fill(next.begin(), next.end(), 0);
            row = r.to;
        }
        for (size_t i = 0; i < samples; ++i) current[i] += across[i] * r.first;
        if (r.second)
            for (size_t i = 0; i < samples; ++i) next[i] += across[i] * r.second;
    }
    finish();
    return out;
}

Bitmap Resampled(const Bitmap& source, int width, int height) {
    if (width <= source.Width() && height <= source.Height()) return ReducedByArea(source, width, height);
    // Larger: picked, as StretchDraw picks, then packed as 24-bit rows.
    PixelSurface picked(width, height);
    StretchDraw(picked, Rect{0, 0, width, height}, Rect{0, 0, width, height}, source);
    Bitmap out;
    out.SetSizeUnpainted(width, height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = picked.Row(y);
        uint8_t* row = out.MutableRow(y);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<uint8_t>(in[x]);
            row[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(in[x] >> 16);
        }
    }
    return out;
}

}  // namespace pagefold
