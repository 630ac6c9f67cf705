// The preview window of the save-picture dialog.
#pragma once

#include <gtk/gtk.h>

namespace pagefold {

class Graphic;

// PreviewForm: the picture alone in a resizable window, sized to show it at
// its own size where three quarters of the monitor allow, centred.
GtkWidget* BuildPreviewForm(Graphic* picture, GtkWindow* owner);

}  // namespace pagefold
