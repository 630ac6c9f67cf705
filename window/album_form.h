// TAlbumForm: the album window. It owns its components (eight page views, two
// timers, the popup menu), the album it shows, and the page-turn state. Its
// description (window/album_form_description.cpp) is applied in the
// constructor; FormCreate runs after that, from the program's start-up.
//
// Every event from the platform enters through Dispatch(), which catches an
// error escaping a handler, cancels any mouse capture and shows the error
// report; the handlers themselves catch nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "album/album_reader.h"
#include "album/temporary_copy.h"
#include "pictures/decode_service.h"
#include "pictures/pixel_surface.h"
#include "platform/platform.h"
#include "window/component.h"
#include "window/compositor.h"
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
//   window/page_turn.cpp         ResetAlbum, LoadFirstSpread, BitBtn1Click, Timer1Timer
//   window/window_commands.cpp   FormCreate, FormDestroy, FormMouseDown/Move/Up, FormKeyDown,
//                                Close1Click, Restart1Click, Auto1Click, saveall1Click,
//                                GetthisAlbumsMaketools1Click
//   window/album_form.cpp        Dispatch, painting, the platform's input, the popup menu
//   window/album_form_description.cpp  every property and binding (ApplyDescription)
// How the window decodes its pictures: worker threads (0: every picture is
// decoded when a frame first needs it) and the memory all of them may take.
struct PictureDecoding {
    int Workers = DecodeService::DefaultWorkers();
    uint64_t Memory = kDefaultPictureMemory;
};

class TAlbumForm : public TControl, public WindowClient {
    // What the page views and the input router ask of the window.
    struct ViewHostPart : ViewHost {
        explicit ViewHostPart(TAlbumForm& form) : Form(form) {}
        void InvalidateArea(const TRect& area) override { Form.InvalidateArea(area); }
        bool RaiseToTop(TPageView& view) override { return Form.stack_.Raise(view); }
        TAlbumForm& Form;
    };
    struct RouterHostPart : RouterHost {
        explicit RouterHostPart(TAlbumForm& form) : Form(form) {}
        TControl& WindowControl() override { return Form; }
        TPoint WindowPosition() const override { return TPoint{Form.Left, Form.Top}; }
        int DoubleClickTime() const override;
        int DoubleClickDistance() const override;
        void ShowPopupMenu(TPopupMenu& menu, TPoint screen) override { Form.ShowPopupMenu(menu, screen); }
        void KeyDown(uint16_t& key, TShiftState shift) override { Form.KeyDown(key, shift); }
        TAlbumForm& Form;
    };
    // First, so that the components below can be given them.
    ViewHostPart viewHost_{*this};
    RouterHostPart routerHost_{*this};

public:
    explicit TAlbumForm(Platform& platform, PictureDecoding decoding = {});
    ~TAlbumForm() override;

    // --- Components -------------------------------------------------------
    TPageView Image1{"Image1", viewHost_};
    TPageView Image2{"Image2", viewHost_};
    TPageView Image3{"Image3", viewHost_};
    TPageView Image4{"Image4", viewHost_};
    TPageView Image5{"Image5", viewHost_};
    TPageView Image6{"Image6", viewHost_};
    TPageView Image7{"Image7", viewHost_};
    TPageView Image8{"Image8", viewHost_};
    TTimer Timer1;
    TTimer Timer2;
    TPopupMenu PopupMenu1{"PopupMenu1"};
    TMenuItem Close1{"Close1"};
    TMenuItem Restart1{"Restart1"};
    TMenuItem Auto1{"Auto1"};
    TMenuItem saveall1{"saveall1"};
    TMenuItem GetthisAlbumsMaketools1{"GetthisAlbumsMaketools1"};
    TSavePictureDialog SavePictureDialog1;

    // --- The window's own properties --------------------------------------
    // Screen position of the window's top-left corner: read here, written
    // through SetLeft and SetTop (or by the desktop, through Moved).
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    uint32_t Color = 0;  // filled behind all page views
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TKeyEvent OnKeyDown;

