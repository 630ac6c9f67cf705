/*
 * Runs the system's explorer-style save dialog in two forms, both through comdlg32, which is
 * loaded at the first use. The plain form fills an OPENFILENAMEW from the proposed path, split
 * into a starting folder and a file name. The picture form also builds a child dialog template in
 * memory and installs ColumnHook. The hook gets the stack-held PictureDialog through lCustData at
 * WM_INITDIALOG, keeps it in the column's user data, and passes selection and file-type changes to
 * the PictureColumnModel. The session callback receives the open dialog at CDN_INITDONE and
 * nullptr once the dialog has returned.
 */
#include "platform/win32/save_dialogs.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/shared_library.h"
#include "base/trace.h"
#include "base/windows/wide_text.h"
#include "pictures/bitmap.h"
#include "pictures/graphic.h"
#include "pictures/pixel_surface.h"
#include "pictures/resampling.h"
#include "platform/win32/screen_units.h"

namespace pagefold {
namespace {

// The common dialogs, loaded at the first save dialog: imported, they would
// bring the shell and a score of its libraries into every album's start.
struct CommonDialogs {
    // Members are initialised in declaration order, so this must stay above Save and Error, whose
    // initialisers call Find on it.
    SharedLibrary library{"comdlg32.dll"};  // first: the functions are found in it
    decltype(&GetSaveFileNameW) Save = library.Find<decltype(&GetSaveFileNameW)>("GetSaveFileNameW");
    decltype(&CommDlgExtendedError) Error = library.Find<decltype(&CommDlgExtendedError)>("CommDlgExtendedError");
};

// A function-local static, built once on the first call; both Run functions reach the dialog
// functions only through it.
const CommonDialogs& Dialogs() {
    static const CommonDialogs dialogs;
    return dialogs;
}

// The column's control ids; ColumnTemplate gives them to its items, and Refresh, DrawPanel and
// ColumnHook find the controls by the same ids.
constexpr WORD kLabelId = 1001;
constexpr WORD kPreviewId = 1002;
constexpr WORD kPanelId = 1003;

// Windows' own separator in the paths it is given.
std::wstring SystemPath(const std::string& path) {
    std::wstring wide = Widen(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// Splits at the last backslash and keeps the backslash in the folder: "C:\a\b.png" gives "C:\a\"
// and "b.png". A path without one gives an empty folder and the whole path as the name.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const size_t slash = path.find_last_of(L"\\");
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    name = slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A dialog template in memory, as the dialog manager reads it: words,
// each item on a four-byte boundary.
class DialogTemplate {
public:
    // The header: style, an extended style of 0, the item count, then x, y, cx and cy. `items`
    // must equal the number of Item calls, because the dialog manager reads that many items.
    DialogTemplate(DWORD style, short cx, short cy, WORD items) {
        Add32(style);
        Add32(0);
        words_.push_back(items);
        for (short v : {short{0}, short{0}, cx, cy}) words_.push_back(static_cast<WORD>(v));
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the default class
        words_.push_back(0);  // no title
        words_.push_back(8);  // DS_SETFONT: the dialog font, 8 points
        AddText(L"MS Shell Dlg");
    }
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id, WORD atom,
              const wchar_t* text) {
        while (words_.size() % 2) words_.push_back(0);
        Add32(style | WS_CHILD | WS_VISIBLE);
        Add32(exStyle);
        for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
        words_.push_back(id);
        // 0xFFFF followed by an atom names a predefined control class, kButton or kStatic, instead
        // of a class name.
        words_.push_back(0xFFFF);
        words_.push_back(atom);
        AddText(text);
        words_.push_back(0);  // no creation data
    }
    // Points into words_, so it stays valid only while this template lives unchanged;
    // RunSavePictureDialog keeps `layout` alive across the whole dialog call.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Add32(DWORD v) {
        words_.push_back(LOWORD(v));
        words_.push_back(HIWORD(v));
    }
    void AddText(const wchar_t* text) {
        for (; *text; ++text) words_.push_back(static_cast<WORD>(*text));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

constexpr WORD kButton = 0x0080, kStatic = 0x0082;

// The column: the system's controls in stc32's place, the column right of it.
DialogTemplate ColumnTemplate() {
    // Sizes are in dialog units. The count of 4 matches the four Item calls below, and DS_CONTROL
    // makes the template a child of the system's dialog.
    DialogTemplate t(WS_CHILD | WS_VISIBLE | DS_3DLOOK | DS_CONTROL | DS_SETFONT | WS_CLIPSIBLINGS, 120, 150, 4);
    t.Item(SS_LEFT, 0, 0, 0, 4, 150, stc32, kStatic, L"");
    t.Item(SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 8, 8, 70, 9, kLabelId, kStatic, L"");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 0, 80, 5, 34, 13, kPreviewId, kButton, L"Preview");
    t.Item(SS_OWNERDRAW, WS_EX_CLIENTEDGE, 8, 22, 106, 118, kPanelId, kStatic, L"");
    return t;
}

// A picture of the column as the panel shows it: by the scaled fit in `area`.
// False when drawing it failed.
bool DrawFitted(HDC dc, const RECT& area, Graphic* graphic) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Having nothing to draw counts as success, so DrawPanel reports a failure only when an
    // exception is thrown below.
    if (!graphic || width <= 0 || height <= 0) return true;
    try {
        const Bitmap* bitmap = graphic->DrawingBitmap();
        if (!bitmap || bitmap->Empty()) return true;
        const Rect fit = ScaledFit(bitmap->Width(), bitmap->Height(), width, height);
        if (fit.IsEmpty()) return true;
        const Bitmap shown = Resampled(*bitmap, fit.Width(), fit.Height());
        std::vector<uint32_t> pixels(static_cast<size_t>(fit.Width()) * fit.Height());
        for (int y = 0; y < fit.Height(); ++y)
            for (int x = 0; x < fit.Width(); ++x) {
                // Each row of `shown` holds three bytes per pixel; they go to PackColour with the
                // last byte first.
                const uint8_t* p = shown.Row(y) + x * 3;
                pixels[static_cast<size_t>(y) * fit.Width() + x] = PackColour(p[2], p[1], p[0]);
            }
        BITMAPINFO info = TopDownPixels(fit.Width(), fit.Height());
        SetDIBitsToDevice(dc, area.left + fit.Left, area.top + fit.Top, fit.Width(), fit.Height(), 0, 0, 0,
                          fit.Height(), pixels.data(), &info, DIB_RGB_COLORS);
        return true;
    } catch (const std::exception& error) {
        Trace(TraceTopic::Export, "the picture column cannot draw the picture: %s", error.what());
        return false;
    }
}

// The preview: the selected picture in a window of its own, as large as it
// is up to three quarters of the screen. It keeps its own copy of the
// pixels, whatever the dialog selects meanwhile.
LRESULT CALLBACK PreviewProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // The user data holds the Bitmap copy handed over by OpenPreview. It is still zero while
    // CreateWindowExW runs, and DrawFitted treats a null picture as nothing to draw.
    auto* graphic = reinterpret_cast<Bitmap*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        // WM_NCDESTROY is the window's last message, so the copy is freed exactly once; the user
        // data is cleared first so that no later read finds a freed pointer.
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete graphic;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            // A 5-pixel margin of the face colour stays around the fitted picture.
            InflateRect(&client, -5, -5);
            DrawFitted(dc, client, graphic);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            // Esc closes only the preview; its WM_NCDESTROY then frees the copy.
            if (w == VK_ESCAPE) DestroyWindow(window);
            return 0;
        default: return DefWindowProcW(window, message, w, l);
    }
}

