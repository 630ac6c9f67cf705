// The decode service: pictures decoded ahead on workers give the pixels and
// failures the synchronous path gives, once per ticket; giving up, stopping
// and the memory budget.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "pictures/decode_service.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/resampling.h"
#include "tests/support/fixtures.h"
#include "tests/support/gate.h"
#include "tests/support/wait.h"

namespace pagefold {
namespace {

using test::Bytes;

std::shared_ptr<const JpegData> DataOf(Bytes bytes) {
    auto data = std::make_shared<JpegData>();
    data->Bytes = std::move(bytes);
    return data;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel()) return false;
    if (a.Empty()) return true;
    if (a.BitsPerPixel() == 8 && std::memcmp(a.Colours().data(), b.Colours().data(), sizeof(ColourTable)) != 0)
        return false;
    return std::memcmp(a.Bits(), b.Bits(), a.StorageBytes()) == 0;
}

// What the synchronous path makes of `bytes`: the bitmap, and the message.
struct Synchronous {
    Bitmap bitmap;
    std::string message;
};
Synchronous DecodeHere(const Bytes& bytes, bool quantize) {
    Synchronous result;
    result.message = test::MessageOf([&] { DecodeJpeg(bytes.data(), bytes.size(), quantize, result.bitmap); });
    return result;
}

// Waits until `ticket` is decoded; a decoding that never ends fails the test.
void WaitDecoded(DecodeTicket& ticket) {
    ASSERT_TRUE(test::WaitUntil([&] { return ticket.Decoded(); })) << "the worker never finished";
}

TEST(DecodeServiceTest, PicturesDecodedAheadAreTheSynchronousBitmapsDecodedOnce) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool quantize;
    };
    const Bytes blue = test::FlatJpeg(64, 64, test::kBlue);
    const Case cases[] = {
        {"baseline colour", test::SplitJpeg(35, 39, test::kRed, test::kBlue), false},
        {"progressive colour", test::SplitJpeg(64, 48, test::kGreen, test::kYellow, {85, true}), false},
        {"eight-bit", test::SplitJpeg(40, 30, test::kRed, test::kGreen), true},
        {"grayscale", test::GrayRampJpeg(50, 20), false},
        {"fails in its second scan", test::WithBrokenSecondScan(test::FlatJpeg(32, 32, test::kRed, {90, true})), false},
        {"truncated in its rows", Bytes(blue.begin(), blue.end() - 200), false},
        {"no bytes", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Synchronous expected = DecodeHere(c.bytes, c.quantize);
        DecodeService service(kDefaultPictureMemory, 2);
        auto ticket = service.Submit(DataOf(c.bytes), c.quantize, true);
        WaitDecoded(*ticket);
        for (int take = 0; take < 2; ++take) {  // every taker gets the one result
            Bitmap partial;
            Bitmap got;
            const std::string message = test::MessageOf([&] { got = ticket->Take(partial); });
            EXPECT_EQ(message, expected.message.empty() ? "(no error)" : expected.message);
            EXPECT_TRUE(SamePixels(partial, expected.bitmap));
            if (message == "(no error)") {
                EXPECT_TRUE(SamePixels(got, expected.bitmap));
            }
        }
        EXPECT_EQ(service.WorkerDecodes(), 1);
        EXPECT_EQ(service.TakerDecodes(), 0);
    }
}

TEST(DecodeServiceTest, APictureOfTheAlbumSharesTheTicketsPixelsAndRaisesItsFailureOnce) {
    DecodeService service(kDefaultPictureMemory, 1);
    const Bytes good = test::FlatJpeg(48, 32, test::kRed, {90, true});
    auto ticket = service.Submit(DataOf(good), false, true);
    JpegImage first, second;
    first.LoadFromBytes(good);
    first.DecodeThrough(ticket);
    second.Assign(first);  // a copy made before the pixels: shares the ticket
    EXPECT_TRUE(first.Decoded().SharesPixelsWith(second.Decoded()));
    EXPECT_EQ(service.WorkerDecodes() + service.TakerDecodes(), 1);

    const Bytes broken = test::WithBrokenSecondScan(test::FlatJpeg(32, 32, test::kRed, {90, true}));
    JpegImage failing;
    failing.LoadFromBytes(broken);
    failing.DecodeThrough(service.Submit(DataOf(broken), false, true));
    EXPECT_NE(test::MessageOf([&] { failing.Decoded(); }), "(no error)");
    EXPECT_EQ(test::MessageOf([&] { failing.Decoded(); }), "(no error)");  // kept, not raised again
}

