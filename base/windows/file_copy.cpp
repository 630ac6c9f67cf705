#include "base/file_copy.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_descriptor.h"
#include "base/program_end.h"
#include "base/windows/wide_text.h"

namespace pagefold {
namespace {

// The copy goes in pieces, and the program's end stops it between two: a
// large album does not hold up the end.
constexpr int64_t kCopyPiece = int64_t{16} << 20;

}  // namespace

std::string CopyFileContents(int from, int to, const std::atomic<bool>* cancel) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(from)), &size)) return SystemMessage(GetLastError());
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(size.QuadPart, kCopyPiece)));
    for (int64_t offset = 0; offset < size.QuadPart;) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return "the program is ending";
        const size_t block = static_cast<size_t>(std::min<int64_t>(size.QuadPart - offset, kCopyPiece));
        if (!ReadFullyAt(from, buffer.data(), block, offset) || !WriteFullyAt(to, buffer.data(), block, offset))
            return errno ? std::strerror(errno) : "the album ended early";
        offset += static_cast<int64_t>(block);
    }
    return "";
}

}  // namespace pagefold
