#pragma once
// What the start-up and account windows share: the interface texts of the current language, the
// component that fills a window's fixed labels from them (LocalizationUIController), and playing
// a named state of a view's animated container, and fitting a window laid out for the phone's
// upright canvas to whatever canvas it is shown on.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/library_ui_localization.h"
#include "platform/view.h"
#include "ui/windows/localization_ui_controller.h"

namespace Quillon::Game {

// UiTextOrKey(key) (app/library_ui_localization.h) with "{0}" replaced by `argument`.
std::string UiFormat(std::string_view key, std::string_view argument);

// The interface texts of the current language for a LocalizationUIController (a missing key shows
// as the key itself, as UiTextOrKey does).
UiTextLookup AccountUiTexts();

// Plays `state` from its start on the view's animated container; false when it has none.
bool PlayWindowState(Platform::View* view, std::string_view state);

// Pixels a fitted window keeps from the canvas's edges.
inline constexpr float kCanvasMargin = 40.0f;

// Fits the children `content` of `container` (a view stretched over the canvas) into `region`
// (canvas pixels): when they are together taller or wider than the region, the container is
// scaled down about the canvas's centre until they fit; when they then lie partly outside it, it
// is moved the least that brings them in. Its children `covers` (a shade, a background, stretched
// over it) are scaled and moved back so they keep covering the canvas exactly. Where the content
// already lies inside the region (a popup on the phone's upright canvas) nothing moves. Each call
// starts over, so it may run every time the window is shown.
void FitContentToRegion(Platform::View* container, std::initializer_list<std::string_view> content,
                        std::initializer_list<std::string_view> covers, const Platform::Rect& region);

// FitContentToRegion into the whole canvas less kCanvasMargin on each side.
void FitContentToCanvas(Platform::View* container, std::initializer_list<std::string_view> content,
                        std::initializer_list<std::string_view> covers);

// A canvas wider than it is tall (a desktop window).
bool IsLandscapeCanvas(const Platform::View& view);

// A full-screen picture drawn for the upright canvas ("sprites/startup/background") shows its
// landscape version ("<picture>_wide") on a landscape canvas, and the upright one again on an
// upright canvas.
void UseCanvasShapedPicture(Platform::View* picture);

}  // namespace Quillon::Game
