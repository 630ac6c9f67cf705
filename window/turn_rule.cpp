/*
 * Derives the pictures of a click from the turn count: opening takes pictures 0 to 3, and turn t
 * takes pictures 2t+2 and 2t+3.
 */
#include "window/turn_rule.h"

#include <algorithm>

namespace pagefold {

NextClick PicturesOfNextClick(int32_t turnCount, int32_t count) {
    NextClick next;
    auto firstSpread = [&] {
        next.OpensBook = true;
        for (int32_t i = 0; i < 4 && i < count; ++i) next.Pictures.push_back(i);
        next.TurnCountAfter = 1;
    };
    if (turnCount <= 0) {
        firstSpread();
        return next;
    }
    // With turnCount 1 and count 6, the pages get 4 and 5 and the count becomes 2; with turnCount
    // 2 and count 6, lower is 7, so the book reopens.
    const int64_t upper = 2 * int64_t{turnCount} + 2;
    const int64_t lower = 2 * int64_t{turnCount} + 3;
    if (lower > count) {
        firstSpread();  // the album closes and opens again
        return next;
    }
    next.Upper = static_cast<int32_t>(upper);
    // With turnCount 2 and count 7, lower equals count, so both pages take picture 6.
    next.Lower = static_cast<int32_t>(lower < count ? lower : upper);
    next.Pictures.push_back(next.Upper);
    if (next.Lower != next.Upper) next.Pictures.push_back(next.Lower);
    next.TurnCountAfter = turnCount + 1;
    return next;
}

std::vector<int32_t> PicturesToDecodeAhead(int32_t turnCount, int32_t count) {
    const NextClick first = PicturesOfNextClick(turnCount, count);
    // The second click is planned from the first click's result, and repeats are dropped: with
    // count 3, both clicks open the book, so only 0, 1 and 2 remain.
    const NextClick second = PicturesOfNextClick(first.TurnCountAfter, count);
    std::vector<int32_t> pictures = first.Pictures;
    for (int32_t index : second.Pictures)
        if (std::find(pictures.begin(), pictures.end(), index) == pictures.end()) pictures.push_back(index);
    return pictures;
}

}  // namespace pagefold
