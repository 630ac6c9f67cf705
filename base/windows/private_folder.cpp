// On Windows the user's temporary folder is theirs already (its access list
// admits the user and the system alone); a private folder in it is made
// there, refused when it is a link (a junction or a symbolic link) or owned
// by someone else, and its files are reached by the folder's own path as the
// system has it for the folder opened, never through a link.
#include "base/private_folder.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>
#include <windows.h>

#include <memory>
#include <random>
#include <vector>

#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

void Say(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The security identifier of the user this process runs as.
std::vector<BYTE> CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    std::vector<BYTE> sid;
    if (size && GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        const PSID found = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        sid.assign(static_cast<BYTE*>(found), static_cast<BYTE*>(found) + GetLengthSid(found));
    }
    CloseHandle(token);
    return sid;
}

// Whether the user owns what `handle` is open on (the administrators'
// group owns what an administrator makes: that counts as theirs too).
bool OwnedByUser(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> user = CurrentUserSid();
    bool mine = !user.empty() && EqualSid(owner, user.data());
    if (!mine) {
        BOOL member = FALSE;
        mine = IsWellKnownSid(owner, WinBuiltinAdministratorsSid) && CheckTokenMembership(nullptr, owner, &member) &&
               member;
    }
    LocalFree(descriptor);
    return mine;
}

// The folder's path as the system has it for the open folder `folder`.
std::wstring PathIn(int folder, const char* name) {
    std::vector<wchar_t> path(32768);
    const DWORD length =
        GetFinalPathNameByHandleW(HandleOf(folder), path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= path.size()) return {};
    return std::wstring(path.data(), length) + L"\\" + Widen(name);
}

int Descriptor(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

std::wstring WithoutTrailingSeparators(const std::string& path) {
    std::wstring folder = Widen(path);
    while (folder.size() > 3 && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
    return folder;
}

}  // namespace

int OpenPrivateFolder(const std::string& path, bool create, std::string* problem) {
    const std::wstring folder = WithoutTrailingSeparators(path);
    const std::string named = Narrow(folder);
    Say(problem, "");
    if (create && !CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        Say(problem, "the folder " + named + " cannot be made");
        return -1;
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return -1;  // missing
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        Say(problem, named + " is a symbolic link, not a folder of yours");
        return -1;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Say(problem, named + " is not a folder");
        return -1;
    }
    const HANDLE handle =
        CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Say(problem, "the folder " + named + " cannot be opened (" + SystemMessage(GetLastError()) + ")");
        return -1;
    }
    if (!OwnedByUser(handle)) {
        CloseHandle(handle);
        Say(problem, "the folder " + named + " belongs to another user");
        return -1;
    }
    return Descriptor(handle, _O_RDONLY);
}

int OpenPrivateFile(int folder, const char* name, int flags, int, std::string* problem) {
    Say(problem, "");
    const std::wstring path = PathIn(folder, name);
    const DWORD access = (flags & O_RDWR)     ? GENERIC_READ | GENERIC_WRITE
                         : (flags & O_WRONLY) ? GENERIC_WRITE
                                              : GENERIC_READ;
    const DWORD disposition = (flags & O_CREAT) ? ((flags & O_EXCL) ? CREATE_NEW : OPEN_ALWAYS) : OPEN_EXISTING;
    // Others may read it, never delete it while it is open.
    const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFrom(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const char* wrong = nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
        wrong = " is not a regular file";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        wrong = " is a symbolic link";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        wrong = " is not a regular file";
    else if (!OwnedByUser(handle))
        wrong = " belongs to another user";
    if (wrong) {
        CloseHandle(handle);
        Say(problem, std::string(name) + wrong);
        return -1;
    }
    return Descriptor(handle, (flags & (O_RDWR | O_WRONLY)) ? 0 : _O_RDONLY);
}

int OpenPrivateFileToRead(int folder, const char* name, std::string* problem) {
    return OpenPrivateFile(folder, name, O_RDONLY, 0, problem);
}

int CreatePrivateFile(int folder, const char* name) {
    // The maker of the file may remove it again while it still writes it (a
    // copy that failed): its name goes when the file is closed.
    const HANDLE handle =
        CreateFileW(PathIn(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFrom(GetLastError());
        return -1;
    }
    return Descriptor(handle, 0);
}

void RemovePrivateName(int folder, const char* name) { DeleteFileW(PathIn(folder, name).c_str()); }

std::string UserNumber() {
    std::vector<BYTE> sid = CurrentUserSid();
    wchar_t* text = nullptr;
    if (sid.empty() || !ConvertSidToStringSidW(sid.data(), &text)) return "user";
    std::string number = Narrow(text);
    LocalFree(text);
    return number;
}

std::string UserTemporaryRoot() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    std::wstring root = length && length <= MAX_PATH ? std::wstring(path, length) : L"C:\\Windows\\Temp";
    while (root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    return Narrow(root);
}

std::string MakeFreshPrivateFolder(const std::string& prefix) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
        if (CreateDirectoryW(Widen(candidate).c_str(), nullptr)) return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
    }
    return "";
}

void RemovePrivateFolder(const std::string& path) {
    const std::wstring folder = WithoutTrailingSeparators(path);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace pagefold
