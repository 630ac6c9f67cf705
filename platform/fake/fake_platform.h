// A platform with a virtual clock, for driving the album window headless and
// exactly: input is given as a user gives it, time passes only when a test
// says so, modal services answer from a script (and may stay open for a
// while, their nested loop ticking on), and everything the window asked of
// the desktop is recorded. `Screen` holds what the user would see.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pictures/pixel_surface.h"
#include "platform/platform.h"

namespace pagefold {

class FakePlatform : public Platform,
                     private TimerService,
                     private ModalServices,
                     private DesktopMetrics,
                     private ImageFileReader,
                     private TextRenderer,
                     private SaveDialogSession {
public:
    FakePlatform();
    ~FakePlatform() override;

    // --- Platform ---------------------------------------------------------
    TimerService& Timers() override { return *this; }
    ModalServices& Modal() override { return *this; }
    const DesktopMetrics& Desktop() const override { return *this; }
    ImageFileReader& Images() override { return *this; }
    TextRenderer& Text() override { return *this; }
    std::unique_ptr<WindowSurface> CreateWindowSurface(WindowClient& client, int clientWidth,
                                                       int clientHeight) override;
    std::unique_ptr<WindowSurface> CreateFullScreenSurface(WindowClient& client, const MonitorArea& monitor) override;
    // Runs `Loop`, the test's script for the program's event loop.
    void RunLoop() override {
        ++LoopsRun;
        if (Loop) Loop();
    }
    std::function<void()> Loop;
    int LoopsRun = 0;
    // Posted tasks run in the next RunIdle, after its repaint, on the test's
    // thread.
    void PostToMainThread(std::function<void()> task) override;
    // Runs the tasks posted so far.
    void RunPosted();
    // Runs as the window is made (a test may throw from it).
    std::function<void()> BeforeWindow;

    // --- The virtual clock and the event loop -------------------------------
    int64_t Now() const { return now_; }
    // Runs the loop for `ms` of virtual time: each timer tick at its due
    // time, every pending repaint before the next tick, and one at the end.
    void Advance(int64_t ms);
    // The loop with nothing else to do: runs the pending repaint.
    void RunIdle();
    // Time passes with the loop busy elsewhere: nothing runs meanwhile.
    void Stall(int64_t ms) { now_ += ms; }

    // --- Input, in client pixels; each is followed by RunIdle() ---------------
    void Press(MouseButton button, Point client, ShiftState modifiers = 0);
    void Release(MouseButton button, Point client, ShiftState modifiers = 0);
    void MovePointer(Point client, ShiftState modifiers = 0);
    void Click(Point client) {
        Press(MouseButton::Left, client);
        Release(MouseButton::Left, client);
    }
    void KeyPress(uint16_t key, ShiftState modifiers = 0);
    void ContextMenuKey();
    // Input to the full-screen window, which has the keyboard while shown.
    void ViewKeyPress(uint16_t key);
    void ViewWheel(int notches);
    void ViewClick(MouseButton button);
    void ViewRequestClose();
    // The platform takes the mouse away from the window.
    void TakeCapture();
    // The desktop asks the window to close.
    void RequestClose();

    // --- Scripts ----------------------------------------------------------------
    // The next popup menu stays open `openForMs` (its nested loop running),
    // then the item captioned `caption` is chosen ("": dismissed). A caption
    // the menu does not have is an error the window reports. Unscripted
    // menus are dismissed at once.
    void AnswerMenu(std::string caption, int64_t openForMs = 0) {
        menuAnswers_.push_back({std::move(caption), openForMs});
    }
    // Scripted answers no menu or dialog came to take are dropped.
    void ForgetAnswers() {
        menuAnswers_.clear();
        saveAnswers_.clear();
        SavePathAnswers.clear();
    }
    // Runs when a popup menu opens, before its answer (to look at the window
    // as the menu appears).
    std::function<void()> OnMenuShown;
    // The next save dialog: what the user selects in its list (each shown in
    // the picture column), how long it stays open, and how it ends: a
    // confirmed name and type, or nothing for a cancel.
    struct SaveAnswer {
        std::optional<SaveDialogResult> Result;
        std::vector<std::string> Selections;
        int64_t OpenForMs = 0;
    };
    void AnswerSaveDialog(SaveAnswer answer) { saveAnswers_.push_back(std::move(answer)); }
    std::vector<SaveDialogRequest> SaveDialogs;  // every request shown
    // Runs while a save dialog is open (to look at the live values).
    std::function<void()> DuringSaveDialog;
    // Error reports stay open this long before they are dismissed.
    int64_t ErrorReportOpenMs = 0;
    // The next `count` timer starts fail, as on a platform out of timers.
    void FailTimerStarts(int count) { failTimerStarts_ = count; }

    // Desktop metrics the window reads.
    Rect VirtualDesktopRect{0, 0, 1024, 768};
    int DoubleClickMs = 500;
    int DoubleClickPixels = 4;
    uint32_t Highlight = 0xFFFFFFFFu;
    std::string Home;
    // The monitors, each with its own scale; none: one, the virtual desktop
    // at `Scale`.
    std::vector<MonitorArea> Monitors;
    // Device pixels for each of the window's; `Screen` holds device pixels.
    int Scale = 1;
    // The desktop moves the window to a screen of another scale.
    void ChangeScale(int scale);
    ReferenceDevice Screen_{320, 240, 1024, 768};

    // --- Records --------------------------------------------------------------
    struct MenuShown {
        Point At;
        std::vector<MenuEntry> Items;
        int64_t Time;
    };
    std::vector<MenuShown> Menus;
    std::vector<std::string> ErrorReports;
    std::vector<std::string> RefusalMessages;
    std::vector<std::string> InformationMessages;
    // Every save-location question: (title, proposed path).
    std::vector<std::pair<std::string, std::string>> SavePathQuestions;
    // The answers to the next save-location questions (nothing: cancelled).
    // Unscripted questions are cancelled.
    std::deque<std::optional<std::string>> SavePathAnswers;
    std::vector<Rect> Invalidations;  // every area the window marked
    std::vector<Point> WindowMoves;   // every position change after showing
    int Paints = 0;                   // paints that reached the window
    int AbandonedPaints = 0;          // of those, the ones the window abandoned
    bool Shown = false;
    bool Hidden = false;
    bool Closed = false;
    Point IconSize;  // the picture the window's icon was made from (0 x 0: none)
    Point WindowPosition;
    int ActiveTimers() const { return static_cast<int>(timers_.size()); }

    // The full-screen window: what the user sees of it (device pixels), the
    // monitor it was made for, and how it stands.
    struct FullScreenWindow {
        PixelSurface Screen;
        MonitorArea Monitor;
        Point ShownAt;
        bool Shown = false;
        bool Hidden = false;
        int Made = 0;
    } FullScreen;
    // What the user sees of the window's client area (before the first
    // paint: a colour no picture uses, 0xFFFF00FF).
    PixelSurface Screen;
    static constexpr uint32_t kNeverPainted = 0xFFFF00FFu;
    uint32_t ScreenPixel(int x, int y) const { return Screen.Pixel(x, y); }

private:
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    class Surface;
    friend class Surface;
    class ViewSurface;
    friend class ViewSurface;

    // TimerService
    int StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;
    // ModalServices
    int PopupMenu(Point screen, const std::vector<MenuEntry>& items) override;
    void ErrorReport(const std::string& text) override;
    void RefusalMessage(const std::string& text) override { RefusalMessages.push_back(text); }
    void InformationMessage(const std::string& text) override { InformationMessages.push_back(text); }
    std::optional<std::string> AskSavePath(const std::string& title, const std::string& proposedPath) override;
    std::optional<SaveDialogResult> SavePictureDialog(
        const SaveDialogRequest& request, PictureColumnModel& column,
        const std::function<void(const SaveDialogSession*)>& session) override;
    // SaveDialogSession: the open dialog shows its request's name and type.
    std::string CurrentPath() const override { return openRequest_.FileName; }
    int CurrentFilterIndex() const override { return openRequest_.FilterIndex; }
    // ImageFileReader: Windows bitmap files only.
    std::optional<Bitmap> ReadImageFile(const std::string& path) override;
    // DesktopMetrics
    Rect VirtualDesktop() const override { return VirtualDesktopRect; }
    int DoubleClickTime() const override { return DoubleClickMs; }
    int DoubleClickDistance() const override { return DoubleClickPixels; }
    uint32_t ButtonHighlightColour() const override { return Highlight; }
    ReferenceDevice ReferenceScreen() const override { return Screen_; }
    std::string HomeFolder() const override { return Home; }
    int DeviceScale() const override { return Scale; }
    MonitorArea MonitorAt(Point screen) const override;
    // TextRenderer: every character a block half as wide as the text is high.
    TextMask RenderText(const std::string& text, int pixelHeight, int maxWidth) override;

    void Paint();
    void PaintView();
    ShiftState Shift(ShiftState modifiers) const;

    struct Timer {
        int Interval;
        int64_t Due;
        std::function<void()> Tick;
    };
    int64_t now_ = 0;
    std::map<int, Timer> timers_;
    int nextTimerId_ = 1;
    int failTimerStarts_ = 0;
    int fullScreensMade_ = 0;
    struct MenuAnswer {
        std::string Caption;
        int64_t OpenForMs;
    };
    std::deque<MenuAnswer> menuAnswers_;
    std::deque<SaveAnswer> saveAnswers_;
    SaveDialogRequest openRequest_;
    int modalDepth_ = 0;

    WindowClient* client_ = nullptr;
    Rect pending_;
    WindowClient* viewClient_ = nullptr;
    Rect viewPending_;
    bool leftHeld_ = false, rightHeld_ = false, middleHeld_ = false;
};

}  // namespace pagefold
