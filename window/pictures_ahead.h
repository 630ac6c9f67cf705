// The album's pictures decoded ahead of the turns that show them. The window
// says which pictures its next turns will load (Plan); their bytes are read
// and decoded on the decode service's workers meanwhile, and a page loading
// one of them (Picture) gets it with its decoding, finished or in flight.
// Pictures no longer planned are given up and their pixels go as soon as no
// page shows them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pictures/decode_service.h"
#include "pictures/jpeg_image.h"
#include "window/turn_rule.h"

namespace pagefold {

class AlbumReader;

class PicturesAhead {
public:
    PicturesAhead(DecodeService& service, AlbumReader& album) : service_(service), album_(album) {}

    // Keeps exactly the pictures `indices` (in the order they will be
    // needed) decoding or decoded; the others are given up.
    void Plan(const std::vector<int32_t>& indices);

    // Picture `index` as a page loads it: its bytes (read ahead, or read now,
    // raising as a read does), its pixels coming through the decode service.
    // A picture loaded twice shares one decoding. Pictures decode in the
    // process's default pixel format, the one every page's picture has.
    JpegImage Picture(int32_t index);

    // The size of the pages the pictures are shown on: each keeps only what
    // its page shows (its place on the page, in pixels). Set before Plan.
    void SetPageSize(Point size) { pageSize_ = size; }

    // Lets go of every picture (the album is closing, or memory is short).
    void Clear();

    bool Holds(int32_t index) const { return tickets_.count(index) != 0; }
    // True when no picture held is waiting for a worker or being decoded.
    bool Settled() const;

private:
    DecodeService& service_;
    AlbumReader& album_;
    std::map<int32_t, std::shared_ptr<DecodeTicket>> tickets_;
    Point pageSize_;
};

}  // namespace pagefold
