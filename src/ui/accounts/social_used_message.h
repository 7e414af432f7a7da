#pragma once
// Told when the network account the player tried to link already belongs to another game
// account (resources/ui/social_used_message.json): load that account's progress (after a
// confirmation) or keep this one.
//   inner                           the message panel, activated by Show
//   inner/panel/...                 title, description, load and continue buttons
//   inner/confirm/...               the confirmation (state "confirm_appear"), accept and back
// Show fills every text from the interface texts, the network's display name in the formats.
// LoadData_GUIAction shows the confirmation; Accept_GUIAction runs the accept action; the continue
// button and the confirmation's back button call Hide, which plays "hide" and at its end forgets
// the action and deactivates the panel.

#include <functional>

#include "app/social_type.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class SocialUsedMessage final : public BaseWindow {
public:
    SocialUsedMessage(Platform::View& window, Platform::Scheduler& scheduler);

    void Show(SocialType socialType, std::function<void()> accept);
    void Hide() override;

    void LoadData_GUIAction();
    void Accept_GUIAction();
    void OnHideAnimationEnd();
    bool IsOpen() const;

private:
    std::function<void()> _accept;
};

}  // namespace Quillon::Game
