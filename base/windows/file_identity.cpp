#include "base/file_identity.h"

#include <windows.h>

#include <optional>

#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

struct Identity {
    DWORD volume, high, low;
    bool operator==(const Identity&) const = default;
};

// The volume and the file's index on it (the C runtime's stat has no file
// index on Windows: every file of a drive would look alike). Opened for
// nothing but its attributes, shared with every other opener, a folder too.
std::optional<Identity> IdentityOf(const std::string& path) {
    const HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<Identity> first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

}  // namespace pagefold
