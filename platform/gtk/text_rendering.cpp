/*
 * Lays text out with Pango in the GTK desktop's interface font, wrapped and centred within a
 * width, and returns the alpha coverage of just the laid-out block. A throwaway one-pixel surface
 * is used only for measuring. A second A8 surface, sized to the block, receives the drawing, and
 * its rows are copied into the mask.
 */
#include "platform/gtk/text_rendering.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace pagefold {
namespace {

// The desktop's font for its own texts ("Cantarell 11"), at `pixelHeight`.
PangoFontDescription* UserInterfaceFont(int pixelHeight) {
    // The name comes from the default GtkSettings' gtk-font-name; without settings or a name,
    // "Sans" is used, and g_free accepts the null.
    gchar* name = nullptr;
    if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &name, nullptr);
    PangoFontDescription* font = pango_font_description_from_string(name ? name : "Sans");
    g_free(name);
    // An absolute size in Pango units makes pixelHeight the height in device pixels, whatever size
    // the font name carried.
    pango_font_description_set_absolute_size(font, static_cast<double>(pixelHeight) * PANGO_SCALE);
    return font;
}

}  // namespace

TextMask PangoTextRenderer::RenderText(const std::string& text, int pixelHeight, int maxWidth) {
    TextMask mask;
    if (text.empty() || pixelHeight <= 0 || maxWidth <= 0) return mask;
    // This 1x1 context only gives the layout font metrics to measure with; nothing is drawn on it.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* measuring = cairo_create(probe);
    PangoLayout* layout = pango_cairo_create_layout(measuring);
    PangoFontDescription* font = UserInterfaceFont(pixelHeight);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, maxWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // The lines as laid out, centred within the wrapping width: the mask
    // keeps the part the text takes.
    const int left = std::max(0, logical.x), width = std::min(maxWidth, logical.width);
    const int height = logical.height;
    if (width > 0 && height > 0) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* cr = cairo_create(surface);
        // An A8 surface keeps only alpha, so opaque white leaves each pixel's glyph coverage.
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, -left, 0);
        pango_cairo_update_layout(cr, layout);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(surface);
        mask.Width = width;
        mask.Height = height;
        mask.Coverage.resize(static_cast<size_t>(width) * height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Rows are copied one by one because cairo's stride can exceed the width, while the mask
        // packs its rows at exactly width bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(mask.Coverage.data() + static_cast<size_t>(y) * width,
                        data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(layout);
    cairo_destroy(measuring);
    cairo_surface_destroy(probe);
    return mask;
}

}  // namespace pagefold
