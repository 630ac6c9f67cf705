// The text the error report shows for an error's message: the message, with
// "." appended when its last character is above "." in character code.
#pragma once

#include <string>

namespace pagefold {

inline std::string ErrorReportText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

}  // namespace pagefold
