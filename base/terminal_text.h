// Text that came from outside (file names, an album's name, a library's
// message) on its way to a terminal or a log. A name may hold anything but
// "/" and NUL: escape sequences that retitle or clear the terminal, a
// newline that forges a line of ours, bytes that are no UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

namespace pagefold {

// `text` with every control character (C0, DEL, C1) and every byte that is
// not part of valid UTF-8 written out visibly: "\n", "\t", "\r", else
// "\xHH" for each byte. Everything else, UTF-8 letters of any script
// included, stays as it is.
std::string TerminalSafe(std::string_view text);

// The columns a terminal gives `safe` (text as TerminalSafe returns it):
// wide East Asian characters and emoji take two, combining marks none.
int DisplayWidth(std::string_view safe);

// `safe` cut to at most `columns` columns, whole characters only, with "..."
// at the end when anything was cut.
std::string CutToWidth(std::string_view safe, int columns);

}  // namespace pagefold
