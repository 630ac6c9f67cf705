#include "tools/make_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "album/album_format.h"
#include "album/album_writer.h"
#include "base/errors.h"
#include "base/file_streams.h"
#include "pictures/jpeg_image.h"

namespace {

using namespace pagefold;

constexpr const char* kUsage =
    "usage: pagefold-make -o OUTPUT [--viewer VIEWER] PICTURE.jpg ...\n"
    "       pagefold-make --list ALBUM\n"
    "\n"
    "Makes the album OUTPUT: the viewer (by default this program itself,\n"
    "which is the viewer too) with the pictures appended in the order given.\n"
    "Running OUTPUT shows them as a book, and every album carries this tool.\n"
    "--list prints each picture of ALBUM: its index, offset, length and size\n"
    "in pixels.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "pagefold-make: %s\n", message.c_str());
    return 1;
}

int ListAlbum(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(path + ": cannot open (" + std::strerror(errno) + ")");
    ReadOnlyFile file(fd);
    AlbumTrailer trailer;
    try {
        trailer = ReadTrailer(file);
    } catch (const Exception& error) {
        return Fail(path + ": not an album (" + error.what() + ")");
    }
    std::printf("%d picture%s\n", trailer.Count, trailer.Count == 1 ? "" : "s");
    std::printf("%7s %12s %12s  %s\n", "index", "offset", "length", "size");
    for (int32_t i = 0; i < trailer.Count; ++i) {
        const int64_t length = ExtentLength(trailer.Offsets, i, file.Size());
        std::string size;
        try {
            TJPEGImage picture;
            picture.LoadFromBytes(ReadExtent(file, trailer.Offsets, i));
            size = std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
        } catch (const Exception& error) {
            size = std::string("unreadable (") + error.what() + ")";
        }
        std::printf("%7d %12d %12lld  %s\n", i, trailer.Offsets[static_cast<size_t>(i)],
                    static_cast<long long>(length), size.c_str());
    }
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

int RunMakeTool(int argc, char** argv) {
    // "album --make ARGS" is "pagefold-make ARGS".
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    std::string output, viewer, list;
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
    if (output.empty() || pictures.empty()) {
        std::fputs(kUsage, stderr);
        return 1;
    }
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
