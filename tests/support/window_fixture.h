// An album window on the fake platform, showing an album of split-coloured
// pictures: picture i has the colour LeftColour(i) on its left half and
// RightColour(i) on its right, so one pixel tells which picture a page shows
// and whether it is mirrored.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "tests/support/fixtures.h"
#include "window/album_form.h"

namespace pagefold::test {

inline constexpr int kMaxColouredPictures = 8;
Rgb LeftColour(int picture);
Rgb RightColour(int picture);
Bytes ColouredPicture(int picture);

// What a screen pixel shows: picture `Picture`'s left or right half, or
// nothing of any picture (-1).
struct Seen {
    int Picture = -1;
    bool LeftHalf = false;
};
Seen Identify(uint32_t pixel);

// The window and everything around it, for one album.
class FakeAlbum {
public:
    // Makes an album of `pictures` (bytes of each), creates the window as
    // start-up does (StartAlbum), and shows it at (173, 116).
    void OpenAlbum(const std::vector<Bytes>& pictures);
    // The same up to the first frame, the album still opening behind it.
    void StartAlbum(const std::vector<Bytes>& pictures);
    // The album opens behind the first frame: waits until it has, and lets
    // the window take it (as its event loop does).
    void AwaitOpening();
    // An album of `count` coloured pictures.
    void OpenColouredAlbum(int count);

    // The picture a page position shows on screen, checked at two pixels
    // (left and right part of the page) so a mirrored page does not pass:
    // -1 when it shows no picture, -2 when the two pixels disagree.
    int RightPage(bool upper) const;
    int LeftPage(bool upper) const;

    // Turns one page with a key and lets the animation finish.
    void TurnAndFinish();

    std::string AlbumPath() const { return work_ / "album"; }

    // How the next window made by OpenAlbum decodes its pictures, and opens
    // its album (unset: as the program does).
    PictureDecoding Decoding;
    std::function<AlbumReader::Opened(const std::string&, const std::atomic<bool>*)> Opener;

    PrivateTmpdir tmpdir_;
    ScratchFolder work_;
    FakePlatform fake_;
    std::unique_ptr<AlbumForm> form_;
};

class FakeAlbumTest : public ::testing::Test, public FakeAlbum {};

}  // namespace pagefold::test
