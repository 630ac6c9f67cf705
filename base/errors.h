// The error kinds every layer raises. A failure travels as one of these up to
// the single place that shows it (the application's error report); handlers in
// between catch nothing. Each carries the exact text the user will read.
#pragma once

#include <stdexcept>
#include <string>

namespace pagefold {

// Base of every error the program raises on purpose. `what()` is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A fatal error of the JPEG library, numbered with the library's own code.
class JpegError : public Exception {
public:
    explicit JpegError(int code) : Exception("JPEG error #" + std::to_string(code)), code_(code) {}
    // Used for failures found before or beside the library (never a
    // hard-coded library number).
    JpegError(int code, const std::string& message) : Exception(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// A command line the program cannot follow; the message says what is wrong.
class UsageError : public Exception {
public:
    explicit UsageError(const std::string& message) : Exception(message) {}
};

// A read that returned fewer bytes than asked for.
class ReadError : public Exception {
public:
    ReadError() : Exception("Stream read error") {}
};

// A write that took fewer bytes than given.
class WriteError : public Exception {
public:
    WriteError() : Exception("Stream write error") {}
};

// An existing file that could not be opened for reading.
class OpenError : public Exception {
public:
    explicit OpenError(const std::string& path) : Exception("Cannot open file " + path) {}
    // With what is wrong, when something other than a missing file is.
    OpenError(const std::string& path, const std::string& problem)
        : Exception("Cannot open file " + path + (problem.empty() ? "" : ": " + problem)) {}
};

// A file that could not be created (or emptied) for writing.
class CreateError : public Exception {
public:
    explicit CreateError(const std::string& path) : Exception("Cannot create file " + path) {}
};

// Memory for a bitmap could not be had, or a picture asks for more than the
// program will ever allocate for one.
class OutOfResources : public Exception {
public:
    OutOfResources() : Exception("Out of system resources") {}
};

}  // namespace pagefold
