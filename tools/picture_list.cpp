#include "tools/picture_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "base/trace.h"
#include "tools/counted.h"
#include "tools/orientation.h"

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

// What a folder's entry is to the maker: a JPEG, something else, or
// nothing it can read (with the system's reason).
struct Entry {
    enum Kind { Jpeg, Other, Folder, Unreadable, LeadsNowhere } kind = Other;
    std::string why;
};

Entry Look(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, 0) != 0) {
        // A link whose target is missing, or that leads round in a loop.
        struct stat link {};
        if ((errno == ENOENT || errno == ELOOP) && ::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode))
            return {Entry::LeadsNowhere, ""};
        return {Entry::Unreadable, std::strerror(errno)};
    }
    if (S_ISDIR(info.st_mode)) return {Entry::Folder, ""};
    if (!S_ISREG(info.st_mode)) return {Entry::Other, ""};  // a named pipe, a device: never opened
    // Opened without waiting and checked again on the descriptor: the name
    // may have changed hands since it was looked at.
    const FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return {Entry::Unreadable, std::strerror(errno)};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {Entry::Other, ""};
    unsigned char start[3] = {};
    const ssize_t got = ::read(file.get(), start, 3);
    if (got < 0) return {Entry::Unreadable, std::strerror(errno)};
    const bool jpeg = got == 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
    return {jpeg ? Entry::Jpeg : Entry::Other, ""};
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
        SkippedFiles other{argument, SkippedFiles::NotJpeg, {}};
        SkippedFiles unreadable{argument, SkippedFiles::Unreadable, {}};
        SkippedFiles nowhere{argument, SkippedFiles::LeadNowhere, {}};
        const std::string prefix = argument.back() == '/' ? argument : argument + "/";
        for (const std::string& name : names) {
            const Entry entry = Look(::dirfd(folder), name);
            switch (entry.kind) {
                case Entry::Jpeg: list.Pictures.push_back(prefix + name); break;
                case Entry::Other: other.Names.push_back(name); break;
                case Entry::Unreadable: unreadable.Names.push_back(name + " (" + entry.why + ")"); break;
                case Entry::LeadsNowhere: nowhere.Names.push_back(name); break;
                case Entry::Folder: break;  // not looked into, and not counted
            }
        }
        ::closedir(folder);
        for (SkippedFiles* skipped : {&other, &unreadable, &nowhere})
            if (!skipped->Names.empty()) list.Skipped.push_back(std::move(*skipped));
    }
    return list;
}

std::string SkippedLine(const SkippedFiles& skipped) {
    const size_t count = skipped.Names.size();
    const bool one = count == 1;
    std::string line = skipped.Folder + ": skipped ";
    switch (skipped.Why) {
        case SkippedFiles::NotJpeg:
            line += Counted(count, "file") + (one ? " that is" : " that are") + " not JPEG:";
            break;
        case SkippedFiles::Unreadable: line += Counted(count, "file") + " that cannot be read:"; break;
        case SkippedFiles::LeadNowhere:
            line += Counted(count, "link") + (one ? " that leads" : " that lead") + " nowhere:";
            break;
    }
    for (const std::string& name : skipped.Names) line += " " + name;
    return line;
}

std::string TakenAt(const std::string& path) {
    std::string why;
    const FileDescriptor file(OpenRegularFile(path, why));
    if (!file.valid()) {
        Trace(TraceTopic::Maker, "%s sorts first: %s", path.c_str(), why.c_str());
        return "";
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return "";
    std::string taken = ReadPictureMarkers(file.get(), 0, info.st_size).TakenAt;
    if (!taken.empty()) return taken;
    Trace(TraceTopic::Maker, "%s has no time it was taken: sorted by when it last changed", path.c_str());
    std::tm local{};
    ::localtime_r(&info.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

void SortPictures(std::vector<std::string>& pictures, SortOrder order) {
    if (order == SortOrder::Name) {
        std::stable_sort(pictures.begin(), pictures.end(), [](const std::string& a, const std::string& b) {
            return NaturalLess(BaseNameOf(a), BaseNameOf(b));
        });
    } else if (order == SortOrder::Time) {
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(pictures.size());
        for (const std::string& path : pictures) keyed.emplace_back(TakenAt(path), path);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) pictures[i] = std::move(keyed[i].second);
    }
}

}  // namespace pagefold
