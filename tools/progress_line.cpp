#include "tools/progress_line.h"

#include <cstdio>

#include "base/file_names.h"
#include "base/terminal.h"
#include "base/terminal_text.h"

namespace pagefold {
namespace {

constexpr auto kMoment = std::chrono::milliseconds(300);
constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

std::string ProgressText(size_t done, size_t count, int64_t bytes, const std::string& name, int width) {
    char head[96];
    std::snprintf(head, sizeof head, "%zu/%zu pictures  %.1f MB  ", done, count, static_cast<double>(bytes) / 1e6);
    // One column short of the width: a full line would wrap on some terminals.
    // The name is cut by what it shows, never inside a character.
    return CutToWidth(head + TerminalSafe(BaseNameOf(name)), width - 1);
}

ProgressLine::ProgressLine(bool enabled)
    : enabled_(enabled && ErrorsGoToTerminal()), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Update(size_t done, size_t count, int64_t bytes, const std::string& name) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kMoment || (drawn_ && now - last_ < kInterval && done < count)) return;
    std::fprintf(stderr, "\r\033[K%s", ProgressText(done, count, bytes, name, TerminalColumns()).c_str());
    std::fflush(stderr);
    drawn_ = true;
    last_ = now;
}

void ProgressLine::Clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace pagefold
