#pragma once
// The confirmation of account deletion (resources/ui/delete_account_popup.json), opened from the
// settings window: "appear" fades the popup in while its view and buttons grow; "hide" shrinks the
// buttons, then fades and shrinks the view, and its end hides the window. Accepting runs the hide
// and the deletion (the action given, GameManager.DeleteAccount in the game); the cancel button
// only hides.

#include <functional>

#include "ui/windows/base_window.h"

namespace Quillon::Game {

class DeleteAccountPopup final : public BaseWindow {
public:
    DeleteAccountPopup(Platform::View& window, Platform::Scheduler& scheduler, std::function<void()> deleteAccount);

    void Show() override;
    void Hide() override;
    void GUIAction_Accept();
    void OnHideAnimationEnd();

private:
    std::function<void()> _deleteAccount;
};

}  // namespace Quillon::Game
