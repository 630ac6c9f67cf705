#include "export/picture_column.h"

#include <sys/stat.h>

#include "base/trace.h"
#include "export/picture_files.h"
#include "pictures/decode_service.h"
#include "pictures/graphic.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

PictureColumn::~PictureColumn() { GiveUpDecoding(); }

void PictureColumn::DecodeWith(DecodeService* service, Poster post) {
    service_ = service;
    post_ = std::move(post);
}

bool PictureColumn::PictureReady() const { return !pending_->ticket || !pending_->ticket->InFlight(); }

void PictureColumn::SetOnPictureReady(std::function<void()> ready) { pending_->ready = std::move(ready); }

void PictureColumn::GiveUpDecoding() {
    if (pending_->ticket) pending_->ticket->Cancel();
    pending_->ticket.reset();
}

void PictureColumn::Reset() {
    GiveUpDecoding();
    picture_.reset();
    previewedName_.clear();
    caption_ = "(None)";
}

void PictureColumn::Select(const std::string& path) {
    if (path == previewedName_) return;
    previewedName_ = path;
    GiveUpDecoding();  // the user has left that file
    struct stat info {};
    // Only a regular file is read: a named pipe or a device would never
    // answer (and the files are opened so that they cannot block anyway).
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ShowNothing();
        return;
    }
    try {
        ++loads_;
        std::unique_ptr<Graphic> picture = LoadPictureFile(path, images_);
        label_ = " (" + std::to_string(picture->Width()) + "x" + std::to_string(picture->Height()) + ")";
        if (auto* jpeg = dynamic_cast<JpegImage*>(picture.get()); jpeg && service_ && post_) {
            auto ticket = service_->Submit(jpeg->SharedData(), jpeg->PixelFormat == JpegPixelFormat::EightBit, true);
            jpeg->DecodeThrough(ticket);
            pending_->ticket = ticket;
            // On the worker: only the news goes back, to be read on the main thread.
            ticket->WhenSettled([post = post_, wanted = std::weak_ptr<Pending>(pending_), decoded = ticket.get()] {
                post([wanted, decoded] {
                    const std::shared_ptr<Pending> pending = wanted.lock();
                    if (pending && pending->ticket.get() == decoded && pending->ready) pending->ready();
                });
            });
        }
        picture_ = std::move(picture);
        previewEnabled_ = true;
        caption_.clear();
    } catch (const std::exception& error) {
        // Nothing is reported: the column just shows no picture.
        Trace(TraceTopic::Export, "the column shows nothing for %s: %s", path.c_str(), error.what());
        ShowNothing();
    }
}

void PictureColumn::ShowNothing() {
    label_ = "Picture:";
    previewEnabled_ = false;
    picture_.reset();
    caption_ = "(None)";
}

}  // namespace pagefold
