#include "pictures/jpeg_image.h"

#include "base/file_streams.h"
#include "pictures/decode_service.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {
namespace {
TJPEGPixelFormat gDefaultPixelFormat = TJPEGPixelFormat::jf24Bit;
}

void TJPEGImage::SetDefaultPixelFormat(TJPEGPixelFormat format) { gDefaultPixelFormat = format; }
TJPEGPixelFormat TJPEGImage::DefaultPixelFormat() { return gDefaultPixelFormat; }

TJPEGImage::TJPEGImage() : PixelFormat(gDefaultPixelFormat) {}

void TJPEGImage::LoadFromBytes(std::vector<uint8_t> bytes) {
    bitmap_.reset();
    ticket_.reset();
    auto data = std::make_shared<TJPEGData>();
    data->Bytes = std::move(bytes);
    data_ = data;
    if (data->Bytes.empty()) return;  // holds data, size 0 x 0; the first decoding fails
    const JpegHeader header = ReadJpegHeader(data->Bytes.data(), data->Bytes.size());
    data->Width = header.Width;
    data->Height = header.Height;
}

void TJPEGImage::LoadFromData(std::shared_ptr<const TJPEGData> data) {
    bitmap_.reset();
    ticket_.reset();
    data_ = std::move(data);
}

void TJPEGImage::Assign(const TJPEGImage& source) {
    if (&source == this) return;
    data_ = source.data_;
    bitmap_ = source.bitmap_;  // shares the pixels until one copy changes
    ticket_ = source.bitmap_ ? nullptr : source.ticket_;
}

void TJPEGImage::DecodeThrough(std::shared_ptr<DecodeTicket> ticket) {
    if (!bitmap_) ticket_ = std::move(ticket);
}

const TBitmap& TJPEGImage::Bitmap() {
    if (bitmap_) return *bitmap_;
    // The bitmap belongs to the picture before decoding starts, so a failed
    // decoding leaves it in place and the picture is never decoded twice.
    bitmap_.emplace();
    if (ticket_) {
        const std::shared_ptr<DecodeTicket> ticket = std::move(ticket_);
        *bitmap_ = ticket->Take(*bitmap_);
    } else if (data_) {
        DecodeJpeg(data_->Bytes.data(), data_->Bytes.size(), PixelFormat == TJPEGPixelFormat::jf8Bit, *bitmap_);
    }
    return *bitmap_;
}

void TJPEGImage::SaveToFile(const std::string& fileName) const {
    CreatedFile file(fileName);
    if (data_) file.WriteAll(data_->Bytes.data(), data_->Bytes.size());
    file.Commit();
}

int TJPEGImage::Width() const {
    if (bitmap_) return bitmap_->Width();
    return data_ ? data_->Width : 0;
}

int TJPEGImage::Height() const {
    if (bitmap_) return bitmap_->Height();
    return data_ ? data_->Height : 0;
}

const TBitmap* TJPEGImage::DrawingBitmap() {
    if (!data_ && !bitmap_) return nullptr;
    return &Bitmap();
}

std::unique_ptr<TGraphic> TJPEGImage::NewCopy() const {
    auto copy = std::make_unique<TJPEGImage>();
    copy->Assign(*this);
    return copy;
}

}  // namespace pagefold
