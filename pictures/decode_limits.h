// What a picture's decoding may spend, and how it is stopped from outside.
//
// Memory: one budget for all pictures together, the decoded bitmaps and the
// JPEG library's working memory alike. A decoding takes its share before it
// allocates anything; the bitmap's share goes back when the last holder of
// its pixels lets them go, the library's when the decoding ends.
//
// Work: a progressive picture is decoded scan by scan, each scan a pass over
// the coefficient blocks of its components. The work is those passes, summed
// and counted in whole pictures (a photograph takes about six).
//
// Stopping: a decoding looks at its stop flags (and whether the program is
// asked to end) between rows and leaves through the library's error path
// within a row's time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/errors.h"

namespace pagefold {

// The default budget for the decoded pictures of one window, together.
inline constexpr uint64_t kDefaultPictureMemory = uint64_t{1} << 30;

// Whole-picture passes one decoding may make (see the note above).
inline constexpr int kMaxDecodePasses = 24;

// A decoding that was told to stop. Not a failure of the picture: nothing
// reports it, and the picture is decoded again when it is needed again.
class DecodeStopped : public Exception {
public:
    DecodeStopped() : Exception("Decoding stopped") {}
};

// A decoding ahead of need that found no room in the budget: the picture is
// decoded when it is needed, after pictures no longer shown have gone.
class NoRoomAhead : public Exception {
public:
    NoRoomAhead() : Exception("No room to decode ahead") {}
};

class MemoryBudget;

// A share of a memory budget, given back when the last holder lets it go.
// It starts as a decoding's working share; Keep() ends the decoding's part
// and gives back all but what its bitmap keeps.
class BudgetCharge {
public:
    BudgetCharge(std::shared_ptr<MemoryBudget> budget, uint64_t bytes);
    ~BudgetCharge();
    BudgetCharge(const BudgetCharge&) = delete;
    BudgetCharge& operator=(const BudgetCharge&) = delete;

    void Keep(uint64_t bytes);
    uint64_t Bytes() const { return bytes_; }

private:
    std::shared_ptr<MemoryBudget> budget_;
    uint64_t bytes_;
    bool working_ = true;
};

class MemoryBudget : public std::enable_shared_from_this<MemoryBudget> {
public:
    explicit MemoryBudget(uint64_t limit) : limit_(limit) {}

    uint64_t InUse() const;
    // The most that was ever in use at once.
    uint64_t Peak() const;

    // Takes `bytes` for a decoding, given back when the returned charge goes. More than the
    // whole budget is "Out of system resources". When the rest of the budget
    // is too small: a decoding ahead (`needNow` false) raises NoRoomAhead;
    // one needed now first asks the owner to let go of what is not shown
    // (SetReleaser), then waits for the other decodings in flight to end,
    // and raises "Out of system resources" when the bytes still do not fit.
    std::shared_ptr<BudgetCharge> Take(uint64_t bytes, bool needNow);

    // Called, on the thread that needs memory now, to release pictures that
    // are not shown. Set before decodings start.
    void SetReleaser(std::function<void()> releaser) { releaser_ = std::move(releaser); }

private:
    void Give(uint64_t bytes, bool endsWork);

    const uint64_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t inUse_ = 0;
    uint64_t peak_ = 0;
    int takers_ = 0;  // decodings holding working memory right now
    std::function<void()> releaser_;
    friend class BudgetCharge;
};

// The limits one decoding runs under. All may be left out.
struct DecodeLimits {
    const std::atomic<bool>* Cancel = nullptr;  // this picture's own stop
    const std::atomic<bool>* Stop = nullptr;    // its owner's stop (a window closing)
    std::shared_ptr<MemoryBudget> Memory;       // none: only the one-picture caps
    bool NeedNow = true;
    int MaxPasses = kMaxDecodePasses;
    // The box the picture is shown within (0 x 0: at its own size). A
    // picture larger than its place in the box (pictures/fitting.h) is
    // decoded at a reduced scale where it is at least twice that place (the
    // library's DCT scaling) and then reduced by area averaging to the
    // place's size: a page keeps only the pixels it shows. Not for 8-bit
    // output, which is quantised at the picture's own size.
    int FitWidth = 0;
    int FitHeight = 0;
};

}  // namespace pagefold
