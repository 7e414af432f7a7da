/*
 * Runs the node type of the view tree: linking and unlinking children, finding views by path,
 * cloning subtrees and turning anchors into canvas rectangles. Children are owned through unique
 * pointers while the parent link is a plain back pointer, so linking and unlinking update both
 * sides together. Only the topmost view holds the tree pointer, so questions about the tree,
 * opacity or input walk up the parent links. Layout runs the other way: LayoutRect gives a
 * rectangle in the parent's space, PlaceIn adds scale, and ComputePlacement repeats that step from
 * the canvas down. Changes to the child lists raise one counter shared by all views.
 */
#include "platform/view.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/animator.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

namespace {
// Shared by all trees. Relaxed ordering is enough for a bare change count, but it publishes no
// other data between threads.
std::atomic<std::uint64_t> g_structureVersion{1};

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}
}  // namespace

std::uint64_t ViewStructureVersion() noexcept { return g_structureVersion.load(std::memory_order_relaxed); }

std::string_view ToString(ViewKind kind) noexcept {
    switch (kind) {
        case ViewKind::Container:
            return "container";
        case ViewKind::Image:
            return "image";
        case ViewKind::Text:
            return "text";
        case ViewKind::Button:
            return "button";
        case ViewKind::InputField:
            return "input";
    }
    return "unknown";
}

View::View(std::string name, ViewKind kind)
    : _name(std::move(name)), _kind(kind), _life(std::make_shared<int>(0)) {}

View::~View() {
    // The animator is shared and can outlive this view, so it is told to let go of its owner
    // before the view's members disappear.
    if (_animator) {
        _animator->DetachOwner();
    }
    // Children go first (their destructors may look at nothing above them).
    _children.clear();
    BumpStructure();
}

void View::BumpStructure() noexcept { g_structureVersion.fetch_add(1, std::memory_order_relaxed); }

ViewTree* View::Tree() const noexcept {
    const View* v = this;
    while (v->_parent != nullptr) v = v->_parent;
    return v->_tree;
}

// Collects the chain from this view upwards, then joins it in reverse. For a view "title" in
// "panel" under a tree's root the result is "panel/title"; the root itself gives an empty path.
std::string View::Path() const {
    std::vector<const View*> chain;
    for (const View* v = this; v != nullptr; v = v->_parent) chain.push_back(v);
    // The topmost view is a tree's root (unnamed in paths) or a detached subtree's top.
    const bool topIsTreeRoot = chain.back()->_tree != nullptr;
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (topIsTreeRoot && *it == chain.back()) continue;
        if (!path.empty()) path += '/';
        path += (*it)->_name;
    }
    return path;
}

View* View::ChildAt(std::size_t index) const noexcept {
    return index < _children.size() ? _children[index].get() : nullptr;
}

View* View::AddChild(std::unique_ptr<View> child) { return InsertChild(_children.size(), std::move(child)); }

View* View::InsertChild(std::size_t index, std::unique_ptr<View> child) {
    if (!child) {
        return nullptr;
    }
    if (child->_parent != nullptr) {
        // A unique_ptr to a view that still has a parent cannot come from RemoveChild; refuse it
        // rather than own it twice.
        child.release();
        return nullptr;
    }
    child->_parent = this;
    // Only a topmost view may carry a tree pointer; a linked view reaches its tree through its
    // parents.
    child->_tree = nullptr;
    View* raw = child.get();
    // Clamping keeps the insert iterator valid: index 9 in a list of three appends at 3.
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    BumpStructure();
    return raw;
}

std::unique_ptr<View> View::RemoveChild(View* child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const std::unique_ptr<View>& c) { return c.get() == child; });
    if (it == _children.end()) {
        return nullptr;
    }
    // Ownership is taken out before the erase, so the erase drops an empty pointer and the view
    // survives to be handed back.
    std::unique_ptr<View> removed = std::move(*it);
    _children.erase(it);
    removed->_parent = nullptr;
    BumpStructure();
    return removed;
}

