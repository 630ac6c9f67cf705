// SIGTERM, SIGINT and SIGHUP end the program's loop (and any dialog's loop
// inside it) instead of killing the process, so that it shuts down as after
// "&Exit": the temporary copy is deleted and the exit code is 0.
#pragma once

namespace pagefold {

// Call once the Qt application exists.
void QuitLoopOnTerminationSignals();

}  // namespace pagefold
