// Windows speaks UTF-16 in its wide functions; the program keeps UTF-8
// inside. These convert at the border, and word the system's errors.
#pragma once

#include <string>

namespace pagefold {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// The system's own words for the error `code` (GetLastError()).
std::string SystemMessage(unsigned long code);

// Sets errno from the error `code` (GetLastError()) for callers that read
// errno, as they do on every system.
void SetErrnoFrom(unsigned long code);

}  // namespace pagefold
