// The popup menu and the boxes: what they say and show, how they answer, and
// that the album's timers keep ticking while they are open.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/gtk_timers.h"
#include "platform/gtk/message_boxes.h"
#include "tests/gtk/gtk_test_support.h"

namespace pagefold {
namespace {

using test::Pump;
using test::PumpUntil;

// What a box holds: its texts, icon names and buttons' labels.
struct Contents {
    std::vector<std::string> Texts, Icons, Buttons;
};

// A depth-first walk over the widget tree. A button adds its label and is not entered, so the
// label inside it never appears among the texts. Labels count only if they are non-empty and
// visible, and images only if they were set from an icon name. The list from
// gtk_container_get_children is freed, but the children themselves are not.
void Collect(GtkWidget* widget, Contents& out) {
    if (GTK_IS_BUTTON(widget)) {
        if (const char* label = gtk_button_get_label(GTK_BUTTON(widget))) out.Buttons.emplace_back(label);
        return;
    }
    if (GTK_IS_LABEL(widget)) {
        const std::string text = gtk_label_get_text(GTK_LABEL(widget));
        if (!text.empty() && gtk_widget_get_visible(widget)) out.Texts.push_back(text);
    }
    if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME) {
        const gchar* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        if (name) out.Icons.emplace_back(name);
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* l = children; l; l = l->next) Collect(GTK_WIDGET(l->data), out);
        g_list_free(children);
    }
}

Contents Of(GtkWidget* box) {
    Contents c;
    Collect(box, c);
    return c;
}

TEST(MessageBoxTest, EachBoxSaysItsTextUnderTheTitleWithItsIconAndButtons) {
    struct Case {
        const char* name;
        GtkWidget* (*build)(const std::string&, const std::string&);
        std::vector<std::string> icons;
    };
    const Case cases[] = {
        {"error report", BuildErrorReport, {"dialog-error"}},
        {"refusal", BuildRefusalMessage, {}},
        {"information", BuildInformationMessage, {"dialog-information"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "&" and "<" check that the text is shown literally and is not read as markup or as a
        // mnemonic.
        GtkWidget* box = c.build("Holiday", "Cannot open file /tmp/x & <y>.");
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Holiday");
        const Contents contents = Of(box);
        EXPECT_EQ(contents.Texts, std::vector<std::string>{"Cannot open file /tmp/x & <y>."}) << "plain text, as given";
        EXPECT_EQ(contents.Icons, c.icons);
        ASSERT_EQ(contents.Buttons.size(), 1u);
        // The button may carry a mnemonic underscore, so either form is accepted.
        EXPECT_TRUE(contents.Buttons[0] == "OK" || contents.Buttons[0] == "_OK") << contents.Buttons[0];
        // Each box is built fresh per case and destroyed here.
        gtk_widget_destroy(box);
    }
}

TEST(MessageBoxTest, EnterAndEscBothAnswerTheRefusal) {
    for (unsigned key : {GDK_KEY_Return, GDK_KEY_Escape}) {
        GtkWidget* box = BuildRefusalMessage("Holiday", "The application is already running!");
        // The key is stored on the box because the callback below is a plain function pointer and
        // receives only the box.
        g_object_set_data(G_OBJECT(box), "key", GUINT_TO_POINTER(key));
        // The key is typed once the box is on screen with the focus.
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* b = static_cast<GtkWidget*>(data);
                // XTest keys go to the focused window, so the callback retries every 50 ms until
                // the box is active.
                if (!gtk_window_is_active(GTK_WINDOW(b))) return G_SOURCE_CONTINUE;
                test::Tap(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(b), "key")));
                return G_SOURCE_REMOVE;
            },
            box);
        // RunDialog blocks in its own loop until the box answers: Return gives GTK_RESPONSE_OK,
        // and Escape gives GTK_RESPONSE_DELETE_EVENT.
        const int answer = RunDialog(box);
        EXPECT_TRUE(key == GDK_KEY_Return ? answer == GTK_RESPONSE_OK : answer == GTK_RESPONSE_DELETE_EVENT) << answer;
        // The box comes back hidden but alive; the caller destroys it.
        EXPECT_FALSE(gtk_widget_get_visible(box));
        gtk_widget_destroy(box);
    }
}

