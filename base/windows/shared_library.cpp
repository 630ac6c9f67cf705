#include "base/shared_library.h"

#include <windows.h>

#include "base/errors.h"
#include "base/windows/wide_text.h"

namespace pagefold {

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    // The system's folder only: never a DLL of that name planted beside a
    // downloaded album.
    handle_ = LoadLibraryExW(Widen(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!handle_) throw Exception(name + " is not installed");
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::Address(const char* symbol) const {
    void* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), symbol));
    if (!address) throw Exception(name_ + " has no " + symbol);
    return address;
}

}  // namespace pagefold
