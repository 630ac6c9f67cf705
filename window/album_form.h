// AlbumForm: the album window. It owns its components (eight page views, two
// timers, the popup menu), the album it shows, and the page-turn state. Its
// description (window/album_form_description.cpp) is applied in the
// constructor; StartAlbum runs after that, from the program's start-up.
//
// Every event from the platform enters through Dispatch(), which catches an
// error escaping a handler, cancels any mouse capture and shows the error
// report; the handlers themselves catch nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "album/album_reader.h"
#include "album/temporary_copy.h"
#include "pictures/decode_service.h"
#include "pictures/pixel_surface.h"
#include "platform/platform.h"
#include "window/component.h"
#include "window/compositor.h"
#include "window/full_screen_view.h"
#include "window/input_router.h"
#include "window/page_view.h"
#include "window/pictures_ahead.h"
#include "window/popup_menu.h"
#include "window/save_picture_dialog.h"
#include "window/timer.h"
#include "window/view_stack.h"

namespace pagefold {

// The form is a control (the window's own client area) and the platform's
// window client; its page views and its input router reach it through two
// small adapters. Where its handlers live:
//   window/page_turn.cpp         CloseBook, LoadFirstSpread, TurnPage, AnimateTurn
//   window/window_commands.cpp   StartAlbum, EndAlbum, StartDrag, FollowDrag, EndDrag,
//                                Exit, CloseBookFromMenu, ToggleAutoTurn, SaveAllAs,
//                                SaveMakeTool
//   window/album_form.cpp        Dispatch, painting, the platform's input, the popup menu
//   window/album_form_description.cpp  every property and binding (ApplyDescription)
// The original form's names of all of these are in album_form_description.h.

// How the window decodes its pictures: worker threads (0: every picture is
// decoded when a frame first needs it) and the memory all of them may take.
struct PictureDecoding {
    int Workers = DecodeService::DefaultWorkers();
    uint64_t Memory = kDefaultPictureMemory;
};

class AlbumForm : public Control, public WindowClient {
    // What the page views and the input router ask of the window.
    struct ViewHostPart : ViewHost {
        explicit ViewHostPart(AlbumForm& form) : Form(form) {}
        void InvalidateArea(const Rect& area) override { Form.InvalidateArea(area); }
        bool RaiseToTop(PageView& view) override { return Form.stack_.Raise(view); }
        AlbumForm& Form;
    };
    struct RouterHostPart : RouterHost {
        explicit RouterHostPart(AlbumForm& form) : Form(form) {}
        Control& WindowControl() override { return Form; }
        Point WindowPosition() const override { return Point{Form.Left, Form.Top}; }
        int DoubleClickTime() const override;
        int DoubleClickDistance() const override;
        void ShowPopupMenu(Menu& menu, Point screen) override { Form.ShowPopupMenu(menu, screen); }
        void KeyDown(uint16_t& key, ShiftState shift) override { Form.KeyDown(key, shift); }
        AlbumForm& Form;
    };
    // First, so that the components below can be given them.
    ViewHostPart viewHost_{*this};
    RouterHostPart routerHost_{*this};

public:
    explicit AlbumForm(Platform& platform, PictureDecoding decoding = {});
    ~AlbumForm() override;

    // --- Components -------------------------------------------------------
    PageView upperSheetA{"Image1", viewHost_};
    PageView upperSheetB{"Image2", viewHost_};
    PageView upperLeftPage{"Image3", viewHost_};
    PageView lowerSheetA{"Image4", viewHost_};
    PageView lowerSheetB{"Image5", viewHost_};
    PageView lowerLeftPage{"Image6", viewHost_};
    PageView cover{"Image7", viewHost_};
    PageView background{"Image8", viewHost_};
    Timer turnTimer;
    Timer autoTurnTimer;
    Menu popupMenu{"PopupMenu1"};
    MenuItem exitItem{"Close1"};
    MenuItem closeBookItem{"Restart1"};
    MenuItem autoItem{"Auto1"};
    MenuItem viewItem{"ViewPictures1"};
    MenuItem saveAllItem{"saveall1"};
    MenuItem makeToolItem{"GetthisAlbumsMaketools1"};
    SavePictureDialog savePictureDialog;