    // --- The album and the page-turn state ---------------------------------
    AlbumReader Album;  // AlbumStream, ImageCount, ImageOffsets
    std::string ExecutablePath = "/proc/self/exe";
    int32_t TurnCount = 0;
    TPageView* FlipTop = nullptr;
    TPageView* FlipBottom = nullptr;
    bool Dragging = false;
    TPoint DragOrigin;

    // --- Handlers -----------------------------------------------------------
    void FormCreate(TComponent& Sender);
    void FormDestroy(TComponent& Sender);
    void ResetAlbum();
    void BitBtn1Click(TComponent& Sender);
    void Timer1Timer(TComponent& Sender);
    void FormMouseDown(TComponent& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TComponent& Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TComponent& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormKeyDown(TComponent& Sender, uint16_t& Key, TShiftState Shift);
    void Close1Click(TComponent& Sender);
    void Restart1Click(TComponent& Sender);
    void Auto1Click(TComponent& Sender);
    void GetthisAlbumsMaketools1Click(TComponent& Sender);
    void saveall1Click(TComponent& Sender);

    // The closed album's first spread: pictures 0 to 3 on Image1, Image2,
    // Image4 and Image5, as many as there are.
    void LoadFirstSpread();

    // The album reader's operations, as the window uses them.
    void OpenAlbum();
    void LoadPicture(int32_t index, TPageView& view);
    // Starts decoding the pictures of the next two clicks.
    void DecodeAhead();
    // Gives the window the cover as its icon on the desktop.
    void ShowCoverAsIcon();
    const DecodeService& Decoder() const { return decoder_; }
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
    TControl* MouseCaptor() const { return router_.Captor(); }

    // TControl: the window's own client area.
    TPoint ClientOrigin() const override { return TPoint{0, 0}; }
    int ControlWidth() const override { return ClientWidth; }
    int ControlHeight() const override { return ClientHeight; }

    // WindowClient
    void MousePressed(TMouseButton button, TPoint client, TShiftState shift, int64_t timeMs) override;
    void MouseReleased(TMouseButton button, TPoint client, TShiftState shift) override;
    void MouseMoved(TPoint client, TShiftState shift) override;
    void CaptureLost() override;
    void KeyPressed(uint16_t key, TShiftState shift) override;
    void ContextMenuRequested() override;
    void CloseRequested() override;
    void Moved(TPoint position) override;
    const PixelSurface* PaintFrame(const TRect& area) override;

private:
    // Applies the window description (album_form_description.cpp): every
    // property, component and binding.
    void ApplyDescription();
    void InvalidateArea(const TRect& area);
    void ShowPopupMenu(TPopupMenu& menu, TPoint screen);
    void KeyDown(uint16_t& key, TShiftState shift);

    Platform& platform_;
    std::unique_ptr<WindowSurface> surface_;
    ViewStack stack_;
    InputRouter router_{routerHost_, stack_};
    PixelSurface frame_;
    Compositor compositor_;
    bool shown_ = false;
    // Width every turning page folds through, captured from the first tick
    // this window handles (always 320: the first tick follows a reset).
    int32_t fullWidth_ = 0;
    bool fullWidthCaptured_ = false;
    DecodeService decoder_;
    PicturesAhead ahead_{decoder_, Album};
    bool decodeAheadAfterFirstFrame_ = false;
    bool prepareAfterFrame_ = false;  // a page has loaded a picture since
    // Tasks posted to the event loop find the window through this, or not
    // at all once it has gone.
    std::shared_ptr<TAlbumForm*> self_ = std::make_shared<TAlbumForm*>(this);
};

// Where "Get this Album's Make Tool" proposes to save the tool, and what it
// says once the tool is saved there.
std::string MakeToolProposedPath();
std::string MakeToolSavedText(const std::string& path);


}  // namespace pagefold
