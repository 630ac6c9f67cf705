#include "base/running_program.h"

#include <windows.h>

#include <vector>

#include "base/windows/wide_text.h"

namespace pagefold {

std::string OwnExecutable() { return RunningProgramPath(); }

std::string RunningProgramPath() {
    // Long paths (past MAX_PATH) come whole in a larger buffer.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> path(size);
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return "";
        if (length < size) return Narrow(std::wstring(path.data(), length));
    }
    return "";
}

}  // namespace pagefold