    // --- The window's own properties --------------------------------------
    // Screen position of the window's top-left corner: read here, written
    // through SetLeft and SetTop (or by the desktop, through Moved).
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    uint32_t Color = 0;  // filled behind all page views
    NotifyEvent OnCreate;
    NotifyEvent OnDestroy;
    KeyEvent OnKeyDown;

    // --- The album and the page-turn state ---------------------------------
    AlbumReader Album;  // AlbumStream, ImageCount, ImageOffsets
    std::string ExecutablePath = OwnExecutable();
    // Where the book is: the turns made since it was last closed (0: the
    // cover lies on the right), and the pages that fold over in the turn
    // under way or the last one.
    struct BookState {
        int32_t TurnCount = 0;
        PageView* UpperTurning = nullptr;
        PageView* LowerTurning = nullptr;
    } Book;
    bool Dragging = false;
    Point DragOrigin;

    // --- Handlers -----------------------------------------------------------
    void StartAlbum();
    void EndAlbum();
    void CloseBook();
    void TurnPage();
    void AnimateTurn();
    void StartDrag(int X, int Y);
    void FollowDrag(int X, int Y);
    void EndDrag();
    void Exit();
    void CloseBookFromMenu();
    void ToggleAutoTurn();
    void ViewPicturesFromMenu();
    void SaveMakeTool();
    void SaveAllAs();

    // The closed album's first spread: pictures 0 to 3 on upperSheetA, upperSheetB,
    // lowerSheetA and lowerSheetB, as many as there are.
    void LoadFirstSpread();

    // The album reader's operations, as the window uses them.
    void OpenAlbum();
    // Opens the album on a thread of its own once the window has composed
    // its first frame (background, frame, cover: none of it from the album);
    // the window takes the album when the opening ends, or at the first
    // command that needs it (which waits for it then).
    void OpenAlbumBehind();
    // Takes the album the opening made, waiting for it if need be; its
    // failure is reported as an open's always was, and the window goes on
    // with the album as far as it opened. Nothing when there is no opening.
    void TakeOpenedAlbum();
    // True when no opening is under way or waiting to begin (none, or it
    // has ended).
    bool AlbumOpened() const;
    // How the album is opened (the reader's Open; tests slow it down).
    std::function<AlbumReader::Opened(const std::string&, const std::atomic<bool>*)> Opener = &AlbumReader::Open;
    void LoadPicture(int32_t index, PageView& view);
    // Opens the full-screen view at the picture under a point of the window
    // (the first picture of the spread shown, where no picture is).
    void ViewPictureAt(Point client);
    // The album's picture at a point of the window: on the topmost page
    // there, or else the first of the spread shown (0 while the book is
    // closed); -1 for an album without pictures.
    int32_t PictureAt(Point client) const;
    int32_t FirstPictureShown() const;
    const FullScreenView& FullScreen() const { return fullScreen_; }
    // Starts decoding the pictures of the next two clicks.
    void DecodeAhead();
    // Frames of `scale` device pixels for each of the window's (1 to 3).
    void UseScale(int scale);
    // Gives the window the cover as its icon on the desktop.
    void ShowCoverAsIcon();
    void WaitForFirstFrame();
    const DecodeService& Decoder() const { return decoder_; }
    DecodeService& Decoder() { return decoder_; }
    const PicturesAhead& Ahead() const { return ahead_; }

