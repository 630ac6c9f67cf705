// The file services every part of the program stands on, as they must
// behave on every system: reads by position, files written whole or not at
// all, files that are not files refused, folders read for what they hold,
// whole-file copies that a stop ends, and the local clock's time stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/file_copy.h"
#include "base/file_descriptor.h"
#include "base/file_identity.h"
#include "base/file_streams.h"
#include "base/folder_listing.h"
#include "base/local_time.h"
#include "base/pending_file.h"

namespace pagefold {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, gone with everything in it afterwards.
class BaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("pagefold-base-" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Get(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<uint8_t> Counting(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        return bytes;
    }
    int Open(const std::string& name) const {
        std::string problem;
        const int fd = OpenRegularFile(Path(name), problem);
        EXPECT_GE(fd, 0) << problem;
        return fd;
    }

    fs::path folder_;
};

TEST_F(BaseFilesTest, ReadsByPositionShareNoPositionAndStopAtTheEnd) {
    const std::vector<uint8_t> bytes = Counting(100000);
    Put("data", bytes);
    const FileDescriptor file(Open("data"));
    const FileDescriptor second = DuplicateDescriptor(file.get());
    ASSERT_TRUE(second.valid());

    std::vector<uint8_t> piece(1000);
    ASSERT_EQ(ReadSomeAt(file.get(), piece.data(), piece.size(), 70000), 1000);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), bytes.begin() + 70000));
    // The second descriptor reads where it is asked, whatever the first did.
    ASSERT_TRUE(ReadFullyAt(second.get(), piece.data(), piece.size(), 5));
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), bytes.begin() + 5));
    // Near the end: what there is; at the end: nothing; past it, a full read fails.
    EXPECT_EQ(ReadSomeAt(file.get(), piece.data(), piece.size(), 99900), 100);
    EXPECT_EQ(ReadSomeAt(file.get(), piece.data(), piece.size(), 100000), 0);
    EXPECT_FALSE(ReadFullyAt(file.get(), piece.data(), piece.size(), 99500));

    ReadOnlyFile stream(DuplicateDescriptor(file.get()).release());
    EXPECT_EQ(stream.Size(), 100000);
    stream.Seek(99990);
    EXPECT_THROW(stream.ReadBuffer(piece.data(), 11), ReadError);
}

