#include "app/application_title.h"

#include "base/file_names.h"

namespace pagefold {

std::string ApplicationTitle(const std::string& executablePath) {
    std::string name = BaseNameOf(executablePath);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    // Only ASCII letters change case, so a UTF-8 name keeps its characters.
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

}  // namespace pagefold
