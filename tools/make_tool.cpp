/*
 * The pagefold-make command line. RunMakeTool parses the options and answers --help, --version and
 * --list itself. It then settles which viewer the album is built on: this program, a --viewer
 * file, or for --for windows a Windows viewer found beside the maker or carried packed inside this
 * program. MakeWith expands and sorts the picture list and optionally decodes each picture. It
 * then calls MakeAlbum with a Prepare hook, which passes each picture through Uprighting and then
 * Fitting, and a Progress hook. Afterwards the functors' counters and the byte totals the hooks
 * kept are read back into one summary line.
 */
#include "tools/make_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "album/album_writer.h"
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "base/pending_file.h"
#include "base/running_program.h"
#include "base/terminal_text.h"
#include "pictures/bitmap.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_image.h"
#include "tools/album_listing.h"
#ifndef _WIN32
#include "tools/carried_windows_viewer.h"
#endif
#include "tools/counted.h"
#include "tools/jpeg_layout.h"
#include "tools/orientation.h"
#include "tools/picture_fitting.h"
#include "tools/picture_list.h"
#include "tools/progress_line.h"

#ifndef PAGEFOLD_VERSION
// Fallback when the build defines no version; --version prints whatever this ends up as.
#define PAGEFOLD_VERSION "0"
#endif

