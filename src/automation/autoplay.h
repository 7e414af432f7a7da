#pragma once
// `quillon --autoplay`: the program reads on by itself, as a player would, through the same input
// a player's finger gives: each frame it looks at what the screen shows and, once that has held
// still for a moment of game time, taps the centre of the view a player would tap (queued into
// the frame loop's input like a script's `tap`, and only when that view would really take the
// press). What it does:
//   a line            taps the dialog's full-screen click;
//   a choice          the first priced option it can afford when buying is on, else the first
//                     free one (else the first option);
//   the name prompt   focuses the field, types the name, confirms;
//   a wardrobe step   takes the item shown when it is free or owned, else the next free one,
//                     else buys it (when buying is on);
//   an item, a photo  closes it (a photo is not bought);
//   a message box     presses its button;
//   the agreement     ticks the consent box and sends it;
//   the login window  signs in the way it was told (`signIn`: a guest, or a network, whose
//                     account the program's --identity gives);
// and the library's screens over the reading screen (a book run's and a chapter run's alike):
//   chapter complete  counts the chapter; stops there (exit 0) once the wanted number of chapters
//                     is read, else Continue;
//   the carousel      the current card's start, resume, or resume-for-keys button;
//   book complete     counts the chapter, closes the screen, opens the book's card in the
//                     library and restarts the chapter from the carousel's restart view; the run
//                     ends (exit 0) once the restart view has closed.
// Every action is one line "[autoplay] ..." on stderr. A screen that stays the same for too long
// in game time ends the run as stuck (exit 1).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input_event.h"

namespace Quillon::Platform {
class SdlPlatform;
class View;
class ViewTree;
class InputRouter;
}  // namespace Quillon::Platform

namespace Quillon::Automation {

struct AutoplayOptions {
    bool buy = false;                   // --autoplay-buy: take priced options it can afford
    int chapters = 1;                   // --autoplay-chapters N: chapter ends to read through
    std::optional<int> leaveAfter;      // --autoplay-leave-after N: leave the book after N actions of
                                        // the last chapter it reads (the first, unless `chapters` > 1)
    std::string heroName = "Ada";       // --autoplay-name: typed into the name prompt
    std::string signIn = "guest";       // the login window's choice: "guest", "facebook", "google", "apple"
    double settleSeconds = 0.4;         // what the screen shows must hold this long before a tap
    double retrySeconds = 1.0;          // the same line is tapped again after this long (a first tap may
                                        // only finish its typing)
    double retryOtherSeconds = 3.0;     // the same choice, step or panel (a sale may be under way)
    double stuckSeconds = 90.0;         // the same screen (or none) this long ends the run as stuck
};

// Where the panels the autoplay acts on live, as view paths from the canvas root. The defaults
// are the reading screen's and the library's.
struct AutoplayViews {
    std::vector<std::string> dialogs = {"reading_screen/dialogs/reading_hero_dialog",
                                        "reading_screen/dialogs/reading_other_hero_dialog",
                                        "reading_screen/dialogs/reading_narrator_dialog"};
    std::string input = "reading_screen/elements/reading_input_dialog/inner";
    std::string item = "reading_screen/elements/reading_item_dialog/inner";
    std::string photo = "reading_screen/elements/reading_photo_dialog/inner";
    // The wardrobe's item panel of a `customize` step.
    std::string wardrobe = "reading_screen/wardrobe_slot/wardrobe/panels/parted_item";
    std::string message = "messages_window/info_message/inner";
    // The start-up's agreement and login window.
    std::string consent = "messages_window/user_consent_message/user_consent_message/inner";
    std::string login = "login_window";
    // The library's offer to link a social account (a guest reader closes it).
    std::string linkPopup = "login_popup_message";
    // Panels that mean the book was left (after --autoplay-leave-after); any one shown ends the
    // run: leaving a book opens the library with the book's carousel over it.
    std::vector<std::string> leftPanels = {"library_host/library/screens/chapters_catalog"};
    // The rewards: the ad network's video (and its close at the end), the reward popup's collect,
    // the not-enough-crystals popup (its way to the rewards window, and its close), and the rewards
    // window (the daily gift, a video, the back button).
    std::string video = "rewarded_video";
    std::string videoClose = "rewarded_video/close";
    std::string rewardCollect = "currency_popups_window/reward_popup/inner/panel/collect";
    std::string notEnough = "currency_popups_window/not_enough_gems/view";
    std::string notEnoughToRewards = "currency_popups_window/not_enough_gems/view/panel/bottom/to_rewards";
    std::string notEnoughClose = "currency_popups_window/not_enough_gems/view/panel/bottom/close";
    std::string rewards = "award_window/inner";
    std::string rewardsGift = "award_window/inner/scroll/daily/active/take";
    std::string rewardsVideo = "award_window/inner/scroll/video/active/watch";
    std::string rewardsBack = "award_window/inner/back_button";
    // The library's screens, in the runs' "library_host" window.
    std::string library = "library_host/library";  // the library window
    std::string chapterComplete = "library_host/library/screens/chapter_complete/inner";
    std::string bookComplete = "library_host/library/screens/book_complete/inner";
    std::string chapters = "library_host/library/screens/chapters_catalog";  // the chapter carousel
    std::string restartView = "library_host/library/screens/restart_chapter/inner";
};

class Autoplay {
public:
    // Tries of the same message box (its button retries) before the run gives up.
    static constexpr int kMaxMessageTries = 3;

