/*
 * Builds with GTK open the album's display by handing both arguments to GtkPlatform::Open.
 */
#include "app/display.h"

#include "platform/gtk/gtk_platform.h"

namespace pagefold {

std::unique_ptr<Platform> OpenDisplay(const std::string& title, std::string& error) {
    return GtkPlatform::Open(title, error);
}

}  // namespace pagefold
