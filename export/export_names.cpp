/*
 * Builds the Save All As file names. ExportFileName numbers the base name that ExportBaseName
 * settles on.
 */
#include "export/export_names.h"

#include "export/export_types.h"

namespace pagefold {

std::string ExportBaseName(const std::string& chosen, int filterIndex) {
    const ExportType& type = ExportTypeFor(filterIndex);
    // A match anywhere in the name counts, so "a.jpg.txt" is kept as chosen, and picture 3 of it
    // becomes "a.jpg3.txt".
    if (chosen.find(type.Lower) != std::string::npos || chosen.find(type.Upper) != std::string::npos) return chosen;
    return chosen + type.Lower;
}

std::string ExportFileName(const std::string& chosen, int filterIndex, int number) {
    const std::string base = ExportBaseName(chosen, filterIndex);
    const size_t split = base.size() >= 4 ? base.size() - 4 : 0;
    return base.substr(0, split) + std::to_string(number) + base.substr(split);
}

}  // namespace pagefold
