// The single-instance token on Windows: the named mutex "laytfzvierrhrt" in
// the session's namespace. Each album holds a handle to it for its whole
// life; the system drops the handle when the process ends, crash or not,
// and the mutex exists while any process holds one. Creating it and
// learning that it existed are one step. A token named with a folder (tests
// name one of their own) is a mutex of its own, apart from the albums'.
#include <windows.h>

#include "app/single_instance.h"
#include "base/errors.h"
#include "base/windows/wide_text.h"

namespace pagefold {

std::string TokenFolder() { return ""; }

SingleInstanceToken::SingleInstanceToken(const std::string& folder) {
    std::wstring name = L"Local\\" + Widen(kTokenName);
    if (!folder.empty()) {
        std::wstring own = Widen(folder);
        for (wchar_t& c : own)
            if (c == L'\\') c = L'/';  // a mutex's name has no backslash after its namespace
        name += L"@" + own;
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (!mutex) throw OpenError(kTokenName, SystemMessage(error));
    mutex_ = mutex;
    existed_ = error == ERROR_ALREADY_EXISTS;
    owned_ = !existed_;
}

SingleInstanceToken::~SingleInstanceToken() {
    if (mutex_) CloseHandle(mutex_);
}

}  // namespace pagefold
