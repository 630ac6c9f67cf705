// A trace for whoever maintains the program: what it did and why, where the
// user sees nothing (a picture given up, a failure kept for later, where the
// desktop put the window). Off unless asked for by topic:
//   PAGEFOLD_LOG=decode,window pagefold ...     (or PAGEFOLD_LOG=all)
// Lines go to stderr as "pagefold[window]: ...". When off, a trace costs one
// test of a flag.
#pragma once

#include <cstdarg>

namespace pagefold {

enum class TraceTopic : unsigned { Decode = 1, Window = 2, Export = 4, Maker = 8 };

bool Tracing(TraceTopic topic);
// printf-style; the text is shown with control characters written out.
void Trace(TraceTopic topic, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace pagefold