TEST(DecodeServiceTest, WithoutWorkersTheTakerDecodes) {
    DecodeService service(kDefaultPictureMemory, 0);
    const Bytes bytes = test::SplitJpeg(30, 20, test::kRed, test::kBlue);
    auto ticket = service.Submit(DataOf(bytes), false, true);
    Bitmap partial;
    EXPECT_TRUE(SamePixels(ticket->Take(partial), DecodeHere(bytes, false).bitmap));
    EXPECT_EQ(service.TakerDecodes(), 1);
    EXPECT_EQ(service.WorkerDecodes(), 0);
}

TEST(DecodeServiceTest, AGivenUpDecodingIsDecodedByWhoeverNeedsThePicture) {
    const Bytes bytes = test::SplitJpeg(64, 64, test::kGreen, test::kBlue, {90, true});
    {
        SCOPED_TRACE("given up while the worker reads the bytes");
        DecodeService service(kDefaultPictureMemory, 1);
        test::Gate gate;
        auto ticket = service.Submit(gate.Loader(DataOf(bytes)), false, true);
        ASSERT_TRUE(gate.WaitEntered());
        ticket->Cancel();
        gate.Open();
        Bitmap partial;
        EXPECT_TRUE(SamePixels(ticket->Take(partial), DecodeHere(bytes, false).bitmap));
        EXPECT_EQ(service.WorkerDecodes(), 0);
        EXPECT_EQ(service.TakerDecodes(), 1);
        EXPECT_EQ(service.GivenUp(), 1);
    }
    {
        SCOPED_TRACE("given up while still queued behind another");
        DecodeService service(kDefaultPictureMemory, 1);
        test::Gate gate;
        auto first = service.Submit(gate.Loader(DataOf(bytes)), false, true);
        ASSERT_TRUE(gate.WaitEntered());
        auto second = service.Submit(DataOf(bytes), false, true);
        second->Cancel();
        gate.Open();
        WaitDecoded(*first);
        EXPECT_FALSE(second->Decoded());
        Bitmap partial;
        EXPECT_TRUE(SamePixels(second->Take(partial), DecodeHere(bytes, false).bitmap));
        EXPECT_EQ(service.WorkerDecodes(), 1);
        EXPECT_EQ(service.TakerDecodes(), 1);
    }
}

TEST(DecodeServiceTest, StoppingEndsTheDecodingsInFlightAndTheirTakersHearOfIt) {
    DecodeService service(kDefaultPictureMemory, 1);
    test::Gate gate;
    const Bytes bytes = test::FlatJpeg(64, 64, test::kRed);
    auto running = service.Submit(gate.Loader(DataOf(bytes)), false, true);
    ASSERT_TRUE(gate.WaitEntered());
    auto queued = service.Submit(DataOf(bytes), false, true);
    service.Stop();
    gate.Open();
    Bitmap partial;
    EXPECT_EQ(test::MessageOf([&] { running->Take(partial); }), "Decoding stopped");
    EXPECT_EQ(test::MessageOf([&] { queued->Take(partial); }), "Decoding stopped");
    EXPECT_EQ(service.WorkerDecodes(), 1);
}

// The calling thread's priority, and how the system schedules it.
struct Scheduling {
    int priority = -100, policy = -1;
};

Scheduling ThisThreadsScheduling() {
#ifdef _WIN32
    return {GetThreadPriority(GetCurrentThread()), 0};
#else
    return {::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), sched_getscheduler(0)};
#endif
}

TEST(DecodeServiceTest, WorkersKeepTheWindowsShareOfTheProcessor) {
    // The window waits for pictures a worker is decoding: a worker at a lower
    // priority than the window would leave it waiting behind every other busy
    // program. Workers only give way to the window's wake-ups.
    DecodeService service(kDefaultPictureMemory, 1);
    Scheduling seen;
    const Bytes bytes = test::FlatJpeg(16, 16, test::kRed);
    auto ticket = service.Submit(
        [&seen, data = DataOf(bytes)]() -> std::shared_ptr<const JpegData> {
            seen = ThisThreadsScheduling();
            return data;
        },
        false, true);
    WaitDecoded(*ticket);
    EXPECT_EQ(seen.priority, ThisThreadsScheduling().priority);
#ifndef _WIN32
    EXPECT_EQ(seen.policy, SCHED_BATCH);  // batch work, after the window's wake-ups
#endif
    EXPECT_EQ(service.WorkerDecodes(), 1);
}

