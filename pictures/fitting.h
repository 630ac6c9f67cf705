// Where a picture goes within a box: at its own proportions, as large as
// fits, centred.
#pragma once

#include "base/geometry.h"

namespace pagefold {

// The rectangle, within a box of `boxWidth` x `boxHeight` at (0, 0), that a
// picture of `width` x `height` takes: its proportions kept, as large as
// fits, centred; at least one pixel each way. A picture whose proportions
// are within 1 % of the box's fills the box exactly (a 4:3 photograph of a
// few pixels more or less still fills a 4:3 page). An empty box or picture
// gives the whole box.
Rect FitWithin(int width, int height, int boxWidth, int boxHeight);

}  // namespace pagefold
