/*
 * Fills and shows a single message box built on views looked up once, in the constructor. Init
 * sets the texts, click handlers and icon but does not reveal the box; Open and Close do that by
 * switching the inner view. The views are held as references that are checked at each use, so a
 * missing one costs only its own part of the message. Icon loading is a free function that reports
 * failure by its result, leaving the caller to hide the icon.
 */
#include "ui/windows/simple_message.h"

#include <span>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "platform/texture_source.h"
#include "platform/view_tree.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;
using Platform::View;

SimpleMessage::SimpleMessage(View& root) : _root(&root) {
    ViewBinding views(root, "SimpleMessage");
    _inner = views.Require<View>("inner");
    _title = views.Require<TextView>("inner/panel/title");
    _icon = views.Require<ImageView>("inner/panel/icon");
    _text = views.Require<TextView>("inner/panel/text");
    _btn = views.Require<ButtonView>("inner/panel/button");
    _btnText = views.Require<TextView>("inner/panel/button/label");
    _backButton = views.Require<ButtonView>("inner/panel/back_button");
    // Copied out because the binding is local to this constructor.
    _missing = views.Missing();
}

ImageView* SimpleMessage::Icon() const noexcept { return _icon.GetAs<ImageView>(); }
ButtonView* SimpleMessage::Button() const noexcept { return _btn.GetAs<ButtonView>(); }
ButtonView* SimpleMessage::BackButton() const noexcept { return _backButton.GetAs<ButtonView>(); }

void SimpleMessage::Init(std::string title, std::string text, std::string btnText, E_UiMessageType messageType,
                         Action action, Action closeButtonAction) {
    _messageType = messageType;
    if (auto* label = _title.GetAs<TextView>()) label->SetText(std::move(title));
    if (auto* label = _text.GetAs<TextView>()) label->SetText(std::move(text));
    if (auto* label = _btnText.GetAs<TextView>()) label->SetText(std::move(btnText));
    if (auto* button = Button()) button->SetOnClick(std::move(action));
    // An earlier message may have hidden the icon, and ShowIcon only ever hides it.
    if (View* icon = _icon.Get()) icon->Show();

    if (auto* back = BackButton()) {
        // Tested before the move below, while the action still holds its target.
        if (closeButtonAction) {
            back->Show();
            back->SetOnClick(std::move(closeButtonAction));
        } else {
            back->Hide();
            back->RemoveAllOnClick();  // a hidden button keeps no action of an older message
        }
    }
    ShowIcon(messageType);
}

void SimpleMessage::ShowIcon(E_UiMessageType messageType) {
    ImageView* icon = Icon();
    if (icon == nullptr) return;
    const std::string_view path = MessageIconPath(messageType);
    // An empty path means the type has no icon, so nothing is logged.
    if (path.empty()) {
        icon->Hide();
        return;
    }
    if (!LoadIconPicture(*icon, path)) {
        Core::GameLogger::LogError(
            fmt::format("SimpleMessage: no icon picture \"{}\" for a {} message", path, ToString(messageType)));
        icon->Hide();
    }
}

void SimpleMessage::Open() {
    if (View* inner = _inner.Get()) inner->Show();
}

void SimpleMessage::Close() {
    if (View* inner = _inner.Get()) inner->Hide();
}

bool SimpleMessage::IsOpen() const noexcept {
    const View* inner = _inner.Get();
    // Reads the inner view itself, so a box whose layout lacks it counts as closed.
    return inner != nullptr && inner->IsVisible();
}

bool LoadIconPicture(ImageView& icon, std::string_view path) {
    Platform::ViewTree* tree = icon.Tree();
    Platform::ITextureSource* textures = tree != nullptr ? tree->Textures() : nullptr;
    // A detached icon has no tree, hence no picture source to register the image with.
    if (textures == nullptr) return false;
    if (auto asset = Core::ObjectLoader::LoadResource<Core::PictureAsset>(path)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(asset->bytes.data());
        // The span only views the asset's bytes; the asset stays alive until this block ends,
        // which covers the call.
        if (textures->AddPicture(path, std::span<const std::uint8_t>(bytes, asset->bytes.size()))) {
            icon.SetPicture(std::string(path));
            return icon.SetNativeSize();
        }
        // Unreadable bytes do not end the search: control falls through to the picture source's
        // own lookup below.
        Core::GameLogger::LogError(fmt::format("SimpleMessage: the picture \"{}\" cannot be read", asset->name));
    }
    if (!textures->LoadPicture(path)) return false;
    icon.SetPicture(std::string(path));
    // The result is that of the sizing, so ShowIcon also hides an icon that could not be sized.
    return icon.SetNativeSize();
}

}  // namespace Quillon::Game
