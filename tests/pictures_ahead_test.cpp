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
#include "tools/album_memory.h"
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

TEST(DecodeAheadTest, LargePicturesTurnWithinABudgetThatHoldsOnlyWhatIsShown) {
    // Each picture keeps 5.8 MB of pixels; the budget holds what a spread
    // and its turning pages show, and little more.
    std::vector<Bytes> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(test::SplitJpeg(1600, 1200, test::LeftColour(i), test::RightColour(i)));
    auto pagesAfterTurns = [&](AlbumRun& run) {
        run.OpenAlbum(pictures);
        std::vector<std::array<int, 4>> pages;
        for (int turn = 0; turn < 7; ++turn) {
            run.Settle();
            run.TurnAndFinish();
            pages.push_back({run.LeftPage(true), run.RightPage(true), run.LeftPage(false), run.RightPage(false)});
        }
        return pages;
    };
    AlbumRun unbounded;
    unbounded.Decoding.Workers = 0;
    const auto expected = pagesAfterTurns(unbounded);
    EXPECT_EQ(expected[2], (std::array<int, 4>{4, 6, 5, 7})) << "the third turn shows pictures 4 to 7";

    const uint64_t budget = 48u << 20;
    AlbumRun bounded;
    bounded.Decoding.Workers = 2;
    bounded.Decoding.Memory = budget;
    EXPECT_EQ(pagesAfterTurns(bounded), expected);
    EXPECT_TRUE(bounded.fake_.ErrorReports.empty());
    EXPECT_LE(bounded.form_->Decoder().Memory()->Peak(), budget);
    EXPECT_GT(bounded.form_->Decoder().WorkerDecodes(), 0);
    EXPECT_GT(bounded.form_->Decoder().GivenUp(), 0) << "the budget held some pictures back";
}

// The rule the maker warns by: within the memory it says a round of the
// book needs, every page of the round shows (the window may need less: it
// lets go of pixels its pages no longer draw from); with half of it, the
// window runs out on some turn and says so.
TEST(DecodeAheadTest, TheMemoryTheMakerMeasuresIsWhatTheWindowNeedsForEachTurn) {
    for (int count : {5, 8, 9}) {
        SCOPED_TRACE(testing::Message() << count << " pictures");
        std::vector<Bytes> pictures;
        std::vector<JpegHeader> headers;
        for (int i = 0; i < count; ++i) {
            pictures.push_back(test::SplitJpeg(1600, 1200, test::LeftColour(i % 8), test::RightColour(i % 8),
                                               JpegEncoding{90, i % 2 == 1}));
            headers.push_back(ReadJpegHeader(pictures.back().data(), pictures.back().size()));
        }
        const uint64_t needed = PicturesTooLargeTogether(headers, UINT64_MAX).Most;
        ASSERT_GT(needed, 0u);
        EXPECT_TRUE(PicturesTooLargeTogether(headers, needed).Pictures.empty());
        EXPECT_FALSE(PicturesTooLargeTogether(headers, needed - 1).Pictures.empty());
        auto reportsInARound = [&](uint64_t memory) {
            AlbumRun run;
            run.Decoding.Workers = 0;  // nothing ahead: what the turns themselves hold
            run.Decoding.Memory = memory;
            run.OpenAlbum(pictures);
            for (int click = 0; click < count + 4; ++click) run.TurnAndFinish();
            return run.fake_.ErrorReports.size();
        };
        EXPECT_EQ(reportsInARound(needed), 0u);
        EXPECT_GT(reportsInARound(needed / 2), 0u);
    }
}

}  // namespace
}  // namespace pagefold