// The list is swapped out and the parent links cleared before anything is destroyed, so code run
// by the children's destructors finds this view already empty.
void View::RemoveAllChildren() {
    std::vector<std::unique_ptr<View>> old;
    old.swap(_children);
    for (auto& c : old) c->_parent = nullptr;
    BumpStructure();
    old.clear();
}

// The answer 0 means either the first child or a view without a parent; check Parent() to tell
// them apart.
std::size_t View::IndexInParent() const noexcept {
    if (_parent == nullptr) return 0;
    for (std::size_t i = 0; i < _parent->_children.size(); ++i) {
        if (_parent->_children[i].get() == this) return i;
    }
    return 0;
}

void View::BringToFront() {
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<View>& c) { return c.get() == this; });
    if (it != siblings.end() && it + 1 != siblings.end()) {
        // Rotating keeps the order of the other siblings: moving B forward in A B C D gives A C D
        // B. A view already last is left alone and the counter does not move.
        std::rotate(it, it + 1, siblings.end());
        BumpStructure();
    }
}

View* View::FindChild(std::string_view name) const noexcept {
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
    }
    return nullptr;
}

// Takes one name per turn, going into the first child that has it. "panel/title" looks up "panel"
// here, then "title" inside it; a missing name ends the search with nullptr.
View* View::Find(std::string_view path) const noexcept {
    const View* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (piece.empty()) continue;  // "a//b" and a trailing "/" read as "a/b"
        current = current->FindChild(piece);
        if (current == nullptr) return nullptr;
    }
    return const_cast<View*>(current);
}

std::unique_ptr<View> View::CloneSelf() const {
    auto copy = std::make_unique<View>(_name, _kind);
    CopyBaseTo(*copy);
    return copy;
}

// Kind, tree links, animator and pointer handlers are left out. A new copyable field of the base
// class has to be added here, or clones silently keep its default.
void View::CopyBaseTo(View& other) const {
    other._name = _name;
    other._anchorMin = _anchorMin;
    other._anchorMax = _anchorMax;
    other._pivot = _pivot;
    other._position = _position;
    other._size = _size;
    other._animationOffset = _animationOffset;
    other._opacity = _opacity;
    other._scale = _scale;
    other._visible = _visible;
    other._interactable = _interactable;
    other._blocksRaycasts = _blocksRaycasts;
    other._clipChildren = _clipChildren;
    other._color = _color;
}

// CloneSelf is virtual, so the copy keeps its derived type, and children are cloned recursively.
// The new animator is bound to the copy but uses the same animation set as the source. It starts
// in the initial state, not the state the source is in now.
std::unique_ptr<View> View::Clone() const {
    std::unique_ptr<View> copy = CloneSelf();
    for (const auto& child : _children) {
        copy->AddChild(child->Clone());
    }
    if (_animator) {
        auto animator = std::make_shared<Animator>(*copy, _animator->SharedSet());
        animator->SetInitialState(_animator->InitialState());
        copy->_animator = animator;
        if (!animator->InitialState().empty()) {
            animator->Play(animator->InitialState());
        }
    }
    return copy;
}

// With a centred pivot, offsets (10,20) and (110,60) give size (100,40) and position (60,40);
// OffsetMin then returns (10,20) again. Changing the pivot afterwards moves the edges, so set it
// first.
void View::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) noexcept {
    // size = offsetMax - offsetMin; the pivot sits at offsetMin + size * pivot from the anchor
    // rectangle's pivot point.
    _size = offsetMax - offsetMin;
    _position = Vec2{offsetMin.x + _size.x * _pivot.x, offsetMin.y + _size.y * _pivot.y};
}

Vec2 View::OffsetMin() const noexcept {
    return Vec2{_position.x - _size.x * _pivot.x, _position.y - _size.y * _pivot.y};
}

Vec2 View::OffsetMax() const noexcept {
    return Vec2{_position.x + _size.x * (1.0f - _pivot.x), _position.y + _size.y * (1.0f - _pivot.y)};
}

void View::SetOpacity(float opacity) noexcept { _opacity = Clamp01(opacity); }

