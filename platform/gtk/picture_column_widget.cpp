/*
 * Shows the save dialog's picture column: a label and preview button above a framed panel, whose
 * caption lies under a drawing area that paints the model's picture scaled to fit. Everything
 * shown is read from PictureColumnModel. Refresh copies the label, button state and caption across
 * and queues a repaint, and the model calls it back when a picture finishes decoding. A paint that
 * throws is reported to the model from an idle callback. The preview button or a double-click
 * opens a modal preview window in its own nested loop.
 */
#include "platform/gtk/picture_column_widget.h"

#include <array>

#include "base/trace.h"
#include "pictures/bitmap.h"
#include "pictures/graphic.h"
#include "pictures/pixel_surface.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"
#include "platform/gtk/preview_window.h"

namespace pagefold {

// --- Drawing a picture by the scaled fit --------------------------------------------

bool DrawFitted(Graphic* graphic, GtkWidget* widget, cairo_t* cr) {
    // Nothing to draw counts as success, as do an empty bitmap and an area too small for any fit;
    // only an exception gives false.
    if (!graphic) return true;
    try {
        const Bitmap* bitmap = graphic->DrawingBitmap();
        if (!bitmap || bitmap->Empty()) return true;
        const Rect fit = ScaledFit(graphic->Width(), graphic->Height(), gtk_widget_get_allocated_width(widget),
                                   gtk_widget_get_allocated_height(widget));
        if (fit.IsEmpty()) return true;
        // The picture is stretched into a pixel surface of exactly the fitted size, which is then
        // painted at the fit's left-top corner, leaving the rest of the widget area as it was.
        PixelSurface surface(fit.Width(), fit.Height());
        StretchDraw(surface, Rect{0, 0, fit.Width(), fit.Height()}, Rect{0, 0, fit.Width(), fit.Height()}, *bitmap);
        // Cairo reads the surface's pixels in place as 32-bit RGB rows, so the stride is width x
        // 4. The Cairo surface is destroyed while the PixelSurface still owns that memory.
        cairo_surface_t* image =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.Data()), CAIRO_FORMAT_RGB24,
                                                surface.Width(), surface.Height(), surface.Width() * 4);
        cairo_set_source_surface(cr, image, fit.Left, fit.Top);
        cairo_paint(cr);
        cairo_surface_destroy(image);
        return true;
    } catch (const std::exception& error) {
        Trace(TraceTopic::Export, "the column's picture is not drawn: %s", error.what());
        return false;
    }
}

// --- The column -----------------------------------------------------------------------

GdkPixbuf* PreviewGlyph() {
    // o: transparent, w: white page, k: black outline, g: gray fold,
    // b: blue glass, y: dark handle.
    static const char* const kRows[16] = {
        "oooooooooooooooo", "okkkkkkkkooooooo", "okwwwwwwkkoooooo", "okwwwwwwkgkooooo",
        "okwwwwwwkkkkoooo", "okwwwwwwwwwkoooo", "okwwwwkkkkwkoooo", "okwwwkbbbbkkoooo",
        "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo", "okwwkbbbbbbkoooo",
        "okkkkkbbbbkkyooo", "oooooookkkkoyyoo", "oooooooooooooyyo", "ooooooooooooooyo",
    };
    // Four bytes per pixel because the pixbuf has alpha; rows are addressed by the pixbuf's own
    // stride, which may exceed 16 x 4.
    GdkPixbuf* glyph = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    const int stride = gdk_pixbuf_get_rowstride(glyph);
    guchar* pixels = gdk_pixbuf_get_pixels(glyph);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            guchar* p = pixels + y * stride + x * 4;
            uint32_t c = 0;
            bool opaque = true;
            switch (kRows[y][x]) {
                case 'w': c = 0xFFFFFF; break;
                case 'k': c = 0x000000; break;
                case 'g': c = 0xC0C0C0; break;
                case 'b': c = 0x00FFFF; break;
                case 'y': c = 0x800000; break;
                // Any letter outside the switch, 'o' included, gives a fully transparent black
                // pixel.
                default: opaque = false; break;
            }
            p[0] = static_cast<guchar>(c >> 16);
            p[1] = static_cast<guchar>(c >> 8);
            p[2] = static_cast<guchar>(c);
            p[3] = opaque ? 255 : 0;
        }
    // The caller gets the pixbuf's only reference and must unref it.
    return glyph;
}

