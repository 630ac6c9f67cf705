// The album opens behind the window's first frame: the cover shows while the
// copy is made, the first click waits for the album only if it must, a
// failure is reported as an open's always was, and a window closed during
// the copy stops it and leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "album/album_reader.h"
#include "album/temporary_copy.h"
#include "tests/support/gate.h"
#include "tests/support/window_fixture.h"
#include "window/error_report.h"

namespace pagefold {
namespace {

class AlbumOpeningTest : public test::FakeAlbumTest {
protected:
    // Every opening waits at the gate before it starts its copy.
    void SetUp() override {
        Opener = [this](const std::string& path, const std::atomic<bool>* cancel) {
            gate_.Hold();
            return AlbumReader::Open(path, cancel);
        };
    }
    // Opens the gate a moment from now, from another thread, while this one
    // goes on (into a click that waits, say).
    std::thread OpenGateSoon() {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate_.Open();
        });
    }
    test::Gate gate_;
};

// Where the system keeps the name of an open file (Windows) and a user's
// albums may run in two sessions, each album's copy has a name of its own,
// and a copy an album left behind (it crashed) goes at the next open while
// one still open stays. On Linux the copy keeps its one name.
TEST(TemporaryCopyTest, EachAlbumsCopyHasItsNameWhereTheSystemKeepsOpenNames) {
    const test::PrivateTmpdir tmpdir;
    const test::ScratchFolder work;
    const std::string album = work / "album";
    const test::Bytes viewer = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
    const std::vector<test::Bytes> pictures = {test::ColouredPicture(0)};
    test::WriteFile(album, test::RawAlbum(viewer, pictures, test::TrueOffsets(viewer, pictures), 1));
    auto exists = [](const std::string& name) { return std::filesystem::exists(TemporaryCopyPath(name)); };
#ifdef _WIN32
    const std::string a = NewTemporaryCopyName(), b = NewTemporaryCopyName();
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_EQ(name.size(), 24u) << name;
        EXPECT_EQ(name.rfind("tmp-", 0), 0u) << name;
        EXPECT_EQ(name.substr(20), ".pic") << name;
        EXPECT_EQ(name.substr(4, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
    const std::string leftBehind = "tmp-00000000000000aa.pic";
    ASSERT_EQ(CopyToTemporaryCopy(album, nullptr, leftBehind), "");
    AlbumReader::Opened open = AlbumReader::Open(album);
    ASSERT_TRUE(open.Stream.has_value());
    AlbumReader::Opened second = AlbumReader::Open(album);
    ASSERT_TRUE(second.Stream.has_value()) << "a second album opens beside the first";
    EXPECT_NE(second.CopyName, open.CopyName);
    EXPECT_FALSE(exists(leftBehind)) << "the copy left behind went";
    EXPECT_TRUE(exists(open.CopyName)) << "the open copy stayed";
    for (AlbumReader::Opened* opened : {&open, &second}) {
        opened->Stream.reset();
        DeleteTemporaryCopy(opened->CopyName);
        EXPECT_FALSE(exists(opened->CopyName));
    }
#else
    EXPECT_EQ(NewTemporaryCopyName(), "tmp.pic");
    AlbumReader::Opened open = AlbumReader::Open(album);
    EXPECT_EQ(open.CopyName, "tmp.pic");
    EXPECT_TRUE(exists("tmp.pic"));
    open.Stream.reset();
    DeleteTemporaryCopy(open.CopyName);
    EXPECT_FALSE(exists("tmp.pic"));
#endif
}

TEST_F(AlbumOpeningTest, TheCoverShowsWhileTheAlbumOpensAndTheFirstClickWaitsForIt) {
    std::vector<test::Bytes> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(test::ColouredPicture(i));
    StartAlbum(pictures);
    ASSERT_TRUE(gate_.WaitEntered());
    // The first frame is on the screen, the album not yet open.
    EXPECT_FALSE(form_->AlbumOpened());
    EXPECT_EQ(form_->Album.ImageCount, 0);
    EXPECT_GT(fake_.Paints, 0);
    EXPECT_NE(fake_.ScreenPixel(500, 300), FakePlatform::kNeverPainted) << "the cover";
    EXPECT_NE(fake_.ScreenPixel(5, 5), FakePlatform::kNeverPainted) << "the frame";
    EXPECT_EQ(RightPage(true), -1);

    std::thread opener = OpenGateSoon();
    fake_.KeyPress(key::Space);  // waits for the album, then turns
    opener.join();
    EXPECT_EQ(form_->Album.ImageCount, 4);
    fake_.Advance(700);
    EXPECT_EQ(RightPage(true), 0);
    EXPECT_EQ(LeftPage(true), 1);
    EXPECT_TRUE(fake_.ErrorReports.empty());
}

TEST_F(AlbumOpeningTest, AnAlbumOpenedMeanwhileDecodesItsFirstSpreadBeforeAnyClick) {
    std::vector<test::Bytes> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(test::ColouredPicture(i));
    Decoding.Workers = 1;
    StartAlbum(pictures);
    ASSERT_TRUE(gate_.WaitEntered());
    gate_.Open();
    AwaitOpening();
    EXPECT_EQ(form_->Album.ImageCount, 4);
    EXPECT_TRUE(form_->Ahead().Holds(0) && form_->Ahead().Holds(3)) << "planned once the album opened";
}

// A report with the temporary copy's name written as "tmp.pic": on Windows
// each opening's copy has a random name of its own ("tmp-" and 16 digits).
std::vector<std::string> WithOneCopyName(std::vector<std::string> reports) {
    for (std::string& report : reports)
        for (size_t at = report.find("tmp-"); at != std::string::npos; at = report.find("tmp-", at + 1))
            if (report.compare(at + 20, 4, ".pic") == 0) report.replace(at, 24, "tmp.pic");
    return reports;
}

TEST_F(AlbumOpeningTest, AFailureAfterTheFirstFrameIsReportedAsAnOpenAlwaysWas) {
    // What opening a missing album has always said.
    std::string expected;
    try {
        AlbumReader reader;
        reader.OpenAlbum(work_ / "missing");
    } catch (const std::exception& error) {
        expected = ErrorReportText(error.what());
    }
    ASSERT_FALSE(expected.empty());

    form_ = std::make_unique<AlbumForm>(fake_, Decoding);
    form_->ExecutablePath = work_ / "missing";
    form_->Opener = Opener;
    form_->Create();
    form_->SetLeft(173);
    form_->SetTop(116);
    form_->Show();
    fake_.RunIdle();
    ASSERT_TRUE(gate_.WaitEntered());
    EXPECT_TRUE(fake_.ErrorReports.empty()) << "nothing yet: the cover shows";
    EXPECT_NE(fake_.ScreenPixel(500, 300), FakePlatform::kNeverPainted);
    gate_.Open();
    AwaitOpening();
    EXPECT_EQ(WithOneCopyName(fake_.ErrorReports), WithOneCopyName({expected}));
    // The window goes on with an empty book: a click turns the cover, and
    // says nothing more.
    fake_.KeyPress(key::Space);
    fake_.Advance(700);
    EXPECT_EQ(WithOneCopyName(fake_.ErrorReports), WithOneCopyName({expected}));
    EXPECT_FALSE(form_->cover.Visible());
}

TEST_F(AlbumOpeningTest, AWindowClosedWhileTheAlbumOpensStopsTheCopyAndLeavesNothing) {
    // The copy is told to stop before its first piece: what it sees then.
    std::atomic<bool> stopSeen{false};
    std::string outcome;
    Opener = [&](const std::string& path, const std::atomic<bool>* cancel) {
        gate_.Hold();
        stopSeen = cancel && cancel->load();
        try {
            return AlbumReader::Open(path, cancel);
        } catch (const std::exception& error) {
            outcome = error.what();
            throw;
        }
    };
    test::Bytes big = test::ColouredPicture(0);
    big.resize(size_t{64} << 20, 0);
    StartAlbum({big});
    ASSERT_TRUE(gate_.WaitEntered());
    std::thread opener = OpenGateSoon();
    form_->Destroy();  // the window's end: stops the copy, waits for it, deletes it
    form_.reset();
    opener.join();
    EXPECT_TRUE(stopSeen);
    EXPECT_NE(outcome.find("the program is ending"), std::string::npos) << outcome;
    EXPECT_FALSE(test::Exists(TemporaryCopyPath()));
    EXPECT_TRUE(fake_.ErrorReports.empty()) << "an ending window reports nothing";
}

}  // namespace
}  // namespace pagefold
