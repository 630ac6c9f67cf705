#include "base/background_thread.h"

#include <windows.h>

#include "base/windows/wide_text.h"

namespace pagefold {

void PrepareBackgroundThread() {
    // Windows sends no termination signals to threads (a console's Ctrl+C
    // comes on a thread of the system's own), and a priority below the
    // window's would make the window wait behind every busy program when it
    // needs a picture a worker is decoding: the thread stays as it started.
}

void NameThisThread(const std::string& name) {
    // SetThreadDescription came with Windows 10 1607: looked up, not imported.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set) set(GetCurrentThread(), Widen(name.substr(0, 15)).c_str());
}

}  // namespace pagefold
