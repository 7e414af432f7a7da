/*
 * Fills, shows and closes popups that report a balance or a reward. Each constructor finds its
 * views by path and keeps references, which later calls check before use. NotEnoughPopup starts
 * its closing animations and hides its view in separate calls, so the caller decides the time
 * between them. The two reward popups share opening and closing through AnimatedPopup, and their
 * Init arms the button for a single click, so it has to run again before the popup can be
 * collected another time.
 */
#include "ui/rewards/reward_popups.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/scene.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::TextView;
using Platform::View;

namespace {

// An empty reference, or a view that is not a TextView, is skipped silently.
void SetText(const Platform::ViewRef& ref, std::string text) {
    if (auto* label = ref.GetAs<TextView>()) label->SetText(std::move(text));
}

// Replaces the button's handlers with `action` followed by making the button non-interactable,
// then makes it interactable: the button works once per binding.
void BindOnce(const Platform::ViewRef& ref, std::function<void()> action) {
    auto* button = ref.GetAs<ButtonView>();
    if (button == nullptr) return;
    Platform::ViewRef self(button);
    // The click disables the button before it runs the action. If the action calls Init again, the
    // button therefore stays enabled for the new binding instead of being switched off afterwards.
    button->SetOnClick([self, action = std::move(action)] {
        if (View* b = self.Get()) b->SetInteractable(false);
        if (action) action();
    });
    // An earlier click leaves the button disabled, so without this line a popup filled a second
    // time could not be collected.
    button->SetInteractable(true);
}

}  // namespace

void PlayViewState(View* view, std::string_view state) {
    if (view == nullptr) return;
    Platform::Animator* animator = view->GetAnimator();
    // A view without an animator gets the same warning as a missing state; the check order keeps
    // Play from being called on null.
    if (animator == nullptr || !animator->Play(state))
        Core::GameLogger::LogWarning(fmt::format("Rewards: \"{0}\" has no state \"{1}\"", view->Path(), state));
}

void HideWebRequestSpinner() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Hide();
}

void ShowWebRequestSpinner() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Show(true);
}

// ---------------------------------------------------------------- NotEnoughPopup

NotEnoughPopup::NotEnoughPopup(View& root) : _root(&root) {
    ViewBinding views(root, "NotEnoughPopup");
    _view = views.Require<View>("view");
    _container = views.Require<View>("view/panel");
    _texts = views.Require<View>("view/panel/texts");
    _icons = views.Require<View>("view/panel/icons");
    _bottom = views.Require<View>("view/panel/bottom");
    _count = views.Require<TextView>("view/panel/icons/count");
}

void NotEnoughPopup::ShowPopup(std::int32_t count) {
    // The count is written before the view is shown, so the popup does not appear with the balance
    // of an earlier opening.
    SetText(_count, fmt::format("{0}", count));
    if (View* view = _view.Get()) view->Show();
    Play(_container, "appear");
    Play(_texts, "appear");
    Play(_icons, "appear");
    Play(_bottom, "appear");
}

// Only starts the animations; the view stays visible until HidePopup. The container closes with
// "shop_hide", while the three groups use "hide".
void NotEnoughPopup::PlayClose() {
    Play(_container, "shop_hide");
    Play(_texts, "hide");
    Play(_icons, "hide");
    Play(_bottom, "hide");
}

void NotEnoughPopup::HidePopup() {
    if (View* view = _view.Get()) view->Hide();
}

// Stays true while the closing animation plays, because PlayClose does not change the view's
// visibility.
bool NotEnoughPopup::IsShown() const noexcept {
    const View* view = _view.Get();
    return view != nullptr && view->IsVisible();
}

void NotEnoughPopup::Play(const Platform::ViewRef& view, std::string_view state) const { PlayViewState(view.Get(), state); }

// ---------------------------------------------------------------- the reward popups

AnimatedPopup::AnimatedPopup(View& root) : _root(&root), _inner(root.FindChild("inner")) {
    if (!_inner) Core::GameLogger::LogError(fmt::format("Rewards: the popup \"{0}\" has no \"inner\"", root.Path()));
}

void AnimatedPopup::Open() {
    if (View* inner = _inner.Get()) inner->Show();
    PlayViewState(_root.Get(), "appear");
}

// Leaves "inner" shown from the code side, which is why IsOpen also looks at the animator state.
void AnimatedPopup::Close() {
    PlayViewState(_root.Get(), "hide");
    HideWebRequestSpinner();
}

// A popup playing "hide" counts as closed even if "inner" is still visible. Without an animator or
// "inner" the result is false.
bool AnimatedPopup::IsOpen() const noexcept {
    const View* root = _root.Get();
    const Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    const View* inner = _inner.Get();
    return inner != nullptr && inner->IsShownInHierarchy() && animator != nullptr &&
           (animator->IsPlaying("appear") || animator->IsPlaying("idle"));
}

RewardPopupController::RewardPopupController(View& root) : AnimatedPopup(root) {
    ViewBinding views(root, "RewardPopupController");
    _title = views.Require<TextView>("inner/panel/title");
    _text = views.Require<TextView>("inner/panel/text");
    _count = views.Require<TextView>("inner/panel/reward/count");
    _icon = views.Require<View>("inner/panel/reward/icon");
    _button = views.Require<ButtonView>("inner/panel/collect");
}

void RewardPopupController::Init(std::string title, std::string text, int count, bool rewardIconActive, Action action) {
    SetText(_title, std::move(title));
    SetText(_text, std::move(text));
    if (View* icon = _icon.Get()) icon->SetVisible(rewardIconActive);
    // The shorter Init writes the count and arms the button. Called on its own, it keeps the
    // title, text and icon visibility of the previous filling.
    Init(count, std::move(action));
}

void RewardPopupController::Init(int count, Action action) {
    SetText(_count, fmt::format("{0}", count));
    BindOnce(_button, std::move(action));
}

std::string RewardPopupController::CountText() const {
    const auto* label = _count.GetAs<TextView>();
    return label != nullptr ? label->Text() : std::string();
}

TechRewardPopupController::TechRewardPopupController(View& root) : AnimatedPopup(root) {
    ViewBinding views(root, "TechRewardPopupController");
    _title = views.Require<TextView>("inner/panel/title");
    _text = views.Require<TextView>("inner/panel/text");
    _countKeys = views.Require<TextView>("inner/panel/amounts/keys/count");
    _countCrystals = views.Require<TextView>("inner/panel/amounts/crystals/count");
    _button = views.Require<ButtonView>("inner/panel/collect");
}

// Both amounts arrive as finished strings and are shown unchanged, unlike the integer count of
// RewardPopupController.
void TechRewardPopupController::Init(std::string title, std::string text, std::string countKeys,
                                     std::string countCrystals, Action action) {
    SetText(_title, std::move(title));
    SetText(_text, std::move(text));
    SetText(_countKeys, std::move(countKeys));
    SetText(_countCrystals, std::move(countCrystals));
    BindOnce(_button, std::move(action));
}

}  // namespace Quillon::Game
