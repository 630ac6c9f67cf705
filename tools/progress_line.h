// One line on a terminal that says how far the making is: pictures done of
// all, megabytes written, the picture at hand. Drawn only for work that takes
// longer than a moment, at most ten times a second, and cleared at the end;
// never drawn when the output is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pagefold {

class ProgressLine {
public:
    // Draws on stderr when `enabled` and stderr is a terminal.
    explicit ProgressLine(bool enabled);
    ~ProgressLine() { Clear(); }
    void Update(size_t done, size_t count, int64_t bytes, const std::string& name);
    void Clear();

private:
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

// The line for a state, fitted to `width` columns.
std::string ProgressText(size_t done, size_t count, int64_t bytes, const std::string& name, int width);

}  // namespace pagefold