namespace {

using namespace pagefold;

#ifdef _WIN32
// Compared with the --for value: it is the default target, and only a different value takes the
// cross-system path in RunMakeTool.
constexpr const char* kThisSystem = "windows";
#else
constexpr const char* kThisSystem = "linux";
#endif

// Where the Windows viewer the maker was built with lies: beside the maker
// in the build tree, or where make install put it.
std::vector<std::string> WindowsViewerPlaces() {
    // The folder of the running program, or "." when its path has no separator. The first place is
    // also the one NoWindowsViewer names.
    const std::string program = RunningProgramPath();
    const size_t slash = program.find_last_of(kPathSeparators);
    const std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    return {folder + "/pagefold.exe", folder + "/../lib/pagefold/pagefold.exe"};
}

// The first place that opens as a regular file wins. Only whether it opens matters: the path is
// returned, not the descriptor.
std::optional<std::string> WindowsViewer() {
    for (const std::string& place : WindowsViewerPlaces()) {
        std::string why;
        const int fd = OpenRegularFile(place, why);
        if (fd < 0) continue;
        ReadOnlyFile file(fd);
        return place;
    }
    return std::nullopt;
}

std::string NoWindowsViewer() {
    return "there is no Windows viewer beside this maker (" + WindowsViewerPlaces()[0] +
           "); make builds it where the cross compiler mingw-w64 is installed";
}

#ifndef _WIN32
// The Windows viewer this program's viewer part carries, packed, or nothing.
// Raises an Exception when what it carries is damaged.
std::optional<std::vector<uint8_t>> OwnCarriedWindowsViewer() {
    // Reads this program's own executable: CarriedWindowsViewer looks inside the first
    // ViewerPartLength bytes for a packed Windows viewer.
    std::string why;
    const int fd = OpenRegularFile(OwnExecutable(), why);
    if (fd < 0) throw Exception(OwnExecutable() + ": " + why);
    ReadOnlyFile self(fd);
    return CarriedWindowsViewer(self, ViewerPartLength(self));
}

// What --carry-windows adds to the album's viewer part: the Windows viewer
// beside the maker, packed; nothing when this program carries it already
// (its viewer part, copied whole, carries it on). Raises an Exception
// saying what is missing or wrong.
std::vector<uint8_t> WindowsViewerToCarry() {
    // A viewer part that already carries the Windows viewer is copied whole into every album, so
    // adding it again would carry it twice.
    if (OwnCarriedWindowsViewer()) return {};
    const std::optional<std::string> viewer = WindowsViewer();
    if (!viewer) throw Exception(NoWindowsViewer());
    std::string why;
    const int fd = OpenRegularFile(*viewer, why);
    if (fd < 0) throw Exception(*viewer + ": " + why);
    ReadOnlyFile file(fd);
    // Only the viewer part of the found file is read and packed, so any pictures appended after it
    // stay out. The read starts from offset 0 whatever position ViewerPartLength left.
    std::vector<uint8_t> part(static_cast<size_t>(ViewerPartLength(file)));
    file.Seek(0);
    file.ReadBuffer(part.data(), static_cast<int64_t>(part.size()));
    return PackWindowsViewer(part);
}
#endif

// Printed to stdout for --help and to stderr with every usage error.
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
    "  --fit SIZE             make each picture larger than SIZE fit it, for an\n"
    "                         album light enough to send: SIZE is the long edge\n"
    "                         (2560) or a width and a height (2560x1440); the\n"
    "                         others go in unchanged\n"
    "  --quality Q            the JPEG quality of fitted pictures (1-100; 90)\n"
    "  --check                decode every picture as the viewer will first;\n"
    "                         name each that fails (then nothing is made)\n"
    "  --for windows|linux    the system the album runs on: by default this\n"
    "                         one's; a Windows album's name ends in .exe\n"
    "  --carry-windows        the album carries the Windows viewer too (packed,\n"
    "                         about 0.6 MB), so that its make tool makes\n"
    "                         albums for Windows as well (--for windows)\n"
    "  --viewer VIEWER        build on another viewer (or album)\n"
    "  -q, --quiet            say nothing but errors\n"
    "  --list ALBUM           each picture's index, offset, length, orientation\n"
    "                         and size\n"
    "  --show ALBUM           show ALBUM (one that lost its executable bit, say)\n"
    "  -h, --help             this text\n"
    "  --version              the version\n";

// Every line the maker prints goes through here: names in it are shown,
// never obeyed, by the terminal.
void Say(FILE* to, const std::string& line) { std::fprintf(to, "%s\n", TerminalSafe(line).c_str()); }

// Returns the exit status 1, so callers can end with return Fail(...).
int Fail(const std::string& message) {
    Say(stderr, "pagefold-make: " + message);
    return 1;
}

// Lists an album's pictures as a count, a header and one row each. It returns 1 when the path does
// not open as a regular file or ListAlbumPictures rejects it.
int ListAlbum(const std::string& path) {
    // A FIFO or a device is no album, and opening one must not block.
    std::string why;
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return Fail(path + ": " + why);
    ReadOnlyFile file(fd);
    std::vector<AlbumListEntry> entries;
    try {
        entries = ListAlbumPictures(file);
    } catch (const Exception& error) {
        return Fail(path + ": not an album (" + error.what() + ")");
    }
    std::printf("%s\n", Counted(entries.size(), "picture").c_str());
    std::printf("%7s %12s %12s  %-16s %s\n", "index", "offset", "length", "orientation", "size");
    for (size_t i = 0; i < entries.size(); ++i) {
        const AlbumListEntry& entry = entries[i];
        std::string orientation = std::to_string(entry.Orientation);
        // A non-zero TurnedFrom marks a picture the maker turned upright, and gives the
        // orientation it was stored with.
        if (entry.TurnedFrom) orientation += " (turned, was " + std::to_string(entry.TurnedFrom) + ")";
        std::printf("%7zu %12d %12lld  %-16s %s\n", i, entry.Offset, static_cast<long long>(entry.Length),
                    orientation.c_str(), TerminalSafe(entry.Size).c_str());
    }
    return 0;
}

// Decodes every picture as the viewer will; names each that fails. True
// when all decode.
bool CheckPictures(const std::vector<std::string>& pictures) {
    // Stays true only if every picture decodes; a failure does not stop the loop, so every failing
    // picture is named.
    bool all = true;
    // One picture at a time, within the memory the viewer gives all of its
    // pictures together.
    DecodeService decoder(kDefaultPictureMemory, 0);
    for (const std::string& path : pictures) {
        std::string outcome;
        try {
            JpegImage picture;
            // A picture file is read only up to 2^31 bytes.
            picture.LoadFromBytes(ReadFileBytes(path, int64_t{1} << 31));
            picture.DecodeThrough(decoder.Submit(picture.SharedData(), false, false));
            const Bitmap& bitmap = picture.Decoded();
            outcome = "ok, " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
        } catch (const std::exception& error) {
            outcome = std::string("fails: ") + error.what();
            all = false;
        }
        Say(stdout, path + ": " + outcome);
    }
    return all;
}

// An empty system means this system, and an empty viewer means this program's own executable.
// viewerPart is set only for --for windows built on the carried viewer; carried is filled only by
// --carry-windows.
struct Options {
    std::string output, viewer, list, show, system;
    bool check = false, keepOrientation = false, quiet = false, carryWindows = false;
    // The viewer part when it is not a file's (the Windows viewer this
    // program carries, unpacked), and what the album carries besides.
    std::optional<std::vector<uint8_t>> viewerPart;
    std::vector<uint8_t> carried;
    std::optional<FitBox> fit;
    std::optional<int> quality;
    SortOrder sort = SortOrder::None;
    std::vector<std::string> pictures;
};

// Turns each picture upright as it goes in, saying what it did where that
// is more than a lossless turn; counts the turned and the left.
class Uprighting {
public:
    // say reports to the user; MakeWith's version stays silent under --quiet.
    explicit Uprighting(std::function<void(const std::string&)> say) : say_(std::move(say)) {}

