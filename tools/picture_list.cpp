#include "tools/picture_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <libexif/exif-data.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/errors.h"
#include "base/file_names.h"

namespace pagefold {
namespace {

// -1, 0, 1 as a natural comparison of a and b, case ignored when
// `foldCase`.
int NaturalCompare(const std::string& a, const std::string& b, bool foldCase) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            // Numbers by value: leading zeros skipped, then length, then digits.
            size_t ia = i, jb = j;
            while (ia < a.size() && a[ia] == '0') ++ia;
            while (jb < b.size() && b[jb] == '0') ++jb;
            size_t ea = ia, eb = jb;
            while (ea < a.size() && std::isdigit(static_cast<unsigned char>(a[ea]))) ++ea;
            while (eb < b.size() && std::isdigit(static_cast<unsigned char>(b[eb]))) ++eb;
            if (ea - ia != eb - jb) return ea - ia < eb - jb ? -1 : 1;
            const int digits = a.compare(ia, ea - ia, b, jb, eb - jb);
            if (digits != 0) return digits < 0 ? -1 : 1;
            i = ea;
            j = eb;
            continue;
        }
        const int xa = foldCase ? std::tolower(ca) : ca, xb = foldCase ? std::tolower(cb) : cb;
        if (xa != xb) return xa < xb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool StartsAsJpeg(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    unsigned char start[3] = {};
    const bool jpeg = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::read(fd, start, 3) == 3 &&
                      start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
    ::close(fd);
    return jpeg;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    const int folded = NaturalCompare(a, b, true);
    return folded != 0 ? folded < 0 : NaturalCompare(a, b, false) < 0;
}

PictureList ExpandArguments(const std::vector<std::string>& arguments) {
    PictureList list;
    for (const std::string& argument : arguments) {
        if (!IsFolder(argument)) {
            list.Pictures.push_back(argument);
            continue;
        }
        DIR* folder = ::opendir(argument.c_str());
        if (!folder) throw Exception(argument + ": cannot read the folder (" + std::strerror(errno) + ")");
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        std::sort(names.begin(), names.end(), NaturalLess);
        std::vector<std::string> skipped;
        const std::string prefix = argument.back() == '/' ? argument : argument + "/";
        for (const std::string& name : names) {
            if (StartsAsJpeg(::dirfd(folder), name.c_str())) {
                list.Pictures.push_back(prefix + name);
            } else {
                struct stat info {};
                // Sub-folders are not looked into, and not counted as skipped files.
                if (::fstatat(::dirfd(folder), name.c_str(), &info, 0) == 0 && !S_ISDIR(info.st_mode))
                    skipped.push_back(name);
            }
        }
        ::closedir(folder);
        if (!skipped.empty()) list.Skipped.emplace_back(argument, std::move(skipped));
    }
    return list;
}

std::string TakenAt(const std::string& path) {
    if (ExifData* exif = exif_data_new_from_file(path.c_str())) {
        std::string taken;
        if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
            entry && entry->format == EXIF_FORMAT_ASCII && entry->size >= 19)
            taken.assign(reinterpret_cast<const char*>(entry->data), 19);
        exif_data_unref(exif);
        // "0000:00:00 00:00:00" and blanks stand for no time.
        if (!taken.empty() && taken[0] >= '1' && taken[0] <= '9') return taken;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "";
    std::tm local {};
    ::localtime_r(&info.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

void SortPictures(std::vector<std::string>& pictures, SortOrder order) {
    if (order == SortOrder::Name) {
        std::stable_sort(pictures.begin(), pictures.end(),
                         [](const std::string& a, const std::string& b) { return NaturalLess(BaseNameOf(a), BaseNameOf(b)); });
    } else if (order == SortOrder::Time) {
        std::vector<std::pair<std::string, std::string>> keyed;
        for (const std::string& path : pictures) keyed.emplace_back(TakenAt(path), path);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) pictures[i] = std::move(keyed[i].second);
    }
}

}  // namespace pagefold