void OpenPreview(HWND owner, Graphic* picture) {
    if (!picture || picture->Width() <= 0) return;
    std::unique_ptr<Bitmap> graphic;
    try {
        const Bitmap* pixels = picture->DrawingBitmap();
        if (!pixels || pixels->Empty()) return;
        graphic = std::make_unique<Bitmap>(*pixels);  // shares the pixels until either changes
    } catch (const std::exception& error) {
        Trace(TraceTopic::Export, "no preview: %s", error.what());
        return;
    }
    // The class is registered once per process. A failure is ignored here: CreateWindowExW then
    // fails and the function returns at the check below.
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = PreviewProcedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.lpszClassName = L"pagefold preview";
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
    // The client size comes from the picture's size and the primary screen's size.
    // AdjustWindowRectEx then grows it to the outer size that includes the caption and the thick
    // frame.
    const Point size = PreviewClientSize(Point{graphic->Width(), graphic->Height()}, Point{400, 300}, Point{400, 300},
                                         Point{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    RECT frame{0, 0, size.X, size.Y};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND preview = CreateWindowExW(0, L"pagefold preview", L"Preview", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    // The copy still belongs to `graphic` here, so a failed window frees it on return.
    if (!preview) return;
    // From here the window owns the copy and frees it in WM_NCDESTROY.
    SetWindowLongPtrW(preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(graphic.release()));
    ShowWindow(preview, SW_SHOW);
}

// State shared by ColumnHook and RunSavePictureDialog. It lives on that function's stack for the
// whole modal call, and `column` is set only at WM_INITDIALOG.
struct PictureDialog : SaveDialogSession {
    HWND column = nullptr;  // our part of the dialog
    PictureColumnModel* model = nullptr;
    const std::function<void(const SaveDialogSession*)>* session = nullptr;
    int filterIndex = 1;
    HWND preview = nullptr;

    // The hook's window is the child column, so the request goes to its parent, the explorer
    // dialog. A result of zero or less gives an empty path.
    std::string CurrentPath() const override {
        wchar_t path[MAX_PATH * 4] = L"";
        const LRESULT length =
            SendMessageW(GetParent(column), CDM_GETFILEPATH, MAX_PATH * 4, reinterpret_cast<LPARAM>(path));
        return length > 0 ? Narrow(path) : std::string();
    }
    int CurrentFilterIndex() const override { return filterIndex; }

    // Rereads the label and the preview button's state from the model and repaints the panel. It
    // is called at CDN_INITDONE, on each selection change and on WM_APP.
    void Refresh() {
        SetDlgItemTextW(column, kLabelId, Widen(model->Label()).c_str());
        EnableWindow(GetDlgItem(column, kPreviewId), model->PreviewEnabled());
        InvalidateRect(GetDlgItem(column, kPanelId), nullptr, TRUE);
    }

    void DrawPanel(const DRAWITEMSTRUCT& item) {
        RECT area = item.rcItem;
        FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
        Graphic* picture = model->PictureReady() ? model->Picture() : nullptr;
        if (picture) {
            // The label cannot change in the middle of this WM_DRAWITEM. The posted WM_APP reaches
            // ColumnHook after the paint and runs Refresh against the model's state after
            // DrawFailed.
            if (!DrawFitted(item.hDC, area, picture)) {
                model->DrawFailed();
                PostMessageW(column, WM_APP, 0, 0);  // the label and caption change after this paint
            }
            return;
        }
        SetBkMode(item.hDC, TRANSPARENT);
        // The dialog's font keeps the caption consistent with the label; the old font is put back
        // below so the DC is returned as it was given.
        HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageW(column, WM_GETFONT, 0, 0)));
        const std::wstring caption = Widen(model->Caption());
        DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(item.hDC, old);
    }
};

UINT_PTR CALLBACK ColumnHook(HWND column, UINT message, WPARAM w, LPARAM l) {
    // Zero until WM_INITDIALOG stores the pointer, which is why the later cases check `dialog`
    // first.
    auto* dialog = reinterpret_cast<PictureDialog*>(GetWindowLongPtrW(column, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            // For an explorer-style hook, the lParam of WM_INITDIALOG is the OPENFILENAMEW, whose
            // lCustData carries &dialog set by RunSavePictureDialog.
            dialog = reinterpret_cast<PictureDialog*>(reinterpret_cast<OPENFILENAMEW*>(l)->lCustData);
            dialog->column = column;
            SetWindowLongPtrW(column, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
            // The callback captures the column's handle; RunSavePictureDialog clears it once the
            // dialog has returned, so it never outlives the window.
            dialog->model->SetOnPictureReady([column] { InvalidateRect(GetDlgItem(column, kPanelId), nullptr, TRUE); });
            // The focus stays where the dialog puts it: in the file name.
            return FALSE;
        }
        case WM_NOTIFY: {
            if (!dialog) break;
            const auto* note = reinterpret_cast<const OFNOTIFYW*>(l);
            switch (note->hdr.code) {
                case CDN_INITDONE:
                    dialog->model->Reset();
                    dialog->Refresh();
                    Trace(TraceTopic::Window, "dialog \"Save As\": shown");
                    // Gives the caller the open dialog, so it can read CurrentPath and
                    // CurrentFilterIndex while the dialog runs.
                    if (*dialog->session) (*dialog->session)(dialog);
                    break;
                case CDN_SELCHANGE: {
                    const std::string path = dialog->CurrentPath();
                    // An empty path leaves the model's selection as it was, but the column is
                    // still refreshed.
                    if (!path.empty()) dialog->model->Select(path);
                    dialog->Refresh();
                    break;
                }
                // Follows the file-type box; the index counts from 1, as nFilterIndex does.
                case CDN_TYPECHANGE: dialog->filterIndex = static_cast<int>(note->lpOFN->nFilterIndex); break;
                default: break;
            }
            break;
        }
        case WM_APP:
            if (dialog) dialog->Refresh();
            return TRUE;
        case WM_DRAWITEM:
            if (dialog && w == kPanelId) {
                dialog->DrawPanel(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            if (dialog && LOWORD(w) == kPreviewId && HIWORD(w) == BN_CLICKED) {
                // The dialog, not the column, owns the preview. Windows destroys owned windows
                // with their owner, so closing the dialog also closes the preview and frees its
                // copy.
                OpenPreview(GetParent(column), dialog->model->Picture());
                return TRUE;
            }
            break;
        default: break;
    }
    // FALSE lets the dialog's default handling go on.
    return FALSE;
}

}  // namespace

std::optional<SaveDialogResult> RunSavePictureDialog(HWND owner, const SaveDialogRequest& request,
                                                     PictureColumnModel& column,
                                                     const std::function<void(const SaveDialogSession*)>& session) {
    // Each filter is a description and a pattern, each ended by a NUL, and one more NUL ends the
    // list: {"PNG image", "*.png"} gives "PNG image\0*.png\0\0".
    std::wstring filters;
    for (const SaveDialogFilter& filter : request.Filters) {
        filters += Widen(filter.Description) + L'\0';
        filters += Widen(filter.Pattern) + L'\0';
    }
    filters += L'\0';
    std::wstring folder, name;
    SplitPath(SystemPath(request.FileName), folder, name);
    // One buffer carries the proposed name in and the chosen path out. Copying at most size - 1
    // characters keeps its last character NUL.
    std::vector<wchar_t> file(MAX_PATH * 4, L'\0');
    std::copy_n(name.c_str(), std::min(name.size(), file.size() - 1), file.begin());

    const DialogTemplate layout = ColumnTemplate();
    PictureDialog dialog;
    dialog.model = &column;
    dialog.session = &session;
    dialog.filterIndex = request.FilterIndex;

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // With OFN_ENABLETEMPLATEHANDLE, hInstance carries the in-memory template rather than a module
    // handle.
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(layout.Get()));
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(request.FilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    ofn.lpfnHook = ColumnHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&dialog);
    // Blocks until the dialog closes; ColumnHook runs inside this call.
    const BOOL saved = Dialogs().Save(&ofn);
    column.SetOnPictureReady(nullptr);
    // Tells the caller the dialog is gone before `dialog`, whose pointer it was given, goes out of
    // scope.
    session(nullptr);
    Trace(TraceTopic::Window, "dialog \"Save As\": answered %d (error %lu)", saved ? 1 : 0,
          saved ? 0ul : static_cast<unsigned long>(Dialogs().Error()));
    column.Reset();
    if (!saved) return std::nullopt;
    // The path comes from the shared buffer, and the filter index is the one the user left
    // selected.
    return SaveDialogResult{Narrow(file.data()), static_cast<int>(ofn.nFilterIndex)};
}

// The same dialog without the template and the hook: only a title, the proposed folder and name,
// and the replace prompt.
std::optional<std::string> RunSaveLocationDialog(HWND owner, const std::string& title,
                                                 const std::string& proposedPath) {
    std::wstring folder, name;
    SplitPath(SystemPath(proposedPath), folder, name);
    std::vector<wchar_t> file(MAX_PATH * 4, L'\0');
    std::copy_n(name.c_str(), std::min(name.size(), file.size() - 1), file.begin());
    const std::wstring caption = Widen(title);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!Dialogs().Save(&ofn)) return std::nullopt;
    return Narrow(file.data());
}

}  // namespace pagefold
