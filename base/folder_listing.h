// A folder's entries as a program that gathers files from it sees them:
// what each one is, read without waiting on anything that is not a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagefold {

struct FolderEntry {
    enum Kind {
        File,          // a regular file, or a link to one
        Folder,        // a folder, or a link to one
        Other,         // a named pipe, a device, a socket: never opened
        Unreadable,    // cannot be looked at or opened (Why says why)
        LeadsNowhere,  // a link whose target is missing or that loops
    };
    std::string Name;
    Kind Is = Other;
    std::string Why;
    // A file's first bytes (as many as were asked for, fewer in a short file),
    // read from what was opened, not from what the name meant a moment before.
    std::vector<uint8_t> Start;
};

// The entries of the folder `path`, names beginning with '.' left out, in
// the system's order, each file's first `peek` bytes read. Raises
// "PATH: cannot read the folder (why)" when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& path, size_t peek);

// Whether `path` names a folder (or a link to one).
bool IsFolder(const std::string& path);

}  // namespace pagefold
