// Opening an album through its private temporary copy and loading pictures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

#include <jerror.h>
#include <jpeglib.h>
#include <cstdio>

#include "album/album_reader.h"
#include "album/album_writer.h"
#include "album/temporary_copy.h"
#include "base/errors.h"
#include "base/program_end.h"
#include "pictures/jpeg_image.h"
#include "pictures/picture.h"
#include "tests/support/fixtures.h"

namespace pagefold {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

using test::MessageOf;

const Bytes kViewer = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};

// Uses lstat, so a symlink reports its own mode rather than its target's; if the call fails, the
// failure is recorded against the test and the zeroed mode is returned.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// Members are built in declaration order and destroyed in reverse, so tmpdir_ exists before the
// reader is created and is torn down only after the reader is gone.
class AlbumReaderTest : public ::testing::Test {
protected:
    // An album made by the writer, with pictures of different sizes.
    std::string MakeTestAlbum(const std::vector<Bytes>& pictures) {
        // The viewer and each picture are written into the scratch folder, and MakeAlbum is given
        // the picture names in vector order, so picture i of the album is pictures[i].
        test::WriteFile(work_ / "viewer", kViewer);
        std::vector<std::string> names;
        for (size_t i = 0; i < pictures.size(); ++i) {
            names.push_back(work_ / ("picture" + std::to_string(i) + ".jpg"));
            test::WriteFile(names.back(), pictures[i]);
        }
        MakeAlbum(work_ / "album", work_ / "viewer", names);
        return work_ / "album";
    }
    // Bytes are written exactly as given, with no writer involved, so tests can build albums the
    // writer would never make; every call reuses the same name and overwrites the previous file.
    std::string WriteRaw(const Bytes& bytes) {
        test::WriteFile(work_ / "raw-album", bytes);
        return work_ / "raw-album";
    }

    test::PrivateTmpdir tmpdir_;
    test::ScratchFolder work_;
    AlbumReader reader_;
};

TEST_F(AlbumReaderTest, OpensThroughAPrivateCopyAndLoadsEveryPicture) {
    const std::vector<Bytes> pictures = {test::FlatJpeg(30, 20, test::kRed), test::FlatJpeg(8, 40, test::kBlue),
                                         test::GrayRampJpeg(64, 2)};
    const std::string album = MakeTestAlbum(pictures);
    reader_.OpenAlbum(album);

    // The copy lives in a per-user folder named after the effective uid under the test's temporary
    // folder; it must be owner-only (0700) and the copy 0600 and byte-identical to the album.
    ASSERT_EQ(reader_.ImageCount, 3);
    const std::string folder = tmpdir_.Folder() / ("pagefold-" + std::to_string(::geteuid()));
    // PrivateFolderPath carries a trailing slash, which other tests drop with pop_back to get the
    // folder's own name.
    EXPECT_EQ(PrivateFolderPath(), folder + "/");
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits from st_mode.
    EXPECT_EQ(ModeOf(folder) & 07777, 0700u);
    EXPECT_EQ(ModeOf(folder + "/tmp.pic") & 07777, 0600u);
    EXPECT_EQ(test::ReadFile(folder + "/tmp.pic"), test::ReadFile(album));

    // Width and height of each picture, matching the arguments given to the JPEG fixtures above.
    const int sizes[3][2] = {{30, 20}, {8, 40}, {64, 2}};
    for (int32_t i = 0; i < 3; ++i) {
        const std::shared_ptr<const JpegData> data = reader_.ReadPictureData(i);
        ASSERT_NE(data, nullptr);
        // The stored bytes must equal the input exactly, so the album holds each picture unchanged
        // and the reader hands back that slice of the copy.
        EXPECT_EQ(data->Bytes, pictures[static_cast<size_t>(i)]) << "picture " << i;
        EXPECT_EQ(data->Width, sizes[i][0]);
        EXPECT_EQ(data->Height, sizes[i][1]);
    }
}

