// The save-picture dialog on GTK: its types, the name and folder it opens
// with, the picture column in each state, the preview window's size; and the
// plain save dialog that asks where the make tool goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/picture_column.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/graphic.h"
#include "platform/gtk/dialog_placement.h"
#include "platform/gtk/image_reader.h"
#include "platform/gtk/preview_window.h"
#include "platform/gtk/save_dialogs.h"
#include "tests/gtk/gtk_test_support.h"
#include "tests/support/fixtures.h"
#include "window/album_form_description.h"
#include "window/save_picture_dialog.h"

namespace pagefold {
namespace {

using test::PumpUntil;

std::string Text(GtkWidget* label) { return gtk_label_get_text(GTK_LABEL(label)); }

// Takes a g_malloc'd string, frees it and returns a copy; a null pointer becomes an empty string.
std::string Take(gchar* text) {
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

class SaveDialogTest : public ::testing::Test {
protected:
    // Writes three files to the scratch folder: a readable 30 x 20 red bitmap, a five-byte file
    // that starts like a bitmap but cannot be decoded, and a progressive JPEG with a broken second
    // scan. The request starts in that folder with the name "photo".
    void SetUp() override {
        Bitmap bitmap;
        bitmap.SetSize(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                uint8_t* p = bitmap.MutableRow(y) + x * 3;
                // A bitmap's pixels are stored blue, green, red, so p[2] is the red channel.
                p[0] = 0, p[1] = 0, p[2] = 255;  // red, in blue-green-red order
            }
        test::WriteFile(folder_ / "red.bmp", EncodeBitmapFile(bitmap));
        test::WriteFile(folder_ / "broken.bmp", {'B', 'M', 1, 2, 3});
        JpegEncoding progressive;
        progressive.Progressive = true;
        test::WriteFile(folder_ / "damaged.jpg",
                        test::WithBrokenSecondScan(test::FlatJpeg(64, 48, test::kGreen, progressive)));
        request_.Filters = ParseFilter(kSavePictureDialog.Filter);
        request_.FilterIndex = 2;
        request_.FileName = folder_ / "photo";
    }

    test::ScratchFolder folder_;
    PixbufImageReader images_;
    // column_ is built from images_, so images_ must stay declared before it.
    PictureColumn column_{images_};
    SaveDialogRequest request_;
};

TEST_F(SaveDialogTest, OpensInTheFolderWithTheNameTypedAndTheTypeChosen) {
    const auto dialog = BuildGtkSavePictureDialog(request_, column_);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->Dialog);
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
    std::vector<std::string> names;
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* l = filters; l; l = l->next) names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
    g_slist_free(filters);
    EXPECT_EQ(names, (std::vector<std::string>{"JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "Metafiles (*.wmf)"}));
    EXPECT_EQ(dialog->FilterIndex(), 2);
    // Filters is zero-based: Filters[2] is the third type, which FilterIndex reports as 3.
    gtk_file_chooser_set_filter(chooser, dialog->Filters[2]);
    EXPECT_EQ(dialog->FilterIndex(), 3);
    // The chooser reads its folder on the loop.
    EXPECT_TRUE(PumpUntil([&] { return Take(gtk_file_chooser_get_current_folder(chooser)) == folder_.Path(); }));
    EXPECT_EQ(Take(gtk_file_chooser_get_current_name(chooser)), "photo");
    EXPECT_EQ(gtk_file_chooser_get_preview_widget(chooser), dialog->Column->Root);
}

TEST_F(SaveDialogTest, TheColumnShowsNothingAPictureOrThatItCannotDrawIt) {
    const auto dialog = BuildGtkSavePictureDialog(request_, column_);
    PictureColumnWidget& column = *dialog->Column;
    // The dialog is fitted before it is shown, as the fitting test below requires.
    FitOnMonitor(dialog->Dialog);
    gtk_widget_show(dialog->Dialog);
    // With nothing selected, the caption is "(None)" and Preview is disabled.
    EXPECT_EQ(Text(column.PaintPanelCaption), "(None)");
    EXPECT_FALSE(gtk_widget_get_sensitive(column.PreviewButton));

    column_.Select(folder_ / "red.bmp");
    column.Refresh();
    EXPECT_TRUE(gtk_widget_get_sensitive(column.PreviewButton));
    // The picture's description must mention its width of 30.
    EXPECT_NE(Text(column.PictureLabel).find("30"), std::string::npos) << Text(column.PictureLabel);
    // The picture is drawn in the panel, read by gdk-pixbuf.
    ASSERT_TRUE(PumpUntil([&] {
        // ScreenPixel works in GDK units, so the drawing area's own window origin plus half its
        // allocation gives the centre of the panel on screen.
        GdkWindow* window = gtk_widget_get_window(column.PaintBox);  // the drawing area's own
        const int width = gtk_widget_get_allocated_width(column.PaintBox);
        const int height = gtk_widget_get_allocated_height(column.PaintBox);
        // Before the first allocation, the window may be missing or the area tiny.
        if (!window || width < 10) return false;
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        return test::ScreenPixel(x + width / 2, y + height / 2) == 0xFF0000u;
    })) << "the red picture in the column";

    column_.Select(folder_ / "broken.bmp");
    column.Refresh();
    EXPECT_EQ(Text(column.PaintPanelCaption), "(None)") << "a file gdk-pixbuf cannot read shows nothing";
    EXPECT_FALSE(gtk_widget_get_sensitive(column.PreviewButton));

    column_.Select(folder_ / "damaged.jpg");
    column.Refresh();
    // The caption changes only after a drawing attempt on the loop, so the test polls.
    ASSERT_TRUE(PumpUntil([&] { return Text(column.PaintPanelCaption) == "Invalid image"; }))
        << "a picture whose drawing fails says so";
    gtk_widget_hide(dialog->Dialog);
}

// On a small screen (the test display is 1024 x 768) the dialogs, the
// picture column included, fit before they map: every control on screen.
TEST_F(SaveDialogTest, TheDialogsFitTheScreenWithTheirButtonsOnIt) {
    // Both dialogs go through the same checks. The picture dialog belongs to the unique_ptr; the
    // location dialog is built raw and is released at the end of the loop body.
    for (const bool withColumn : {true, false}) {
        SCOPED_TRACE(withColumn ? "the save-picture dialog" : "the make tool's dialog");
        std::unique_ptr<GtkSavePictureDialog> built;
        GtkWidget* dialog = nullptr;
        if (withColumn) {
            built = BuildGtkSavePictureDialog(request_, column_);
            dialog = built->Dialog;
        } else {
            dialog = BuildSaveLocationDialog("Save the Album's Make Tool", folder_ / "pagefold-make");
        }
        FitOnMonitor(dialog);
        gtk_widget_show(dialog);
        // Sizes and positions are read only once the dialog is mapped and has a real allocation.
        ASSERT_TRUE(
            PumpUntil([&] { return gtk_widget_get_mapped(dialog) && gtk_widget_get_allocated_width(dialog) > 1; }));
        test::Pump(100);
        GdkRectangle frame;
        // The frame extents include the window's decorations, so the whole window must lie within
        // 1024 x 768.
        gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
        EXPECT_GE(frame.x, 0);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.width, 1024);
        EXPECT_LE(frame.y + frame.height, 768);
        // The Save button and the type box, wholly on the screen.
        for (const char* name : {"_Save", "_Cancel"}) {
            GtkWidget* button = nullptr;
            // The lambda calls itself through a std::function, passed to gtk_container_forall by
            // pointer. forall also visits internal children, which is where a chooser's own
            // buttons live. If several buttons match, the last one found is kept.
            std::function<void(GtkWidget*)> find = [&](GtkWidget* widget) {
                if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
                    std::string(gtk_button_get_label(GTK_BUTTON(widget))) == name)
                    button = widget;
                if (GTK_IS_CONTAINER(widget))
                    gtk_container_forall(
                        GTK_CONTAINER(widget),
                        +[](GtkWidget* child, gpointer f) {
                            (*static_cast<std::function<void(GtkWidget*)>*>(f))(child);
                        },
                        &find);
            };
            find(dialog);
            ASSERT_NE(button, nullptr) << name;
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(dialog), &x, &y);
            int bx = 0, by = 0;
            // The button's offset inside the dialog, added to the dialog's screen origin, gives
            // its place on screen.
            gtk_widget_translate_coordinates(button, dialog, 0, 0, &bx, &by);
            EXPECT_LE(x + bx + gtk_widget_get_allocated_width(button), 1024) << name;
            EXPECT_LE(y + by + gtk_widget_get_allocated_height(button), 768) << name;
            EXPECT_TRUE(gtk_widget_get_mapped(button)) << name;
        }
        gtk_widget_hide(dialog);
        if (!withColumn) {
            gtk_widget_destroy(dialog);
            // After destroying the dialog, the test drops the reference it holds on it.
            g_object_unref(dialog);
        }
    }
}

TEST_F(SaveDialogTest, ANamedPipeOrADeviceShowsNothingAndNeverBlocks) {
    // Two FIFOs and a link to /dev/zero carry image extensions. Opening a FIFO with no writer
    // blocks, and /dev/zero never ends, so a reader that opens or reads them naively would hang.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.bmp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder_ / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder_ / "zero.bmp").c_str()), 0);
    for (const char* name : {"pipe.bmp", "pipe.jpg", "zero.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = folder_ / name;
        // On a thread of its own, so that a blocking read fails the test
        // instead of hanging it (the thread is left behind then).
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> read = done->get_future();
        std::thread([done, path] {
            PixbufImageReader images;
            done->set_value(images.ReadImageFile(path).has_value());
        }).detach();
        // If the read takes more than 5 seconds, the test fails here instead of hanging.
        ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the reader waits on it";
        EXPECT_FALSE(read.get());
        // Selecting such a file must leave the column empty and Preview disabled.
        column_.Select(path);
        EXPECT_EQ(column_.Caption(), "(None)");
        EXPECT_FALSE(column_.PreviewEnabled());
    }
}

TEST_F(SaveDialogTest, ThePreviewWindowShowsThePictureAtItsOwnSizeWithinTheMonitor) {
    column_.Select(folder_ / "red.bmp");
    GtkWidget* preview = BuildPreviewForm(column_.Picture(), nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(preview)), "Preview");
    int width = 0, height = 0;
    gtk_window_get_default_size(GTK_WINDOW(preview), &width, &height);
    // The 30 x 20 picture gives a 40 x 30 window: 10 pixels over its size each way, as the
    // 100-pixel-tall picture below gives 110.
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    gtk_widget_destroy(preview);

    Bitmap huge;
    huge.SetSize(4000, 100);
    preview = BuildPreviewForm(&huge, nullptr);
    gtk_window_get_default_size(GTK_WINDOW(preview), &width, &height);
    // 4000 pixels is wider than 1024 * 3 / 4 = 768, so the width is capped; the height, 100 + 10,
    // is not.
    EXPECT_EQ(width, 1024 * 3 / 4) << "capped at three quarters of the monitor";
    EXPECT_EQ(height, 110);
    gtk_widget_destroy(preview);
}

TEST_F(SaveDialogTest, TheMakeToolsDialogProposesItsNameAndAsksBeforeReplacing) {
    GtkWidget* dialog = BuildSaveLocationDialog("Save the Album's Make Tool", folder_ / "pagefold-make");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Save the Album's Make Tool");
    EXPECT_TRUE(PumpUntil([&] { return Take(gtk_file_chooser_get_current_folder(chooser)) == folder_.Path(); }));
    EXPECT_EQ(Take(gtk_file_chooser_get_current_name(chooser)), "pagefold-make");
    // Replacing an existing file asks first, as in the picture dialog.
    EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
}

}  // namespace
}  // namespace pagefold
