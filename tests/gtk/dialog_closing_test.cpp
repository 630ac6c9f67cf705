// Every box and dialog closes every way a user closes it: Esc, the window
// manager's close request, its own button. Each way answers the caller and
// leaves nothing used after it is freed (the sanitizer build runs these with
// GLib's allocator on plain malloc, so a freed widget touched again is caught).
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "export/picture_column.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "platform/gtk/gtk_modal.h"
#include "platform/gtk/image_reader.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"
#include "platform/gtk/save_dialogs.h"
#include "tests/gtk/gtk_test_support.h"
#include "tests/support/fixtures.h"
#include "window/album_form_description.h"
#include "window/save_picture_dialog.h"

namespace pagefold {
namespace {

enum class Way { Escape, CloseRequest, Button };

const char* NameOf(Way way) {
    switch (way) {
        case Way::Escape: return "Esc";
        case Way::CloseRequest: return "the close request";
        case Way::Button: return "the button";
    }
    return "?";
}

// Every child of `widget`, the toolkit's own inner ones too.
void ForEachChild(GtkWidget* widget, const std::function<void(GtkWidget*)>& each) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        +[](GtkWidget* child, gpointer data) { (*static_cast<const std::function<void(GtkWidget*)>*>(data))(child); },
        const_cast<std::function<void(GtkWidget*)>*>(&each));
}

// The button of `window` whose label is one of `labels`, or nullptr.
GtkWidget* FindButton(GtkWidget* widget, const std::vector<std::string>& labels) {
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        for (const std::string& wanted : labels)
            if (label && wanted == label) return widget;
    }
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    ForEachChild(widget, [&](GtkWidget* child) {
        if (!found) found = FindButton(child, labels);
    });
    return found;
}

GtkWidget* FindNamed(GtkWidget* widget, const char* name) {
    if (std::string(gtk_widget_get_name(widget)) == name) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    ForEachChild(widget, [&](GtkWidget* child) {
        if (!found) found = FindNamed(child, name);
    });
    return found;
}

// What the next modal window to show gets done to it, once it is active.
struct Plan {
    Way way = Way::Escape;
    std::vector<std::string> buttons;
    // Run while the window is active, before it is closed, until it returns
    // true (opens a preview and waits for it to close, say).
    std::function<bool(GtkWidget*)> first;
    int closed = 0;
};
Plan* gPlan = nullptr;

gboolean CloseWhenActive(gpointer data) {
    auto* window = static_cast<GtkWidget*>(data);
    if (!gtk_window_is_active(GTK_WINDOW(window))) {
        // No window manager here gives it the focus when an earlier
        // window's time stamp outranks its own request: the test does.
        if (GdkWindow* shown = gtk_widget_get_window(window); shown && gtk_widget_get_mapped(window))
            gdk_window_focus(shown, GDK_CURRENT_TIME);
        return G_SOURCE_CONTINUE;
    }
    Plan& plan = *gPlan;
    if (plan.first && std::string(gtk_widget_get_name(window)) != "PreviewForm") {
        if (plan.first(window)) plan.first = nullptr;
        return G_SOURCE_CONTINUE;  // closed once it is active again
    }
    switch (plan.way) {
        case Way::Escape: test::Tap(GDK_KEY_Escape); break;
        case Way::CloseRequest: gtk_window_close(GTK_WINDOW(window)); break;
        case Way::Button: {
            // The preview window has no button: its close button is the window manager's.
            GtkWidget* button = FindButton(window, plan.buttons);
            if (std::string(gtk_widget_get_name(window)) == "PreviewForm") {
                gtk_window_close(GTK_WINDOW(window));
                break;
            }
            EXPECT_NE(button, nullptr) << "no button " << plan.buttons.front();
            if (button)
                gtk_button_clicked(GTK_BUTTON(button));
            else
                gtk_window_close(GTK_WINDOW(window));
            break;
        }
    }
    ++plan.closed;
    g_object_unref(window);
    return G_SOURCE_REMOVE;
}

class DialogClosingTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        plan_.way = GetParam();
        gPlan = &plan_;
        OnModalShown = [](GtkWidget* window) {
            // Only the first window of the run is closed by the plan; a
            // preview it opens closes itself the same way.
            g_timeout_add(30, CloseWhenActive, g_object_ref(window));
        };
    }
    void TearDown() override {
        OnModalShown = nullptr;
        gPlan = nullptr;
        // Whatever the loop still holds (a window's last references) goes now.
        test::Pump(50);
    }
    Plan plan_;
};

TEST_P(DialogClosingTest, EachBoxAnswersAndGoes) {
    GtkModalServices modal("Holiday");
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"error report", [&] { modal.ErrorReport("Stream read error."); }},
        {"information", [&] { modal.InformationMessage("Saved to /tmp/x."); }},
        {"refusal", [&] { modal.RefusalMessage("The application is already running!"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan_.closed = 0;
        plan_.buttons = {"OK", "_OK"};
        c.open();
        EXPECT_EQ(plan_.closed, 1) << "closed by " << NameOf(GetParam());
    }
}

TEST_P(DialogClosingTest, TheBoxAnswersWhatClosedIt) {
    GtkWidget* box = BuildErrorReport("Holiday", "Stream read error.");
    g_object_ref_sink(box);
    plan_.buttons = {"OK", "_OK"};
    const int answer = RunDialog(box);
    EXPECT_EQ(answer, GetParam() == Way::Button ? GTK_RESPONSE_OK : GTK_RESPONSE_DELETE_EVENT);
    EXPECT_FALSE(gtk_widget_get_visible(box)) << "hidden, and still the caller's to destroy";
    gtk_widget_destroy(box);
    g_object_unref(box);
}

class SaveDialogClosingTest : public DialogClosingTest {
protected:
    void SetUp() override {
        DialogClosingTest::SetUp();
        Bitmap bitmap;
        bitmap.SetSize(30, 20);
        test::WriteFile(folder_ / "picture.bmp", EncodeBitmapFile(bitmap));
        request_.Filters = ParseFilter(kSavePictureDialog.Filter);
        request_.FilterIndex = 2;
        request_.FileName = folder_ / "photo";
    }
    test::ScratchFolder folder_;
    PixbufImageReader images_;
    PictureColumn column_{images_};
    SaveDialogRequest request_;
};

TEST_P(SaveDialogClosingTest, TheSavePictureDialogClosesAfterAPreviewWithNothingChosen) {
    GtkModalServices modal("Holiday");
    plan_.buttons = {"_Cancel"};
    // A picture in the column, and its preview window opened and closed the
    // same way first: the column's widgets outlive the dialog's own end.
    const std::string picture = folder_ / "picture.bmp";
    bool selected = false;
    plan_.first = [&](GtkWidget* window) {
        if (!selected) selected = gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(window), picture.c_str());
        GtkWidget* preview = FindNamed(window, "PreviewButton");
        if (!preview || !gtk_widget_get_sensitive(preview)) return false;
        gtk_button_clicked(GTK_BUTTON(preview));  // returns once the preview is closed
        return true;
    };
    int sessions = 0;
    const auto result = modal.SavePictureDialog(request_, column_, [&](const SaveDialogSession* s) {
        if (s) ++sessions;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(plan_.closed, 2) << "the preview, then the dialog, each by " << NameOf(GetParam());
}

TEST_P(SaveDialogClosingTest, TheMakeToolsDialogClosesWithNothingChosen) {
    GtkModalServices modal("Holiday");
    plan_.buttons = {"_Cancel"};
    EXPECT_FALSE(modal.AskSavePath("Save the Album's Make Tool", folder_ / "pagefold-make").has_value());
    EXPECT_EQ(plan_.closed, 1);
}

std::string WayName(const ::testing::TestParamInfo<Way>& way) {
    return way.param == Way::Escape ? "Escape" : way.param == Way::CloseRequest ? "CloseRequest" : "Button";
}
INSTANTIATE_TEST_SUITE_P(EveryWay, DialogClosingTest, ::testing::Values(Way::Escape, Way::CloseRequest, Way::Button),
                         WayName);
INSTANTIATE_TEST_SUITE_P(EveryWay, SaveDialogClosingTest,
                         ::testing::Values(Way::Escape, Way::CloseRequest, Way::Button), WayName);

}  // namespace
}  // namespace pagefold
