#pragma once
// The system clipboard through SDL (SDL_SetClipboardText and friends). SDL's video subsystem
// must be running; under the dummy driver SDL keeps the text inside the process.

#include <string>

#include "platform/services/clipboard.h"

namespace Quillon::Platform {

class SdlClipboard final : public IClipboard {
public:
    // False (logged with SDL's error) when SDL refuses the text.
    bool SetText(std::string_view text) override;
    // "" when the clipboard holds no text or cannot be read (logged).
    std::string GetText() const override;
    bool HasText() const override;
};

}  // namespace Quillon::Platform
