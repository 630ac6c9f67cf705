// How a thread that works in the background (decoding ahead, say) sets
// itself up when it starts.
#pragma once

#include <string>

namespace pagefold {

// Termination signals go to the window's thread, never to this one; the
// thread's work is batch work, run after the window's, at the window's share
// of the processor.
void PrepareBackgroundThread();

// Gives the calling thread `name` (at most 15 characters are kept), which
// debuggers and process viewers show.
void NameThisThread(const std::string& name);

}  // namespace pagefold