bool View::IsShownInHierarchy() const noexcept {
    const View* v = this;
    for (; v != nullptr; v = v->_parent) {
        if (!v->_visible) return false;
        // Stops on the topmost view instead of running past it, because its tree pointer decides
        // the result.
        if (v->_parent == nullptr) break;
    }
    return v != nullptr && v->_tree != nullptr;
}

bool View::IsInteractableInHierarchy() const noexcept {
    for (const View* v = this; v != nullptr; v = v->_parent) {
        if (!v->_interactable) return false;
    }
    return true;
}

float View::OpacityInHierarchy() const noexcept {
    float opacity = 1.0f;
    for (const View* v = this; v != nullptr; v = v->_parent) opacity *= v->_opacity;
    return opacity;
}

// In an 800x600 parent at the origin, a 100x100 view with anchors and pivot at 0.5 and no position
// lands at (350,250). With anchors 0 to 1 and a size of -40 across, the width is 760 and x is 20.
Rect View::LayoutRect(const Rect& parent) const noexcept {
    const float ax0 = parent.x + _anchorMin.x * parent.width;
    const float ax1 = parent.x + _anchorMax.x * parent.width;
    const float ay0 = parent.y + _anchorMin.y * parent.height;
    const float ay1 = parent.y + _anchorMax.y * parent.height;
    const float width = (ax1 - ax0) + _size.x;
    const float height = (ay1 - ay0) + _size.y;
    const float pivotX = ax0 + (ax1 - ax0) * _pivot.x + _position.x + _animationOffset.x;
    const float pivotY = ay0 + (ay1 - ay0) * _pivot.y + _position.y + _animationOffset.y;
    return Rect{pivotX - _pivot.x * width, pivotY - _pivot.y * height, width, height};
}

namespace {
// The scale of a view about its pivot, as a transform of its parent's content space.
Transform2D PivotScale(const View& view, const Rect& local) {
    const Vec2 pivot{local.x + view.Pivot().x * local.width, local.y + view.Pivot().y * local.height};
    const Vec2 s = view.Scale();
    // The offset keeps the pivot still: with pivot x 400 and scale 2 it is -400, so 400 stays at
    // 400 while an edge at 350 moves to 300.
    return Transform2D{s, Vec2{pivot.x - s.x * pivot.x, pivot.y - s.y * pivot.y}};
}
}  // namespace

ViewPlacement View::PlaceIn(const Rect& parentRect, const Transform2D& parentContent) const {
    ViewPlacement placement;
    placement.localRect = LayoutRect(parentRect);
    // The local rectangle must be known first, since the scale's pivot is measured in it. The
    // view's own scale is applied before the parent's transform, which is how scales add up down
    // the subtree.
    placement.content = parentContent.Compose(PivotScale(*this, placement.localRect));
    placement.screenRect = placement.content.Apply(placement.localRect);
    return placement;
}

ViewPlacement View::ComputePlacement() const {
    // The parent's placement first, down to this view; the chain is walked on the stack (a
    // placement is asked on every tap and layout, and must not allocate).
    ViewPlacement parent;
    if (_parent != nullptr) {
        parent = _parent->ComputePlacement();
    } else {
        parent.localRect = _tree != nullptr ? _tree->CanvasRect() : Rect{};
    }
    return PlaceIn(parent.localRect, parent.content);
}

Rect View::LocalRect() const noexcept {
    if (_parent != nullptr) return LayoutRect(_parent->LocalRect());
    return LayoutRect(_tree != nullptr ? _tree->CanvasRect() : Rect{});
}

void View::SetAnimator(std::shared_ptr<Animator> animator) {
    // Setting the same animator again must not detach it, hence the comparison.
    if (_animator && _animator != animator) {
        _animator->DetachOwner();
    }
    _animator = std::move(animator);
}

void View::AppendDrawCommands(DrawContext&, const ViewPlacement&, float, const std::optional<Rect>&) const {
    // A plain container draws nothing of its own.
}

}  // namespace Quillon::Platform
