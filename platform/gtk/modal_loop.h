// Nested main loops and the program's end. Every loop the GTK platform runs
// (the program's own, a menu's, a box's, a dialog's) runs through RunLoop, so
// that a termination signal can end all of them at once, innermost first,
// and nothing new opens after it.
#pragma once

#include <glib.h>

namespace pagefold {

// Runs `loop` until it is quit or the program is asked to end. Returns at
// once when the program is already ending.
void RunLoop(GMainLoop* loop);
// The program is asked to end: every running loop quits, and RunLoop runs
// no further loop.
void EndAllLoops();
bool ProgramEnding();
// SIGTERM, SIGINT and SIGHUP end every loop instead of killing the process,
// so that the program shuts down as after "&Exit": the temporary copy is
// deleted and the exit code is 0. Picture decodings in flight stop at once.
void EndLoopsOnTerminationSignals();

}  // namespace pagefold
