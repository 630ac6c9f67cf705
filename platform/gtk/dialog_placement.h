// Where the album's dialogs go: over the album window, on its monitor.
#pragma once

#include <gtk/gtk.h>

namespace pagefold {

// The album window, while it is on screen, as the owner of a dialog; else
// nothing (the dialog then stands alone, centred).
GtkWindow* DialogOwner();

// The monitor `window` is on; without a window on screen, the primary
// monitor, else the first; nothing without a display.
GdkMonitor* MonitorOf(GtkWindow* window);

// GTK sizes its file chooser from the font alone, which can make it larger
// than a small screen, and window managers then maximise it: before it is
// shown, fits the dialog within the work area of the album's monitor (with
// a margin), centred, a third of the free height above it.
void FitOnMonitor(GtkWidget* dialog);

}  // namespace pagefold
