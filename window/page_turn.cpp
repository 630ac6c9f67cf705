// Turning pages: the closed-album reset, the sequencer that picks the next
// spread, and the animation that folds the turning pages over the spine.
#include "window/album_form.h"
#include "window/turn_rule.h"

namespace pagefold {
namespace {

constexpr int32_t kPageWidth = 320;
constexpr int32_t kStep = 10;

}  // namespace

void AlbumForm::CloseBook() {
    Book.UpperTurning = &upperSheetB;
    Book.LowerTurning = &lowerSheetB;
    Book.TurnCount = 0;
    for (PageView* view :
         {&upperSheetA, &upperSheetB, &upperLeftPage, &lowerSheetA, &lowerSheetB, &lowerLeftPage, &cover})
        view->SetWidth(kPageWidth);
    cover.SetVisible(true);
    cover.BringToFront();
    LoadFirstSpread();
}

void AlbumForm::LoadFirstSpread() {
    const int32_t count = Album.ImageCount;
    if (count > 0) LoadPicture(0, upperSheetA);
    if (count > 1) LoadPicture(1, upperSheetB);
    if (count > 2) LoadPicture(2, lowerSheetA);
    if (count > 3) LoadPicture(3, lowerSheetB);
}

void AlbumForm::TurnPage() {
    // The first click after the start waits for the album if it still opens.
    TakeOpenedAlbum();
    const int32_t n = Book.TurnCount;
    const NextClick next = PicturesOfNextClick(n, Album.ImageCount);

    if (n == 0) {
        LoadFirstSpread();
        if (Album.ImageCount < 4) CloseBook();
    } else if (next.OpensBook) {
        CloseBook();
    } else {
        // The views of each pair swap roles at every turn: the turning view
        // of the last turn becomes the incoming one, under its partner.
        const bool odd = n % 2 != 0;
        PageView& upperIncoming = odd ? upperSheetB : upperSheetA;
        PageView& upperTurning = odd ? upperSheetA : upperSheetB;
        PageView& lowerIncoming = odd ? lowerSheetB : lowerSheetA;
        PageView& lowerTurning = odd ? lowerSheetA : lowerSheetB;

        upperIncoming.SetLeft(upperTurning.Left());
        upperIncoming.SetWidth(upperTurning.Width());
        LoadPicture(next.Upper, upperIncoming);
        Book.UpperTurning = &upperTurning;
        upperTurning.BringToFront();

        lowerIncoming.SetLeft(lowerTurning.Left());
        lowerIncoming.SetWidth(lowerTurning.Width());
        LoadPicture(next.Lower, lowerIncoming);
        Book.LowerTurning = &lowerTurning;
        lowerTurning.BringToFront();
    }
    Book.TurnCount = Book.TurnCount + 1;
    turnTimer.SetEnabled(true);
}

void AlbumForm::AnimateTurn() {
    if (!fullWidthCaptured_) {
        fullWidth_ = Book.UpperTurning->Width();
        fullWidthCaptured_ = true;
    }
    if (Book.TurnCount == 0) return;
    if (Book.TurnCount == 1) {
        cover.SetWidth(cover.Width() - kStep);
        if (cover.Width() < 0) cover.SetVisible(false);
    }
    if (Book.UpperTurning->Width() > -fullWidth_) {
        Book.UpperTurning->SetWidth(Book.UpperTurning->Width() - kStep);
        Book.LowerTurning->SetWidth(Book.LowerTurning->Width() - kStep);
        return;
    }
    turnTimer.SetEnabled(false);
    upperLeftPage.Picture.Assign(Book.UpperTurning->Picture);
    upperLeftPage.AlbumPicture = Book.UpperTurning->AlbumPicture;
    upperLeftPage.SetWidth(Book.UpperTurning->Width());
    lowerLeftPage.Picture.Assign(Book.LowerTurning->Picture);
    lowerLeftPage.AlbumPicture = Book.LowerTurning->AlbumPicture;
    lowerLeftPage.SetWidth(Book.LowerTurning->Width());
    // The turn has arrived: the next turns' pictures decode meanwhile.
    DecodeAhead();
}

}  // namespace pagefold
