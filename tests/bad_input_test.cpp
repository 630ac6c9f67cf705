// Bad albums and bad pictures, as one table each: every case gives its
// message (or a clear one), the program goes on, and memory stays bounded.
#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>
#include <malloc.h>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>  // after windows.h
#endif

#include <chrono>
#include <cstdio>

#include "base/errors.h"
#include "pictures/jpeg_image.h"
#include "tests/support/window_fixture.h"

namespace pagefold {
namespace {

using test::Bytes;

std::string Jpeg(int code) { return "JPEG error #" + std::to_string(code); }

#ifdef _WIN32
// Bytes of memory the process has to itself (the heap, and the rest).
size_t HeapInUse() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters);
    return counters.PrivateUsage;
}
#else
// Bytes of heap in use (the sanitizers' own count in a sanitizer build).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}
#endif

using test::FindMarker;
using test::WithDeclaredSize;

// A progressive picture followed by `extra` empty scans before its end.
Bytes ManyScans(int extra) {
    Bytes bytes = test::FlatJpeg(64, 64, test::kGreen, {90, true});
    bytes.resize(bytes.size() - 2);  // the end-of-image marker
    const Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x05, 0x00};
    for (int i = 0; i < extra; ++i) bytes.insert(bytes.end(), scan.begin(), scan.end());
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    return bytes;
}

Bytes CmykPicture() {
    Bytes cmyk;
    for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, 0});
    return EncodeCmykJpeg(cmyk.data(), 16, 16, false);
}

TEST(BadPictureTest, EachGivesItsMessageOrDecodes) {
    const Bytes good = test::FlatJpeg(64, 64, test::kRed);
    Bytes twelveBit = good;
    twelveBit[FindMarker(good, 0xC0) + 4] = 12;
    const size_t scanStart = FindMarker(good, 0xDA);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string atLoad;    // "" when loading works
        std::string atDecode;  // "" when decoding works (after a good load)
    };
    const std::vector<Case> cases = {
        {"not JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, Jpeg(JERR_NO_SOI), ""},
        {"empty", Bytes{}, "", Jpeg(JERR_INPUT_EMPTY)},
        {"only the start marker", Bytes{0xFF, 0xD8}, "any", ""},
        {"truncated in the header", Bytes(good.begin(), good.begin() + 100), "any", ""},
        {"truncated at the scan", Bytes(good.begin(), good.begin() + static_cast<long>(scanStart)), "any", ""},
        {"truncated in the scan", Bytes(good.begin(), good.begin() + static_cast<long>(scanStart + 40)), "", ""},
        {"declared past 1 GiB", WithDeclaredSize(good, 30000, 30000), "", "Out of system resources"},
        {"thousands of scans", ManyScans(3000), "",
         "JPEG error: decoding the picture takes more than 24 passes over it"},
        {"a few empty scans", ManyScans(20), "", ""},
        {"12-bit precision", twelveBit, Jpeg(JERR_BAD_PRECISION), ""},
        {"four components", CmykPicture(), "", ""},
    };
    // No time limit here: the work is bounded by the decoder's caps (the
    // 3000-scan case shows the scan cap).
    for (const Case& c : cases) {
        JpegImage picture;
        std::string loadMessage, decodeMessage;
        try {
            picture.LoadFromBytes(c.bytes);
        } catch (const Exception& error) {
            loadMessage = error.what();
        }
        if (c.atLoad == "any") {
            EXPECT_EQ(loadMessage.rfind("JPEG error #", 0), 0u) << c.name << ": " << loadMessage;
        } else {
            EXPECT_EQ(loadMessage, c.atLoad) << c.name;
        }
        if (!loadMessage.empty()) continue;
        try {
            picture.Decoded();
        } catch (const Exception& error) {
            decodeMessage = error.what();
        }
        EXPECT_EQ(decodeMessage, c.atDecode) << c.name;
        EXPECT_NO_THROW(picture.Decoded()) << c.name << ": never a second time";
    }
}