    std::optional<std::vector<uint8_t>> operator()(const std::string& path, ReadOnlyFile& file, int64_t size) {
        // Orientation 1 means upright: nullopt tells the album maker to copy the file unchanged.
        const int orientation = ReadPictureMarkers(file.Descriptor(), 0, size).Orientation;
        if (orientation == 1) return std::nullopt;
        UprightPicture upright;
        try {
            upright = TurnUpright(ReadForTurning(file, size, orientation), orientation);
        } catch (const Exception& error) {
            // One picture sideways is better than no album: it goes in as it
            // is stored, and the maker says so.
            ++notTurned;
            say_(path + ": not turned upright (" + error.what() + "); it goes in as stored");
            return std::nullopt;
        }
        // turned counts only pictures TurnUpright returned; a picture that threw is counted in
        // notTurned instead.
        ++turned;
        if (upright.Reencoded)
            say_(path + ": turned upright by encoding it again (it is smaller than a lossless turn allows)");
        if (upright.TrimmedColumns > 0 || upright.TrimmedRows > 0)
            say_(path + ": turned upright; " + Trimmed(upright) +
                 " at the edge trimmed (a lossless turn keeps whole blocks only)");
        return std::move(upright.Bytes);
    }

    // Public so MadeLine can read them after the album is made.
    int turned = 0;
    int notTurned = 0;

private:
    // "3 pixel columns and 1 pixel row"
    static std::string Trimmed(const UprightPicture& upright) {
        std::string trimmed;
        if (upright.TrimmedColumns > 0) trimmed = Counted(static_cast<size_t>(upright.TrimmedColumns), "pixel column");
        if (upright.TrimmedRows > 0)
            trimmed +=
                (trimmed.empty() ? "" : " and ") + Counted(static_cast<size_t>(upright.TrimmedRows), "pixel row");
        return trimmed;
    }

    std::function<void(const std::string&)> say_;
};

// Fits each picture larger than the box as it goes in (after it was turned
// upright), saying what it could not fit; counts the fitted and the bytes the
// pictures had as taken.
class Fitting {
public:
    Fitting(FitBox box, FitEncoding encoding, std::function<void(const std::string&)> say)
        : box_(box), encoding_(encoding), say_(std::move(say)) {}

    std::optional<std::vector<uint8_t>> operator()(const std::string& path, ReadOnlyFile& file, int64_t size,
                                                   std::optional<std::vector<uint8_t>> prepared) {
        // When uprighting produced bytes, the size is read from them. A picture turned a quarter
        // is thus measured with its width and height already swapped.
        const JpegLayout layout =
            prepared ? ReadJpegLayout(*prepared, true) : ReadJpegLayout(file.Descriptor(), 0, size, true);
        // With no frame, or a picture already within the box, whatever uprighting made passes on
        // unchanged.
        if (!layout.Frame) return prepared;
        const std::optional<Point> fitted = FittedSize(layout.Frame->Width, layout.Frame->Height, box_);
        if (!fitted) return prepared;
        try {
            // Prepared bytes are moved in, not copied; otherwise the whole stored file is read.
            std::vector<uint8_t> bytes = prepared ? std::move(*prepared) : ReadWhole(file, size);
            std::vector<uint8_t> result = FitPicture(bytes, *fitted, encoding_);
            // Counted only when FitPicture returned; a failure counts in notFitted and the picture
            // goes in unfitted.
            ++fittedCount;
            return result;
        } catch (const std::exception& error) {
            ++notFitted;
            say_(path + ": not fitted (" + error.what() + "); it goes in as it is");
            return prepared;
        }
    }

