// The parts of a file name the program looks at.
#pragma once

#include <string>

namespace pagefold {

// What ends a folder's name in a path: "/", and on Windows "\\" too.
// What the program puts between a folder and a name: the system's own.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "/\\";
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr const char* kPathSeparators = "/";
inline constexpr char kPathSeparator = '/';
#endif

// `name` in `folder`: joined by the separator unless the folder ends in one
// already; the name alone when the folder is "".
inline std::string PathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (std::string(kPathSeparators).find(folder.back()) != std::string::npos) return folder + name;
    return folder + kPathSeparator + name;
}

// The extension of the name's last part, after its last ".", as written
// ("" when there is none).
inline std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparators);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

// The same in lower case (ASCII letters only, as the extensions compared are).
inline std::string LowerExtensionOf(const std::string& path) {
    std::string extension = ExtensionOf(path);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// The name's last part, without its folder.
inline std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace pagefold
