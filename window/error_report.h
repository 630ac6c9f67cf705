// The text the error report shows for an error's message: the message, with
// "." appended when its last character is above "." in character code; and
// the one place that turns an exception into that text.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "base/errors.h"

namespace pagefold {

inline std::string ErrorReportText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

// The report's text for the exception being handled (call inside a catch):
// memory that could not be had is "Out of system resources", any other
// exception its message, anything else nothing.
inline std::string CurrentErrorReportText() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ErrorReportText(OutOfResources().what());
    } catch (const std::exception& error) {
        return ErrorReportText(error.what());
    } catch (...) {
        return "";
    }
}

}  // namespace pagefold
