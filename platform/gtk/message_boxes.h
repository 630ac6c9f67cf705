// The program's message boxes and its popup menu on GTK. Each runs modally
// in a nested loop, during which the album window keeps repainting and its
// timers keep ticking.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/modal_services.h"

namespace pagefold {

// The error report: error icon, one OK button, `title` as caption.
GtkWidget* BuildErrorReport(const std::string& title, const std::string& text);
// The refusal of a second start: no icon, one "OK" button that Enter and Esc
// both press, centred on the screen.
GtkWidget* BuildRefusalMessage(const std::string& title, const std::string& text);
// An information box: information icon, one OK button.
GtkWidget* BuildInformationMessage(const std::string& title, const std::string& text);

// "&Save All As..." as GTK writes a mnemonic: "_Save All As...".
std::string MnemonicLabel(const std::string& caption);
GtkWidget* BuildPopupMenu(const std::vector<MenuEntry>& items);

// Shows `dialog` modally and runs a nested loop until it answers (or the
// program is asked to end: GTK_RESPONSE_NONE). The dialog stays alive.
// `beforeShowing` runs just before the dialog is shown (to size it, say).
int RunDialog(GtkWidget* dialog, void (*beforeShowing)(GtkWidget* dialog) = nullptr);

// Called with every modal window just before it shows (tests read it).
extern void (*OnModalShown)(GtkWidget* window);

}  // namespace pagefold
