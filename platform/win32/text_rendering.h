// Lines of text in the desktop's message font, drawn by GDI.
#pragma once

#include "platform/desktop.h"

namespace pagefold {

class GdiTextRenderer : public TextRenderer {
public:
    TextMask RenderText(const std::string& text, int pixelHeight, int maxWidth) override;
};

}  // namespace pagefold
