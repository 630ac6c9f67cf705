/*
 * For each group that PicturesShownTogether returns, adds up the decoded bitmaps of its pictures
 * and adds the largest extra working memory any one of them needs beyond its own bitmap. It keeps
 * the largest total over all groups. Pictures in any group over budget are gathered, then sorted
 * and deduplicated.
 */
#include "tools/album_memory.h"

#include <algorithm>

#include "window/turn_rule.h"

namespace pagefold {

TooLargeTogether PicturesTooLargeTogether(const std::vector<JpegHeader>& headers, uint64_t budget) {
    TooLargeTogether result;
    for (const std::vector<int32_t>& shown : PicturesShownTogether(static_cast<int32_t>(headers.size()))) {
        uint64_t bitmaps = 0, working = 0;
        for (int32_t index : shown) {
            const JpegHeader& header = headers[static_cast<size_t>(index)];
            const uint64_t bitmap = DecodedBytes(header);
            bitmaps += bitmap;
            // Example: MemoryToDecode 10 MB with an 8 MB bitmap adds 2 MB. When MemoryToDecode is
            // below the bitmap size, the min makes the extra 0 instead of wrapping around.
            working = std::max(working, header.MemoryToDecode - std::min(header.MemoryToDecode, bitmap));
        }
        const uint64_t needed = bitmaps + working;
        result.Most = std::max(result.Most, needed);
        if (needed > budget) result.Pictures.insert(result.Pictures.end(), shown.begin(), shown.end());
    }
    std::sort(result.Pictures.begin(), result.Pictures.end());
    result.Pictures.erase(std::unique(result.Pictures.begin(), result.Pictures.end()), result.Pictures.end());
    return result;
}

}  // namespace pagefold
