#include "platform/gtk/save_dialogs.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/trace.h"
#include "pictures/bitmap.h"
#include "pictures/graphic.h"
#include "pictures/pixel_surface.h"
#include "platform/gtk/album_window.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {
namespace {

GtkWindow* Owner() {
    GtkAlbumWindow* window = GtkAlbumWindow::Current();
    return window && gtk_widget_get_visible(window->Widget()) ? GTK_WINDOW(window->Widget()) : nullptr;
}

std::string Take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Opens the chooser in the folder of `path` with its name part typed.
void Propose(GtkFileChooser* chooser, const std::string& path) {
    if (path.empty()) return;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    }
    gtk_file_chooser_set_current_name(chooser, slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

}  // namespace

void FitOnMonitor(GtkWidget* dialog) {
    // The chooser works out the size it asks for as it is realized (from
    // the font, and the preview column beside it); the window system hears
    // of it only when the window maps, so the size is mended in between.
    gtk_widget_realize(dialog);
    GdkDisplay* display = gtk_widget_get_display(dialog);
    GdkMonitor* monitor = nullptr;
    // The album's monitor, where there is an album window; else the
    // primary one, else the first.
    if (GtkAlbumWindow* album = GtkAlbumWindow::Current(); album && gtk_widget_get_window(album->Widget()))
        monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(album->Widget()));
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    GdkRectangle screen;
    gdk_monitor_get_workarea(monitor, &screen);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    GtkRequisition least;
    gtk_widget_get_preferred_size(dialog, &least, nullptr);
    // Within the work area, with room around it for the window manager's
    // frame, and small enough that no window manager takes it for one to
    // maximise; never below what its controls need.
    width = std::max(std::min(width, screen.width * 17 / 20), least.width);
    height = std::max(std::min(height, screen.height * 17 / 20), least.height);
    gtk_window_set_default_size(GTK_WINDOW(dialog), width, height);
    gtk_window_resize(GTK_WINDOW(dialog), width, height);
    // The chooser sizes itself again as it maps (and when its preview
    // comes and goes): the largest size it may take is said once, to GTK
    // and to the window manager alike.
    GdkGeometry most{};
    most.max_width = width;
    most.max_height = height;
    gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &most, GDK_HINT_MAX_SIZE);
    gtk_window_move(GTK_WINDOW(dialog), screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 3);
}

namespace {

GtkWidget* SaveChooser(const char* title) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, Owner(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    g_object_ref_sink(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    return dialog;
}

}  // namespace

// --- Drawing a picture by the scaled fit --------------------------------------------

bool DrawFitted(Graphic* graphic, GtkWidget* widget, cairo_t* cr) {
    if (!graphic) return true;
    try {
        const Bitmap* bitmap = graphic->DrawingBitmap();
        if (!bitmap || bitmap->Empty()) return true;
        const Rect fit = ScaledFit(graphic->Width(), graphic->Height(), gtk_widget_get_allocated_width(widget),
                                    gtk_widget_get_allocated_height(widget));
        if (fit.IsEmpty()) return true;
        PixelSurface surface(fit.Width(), fit.Height());
        StretchDraw(surface, Rect{0, 0, fit.Width(), fit.Height()}, Rect{0, 0, fit.Width(), fit.Height()}, *bitmap);
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(surface.Data()), CAIRO_FORMAT_RGB24, surface.Width(),
            surface.Height(), surface.Width() * 4);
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
                default: opaque = false; break;
            }
            p[0] = static_cast<guchar>(c >> 16);
            p[1] = static_cast<guchar>(c >> 8);
            p[2] = static_cast<guchar>(c);
            p[3] = opaque ? 255 : 0;
        }
    return glyph;
}

