/*
 * Reads the PAGEFOLD_LOG setting into a bit mask once. After that it writes formatted trace lines
 * to stderr, only for topics whose bit is set, with control characters escaped. Each line is
 * stamped with the milliseconds since static initialisation.
 */
#include "base/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/terminal_text.h"

namespace pagefold {
namespace {

struct Named {
    const char* name;
    TraceTopic topic;
};
constexpr Named kTopics[] = {{"decode", TraceTopic::Decode},
                             {"window", TraceTopic::Window},
                             {"export", TraceTopic::Export},
                             {"maker", TraceTopic::Maker}};

// The topics asked for, read once from PAGEFOLD_LOG.
unsigned Asked() {
    // This is a static local, so the environment is read on the first call only, and later changes
    // to the variable have no effect.
    static const unsigned asked = [] {
        const char* setting = std::getenv("PAGEFOLD_LOG");
        if (!setting || !*setting) return 0u;
        // Commas go around the setting and around each name so that only whole names match.
        // "decode,window" becomes ",decode,window,", which contains ",window,", while "win"
        // matches no topic.
        const std::string topics = std::string(",") + setting + ",";
        unsigned bits = 0;
        for (const Named& named : kTopics)
            if (topics.find(std::string(",") + named.name + ",") != std::string::npos ||
                topics.find(",all,") != std::string::npos)
                bits |= static_cast<unsigned>(named.topic);
        return bits;
    }();
    return asked;
}

// The moment the program started (near enough: static initialisation).
const std::chrono::steady_clock::time_point kStarted = std::chrono::steady_clock::now();

const char* NameOf(TraceTopic topic) {
    for (const Named& named : kTopics)
        if (named.topic == topic) return named.name;
    // A topic value that is not in the table prints as "?".
    return "?";
}

}  // namespace

bool Tracing(TraceTopic topic) { return (Asked() & static_cast<unsigned>(topic)) != 0; }

void Trace(TraceTopic topic, const char* format, ...) {
    if (!Tracing(topic)) return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf terminates the text, so anything longer than 1023 bytes is cut short.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Each line says when, in milliseconds since the program started.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted).count();
    std::fprintf(stderr, "pagefold[%s] %.1f ms: %s\n", NameOf(topic), ms, TerminalSafe(text).c_str());
}

}  // namespace pagefold
