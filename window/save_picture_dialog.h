// SavePictureDialog: the album window's save-picture dialog component. It
// keeps the file types, the selected type and the file name between runs;
// while the dialog is open, FileName and FilterIndex give what the dialog
// shows at that moment.
#pragma once

#include <string>

#include "export/picture_column.h"
#include "platform/save_dialog.h"
#include "window/component.h"

namespace pagefold {

class Platform;

class SavePictureDialog : public Component {
public:
    SavePictureDialog(std::string name, Platform& platform);

    // Shows the dialog modally. True when the user confirmed a name: then
    // FileName and FilterIndex hold it. False for a cancel, or a name longer
    // than 260 characters; both then keep their values.
    bool Execute();

    std::string FileName() const;
    void SetFileName(std::string value) { fileName_ = std::move(value); }
    int FilterIndex() const;
    void SetFilterIndex(int value) { filterIndex_ = value; }

    // Descriptions and patterns alternating, separated by "|".
    std::string Filter;
    PictureColumn& Column() { return column_; }

    static constexpr size_t kMaxPath = 260;

private:
    Platform& platform_;
    PictureColumn column_;
    std::string fileName_;
    int filterIndex_ = 1;
    const SaveDialogSession* open_ = nullptr;
};

// The types of a filter text.
std::vector<SaveDialogFilter> ParseFilter(const std::string& filter);

}  // namespace pagefold