    int fittedCount = 0;
    int notFitted = 0;

private:
    // Reads the whole file from offset 0, whatever position the header read left.
    static std::vector<uint8_t> ReadWhole(ReadOnlyFile& file, int64_t size) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        file.Seek(0);
        file.ReadBuffer(bytes.data(), size);
        return bytes;
    }

    FitBox box_;
    FitEncoding encoding_;
    std::function<void(const std::string&)> say_;
};

// Decimal megabytes with one decimal: 12,345,678 bytes gives "12.3 MB".
std::string Megabytes(int64_t bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return size;
}

// "made NAME: 12 pictures, 2 turned upright, 12.3 MB", and with --fit
// "made NAME: 120 pictures, 87 fitted, 48.3 MB (412.6 MB as taken)"
std::string MadeLine(const std::string& output, size_t pictures, const Uprighting& uprighting, const Fitting* fitting,
                     int64_t bytes, int64_t asTaken) {
    // The turned and left-as-stored parts appear only when non-zero. With --fit the fitted count
    // always appears, even when it is 0.
    std::string line = "made " + output + ": " + Counted(pictures, "picture") +
                       (uprighting.turned ? ", " + std::to_string(uprighting.turned) + " turned upright" : "") +
                       (uprighting.notTurned ? ", " + std::to_string(uprighting.notTurned) + " left as stored" : "");
    if (fitting) {
        line += ", " + std::to_string(fitting->fittedCount) + " fitted";
        if (fitting->notFitted) line += ", " + std::to_string(fitting->notFitted) + " not fitted";
    }
    line += ", " + Megabytes(bytes);
    if (fitting) line += " (" + Megabytes(asTaken) + " as taken)";
    return line;
}

// Returns the exit status. With --check but no -o it stops after the check, returning 0 when every
// picture decodes.
int MakeWith(const Options& options) {
    PictureList list;
    try {
        list = ExpandArguments(options.pictures);
    } catch (const Exception& error) {
        return Fail(error.what());
    }
    // Files the expansion skipped are reported unless --quiet; they do not stop the album.
    if (!options.quiet)
        for (const SkippedFiles& skipped : list.Skipped) Say(stderr, "pagefold-make: " + SkippedLine(skipped));
    if (list.Pictures.empty()) return Fail("no JPEG pictures to put into the album");
    // Sorted before the check, so --check names pictures in the order the album will hold them.
    SortPictures(list.Pictures, options.sort);

    if (options.check && !CheckPictures(list.Pictures))
        return Fail(options.output.empty() ? "some pictures fail to decode"
                                           : "some pictures fail to decode; no album made");
    if (options.output.empty()) return 0;

    // say clears the progress line before printing, so a message never runs into the half-drawn
    // line.
    ProgressLine progress(!options.quiet);
    auto say = [&](const std::string& text) {
        if (options.quiet) return;
        progress.Clear();
        Say(stderr, "pagefold-make: " + text);
    };
    Uprighting uprighting(say);
    std::optional<Fitting> fitting;
    if (options.fit)
        fitting.emplace(*options.fit, FitEncoding{options.quality.value_or(90), options.keepOrientation}, say);
    int64_t asTaken = 0;
    MakeOptions make;
    make.ViewerPart = options.viewerPart;
    make.Carried = options.carried;
    // Turned upright first, then fitted: one decode and one encode for a
    // picture that is both.
    make.Prepare = [&](const std::string& path, ReadOnlyFile& file,
                       int64_t size) -> std::optional<std::vector<uint8_t>> {
        // asTaken adds each file's size as given, before any turning or fitting.
        asTaken += size;
        std::optional<std::vector<uint8_t>> prepared;
        // Upright first, then fit: Fitting gets the turned bytes, so a picture that needs both is
        // measured and fitted upright.
        if (!options.keepOrientation) prepared = uprighting(path, file, size);
        if (fitting) prepared = (*fitting)(path, file, size, std::move(prepared));
        return prepared;
    };
    int64_t written = 0;
    make.Progress = [&](size_t done, size_t count, int64_t bytes, const std::string& path) {
        // written keeps the last byte count MakeAlbum reported, which is the album's size in the
        // summary.
        written = bytes;
        progress.Update(done, count, bytes, path);
    };

    // Ctrl-C and the like take the half-made album's hidden file with them.
    RemovePendingFilesOnSignals();
    // This program is the viewer: its own viewer part goes first.
    const std::string viewer = options.viewer.empty() ? OwnExecutable() : options.viewer;
    try {
        MakeAlbum(options.output, viewer, list.Pictures, make);
    } catch (const std::exception& error) {
        // The progress line is cleared before the error, so the message starts on a clean line.
        progress.Clear();
        return Fail(error.what());
    }
    progress.Clear();
    // Goes through say, so --quiet suppresses the summary too.
    say(MadeLine(options.output, list.Pictures.size(), uprighting, fitting ? &*fitting : nullptr, written, asTaken));
    return 0;
}

}  // namespace

