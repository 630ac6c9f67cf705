// Arbitrary chosen names, types and numbers through the export's names: the
// output always holds the number and the base name's characters, and nothing
// is read or written outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "export/export_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagefold;
    if (size < 2) return 0;
    const int filter = static_cast<int8_t>(data[0]);
    const int number = data[1];
    const std::string chosen(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string base = ExportBaseName(chosen, filter);
    const std::string output = ExportFileName(chosen, filter, number);
    const std::string digits = std::to_string(number);
    if (output.size() != base.size() + digits.size() || output.find(digits) == std::string::npos) std::abort();
    return 0;
}
