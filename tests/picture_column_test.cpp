// The save dialog's picture column: what it shows for each selection, and
// the geometry of the scaled fit and the preview window.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "export/picture_column.h"
#include "pictures/bitmap.h"
#include "pictures/bitmap_file.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/metafile.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/gate.h"
#include "tests/support/wait.h"

namespace pagefold {
namespace {

// Each test gets a folder holding one file of each picture kind the column reads, plus three that
// must show nothing: a text file, a two-byte file named as a JPEG, and a folder named as a JPEG.
class PictureColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The upper-case extension is kept on purpose: the first test expects it to show a picture
        // like the lower-case ones.
        test::WriteFile(folder_ / "photo.JPG", test::FlatJpeg(640, 480, test::kRed));
        Bitmap bitmap;
        bitmap.SetSize(30, 20);
        test::WriteFile(folder_ / "picture.bmp", EncodeBitmapFile(bitmap));
        Metafile metafile;
        metafile.SetWidth(30);
        metafile.SetHeight(20);
        {
            // The braces end the canvas before the saves below, so the metafile is written only
            // after the drawing into it is done.
            MetafileCanvas canvas(metafile, ReferenceDevice{320, 240, 1024, 768});
            canvas.StretchDraw(Rect{0, 0, 30, 20}, bitmap);
        }
        metafile.SaveToFile(folder_ / "drawing.wmf");
        // The same metafile is saved under both extensions, and both must report the 30 x 20 set
        // on it, not the reference device's sizes.
        metafile.SaveToFile(folder_ / "drawing.emf");
        test::WriteFile(folder_ / "notes.txt", {'h', 'i'});
        test::WriteFile(folder_ / "fake.jpg", {'n', 'o'});
        std::filesystem::create_directory(folder_ / "sub.jpg");
    }
    // The state after a selection that yields no picture. Its label is "Picture:", unlike the
    // empty label of a column that has never had a selection.
    void ExpectNothing(const std::string& what) {
        EXPECT_EQ(column_.Label(), "Picture:") << what;
        EXPECT_EQ(column_.Caption(), "(None)") << what;
        EXPECT_FALSE(column_.PreviewEnabled()) << what;
        EXPECT_EQ(column_.Picture(), nullptr) << what;
    }

    test::ScratchFolder folder_;
    FakePlatform fake_;
    // Declared after fake_, so it is built after the platform whose image support it takes.
    PictureColumn column_{fake_.Images()};
};

// The label has a leading space, so the size reads as a suffix: 640 x 480 gives " (640x480)".
TEST_F(PictureColumnTest, StartsEmptyThenShowsEachPictureWithItsSize) {
    EXPECT_EQ(column_.Label(), "");
    EXPECT_EQ(column_.Caption(), "(None)");
    EXPECT_FALSE(column_.PreviewEnabled());

    const std::pair<std::string, std::string> pictures[] = {{"photo.JPG", " (640x480)"},
                                                            {"picture.bmp", " (30x20)"},
                                                            {"drawing.wmf", " (30x20)"},
                                                            {"drawing.emf", " (30x20)"}};
    // No reset between selections, so each selection must replace the picture the previous one
    // left.
    for (const auto& [name, label] : pictures) {
        column_.Select(folder_ / name);
        EXPECT_EQ(column_.Label(), label) << name;
        EXPECT_EQ(column_.Caption(), "") << name;
        EXPECT_TRUE(column_.PreviewEnabled()) << name;
        EXPECT_NE(column_.Picture(), nullptr) << name;
    }
}

TEST_F(PictureColumnTest, FoldersMissingFilesAndOtherKindsShowNoPictureSilently) {
    const char* cases[] = {"sub.jpg", "missing.jpg", "notes.txt", "fake.jpg"};
    for (const char* name : cases) {
        // A picture is shown first each time, so every case must clear a shown picture, not only
        // stay empty.
        column_.Select(folder_ / "photo.JPG");
        column_.Select(folder_ / name);
        ExpectNothing(name);
    }
}

TEST_F(PictureColumnTest, TheSameFileLoadsOnceUntilTheDialogOpensAgain) {
    column_.Select(folder_ / "photo.JPG");
    column_.Select(folder_ / "photo.JPG");
    // The second selection of the same path does not load again; Loads() still counts one.
    EXPECT_EQ(column_.Loads(), 1);
    column_.Reset();
    EXPECT_EQ(column_.Picture(), nullptr);
    EXPECT_EQ(column_.Caption(), "(None)");
    EXPECT_EQ(column_.Label(), " (640x480)") << "the label stays from the last run";
    column_.Select(folder_ / "photo.JPG");
    // Reset forgets the last path, so the same file loads again and the count reaches two.
    EXPECT_EQ(column_.Loads(), 2);
}

