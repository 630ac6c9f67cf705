/*
 * Renders a string as a grey-level coverage mask. It takes the desktop's message font at the
 * requested pixel height and measures the word-wrapped text with DrawTextW's DT_CALCRECT. It then
 * draws the text white on a black 32-bit top-down DIB section of exactly that size and copies one
 * channel of each pixel into the mask. The font, memory DC and bitmap are created and released
 * within each call, so nothing carries over between calls.
 */
#include "platform/win32/text_rendering.h"

#include <windows.h>

#include <algorithm>

#include "base/windows/wide_text.h"
#include "platform/win32/screen_units.h"

namespace pagefold {

TextMask GdiTextRenderer::RenderText(const std::string& text, int pixelHeight, int maxWidth) {
    TextMask mask;
    // An empty string, or a height or width of zero or less, returns the default-constructed mask
    // without touching GDI.
    if (text.empty() || pixelHeight <= 0 || maxWidth <= 0) return mask;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW face = metrics.lfMessageFont;
    // A negative lfHeight asks GDI for the character height rather than the cell height, so
    // pixelHeight 16 gives glyphs 16 pixels tall.
    face.lfHeight = -pixelHeight;
    face.lfWidth = 0;
    face.lfQuality = ANTIALIASED_QUALITY;  // grey levels, the same in every colour
    HFONT font = CreateFontIndirectW(&face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const std::wstring wide = Widen(text);
    RECT bounds{0, 0, maxWidth, 0};
    const UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &bounds, format | DT_CALCRECT);
    // DT_CALCRECT may widen the rectangle past maxWidth when a single word cannot be broken, so
    // the width is clamped back. Both sizes are at least 1 so the DIB section can be created; for
    // example, a measured 0 x 0 becomes 1 x 1.
    const int width = std::clamp(static_cast<int>(bounds.right), 1, maxWidth);
    const int height = std::max(1, static_cast<int>(bounds.bottom));

    BITMAPINFO info = TopDownPixels(width, height);
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (canvas && bits) {
        HGDIOBJ oldBitmap = SelectObject(dc, canvas);
        // Zeroing first makes every pixel the text does not reach read as coverage 0, since
        // TRANSPARENT mode draws no background.
        std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height, 0u);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT area{0, 0, width, height};
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, format);
        // GDI may batch drawing calls; the flush makes sure the glyphs are in `bits` before they
        // are read.
        GdiFlush();
        mask.Width = width;
        mask.Height = height;
        mask.Coverage.resize(static_cast<size_t>(width) * height);
        // Bits 8 to 15 hold the green channel; with ANTIALIASED_QUALITY and white text all three
        // channels carry the same grey.
        const auto* pixels = static_cast<const uint32_t*>(bits);
        // White on black: any channel is the coverage.
        for (size_t i = 0; i < mask.Coverage.size(); ++i)
            mask.Coverage[i] = static_cast<uint8_t>((pixels[i] >> 8) & 0xFF);
        SelectObject(dc, oldBitmap);
        DeleteObject(canvas);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return mask;
}

}  // namespace pagefold