TEST_F(BaseFilesTest, AWrittenFileAppearsWholeOnlyWhenCommittedAndReplacesWhatHadTheName) {
    Put("out.jpg", {1, 2, 3});
    const std::vector<uint8_t> bytes = Counting(300000);
    {
        CreatedFile created(Path("out.jpg"));
        created.WriteAll(bytes.data(), 200000);
        created.WriteAll(bytes.data() + 200000, 100000);
        EXPECT_EQ(Get("out.jpg"), (std::vector<uint8_t>{1, 2, 3})) << "the old file stands until the commit";
        created.Commit();
    }
    EXPECT_EQ(Get("out.jpg"), bytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.jpg"}) << "nothing else is left in the folder";

    // A file given up before its commit leaves the old one and nothing else.
    {
        CreatedFile abandoned(Path("out.jpg"));
        abandoned.WriteAll(bytes.data(), 10);
    }
    EXPECT_EQ(Get("out.jpg"), bytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.jpg"});

    // A copy from another file, by position.
    Put("source", bytes);
    {
        CreatedFile copied(Path("copy"));
        const ReadOnlyFile source(Open("source"));
        copied.CopyFrom(source, 1000, 250000);
        copied.Commit();
    }
    EXPECT_EQ(Get("copy"), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 251000));
}

TEST_F(BaseFilesTest, WhatIsNotAFileIsNeitherReadNorReplaced) {
    fs::create_directory(folder_ / "pictures");
    std::string problem;
    EXPECT_LT(OpenRegularFile(Path("pictures"), problem), 0);
    EXPECT_EQ(problem, "not a regular file (a folder)");
    EXPECT_LT(OpenRegularFile(Path("missing.jpg"), problem), 0);
    EXPECT_EQ(problem.rfind("cannot be read (", 0), 0u) << problem;
    EXPECT_THROW(CreatedFile{Path("pictures")}, CreateError);
    EXPECT_TRUE(fs::is_directory(folder_ / "pictures"));
    EXPECT_THROW(ReadFileBytes(Path("pictures"), 1000), OpenError);
}

TEST_F(BaseFilesTest, AFolderIsReadForWhatEachEntryIsAndHowItBegins) {
    Put("photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00});
    Put("notes.txt", {'h', 'i'});
    Put(".hidden", {0xFF, 0xD8, 0xFF});
    fs::create_directory(folder_ / "sub");
    std::map<std::string, FolderEntry> found;
    for (FolderEntry& entry : ListFolder(folder_.string(), 3)) found[entry.Name] = entry;
    ASSERT_EQ(found.size(), 3u) << "names beginning with '.' are left out";
    EXPECT_EQ(found["photo.jpg"].Is, FolderEntry::File);
    EXPECT_EQ(found["photo.jpg"].Start, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_EQ(found["notes.txt"].Is, FolderEntry::File);
    EXPECT_EQ(found["notes.txt"].Start, (std::vector<uint8_t>{'h', 'i'})) << "a short file gives what it has";
    EXPECT_EQ(found["sub"].Is, FolderEntry::Folder);
    EXPECT_TRUE(IsFolder(folder_.string()));
    EXPECT_FALSE(IsFolder(Path("photo.jpg")));
    try {
        ListFolder(Path("nowhere"), 3);
        FAIL() << "a missing folder is reported";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("nowhere: cannot read the folder ("), std::string::npos)
            << error.what();
    }
}

TEST_F(BaseFilesTest, AWholeFileIsCopiedInPiecesThatAStopEnds) {
    // More than one piece of 16 MiB.
    const std::vector<uint8_t> bytes = Counting((size_t{16} << 20) + 12345);
    Put("album", bytes);
    const FileDescriptor from(Open("album"));
    const auto copy = [&](const std::string& name, const std::atomic<bool>* cancel) {
        Put(name, {});
        std::FILE* to = std::fopen(Path(name).c_str(), "r+b");
        EXPECT_NE(to, nullptr);
        const std::string said = CopyFileContents(from.get(), fileno(to), cancel);
        std::fclose(to);
        return said;
    };
    EXPECT_EQ(copy("whole", nullptr), "");
    EXPECT_EQ(Get("whole"), bytes);
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(copy("stopped", &cancel), "the program is ending");
    EXPECT_TRUE(Get("stopped").empty()) << "a stop before the first piece writes nothing";
}

// Two names are one file by what the system knows of the file, not by how
// the names are spelled: on Windows the C runtime's stat has no file index,
// and every file of a drive looked like every other.
TEST_F(BaseFilesTest, TwoNamesAreOneFileOnlyWhenTheyLeadToTheSameFile) {
    for (const char* name : {"a.jpg", "b.jpg"}) std::ofstream(Path(name), std::ios::binary) << "same bytes";
    fs::create_directory(folder_ / "sub");
    const struct {
        const char* name;
        std::string first, second;
        bool same;
    } cases[] = {
        {"one name", Path("a.jpg"), Path("a.jpg"), true},
        {"another spelling", Path("a.jpg"), Path("sub/../a.jpg"), true},
        {"two files alike", Path("a.jpg"), Path("b.jpg"), false},
        {"a file and a folder", Path("a.jpg"), Path("sub"), false},
        {"a missing name", Path("missing.jpg"), Path("missing.jpg"), false},
        {"a file and a missing name", Path("a.jpg"), Path("missing.jpg"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameFile(c.first, c.second), c.same) << c.name;
}

TEST(LocalTimeTest, TimesAreWrittenAsExifWritesThemInTheLocalZone) {
    for (const int64_t seconds : {int64_t{0}, int64_t{951782400}, int64_t{1700000000}}) {
        const std::string text = LocalExifTime(seconds);
        // "YYYY:MM:DD HH:MM:SS": digits, with the separators where EXIF has them.
        const std::string shape = "dddd:dd:dd dd:dd:dd";
        ASSERT_EQ(text.size(), shape.size()) << text;
        for (size_t i = 0; i < shape.size(); ++i)
            ASSERT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i])
                << text;
        const std::time_t when = static_cast<std::time_t>(seconds);
        const std::tm local = *std::localtime(&when);
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y:%m:%d %H:%M:%S", &local);
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
}  // namespace pagefold
