#include "base/background_thread.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <initializer_list>

namespace pagefold {

void PrepareBackgroundThread() {
    // Termination signals are the window's to handle, never a worker's.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Decoding ahead is batch work: the window's thread, woken for input or
    // a tick, runs before it. Its share of the processor stays the window's,
    // though: the window waits for a picture a worker is decoding, and a
    // worker below the window's priority (a nice value) would make it wait
    // behind every other busy program on the machine, for many seconds.
    sched_param batch{};
    batch.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch) != 0) {
        // Not available here: the worker runs as the window's thread does.
    }
}

void NameThisThread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

}  // namespace pagefold
