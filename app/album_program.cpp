#include "app/album_program.h"

#include <memory>
#include <optional>

#include "app/placement.h"
#include "base/errors.h"
#include "base/trace.h"
#include "platform/platform.h"
#include "window/album_form.h"
#include "window/error_report.h"

namespace pagefold {

void RunAlbumProgram(Platform& platform, const std::string& executablePath, const std::string& tokenFolder) {
    std::optional<SingleInstanceToken> token;
    try {
        token.emplace(tokenFolder);
    } catch (...) {
        // Without a trustworthy token the program cannot know it is alone.
        platform.Modal().ErrorReport(CurrentErrorReportText());
        return;
    }
    if (token->Existed()) {
        // The reference taken stays held while the message shows.
        platform.Modal().RefusalMessage(kAlreadyRunning);
        return;
    }

    std::unique_ptr<AlbumForm> form;
    try {
        Trace(TraceTopic::Window, "start: the display is open");
        form = std::make_unique<AlbumForm>(platform);
        form->ExecutablePath = executablePath;
        Trace(TraceTopic::Window, "start: the window is made");
        form->Create();  // an error in StartAlbum is reported there, and start-up goes on
        const Point at = CentredPosition(platform.Desktop().VirtualDesktop(), form->ClientWidth, form->ClientHeight);
        form->SetLeft(at.X);
        form->SetTop(at.Y);
        form->Show();
        platform.RunLoop();
    } catch (...) {
        const std::string text = CurrentErrorReportText();
        form.reset();
        platform.Modal().ErrorReport(text);
    }
    token->ReleaseOwnership();
    // The window goes last: hidden, then EndAlbum closes the album and
    // deletes the temporary copy. The token's reference is held until the
    // process ends, so a start during this shutdown is refused.
    if (form) form->Destroy();
}

}  // namespace pagefold
