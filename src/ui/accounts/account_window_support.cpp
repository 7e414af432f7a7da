/*
 * Fills in UI texts, starts window animations and fits a window to the canvas. FitContentToCanvas
 * insets the canvas by a margin and passes it to FitContentToRegion, which measures the named
 * content, scales and shifts the container, and gives the covers the opposite transform. The
 * result is worked out from the layout each time, so repeated calls do not add up.
 */
#include "ui/accounts/account_window_support.h"

#include <algorithm>
#include <set>

#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/image_view.h"
#include "platform/view_tree.h"
#include "platform/text_view.h"

namespace Quillon::Game {

std::string UiFormat(std::string_view key, std::string_view argument) {
    std::string text = UiTextOrKey(key);
    // The search goes on behind the inserted argument, so an argument that itself holds "{0}" is
    // not expanded again and the loop ends.
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + argument.size()))
        text.replace(at, 3, argument);
    return text;
}

UiTextLookup AccountUiTexts() {
    // The optional is never empty: it carries whatever UiTextOrKey answers.
    return [](std::string_view key) -> std::optional<std::string> { return UiTextOrKey(key); };
}

bool PlayWindowState(Platform::View* view, std::string_view state) {
    if (view == nullptr) return false;
    Platform::Animator* animator = view->GetAnimator();
    return animator != nullptr && animator->Play(state);
}

namespace {

constexpr std::string_view kWideSuffix = "_wide";

// The view's place in its parent's rectangle as its layout has it (without an animation's offset).
Platform::Rect LaidOutRect(const Platform::View& view, const Platform::Rect& parent) {
    // LayoutRect includes the animation's offset. Taking it out keeps a window that is measured
    // while sliding in from being fitted to a passing position.
    Platform::Rect rect = view.LayoutRect(parent);
    rect.x -= view.AnimationOffset().x;
    rect.y -= view.AnimationOffset().y;
    return rect;
}

// The shift along one axis that brings [low, high] inside [from, to] (centred when it is wider).
float ShiftInto(float low, float high, float from, float to) {
    // The caller has scaled the span to fit, so this case is left for rounding.
    if (high - low > to - from) return (from + to) / 2 - (low + high) / 2;
    if (low < from) return from - low;
    if (high > to) return to - high;
    return 0.0f;
}

}  // namespace

void FitContentToRegion(Platform::View* container, std::initializer_list<std::string_view> content,
                        std::initializer_list<std::string_view> covers, const Platform::Rect& region) {
    if (container == nullptr || container->Tree() == nullptr) return;
    const Platform::Rect canvas = container->Tree()->CanvasRect();
    // Where the content lies with the container at rest.
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (std::string_view name : content) {
        const Platform::View* child = container->FindChild(name);
        if (child == nullptr) continue;
        const Platform::Rect r = LaidOutRect(*child, canvas);
        left = any ? std::min(left, r.x) : r.x;
        top = any ? std::min(top, r.y) : r.y;
        right = any ? std::max(right, r.Right()) : r.Right();
        bottom = any ? std::max(bottom, r.Bottom()) : r.Bottom();
        any = true;
    }
    float scale = 1.0f;
    Platform::Vec2 shift{0.0f, 0.0f};
    // With no content found, or with an empty area on either side, the container goes back to
    // scale 1 and no shift; the test also guards the divisions below.
    if (any && right > left && bottom > top && region.width > 0 && region.height > 0) {
        // Content is shrunk but never enlarged. On a canvas 1000 wide with region 20 to 980,
        // content from 0 to 1200 gets scale 0.8, lands at 100 to 1060 about the centre 500, and is
        // shifted by -80 to 20 to 980.
        scale = std::min({1.0f, region.width / (right - left), region.height / (bottom - top)});
        // Scaled about the canvas's centre, which is the container's pivot.
        const float cx = canvas.x + canvas.width / 2, cy = canvas.y + canvas.height / 2;
        shift.x = ShiftInto(cx + scale * (left - cx), cx + scale * (right - cx), region.x, region.Right());
        shift.y = ShiftInto(cy + scale * (top - cy), cy + scale * (bottom - cy), region.y, region.Bottom());
    }
    container->SetPivot(Platform::Vec2{0.5f, 0.5f});
    container->SetScale(Platform::Vec2{scale, scale});
    container->SetPosition(shift);
    for (std::string_view name : covers) {
        Platform::View* cover = container->FindChild(name);
        if (cover == nullptr) continue;
        // Undoes the container's transform for views that must keep covering the canvas. With
        // scale 0.8 and shift -80 the cover gets scale 1.25 and position 100, and 0.8 * 100 - 80 =
        // 0 puts it back in the centre.
        cover->SetPivot(Platform::Vec2{0.5f, 0.5f});
        cover->SetScale(Platform::Vec2{1.0f / scale, 1.0f / scale});
        cover->SetPosition(Platform::Vec2{-shift.x / scale, -shift.y / scale});
    }
}

void FitContentToCanvas(Platform::View* container, std::initializer_list<std::string_view> content,
                        std::initializer_list<std::string_view> covers) {
    if (container == nullptr || container->Tree() == nullptr) return;
    const Platform::Rect canvas = container->Tree()->CanvasRect();
    FitContentToRegion(container, content, covers,
                       Platform::Rect{canvas.x + kCanvasMargin, canvas.y + kCanvasMargin, canvas.width - 2 * kCanvasMargin,
                                      canvas.height - 2 * kCanvasMargin});
}

bool IsLandscapeCanvas(const Platform::View& view) {
    const Platform::ViewTree* tree = view.Tree();
    // A square canvas, or a view outside any tree, counts as not landscape.
    return tree != nullptr && tree->CanvasRect().width > tree->CanvasRect().height;
}

void UseCanvasShapedPicture(Platform::View* view) {
    auto* picture = dynamic_cast<Platform::ImageView*>(view);
    if (picture == nullptr) return;
    std::string name = picture->Picture();
    // The suffix is taken off first and added again only for landscape, so repeated calls never
    // stack it: "menu_wide" becomes "menu" upright and stays "menu_wide" in landscape. A name that
    // is nothing but the suffix is not cut to an empty one.
    const bool wide = name.size() > kWideSuffix.size() && name.ends_with(kWideSuffix);
    if (wide) name.resize(name.size() - kWideSuffix.size());
    picture->SetPicture(IsLandscapeCanvas(*picture) ? name + std::string(kWideSuffix) : name);
}

}  // namespace Quillon::Game
