/*
 * Loads a shared library for the object's lifetime and looks up its symbols; any failure raises an
 * Exception naming the library.
 */
#include "base/shared_library.h"

#include <dlfcn.h>

#include "base/errors.h"

namespace pagefold {

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    // RTLD_NOW resolves every symbol at load time, so a broken library fails here.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw Exception(name + " is not installed");
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Address(const char* symbol) const {
    void* address = dlsym(handle_, symbol);
    if (!address) throw Exception(name_ + " has no " + symbol);
    return address;
}

}  // namespace pagefold
