#include "tools/make_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "album/album_listing.h"
#include "album/album_writer.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "base/pending_file.h"
#include "pictures/bitmap.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/jpeg_image.h"

namespace {

using namespace pagefold;

constexpr const char* kUsage =
    "usage: pagefold-make -o OUTPUT [--viewer VIEWER] [--check] PICTURE.jpg ...\n"
    "       pagefold-make --check PICTURE.jpg ...\n"
    "       pagefold-make --list ALBUM\n"
    "\n"
    "Makes the album OUTPUT: the viewer (by default this program itself,\n"
    "which is the viewer too) with the pictures appended in the order given.\n"
    "Running OUTPUT shows them as a book, and every album carries this tool.\n"
    "--check decodes every picture as the viewer will and names each that\n"
    "fails (then no album is made). --list prints each picture of ALBUM: its\n"
    "index, offset, length and size in pixels.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "pagefold-make: %s\n", message.c_str());
    return 1;
}

int ListAlbum(const std::string& path) {
    // A FIFO or a device is no album, and opening one must not block.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(path + ": cannot open (" + std::strerror(errno) + ")");
    ReadOnlyFile file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Fail(path + ": not a regular file");
    std::vector<AlbumListEntry> entries;
    try {
        entries = ListAlbumPictures(file);
    } catch (const Exception& error) {
        return Fail(path + ": not an album (" + error.what() + ")");
    }
    std::printf("%zu picture%s\n", entries.size(), entries.size() == 1 ? "" : "s");
    std::printf("%7s %12s %12s  %s\n", "index", "offset", "length", "size");
    for (size_t i = 0; i < entries.size(); ++i)
        std::printf("%7zu %12d %12lld  %s\n", i, entries[i].Offset, static_cast<long long>(entries[i].Length),
                    entries[i].Size.c_str());
    return 0;
}

// Decodes every picture as the viewer will; names each that fails. True
// when all decode.
bool CheckPictures(const std::vector<std::string>& pictures) {
    bool all = true;
    for (const std::string& path : pictures) {
        std::string outcome;
        try {
            TJPEGImage picture;
            picture.LoadFromBytes(ReadFileBytes(path, int64_t{1} << 31));
            const TBitmap& bitmap = picture.Bitmap();
            outcome = "ok, " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
        } catch (const std::exception& error) {
            outcome = std::string("fails: ") + error.what();
            all = false;
        }
        std::printf("%s: %s\n", path.c_str(), outcome.c_str());
    }
    return all;
}

}  // namespace

namespace pagefold {

bool IsMakeToolStart(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) return true;
    if (argc < 1 || !argv[0]) return false;
    const char* slash = std::strrchr(argv[0], '/');
    const std::string name = slash ? slash + 1 : argv[0];
    return name.rfind("pagefold-make", 0) == 0;
}

int RunMakeTool(int argc, char** argv) {
    // "album --make ARGS" is "pagefold-make ARGS".
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    std::string output, viewer, list;
    bool check = false;
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) throw std::string(option) + " needs a value";
            return argv[++i];
        };
        try {
            if (arg == "-o" || arg == "--output") {
                output = value("-o");
            } else if (arg == "--viewer") {
                viewer = value("--viewer");
            } else if (arg == "--list") {
                list = value("--list");
            } else if (arg == "--check") {
                check = true;
            } else if (arg == "-h" || arg == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (arg == "--") {
                for (++i; i < argc; ++i) pictures.emplace_back(argv[i]);
            } else if (!arg.empty() && arg[0] == '-') {
                std::fputs(kUsage, stderr);
                return Fail("unknown option " + arg);
            } else {
                pictures.push_back(arg);
            }
        } catch (const std::string& message) {
            std::fputs(kUsage, stderr);
            return Fail(message);
        }
    }

    if (!list.empty()) {
        if (!output.empty() || !pictures.empty()) return Fail("--list takes only the album");
        return ListAlbum(list);
    }
    if (check && !pictures.empty() && !CheckPictures(pictures))
        return Fail(output.empty() ? "some pictures fail to decode" : "some pictures fail to decode; no album made");
    if (check && output.empty() && !pictures.empty()) return 0;
    if (output.empty() || pictures.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    // Ctrl-C and the like take the half-made album's hidden file with them.
    RemovePendingFilesOnSignals();
    // This program is the viewer: its own viewer part goes first.
    if (viewer.empty()) viewer = "/proc/self/exe";
    try {
        MakeAlbum(output, viewer, pictures);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return 0;
}

}  // namespace pagefold
