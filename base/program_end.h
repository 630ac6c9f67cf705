// The program is asked to end (a termination signal): work that can take
// long (the album's copy, picture decodings) looks at this between steps and
// leaves at its next one, and nothing new is opened.
#pragma once

namespace pagefold {

// Safe to call from a signal handler: one lock-free store. Lasts for the
// rest of the process.
void RequestProgramEnd();
bool ProgramEndRequested();

}  // namespace pagefold
