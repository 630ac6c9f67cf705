#include "tools/make_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "album/album_writer.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "base/pending_file.h"
#include "pictures/bitmap.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_image.h"
#include "tools/album_listing.h"
#include "tools/orientation.h"
#include "tools/picture_list.h"
#include "tools/progress_line.h"

#ifndef PAGEFOLD_VERSION
#define PAGEFOLD_VERSION "0"
#endif

namespace {

using namespace pagefold;

constexpr const char* kUsage =
    "usage: pagefold-make -o OUTPUT [options] PICTURE.jpg|FOLDER ...\n"
    "       pagefold-make --check PICTURE.jpg|FOLDER ...\n"
    "       pagefold-make --list ALBUM\n"
    "       pagefold-make --show ALBUM\n"
    "\n"
    "Makes the album OUTPUT: the viewer (by default this program itself,\n"
    "which is the viewer too) with the pictures appended. Running OUTPUT\n"
    "shows them as a book, and every album carries this tool. A folder gives\n"
    "its JPEG files in natural name order (IMG_2 before IMG_10).\n"
    "\n"
    "  -o, --output OUTPUT    the album to make\n"
    "  --sort name|time|none  order of all pictures: by file name, by the time\n"
    "                         taken (EXIF, else the file's time), or as given\n"
    "                         (the default)\n"
    "  --keep-orientation     put pictures in as stored; by default a picture\n"
    "                         whose EXIF orientation is not 1 is turned upright\n"
    "                         losslessly\n"
    "  --check                decode every picture as the viewer will first;\n"
    "                         name each that fails (then nothing is made)\n"
    "  --viewer VIEWER        build on another viewer (or album)\n"
    "  -q, --quiet            say nothing but errors\n"
    "  --list ALBUM           each picture's index, offset, length, orientation\n"
    "                         and size\n"
    "  --show ALBUM           show ALBUM (one that lost its executable bit, say)\n"
    "  -h, --help             this text\n"
    "  --version              the version\n";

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
    std::printf("%7s %12s %12s  %-16s %s\n", "index", "offset", "length", "orientation", "size");
    for (size_t i = 0; i < entries.size(); ++i) {
        const AlbumListEntry& entry = entries[i];
        std::string orientation = std::to_string(entry.Orientation);
        if (entry.TurnedFrom) orientation += " (turned, was " + std::to_string(entry.TurnedFrom) + ")";
        std::printf("%7zu %12d %12lld  %-16s %s\n", i, entry.Offset, static_cast<long long>(entry.Length),
                    orientation.c_str(), entry.Size.c_str());
    }
    return 0;
}

