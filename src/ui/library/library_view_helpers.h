#pragma once
// Small helpers every library screen uses: the texts of the current language (interface texts and
// library texts), filling a text or picture view that may be missing from a layout, pressing a
// button's handler in place, and the star bar.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"
#include "ui/reading/picture_loader.h"

namespace Quillon::Platform {
class ButtonView;
class ImageView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

// The interface text of `key` in the current language; "" (logged once per key) when the table
// lacks it.
std::string UiText(std::string_view key);
// The library text of `key` (book titles, chapter titles, descriptions); "" when missing.
std::string LibraryText(std::string_view key);
// "{0}", "{1}" … of `format` replaced by the arguments in order.
std::string FormatText(std::string format, const std::vector<std::string>& arguments);

void SetText(Platform::TextView* view, std::string text);
// Loads the asset `path` (a downloaded bundle first, then the built-in resources) into the view's
// picture source and shows it; an empty or missing picture hides the view.
void SetPicture(Platform::ImageView* view, PictureLoader& loader, std::string_view path);
// Replaces the button's handlers; nothing when the button is missing.
void OnClick(Platform::ButtonView* button, std::function<void()> handler);
void SetShown(Platform::View* view, bool shown);
// Plays a state of the view's animator; false when it has none or lacks the state.
bool PlayState(Platform::View* view, std::string_view state);

// Screens are drawn for a 1080x1920 canvas inside a child "frame" of that size; on a canvas of
// another shape the frame keeps its proportions and is scaled to fit (the backgrounds around it
// stretch over the whole canvas).
inline constexpr float kDesignWidth = 1080.0f;
inline constexpr float kDesignHeight = 1920.0f;
// The child "frame" of the view, or the view itself when it has none.
Platform::View& FrameOf(Platform::View& view);
Platform::View* FrameOf(Platform::View* view);
// Scales every view named "frame" under `root` (itself included) to fit the canvas.
void FitFramesToCanvas(Platform::View& root, float canvasWidth, float canvasHeight);

// `StarsProgressbar`: the star images "star_0" … in order under its view, each with a lit child
// "on".
class StarsProgressbar {
public:
    explicit StarsProgressbar(Platform::View* bar);
    // Switches every star off, then the first min(progress, stars) on; none for progress <= 0.
    void SetProgress(int progress);
    int LitCount() const;
    std::size_t StarCount() const noexcept { return _stars.size(); }

private:
    std::vector<Platform::ViewRef> _stars;
};

}  // namespace Quillon::Game
