// On Windows a pending file is a hidden file of a name nobody had, made new
// in the output's folder, then moved over the output in one step
// (MoveFileExW replaces a file, or a link, without writing through it).
#include "base/pending_file.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, name devices in
// every folder: writing there writes to the device.
bool IsDeviceName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\:");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::toupper(c); });
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

// What has the name may be replaced when it is a file or a link (which is
// replaced, not followed); a folder or a device is not ours to replace.
void CheckReplaceable(const std::string& output) {
    if (IsDeviceName(output)) throw PendingCreateError(output + ": cannot create (it is not a regular file)");
    const DWORD attributes = GetFileAttributesW(Widen(output).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw PendingCreateError(output + ": cannot create (it is a folder)");
}

// The hidden name of the pending file in making, for the console's Ctrl+C
// handler, which runs on a thread of its own.
wchar_t gNamedPath[MAX_PATH * 2];
volatile LONG gNamed = 0;

void Remember(const std::wstring& path) {
    gNamed = 0;
    if (path.empty() || path.size() >= sizeof gNamedPath / sizeof gNamedPath[0]) return;
    std::memcpy(gNamedPath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    gNamed = 1;
}

void Forget() { gNamed = 0; }

BOOL WINAPI OnConsoleEnd(DWORD) {
    if (gNamed) DeleteFileW(gNamedPath);
    return FALSE;  // then the process ends as it would have
}

}  // namespace

mode_t CurrentUmask() { return 0; }

void RemovePendingFilesOnSignals() { SetConsoleCtrlHandler(OnConsoleEnd, TRUE); }

PendingFile::PendingFile(std::string output) : output_(std::move(output)) {
    CheckReplaceable(output_);
    const std::string folder = FolderOf(output_);
    for (int attempt = 0;; ++attempt) {
        std::string candidate = folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + ".pagefold." +
                                std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt);
        const HANDLE file = CreateFileW(Widen(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
            if (fd_ < 0) {
                CloseHandle(file);
                DeleteFileW(Widen(candidate).c_str());
                throw PendingCreateError(output_ + ": cannot create (too many open files)");
            }
            namedPath_ = candidate;
            Remember(Widen(namedPath_));
            return;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt > 100)
            throw PendingCreateError(output_ + ": cannot create (" + SystemMessage(error) + ")");
    }
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) _close(fd_);
    if (!committed_ && !namedPath_.empty()) {
        DeleteFileW(Widen(namedPath_).c_str());
        Forget();
    }
}

void PendingFile::Write(const void* data, size_t count) {
    if (!WriteFully(fd_, data, count))
        throw PendingWriteError(output_ + ": cannot write (" + (errno != 0 ? std::strerror(errno) : "disk full") + ")");
    written_ += static_cast<int64_t>(count);
}

void PendingFile::CopyRange(int fd, int64_t offset, int64_t length) {
    CopyRangeThroughMemory(fd, offset, offset + length);
}

void PendingFile::Finish(mode_t, bool durable) {
    // Windows files have no mode bits; what the folder allows applies.
    if (durable && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd_))))
        throw PendingWriteError(output_ + ": cannot write (" + SystemMessage(GetLastError()) + ")");
}

void PendingFile::PutInPlace(bool durable) {
    const int fd = fd_;
    fd_ = -1;
    if (_close(fd) != 0) throw PendingWriteError(output_ + ": cannot write (" + std::strerror(errno) + ")");
    const std::wstring named = Widen(namedPath_);
    SetFileAttributesW(named.c_str(), FILE_ATTRIBUTE_NORMAL);
    CheckReplaceable(output_);
    if (!MoveFileExW(named.c_str(), Widen(output_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0)))
        throw PendingCreateError(output_ + ": cannot create (" + SystemMessage(GetLastError()) + ")");
    committed_ = true;
    Forget();
}

}  // namespace pagefold
