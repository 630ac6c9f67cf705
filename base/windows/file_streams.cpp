#include "base/file_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "base/windows/wide_text.h"

namespace pagefold {

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) _close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), position_(other.position_) {
    other.fd_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) _close(fd_);
        fd_ = other.fd_;
        position_ = other.position_;
        other.fd_ = -1;
    }
    return *this;
}

int64_t ReadOnlyFile::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), &size)) return 0;
    return size.QuadPart;
}

int OpenRegularFile(const std::string& path, std::string& problem) {
    // Shared for reading, writing and deletion: the program holds the file,
    // it does not lock others out of it. A folder opens only with backup
    // semantics, so that it can be named as what it is.
    const HANDLE file =
        CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        SetErrnoFrom(error);
        problem = "cannot be read (" + SystemMessage(error) + ")";
        return -1;
    }
    // A device name (CON, NUL, COM1, a pipe) opens as something that is not
    // a disk file; a folder is a disk file with the folder's attribute.
    const char* kind = nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK)
        kind = "a device";
    else if (!GetFileInformationByHandle(file, &info))
        kind = "not a plain file";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        kind = "a folder";
    if (kind) {
        CloseHandle(file);
        problem = std::string("not a regular file (") + kind + ")";
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        problem = "cannot be read (too many open files)";
        return -1;
    }
    problem.clear();
    return fd;
}

}  // namespace pagefold
