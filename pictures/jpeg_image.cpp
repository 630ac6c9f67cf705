/*
 * Implements JpegImage: the picture keeps its JPEG bytes in a JpegData shared with its copies, and
 * decodes a bitmap only when one is first asked for. That bitmap comes from a DecodeTicket handed
 * in through DecodeThrough when there is one, and otherwise from DecodeJpeg here. Loading new data
 * drops both the bitmap and the ticket.
 */
#include "pictures/jpeg_image.h"

#include "base/file_streams.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {
namespace {
// Read only when a picture is constructed, so changing it leaves the PixelFormat of existing
// pictures alone.
JpegPixelFormat gDefaultPixelFormat = JpegPixelFormat::TrueColour;
}

void JpegImage::SetDefaultPixelFormat(JpegPixelFormat format) { gDefaultPixelFormat = format; }
JpegPixelFormat JpegImage::DefaultPixelFormat() { return gDefaultPixelFormat; }

JpegImage::JpegImage() : PixelFormat(gDefaultPixelFormat) {}

void JpegImage::LoadFromBytes(std::vector<uint8_t> bytes) {
    bitmap_.reset();
    ticket_.reset();
    auto data = std::make_shared<JpegData>();
    data->Bytes = std::move(bytes);
    // data_ is set before the header is read, so when ReadJpegHeader raises, the picture still
    // holds the bytes with a 0 x 0 size.
    data_ = data;
    if (data->Bytes.empty()) return;  // holds data, size 0 x 0; the first decoding fails
    const JpegHeader header = ReadJpegHeader(data->Bytes.data(), data->Bytes.size());
    data->Width = header.Width;
    data->Height = header.Height;
}

void JpegImage::LoadFromData(std::shared_ptr<const JpegData> data) {
    bitmap_.reset();
    ticket_.reset();
    data_ = std::move(data);
}

void JpegImage::Assign(const JpegImage& source) {
    if (&source == this) return;
    data_ = source.data_;
    bitmap_ = source.bitmap_;  // shares the pixels until one copy changes
    // A copy that gets a bitmap needs no ticket; a copy without one inherits the pending decoding.
    ticket_ = source.bitmap_ ? nullptr : source.ticket_;
}

void JpegImage::DecodeThrough(std::shared_ptr<DecodeTicket> ticket) {
    // Once a bitmap exists a ticket could never be used, so it is not kept.
    if (!bitmap_) ticket_ = std::move(ticket);
}

const Bitmap& JpegImage::Decoded() {
    if (bitmap_) return *bitmap_;
    // The bitmap belongs to the picture before decoding starts, so a failed
    // decoding leaves it in place and the picture is never decoded twice.
    bitmap_.emplace();
    if (ticket_) {
        // The ticket is moved out before Take runs, so it is used at most once even if Take
        // raises.
        const std::shared_ptr<DecodeTicket> ticket = std::move(ticket_);
        *bitmap_ = ticket->Take(*bitmap_);
    } else if (data_) {
        // With neither a ticket nor data, the empty bitmap stays and is returned from then on.
        DecodeJpeg(data_->Bytes.data(), data_->Bytes.size(), PixelFormat == JpegPixelFormat::EightBit, *bitmap_);
    }
    return *bitmap_;
}

void JpegImage::SaveToFile(const std::string& fileName) const {
    CreatedFile file(fileName);
    // With no data this commits an empty file.
    if (data_) file.WriteAll(data_->Bytes.data(), data_->Bytes.size());
    file.Commit();
}

int JpegImage::Width() const {
    // A decoded bitmap's size takes precedence over the header's.
    if (bitmap_) return bitmap_->Width();
    return data_ ? data_->Width : 0;
}

int JpegImage::Height() const {
    if (bitmap_) return bitmap_->Height();
    return data_ ? data_->Height : 0;
}

const Bitmap* JpegImage::DrawingBitmap() {
    // Returning null here avoids creating an empty bitmap for a picture that holds nothing.
    if (!data_ && !bitmap_) return nullptr;
    return &Decoded();
}

std::unique_ptr<Graphic> JpegImage::NewCopy() const {
    auto copy = std::make_unique<JpegImage>();
    copy->Assign(*this);
    return copy;
}

}  // namespace pagefold
