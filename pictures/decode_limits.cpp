/*
 * MemoryBudget counts bytes in use under one mutex. Take reserves bytes and wraps them in a
 * BudgetCharge, whose destructor returns them through Give. takers_ counts the charges still in
 * their working phase, and Keep ends that phase early. Each Give wakes the Take calls waiting on
 * changed_.
 */
#include "pictures/decode_limits.h"

#include <algorithm>

namespace pagefold {
BudgetCharge::BudgetCharge(std::shared_ptr<MemoryBudget> budget, uint64_t bytes)
    : budget_(std::move(budget)), bytes_(bytes) {}

// The bytes given back here are those left after any Keep. The taker count falls only if Keep
// never ran.
BudgetCharge::~BudgetCharge() { budget_->Give(bytes_, working_); }

// Only the first call has effect. Example: a 100 MB charge kept at 40 MB returns 60 MB now and
// ends the work, and its destructor later returns the 40 MB.
void BudgetCharge::Keep(uint64_t bytes) {
    if (!working_) return;
    const uint64_t kept = std::min(bytes, bytes_);
    budget_->Give(bytes_ - kept, true);
    bytes_ = kept;
    working_ = false;
}

uint64_t MemoryBudget::InUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

uint64_t MemoryBudget::Peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

std::shared_ptr<BudgetCharge> MemoryBudget::Take(uint64_t bytes, bool needNow) {
    // A request larger than the whole limit could never fit, so it is refused without waiting.
    if (bytes > limit_) throw OutOfResources();
    std::unique_lock lock(mutex_);
    auto fits = [&] { return inUse_ + bytes <= limit_; };
    if (!fits()) {
        if (!needNow) throw NoRoomAhead();
        if (releaser_) {
            // The lock is released around the releaser so that charges it frees can take the mutex
            // in Give.
            lock.unlock();
            releaser_();
            lock.lock();
        }
        // Decodings in flight give their working memory back when they end.
        changed_.wait(lock, [&] { return fits() || takers_ == 0; });
        // The wait ends once the bytes fit or no working charges remain, since then no decoding
        // will hand back anything more.
        if (!fits()) throw OutOfResources();
    }
    inUse_ += bytes;
    peak_ = std::max(peak_, inUse_);
    ++takers_;
    lock.unlock();
    try {
        return std::make_shared<BudgetCharge>(shared_from_this(), bytes);
    } catch (...) {
        // If the charge cannot be made, the bytes and the taker count just added are undone.
        Give(bytes, true);
        throw OutOfResources();
    }
}

void MemoryBudget::Give(uint64_t bytes, bool endsWork) {
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
        if (endsWork) --takers_;
    }
    changed_.notify_all();
}

}  // namespace pagefold
