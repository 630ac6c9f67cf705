/*
 * Gives each coloured picture a left and a right colour, encodes it as a 64 x 48 split JPEG, and
 * tells from one screen pixel which picture and which half it shows, within 24 per channel.
 * FakeAlbum writes an album file by hand, builds the form on the fake platform and waits until it
 * reports the album opened. Page probes read two screen points per page and only name a picture
 * when both agree.
 */
#include "tests/support/window_fixture.h"

#include <cstdlib>

#include "tests/support/wait.h"

namespace pagefold::test {
namespace {

constexpr Rgb kLeft[kMaxColouredPictures] = {{230, 30, 30},  {30, 200, 30},  {30, 30, 230},  {230, 230, 30},
                                             {230, 30, 230}, {30, 230, 230}, {240, 140, 20}, {120, 20, 160}};
constexpr Rgb kRight[kMaxColouredPictures] = {{245, 245, 245}, {180, 240, 120}, {128, 128, 128}, {120, 70, 20},
                                              {250, 160, 190}, {20, 20, 110},   {130, 130, 20},  {20, 120, 120}};

// Bits 16-23 are red, 8-15 green, 0-7 blue; allowing 24 per channel lets JPEG loss still match.
bool Close(Rgb a, uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(a.r - r) <= 24 && std::abs(a.g - g) <= 24 && std::abs(a.b - b) <= 24;
}

}  // namespace

// Indices wrap, so picture kMaxColouredPictures + 1 gets picture 1's colours.
Rgb LeftColour(int picture) { return kLeft[picture % kMaxColouredPictures]; }
Rgb RightColour(int picture) { return kRight[picture % kMaxColouredPictures]; }

Bytes ColouredPicture(int picture) {
    return SplitJpeg(64, 48, LeftColour(picture), RightColour(picture), JpegEncoding{95, false, false});
}

// Checks picture 0 first, left colour before right; the first match wins, and no match gives a
// default Seen.
Seen Identify(uint32_t pixel) {
    for (int i = 0; i < kMaxColouredPictures; ++i) {
        if (Close(kLeft[i], pixel)) return Seen{i, true};
        if (Close(kRight[i], pixel)) return Seen{i, false};
    }
    return Seen{};
}

// StartAlbum alone lets a test act before the opening has finished.
void FakeAlbum::OpenAlbum(const std::vector<Bytes>& pictures) {
    StartAlbum(pictures);
    AwaitOpening();
}

void FakeAlbum::StartAlbum(const std::vector<Bytes>& pictures) {
    // Laid out by hand, so that a picture the maker would refuse can be in it.
    const Bytes viewer = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
    WriteFile(AlbumPath(),
              RawAlbum(viewer, pictures, TrueOffsets(viewer, pictures), static_cast<int32_t>(pictures.size())));

    form_ = std::make_unique<AlbumForm>(fake_, Decoding);
    form_->ExecutablePath = AlbumPath();
    if (Opener) form_->Opener = Opener;
    form_->Create();
    form_->SetLeft(173);
    form_->SetTop(116);
    form_->Show();
    fake_.RunIdle();
}

void FakeAlbum::AwaitOpening() {
    // The first RunIdle delivers the first frame; the wait is an EXPECT, so a timeout fails the
    // test but lets it go on.
    fake_.RunIdle();  // the first frame, after which the opening begins
    EXPECT_TRUE(WaitUntil([&] { return form_->AlbumOpened(); }));
    fake_.RunIdle();
}

void FakeAlbum::OpenColouredAlbum(int count) {
    std::vector<Bytes> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(ColouredPicture(i));
    OpenAlbum(pictures);
}

namespace {
int PageAt(const FakePlatform& fake, int leftHalfX, int rightHalfX, int y) {
    const Seen a = Identify(fake.ScreenPixel(leftHalfX, y));
    const Seen b = Identify(fake.ScreenPixel(rightHalfX, y));
    if (a.Picture < 0 && b.Picture < 0) return -1;
    // Returns -2 when the points show different pictures, or do not show that picture's left half
    // then its right half.
    if (a.Picture != b.Picture || !a.LeftHalf || b.LeftHalf) return -2;
    return a.Picture;
}
}  // namespace

int FakeAlbum::RightPage(bool upper) const {
    // Right-hand pages run from the spine (column 337) to column 656.
    return PageAt(fake_, 337 + 60, 656 - 60, upper ? 143 : 390);
}

// Mirrored, so the left half is read near the spine and the right half near column 17.
int FakeAlbum::LeftPage(bool upper) const {
    // Left-hand pages are mirrored: the picture's left edge at column 336.
    return PageAt(fake_, 336 - 60, 17 + 60, upper ? 143 : 390);
}

// Presses Space, then advances the fake platform by 700 so that the turn is over on return.
void FakeAlbum::TurnAndFinish() {
    fake_.KeyPress(key::Space);
    fake_.Advance(700);
}

}  // namespace pagefold::test
