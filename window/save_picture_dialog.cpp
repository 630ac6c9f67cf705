/*
 * Execute builds the platform request from the Filter string, the last file name and the filter
 * index, runs the modal dialog, and keeps the chosen name and index only on success. While the
 * dialog is open, the session pointer set by the callback makes FileName and FilterIndex report
 * its live values.
 */
#include "window/save_picture_dialog.h"

#include "platform/platform.h"

namespace pagefold {

// Splits on '|' and pairs parts as description and pattern; an odd last part is dropped, so
// "A|*.a|B" yields one filter.
std::vector<SaveDialogFilter> ParseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<SaveDialogFilter> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back(SaveDialogFilter{parts[i], parts[i + 1]});
    return filters;
}

SavePictureDialog::SavePictureDialog(std::string name, Platform& platform)
    : Component(std::move(name)), platform_(platform), column_(platform.Images()) {}

bool SavePictureDialog::Execute() {
    SaveDialogRequest request;
    request.Filters = ParseFilter(Filter);
    request.FilterIndex = filterIndex_;
    request.FileName = fileName_.substr(0, kMaxPath);
    column_.Reset();
    const std::optional<SaveDialogResult> result = platform_.Modal().SavePictureDialog(
        request, column_, [this](const SaveDialogSession* session) { open_ = session; });
    // Cleared once the modal call returns, so the accessors fall back to the stored values.
    open_ = nullptr;
    // Cancelling, or a name longer than kMaxPath, leaves the stored name and index as they were.
    if (!result || result->FileName.size() > kMaxPath) return false;
    fileName_ = result->FileName;
    filterIndex_ = result->FilterIndex;
    return true;
}

std::string SavePictureDialog::FileName() const { return open_ ? open_->CurrentPath().substr(0, kMaxPath) : fileName_; }

int SavePictureDialog::FilterIndex() const { return open_ ? open_->CurrentFilterIndex() : filterIndex_; }

}  // namespace pagefold
