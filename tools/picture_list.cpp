/*
 * Turns make-tool arguments into a list of picture paths, noting what each folder left out, and
 * puts that list in the requested order. A folder's entries arrive from ListFolder with their
 * first bytes, are sorted by NaturalLess, and are kept as pictures only when those bytes look like
 * JPEG. Everything else is gathered into at most one SkippedFiles per reason for each folder.
 * SortPictures orders either by base name or by the TakenAt key, which reads the picture's EXIF
 * markers and falls back to the file's modification time.
 */
#include "tools/picture_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/file_names.h"
#include "base/file_streams.h"
#include "base/folder_listing.h"
#include "base/local_time.h"
#include "base/trace.h"
#include "tools/counted.h"
#include "tools/orientation.h"

namespace pagefold {
namespace {

// -1, 0, 1 as a natural comparison of a and b, case ignored when
// `foldCase`.
int NaturalCompare(const std::string& a, const std::string& b, bool foldCase) {
    // Two indices, because digit runs of different lengths move through the strings unequally.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        // Example: "IMG_2" against "IMG_10" reaches '2' and '1'. The run "2" has one digit and
        // "10" has two, so the result is -1. "007" against "7" skips the zeros, finds equal runs
        // and goes on as equal.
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
    // A string that is a prefix of the other sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// A JPEG stream begins with its start-of-image marker and a next marker.
bool IsJpegStart(const std::vector<uint8_t>& start) {
    return start.size() >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    // The case-folded pass decides first. Only a tie falls to the exact pass, so "A.jpg" (65)
    // sorts before "a.jpg" (97). Names that differ only in leading zeros stay equivalent.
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
        // IsJpegStart below looks at three bytes of each entry's Start.
        std::vector<FolderEntry> entries = ListFolder(argument, 3);
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return NaturalLess(a.Name, b.Name); });
        // Names go into these groups in natural order, since the entries are sorted first. The
        // groups are added in the fixed order NotJpeg, Unreadable, LeadNowhere.
        SkippedFiles other{argument, SkippedFiles::NotJpeg, {}};
        SkippedFiles unreadable{argument, SkippedFiles::Unreadable, {}};
        SkippedFiles nowhere{argument, SkippedFiles::LeadNowhere, {}};
        for (const FolderEntry& entry : entries) {
            const std::string& name = entry.Name;
            switch (entry.Is) {
                case FolderEntry::File:
                    if (IsJpegStart(entry.Start))
                        list.Pictures.push_back(PathIn(argument, name));
                    else
                        other.Names.push_back(name);
                    break;
                case FolderEntry::Other: other.Names.push_back(name); break;
                case FolderEntry::Unreadable: unreadable.Names.push_back(name + " (" + entry.Why + ")"); break;
                case FolderEntry::LeadsNowhere: nowhere.Names.push_back(name); break;
                case FolderEntry::Folder: break;  // not looked into, and not counted
            }
        }
        // Empty groups are dropped. Moving out is fine because the locals are not read again.
        for (SkippedFiles* skipped : {&other, &unreadable, &nowhere})
            if (!skipped->Names.empty()) list.Skipped.push_back(std::move(*skipped));
    }
    return list;
}

std::string SkippedLine(const SkippedFiles& skipped) {
    const size_t count = skipped.Names.size();
    // Decides between "is" and "are" (or "leads" and "lead") to match the count.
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
    // A file that cannot be opened gets the key "", which sorts before every time string.
    const FileDescriptor file(OpenRegularFile(path, why));
    if (!file.valid()) {
        Trace(TraceTopic::Maker, "%s sorts first: %s", path.c_str(), why.c_str());
        return "";
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return "";
    // Reads the markers across the file's whole length.
    std::string taken = ReadPictureMarkers(file.get(), 0, info.st_size).TakenAt;
    if (!taken.empty()) return taken;
    Trace(TraceTopic::Maker, "%s has no time it was taken: sorted by when it last changed", path.c_str());
    // The modification time is formatted in EXIF's form, so both kinds of key compare as plain
    // strings.
    return LocalExifTime(static_cast<int64_t>(info.st_mtime));
}

void SortPictures(std::vector<std::string>& pictures, SortOrder order) {
    if (order == SortOrder::Name) {
        // Only base names are compared, so folders never affect the order. The stable sort keeps
        // argument order for equivalent names.
        std::stable_sort(pictures.begin(), pictures.end(), [](const std::string& a, const std::string& b) {
            return NaturalLess(BaseNameOf(a), BaseNameOf(b));
        });
    } else if (order == SortOrder::Time) {
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(pictures.size());
        for (const std::string& path : pictures) keyed.emplace_back(TakenAt(path), path);
        // Compared as strings, "YYYY:MM:DD HH:MM:SS" keys sort in time order. The stable sort
        // keeps the given order for equal times.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) pictures[i] = std::move(keyed[i].second);
    }
}

}  // namespace pagefold
