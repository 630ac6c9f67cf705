/*
 * Holds one flag for the whole process: a request sets it, nothing clears it, and long work polls
 * it between steps.
 */
#include "base/program_end.h"

#include <atomic>

namespace pagefold {
namespace {

std::atomic<bool> gEndRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from signal handlers");

}  // namespace

void RequestProgramEnd() { gEndRequested.store(true, std::memory_order_relaxed); }
bool ProgramEndRequested() { return gEndRequested.load(std::memory_order_relaxed); }

}  // namespace pagefold