PictureColumnWidget::PictureColumnWidget(PictureColumnModel& model) : model_(model) {
    Root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Sinking the floating reference makes the column own Root, so it outlives the chooser it is
    // put into until the destructor lets go.
    g_object_ref_sink(Root);
    gtk_widget_set_name(Root, "PicturePanel");
    gtk_widget_set_size_request(Root, 180, -1);
    gtk_container_set_border_width(GTK_CONTAINER(Root), 6);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_size_request(row, -1, 23);
    PictureLabel = gtk_label_new("");
    gtk_widget_set_name(PictureLabel, "PictureLabel");
    gtk_label_set_xalign(GTK_LABEL(PictureLabel), 0);
    gtk_label_set_ellipsize(GTK_LABEL(PictureLabel), PANGO_ELLIPSIZE_END);
    gtk_box_pack_start(GTK_BOX(row), PictureLabel, TRUE, TRUE, 0);
    PreviewButton = gtk_button_new();
    gtk_widget_set_name(PreviewButton, "PreviewButton");
    GdkPixbuf* glyph = PreviewGlyph();
    gtk_button_set_image(GTK_BUTTON(PreviewButton), gtk_image_new_from_pixbuf(glyph));
    // The image holds its own reference to the glyph, so the one from PreviewGlyph is dropped
    // here.
    g_object_unref(glyph);
    gtk_button_set_relief(GTK_BUTTON(PreviewButton), GTK_RELIEF_NONE);
    gtk_widget_set_tooltip_text(PreviewButton, "Preview");
    gtk_widget_set_can_focus(PreviewButton, FALSE);
    gtk_widget_set_size_request(PreviewButton, 23, 22);
    gtk_box_pack_end(GTK_BOX(row), PreviewButton, FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(Root), row, FALSE, FALSE, 0);

    PaintPanel = gtk_frame_new(nullptr);
    gtk_widget_set_name(PaintPanel, "PaintPanel");
    gtk_frame_set_shadow_type(GTK_FRAME(PaintPanel), GTK_SHADOW_IN);
    GtkWidget* stack = gtk_overlay_new();
    PaintPanelCaption = gtk_label_new("");
    gtk_widget_set_name(PaintPanelCaption, "PaintPanelCaption");
    gtk_container_add(GTK_CONTAINER(stack), PaintPanelCaption);
    PaintBox = gtk_drawing_area_new();
    gtk_widget_set_name(PaintBox, "PaintBox");
    gtk_widget_set_margin_start(PaintBox, 2);
    gtk_widget_set_margin_end(PaintBox, 2);
    gtk_widget_set_margin_top(PaintBox, 2);
    gtk_widget_set_margin_bottom(PaintBox, 2);
    // Button presses must be enabled for a drawing area to receive the button-press-event
    // connected below.
    gtk_widget_add_events(PaintBox, GDK_BUTTON_PRESS_MASK);
    // Over the caption, drawing only the picture.
    gtk_overlay_add_overlay(GTK_OVERLAY(stack), PaintBox);
    gtk_container_add(GTK_CONTAINER(PaintPanel), stack);
    gtk_box_pack_start(GTK_BOX(Root), PaintPanel, TRUE, TRUE, 0);

    g_signal_connect(PaintBox, "draw", G_CALLBACK(OnDrawPicture), this);
    g_signal_connect(PaintBox, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer self) {
                         // Only a double-click of the first button opens the preview; FALSE lets
                         // the event go on to other handlers.
                         if (event->type == GDK_2BUTTON_PRESS && event->button == 1)
                             static_cast<PictureColumnWidget*>(self)->OpenPreview();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(
        PreviewButton, "clicked",
        G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<PictureColumnWidget*>(self)->OpenPreview(); }), this);
    gtk_widget_show_all(Root);
    // The dialog may be destroyed before this column goes (Esc, the window
    // manager's close button): every widget the column touches stays alive
    // until it lets go of it.
    for (GtkWidget* widget : Held()) g_object_ref(widget);
    // A picture decoded on a worker is drawn when it is ready.
    model_.SetOnPictureReady([this] { Refresh(); });
    Refresh();
}

