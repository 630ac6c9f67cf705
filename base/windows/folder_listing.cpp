/*
 * Lists a folder's entries on Windows and sorts each one by opening it: a folder, a file (with up
 * to `peek` of its first bytes), something else, unreadable, or a link whose target is gone. Names
 * that begin with a dot are skipped, which includes "." and "..". All names are gathered first,
 * and the search handle is closed before any entry is opened.
 */
#include "base/folder_listing.h"

#include <windows.h>

#include <utility>

#include "base/errors.h"
#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

std::wstring Joined(const std::string& folder, const std::wstring& name) {
    std::wstring path = Widen(folder);
    // A separator is added only when one is missing, so a folder given as "C:\" does not get a
    // second one.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + name;
}

FolderEntry Look(const std::string& folder, const std::wstring& name, DWORD attributes, size_t peek) {
    FolderEntry entry;
    entry.Name = Narrow(name);
    // Opened as a user's program opens it: through a link to what it leads
    // to, never waiting, shared with everyone else.
    const HANDLE file =
        CreateFileW(Joined(folder, name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing =
            error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_CANT_RESOLVE_FILENAME;
        // Only a reparse point whose target is missing counts as leading nowhere. Any other
        // failure to open the entry, including a plain file that has vanished since the search,
        // counts as unreadable, with the system's message.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && missing) {
            entry.Is = FolderEntry::LeadsNowhere;
        } else {
            entry.Is = FolderEntry::Unreadable;
            entry.Why = SystemMessage(error);
        }
        return entry;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A handle that is not a disk file, or whose information cannot be read, counts as Other.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) {
        entry.Is = FolderEntry::Other;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        entry.Is = FolderEntry::Folder;
    } else {
        // Makes a single read of at most `peek` bytes. Start is trimmed to what arrived, so a
        // 3-byte file with peek 16 yields 3 bytes.
        entry.Start.resize(peek);
        DWORD got = 0;
        if (peek > 0 && !ReadFile(file, entry.Start.data(), static_cast<DWORD>(peek), &got, nullptr)) {
            entry.Is = FolderEntry::Unreadable;
            entry.Why = SystemMessage(GetLastError());
            entry.Start.clear();
        } else {
            entry.Start.resize(got);
            entry.Is = FolderEntry::File;
        }
    }
    CloseHandle(file);
    return entry;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& path, size_t peek) {
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(Joined(path, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Any other failure of the search raises an Exception that names the path.
        if (error == ERROR_FILE_NOT_FOUND) return {};  // an empty folder (of a drive's root)
        throw Exception(path + ": cannot read the folder (" + SystemMessage(error) + ")");
    }
    std::vector<std::pair<std::wstring, DWORD>> names;
    do {
        if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName, found.dwFileAttributes);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::vector<FolderEntry> entries;
    entries.reserve(names.size());
    for (const auto& [name, attributes] : names) entries.push_back(Look(path, name, attributes, peek));
    return entries;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace pagefold