TEST(DecodeServiceTest, AReadThatFailsOnTheWorkerLeavesTheReadToTheCaller) {
    DecodeService service(kDefaultPictureMemory, 1);
    auto ticket = service.Submit([]() -> std::shared_ptr<const JpegData> { throw ReadError(); }, false, true);
    EXPECT_EQ(ticket->Data(), nullptr);
}

// --- The memory budget ---------------------------------------------------------

// A picture of a few hundred bytes that declares `width` x `height` pixels.
Bytes Bomb(int width, int height) { return test::WithDeclaredSize(test::FlatJpeg(16, 16, test::kRed), width, height); }

TEST(DecodeServiceTest, APictureLargerThanTheWholeBudgetFailsBeforeAnyAllocation) {
    struct Case {
        const char* name;
        uint64_t budget;
        Bytes bytes;
    };
    const Case cases[] = {
        {"bitmap alone past the budget", 20u << 20, Bomb(3000, 3000)},  // 27 MB of pixels
        {"four bombs, the default budget", kDefaultPictureMemory, Bomb(18900, 18900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeService service(c.budget, 1);
        std::vector<JpegImage> held(4);
        for (JpegImage& picture : held) {
            picture.LoadFromBytes(c.bytes);
            picture.DecodeThrough(service.Submit(DataOf(c.bytes), false, false));
            EXPECT_EQ(test::MessageOf([&] { picture.Decoded(); }), "Out of system resources");
        }
        EXPECT_EQ(service.Memory()->Peak(), 0u);
    }
}

TEST(DecodeServiceTest, TheHeaderTellsWhatDecodingTakesOfTheBudget) {
    // The maker refuses pictures by this figure; the viewer charges its budget
    // by what it decodes. The two must agree, or the maker lets through
    // pictures no viewer can show.
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"baseline colour", test::SplitJpeg(300, 200, test::kRed, test::kBlue)},
        {"progressive colour (whole-picture coefficients)",
         test::SplitJpeg(301, 199, test::kGreen, test::kYellow, {85, true})},
        {"grayscale (eight bits)", test::GrayRampJpeg(123, 77)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto budget = std::make_shared<MemoryBudget>(kDefaultPictureMemory);
        Bitmap bitmap;
        DecodeLimits limits;
        limits.Memory = budget;
        DecodeJpeg(c.bytes.data(), c.bytes.size(), false, bitmap, limits);
        EXPECT_EQ(ReadJpegHeader(c.bytes.data(), c.bytes.size()).MemoryToDecode, budget->Peak());
        EXPECT_GT(budget->Peak(), bitmap.StorageBytes());
    }
    // A progressive picture of 196 megapixels: its bitmap is within the
    // one-picture cap, its bitmap and coefficients together are not.
    const Bytes panorama = test::WithDeclaredSize(test::FlatJpeg(16, 16, test::kRed, {90, true}), 14000, 14000);
    const JpegHeader header = ReadJpegHeader(panorama.data(), panorama.size());
    EXPECT_LE(DecodedBytes(header), kMaxBitmapBytes);
    EXPECT_GT(header.MemoryToDecode, kDefaultPictureMemory);
}

TEST(DecodeServiceTest, PicturesTogetherStayWithinTheBudgetAndFreedPixelsMakeRoom) {
    // Each keeps 12 MB of pixels and needs about 8 MB more while it decodes:
    // 48 MiB hold three.
    const uint64_t budget = 48u << 20;
    DecodeService service(budget, 0);
    const Bytes bytes = Bomb(2000, 2000);
    std::vector<std::unique_ptr<JpegImage>> held;
    std::vector<std::string> messages;
    for (int i = 0; i < 4; ++i) {
        auto picture = std::make_unique<JpegImage>();
        picture->LoadFromBytes(bytes);
        picture->DecodeThrough(service.Submit(DataOf(bytes), false, false));
        messages.push_back(test::MessageOf([&] { picture->Decoded(); }));
        held.push_back(std::move(picture));
    }
    EXPECT_EQ(messages,
              (std::vector<std::string>{"(no error)", "(no error)", "(no error)", "Out of system resources"}));
    EXPECT_LE(service.Memory()->Peak(), budget);
    EXPECT_EQ(service.Memory()->InUse(), 3 * Bitmap::RowBytesFor(2000, 24) * 2000);

    held.erase(held.begin());  // a picture no longer shown lets its pixels go
    auto again = std::make_unique<JpegImage>();
    again->LoadFromBytes(bytes);
    again->DecodeThrough(service.Submit(DataOf(bytes), false, false));
    EXPECT_EQ(test::MessageOf([&] { again->Decoded(); }), "(no error)");
}

TEST(DecodeServiceTest, NoRoomAheadLeavesThePictureToItsTakerWhoAsksForRoomFirst) {
    const uint64_t budget = 48u << 20;
    DecodeService service(budget, 1);
    const Bytes bytes = Bomb(2000, 2000);
    std::vector<Bitmap> shown;
    for (int i = 0; i < 3; ++i) {
        Bitmap partial;
        shown.push_back(service.Submit(DataOf(bytes), false, false)->Take(partial));
    }
    auto ahead = service.Submit(DataOf(bytes), false, true);
    // The worker finds no room and gives the picture up: it is not decoded.
    while (service.GivenUp() == 0) std::this_thread::yield();
    EXPECT_FALSE(ahead->Decoded());
    int released = 0;
    service.Memory()->SetReleaser([&] {
        ++released;
        shown.pop_back();
    });
    Bitmap partial;
    EXPECT_EQ(test::MessageOf([&] { ahead->Take(partial); }), "(no error)");
    EXPECT_EQ(released, 1);
    EXPECT_EQ(service.WorkerDecodes(), 0);
    EXPECT_LE(service.Memory()->Peak(), budget);
}

// A ticket for a page keeps only the picture's place on the page: decoded at
// a reduced scale where the picture is at least twice that, then averaged;
// the pixels those of the full decode averaged, within a level or two.
TEST(DecodeServiceTest, APagesTicketKeepsThePlaceItsPictureTakesOnThePage) {
    // A smooth picture with detail in it: a gradient crossed by bands.
    auto painted = [](int width, int height, bool progressive) {
        Bytes rgb(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                p[0] = static_cast<uint8_t>(255 * x / width);
                p[1] = static_cast<uint8_t>(((x / 40 + y / 40) % 2) ? 200 : 60);
                p[2] = static_cast<uint8_t>(255 * y / height);
            }
        return test::EncodeRgb(rgb, width, height, JpegEncoding{92, progressive});
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;  // its place on a 320 x 240 page
        bool reduced;       // smaller than the picture
    };
    const Case cases[] = {
        {"4:3, eight times the page: decoded at 1/8, its place exactly", painted(2560, 1920, false), 320, 240, true},
        {"4:3, six times: decoded at 1/4, then averaged", painted(2000, 1500, false), 320, 240, true},
        {"3:4 progressive", painted(1200, 1600, true), 180, 240, true},
        {"16:9", painted(1920, 1080, false), 320, 180, true},
        {"smaller than the page: as it is", painted(200, 150, false), 200, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeService service(kDefaultPictureMemory, 1);
        auto ticket = service.Submit(DataOf(c.bytes), false, true, Point{320, 240});
        WaitDecoded(*ticket);
        Bitmap partial;
        const Bitmap kept = ticket->Take(partial);
        ASSERT_EQ(kept.Width(), c.width);
        ASSERT_EQ(kept.Height(), c.height);
        const Bitmap full = DecodeHere(c.bytes, false).bitmap;
        const Bitmap reference = c.reduced ? ReducedByArea(full, c.width, c.height) : full;
        double total = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width * 3; ++x) total += std::abs(kept.Row(y)[x] - reference.Row(y)[x]);
        EXPECT_LE(total / (c.width * c.height * 3.0), 2.0) << "mean difference from the full decode averaged";
        EXPECT_LE(service.Memory()->InUse(), kept.StorageBytes()) << "the larger decode is gone";
    }
}

}  // namespace
}  // namespace pagefold