// Drawing itself is the platform's (the GTK tests draw a damaged picture);
// here, what the column says after a drawing failed, and for how long.
TEST_F(PictureColumnTest, ADrawingFailureIsSaidUntilAnotherFileIsChosen) {
    // DrawFailed sets the caption to "Invalid image" and keeps the label; re-selecting the same
    // file loads nothing, so the caption stays. A different picture clears it, a file that is no
    // picture shows the empty state, and Reset brings back "(None)".
    column_.Select(folder_ / "photo.JPG");
    column_.DrawFailed();
    EXPECT_EQ(column_.Caption(), "Invalid image");
    EXPECT_EQ(column_.Label(), " (640x480)") << "the picture's size stays";
    column_.Select(folder_ / "photo.JPG");  // the same file again: nothing new to say
    EXPECT_EQ(column_.Caption(), "Invalid image");
    column_.Select(folder_ / "picture.bmp");
    EXPECT_EQ(column_.Caption(), "");
    EXPECT_NE(column_.Picture(), nullptr);
    column_.DrawFailed();
    column_.Select(folder_ / "notes.txt");
    ExpectNothing("a file that is no picture, after a failure");
    column_.DrawFailed();
    column_.Reset();
    EXPECT_EQ(column_.Caption(), "(None)") << "the dialog opened again";
}

TEST_F(PictureColumnTest, JpegPicturesDecodeOnAWorkerAndAFileLeftIsNeverDecoded) {
    test::WriteFile(folder_ / "second.jpg", test::SplitJpeg(64, 48, test::kGreen, test::kBlue, {90, true}));
    // A single worker, so one held task blocks everything the column submits after it.
    DecodeService service(kDefaultPictureMemory, 1);
    // The column posts its "picture ready" news through the fake platform, so the callback runs
    // only when the test calls RunPosted.
    column_.DecodeWith(&service, [this](std::function<void()> task) { fake_.PostToMainThread(std::move(task)); });
    int ready = 0;
    column_.SetOnPictureReady([&] { ++ready; });

    // The worker kept busy, so that what the column asks waits in the queue.
    test::Gate busy;
    // The gate task takes the only worker; WaitEntered confirms it is running before the column
    // queues anything behind it.
    const auto busyTicket = service.Submit(busy.Loader(nullptr), false, true);
    ASSERT_TRUE(busy.WaitEntered());
    column_.Select(folder_ / "photo.JPG");
    EXPECT_FALSE(column_.PictureReady()) << "queued behind the busy worker";
    EXPECT_EQ(column_.Label(), " (640x480)") << "the size comes from the header at once";
    column_.Select(folder_ / "second.jpg");  // the first file is left before its turn came
    busy.Open();
    ASSERT_TRUE(test::WaitUntil([&] { return column_.PictureReady(); }));
    fake_.RunPosted();
    EXPECT_EQ(ready, 1) << "news of the file shown, none of the one left";
    // Two worker decodes: the gate task and second.jpg. Leaving photo.JPG while it was still
    // queued dropped it before it was decoded.
    EXPECT_EQ(service.WorkerDecodes(), 2) << "the busy one and the file shown: the file left was never decoded";

    Bitmap expected;
    const test::Bytes bytes = test::ReadFile(folder_ / "second.jpg");
    // The same bytes decoded directly on this thread give the pixels expected; memcmp over
    // StorageBytes compares the whole pixel store.
    DecodeJpeg(bytes.data(), bytes.size(), false, expected);
    const Bitmap* shown = column_.Picture()->DrawingBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::memcmp(shown->Bits(), expected.Bits(), expected.StorageBytes()), 0);
    // No decode by the taker means the bitmap shown is the one the worker produced.
    EXPECT_EQ(service.TakerDecodes(), 0) << "drawing took the worker's pixels";
}

TEST(PictureGeometryTest, ScaledFitKeepsProportionsAndCentres) {
    struct Case {
        int w, h, cw, ch;
        Rect fit;
    };
    const Case cases[] = {
        {640, 480, 160, 200, {0, 40, 160, 160}},   // wide: full width
        {640, 480, 400, 150, {100, 0, 300, 150}},  // wide but the height limits
        {480, 640, 200, 160, {40, 0, 160, 160}},   // tall: full height
        {480, 640, 90, 200, {0, 40, 90, 160}},     // tall but the width limits
        {10, 10, 100, 60, {20, 0, 80, 60}},        // small pictures are enlarged
        {0, 0, 100, 60, {0, 0, 100, 60}},          // no size: fills the control
        {3, 1, 100, 100, {0, 33, 100, 66}},        // truncated
    };
    // The message names both sizes, so a failing case can be found among the seven.
    for (const Case& c : cases)
        EXPECT_EQ(ScaledFit(c.w, c.h, c.cw, c.ch), c.fit) << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
}

// Each axis is the picture plus the window's excess over the panel plus 10, capped at three
// quarters of the monitor: 200 + 0 + 10 = 210, and 100 + 10 + 10 = 120 when the window is 10
// larger. The caps apply separately: 2000 x 50 becomes 768 x 60, not a scaled-down height.
TEST(PictureGeometryTest, PreviewWindowShowsThePictureAtItsSizeUpToThreeQuartersOfTheMonitor) {
    const Point window{320, 240}, panel{320, 240}, monitor{1024, 768};
    EXPECT_EQ(PreviewClientSize({200, 100}, window, panel, monitor), (Point{210, 110}));
    EXPECT_EQ(PreviewClientSize({4000, 3000}, window, panel, monitor), (Point{768, 576}));
    EXPECT_EQ(PreviewClientSize({2000, 50}, window, panel, monitor), (Point{768, 60}));
    EXPECT_EQ(PreviewClientSize({0, 0}, window, panel, monitor), window) << "no picture: the default size";
    EXPECT_EQ(PreviewClientSize({100, 100}, Point{330, 250}, panel, monitor), (Point{120, 120}));
}

}  // namespace
}  // namespace pagefold
