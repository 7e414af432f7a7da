#include "ui/windows/content_size_fitter.h"

#include <algorithm>

#include "platform/text_view.h"

namespace Quillon::Game {

using Platform::Rect;
using Platform::View;

float ContentSizeFitter::PreferredHeight() const {
    const View* target = _target.Get();
    if (target == nullptr) return 0.0f;
    const Rect own = target->ComputePlacement().localRect;
    // Children are laid out in the target's own rectangle; measure from its top.
    const Rect frame{0.0f, 0.0f, own.width, own.height};
    float bottom = 0.0f;
    for (std::size_t i = 0; i < target->ChildCount(); ++i) {
        const View* child = target->ChildAt(i);
        if (!child->IsVisible()) continue;
        const Rect r = child->LayoutRect(frame);
        float height = r.height;
        if (const auto* text = dynamic_cast<const Platform::TextView*>(child)) {
            height = std::max(height, text->Layout().height);
        }
        bottom = std::max(bottom, r.y + height);
    }
    return std::max(0.0f, bottom + _bottomPadding);
}

void ContentSizeFitter::Rebuild() {
    View* target = _target.Get();
    if (!_enabled || target == nullptr) return;
    const float wanted = PreferredHeight();
    const float current = target->ComputePlacement().localRect.height;
    // The size adds to the anchor rectangle's height; change it by what is missing.
    target->SetSize(Platform::Vec2{target->Size().x, target->Size().y + (wanted - current)});
}

}  // namespace Quillon::Game