    // --- Running ----------------------------------------------------------
    // Runs `handler` as the one dispatch point does: an escaping error is
    // shown as an error report (after any mouse capture is cancelled) and
    // goes no further.
    void Dispatch(const std::function<void()>& handler);
    // Runs OnCreate through the dispatch point.
    void Create();
    // Hides the window, then runs OnDestroy through the dispatch point.
    void Destroy();
    // Shows the window at (Left, Top).
    void Show();
    // Moves the window (each call one position change on screen).
    void SetLeft(int value);
    void SetTop(int value);
    void Close();

    const ViewStack& Stack() const { return stack_; }
    const PixelSurface& Frame() const { return frame_; }
    Control* MouseCaptor() const { return router_.Captor(); }

    // Control: the window's own client area.
    Point ClientOrigin() const override { return Point{0, 0}; }
    int ControlWidth() const override { return ClientWidth; }
    int ControlHeight() const override { return ClientHeight; }

    // WindowClient
    void MousePressed(MouseButton button, Point client, ShiftState shift, int64_t timeMs) override;
    void MouseReleased(MouseButton button, Point client, ShiftState shift) override;
    void MouseMoved(Point client, ShiftState shift) override;
    void CaptureLost() override;
    void KeyPressed(uint16_t key, ShiftState shift) override;
    // The book has no use for the wheel.
    void WheelTurned(int) override {}
    void ContextMenuRequested() override;
    void CloseRequested() override;
    void Moved(Point position) override;
    void ScaleChanged(int scale) override;
    const PixelSurface* PaintFrame(const Rect& area) override;

private:
    // Applies the window description (album_form_description.cpp): every
    // property, component and binding.
    void ApplyDescription();
    void InvalidateArea(const Rect& area);
    void ShowPopupMenu(Menu& menu, Point screen);
    void KeyDown(uint16_t& key, ShiftState shift);

    Platform& platform_;
    std::unique_ptr<WindowSurface> surface_;
    ViewStack stack_;
    InputRouter router_{routerHost_, stack_};
    PixelSurface frame_;  // device pixels: scale_ for each of the window's
    int scale_ = 1;
    Compositor compositor_;
    bool shown_ = false;
    // Width every turning page folds through, captured from the first tick
    // this window handles (always 320: the first tick follows a reset).
    int32_t fullWidth_ = 0;
    bool fullWidthCaptured_ = false;
    DecodeService decoder_;
    PicturesAhead ahead_{decoder_, Album};
    bool decodeAheadAfterFirstFrame_ = false;
    // The album opening behind the first frame, until the window takes it.
    std::future<AlbumReader::Opened> opening_;
    bool openingPending_ = false;  // asked for, begun after the first frame
    bool frameComposed_ = false;   // a frame has been composed for the screen
    // The first frame, composed on a thread of its own while the desktop
    // maps the window; every handler waits for it first. It is the frame the
    // first paint shows unless a handler ran in between (it may have changed
    // what the frame shows), when that paint composes anew.
    std::future<void> firstFrame_;
    bool firstFrameFresh_ = false;
    std::exception_ptr firstFrameError_;
    std::atomic<bool> cancelOpening_{false};
    FullScreenView fullScreen_{platform_, Album, decoder_,
                               [this](const std::function<void()>& handler) { Dispatch(handler); }};
    Point menuAt_;  // the screen point where the popup menu last opened
    // A middle press, and where the window was then: its release at the
    // same place, the window unmoved, is a click that opens the view.
    bool middlePressed_ = false;
    Point middleAt_, middleWindowAt_;
    bool prepareAfterFrame_ = false;  // a page has loaded a picture since
    // Tasks posted to the event loop find the window through this, or not
    // at all once it has gone.
    std::shared_ptr<AlbumForm*> self_ = std::make_shared<AlbumForm*>(this);
};

// Where "Get this Album's Make Tool" proposes to save the tool (in the home
// folder; without one, in the dialog's current folder), and what it says
// once the tool is saved there.
std::string MakeToolProposedPath(const std::string& homeFolder);
std::string MakeToolSavedText(const std::string& path);

}  // namespace pagefold
