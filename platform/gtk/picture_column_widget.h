// The save-picture dialog's picture column on GTK, and drawing a picture by
// the scaled fit.
#pragma once

#include <gtk/gtk.h>

#include <array>

#include "platform/save_dialog.h"

namespace pagefold {

class Graphic;

// The picture column: the label, the preview button, and the picture drawn by
// the scaled fit in its sunken panel, with the panel's caption behind it.
class PictureColumnWidget {
public:
    explicit PictureColumnWidget(PictureColumnModel& model);
    ~PictureColumnWidget();
    PictureColumnWidget(const PictureColumnWidget&) = delete;
    PictureColumnWidget& operator=(const PictureColumnWidget&) = delete;

    // Shows what the model says now.
    void Refresh();
    void OpenPreview();

    GtkWidget* Root;  // PicturePanel
    GtkWidget* PictureLabel;
    GtkWidget* PreviewButton;
    GtkWidget* PaintPanel;
    GtkWidget* PaintPanelCaption;
    GtkWidget* PaintBox;

private:
    static gboolean OnDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self);
    // The widgets the column touches after it is built, each held by a
    // reference of its own.
    std::array<GtkWidget*, 4> Held() const;
    PictureColumnModel& model_;
    guint failureIdle_ = 0;
};

// Draws `graphic` in `widget`'s area by the scaled fit; false when drawing
// the picture failed.
bool DrawFitted(Graphic* graphic, GtkWidget* widget, cairo_t* cr);

// The 16 x 16 glyph of the preview button: a page with a folded corner and a
// magnifying glass over it.
GdkPixbuf* PreviewGlyph();

}  // namespace pagefold
