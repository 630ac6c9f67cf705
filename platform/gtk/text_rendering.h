// Text in the desktop's user-interface font, drawn by Pango into a coverage
// mask that the window lays over its frames.
#pragma once

#include "platform/desktop.h"

namespace pagefold {

class PangoTextRenderer : public TextRenderer {
public:
    TextMask RenderText(const std::string& text, int pixelHeight, int maxWidth) override;
};

}  // namespace pagefold
