// Waiting for another thread in a test: every wait has a deadline, so that a
// fault that never comes to pass fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace pagefold::test {

// True as soon as `condition` holds; false when it still does not after
// `deadline`. Looks every millisecond.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pagefold::test
