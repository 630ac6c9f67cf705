// A library of the system loaded when a part of the program that is seldom
// used needs it, so that the program does not ask it of every machine it
// starts on.
#pragma once

#include <string>

namespace pagefold {

class SharedLibrary {
public:
    // Loads the library `name` ("liblzma.so.5"). Raises an Exception saying
    // "<name> is not installed" when it cannot be loaded.
    explicit SharedLibrary(const std::string& name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function `symbol` of the library, as a `Function` pointer. Raises
    // an Exception naming both when the library has no such function.
    template <class Function>
    Function Find(const char* symbol) const {
        return reinterpret_cast<Function>(Address(symbol));
    }

private:
    void* Address(const char* symbol) const;

    std::string name_;
    void* handle_ = nullptr;
};

}  // namespace pagefold
