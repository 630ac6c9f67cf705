// A picture brought to another size as a new 24-bit bitmap: reduced by area
// averaging (every destination pixel is the mean of the source area it
// covers, so fine detail becomes its average colour, never a new pattern),
// or, for a picture no larger than the destination, by picking pixels as
// StretchDraw does.
#pragma once

#include "pictures/bitmap.h"

namespace pagefold {

// `source` (24- or 8-bit) as `width` x `height`, both at least 1: reduced by
// area averaging where it is at least that large both ways, else picked.
// Raises "Out of system resources" as Bitmap::SetSize does.
Bitmap Resampled(const Bitmap& source, int width, int height);

// The area average alone; `width` and `height` at most the source's.
Bitmap ReducedByArea(const Bitmap& source, int width, int height);

}  // namespace pagefold
