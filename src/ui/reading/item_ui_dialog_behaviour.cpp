/*
 * Presents a found item and runs an action after the player puts it away. LoadPicture turns an
 * asset path into a key, Setup takes that key with the texts and action, and Open reveals the
 * content and plays its animation. The button leads to Hide, which plays the closing animation and
 * schedules the action. Close is separate: it hides the content at once, without animation, and
 * does not cancel an action already scheduled.
 */
#include "ui/reading/item_ui_dialog_behaviour.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

ItemUIDialogBehaviour::ItemUIDialogBehaviour(Platform::View& root, Platform::Scheduler& scheduler)
    : _root(&root), _scheduler(&scheduler) {
    ViewBinding views(root, "ItemUIDialogBehaviour");
    _inner = views.Require<Platform::View>("inner");
    _textHeader = views.Require<Platform::TextView>("inner/header");
    _image = views.Require<Platform::ImageView>("inner/image");
    _textName = views.Require<Platform::TextView>("inner/caption");
    _button = views.Require<Platform::ButtonView>("inner/button");
    _missing = views.Missing();
    if (root.GetAnimator() == nullptr)
        Core::GameLogger::LogError(fmt::format("ItemUIDialogBehaviour: \"{}\" has no animation", root.Path()));
    // The content stays hidden until Open, so an item that has not been set up is not seen.
    if (Platform::View* inner = _inner.Get()) inner->Hide();
}

ItemUIDialogBehaviour::~ItemUIDialogBehaviour() {
    // Both the delayed action and the click handler capture `this`, so they are removed before the
    // members go.
    _routines.StopAll();
    if (auto* button = Button()) button->RemoveAllOnClick();
}

Platform::ImageView* ItemUIDialogBehaviour::Image() const noexcept { return _image.GetAs<Platform::ImageView>(); }
Platform::TextView* ItemUIDialogBehaviour::Caption() const noexcept { return _textName.GetAs<Platform::TextView>(); }
Platform::TextView* ItemUIDialogBehaviour::Header() const noexcept { return _textHeader.GetAs<Platform::TextView>(); }
Platform::ButtonView* ItemUIDialogBehaviour::Button() const noexcept { return _button.GetAs<Platform::ButtonView>(); }

std::string ItemUIDialogBehaviour::LoadPicture(std::string_view spriteAsset) {
    const Platform::ImageView* image = Image();
    // The image view is passed to the loader, so without one nothing is loaded and the empty key
    // means no picture.
    return image != nullptr ? _pictures.LoadFor(*image, spriteAsset) : std::string();
}

void ItemUIDialogBehaviour::Setup(std::string image, std::function<void()> action, std::string text,
                                  std::string header) {
    if (auto* button = Button()) button->SetOnClick([this] { Hide(); });
    _action = std::move(action);
    // Lets Hide work once more for the new item; without this the button would stay dead after the
    // first one.
    _hiding = false;
    if (auto* picture = Image()) SetPictureOrHide(*picture, image);
    if (auto* caption = Caption()) caption->SetText(std::move(text));
    if (auto* title = Header()) title->SetText(std::move(header));
}

void ItemUIDialogBehaviour::Open() {
    // The content comes before the animation, since Close or the constructor may have left it
    // hidden.
    if (Platform::View* inner = _inner.Get()) inner->Show();
    // Showing the content starts its animation from the beginning.
    Play("appear");
}

void ItemUIDialogBehaviour::Close() {
    if (Platform::View* inner = _inner.Get()) inner->Hide();
}

void ItemUIDialogBehaviour::Hide() {
    // The flag stays set after the action has run, until the next Setup, so repeated presses
    // schedule nothing more.
    if (_hiding) return;
    _hiding = true;
    Play("hide");
    // The group keeps the routine so that the destructor can stop it: if the view is destroyed 0.2
    // s after the press, the action does not run.
    _routines.Add(_scheduler->Delay(kHideDelay, [this] {
        if (_action) _action();
    }));
}

void ItemUIDialogBehaviour::Play(std::string_view state) {
    Platform::View* root = _root.Get();
    Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    // Only a state the animator does not know is logged here; a missing animator was reported at
    // construction.
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(fmt::format("ItemUIDialogBehaviour: \"{}\" has no state \"{}\"", root->Path(), state));
    }
}

}  // namespace Quillon::Game
