// A count with its noun, in the singular for one: "1 picture", "2 pictures".
#pragma once

#include <cstddef>
#include <string>

namespace pagefold {

inline std::string Counted(size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace pagefold
