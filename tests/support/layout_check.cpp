/*
 * Walks the view tree depth-first, parents before children, and numbers what it notes in that draw
 * order. Faults that one view shows by itself, such as cut-off text or a rectangle outside the
 * canvas, are reported during the walk. Texts, pictures and interactive views are also noted, and
 * compared in pairs only when the walk is over, because a cover is met after the text it hides. A
 * Checker serves one walk: visits first, then Problems() once.
 */
#include "support/layout_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Testing {

namespace {

using Platform::Rect;
using Platform::View;

std::string Describe(const Rect& r) { return fmt::format("[{:g},{:g} {:g}x{:g}]", r.x, r.y, r.width, r.height); }

// The intersection must pass the tolerance in both directions. With tolerance 1, neighbours
// sharing a strip 0.5 wide and 200 high do not overlap.
bool Overlap(const Rect& a, const Rect& b, float tolerance) {
    const Rect both = a.Intersect(b);
    return both.width > tolerance && both.height > tolerance;
}

struct Drawn {
    // Not owned: points into the tree, which must stay unchanged until the problems are collected.
    const View* view;
    std::string path;
    Rect rect;
    std::size_t order;  // draw order: later covers earlier
    std::vector<Rect> lines;  // a text's drawn lines
};

class Checker {
public:
    Checker(const Platform::ViewTree& tree, const LayoutCheckOptions& options)
        : _canvas(tree.CanvasRect()), _options(options) {}

    // A hidden or fully transparent view ends the walk for its whole subtree, so testing each
    // view's own opacity is enough further down.
    void Visit(const View& view) {
        if (!view.IsVisible() || view.Opacity() <= 0.0f) return;
        const std::string path = view.Path();
        // The added slash keeps the match to whole path parts: ignoring "menu/card" drops
        // "menu/card/title" but not "menu/card2". What matches is left out of every check.
        for (const std::string& ignored : _options.ignore)
            if (path == ignored || path.rfind(ignored + "/", 0) == 0) return;
        Look(view, path);
        for (std::size_t i = 0; i < view.ChildCount(); ++i) Visit(*view.ChildAt(i));
    }

    std::vector<std::string> Problems() {
        CheckCovering();
        CheckInteractiveOverlaps();
        // Moves the list out, so a second call would not return these problems again.
        return std::move(_problems);
    }

private:
    // Compares sizes only. On a 1080x1920 canvas with tolerance 1, 1079x1919 already counts as
    // covering it.
    bool CoversCanvas(const Rect& r) const {
        return r.width >= _canvas.width - _options.tolerance && r.height >= _canvas.height - _options.tolerance;
    }

    void OnScreen(const std::string& path, const Rect& r) {
        const float t = _options.tolerance;
        if (r.x < _canvas.x - t || r.y < _canvas.y - t || r.Right() > _canvas.Right() + t ||
            r.Bottom() > _canvas.Bottom() + t) {
            _problems.push_back(fmt::format("off screen: {} {} leaves the canvas {}", path, Describe(r), Describe(_canvas)));
        }
    }

    // Texts go their own way and return early. A button that is also an image can enter both the
    // interactive and the cover list, under the same order number.
    void Look(const View& view, const std::string& path) {
        const Rect rect = view.ScreenRect();
        if (const auto* text = dynamic_cast<const Platform::TextView*>(&view)) {
            LookAtText(*text, path, rect);
            return;
        }
        const bool interactive = (view.Kind() == Platform::ViewKind::Button || view.Kind() == Platform::ViewKind::InputField) &&
                                 view.IsInteractableInHierarchy();
        // A button that takes no presses skips the overlap rule, yet its picture can still cover a
        // text below.
        if (interactive) {
            OnScreen(path, rect);
            if (!CoversCanvas(rect)) _interactive.push_back({&view, path, rect, _order, {}});
        }
        // What is drawn over texts: pictures (buttons are pictures too) with something to show.
        if (const auto* image = dynamic_cast<const Platform::ImageView*>(&view)) {
            const bool drawn = !image->Picture().empty() || image->GetColor().a > 0;
            if (drawn && !CoversCanvas(rect)) _covers.push_back({&view, path, rect, _order, {}});
        }
        ++_order;
    }

