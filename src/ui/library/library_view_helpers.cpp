/*
 * Lets screens work with layouts and text tables that may be incomplete: missing views are skipped
 * and missing interface texts become empty strings. Text lookups go to the two localization
 * sources, and the view helpers pass their work on once the pointer is known to be non-null.
 * StarsProgressbar gathers its stars once and afterwards keeps its state in the views themselves.
 */
#include "ui/library/library_view_helpers.h"

#include <fmt/format.h>

#include <set>

#include "app/library_ui_localization.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"

namespace Quillon::Game {

std::string UiText(std::string_view key) {
    // Windows fill their texts once when made, before start-up has loaded any.
    if (!LibraryUILocalization::Instance().IsInitialized()) return "";
    std::optional<std::string> text = LibraryUILocalization::Instance().GetUiLocaledText(key);
    if (text) return *text;
    // Lives as long as the program, so a key is reported once even if it is also missing in a
    // language chosen later.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(key)).second)
        Core::GameLogger::LogWarning(fmt::format("Library: no interface text \"{}\"", key));
    return "";
}

std::string LibraryText(std::string_view key) { return LibraryManager::Instance().GetStoriesListLocaledText(key); }

// Replaces each occurrence of a marker, one argument after another: "{0} of {1}" with "3" and "10"
// becomes "3 of {1}", then "3 of 10". The search resumes after the inserted text; otherwise an
// argument containing its own marker would loop forever. Markers without an argument stay as they
// are.
std::string FormatText(std::string format, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string marker = "{" + std::to_string(i) + "}";
        for (std::size_t at = format.find(marker); at != std::string::npos;
             at = format.find(marker, at + arguments[i].size()))
            format.replace(at, marker.size(), arguments[i]);
    }
    return format;
}

void SetText(Platform::TextView* view, std::string text) {
    if (view != nullptr) view->SetText(std::move(text));
}

void SetPicture(Platform::ImageView* view, PictureLoader& loader, std::string_view path) {
    if (view == nullptr) return;
    // An empty path never reaches the loader.
    SetPictureOrHide(*view, path.empty() ? std::string() : loader.LoadFor(*view, path));
}

void OnClick(Platform::ButtonView* button, std::function<void()> handler) {
    if (button != nullptr) button->SetOnClick(std::move(handler));
}

void SetShown(Platform::View* view, bool shown) {
    if (view != nullptr) view->SetVisible(shown);
}

bool PlayState(Platform::View* view, std::string_view state) {
    Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
    return animator != nullptr && animator->Play(state);
}

Platform::View& FrameOf(Platform::View& view) {
    Platform::View* frame = view.FindChild("frame");
    return frame != nullptr ? *frame : view;
}

Platform::View* FrameOf(Platform::View* view) { return view != nullptr ? &FrameOf(*view) : nullptr; }

void FitFramesToCanvas(Platform::View& root, float canvasWidth, float canvasHeight) {
    // The smaller ratio wins so the frame fits both ways: a 1536x2048 canvas gives 1.42 and 1.07,
    // so 1.07 is used. It depends on the canvas alone, so fitting again does not build up.
    const float scale = std::min(canvasWidth / kDesignWidth, canvasHeight / kDesignHeight);
    if (root.Name() == "frame") root.SetScale(Platform::Vec2{scale, scale});
    for (std::size_t i = 0; i < root.ChildCount(); ++i) FitFramesToCanvas(*root.ChildAt(i), canvasWidth, canvasHeight);
}

StarsProgressbar::StarsProgressbar(Platform::View* bar) {
    if (bar == nullptr) return;
    // Stops at the first missing number: with star_0, star_1 and star_3 the bar has two stars.
    for (std::size_t i = 0;; ++i) {
        Platform::View* star = bar->FindChild(fmt::format("star_{}", i));
        if (star == nullptr) break;
        _stars.emplace_back(star);
    }
}

void StarsProgressbar::SetProgress(int progress) {
    // Zero and negative values are handled before the cast, which would turn -1 into a huge count.
    // With five stars, 3 lights stars 0 to 2 and 7 lights all five.
    const std::size_t lit = progress <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(progress), _stars.size());
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        Platform::View* star = _stars[i].Get();
        if (star == nullptr) continue;
        if (Platform::View* on = star->FindChild("on")) on->SetVisible(i < lit);
    }
}

// Counts from the views, not from the last progress set, so a star that is gone or has no "on"
// child is not counted.
int StarsProgressbar::LitCount() const {
    int count = 0;
    for (const Platform::ViewRef& ref : _stars) {
        Platform::View* star = ref.Get();
        Platform::View* on = star != nullptr ? star->FindChild("on") : nullptr;
        if (on != nullptr && on->IsVisible()) ++count;
    }
    return count;
}

}  // namespace Quillon::Game
