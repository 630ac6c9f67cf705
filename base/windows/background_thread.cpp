#include "base/background_thread.h"

namespace pagefold {

void PrepareBackgroundThread() {
    // Windows sends no termination signals to threads (a console's Ctrl+C
    // comes on a thread of the system's own), and a priority below the
    // window's would make the window wait behind every busy program when it
    // needs a picture a worker is decoding: the thread stays as it started.
}

}  // namespace pagefold
