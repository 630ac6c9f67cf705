/*
 * Builds and runs the GTK save choosers: the picture dialog, which adds the file-type filters and
 * the picture column as the chooser's preview widget, and a plain save-location chooser.
 * RunSavePictureDialog builds the dialog and lends the caller a session that reads the live path
 * and filter while it runs. An accepted answer becomes a file name and a 1-based filter index. The
 * update-preview signal feeds each selected file to the column's model and refreshes the column.
 */
#include "platform/gtk/save_dialogs.h"

#include "platform/gtk/dialog_placement.h"
#include "platform/gtk/message_boxes.h"
#include "platform/gtk/modal_loop.h"

namespace pagefold {
namespace {

// Takes ownership of a g_malloc'd string: copies it, frees it, and maps null to an empty string.
std::string Take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Opens the chooser in the folder of `path` with its name part typed.
void Propose(GtkFileChooser* chooser, const std::string& path) {
    if (path.empty()) return;
    // For "/home/a/pic.bmp" the folder is "/home/a" and the name "pic.bmp"; for "/pic.bmp" the
    // folder is "/"; a path with no slash only sets the name.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    }
    gtk_file_chooser_set_current_name(chooser, slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

GtkWidget* SaveChooser(const char* title) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, DialogOwner(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    // Sunk so the caller holds a reference of its own, which it must drop after destroying the
    // dialog.
    g_object_ref_sink(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The chooser asks before replacing an existing file, and local-only keeps the chosen file a
    // local path, which gtk_file_chooser_get_filename needs.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    return dialog;
}

}  // namespace

// --- The dialogs ----------------------------------------------------------------------

namespace {

// The caller's view of the chooser while it runs; it reads the dialog afresh on each call and must
// not outlive it.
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
    // 1-based: the second of three filters gives 2, and no chosen filter, or one not in Filters,
    // gives 1.
    return it == Filters.end() ? 1 : static_cast<int>(it - Filters.begin()) + 1;
}

GtkSavePictureDialog::~GtkSavePictureDialog() {
    // The chooser first: it looks at its preview widget while it goes. The
    // column's widgets outlive it on the column's own references.
    if (Dialog) gtk_widget_destroy(Dialog);
    Column.reset();
    // Balances the reference from SaveChooser; each filter likewise holds the reference taken when
    // it was sunk.
    if (Dialog) g_object_unref(Dialog);
    for (GtkFileFilter* filter : Filters) g_object_unref(filter);
}

std::unique_ptr<GtkSavePictureDialog> BuildGtkSavePictureDialog(const SaveDialogRequest& request,
                                                                PictureColumnModel& column) {
    auto built = std::make_unique<GtkSavePictureDialog>();
    built->Dialog = SaveChooser("Save As");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(built->Dialog);
    for (const SaveDialogFilter& type : request.Filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        // Sunk so that Filters holds one reference per filter, released in the destructor.
        g_object_ref_sink(filter);
        gtk_file_filter_set_name(filter, type.Description.c_str());
        // "*.jpg;*.jpeg": each pattern on its own.
        size_t start = 0;
        for (;;) {
            // Empty pieces, as from ";;" or a trailing ';', add no pattern.
            const size_t semicolon = type.Pattern.find(';', start);
            const std::string one =
                type.Pattern.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
            if (!one.empty()) gtk_file_filter_add_pattern(filter, one.c_str());
            if (semicolon == std::string::npos) break;
            start = semicolon + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        built->Filters.push_back(filter);
    }
    // An index outside 1..Filters.size(), 0 included, leaves the chooser's own choice of filter.
    if (request.FilterIndex >= 1 && request.FilterIndex <= static_cast<int>(built->Filters.size()))
        gtk_file_chooser_set_filter(chooser, built->Filters[static_cast<size_t>(request.FilterIndex - 1)]);
    Propose(chooser, request.FileName);

    built->Column = std::make_unique<PictureColumnWidget>(column);
    gtk_file_chooser_set_preview_widget(chooser, built->Column->Root);
    gtk_file_chooser_set_use_preview_label(chooser, FALSE);
    gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
    // A heap-allocated pair for the handler, freed by the destroy notify when the handler is
    // disconnected or the dialog finalized.
    struct Link {
        PictureColumnModel* model;
        PictureColumnWidget* widget;
    };
    g_signal_connect_data(
        built->Dialog, "update-preview", G_CALLBACK(+[](GtkFileChooser* dialog, gpointer data) {
            auto* link = static_cast<Link*>(data);
            const std::string path = Take(gtk_file_chooser_get_preview_filename(dialog));
            // With no preview file name, the column keeps what it showed before.
            if (!path.empty()) {
                link->model->Select(path);
                link->widget->Refresh();
            }
            // The column stays, whatever is selected.
            gtk_file_chooser_set_preview_widget_active(dialog, TRUE);
        }),
        new Link{&column, built->Column.get()}, [](gpointer data, GClosure*) { delete static_cast<Link*>(data); },
        GConnectFlags{});
    return built;
}

std::optional<SaveDialogResult> RunSavePictureDialog(const SaveDialogRequest& request, PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session) {
    const std::unique_ptr<GtkSavePictureDialog> dialog = BuildGtkSavePictureDialog(request, column);
    OpenDialog open(*dialog);
    // The session points at `open`, a local; the caller is told nullptr once the dialog has
    // answered, before `open` goes.
    session(&open);
    const int answer = RunDialog(dialog->Dialog, FitOnMonitor);
    session(nullptr);
    // Cancel, a closed window and a program end all give no result.
    if (answer != GTK_RESPONSE_ACCEPT) return std::nullopt;
    SaveDialogResult result;
    result.FileName = Take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog->Dialog)));
    result.FilterIndex = dialog->FilterIndex();
    // An accepted answer with no local file name also gives no result.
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
    // Destroyed and unreferenced here, since RunDialog leaves the dialog alive.
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return path;
}

}  // namespace pagefold
