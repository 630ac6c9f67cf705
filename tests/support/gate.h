// A picture loader that holds the decode service's worker until the test
// opens the gate, so that a test can act while a picture is in a worker's
// hands (or while others wait in the queue behind it).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "pictures/decode_service.h"

namespace pagefold::test {

class Gate {
public:
    // A loader that enters the gate, waits for it to open, then gives `data`.
    DecodeTicket::Loader Loader(std::shared_ptr<const JpegData> data) {
        return [this, data] {
            Hold();
            return data;
        };
    }
    // Enters the gate and waits there until it opens.
    void Hold() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Waits until a worker is inside the loader; false when none came within
    // the deadline.
    [[nodiscard]] bool WaitEntered(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, deadline, [&] { return entered_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

}  // namespace pagefold::test