    using QueueInput = std::function<void(Platform::InputEvent)>;
    using Log = std::function<void(const std::string&)>;

    // `crystals` answers the player's balance (for what it can afford). Nothing is owned but the
    // options; the tree, router and queue must outlive the autoplay.
    Autoplay(Platform::ViewTree& tree, Platform::InputRouter& router, QueueInput queue, std::function<int()> crystals,
             AutoplayOptions options, AutoplayViews views = {}, Log log = {});

    // Looks at the screen and queues at most one action's input for the next frame. `now` is the
    // game time (the scheduler's clock).
    void OnFrame(Platform::Microseconds now);

    bool Finished() const noexcept { return _finished; }
    // 0 when it read what it was asked to, 1 when it got stuck.
    int ExitCode() const noexcept { return _exitCode; }
    const std::string& Failure() const noexcept { return _failure; }
    int Actions() const noexcept { return _actions; }
    int ChaptersRead() const noexcept { return _chaptersRead; }

    // Ends the run as failed (the program's own limits, e.g. too many frames).
    void Fail(const std::string& why);

    // With screenshots on, the first time each of the library's screens is about to be acted on
    // the action waits a frame and the screen's name ("library", "chapters", "chapter_complete",
    // "book_complete", "restart") is handed out once by TakeScreenshotRequest.
    void SetScreenshots(bool on) noexcept { _screenshots = on; }
    std::optional<std::string> TakeScreenshotRequest();

private:
    struct Target {
        std::string kind;        // "line", "choice", ...: what the screen shows
        std::string key;         // what tells one screen of that kind from the next
        std::string describe;    // the log line's text
        std::vector<std::function<bool()>> steps;  // one a frame; a step that answers false stops the plan
        Platform::View* first = nullptr;           // the view the first step taps
    };

    std::optional<Target> Look();
    std::optional<Target> LookAtDialog(Platform::View& dialog);
    std::optional<Target> LookAtChoices(Platform::View& dialog, Platform::View& options);
    std::optional<Target> LookAtWardrobe(Platform::View& panel);
    // The rewards' screens, topmost first; nothing when none is up.
    std::optional<Target> LookAtRewards();
    std::optional<Target> LookAtConsent(Platform::View& consent);
    std::optional<Target> LookAtLogin(Platform::View& login);
    std::optional<Target> LookAtLibrary();
    // The library's first book card on screen (in layout order) whose title is `title`, or any
    // card when `title` is empty.
    Platform::View* FindBookCard(Platform::View* library, const std::string& title) const;
    std::optional<Target> LookAtChapters(Platform::View& catalog);
    bool LeftTheBook() const;
    void Act(Target target);
    void Finish(int code, const std::string& line);
    void Say(const std::string& line) const;

    // A tap at the view's centre when the press would reach it; false otherwise.
    bool Tap(Platform::View* view);
    bool CanTap(Platform::View* view) const;
    // Why a tap on the view would not reach it ("" when it would).
    std::string WhyNotTappable(Platform::View* view) const;
    Platform::View* Find(const std::string& path) const;
    Platform::View* Shown(const std::string& path) const;

    Platform::ViewTree& _tree;
    Platform::InputRouter& _router;
    QueueInput _queue;
    std::function<int()> _crystals;
    AutoplayOptions _options;
    AutoplayViews _views;
    Log _log;

    std::string _seenKey;                      // kind + key of the screen seen last
    Platform::Microseconds _seenSince{0};      // when it appeared
    Platform::Microseconds _lastAction{-1};    // when the screen seen now was last acted on
    int _actedOnSeen = 0;                      // actions on the screen seen now
    // The message last acted on, and how many times in a row it came back.
    std::string _lastMessageKey;
    int _messageTries = 0;
    std::vector<std::function<bool()>> _plan;  // the rest of the action under way
    std::set<std::string> _wardrobeSeen;       // priced items of the wardrobe step passed over
    std::set<std::string> _rewardsTried;       // choices out of reach that sent it to the rewards once
    std::string _outOfReach;                   // the choice it is getting crystals for now
    bool _videoWatched = false;                // this visit to the rewards window watched its video
    bool _leaving = false;
    Platform::Microseconds _leftAt{0};
    bool _endCounted = false;  // the completion screen shown now was counted
    // After the book-complete screen: 0 not yet, 1 back to the library, 2 the book's carousel
    // opened again, 3 the restart view used.
    int _restartStep = 0;
    bool _screenshots = false;
    std::set<std::string> _shot;
    std::optional<std::string> _screenshotRequest;
    std::string _bookTitle;  // the book the carousel showed last
    bool _finished = false;
    int _exitCode = 0;
    std::string _failure;
    int _actions = 0;
    int _chapterActions = 0;  // actions since the chapter began (or the run, for the first)
    int _chaptersRead = 0;
};

// Runs an offscreen platform's frames with an autoplay over its tree until the autoplay finishes
// (or `maxFrames` frames ran, which fails it): every frame moves game time by `step`, nothing is
// drawn, and the player's balance is the player manager's. With `screenshotFolder` the screen it
// ended on is drawn once and written there as autoplay_end.png. Answers the exit code.
int RunAutoplay(Platform::SdlPlatform& platform, const AutoplayOptions& options, const AutoplayViews& views = {},
                const std::optional<std::filesystem::path>& screenshotFolder = std::nullopt,
                Platform::Microseconds step = Platform::Microseconds{20'000}, std::uint64_t maxFrames = 1'000'000);

}  // namespace Quillon::Automation
