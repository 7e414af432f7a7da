#pragma once
// What the library screens call outside themselves, each as a small interface the window that
// owns the job implements:
//   IRewardPopup        a reward popup (the offerwall bonus, the extra reward for a video, the
//                       technical-issue gift): a title, a text, an amount and one action
//   IRewardedAds        the ad service's rewarded video (`AdsManager`)
//   IRewardsWindow      the rewards window (`AwardWindow`)
//   ICurrencyCounters   the crystals and keys counters (`CurrencyBottomWindow`)
//   ILinkAccountPopup   the link-account popup (`LoginPopupMessage`)
//   ISocialUsedMessage  the account-in-use message (`SocialUsedMessage`)
//   INotEnoughKeys      the not-enough-keys popup (`CurrencyPopupsWindow.PopupNotEnoughKeys`)
// Every pointer handed to a screen may be null: the screen then logs what it could not show and
// goes on as after the popup closed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "network/social_type.h"

namespace Quillon::Game {

class IRewardPopup {
public:
    using Action = std::function<void()>;
    struct Content {
        std::string title;
        std::string text;
        std::int32_t crystals = 0;
        std::int32_t keys = 0;
        bool showRewardIcon = true;
    };
    virtual ~IRewardPopup() = default;
    // `onAction` on its main button (collect, or watch a video); `onDiscard` on its close control.
    virtual void Open(const Content& content, Action onAction, Action onDiscard) = 0;
    virtual void Close() = 0;
};

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    // `AdsManager.isEnabled`.
    virtual bool IsEnabled() const = 0;
    // Shows a rewarded video of the placement; `onEnd` runs once: true when the player was
    // rewarded (`WasRewarded`), false when no video was available or it was closed early
    // (`RewardedNotAvailableOrClosed`). The crystals are credited by the ad service itself.
    virtual void ShowRewardedVideo(std::string_view placement, std::function<void(bool wasRewarded)> onEnd) = 0;
};

class IRewardsWindow {
public:
    virtual ~IRewardsWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void InitLocalizations() = 0;
};

class ICurrencyCounters {
public:
    virtual ~ICurrencyCounters() = default;
    // Shows the crystals counter, and the keys counter with it when `withKeys`.
    virtual void ShowCounters(bool withKeys) = 0;
    virtual void HideCounters() = 0;
    virtual void ShowKeys(bool show) = 0;
    virtual void UpdateLocalization() = 0;
};

class ILinkAccountPopup {
public:
    virtual ~ILinkAccountPopup() = default;
    // `onSignIn` with the social account the player chose to link.
    virtual void Show(std::function<void(SocialType)> onSignIn) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void InitLocalizations() = 0;
};

class ISocialUsedMessage {
public:
    virtual ~ISocialUsedMessage() = default;
    virtual void Show(SocialType socialType, std::function<void()> onAcceptCallback) = 0;
    virtual void Hide() = 0;
};

class INotEnoughKeys {
public:
    virtual ~INotEnoughKeys() = default;
    virtual void PopupNotEnoughKeys(bool show) = 0;
};

}  // namespace Quillon::Game