PictureColumnWidget::~PictureColumnWidget() {
    // Cleared first, so a picture finishing on a worker cannot call Refresh on a column being
    // destroyed.
    model_.SetOnPictureReady(nullptr);
    // A pending failure idle holds `this` and is removed so that it never runs after the column is
    // gone.
    if (failureIdle_) g_source_remove(failureIdle_);
    g_signal_handlers_disconnect_by_data(PaintBox, this);
    g_signal_handlers_disconnect_by_data(PreviewButton, this);
    // Root is destroyed before the held widgets and Root itself are released; each unref here
    // balances a reference taken in the constructor.
    gtk_widget_destroy(Root);
    for (GtkWidget* widget : Held()) g_object_unref(widget);
    g_object_unref(Root);
}

std::array<GtkWidget*, 4> PictureColumnWidget::Held() const {
    return {PictureLabel, PreviewButton, PaintPanelCaption, PaintBox};
}

gboolean PictureColumnWidget::OnDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* column = static_cast<PictureColumnWidget*>(self);
    if (!column->model_.PictureReady()) return FALSE;  // drawn once it is decoded
    // A failed draw schedules one idle report; while failureIdle_ is nonzero, further failed
    // paints add none.
    if (!DrawFitted(column->model_.Picture(), widget, cr) && !column->failureIdle_) {
        // The panel says so once the paint is over.
        column->failureIdle_ = g_idle_add(
            +[](gpointer data) -> gboolean {
                auto* c = static_cast<PictureColumnWidget*>(data);
                // The id is cleared first, since returning G_SOURCE_REMOVE ends this source and a
                // later failure must be able to schedule a new one.
                c->failureIdle_ = 0;
                c->model_.DrawFailed();
                c->Refresh();
                return G_SOURCE_REMOVE;
            },
            column);
    }
    return FALSE;
}

void PictureColumnWidget::Refresh() {
    gtk_label_set_text(GTK_LABEL(PictureLabel), model_.Label().c_str());
    gtk_widget_set_sensitive(PreviewButton, model_.PreviewEnabled());
    // The same caption again changes nothing and repaints nothing.
    if (model_.Caption() != gtk_label_get_text(GTK_LABEL(PaintPanelCaption)))
        gtk_label_set_text(GTK_LABEL(PaintPanelCaption), model_.Caption().c_str());
    gtk_widget_queue_draw(PaintBox);
}

void PictureColumnWidget::OpenPreview() {
    if (ProgramEnding()) return;
    // Before the column is placed in a window, the toplevel is the widget itself, so the preview
    // then has no owner.
    GtkWidget* toplevel = gtk_widget_get_toplevel(Root);
    GtkWidget* preview = BuildPreviewForm(model_.Picture(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    // Ours until the loop is over, whoever destroys it (Esc, the close
    // button, its dialog going with it).
    g_object_ref_sink(preview);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The loop ends when the preview is destroyed, which both Esc and the window manager's close
    // button do.
    const gulong closed = g_signal_connect_swapped(preview, "destroy", G_CALLBACK(g_main_loop_quit), loop);
    if (OnModalShown) OnModalShown(preview);
    gtk_widget_show_all(preview);
    gtk_window_present(GTK_WINDOW(preview));  // the keys go to it, Esc first
    // RunLoop also returns when a termination signal ends all loops, with the preview still open.
    RunLoop(loop);
    // Destroyed already: its handlers are gone with it.
    if (g_signal_handler_is_connected(preview, closed)) g_signal_handler_disconnect(preview, closed);
    gtk_widget_destroy(preview);
    // The unref balances the reference sunk above, so the window is released here whether or not
    // Esc destroyed it first.
    g_object_unref(preview);
    g_main_loop_unref(loop);
}

}  // namespace pagefold
