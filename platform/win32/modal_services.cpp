#include "platform/win32/modal_services.h"

#include <windows.h>

#include <cstdio>

#include "base/terminal_text.h"
#include "base/trace.h"
#include "base/windows/wide_text.h"
#include "platform/win32/album_window.h"
#include "platform/win32/save_dialogs.h"
#include "platform/win32/screen_units.h"

namespace pagefold {
namespace {

HWND Owner() {
    Win32AlbumWindow* window = Win32AlbumWindow::Current();
    return window && IsWindowVisible(window->Handle()) ? window->Handle() : nullptr;
}

}  // namespace

int Win32ModalServices::PopupMenu(Point screen, const std::vector<MenuEntry>& items) {
    HWND owner = Owner();
    if (!owner) return -1;
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        // "&" marks the access key on Windows as in the captions.
        const UINT flags = MF_STRING | (items[i].Checkable && items[i].Checked ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(i + 1), Widen(items[i].Caption).c_str());
    }
    // The menu's window must be the foreground one, or a click elsewhere
    // would not close it.
    SetForegroundWindow(owner);
    const UINT dpi = SystemDpi();
    const int chosen = static_cast<int>(
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                         ToDevice(screen.X, dpi), ToDevice(screen.Y, dpi), owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    Trace(TraceTopic::Window, "popup menu at (%d, %d): %d", screen.X, screen.Y, chosen - 1);
    return chosen - 1;
}

int Win32ModalServices::Box(const std::string& text, unsigned flags) {
    Trace(TraceTopic::Window, "dialog \"%s\": shown", title_.c_str());
    const int answer = MessageBoxW(Owner(), Widen(text).c_str(), Widen(title_).c_str(), flags | MB_SETFOREGROUND);
    Trace(TraceTopic::Window, "dialog \"%s\": answered %d", title_.c_str(), answer);
    return answer;
}

void Win32ModalServices::ErrorReport(const std::string& text) {
    // Also on a console, for whoever started the album from one.
    std::fprintf(stderr, "%s: %s\n", TerminalSafe(title_).c_str(), TerminalSafe(text).c_str());
    Box(text, MB_OK | MB_ICONERROR);
}

void Win32ModalServices::InformationMessage(const std::string& text) { Box(text, MB_OK | MB_ICONINFORMATION); }

void Win32ModalServices::RefusalMessage(const std::string& text) {
    // No icon; OK takes Enter and Esc alike. No window of ours is open.
    Box(text, MB_OK | MB_TASKMODAL);
}

std::optional<std::string> Win32ModalServices::AskSavePath(const std::string& title, const std::string& proposedPath) {
    return RunSaveLocationDialog(Owner(), title, proposedPath);
}

std::optional<SaveDialogResult> Win32ModalServices::SavePictureDialog(
    const SaveDialogRequest& request, PictureColumnModel& column,
    const std::function<void(const SaveDialogSession*)>& session) {
    return RunSavePictureDialog(Owner(), request, column, session);
}

}  // namespace pagefold