TEST_F(AlbumReaderTest, BareViewerIsAnAlbumOfNoPictures) {
    // A file that is only the viewer opens with a count of zero and an empty offset table, rather
    // than failing.
    reader_.OpenAlbum(WriteRaw(kViewer));
    EXPECT_EQ(reader_.ImageCount, 0);
    EXPECT_TRUE(reader_.ImageOffsets.empty());
}

TEST_F(AlbumReaderTest, LyingTrailerIsAReadErrorAndLeavesNoPictures) {
    Bytes album = kViewer;
    // Four bytes appended after the viewer's end form a trailer the file cannot back up; opening
    // fails as a read error and the count is left at 0 instead of a partial table.
    album.insert(album.end(), {0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(MessageOf([&] { reader_.OpenAlbum(WriteRaw(album)); }), "Stream read error");
    EXPECT_EQ(reader_.ImageCount, 0);
}

TEST_F(AlbumReaderTest, APictureThatCannotBeReadIsAnErrorAndTheNextReadsAsEver) {
    const Bytes good = test::FlatJpeg(10, 10, test::kGreen);
    const Bytes text = {'t', 'e', 'x', 't', '!', '!'};
    // Picture 1 is not JPEG; pictures 2 and 3 share an offset, so picture 2
    // has length 0 and reads as the whole file, which starts with the viewer.
    const std::vector<Bytes> pictures = {good, text, good};
    // TrueOffsets gives where each of the three pictures starts after the viewer; repeating the
    // last one makes a four-entry table in which entries 2 and 3 coincide.
    std::vector<int32_t> offsets = test::TrueOffsets(kViewer, pictures);
    offsets.push_back(offsets[2]);
    reader_.OpenAlbum(WriteRaw(test::RawAlbum(kViewer, pictures, offsets, 4)));
    ASSERT_EQ(reader_.ImageCount, 4);

    EXPECT_EQ(reader_.ReadPictureData(0)->Bytes, good);
    // libjpeg's missing-start-of-image code, formatted as the reader reports JPEG failures.
    const std::string noSoi = "JPEG error #" + std::to_string(JERR_NO_SOI);
    EXPECT_EQ(MessageOf([&] { reader_.ReadPictureData(1); }), noSoi);
    EXPECT_EQ(MessageOf([&] { reader_.ReadPictureData(2); }), noSoi);
    // Two failed reads in a row leave the reader usable: the picture after them still loads.
    EXPECT_EQ(reader_.ReadPictureData(3)->Bytes, good);
}

TEST_F(AlbumReaderTest, CopyLeftByAnEarlierRunIsReplaced) {
    reader_.OpenAlbum(MakeTestAlbum({test::FlatJpeg(4, 4, test::kRed)}));
    reader_.CloseAlbum();
    AlbumReader second;
    const std::string other = WriteRaw(kViewer);
    // Every reader copies to the same fixed path, so opening a second album overwrites the copy
    // the first one left.
    second.OpenAlbum(other);
    EXPECT_EQ(second.ImageCount, 0);
    EXPECT_EQ(test::ReadFile(TemporaryCopyPath()), kViewer);
}

TEST_F(AlbumReaderTest, SymlinkPlantedAtTheCopyIsReplacedNotFollowed) {
    const std::string victim = work_ / "victim";
    test::WriteFile(victim, {'k', 'e', 'e', 'p'});
    // The folder is made owner-only beforehand so it passes the folder checks, and the test
    // reaches the step that meets the planted link.
    fs::create_directories(PrivateFolderPath());
    fs::permissions(PrivateFolderPath(), fs::perms::owner_all, fs::perm_options::replace);
    fs::create_symlink(victim, TemporaryCopyPath());

    reader_.OpenAlbum(MakeTestAlbum({test::FlatJpeg(4, 4, test::kRed)}));
    EXPECT_EQ(reader_.ImageCount, 1);
    EXPECT_EQ(test::ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    // ModeOf does not follow links, so a regular file here shows that the link itself was
    // replaced, while the victim kept its bytes.
    EXPECT_TRUE(S_ISREG(ModeOf(TemporaryCopyPath())));
}

TEST_F(AlbumReaderTest, UntrustworthyPrivateFoldersAreRefusedSayingWhatIsWrong) {
    const std::string album = MakeTestAlbum({test::FlatJpeg(4, 4, test::kRed)});
    std::string folder = PrivateFolderPath();
    // Drops the trailing slash so the path names the folder itself, as the refusal messages do.
    folder.pop_back();
    const std::string cannotOpen = "Cannot open file " + TemporaryCopyPath() + ": ";

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string problem;
    };
    const std::string elsewhere = work_ / "elsewhere";
    const std::vector<Case> cases = {
        {"a symlink to a folder of ours",
         [&] {
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
             fs::create_symlink(elsewhere, folder);
         },
         folder + " is a symbolic link, not a folder of yours"},
        {"a plain file", [&] { test::WriteFile(folder, {1}); }, folder + " is not a folder"},
        {"open to others",
         [&] {
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec,
                             fs::perm_options::replace);
         },
         "the folder " + folder + " is open to other users"},
    };
    // Each case starts from nothing at the folder's name; remove_all deletes a symlink itself, not
    // what it points to.
    for (const Case& c : cases) {
        fs::remove_all(folder);
        c.arrange();
        AlbumReader reader;
        EXPECT_EQ(MessageOf([&] { reader.OpenAlbum(album); }), cannotOpen + c.problem) << c.name;
        EXPECT_EQ(reader.ImageCount, 0) << c.name;
    }
    // Checked after the loop: the symlinked-folder case must not have written a copy into the
    // folder the link points to.
    EXPECT_FALSE(test::Exists(elsewhere + "/tmp.pic")) << "nothing is written through a symlinked folder";
    fs::remove_all(folder);
}

TEST_F(AlbumReaderTest, CopyOwnedBySomeoneElseIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    fs::create_directories(PrivateFolderPath());
    fs::permissions(PrivateFolderPath(), fs::perms::owner_all, fs::perm_options::replace);
    test::WriteFile(TemporaryCopyPath(), kViewer);
    // Hands the copy to another uid while the folder stays the caller's, so only the copy's owner
    // check can fail.
    ASSERT_EQ(::chown(TemporaryCopyPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(MessageOf([] { OpenTemporaryCopy(); }),
              "Cannot open file " + TemporaryCopyPath() + ": tmp.pic belongs to another user");

    // The same for a private folder that belongs to someone else.
    std::string folder = PrivateFolderPath();
    // The folder is given away too, before the slash is dropped, so the refusal now names the
    // folder's owner rather than the copy's.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    folder.pop_back();
    AlbumReader reader;
    EXPECT_EQ(MessageOf([&] { reader.OpenAlbum(WriteRaw(kViewer)); }),
              "Cannot open file " + TemporaryCopyPath() + ": the folder " + folder + " belongs to another user");
    EXPECT_EQ(reader.ImageCount, 0) << "another user's copy is never shown";
}

TEST_F(AlbumReaderTest, CopyThatCannotBeMadeLeavesNothingToOpen) {
    // A folder stands where the copy goes, and the executable is missing.
    fs::create_directories(TemporaryCopyPath());
    // The private folder itself is made 0700 so that only the directory standing at tmp.pic is
    // wrong.
    fs::permissions(PrivateFolderPath(), fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(MessageOf([&] { reader_.OpenAlbum(MakeTestAlbum({})); }),
              "Cannot open file " + TemporaryCopyPath() + ": tmp.pic is not a regular file");
    // fs::remove can delete the directory because it is empty.
    fs::remove(TemporaryCopyPath());

    test::WriteFile(TemporaryCopyPath(), kViewer);  // an earlier run's copy
    AlbumReader reader;
    EXPECT_EQ(MessageOf([&] { reader.OpenAlbum(work_ / "missing"); }),
              "Cannot open file " + TemporaryCopyPath() + ": the album " + (work_ / "missing") +
                  " cannot be read (No such file or directory)")
        << "the copy's own reason";
    // A failed copy also removes the earlier copy, so a stale album is never opened in place of
    // the missing one.
    EXPECT_FALSE(test::Exists(TemporaryCopyPath())) << "the earlier copy is not shown in its place";

    // A disk that fills (a file-size limit plays it): the system's reason.
    const std::string album = MakeTestAlbum({test::FlatJpeg(64, 64, test::kRed)});
    // The file-size limit and the signal setting must not reach the test process, so they are set
    // only in a forked child.
    const pid_t child = ::fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 100-byte limit is smaller than the album, since the viewer and a 64 x 64 JPEG alone
        // exceed it, so the copy fails partway.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AlbumReader limited;
        const std::string message = MessageOf([&] { limited.OpenAlbum(album); });
        const bool right = message == "Cannot open file " + TemporaryCopyPath() + ": the copy failed (File too large)";
        ::_exit(right && !test::Exists(TemporaryCopyPath()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child reports through its exit status; _exit skips the child's copy of the test
    // framework's shutdown.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A termination signal during the copy of a large album: the copy stops
// at its next piece, and no part of it is left behind.
TEST_F(AlbumReaderTest, TheProgramsEndStopsTheCopyWithNothingLeft) {
    const std::string album = MakeTestAlbum({test::FlatJpeg(64, 64, test::kRed)});
    // 3 GB (sparse): a copy of seconds. The end is asked for as it starts
    // (as a signal would, between two pieces), so no file system is fast
    // enough to finish first.
    ASSERT_EQ(::truncate(album.c_str(), int64_t{3} << 30), 0);
    const pid_t child = ::fork();
    if (child == 0) {  // the end of the program lasts: a process of its own
        RequestProgramEnd();
        // CopyToTemporaryCopy returns the problem as text instead of throwing; the end was
        // requested first, so it is seen at the first check between pieces.
        const std::string problem = CopyToTemporaryCopy(album);
        ::_exit(problem == "the copy failed (the program is ending)" && !test::Exists(TemporaryCopyPath()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another user may make the private folder's usual name first: the album
// then keeps its copy in a fresh private folder beside it, removed at the end.
TEST_F(AlbumReaderTest, ANameTakenByAnotherUserGivesAFreshPrivateFolder) {
    // The usual private folder's name under the temporary root, taken here before the reader runs.
    const std::string usual = TemporaryRoot() + "/pagefold-" + std::to_string(::geteuid());
    const bool root = ::geteuid() == 0;
    if (root) {
        fs::create_directory(usual);
        fs::permissions(usual, fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_EQ(::chown(usual.c_str(), 65534, 65534), 0);
    } else {
        test::WriteFile(usual, {1});  // without root: something that is no folder of ours
    }
    reader_.OpenAlbum(MakeTestAlbum({test::FlatJpeg(4, 4, test::kRed)}));
    EXPECT_EQ(reader_.ImageCount, 1);
    const std::string fresh = PrivateFolderPath();
    // rfind with position 0 is a prefix test: the fresh folder's name is the usual name followed
    // by a dot and more.
    EXPECT_EQ(fresh.rfind(usual + ".", 0), 0u) << fresh;
    EXPECT_EQ(ModeOf(fresh) & 0777, 0700u);
    EXPECT_TRUE(test::Exists(TemporaryCopyPath()));
    reader_.CloseAlbum();
    // DeleteTemporaryCopy removes the fresh folder along with the copy, but not the usual name the
    // other user holds.
    DeleteTemporaryCopy();
    EXPECT_FALSE(test::Exists(fresh)) << "the fresh folder goes at the end";
    EXPECT_TRUE(test::Exists(usual)) << "the other user's folder is left alone";
}

TEST_F(AlbumReaderTest, DeleteRemovesTheCopy) {
    reader_.OpenAlbum(WriteRaw(kViewer));
    reader_.CloseAlbum();
    // CloseAlbum leaves the copy in place; only DeleteTemporaryCopy removes it.
    ASSERT_TRUE(test::Exists(TemporaryCopyPath()));
    DeleteTemporaryCopy();
    EXPECT_FALSE(test::Exists(TemporaryCopyPath()));
}

}  // namespace
}  // namespace pagefold
