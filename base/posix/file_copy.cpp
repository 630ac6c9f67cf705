/*
 * Copies the whole contents of one open file into another in up to three stages: copy_file_range,
 * then sendfile, then plain positioned reads and writes. Each stage takes over where the one
 * before stopped, because they share the input and output offsets. Before every piece, each stage
 * checks whether the program is ending or the caller's cancel flag is set. An empty string means
 * success; otherwise the text gives the reason.
 */
#include "base/file_copy.h"

#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"
#include "base/program_end.h"

namespace pagefold {
namespace {

// The copy goes in pieces, and the program's end stops it between two: a
// large album does not hold up a termination signal.
constexpr size_t kCopyPiece = size_t{16} << 20;

}  // namespace

std::string CopyFileContents(int from, int to, const std::atomic<bool>* cancel) {
    struct stat info {};
    if (::fstat(from, &info) != 0) return std::strerror(errno);
    off_t inOffset = 0, outOffset = 0;
    const off_t size = info.st_size;
    // Pieces are at most 16 MiB, so 40 MiB left goes as 16, 16 and 8 MiB.
    const auto piece = [&] { return std::min(static_cast<size_t>(size - inOffset), kCopyPiece); };
    const char* const stopped = "the program is ending";

    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        const ssize_t copied = ::copy_file_range(from, &inOffset, to, &outOffset, piece(), 0);
        if (copied > 0) continue;
        if (copied < 0 && errno == EINTR) continue;
        // A zero return or any error other than an interruption hands the rest to the next stage,
        // which resumes at inOffset.
        break;
    }
    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        // sendfile writes at the output's own file position, so that position is moved to where
        // the earlier stage stopped, and outOffset is then advanced by hand.
        if (::lseek(to, outOffset, SEEK_SET) != outOffset) return std::strerror(errno);
        const ssize_t copied = ::sendfile(to, from, &inOffset, piece());
        if (copied > 0) {
            outOffset += copied;
            continue;
        }
        if (copied < 0 && errno == EINTR) continue;
        break;
    }
    char buffer[1 << 16];
    while (inOffset < size) {
        if (ProgramEndRequested() || (cancel && cancel->load())) return stopped;
        const size_t block = std::min(piece(), sizeof buffer);
        // At end of file the positioned reader sets errno to zero, so a source shorter than its
        // recorded size reports that the album ended early.
        if (!ReadFullyAt(from, buffer, block, inOffset) || !WriteFullyAt(to, buffer, block, outOffset))
            return errno ? std::strerror(errno) : "the album ended early";
        inOffset += static_cast<off_t>(block);
        outOffset += static_cast<off_t>(block);
    }
    return "";
}

}  // namespace pagefold