// A single & marks the next letter as the access key (_), && is a literal &, and an underscore is
// doubled so that GTK shows it; for example, "snake_case" becomes "snake__case".
TEST(PopupMenuTest, CaptionsBecomeMnemonics) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Close", "_Close"},
        {"&Save All As...", "_Save All As..."},
        {"Get this Album's Make Tool", "Get this Album's Make Tool"},
        {"Fish && Chips", "Fish & Chips"},
        {"snake_case", "snake__case"},
    };
    for (const auto& [caption, label] : cases) EXPECT_EQ(MnemonicLabel(caption), label) << caption;
}

TEST(PopupMenuTest, OpensAtThePointChosenByAccessKeyWhileTimersTick) {
    GtkTimerService timers;
    int ticks = 0;
    // A 10 ms timer, whose ticks show whether the loop keeps running under the menu.
    timers.StartTimer(10, [&] { ++ticks; });
    GtkModalServices modal("Holiday");
    // Static, so that the capture-less hook below can reach it; it is reset on each run.
    static GtkWidget* shownMenu;
    shownMenu = nullptr;
    OnModalShown = [](GtkWidget* menu) { shownMenu = menu; };
    // While the menu is open: check where it is and how it reads, let the
    // timer tick a few times, then press its access key. The first paint of a
    // menu may take a while (fonts, icons), so the ticks are counted from the
    // moment it is on screen, not from a fixed delay.
    struct Seen {
        // A value of -1 means not yet seen.
        int x = -1, y = -1, ticksWhileOpen = 0, ticksAtOpen = -1;
        gint64 openedAt = 0;
        std::vector<std::string> labels;
        bool autoChecked = false;
        // The callback gets only a Seen*, so the counter is reached through this pointer.
        int* ticks;
    } seen;
    seen.ticks = &ticks;
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* s = static_cast<Seen*>(data);
            if (!shownMenu || !gtk_widget_get_mapped(shownMenu)) return G_SOURCE_CONTINUE;
            // The first pass after the menu maps records the tick count and time, then waits for
            // later passes.
            if (s->ticksAtOpen < 0) {
                s->ticksAtOpen = *s->ticks;
                s->openedAt = g_get_monotonic_time();
                return G_SOURCE_CONTINUE;
            }
            s->ticksWhileOpen = *s->ticks - s->ticksAtOpen;
            if (s->ticksWhileOpen <= 5 && g_get_monotonic_time() - s->openedAt < 5 * G_USEC_PER_SEC)
                return G_SOURCE_CONTINUE;
            // The origin of the menu's toplevel is where it was placed on screen.
            gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(shownMenu)), &s->x, &s->y);
            GList* items = gtk_container_get_children(GTK_CONTAINER(shownMenu));
            for (GList* l = items; l; l = l->next) {
                s->labels.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(l->data)));
                if (GTK_IS_CHECK_MENU_ITEM(l->data))
                    s->autoChecked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(l->data));
            }
            g_list_free(items);
            // 'a' is the access key of "&Auto", the third entry.
            test::Tap(GDK_KEY_a);
            return G_SOURCE_REMOVE;
        },
        &seen);
    const int chosen = modal.PopupMenu(Point{400, 300}, {MenuEntry{"&Close"}, MenuEntry{"&Exit"},
                                                         MenuEntry{"&Auto", true, true}, MenuEntry{"&Save All As..."}});
    // The hook is cleared so that later tests never write to shownMenu.
    OnModalShown = nullptr;
    EXPECT_EQ(chosen, 2) << "&Auto";
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"_Close", "_Exit", "_Auto", "_Save All As..."}));
    EXPECT_TRUE(seen.autoChecked);
    // The menu's top-left is the point passed in.
    EXPECT_EQ(seen.x, 400);
    EXPECT_EQ(seen.y, 300);
    EXPECT_GT(seen.ticksWhileOpen, 5) << "the timers tick while the menu is open";
}

TEST(PopupMenuTest, EscDismissesTheMenuWithNoChoice) {
    GtkModalServices modal("Holiday");
    g_timeout_add(
        300,
        +[](gpointer) {
            test::Tap(GDK_KEY_Escape);
            return G_SOURCE_REMOVE;
        },
        nullptr);
    // Escape closes the menu with no choice, which PopupMenu reports as -1.
    EXPECT_EQ(modal.PopupMenu(Point{100, 100}, {MenuEntry{"&Close"}, MenuEntry{"&Exit"}}), -1);
}

}  // namespace
}  // namespace pagefold
