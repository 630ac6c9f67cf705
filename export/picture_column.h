// The save dialog's picture column: which picture it shows for the selected
// file, its size label, the preview button's state and the panel's caption.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/save_dialog.h"

namespace pagefold {

class DecodeService;
class DecodeTicket;
class ImageFileReader;

class PictureColumn : public PictureColumnModel {
public:
    explicit PictureColumn(ImageFileReader& images) : images_(images) {}
    ~PictureColumn() override;
    PictureColumn(const PictureColumn&) = delete;
    PictureColumn& operator=(const PictureColumn&) = delete;

    // JPEG pictures then decode on `service`'s workers, the selection of
    // another file gives up a decoding not finished, and `post` brings the
    // news of a finished one back to the main thread. Without it they decode
    // when first drawn.
    using Poster = std::function<void(std::function<void()>)>;
    void DecodeWith(DecodeService* service, Poster post);
    bool PictureReady() const override;
    void SetOnPictureReady(std::function<void()> ready) override;

    void Reset() override;
    // Loads the selected file's picture, unless it is the file already shown.
    // A folder, a missing file or one that cannot be loaded shows no picture,
    // silently.
    void Select(const std::string& path) override;
    void DrawFailed() override { caption_ = "Invalid image"; }

    const std::string& Label() const override { return label_; }
    const std::string& Caption() const override { return caption_; }
    bool PreviewEnabled() const override { return previewEnabled_; }
    Graphic* Picture() const override { return picture_.get(); }
    int Loads() const { return loads_; }

private:
    void ShowNothing();
    void GiveUpDecoding();

    // What a finished decoding posted back finds: the ticket still wanted.
    struct Pending {
        std::shared_ptr<DecodeTicket> ticket;
        std::function<void()> ready;
    };
    DecodeService* service_ = nullptr;
    Poster post_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();

    ImageFileReader& images_;
    std::string previewedName_;
    std::string label_;  // empty until the first selection
    std::string caption_ = "(None)";
    bool previewEnabled_ = false;
    std::unique_ptr<Graphic> picture_;
    int loads_ = 0;
};

}  // namespace pagefold