namespace pagefold {

// True for "--make" as the first argument, or for a program name beginning "pagefold-make":
// "pagefold-make.exe" matches, "my-pagefold-make" does not.
bool IsMakeToolStart(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) return true;
    if (argc < 1 || !argv[0]) return false;
    const std::string name = BaseNameOf(argv[0]);
    return name.rfind("pagefold-make", 0) == 0;
}

// An empty result means the file opened as a regular file and CheckAlbum accepted it; otherwise
// the result names the path and the problem.
std::string AlbumToShowProblem(const std::string& path) {
    std::string why;
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return path + ": " + why;
    ReadOnlyFile file(fd);
    try {
        CheckAlbum(file);
    } catch (const Exception& error) {
        return path + ": " + error.what();
    }
    return "";
}

int RefuseAlbumToShow(const std::string& problem) { return Fail(problem); }

std::optional<std::string> AlbumToShow(int argc, char** argv) {
    // Exactly "--show ALBUM", optionally after "--make". For example {album, --make, --show, x}
    // has argc 4 and first 2, so it matches; any further argument does not.
    const int first = argc >= 2 && std::strcmp(argv[1], "--make") == 0 ? 2 : 1;
    if (argc == first + 2 && std::strcmp(argv[first], "--show") == 0) return std::string(argv[first + 1]);
    return std::nullopt;
}

