// A build without a desktop platform (configured with PAGEFOLD_GTK=OFF): it
// makes, lists and checks albums, and says that it shows none.
#include "app/display.h"

namespace pagefold {

std::unique_ptr<Platform> OpenDisplay(const std::string&, std::string& error) {
    error = "this build shows no albums (it was built without GTK); pagefold-make makes them";
    return nullptr;
}

}  // namespace pagefold