TEST(BadAlbumTest, EachGivesItsMessageAndTheWindowGoesOn) {
    const Bytes viewer = {0x7F, 'E', 'L', 'F', 1, 1, 1, 1};
    const std::vector<Bytes> pictures = {test::ColouredPicture(0), test::ColouredPicture(1)};
    const std::vector<int32_t> offsets = test::TrueOffsets(viewer, pictures);
    const Bytes good = test::RawAlbum(viewer, pictures, offsets, 2);
    const auto table = static_cast<int32_t>(good.size() - 12);
    auto withOffsets = [&](std::vector<int32_t> o) { return test::RawAlbum(viewer, pictures, o, 2); };
    auto withCount = [&](int32_t count) { return test::RawAlbum(viewer, pictures, offsets, count); };
    const std::string read = "Stream read error.";

    struct Case {
        const char* name;
        Bytes album;
        std::string atOpen;  // the report when the album opens ("" none)
        std::string atTurn;  // the report at the first turn ("" none)
    };
    std::vector<Case> cases = {
        {"0-byte file", Bytes{}, read, ""},
        {"count -1", withCount(-1), read, ""},
        {"count 0", withCount(0), "", ""},
        {"count 0x7FFFFFFF", withCount(0x7FFFFFFF), read, ""},
        {"count larger than the file", withCount(static_cast<int32_t>(good.size())), read, ""},
        {"negative offset", withOffsets({-100, offsets[1]}), "", read},
        {"offset past the end", withOffsets({offsets[0], 1 << 30}), "", read},
        {"decreasing offsets", withOffsets({offsets[1], offsets[0]}), "", read},
        {"equal offsets", withOffsets({offsets[0], offsets[0]}), "", Jpeg(JERR_NO_SOI) + "."},
        {"last offset at the table", withOffsets({offsets[0], table}), "", Jpeg(JERR_NO_SOI) + "."},
    };
    // Cut at every length through the trailer: the count and the offsets.
    for (size_t cut = good.size() - 12; cut < good.size(); ++cut)
        cases.push_back(
            {"truncated in the trailer", Bytes(good.begin(), good.begin() + static_cast<long>(cut)), "?", "?"});

    const size_t heapBefore = HeapInUse();
    for (const Case& c : cases) {
        test::FakeAlbum window;
        window.OpenAlbum({});
        test::WriteFile(window.AlbumPath(), c.album);  // replace the album the window would open
        window.form_->Album = AlbumReader();
        window.form_->Create();
        window.AwaitOpening();
        const std::vector<std::string> atOpen = window.fake_.ErrorReports;
        window.fake_.ErrorReports.clear();
        window.TurnAndFinish();
        const std::vector<std::string> atTurn = window.fake_.ErrorReports;
        if (c.atOpen == "?") {
            // Whatever a cut leaves must read as an album or be refused plainly.
            for (const std::string& report : atOpen) EXPECT_EQ(report, read) << c.name;
            for (const std::string& report : atTurn)
                EXPECT_TRUE(report == read || report.rfind("JPEG error #", 0) == 0) << c.name << ": " << report;
        } else {
            EXPECT_EQ(atOpen, c.atOpen.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.atOpen})
                << c.name;
            EXPECT_EQ(atTurn, c.atTurn.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.atTurn})
                << c.name;
        }
        // The window goes on: a reset closes the album again, cover on top.
        window.fake_.ErrorReports.clear();
        window.form_->Dispatch([&] { window.form_->CloseBook(); });
        window.fake_.Advance(100);
        EXPECT_EQ(window.form_->Book.TurnCount, 0) << c.name;
        EXPECT_TRUE(window.form_->cover.Visible()) << c.name;
        EXPECT_EQ(window.form_->Stack().BottomToTop().back(), &window.form_->cover) << c.name;
    }
    EXPECT_LT(HeapInUse(), heapBefore + (16u << 20)) << "memory stays bounded";
}

}  // namespace
}  // namespace pagefold
