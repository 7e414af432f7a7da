/*
 * Walks the view tree to draw it, to find the view under a point and to run its animators. Drawing
 * and hit testing place each view from its parent's rectangle and content transform and hand a
 * narrowing clip down, but visit siblings in opposite orders. Advancing gathers weak references
 * first, then checks each owner again, since a handler may change the tree between two animators.
 */
#include "platform/view_tree.h"

#include "platform/animator.h"

namespace Quillon::Platform {

namespace {

// No value means unclipped, which differs from an empty rectangle. The result is for the children
// only; the view itself keeps the clip it was given.
std::optional<Rect> ChildClip(const View& view, const ViewPlacement& placement, const std::optional<Rect>& clip) {
    if (!view.ClipsChildren()) return clip;
    return clip ? clip->Intersect(placement.screenRect) : placement.screenRect;
}

void DrawVisit(const View& view, const Rect& parentRect, const Transform2D& parentContent, float opacity,
               const std::optional<Rect>& clip, DrawContext& context) {
    if (!view.IsVisible()) return;
    // Opacity multiplies down the tree: 0.5 under a parent of 0.5 draws at 0.25.
    opacity *= view.Opacity();
    if (opacity <= 0.0f) return;  // nothing below can show either
    const ViewPlacement placement = view.PlaceIn(parentRect, parentContent);
    if (clip && clip->IsEmpty()) return;
    view.AppendDrawCommands(context, placement, opacity, clip);
    const std::optional<Rect> childClip = ChildClip(view, placement, clip);
    for (std::size_t i = 0; i < view.ChildCount(); ++i) {
        DrawVisit(*view.ChildAt(i), placement.localRect, placement.content, opacity, childClip, context);
    }
}

View* HitVisit(const View& view, const Rect& parentRect, const Transform2D& parentContent,
               const std::optional<Rect>& clip, Vec2 point) {
    if (!view.IsVisible()) return nullptr;
    const ViewPlacement placement = view.PlaceIn(parentRect, parentContent);
    const std::optional<Rect> childClip = ChildClip(view, placement, clip);
    // Last child first, so what is drawn on top is asked first. The index is unsigned and tested
    // before it drops: three children give 2, 1, 0, and none skip the loop.
    for (std::size_t i = view.ChildCount(); i-- > 0;) {
        if (View* hit = HitVisit(*view.ChildAt(i), placement.localRect, placement.content, childClip, point)) {
            return hit;
        }
    }
    // Reached only when no child was hit. Children are tried even if the point is outside this
    // rectangle, as they may extend past it.
    if (view.BlocksRaycasts() && placement.screenRect.Contains(point) && (!clip || clip->Contains(point))) {
        return const_cast<View*>(&view);
    }
    return nullptr;
}

void CollectAnimators(const View& view, std::vector<std::weak_ptr<Animator>>& out) {
    // Comes before the visibility check, so a hidden view still yields its own animator while
    // those below it are left out.
    if (auto animator = view.SharedAnimator()) out.push_back(animator);
    if (!view.IsVisible()) return;
    for (std::size_t i = 0; i < view.ChildCount(); ++i) CollectAnimators(*view.ChildAt(i), out);
}

}  // namespace

ViewTree::ViewTree(float canvasWidth, float canvasHeight)
    : _root(std::make_unique<View>("", ViewKind::Container)), _width(canvasWidth), _height(canvasHeight) {
    _root->_tree = this;
    _root->SetAnchors(Vec2{0, 0}, Vec2{1, 1});
    _root->SetPivot(Vec2{0, 0});
    _root->SetSize(Vec2{0, 0});
}

ViewTree::~ViewTree() = default;

void ViewTree::SetCanvasSize(float width, float height) noexcept {
    _width = width;
    _height = height;
}

View* ViewTree::HitTest(Vec2 point) const {
    return HitVisit(*_root, CanvasRect(), Transform2D{}, std::nullopt, point);
}

void ViewTree::AdvanceAnimators(Microseconds delta) {
    // Taken out while advancing: an animator that advances the tree again gets a list of its own.
    std::vector<std::weak_ptr<Animator>> animators = std::move(_animators);
    animators.clear();
    CollectAnimators(*_root, animators);
    for (const auto& weak : animators) {
        // The lock keeps the animator alive through Advance, even if a handler destroys its view.
        const auto animator = weak.lock();
        if (!animator) continue;
        View* owner = animator->Owner();
        if (owner == nullptr) continue;
        // An earlier handler may have hidden the window above or taken the view out of the tree.
        if (owner->Parent() != nullptr ? !owner->Parent()->IsShownInHierarchy() : owner->Tree() != this) continue;
        animator->Advance(delta);
    }
    animators.clear();
    _animators = std::move(animators);
}

void ViewTree::BuildDrawList(DrawList& list) const {
    list.Clear();
    list.canvasWidth = _width;
    list.canvasHeight = _height;
    DrawContext context{&list, _textLayout, _textures};
    DrawVisit(*_root, CanvasRect(), Transform2D{}, 1.0f, std::nullopt, context);
}

}  // namespace Quillon::Platform