PictureColumnWidget::PictureColumnWidget(PictureColumnModel& model) : model_(model) {
    Root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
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
    gtk_widget_add_events(PaintBox, GDK_BUTTON_PRESS_MASK);
    // Over the caption, drawing only the picture.
    gtk_overlay_add_overlay(GTK_OVERLAY(stack), PaintBox);
    gtk_container_add(GTK_CONTAINER(PaintPanel), stack);
    gtk_box_pack_start(GTK_BOX(Root), PaintPanel, TRUE, TRUE, 0);

    g_signal_connect(PaintBox, "draw", G_CALLBACK(OnDrawPicture), this);
    g_signal_connect(PaintBox, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer self) {
                         if (event->type == GDK_2BUTTON_PRESS && event->button == 1)
                             static_cast<PictureColumnWidget*>(self)->OpenPreview();
                         return FALSE;
                     }),
                     this);
    g_signal_connect(PreviewButton, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                         static_cast<PictureColumnWidget*>(self)->OpenPreview();
                     }),
                     this);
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
    model_.SetOnPictureReady(nullptr);
    if (failureIdle_) g_source_remove(failureIdle_);
    g_signal_handlers_disconnect_by_data(PaintBox, this);
    g_signal_handlers_disconnect_by_data(PreviewButton, this);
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
    if (!DrawFitted(column->model_.Picture(), widget, cr) && !column->failureIdle_) {
        // The panel says so once the paint is over.
        column->failureIdle_ = g_idle_add(+[](gpointer data) -> gboolean {
            auto* c = static_cast<PictureColumnWidget*>(data);
            c->failureIdle_ = 0;
            c->model_.DrawFailed();
            c->Refresh();
            return G_SOURCE_REMOVE;
        }, column);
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
    GtkWidget* toplevel = gtk_widget_get_toplevel(Root);
    GtkWidget* preview = BuildPreviewForm(model_.Picture(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    // Ours until the loop is over, whoever destroys it (Esc, the close
    // button, its dialog going with it).
    g_object_ref_sink(preview);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const gulong closed = g_signal_connect_swapped(preview, "destroy", G_CALLBACK(g_main_loop_quit), loop);
    if (OnModalShown) OnModalShown(preview);
    gtk_widget_show_all(preview);
    gtk_window_present(GTK_WINDOW(preview));  // the keys go to it, Esc first
    RunLoop(loop);
    // Destroyed already: its handlers are gone with it.
    if (g_signal_handler_is_connected(preview, closed)) g_signal_handler_disconnect(preview, closed);
    gtk_widget_destroy(preview);
    g_object_unref(preview);
    g_main_loop_unref(loop);
}

// --- The preview window ---------------------------------------------------------------

GtkWidget* BuildPreviewForm(Graphic* picture, GtkWindow* owner) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "PreviewForm");
    gtk_window_set_title(GTK_WINDOW(window), "Preview");
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    if (owner) gtk_window_set_transient_for(GTK_WINDOW(window), owner);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    GtkWidget* panel = gtk_frame_new(nullptr);
    gtk_widget_set_name(panel, "Panel");
    gtk_frame_set_shadow_type(GTK_FRAME(panel), GTK_SHADOW_ETCHED_IN);
    GtkWidget* image = gtk_drawing_area_new();
    gtk_widget_set_name(image, "Image");
    g_object_set(image, "margin", 4, nullptr);  // with the line: a 5-pixel border
    g_signal_connect(image, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) {
                         DrawFitted(static_cast<Graphic*>(data), widget, cr);
                         return FALSE;
                     }),
                     picture);
    gtk_container_add(GTK_CONTAINER(panel), image);
    gtk_container_add(GTK_CONTAINER(window), panel);
    // Esc closes it, as it closes every other window of a dialog.
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEventKey* event, gpointer) -> gboolean {
                         if (event->keyval != GDK_KEY_Escape) return FALSE;
                         gtk_widget_destroy(w);
                         return TRUE;
                     }),
                     nullptr);

    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = owner && gtk_widget_get_window(GTK_WIDGET(owner))
                              ? gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(owner)))
                              : gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle screen{0, 0, 1024, 768};
    if (monitor) gdk_monitor_get_geometry(monitor, &screen);
    Point size{320, 240};
    if (picture && picture->Width() > 0)
        size = PreviewClientSize(Point{picture->Width(), picture->Height()}, size, size,
                                 Point{screen.width, screen.height});
    gtk_window_set_default_size(GTK_WINDOW(window), size.X, size.Y);
    gtk_window_move(GTK_WINDOW(window), screen.x + (screen.width - size.X) / 2, screen.y + (screen.height - size.Y) / 2);
    return window;
}

// --- The dialogs ----------------------------------------------------------------------

namespace {

class OpenDialog : public SaveDialogSession {
public:
    explicit OpenDialog(const GtkSavePictureDialog& dialog) : dialog_(dialog) {}
    std::string CurrentPath() const override {
        return Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog_.Dialog)));
    }
    int CurrentFilterIndex() const override { return dialog_.FilterIndex(); }

