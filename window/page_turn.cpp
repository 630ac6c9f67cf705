// Turning pages: the closed-album reset, the sequencer that picks the next
// spread, and the animation that folds the turning pages over the spine.
#include "window/album_form.h"
#include "window/turn_rule.h"

namespace pagefold {
namespace {

constexpr int32_t kPageWidth = 320;
constexpr int32_t kStep = 10;

}  // namespace

void TAlbumForm::ResetAlbum() {
    FlipTop = &Image2;
    FlipBottom = &Image5;
    TurnCount = 0;
    for (TPageView* view : {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7}) view->SetWidth(kPageWidth);
    Image7.SetVisible(true);
    Image7.BringToFront();
    LoadFirstSpread();
}

void TAlbumForm::LoadFirstSpread() {
    const int32_t count = Album.ImageCount;
    if (count > 0) LoadPicture(0, Image1);
    if (count > 1) LoadPicture(1, Image2);
    if (count > 2) LoadPicture(2, Image4);
    if (count > 3) LoadPicture(3, Image5);
}

void TAlbumForm::BitBtn1Click(TComponent& /*Sender*/) {
    const int32_t n = TurnCount;
    const NextClick next = PicturesOfNextClick(n, Album.ImageCount);

    if (n == 0) {
        LoadFirstSpread();
        if (Album.ImageCount < 4) ResetAlbum();
    } else if (next.OpensBook) {
        ResetAlbum();
    } else {
        // The views of each pair swap roles at every turn: the turning view
        // of the last turn becomes the incoming one, under its partner.
        const bool odd = n % 2 != 0;
        TPageView& upperIncoming = odd ? Image2 : Image1;
        TPageView& upperTurning = odd ? Image1 : Image2;
        TPageView& lowerIncoming = odd ? Image5 : Image4;
        TPageView& lowerTurning = odd ? Image4 : Image5;

        upperIncoming.SetLeft(upperTurning.Left());
        upperIncoming.SetWidth(upperTurning.Width());
        LoadPicture(next.Upper, upperIncoming);
        FlipTop = &upperTurning;
        upperTurning.BringToFront();

        lowerIncoming.SetLeft(lowerTurning.Left());
        lowerIncoming.SetWidth(lowerTurning.Width());
        LoadPicture(next.Lower, lowerIncoming);
        FlipBottom = &lowerTurning;
        lowerTurning.BringToFront();
    }
    TurnCount = TurnCount + 1;
    Timer1.SetEnabled(true);
}

void TAlbumForm::Timer1Timer(TComponent& /*Sender*/) {
    if (!fullWidthCaptured_) {
        fullWidth_ = FlipTop->Width();
        fullWidthCaptured_ = true;
    }
    if (TurnCount == 0) return;
    if (TurnCount == 1) {
        Image7.SetWidth(Image7.Width() - kStep);
        if (Image7.Width() < 0) Image7.SetVisible(false);
    }
    if (FlipTop->Width() > -fullWidth_) {
        FlipTop->SetWidth(FlipTop->Width() - kStep);
        FlipBottom->SetWidth(FlipBottom->Width() - kStep);
        return;
    }
    Timer1.SetEnabled(false);
    Image3.Picture.Assign(FlipTop->Picture);
    Image3.SetWidth(FlipTop->Width());
    Image6.Picture.Assign(FlipBottom->Picture);
    Image6.SetWidth(FlipBottom->Width());
    // The turn has arrived: the next turns' pictures decode meanwhile.
    DecodeAhead();
}

}  // namespace pagefold
