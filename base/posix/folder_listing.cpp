/*
 * Lists a folder and classifies each entry whose name does not begin with a dot, reading the first
 * bytes of each regular file. All names are read first. Each one is then examined relative to the
 * open folder's descriptor, so renaming the folder's path meanwhile does not redirect the lookups.
 * Files are opened without waiting and checked again on the descriptor before any byte is read, so
 * a pipe swapped in under the name is never read.
 */
#include "base/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "base/file_descriptor.h"

namespace pagefold {
namespace {

FolderEntry Look(int folder, std::string name, size_t peek) {
    FolderEntry entry;
    entry.Name = std::move(name);
    struct stat info {};
    // This lookup follows links, so a link to a file or folder is classified by its target.
    if (::fstatat(folder, entry.Name.c_str(), &info, 0) != 0) {
        // A link whose target is missing, or that leads round in a loop.
        struct stat link {};
        // A missing or looping target counts as leading nowhere only when the name itself is a
        // link; any other failure, such as a denied permission, is Unreadable with its reason.
        if ((errno == ENOENT || errno == ELOOP) &&
            ::fstatat(folder, entry.Name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
            entry.Is = FolderEntry::LeadsNowhere;
        } else {
            entry.Is = FolderEntry::Unreadable;
            entry.Why = std::strerror(errno);
        }
        return entry;
    }
    if (S_ISDIR(info.st_mode)) {
        entry.Is = FolderEntry::Folder;
        return entry;
    }
    if (!S_ISREG(info.st_mode)) return entry;  // a named pipe, a device: never opened
    // Opened without waiting and checked again on the descriptor: the name
    // may have changed hands since it was looked at.
    const FileDescriptor file(::openat(folder, entry.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        entry.Is = FolderEntry::Unreadable;
        entry.Why = std::strerror(errno);
        return entry;
    }
    // If the name now holds something other than a regular file, the entry stays Other and nothing
    // is read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return entry;
    entry.Start.resize(peek);
    // A single read is made and a short one is accepted: a 10-byte file asked for 64 bytes gives a
    // Start of 10 bytes.
    const int64_t got = ReadSomeAt(file.get(), entry.Start.data(), peek, 0);
    if (got < 0) {
        entry.Is = FolderEntry::Unreadable;
        entry.Why = std::strerror(errno);
        entry.Start.clear();
        return entry;
    }
    entry.Start.resize(static_cast<size_t>(got));
    entry.Is = FolderEntry::File;
    return entry;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& path, size_t peek) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) throw Exception(path + ": cannot read the folder (" + std::strerror(errno) + ")");
    std::vector<std::string> names;
    // Skipping every name that begins with a dot also drops . and .. along with hidden files.
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    std::vector<FolderEntry> entries;
    entries.reserve(names.size());
    // Every entry is examined before the folder is closed, because each lookup goes through the
    // folder's descriptor.
    for (std::string& name : names) entries.push_back(Look(::dirfd(folder), std::move(name), peek));
    ::closedir(folder);
    return entries;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace pagefold
