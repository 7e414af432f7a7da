#pragma once
// The simulated ad network's own full-screen views, which the ad provider finds in the scene.
//
// RewardedVideoView (resources/ui/rewarded_video.json): the video plays for its seconds over the
// whole screen (its picture moves slowly), with a progress bar (`progress/fill`, its width the
// share played) and the seconds left (`seconds`). The close button (`close`) appears only at the
// end, with the "reward earned" line (`done`); its tap hides the view and reports Completed.
// CloseEarly() before the end hides the view and reports Skipped (nothing is paid). One report per
// video; a second PlayVideo while one plays reports the first as Skipped.
//
// OfferwallView (resources/ui/offerwall.json): up to kRows offers (`list/offer_<n>` with
// `title`, `crystals`, the button `do` and its `label`); a tap on an offer asks the provider to
// complete it and marks it done when the network answers; `close` ends the offerwall.

#include <functional>
#include <string>
#include <vector>

#include "platform/routine_handle.h"
#include "services/ads/i_ads_screens.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class RewardedVideoView final : public BaseWindow, public IRewardedVideoScreen {
public:
    RewardedVideoView(Platform::View& window, Platform::Scheduler& scheduler);
    ~RewardedVideoView() override;

    void PlayVideo(const std::string& placementName, double seconds, double giveUpAfterSeconds,
                   std::function<void(VideoOutcome)> onFinished) override;
    void CloseEarly() override;
    bool IsPlaying() const override { return static_cast<bool>(_onFinished); }
    // The video has played to its end and waits for its close.
    bool IsFinished() const noexcept { return _finished; }
    double Played() const noexcept { return _played; }

private:
    void Tick();
    void Finish(VideoOutcome outcome);
    void Draw();
    void CloseClick_GUIAction();

    Platform::ViewRef _fill, _seconds, _close, _done, _picture;
    double _duration = 0;
    double _played = 0;
    double _giveUpAfter = 0;
    bool _finished = false;
    std::function<void(VideoOutcome)> _onFinished;
    Platform::RoutineHandle _ticker;
};

class OfferwallView final : public BaseWindow, public IOfferwallScreen {
public:
    static constexpr int kRows = 3;
    OfferwallView(Platform::View& window, Platform::Scheduler& scheduler);

    void OpenOfferwall(const std::vector<OfferwallOffer>& offers,
                       std::function<void(const std::string&, std::function<void(bool)>)> onComplete,
                       std::function<void()> onClose) override;
    void CloseClick_GUIAction();

private:
    void DrawRow(int index);

    std::vector<OfferwallOffer> _offers;
    std::function<void(const std::string&, std::function<void(bool)>)> _onComplete;
    std::function<void()> _onClose;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
