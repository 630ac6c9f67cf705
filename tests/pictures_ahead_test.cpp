// The window with its pictures decoded ahead on workers: the same frames and
// the same error reports, at the same ticks, as decoding each picture when a
// frame first needs it; within its memory budget.
#include <gtest/gtest.h>

#include <jerror.h>

#include <array>
#include <functional>
#include <string_view>
#include <thread>

#include "tests/support/gate.h"
#include "tests/support/wait.h"
#include "tests/support/window_fixture.h"
#include "window/pictures_ahead.h"

namespace pagefold {
namespace {

using test::Bytes;

// What the user saw: a fingerprint of the screen after every step, and the
// error reports, each with the step it came at.
struct Seen {
    std::vector<size_t> Frames;
    std::vector<std::string> Reports;
    bool operator==(const Seen&) const = default;
};

class AlbumRun : public test::FakeAlbum {
public:
    // Waits for the workers to finish what the window planned, so that the
    // pictures the next click loads were really decoded ahead.
    void Settle() {
        fake_.RunIdle();  // the window plans its decoding after its first frame
        ASSERT_TRUE(test::WaitUntil([&] { return form_->Ahead().Settled(); })) << "decoding ahead never settled";
    }
    void Record(Seen& seen) {
        const auto* bytes = reinterpret_cast<const char*>(fake_.Screen.Data());
        seen.Frames.push_back(std::hash<std::string_view>{}(std::string_view(bytes, 677 * 535 * 4)));
        while (seen.Reports.size() < fake_.ErrorReports.size())
            seen.Reports.push_back(std::to_string(seen.Frames.size()) + ": " + fake_.ErrorReports[seen.Reports.size()]);
    }
    // Nine clicks through an album of seven (a reset among them), a restart
    // from the menu, and three more; every tick recorded.
    Seen Through(const std::vector<Bytes>& pictures, bool settle) {
        OpenAlbum(pictures);
        if (AfterOpen) AfterOpen();
        Seen seen;
        Record(seen);
        auto click = [&] {
            if (settle) Settle();
            fake_.KeyPress(key::Space);
            Record(seen);
            for (int tick = 0; tick < 66; ++tick) {
                fake_.Advance(10);
                Record(seen);
            }
        };
        for (int i = 0; i < 9; ++i) click();
        form_->CloseBookFromMenu();
        fake_.RunIdle();
        Record(seen);
        for (int i = 0; i < 3; ++i) click();
        return seen;
    }
    // Runs once the album is open, before the first click.
    std::function<void()> AfterOpen;
};

std::vector<Bytes> MixedAlbum() {
    std::vector<Bytes> pictures;
    for (int i = 0; i < 7; ++i) {
        const bool progressive = i % 2 == 1;
        pictures.push_back(test::SplitJpeg(200 + 16 * i, 150 + 8 * i, test::LeftColour(i), test::RightColour(i),
                                           JpegEncoding{90, progressive}));
    }
    // Picture 5's header reads, its scans do not.
    pictures[5] = test::WithBrokenSecondScan(pictures[5]);
    return pictures;
}

TEST(DecodeAheadTest, FramesAndReportsAreThoseOfDecodingAtThePaint) {
    AlbumRun atPaint;
    atPaint.Decoding.Workers = 0;
    const Seen expected = atPaint.Through(MixedAlbum(), false);
    // The broken picture is reported once each time a click loads it.
    ASSERT_FALSE(expected.Reports.empty());
    for (const std::string& report : expected.Reports)
        EXPECT_NE(report.find("JPEG error #" + std::to_string(JERR_BAD_COMPONENT_ID)), std::string::npos);

    AlbumRun ahead;
    ahead.Decoding.Workers = 2;
    const Seen seen = ahead.Through(MixedAlbum(), true);
    EXPECT_EQ(seen.Reports, expected.Reports);
    EXPECT_TRUE(seen.Frames == expected.Frames);
    EXPECT_GT(ahead.form_->Decoder().WorkerDecodes(), 0);
    EXPECT_EQ(ahead.form_->Decoder().TakerDecodes(), 0) << "every picture shown was decoded ahead";
    EXPECT_EQ(atPaint.form_->Decoder().WorkerDecodes(), 0);
}

TEST(DecodeAheadTest, ThePlanIsWhatTheNextClicksLoadForAlbumsOfOneToNinePictures) {
    // Were a click to load a picture the plan missed, its first frame would
    // decode it on the window's thread.
    for (int count = 1; count <= 9; ++count) {
        SCOPED_TRACE(testing::Message() << count << " pictures");
        std::vector<Bytes> pictures;
        for (int i = 0; i < count; ++i) pictures.push_back(test::ColouredPicture(i % test::kMaxColouredPictures));
        AlbumRun run;
        run.Decoding.Workers = 1;
        run.OpenAlbum(pictures);
        for (int click = 0; click < count + 4; ++click) {
            run.Settle();
            run.TurnAndFinish();
        }
        EXPECT_EQ(run.form_->Decoder().TakerDecodes(), 0);
        EXPECT_GT(run.form_->Decoder().WorkerDecodes(), 0);
    }
}

TEST(DecodeAheadTest, ClicksFasterThanTheWorkersGiveTheSameFrames) {
    AlbumRun atPaint;
    atPaint.Decoding.Workers = 0;
    const Seen expected = atPaint.Through(MixedAlbum(), false);

    // Every click outruns the workers: both are held busy for the whole run,
    // so every picture planned ahead is still waiting when a click needs it.
    AlbumRun outrun;
    outrun.Decoding.Workers = 2;
    test::Gate first, second;
    std::shared_ptr<DecodeTicket> holdingFirst, holdingSecond;
    int workerDecodesBefore = 0;  // the first spread, decoded as the album opened
    outrun.AfterOpen = [&] {
        DecodeService& decoder = outrun.form_->Decoder();
        holdingFirst = decoder.Submit(first.Loader(nullptr), false, true);
        holdingSecond = decoder.Submit(second.Loader(nullptr), false, true);
        ASSERT_TRUE(first.WaitEntered() && second.WaitEntered()) << "both workers held";
        workerDecodesBefore = decoder.WorkerDecodes();
    };
    const Seen seen = outrun.Through(MixedAlbum(), false);
    const int workerDecodes = outrun.form_->Decoder().WorkerDecodes() - workerDecodesBefore;
    const int takerDecodes = outrun.form_->Decoder().TakerDecodes();
    first.Open();
    second.Open();
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(workerDecodes, 0) << "no worker got to a picture after the first spread";
    EXPECT_GT(takerDecodes, 0) << "the clicks decoded what they showed themselves";

    // And as it comes: the workers free, the clicks as fast as they go.
    AlbumRun racing;
    racing.Decoding.Workers = 2;
    EXPECT_TRUE(racing.Through(MixedAlbum(), false) == expected);
}

TEST(DecodeAheadTest, PagesKeepOnlyWhatTheyShowSoLargePicturesTurnWithinASmallBudget) {
    // Eight photographs whose full decodes (5.8 MB each, six of them on the
    // screen during a turn) need more than the whole budget together: each
    // page keeps only its own 320 x 240 (230 KB), so every turn shows them.
    std::vector<Bytes> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(
            test::SplitJpeg(1600, 1200, test::LeftColour(i), test::RightColour(i), JpegEncoding{90, i % 2 == 1}));
    const uint64_t budget = 24u << 20;  // about four full decodes, or two with their working memory
    AlbumRun run;
    run.Decoding.Workers = 2;
    run.Decoding.Memory = budget;
    run.OpenAlbum(pictures);
    std::vector<std::array<int, 4>> pages;
    for (int turn = 0; turn < 7; ++turn) {
        run.Settle();
        run.TurnAndFinish();
        pages.push_back({run.LeftPage(true), run.RightPage(true), run.LeftPage(false), run.RightPage(false)});
    }
    EXPECT_EQ(pages[2], (std::array<int, 4>{4, 6, 5, 7})) << "the third turn shows pictures 4 to 7";
    EXPECT_TRUE(run.fake_.ErrorReports.empty()) << run.fake_.ErrorReports[0];
    EXPECT_LE(run.form_->Decoder().Memory()->Peak(), budget);
    run.Settle();
    // Settled, the window holds its pages and those planned ahead: a page's
    // worth each.
    EXPECT_LE(run.form_->Decoder().Memory()->InUse(), 12u * 320 * 240 * 3);
}

}  // namespace
}  // namespace pagefold
