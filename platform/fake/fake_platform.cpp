/*
 * Implements the headless fake platform that the window code runs against. Two surface classes
 * turn a window's calls into writes on the fake's public records. Paint and PaintView copy the
 * client's frame over the pending area into the matching Screen. Advance fires timers in due order
 * with a paint before each tick. Modal services take scripted answers and raise modalDepth_ while
 * open, so any input call made meanwhile throws. Input methods record which buttons are held, fold
 * that into the shift state, call the client and then RunIdle.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/file_streams.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"

namespace pagefold {

// Surface for the single ordinary window. Its destructor clears client_, so input stops reaching a
// destroyed client and a new window may be made.
class FakePlatform::Surface : public WindowSurface {
public:
    explicit Surface(FakePlatform& fake) : fake_(fake) {}
    ~Surface() override { fake_.client_ = nullptr; }
    void Show(Point position) override {
        fake_.Shown = true;
        fake_.WindowPosition = position;
        // Screen is in device pixels, so dividing by Scale gives the client area in window pixels.
        // For example, Screen 800 x 600 at scale 2 invalidates 0,0,400,300.
        Invalidate(Rect{0, 0, fake_.Screen.Width() / fake_.Scale, fake_.Screen.Height() / fake_.Scale});
    }
    void MoveTo(Point position) override {
        fake_.WindowPosition = position;
        fake_.WindowMoves.push_back(position);
    }
    void Invalidate(const Rect& area) override {
        fake_.Invalidations.push_back(area);
        // Invalidated areas merge into one bounding rectangle, so several invalidations before a
        // paint cost a single PaintFrame call.
        fake_.pending_ = Union(fake_.pending_, area);
    }
    void PaintNow() override { fake_.Paint(); }
    void SetIcon(const Bitmap& picture) override { fake_.IconSize = Point{picture.Width(), picture.Height()}; }
    void Hide() override { fake_.Hidden = true; }
    void Close() override { fake_.Closed = true; }

private:
    FakePlatform& fake_;
};

// Surface for the full-screen window. Hide and Close both only mark it hidden, and destruction
// clears viewClient_.
class FakePlatform::ViewSurface : public WindowSurface {
public:
    explicit ViewSurface(FakePlatform& fake) : fake_(fake) {}
    ~ViewSurface() override { fake_.viewClient_ = nullptr; }
    void Show(Point position) override {
        fake_.FullScreen.Shown = true;
        fake_.FullScreen.Hidden = false;
        fake_.FullScreen.ShownAt = position;
        const Rect& area = fake_.FullScreen.Monitor.Area;
        // The monitor area is in window pixels, while FullScreen.Screen is that size times the
        // monitor's scale.
        Invalidate(Rect{0, 0, area.Width(), area.Height()});
    }
    void MoveTo(Point) override {}
    void Invalidate(const Rect& area) override { fake_.viewPending_ = Union(fake_.viewPending_, area); }
    void PaintNow() override { fake_.PaintView(); }
    void SetIcon(const Bitmap&) override {}
    void Hide() override { fake_.FullScreen.Hidden = true; }
    void Close() override { fake_.FullScreen.Hidden = true; }

private:
    FakePlatform& fake_;
};

FakePlatform::FakePlatform() = default;
FakePlatform::~FakePlatform() = default;

std::unique_ptr<WindowSurface> FakePlatform::CreateWindowSurface(WindowClient& client, int clientWidth,
                                                                 int clientHeight) {
    // client_ is cleared only by the Surface destructor, so a second window needs the first
    // surface destroyed.
    if (client_) throw std::logic_error("the fake platform has one window");
    // BeforeWindow runs before client_ is set, so if it throws no client stays registered.
    if (BeforeWindow) BeforeWindow();
    client_ = &client;
    Screen = PixelSurface(clientWidth * Scale, clientHeight * Scale, kNeverPainted);
    return std::make_unique<Surface>(*this);
}

std::unique_ptr<WindowSurface> FakePlatform::CreateFullScreenSurface(WindowClient& client, const MonitorArea& monitor) {
    if (viewClient_) throw std::logic_error("the fake platform has one full-screen window");
    viewClient_ = &client;
    // Each full-screen window starts with nothing pending and a fresh record. Made numbers the
    // windows 1, 2, and so on.
    viewPending_ = Rect{};
    FullScreen = FullScreenWindow{};
    FullScreen.Monitor = monitor;
    FullScreen.Made = ++fullScreensMade_;
    FullScreen.Screen =
        PixelSurface(monitor.Area.Width() * monitor.Scale, monitor.Area.Height() * monitor.Scale, kNeverPainted);
    return std::make_unique<ViewSurface>(*this);
}

MonitorArea FakePlatform::MonitorAt(Point screen) const {
    // Without monitors there is one, the virtual desktop at Scale. Otherwise the first listed
    // monitor containing the point is returned, else the first one in the list.
    if (Monitors.empty()) return MonitorArea{VirtualDesktopRect, Scale};
    for (const MonitorArea& monitor : Monitors)
        if (monitor.Area.Contains(screen)) return monitor;
    return Monitors.front();
}

TextMask FakePlatform::RenderText(const std::string& text, int pixelHeight, int maxWidth) {
    TextMask mask;
    if (text.empty()) return mask;
    // Wrapping is by character count. For example, height 10 gives advance 6, and maxWidth 20
    // gives 3 per line, so "abcd" is 18 x 20 with two lines. Each non-space character is a 5 x 10
    // block at 255, and spaces stay 0.
    const int advance = pixelHeight / 2 + 1;
    const int perLine = std::max(1, maxWidth / advance);
    const int count = static_cast<int>(text.size());
    const int lines = (count + perLine - 1) / perLine;
    mask.Width = std::min(count, perLine) * advance;
    mask.Height = lines * pixelHeight;
    mask.Coverage.assign(static_cast<size_t>(mask.Width) * mask.Height, 0);
    for (int i = 0; i < count; ++i) {
        if (text[static_cast<size_t>(i)] == ' ') continue;
        const int left = (i % perLine) * advance, top = (i / perLine) * pixelHeight;
        for (int y = top; y < top + pixelHeight; ++y)
            for (int x = left; x < left + advance - 1; ++x)
                mask.Coverage[static_cast<size_t>(y) * mask.Width + x] = 255;
    }
    return mask;
}

// --- The loop -------------------------------------------------------------------

void FakePlatform::PaintView() {
    // Nothing is painted unless a full-screen client exists, is shown and not hidden, and
    // something is pending.
    if (!viewClient_ || !FullScreen.Shown || FullScreen.Hidden || viewPending_.IsEmpty()) return;
    const Rect area = viewPending_;
    // Cleared before PaintFrame so invalidations the client makes while painting wait for the next
    // paint.
    viewPending_ = Rect{};
    const PixelSurface* frame = viewClient_->PaintFrame(area);
    if (!frame) return;
    const int scale = FullScreen.Monitor.Scale;
    // Scaled by the monitor's scale and clipped to the full-screen Screen.
    const Rect device = Intersection(Rect{area.Left * scale, area.Top * scale, area.Right * scale, area.Bottom * scale},
                                     Rect{0, 0, FullScreen.Screen.Width(), FullScreen.Screen.Height()});
    for (int y = device.Top; y < device.Bottom; ++y)
        std::copy(frame->Row(y) + device.Left, frame->Row(y) + device.Right, FullScreen.Screen.Row(y) + device.Left);
}

void FakePlatform::Paint() {
    // The full-screen window is painted first, on every Paint of the main window.
    PaintView();
    if (!client_ || !Shown || pending_.IsEmpty()) return;
    const Rect area = pending_;
    pending_ = Rect{};
    ++Paints;
    // A null frame leaves the screen as it was; Paints still counts the attempt.
    const PixelSurface* frame = client_->PaintFrame(area);
    if (!frame) {  // abandoned: the screen keeps what it had
        ++AbandonedPaints;
        return;
    }
    // Window pixels to device pixels. For example, 10,10,20,20 at scale 2 copies 20,20,40,40.
    const Rect device{area.Left * Scale, area.Top * Scale, area.Right * Scale, area.Bottom * Scale};
    for (int y = device.Top; y < device.Bottom; ++y)
        std::copy(frame->Row(y) + device.Left, frame->Row(y) + device.Right, Screen.Row(y) + device.Left);
}

void FakePlatform::ChangeScale(int scale) {
    // The client size in window pixels stays the same, and Screen is remade blank at the new
    // scale. The closing Paint covers only what the client invalidates in ScaleChanged.
    const int width = Screen.Width() / Scale, height = Screen.Height() / Scale;
    Scale = scale;
    Screen = PixelSurface(width * scale, height * scale, kNeverPainted);
    if (client_) client_->ScaleChanged(scale);
    Paint();
}

void FakePlatform::PostToMainThread(std::function<void()> task) {
    // Posting may come from any thread, hence the lock.
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void FakePlatform::RunPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        // The tasks are swapped out under the lock and run outside it. A task may therefore post
        // again without deadlock; such tasks run on the next RunPosted.
        tasks.swap(posted_);
    }
    for (auto& task : tasks) task();
}

void FakePlatform::RunIdle() {
    // The second Paint shows what the posted tasks invalidated.
    Paint();
    RunPosted();  // what was posted waits for the repaint
    Paint();
}

void FakePlatform::Advance(int64_t ms) {
    const int64_t target = now_ + ms;
    for (;;) {
        Paint();
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.Due <= target && (next == timers_.end() || it->second.Due < next->second.Due)) next = it;
        if (next == timers_.end()) break;
        Timer& timer = next->second;
        // Time never runs backwards, even for a timer whose due time has already passed.
        now_ = std::max(now_, timer.Due);
        // A timer that fell behind delivers one tick and starts afresh.
        timer.Due += timer.Interval;
        // For example, interval 100, due 100 and now 350 after a Stall: due becomes 200, which is
        // at or before now, so it becomes 450 after one tick.
        if (timer.Due <= now_) timer.Due = now_ + timer.Interval;
        // A copy, because stopping the timer erases its map entry and the function with it.
        const std::function<void()> tick = timer.Tick;  // the tick may stop its timer
        tick();
    }
    // The clock reaches the target even when no timer fires.
    now_ = std::max(now_, target);
    Paint();
}

int FakePlatform::StartTimer(int intervalMs, std::function<void()> tick) {
    if (failTimerStarts_ > 0) {
        --failTimerStarts_;
        // Timer ids start at 1, so 0 marks a failed start.
        return 0;
    }
    const int id = nextTimerId_++;
    // The first tick is due one interval after the start.
    timers_[id] = Timer{intervalMs, now_ + intervalMs, std::move(tick)};
    return id;
}

void FakePlatform::StopTimer(int id) { timers_.erase(id); }

// --- Modal services --------------------------------------------------------------

int FakePlatform::PopupMenu(Point screen, const std::vector<MenuEntry>& items) {
    // The menu is recorded before OnMenuShown runs and before any answer is taken.
    Menus.push_back(MenuShown{screen, items, now_});
    if (OnMenuShown) OnMenuShown();
    // Unscripted menus are dismissed at once.
    MenuAnswer answer{"", 0};
    if (!menuAnswers_.empty()) {
        answer = menuAnswers_.front();
        menuAnswers_.pop_front();
    }
    // While the nested loop advances the clock, input calls throw.
    ++modalDepth_;
    if (answer.OpenForMs > 0) Advance(answer.OpenForMs);
    --modalDepth_;
    // A dismissed menu returns -1; otherwise the index of the first item with the caption. An
    // unknown caption throws.
    if (answer.Caption.empty()) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Caption == answer.Caption) return static_cast<int>(i);
    throw std::logic_error("the menu has no item \"" + answer.Caption + "\"");
}

std::optional<SaveDialogResult> FakePlatform::SavePictureDialog(
    const SaveDialogRequest& request, PictureColumnModel& column,
    const std::function<void(const SaveDialogSession*)>& session) {
    SaveDialogs.push_back(request);
    SaveAnswer answer;
    if (!saveAnswers_.empty()) {
        answer = std::move(saveAnswers_.front());
        saveAnswers_.pop_front();
    }
    // openRequest_ is what CurrentPath and CurrentFilterIndex report. Each selection updates it,
    // so the last selection is the current path.
    openRequest_ = request;
    ++modalDepth_;
    // session(this) opens the dialog's life and session(nullptr) ends it, with every scripted step
    // between.
    session(this);
    for (const std::string& path : answer.Selections) {
        column.Select(path);
        openRequest_.FileName = path;
    }
    // The answer's filter index is visible before DuringSaveDialog runs.
    if (answer.Result) openRequest_.FilterIndex = answer.Result->FilterIndex;
    if (DuringSaveDialog) DuringSaveDialog();
    if (answer.OpenForMs > 0) Advance(answer.OpenForMs);
    session(nullptr);
    --modalDepth_;
    return answer.Result;
}

std::optional<Bitmap> FakePlatform::ReadImageFile(const std::string& path) {
    try {
        // Files up to 1 GiB are read. Any exception, whether from reading or decoding, yields
        // nothing.
        const std::vector<uint8_t> bytes = ReadFileBytes(path, int64_t{1} << 30);
        return DecodeBitmapFile(bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FakePlatform::ErrorReport(const std::string& text) {
    ErrorReports.push_back(text);
    ++modalDepth_;
    // The report stays open for ErrorReportOpenMs of virtual time, with timers running.
    if (ErrorReportOpenMs > 0) Advance(ErrorReportOpenMs);
    --modalDepth_;
}

// --- Input ---------------------------------------------------------------------------

ShiftState FakePlatform::Shift(ShiftState modifiers) const {
    // Only Shift, Alt and Ctrl are kept from the caller. Button bits come from the held flags.
    ShiftState shift = modifiers & (kShiftKey | kAltKey | kCtrlKey);
    if (leftHeld_) shift |= kLeftButton;
    if (rightHeld_) shift |= kRightButton;
    if (middleHeld_) shift |= kMiddleButton;
    return shift;
}

namespace {
bool& Held(MouseButton button, bool& left, bool& right, bool& middle) {
    // Any button other than Left or Right maps to the middle flag.
    return button == MouseButton::Left ? left : button == MouseButton::Right ? right : middle;
}
}  // namespace

void FakePlatform::Press(MouseButton button, Point client, ShiftState modifiers) {
    if (modalDepth_ > 0 || !client_) throw std::logic_error("input while a modal service is open");
    // The flag is set before the call, so the press's own shift state includes its button. Release
    // clears it first, so the release's state leaves it out.
    Held(button, leftHeld_, rightHeld_, middleHeld_) = true;
    client_->MousePressed(button, client, Shift(modifiers), now_);
    RunIdle();
}

void FakePlatform::Release(MouseButton button, Point client, ShiftState modifiers) {
    if (modalDepth_ > 0 || !client_) throw std::logic_error("input while a modal service is open");
    Held(button, leftHeld_, rightHeld_, middleHeld_) = false;
    client_->MouseReleased(button, client, Shift(modifiers));
    RunIdle();
}

void FakePlatform::MovePointer(Point client, ShiftState modifiers) {
    if (modalDepth_ > 0 || !client_) throw std::logic_error("input while a modal service is open");
    client_->MouseMoved(client, Shift(modifiers));
    RunIdle();
}

void FakePlatform::KeyPress(uint16_t key, ShiftState modifiers) {
    if (modalDepth_ > 0 || !client_) throw std::logic_error("input while a modal service is open");
    client_->KeyPressed(key, Shift(modifiers));
    RunIdle();
}

void FakePlatform::ContextMenuKey() {
    if (modalDepth_ > 0 || !client_) throw std::logic_error("input while a modal service is open");
    client_->ContextMenuRequested();
    RunIdle();
}

void FakePlatform::ViewKeyPress(uint16_t key) {
    if (modalDepth_ > 0 || !viewClient_ || !FullScreen.Shown || FullScreen.Hidden)
        throw std::logic_error("no full-screen window to take the key");
    // View keys carry no modifiers.
    viewClient_->KeyPressed(key, 0);
    RunIdle();
}

void FakePlatform::ViewWheel(int notches) {
    if (modalDepth_ > 0 || !viewClient_ || !FullScreen.Shown || FullScreen.Hidden)
        throw std::logic_error("no full-screen window under the pointer");
    viewClient_->WheelTurned(notches);
    RunIdle();
}

void FakePlatform::ViewClick(MouseButton button) {
    if (modalDepth_ > 0 || !viewClient_ || !FullScreen.Shown || FullScreen.Hidden)
        throw std::logic_error("no full-screen window under the pointer");
    // Press and release at the centre of the monitor area, in window pixels.
    const Point middle{FullScreen.Monitor.Area.Width() / 2, FullScreen.Monitor.Area.Height() / 2};
    viewClient_->MousePressed(button, middle, 0, now_);
    viewClient_->MouseReleased(button, middle, 0);
    RunIdle();
}

void FakePlatform::ViewRequestClose() {
    // Without a full-screen client this does nothing, and unlike the input calls it has no modal
    // check.
    if (!viewClient_) return;
    viewClient_->CloseRequested();
    RunIdle();
}

void FakePlatform::TakeCapture() {
    if (!client_) return;
    client_->CaptureLost();
    RunIdle();
}

void FakePlatform::RequestClose() {
    if (!client_) return;
    client_->CloseRequested();
    RunIdle();
}

std::optional<std::string> FakePlatform::AskSavePath(const std::string& title, const std::string& proposedPath) {
    SavePathQuestions.emplace_back(title, proposedPath);
    // Answers are taken in order, and a question without a scripted answer is cancelled.
    if (SavePathAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = SavePathAnswers.front();
    SavePathAnswers.pop_front();
    return answer;
}

}  // namespace pagefold
