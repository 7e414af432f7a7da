/*
 * Replaces the one stored string, without touching any system clipboard.
 */
#include "platform/services/clipboard.h"

namespace Quillon::Platform {

bool InProcessClipboard::SetText(std::string_view text) {
    _text.assign(text);
    return true;
}

}  // namespace Quillon::Platform
