/*
 * Builds the program's GTK message boxes and popup menu, and runs a dialog modally in a nested
 * loop. The three box builders share one helper that makes a modal message dialog for the dialog
 * owner, optionally with an icon at the left, and then set their own default response and extras.
 * RunDialog takes any dialog, shows it, and waits in RunLoop for its response. It returns that
 * code and leaves the widget alive for the caller to read and destroy.
 */
#include "platform/gtk/message_boxes.h"

#include "base/terminal_text.h"
#include "base/trace.h"
#include "platform/gtk/dialog_placement.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {

// Null unless set; when set, RunDialog calls it just before showing each dialog.
void (*OnModalShown)(GtkWidget* window) = nullptr;

namespace {

GtkWidget* MessageBox(const std::string& title, const std::string& text, GtkMessageType type, GtkButtonsType buttons,
                      const char* icon) {
    GtkWindow* owner = DialogOwner();
    // The text goes through a "%s" format, so a percent sign in it is shown as written rather than
    // read as a conversion.
    GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    // Without an owner there is no parent to centre on, so the box centres on the screen.
    gtk_window_set_position(GTK_WINDOW(box), owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(box), FALSE);
    if (icon) {
        // GTK 3 message boxes show no picture of their own: the icon goes
        // left of the text, as on every other desktop.
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
        // The image is packed into the message area's parent box and moved to position 0, so it
        // comes before the text.
        GtkWidget* row = gtk_widget_get_parent(area);
        GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(row), image, 0);
        gtk_widget_show(image);
    }
    return box;
}

}  // namespace

GtkWidget* BuildErrorReport(const std::string& title, const std::string& text) {
    GtkWidget* box = MessageBox(title, text, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "dialog-error");
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return box;
}

GtkWidget* BuildInformationMessage(const std::string& title, const std::string& text) {
    GtkWidget* box = MessageBox(title, text, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "dialog-information");
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    // The text holds paths the user may want to copy.
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    // gtk_container_get_children gives a new list of the area's children; only the list is freed
    // afterwards, not the labels.
    GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* l = labels; l; l = l->next)
        if (GTK_IS_LABEL(l->data)) gtk_label_set_selectable(GTK_LABEL(l->data), TRUE);
    g_list_free(labels);
    return box;
}

GtkWidget* BuildRefusalMessage(const std::string& title, const std::string& text) {
    GtkWidget* box = MessageBox(title, text, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, nullptr);
    // Overrides the helper's centring on the owner: this box always centres on the screen.
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
    // The button must be allowed to be the default for Enter to press it.
    gtk_widget_set_can_default(ok, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    gtk_widget_grab_focus(ok);
    return box;  // Esc closes it as a press of OK would
}

// Turns '&' markers into GTK's '_' mnemonics. "&&" gives a literal "&", both "&_" and a plain '_'
// give "__" (a literal underscore), and "&X" gives "_X". A '&' as the last character has nothing
// after it and is copied as is, so "A&" stays "A&".
std::string MnemonicLabel(const std::string& caption) {
    std::string label;
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] == '&')
                label += '&';
            else if (caption[i] == '_')
                label += "__";
            else
                label += std::string("_") + caption[i];
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

GtkWidget* BuildPopupMenu(const std::vector<MenuEntry>& items) {
    GtkWidget* menu = gtk_menu_new();
    // The menu is sunk to a plain reference, so the caller holds it and must unref it.
    g_object_ref_sink(menu);
    for (const MenuEntry& entry : items) {
        const std::string label = MnemonicLabel(entry.Caption);
        // Checkable entries become check items set to their Checked state; the others are plain
        // items.
        GtkWidget* item = entry.Checkable ? gtk_check_menu_item_new_with_mnemonic(label.c_str())
                                          : gtk_menu_item_new_with_mnemonic(label.c_str());
        if (entry.Checkable) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.Checked);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
    return menu;
}

// State lives on this stack frame; both handlers are disconnected before returning, so neither can
// reach it afterwards.
int RunDialog(GtkWidget* dialog, void (*beforeShowing)(GtkWidget* dialog)) {
    struct State {
        GMainLoop* loop;
        int response = GTK_RESPONSE_NONE;
    } state{g_main_loop_new(nullptr, FALSE)};
    // The dialog stays ours for the whole run, whatever closes it.
    g_object_ref(dialog);
    const gulong answered =
        g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                             auto* s = static_cast<State*>(data);
                             s->response = response;
                             g_main_loop_quit(s->loop);
                         }),
                         &state);
    // Esc and the window manager's close button ask to delete the window:
    // GtkDialog answers GTK_RESPONSE_DELETE_EVENT first, and then GTK would
    // destroy the box under its caller. The answer is enough.
    const gulong closed = g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_true), nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // When the program is already ending, the dialog is never shown and the initial
    // GTK_RESPONSE_NONE is returned.
    if (!ProgramEnding()) {
        if (beforeShowing) beforeShowing(dialog);
        if (OnModalShown) OnModalShown(dialog);
        const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
        const std::string named = TerminalSafe(title ? title : "");
        gtk_widget_show(dialog);
        gtk_window_present(GTK_WINDOW(dialog));
        Trace(TraceTopic::Window, "dialog \"%s\": shown", named.c_str());
        RunLoop(state.loop);
        // Hidden, not destroyed: the caller still reads the dialog's state, such as a chooser's
        // file name.
        gtk_widget_hide(dialog);
        Trace(TraceTopic::Window, "dialog \"%s\": answered %d", named.c_str(), state.response);
    }
    g_signal_handler_disconnect(dialog, answered);
    g_signal_handler_disconnect(dialog, closed);
    g_object_unref(dialog);
    g_main_loop_unref(state.loop);
    return state.response;
}

}  // namespace pagefold