    void LookAtText(const Platform::TextView& text, const std::string& path, const Rect& rect) {
        const std::string shown = text.ShownText();
        // A text with nothing to show takes no order number and is not noted.
        if (shown.empty() || text.GetColor().a == 0) return;
        const Platform::TextLayoutResult& layout = text.Layout();
        const Platform::TextProperties& props = text.Properties();
        const float t = _options.tolerance;
        // The layout is measured in the view's own units; a scaled view (a frame fitted to a
        // smaller canvas) draws it scaled, so it is compared on the screen at that scale.
        const Rect local = text.ComputePlacement().localRect;
        // Screen units per layout unit: a view 1000 wide in its own units and drawn 500 wide gives
        // 0.5, so a layout 800 wide counts as 400. An empty local rectangle falls back to 1 to
        // avoid dividing by zero.
        const float sx = local.width > 0.0f ? rect.width / local.width : 1.0f;
        const float sy = local.height > 0.0f ? rect.height / local.height : 1.0f;
        // Only wrapped text is held to the view's width; the lines of unwrapped text are still
        // checked against the canvas below.
        if (props.wrap && layout.width * sx > rect.width + t) {
            _problems.push_back(fmt::format("cut off: {} \"{}\" is {:g} wide in {}", path, shown.substr(0, 40),
                                            layout.width * sx, Describe(rect)));
        }
        // Truncated text is judged by the characters it hides, other text by its height: at scale
        // 1, a layout 120 high in a view 100 high is reported.
        if (props.truncate ? layout.HiddenCharacters() > 0 : layout.height * sy > rect.height + t) {
            _problems.push_back(fmt::format("cut off: {} \"{}\" needs {:g} of height in {} ({} lines)", path,
                                            shown.substr(0, 40), layout.height * sy, Describe(rect), layout.LineCount()));
        }
        Drawn drawn{&text, path, rect, _order++, {}};
        const std::size_t lineCount = props.truncate ? layout.visibleLines : layout.lines.size();
        const float lineHeight = layout.lineHeight * sy;
        const float blockHeight = static_cast<float>(lineCount) * lineHeight;
        float top = rect.y;
        // Two lines of 30 in a view 100 high make a block of 60, which starts 20 down when centred
        // and 40 down when at the bottom.
        if (props.verticalAlign == Platform::TextVerticalAlign::Middle) top += (rect.height - blockHeight) / 2;
        else if (props.verticalAlign == Platform::TextVerticalAlign::Bottom) top += rect.height - blockHeight;
        for (std::size_t i = 0; i < lineCount; ++i) {
            const Platform::TextLine& line = layout.lines[i];
            // Lines not yet revealed and blank lines cover no pixels, but they stay in the block
            // height, so the shown lines keep their places.
            if (line.firstCharacter >= text.ShownCharacters() || line.width <= 0.0f) continue;
            const float width = line.width * sx;
            float left = rect.x;
            if (props.align == Platform::TextAlign::Center) left += (rect.width - width) / 2;
            else if (props.align == Platform::TextAlign::Right) left += rect.width - width;
            const Rect lineRect{left, top + line.y * sy, width, lineHeight};
            drawn.lines.push_back(lineRect);
            // Each line is tested rather than the view, so an oversized text view may leave the
            // canvas as long as its lines do not.
            OnScreen(path, lineRect);
        }
        _texts.push_back(std::move(drawn));
    }

    // True only for a strict descendant: "menu/ok/label" is inside "menu/ok", while a path is not
    // inside itself.
    static bool IsInside(const std::string& path, const std::string& ancestor) {
        return path.size() > ancestor.size() && path.rfind(ancestor + "/", 0) == 0;
    }

    void CheckCovering() {
        for (const Drawn& text : _texts) {
            for (const Drawn& cover : _covers) {
                // Drawn before the text, or the text's own background (a button's label): no cover.
                if (cover.order < text.order || IsInside(text.path, cover.path)) continue;
                for (const Rect& line : text.lines) {
                    if (!Overlap(line, cover.rect, _options.tolerance)) continue;
                    _problems.push_back(fmt::format("covered: {} {} covers the text {} \"{}\" at {}", cover.path,
                                                    Describe(cover.rect), text.path,
                                                    static_cast<const Platform::TextView*>(text.view)->ShownText().substr(0, 40),
                                                    Describe(line)));
                    // One report per text and cover is enough; another cover over the same text
                    // gets its own.
                    break;
                }
            }
        }
    }

    void CheckInteractiveOverlaps() {
        for (std::size_t i = 0; i < _interactive.size(); ++i) {
            for (std::size_t j = i + 1; j < _interactive.size(); ++j) {
                const Drawn& a = _interactive[i];
                const Drawn& b = _interactive[j];
                // Nested interactive views are expected to share space; only unrelated ones are
                // compared, each pair once.
                if (IsInside(a.path, b.path) || IsInside(b.path, a.path)) continue;
                if (!Overlap(a.rect, b.rect, _options.tolerance)) continue;
                _problems.push_back(fmt::format("overlap: {} {} and {} {}", a.path, Describe(a.rect), b.path, Describe(b.rect)));
            }
        }
    }

    Rect _canvas;
    // A reference: the options must outlive the checker, which CheckLayout ensures by using it
    // only within its own call.
    const LayoutCheckOptions& _options;
    // Shared by all three lists, which is what makes a text's number comparable with a cover's.
    std::size_t _order = 0;
    std::vector<Drawn> _texts;
    std::vector<Drawn> _covers;
    std::vector<Drawn> _interactive;
    std::vector<std::string> _problems;
};

}  // namespace

// Starts at the root's children, so the root itself is not judged. An empty result means no
// problem was found.
std::vector<std::string> CheckLayout(const Platform::ViewTree& tree, const LayoutCheckOptions& options) {
    Checker checker(tree, options);
    const View& root = tree.Root();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) checker.Visit(*root.ChildAt(i));
    return checker.Problems();
}

}  // namespace Quillon::Testing
