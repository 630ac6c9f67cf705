/*
 * Cleans text from outside for a terminal and measures it. DecodeAt checks one UTF-8 sequence
 * strictly. TerminalSafe keeps valid printable characters and writes every control character or
 * stray byte as an ASCII escape, so its output is entirely valid UTF-8. DisplayWidth and
 * CutToWidth walk that cleaned text and add up columns from two range tables, one of zero-width
 * points and one of double-width points. CutToWidth treats each written-out escape as a single
 * unit that is never split.
 */
#include "base/terminal_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace pagefold {
namespace {

// The code point starting at text[at] and its length in bytes, or a length
// of 0 when the bytes there are no valid UTF-8 (overlong forms, surrogates
// and values past U+10FFFF included).
struct Decoded {
    char32_t Point = 0;
    size_t Length = 0;
};

// Lead bytes C0, C1 and F5–FF are refused at once, since C0 and C1 could only start overlong
// two-byte forms. `least` then catches the other overlong forms: E0 80 80 decodes to 0, which is
// below 0x800, so it fails.
Decoded DecodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t point = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, point = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, point = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, point = lead & 0x07, least = 0x10000;
    else
        return {};
    // A sequence that the end of the text cuts short is invalid, so nothing is read past the end.
    if (at + length > text.size()) return {};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {};
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    // For example, F4 90 80 80 decodes to 0x110000 and is refused, and ED A0 80 decodes to 0xD800,
    // a surrogate.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
    return {point, length};
}

// C0 (below space), DEL, and C1 (0x80–0x9F). C1 points arrive as two-byte UTF-8, C2 80 to C2 9F,
// which is why the escape writes out both bytes.
bool IsControl(char32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

struct Range {
    char32_t First, Last;
};

// A linear scan, so the order of the entries in a table does not matter.
bool In(const Range* ranges, size_t count, char32_t point) {
    for (size_t i = 0; i < count; ++i)
        if (point >= ranges[i].First && point <= ranges[i].Last) return true;
    return false;
}

// Marks drawn over the character before them, and invisible joiners.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters, and emoji.
constexpr Range kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2614, 0x2615},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF},
    {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// A point that is in neither table takes one column.
int WidthOf(char32_t point) {
    if (In(kZeroWidth, std::size(kZeroWidth), point)) return 0;
    if (In(kDoubleWidth, std::size(kDoubleWidth), point)) return 2;
    return 1;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const Decoded decoded = DecodeAt(text, at);
        if (decoded.Length > 0 && !IsControl(decoded.Point)) {
            safe.append(text.substr(at, decoded.Length));
            at += decoded.Length;
            continue;
        }
        // A control character is written out whole (C1 ones take two bytes
        // in UTF-8); a byte that starts no valid character, alone.
        const size_t length = decoded.Length > 0 ? decoded.Length : 1;
        for (size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<uint8_t>(text[at + i]);
            if (byte == '\n')
                safe += "\\n";
            else if (byte == '\t')
                safe += "\\t";
            else if (byte == '\r')
                safe += "\\r";
            else {
                char hex[5];
                // Five bytes hold the backslash, the "x", two hex digits and the terminator; the
                // byte 0x1B becomes "\x1B".
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                safe += hex;
            }
        }
        at += length;
    }
    return safe;
}

// A byte that starts no valid character counts one column. TerminalSafe output has none of these,
// because every such byte has already become an ASCII escape.
int DisplayWidth(std::string_view safe) {
    int width = 0;
    for (size_t at = 0; at < safe.size();) {
        const Decoded decoded = DecodeAt(safe, at);
        width += decoded.Length ? WidthOf(decoded.Point) : 1;
        at += decoded.Length ? decoded.Length : 1;
    }
    return width;
}

std::string CutToWidth(std::string_view safe, int columns) {
    // Example: with 10 columns and text 12 columns wide, room is 7, so 7 columns of text are kept
    // and "..." brings the total to 10.
    if (DisplayWidth(safe) <= columns) return std::string(safe);
    const int room = columns - 3;  // for the "..."
    // When fewer than three columns are left, only dots fit: 2 columns give "..", and zero or
    // fewer give "".
    if (room < 0) return std::string(static_cast<size_t>(std::max(columns, 0)), '.');
    // A written-out escape ("\x1B", "\n") is cut whole or not at all.
    const auto unitAt = [&](size_t at) -> size_t {
        if (safe[at] != '\\' || at + 1 >= safe.size()) return 0;
        if (safe[at + 1] == 'x' && at + 3 < safe.size()) return 4;
        return safe[at + 1] == 'n' || safe[at + 1] == 't' || safe[at + 1] == 'r' ? 2 : 0;
    };
    size_t at = 0;
    int width = 0;
    while (at < safe.size()) {
        const Decoded decoded = DecodeAt(safe, at);
        const size_t escape = unitAt(at);
        const size_t length = escape ? escape : decoded.Length ? decoded.Length : 1;
        // An escape costs one column per byte, so "\x1B" costs 4.
        const int next = escape ? static_cast<int>(escape) : decoded.Length ? WidthOf(decoded.Point) : 1;
        // Stops at the first unit that would pass room. A double-width character with only one
        // column left is dropped whole, as is an escape.
        if (width + next > room) break;
        width += next;
        at += length;
    }
    // Marks that belong to the last character kept stay with it.
    while (at < safe.size()) {
        const Decoded decoded = DecodeAt(safe, at);
        if (!decoded.Length || WidthOf(decoded.Point) != 0) break;
        at += decoded.Length;
    }
    return std::string(safe.substr(0, at)) + "...";
}

}  // namespace pagefold