int RunMakeTool(int argc, char** argv) {
    // "album --make ARGS" is "pagefold-make ARGS".
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
        // The program name moves into the "--make" slot and argv steps past it, so argv[0] stays
        // the name and parsing begins at the real options. This rewrites the caller's argv array.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A missing value throws UsageError, which the catch below turns into the usage text and a
        // message.
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "-o" || arg == "--output") {
                options.output = value("-o");
            } else if (arg == "--for") {
                options.system = value("--for");
                if (options.system != "windows" && options.system != "linux")
                    throw UsageError("--for takes windows or linux, not " + options.system);
            } else if (arg == "--carry-windows") {
                options.carryWindows = true;
            } else if (arg == "--viewer") {
                options.viewer = value("--viewer");
            } else if (arg == "--list") {
                options.list = value("--list");
            } else if (arg == "--show") {
                options.show = value("--show");
            } else if (arg == "--check") {
                options.check = true;
            } else if (arg == "--fit") {
                options.fit = ParseFitBox(value("--fit"));
            } else if (arg == "--quality") {
                const std::string q = value("--quality");
                // Digits only and at most 3 of them before stoi runs, so stoi cannot throw or
                // overflow. "0" and "1000" are refused, "100" is taken.
                if (q.empty() || q.size() > 3 || q.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(q) < 1 || std::stoi(q) > 100)
                    throw UsageError("--quality takes a number from 1 to 100, not " + q);
                options.quality = std::stoi(q);
            } else if (arg == "--keep-orientation") {
                options.keepOrientation = true;
            } else if (arg == "-q" || arg == "--quiet") {
                options.quiet = true;
            } else if (arg == "--sort") {
                const std::string order = value("--sort");
                if (order == "name")
                    options.sort = SortOrder::Name;
                else if (order == "time")
                    options.sort = SortOrder::Time;
                else if (order == "none")
                    options.sort = SortOrder::None;
                else
                    throw UsageError("--sort takes name, time or none, not " + order);
            } else if (arg == "-h" || arg == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            } else if (arg == "--version") {
                std::printf("pagefold-make %s\n", PAGEFOLD_VERSION);
                return 0;
            } else if (arg == "--") {
                // Everything after "--" is a picture, even a name starting with '-'.
                for (++i; i < argc; ++i) options.pictures.emplace_back(argv[i]);
            } else if (!arg.empty() && arg[0] == '-') {
                std::fputs(kUsage, stderr);
                return Fail("unknown option " + arg);
            } else {
                options.pictures.push_back(arg);
            }
        } catch (const UsageError& error) {
            std::fputs(kUsage, stderr);
            return Fail(error.what());
        }
    }

    // Any --show that reaches this parser is refused; the form with only the album is the one
    // AlbumToShow recognises.
    if (!options.show.empty()) return Fail("--show takes only the album");
    if (!options.list.empty()) {
        // --list refuses -o and pictures; the other options given with it are ignored.
        if (!options.output.empty() || !options.pictures.empty()) return Fail("--list takes only the album");
        return ListAlbum(options.list);
    }
    // --quality only changes fitted pictures, so without --fit it is an error rather than ignored.
    if (options.quality && !options.fit) return Fail("--quality goes with --fit");
    // Taken before --for windows can fill options.viewer, so the .exe naming and the
    // --carry-windows check see only a --viewer the user gave.
    const bool viewerGiven = !options.viewer.empty();
    // Only a target other than this system enters here; from Windows, --for linux is refused.
    if (!options.system.empty() && options.system != kThisSystem) {
        if (!options.viewer.empty()) return Fail("--for and --viewer: give one of them");
        if (options.system == "linux") return Fail("--for linux: Linux albums are made on Linux");
        if (options.carryWindows) return Fail("--carry-windows goes with Linux albums; a Windows album is the viewer");
        // The viewer file beside the maker comes first; failing that, the one this program
        // carries, unpacked into viewerPart.
        if (const std::optional<std::string> viewer = WindowsViewer()) {
            options.viewer = *viewer;
        } else {
#ifndef _WIN32
            try {
                if (const auto carried = OwnCarriedWindowsViewer()) options.viewerPart = UnpackWindowsViewer(*carried);
            } catch (const Exception& error) {
                return Fail("--for windows: " + std::string(error.what()));
            }
#endif
            if (!options.viewerPart) return Fail("--for windows: " + NoWindowsViewer());
        }
    }
    // A Windows album is a program: Windows runs it by its name's ending.
    const std::string target = options.system.empty() ? kThisSystem : options.system;
    // A Windows album not built on a --viewer gets ".exe" unless its name already ends so: "trip"
    // becomes "trip.exe", "TRIP.EXE" stays as is.
    if (target == "windows" && !viewerGiven && !options.output.empty() && LowerExtensionOf(options.output) != "exe")
        options.output += ".exe";
    // Pictures are always needed, and so is -o unless --check alone was asked for.
    if (options.pictures.empty() || (options.output.empty() && !options.check)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    if (options.carryWindows) {
#ifdef _WIN32
        return Fail("--carry-windows goes with Linux albums; a Windows album is the viewer");
#else
        if (viewerGiven) return Fail("--carry-windows and --viewer: give one of them");
        try {
            // Filled only now that the output, the target and the viewer are settled, so a usage
            // error never costs the read and pack of the Windows viewer.
            options.carried = WindowsViewerToCarry();
        } catch (const Exception& error) {
            return Fail("--carry-windows: " + std::string(error.what()));
        }
#endif
    }
    return MakeWith(options);
}

}  // namespace pagefold
