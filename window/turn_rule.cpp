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
    const int64_t upper = 2 * int64_t{turnCount} + 2;
    const int64_t lower = 2 * int64_t{turnCount} + 3;
    if (lower > count) {
        firstSpread();  // the album closes and opens again
        return next;
    }
    next.Upper = static_cast<int32_t>(upper);
    next.Lower = static_cast<int32_t>(lower < count ? lower : upper);
    next.Pictures.push_back(next.Upper);
    if (next.Lower != next.Upper) next.Pictures.push_back(next.Lower);
    next.TurnCountAfter = turnCount + 1;
    return next;
}

std::vector<int32_t> PicturesToDecodeAhead(int32_t turnCount, int32_t count) {
    const NextClick first = PicturesOfNextClick(turnCount, count);
    const NextClick second = PicturesOfNextClick(first.TurnCountAfter, count);
    std::vector<int32_t> pictures = first.Pictures;
    for (int32_t index : second.Pictures)
        if (std::find(pictures.begin(), pictures.end(), index) == pictures.end()) pictures.push_back(index);
    return pictures;
}

std::vector<std::vector<int32_t>> PicturesShownTogether(int32_t count) {
    std::vector<std::vector<int32_t>> together;
    if (count <= 0) return together;
    // While a click turns: the pictures it loads come in, those the click
    // before loaded fold over, and those that the click before that left on
    // the right lie on the left. A first spread leaves 0 and 2 on the right
    // (1 and 3 fold over with the cover), and when the album closes and
    // opens again it replaces the pages on the right at once.
    std::vector<int32_t> loadedBefore, rightBeforeThat;
    int32_t turnCount = 0;
    int rounds = 0;
    for (;;) {
        const NextClick click = PicturesOfNextClick(turnCount, count);
        std::vector<int32_t> shown = click.Pictures;
        // A first spread takes the place of the pages that lay on the right.
        if (click.TurnCountAfter != 1) shown.insert(shown.end(), loadedBefore.begin(), loadedBefore.end());
        shown.insert(shown.end(), rightBeforeThat.begin(), rightBeforeThat.end());
        std::sort(shown.begin(), shown.end());
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        together.push_back(std::move(shown));
        // A first spread ends a round: the second one repeats the first.
        if (click.TurnCountAfter == 1 && ++rounds == 2) break;
        rightBeforeThat.clear();
        for (int32_t index : loadedBefore)
            if (!(turnCount == 1 && (index == 1 || index == 3))) rightBeforeThat.push_back(index);
        loadedBefore = click.Pictures;
        turnCount = click.TurnCountAfter;
    }
    return together;
}

}  // namespace pagefold
