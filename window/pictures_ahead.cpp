/*
 * Plan cancels and drops each ticket whose index is no longer listed, then submits a decode for
 * each listed index in range that has none yet. Picture takes a ticket's bytes when they are
 * there; otherwise it reads them synchronously and submits them, and the image then decodes
 * through that ticket.
 */
#include "window/pictures_ahead.h"

#include <algorithm>

#include "album/album_reader.h"

namespace pagefold {

namespace {
// Passed to every submission, so decoded pixels match the process's default format.
bool Quantized() { return JpegImage::DefaultPixelFormat() == JpegPixelFormat::EightBit; }
}  // namespace

void PicturesAhead::Plan(const std::vector<int32_t>& indices) {
    // erase returns the following iterator, so the loop steps on only when it keeps an entry.
    for (auto it = tickets_.begin(); it != tickets_.end();) {
        if (std::find(indices.begin(), indices.end(), it->first) == indices.end()) {
            it->second->Cancel();
            it = tickets_.erase(it);
        } else {
            ++it;
        }
    }
    for (int32_t index : indices) {
        // A repeated index submits once: the second time it is already held.
        if (index < 0 || index >= album_.ImageCount || tickets_.count(index)) continue;
        tickets_[index] = service_.Submit(album_.PictureLoader(index), Quantized(), true, pageSize_);
    }
}

JpegImage PicturesAhead::Picture(int32_t index) {
    std::shared_ptr<const JpegData> data;
    auto held = tickets_.find(index);
    if (held != tickets_.end()) data = held->second->Data();
    if (!data) {
        // Not read ahead, or the read failed there: read now, so that a
        // failure is raised here, for the page that loads the picture.
        data = album_.ReadPictureData(index);
        tickets_[index] = service_.Submit(data, Quantized(), true, pageSize_);
        held = tickets_.find(index);
    }
    JpegImage picture;
    picture.LoadFromData(std::move(data));
    // held is valid here, found above or found again after the insertion.
    picture.DecodeThrough(held->second);
    return picture;
}

bool PicturesAhead::Settled() const {
    return std::all_of(tickets_.begin(), tickets_.end(), [](const auto& held) { return !held.second->InFlight(); });
}

void PicturesAhead::Clear() {
    for (auto& [index, ticket] : tickets_) ticket->Cancel();
    tickets_.clear();
}

}  // namespace pagefold
