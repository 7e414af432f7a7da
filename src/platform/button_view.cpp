/*
 * Adds click handlers and a pressed tint to an image view. Drawing lets the image view append its
 * commands first, then recolours them in place while the button is pressed.
 */
#include "platform/button_view.h"

namespace Quillon::Platform {

ButtonView::ButtonView(std::string name) : ImageView(std::move(name), ViewKind::Button) {}

void ButtonView::SetOnClick(Handler handler) {
    _handlers.clear();
    if (handler) _handlers.push_back(std::move(handler));
}

void ButtonView::AddOnClick(Handler handler) {
    if (handler) _handlers.push_back(std::move(handler));
}

void ButtonView::Click() {
    // A copy: a handler may replace the handlers, or destroy this button.
    const std::vector<Handler> handlers = _handlers;
    for (const Handler& handler : handlers) {
        handler();
    }
}

void ButtonView::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                    const std::optional<Rect>& clip) const {
    // Remembers where this button's commands begin, so views already in the shared list keep their
    // colours.
    const std::size_t before = context.list != nullptr ? context.list->commands.size() : 0;
    ImageView::AppendDrawCommands(context, placement, opacity, clip);
    if (!_pressed || !_pressedColor || context.list == nullptr) return;
    for (std::size_t i = before; i < context.list->commands.size(); ++i) {
        auto& command = context.list->commands[i].command;
        // The pressed colour multiplies the existing tint, which already carries the opacity; text
        // commands are left alone.
        if (auto* picture = std::get_if<PictureCommand>(&command)) picture->tint = picture->tint.Multiply(*_pressedColor);
        else if (auto* rect = std::get_if<RectCommand>(&command)) rect->color = rect->color.Multiply(*_pressedColor);
    }
}

// The copy gets the picture settings and pressed colour, but no click handlers, and it starts
// unpressed.
std::unique_ptr<View> ButtonView::CloneSelf() const {
    auto copy = std::make_unique<ButtonView>(Name());
    CopyImageTo(*copy);
    copy->_pressedColor = _pressedColor;
    return copy;
}

}  // namespace Quillon::Platform
