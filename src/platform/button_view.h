#pragma once
// A button: a picture (or plain rectangle) that runs its click handlers when a press that
// started on it is released on it. Handlers can be replaced as a whole: after SetOnClick(a),
// only `a` runs on the next click.

#include <functional>
#include <optional>
#include <vector>

#include "platform/image_view.h"

namespace Quillon::Platform {

class ButtonView : public ImageView {
public:
    using Handler = std::function<void()>;

    explicit ButtonView(std::string name);

    // Replaces every handler with `handler` (an empty function leaves none).
    void SetOnClick(Handler handler);
    void AddOnClick(Handler handler);
    void RemoveAllOnClick() noexcept { _handlers.clear(); }
    std::size_t HandlerCount() const noexcept { return _handlers.size(); }

    // Runs the handlers present when the click began, in the order they were added; a handler
    // that replaces the handlers changes the next click, not this one. The input router calls
    // this only for an interactable button; a direct call runs the handlers regardless.
    void Click();

    // Held down by a press that started on it (the input router sets it).
    bool IsPressed() const noexcept { return _pressed; }
    void SetPressed(bool pressed) noexcept { _pressed = pressed; }
    // Tint multiplied in while pressed; none: no change.
    void SetPressedColor(std::optional<Color> color) noexcept { _pressedColor = color; }
    std::optional<Color> PressedColor() const noexcept { return _pressedColor; }

    void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                            const std::optional<Rect>& clip) const override;

protected:
    std::unique_ptr<View> CloneSelf() const override;

private:
    std::vector<Handler> _handlers;
    bool _pressed = false;
    std::optional<Color> _pressedColor;
};

}  // namespace Quillon::Platform
