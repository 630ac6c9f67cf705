// Little-endian integers in byte buffers, as the album's trailer, bitmap
// files and metafiles store them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace pagefold {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int16_t GetI16(const uint8_t* p) {
    const uint16_t bits = Get16(p);
    int16_t value;
    std::memcpy(&value, &bits, 2);
    return value;
}
inline int32_t GetI32(const uint8_t* p) {
    const uint32_t bits = Get32(p);
    int32_t value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Appends to `out`.
inline void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Writes over the four bytes at `p`.
inline void Store32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace pagefold