private:
    const GtkSavePictureDialog& dialog_;
};

}  // namespace

int GtkSavePictureDialog::FilterIndex() const {
    GtkFileFilter* chosen = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(Dialog));
    const auto it = std::find(Filters.begin(), Filters.end(), chosen);
    return it == Filters.end() ? 1 : static_cast<int>(it - Filters.begin()) + 1;
}

GtkSavePictureDialog::~GtkSavePictureDialog() {
    // The chooser first: it looks at its preview widget while it goes. The
    // column's widgets outlive it on the column's own references.
    if (Dialog) gtk_widget_destroy(Dialog);
    Column.reset();
    if (Dialog) g_object_unref(Dialog);
    for (GtkFileFilter* filter : Filters) g_object_unref(filter);
}

std::unique_ptr<GtkSavePictureDialog> BuildGtkSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column) {
    auto built = std::make_unique<GtkSavePictureDialog>();
    built->Dialog = SaveChooser("Save As");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(built->Dialog);
    for (const SaveDialogFilter& type : request.Filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        g_object_ref_sink(filter);
        gtk_file_filter_set_name(filter, type.Description.c_str());
        // "*.jpg;*.jpeg": each pattern on its own.
        size_t start = 0;
        for (;;) {
            const size_t semicolon = type.Pattern.find(';', start);
            const std::string one = type.Pattern.substr(start, semicolon == std::string::npos ? std::string::npos
                                                                                               : semicolon - start);
            if (!one.empty()) gtk_file_filter_add_pattern(filter, one.c_str());
            if (semicolon == std::string::npos) break;
            start = semicolon + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        built->Filters.push_back(filter);
    }
    if (request.FilterIndex >= 1 && request.FilterIndex <= static_cast<int>(built->Filters.size()))
        gtk_file_chooser_set_filter(chooser, built->Filters[static_cast<size_t>(request.FilterIndex - 1)]);
    Propose(chooser, request.FileName);

    built->Column = std::make_unique<PictureColumnWidget>(column);
    gtk_file_chooser_set_preview_widget(chooser, built->Column->Root);
    gtk_file_chooser_set_use_preview_label(chooser, FALSE);
    gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
    struct Link {
        PictureColumnModel* model;
        PictureColumnWidget* widget;
    };
    g_signal_connect_data(built->Dialog, "update-preview", G_CALLBACK(+[](GtkFileChooser* dialog, gpointer data) {
                              auto* link = static_cast<Link*>(data);
                              const std::string path = Take(gtk_file_chooser_get_preview_filename(dialog));
                              if (!path.empty()) {
                                  link->model->Select(path);
                                  link->widget->Refresh();
                              }
                              // The column stays, whatever is selected.
                              gtk_file_chooser_set_preview_widget_active(dialog, TRUE);
                          }),
                          new Link{&column, built->Column.get()},
                          [](gpointer data, GClosure*) { delete static_cast<Link*>(data); }, GConnectFlags{});
    return built;
}

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session) {
    const std::unique_ptr<GtkSavePictureDialog> dialog = BuildGtkSavePictureDialog(request, column);
    OpenDialog open(*dialog);
    session(&open);
    const int answer = RunDialog(dialog->Dialog, FitOnMonitor);
    session(nullptr);
    if (answer != GTK_RESPONSE_ACCEPT) return std::nullopt;
    SaveDialogResult result;
    result.FileName = Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog->Dialog)));
    result.FilterIndex = dialog->FilterIndex();
    if (result.FileName.empty()) return std::nullopt;
    return result;
}

GtkWidget* BuildSaveLocationDialog(const std::string& title, const std::string& proposedPath) {
    GtkWidget* dialog = SaveChooser(title.c_str());
    Propose(GTK_FILE_CHOOSER(dialog), proposedPath);
    return dialog;
}

std::optional<std::string> RunSaveLocationDialog(const std::string& title, const std::string& proposedPath) {
    GtkWidget* dialog = BuildSaveLocationDialog(title, proposedPath);
    const int answer = RunDialog(dialog, FitOnMonitor);
    std::optional<std::string> path;
    if (answer == GTK_RESPONSE_ACCEPT) {
        std::string chosen = Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (!chosen.empty()) path = std::move(chosen);
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return path;
}

}  // namespace pagefold
