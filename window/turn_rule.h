// Which pictures each click of the book brings, as a pure rule of the turn
// count and the album's picture count: the window's decoding ahead plans by
// it, and the maker measures by it what the viewer holds at once.
#pragma once

#include <cstdint>
#include <vector>

namespace pagefold {

// What the window's next click does to the book. `turnCount` is the turns
// made so far (0: the book is closed), `count` the album's ImageCount.
struct NextClick {
    // The click shows the first spread: the closed book opens, or, with no
    // spread left to turn to, the book closes and opens again.
    bool OpensBook = false;
    // Otherwise, what the incoming upper and lower pages load (with one
    // picture left, both load it).
    int32_t Upper = -1;
    int32_t Lower = -1;
    // Every picture the click loads, in the order it needs them.
    std::vector<int32_t> Pictures;
    int32_t TurnCountAfter = 0;
};
NextClick PicturesOfNextClick(int32_t turnCount, int32_t count);

// The pictures of the next two clicks, in the order they will be needed.
std::vector<int32_t> PicturesToDecodeAhead(int32_t turnCount, int32_t count);

}  // namespace pagefold