// Decodes every picture as the viewer will; names each that fails. True
// when all decode.
bool CheckPictures(const std::vector<std::string>& pictures) {
    bool all = true;
    // One picture at a time, within the memory the viewer gives all of its
    // pictures together.
    DecodeService decoder(kDefaultPictureMemory, 0);
    for (const std::string& path : pictures) {
        std::string outcome;
        try {
            TJPEGImage picture;
            picture.LoadFromBytes(ReadFileBytes(path, int64_t{1} << 31));
            picture.DecodeThrough(decoder.Submit(picture.SharedData(), false, false));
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

struct Options {
    std::string output, viewer, list, show;
    bool check = false, keepOrientation = false, quiet = false;
    SortOrder sort = SortOrder::None;
    std::vector<std::string> pictures;
};

// The markers of a picture lie in its first part; this much is read to find
// its orientation.
constexpr int64_t kMarkersRead = 256 * 1024;

int MakeWith(const Options& options) {
    PictureList list;
    try {
        list = ExpandArguments(options.pictures);
    } catch (const Exception& error) {
        return Fail(error.what());
    }
    if (!options.quiet)
        for (const auto& [folder, names] : list.Skipped) {
            std::string line = folder + ": skipped " + std::to_string(names.size()) + " file" +
                               (names.size() == 1 ? "" : "s") + " that " + (names.size() == 1 ? "is" : "are") +
                               " not JPEG:";
            for (const std::string& name : names) line += " " + name;
            std::fprintf(stderr, "pagefold-make: %s\n", line.c_str());
        }
    if (list.Pictures.empty()) return Fail("no JPEG pictures to put into the album");
    SortPictures(list.Pictures, options.sort);

    if (options.check && !CheckPictures(list.Pictures))
        return Fail(options.output.empty() ? "some pictures fail to decode"
                                           : "some pictures fail to decode; no album made");
    if (options.output.empty()) return 0;

    ProgressLine progress(!options.quiet);
    auto say = [&](const std::string& text) {
        if (options.quiet) return;
        progress.Clear();
        std::fprintf(stderr, "pagefold-make: %s\n", text.c_str());
    };
    int turned = 0;
    MakeOptions make;
    if (!options.keepOrientation)
        make.Prepare = [&](const std::string& path, ReadOnlyFile& file, int64_t size) -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> head(static_cast<size_t>(std::min(size, kMarkersRead)));
            file.Seek(0);
            file.ReadBuffer(head.data(), static_cast<int64_t>(head.size()));
            const int orientation = ReadOrientation(head);
            if (orientation == 1) return std::nullopt;
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            file.Seek(0);
            file.ReadBuffer(bytes.data(), size);
            UprightPicture upright;
            try {
                upright = TurnUpright(bytes, orientation);
            } catch (const Exception& error) {
                throw Exception(path + ": cannot be turned upright (" + error.what() +
                                "); --keep-orientation puts it in as stored");
            }
            ++turned;
            if (upright.TrimmedColumns > 0 || upright.TrimmedRows > 0) {
                std::string trimmed;
                if (upright.TrimmedColumns > 0)
                    trimmed = std::to_string(upright.TrimmedColumns) + " pixel column" +
                              (upright.TrimmedColumns == 1 ? "" : "s");
                if (upright.TrimmedRows > 0)
                    trimmed += (trimmed.empty() ? "" : " and ") + std::to_string(upright.TrimmedRows) + " pixel row" +
                               (upright.TrimmedRows == 1 ? "" : "s");
                say(path + ": turned upright; " + trimmed +
                    " at the edge trimmed (a lossless turn keeps whole blocks only)");
            }
            return std::move(upright.Bytes);
        };
    int64_t written = 0;
    make.Progress = [&](size_t done, size_t count, int64_t bytes, const std::string& path) {
        written = bytes;
        progress.Update(done, count, bytes, path);
    };

    // Ctrl-C and the like take the half-made album's hidden file with them.
    RemovePendingFilesOnSignals();
    // This program is the viewer: its own viewer part goes first.
    const std::string viewer = options.viewer.empty() ? "/proc/self/exe" : options.viewer;
    try {
        MakeAlbum(options.output, viewer, list.Pictures, make);
    } catch (const std::exception& error) {
        progress.Clear();
        return Fail(error.what());
    }
    progress.Clear();
    char size[32];
    std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(written) / 1e6);
    say("made " + options.output + ": " + std::to_string(list.Pictures.size()) + " picture" +
        (list.Pictures.size() == 1 ? "" : "s") + (turned ? ", " + std::to_string(turned) + " turned upright" : "") +
        ", " + size);
    return 0;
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

std::optional<std::string> AlbumToShow(int argc, char** argv) {
    const int first = argc >= 2 && std::strcmp(argv[1], "--make") == 0 ? 2 : 1;
    if (argc == first + 2 && std::strcmp(argv[first], "--show") == 0) return std::string(argv[first + 1]);
    return std::nullopt;
}

int RunMakeTool(int argc, char** argv) {
    // "album --make ARGS" is "pagefold-make ARGS".
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) throw std::string(option) + " needs a value";
            return argv[++i];
        };
        try {
            if (arg == "-o" || arg == "--output") {
                options.output = value("-o");
            } else if (arg == "--viewer") {
                options.viewer = value("--viewer");
            } else if (arg == "--list") {
                options.list = value("--list");
            } else if (arg == "--show") {
                options.show = value("--show");
            } else if (arg == "--check") {
                options.check = true;
            } else if (arg == "--keep-orientation") {
                options.keepOrientation = true;
            } else if (arg == "-q" || arg == "--quiet") {
                options.quiet = true;
            } else if (arg == "--sort") {
                const std::string order = value("--sort");
                if (order == "name") options.sort = SortOrder::Name;
                else if (order == "time") options.sort = SortOrder::Time;
                else if (order == "none") options.sort = SortOrder::None;
                else throw "--sort takes name, time or none, not " + order;
            } else if (arg == "-h" || arg == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (arg == "--version") {
                std::printf("pagefold-make %s\n", PAGEFOLD_VERSION);
                return 0;
            } else if (arg == "--") {
                for (++i; i < argc; ++i) options.pictures.emplace_back(argv[i]);
            } else if (!arg.empty() && arg[0] == '-') {
                std::fputs(kUsage, stderr);
                return Fail("unknown option " + arg);
            } else {
                options.pictures.push_back(arg);
            }
        } catch (const std::string& message) {
            std::fputs(kUsage, stderr);
            return Fail(message);
        }
    }

    if (!options.show.empty()) return Fail("--show takes only the album");
    if (!options.list.empty()) {
        if (!options.output.empty() || !options.pictures.empty()) return Fail("--list takes only the album");
        return ListAlbum(options.list);
    }
    if (options.pictures.empty() || (options.output.empty() && !options.check)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    return MakeWith(options);
}

}  // namespace pagefold
