#pragma once
// What the ads need of the screens, found in the current scene by these interfaces (the rewards
// library's windows implement them): the reward popup AdsManager opens on a reward, and the
// full-screen views of the simulated network's video and offerwall.

#include <functional>
#include <string>
#include <vector>

namespace Quillon::Game {

// `CurrencyPopupsWindow`'s reward popup.
class IAdsRewardPopups {
public:
    virtual ~IAdsRewardPopups() = default;
    virtual void AdsRewardPopupOpen(int count, std::function<void()> action) = 0;
    virtual void RewardPopupClose() = 0;
};

// How a played video ended.
enum class VideoOutcome { Completed, Skipped };

// The full-screen video: plays for `seconds` with its progress shown, offers a close only at the
// end, and reports how it ended once. Leaving before the end (CloseEarly: the system's back, or a
// player who gives up after `giveUpAfterSeconds` when that is above 0) is Skipped.
class IRewardedVideoScreen {
public:
    virtual ~IRewardedVideoScreen() = default;
    virtual void PlayVideo(const std::string& placementName, double seconds, double giveUpAfterSeconds,
                           std::function<void(VideoOutcome)> onFinished) = 0;
    virtual void CloseEarly() = 0;
    virtual bool IsPlaying() const = 0;
};

struct OfferwallOffer {
    std::string OfferId;
    int Crystals = 0;
    bool Done = false;
};

// The offerwall: a list of offers; a tap on one completes it (`onComplete`, whose answer tells
// the view what to show), the close button ends the offerwall (`onClose`).
class IOfferwallScreen {
public:
    virtual ~IOfferwallScreen() = default;
    virtual void OpenOfferwall(const std::vector<OfferwallOffer>& offers,
                               std::function<void(const std::string& offerId, std::function<void(bool done)> answered)>
                                   onComplete,
                               std::function<void()> onClose) = 0;
};

}  // namespace Quillon::Game
