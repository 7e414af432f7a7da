// `quillon --autoplay`. Contents: finding views; what the screen shows (lines, choices, the name
// prompt, wardrobe steps, items, photos, messages, the end); acting and the frame step.

#include "automation/autoplay.h"

#include "platform/termination.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/animator.h"
#include "platform/sdl/sdl_platform.h"
#include "player/player_manager.h"
#include "platform/input_field_view.h"
#include "platform/input_router.h"
#include "platform/text_view.h"
#include "platform/view.h"
#include "platform/view_tree.h"

namespace Quillon::Automation {

using Platform::InputEvent;
using Platform::Microseconds;
using Platform::View;

namespace {

// A view counts as its own ancestor, and a null view has none.
bool IsAncestorOf(const View* ancestor, const View* view) {
    for (const View* v = view; v != nullptr; v = v->Parent()) {
        if (v == ancestor) return true;
    }
    return false;
}

// Shown, and not on its way out: a panel playing "hide" is still visible for its fade.
bool IsOnScreen(const View* view) {
    if (view == nullptr || !view->IsShownInHierarchy()) return false;
    // The walk starts at the view itself and goes up to the root, so a button inside a closing
    // panel is refused although its own animator is idle or absent.
    for (const View* v = view; v != nullptr; v = v->Parent()) {
        if (const Platform::Animator* animator = v->GetAnimator()) {
            const std::string& state = animator->CurrentState();
            if (state == "hide" || state == "hidden_idle") return false;
        }
    }
    return true;
}

// An empty path means the root itself. A null root, a missing view and a view that is no text all
// give "", so callers can pass the result of a failed Find.
std::string TextOf(const View* root, std::string_view path) {
    if (root == nullptr) return {};
    const View* view = path.empty() ? root : root->Find(path);
    if (const auto* text = dynamic_cast<const Platform::TextView*>(view)) return text->ShownText();  // what the reader sees of it
    return {};
}

// One line of log text: no line breaks, at most about 100 characters.
std::string Short(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    constexpr std::size_t kMax = 100;
    if (text.size() > kMax) {
        // text[cut] is the first byte dropped. If a two-byte character sits at bytes 99 and 100,
        // byte 100 is a continuation byte, so cut moves back to 99 and the whole character goes.
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
        text = text.substr(0, cut) + "...";
    }
    return text;
}

double Seconds(Microseconds us) { return static_cast<double>(us.count()) / 1e6; }

}  // namespace

// The queue function receives synthetic input events and the crystals function answers the
// balance; the latter may be empty, and choices then count with a balance of 0. Without a log
// function the lines go to stderr.
Autoplay::Autoplay(Platform::ViewTree& tree, Platform::InputRouter& router, QueueInput queue,
                   std::function<int()> crystals, AutoplayOptions options, AutoplayViews views, Log log)
    : _tree(tree),
      _router(router),
      _queue(std::move(queue)),
      _crystals(std::move(crystals)),
      _options(std::move(options)),
      _views(std::move(views)),
      _log(std::move(log)) {
    if (!_log) _log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

// ---------------------------------------------------------------- finding views

View* Autoplay::Find(const std::string& path) const { return path.empty() ? nullptr : _tree.Find(path); }

// Answers nullptr for a view that is missing, hidden or playing its way out, so one null test
// covers the three cases.
View* Autoplay::Shown(const std::string& path) const {
    View* view = Find(path);
    return IsOnScreen(view) ? view : nullptr;
}

bool Autoplay::CanTap(View* view) const { return WhyNotTappable(view).empty(); }

// Runs the checks a press depends on, from existence to interactability, and answers the first
// that fails; an empty string means the view can be tapped. CanTap uses it as a yes or no, and
// OnFrame puts the text into the stuck report.
std::string Autoplay::WhyNotTappable(View* view) const {
    if (view == nullptr) return "no such view";
    if (!IsOnScreen(view)) return "\"" + view->Path() + "\" is not on screen";
    const Platform::Rect r = view->ScreenRect();
    if (r.IsEmpty()) return "\"" + view->Path() + "\" has no area";
    // The centre is the point Tap presses, so the two calculations must stay the same.
    const Platform::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    View* receiver = _router.ReceiverAt(centre);
    // Nothing would receive a press here although the view is on screen. The plain hit test names
    // the view that lies at the point.
    if (receiver == nullptr) {
        const View* hit = _tree.HitTest(centre);
        return fmt::format("\"{}\" swallows the press on \"{}\"", hit != nullptr ? hit->Path() : "nothing",
                           view->Path());
    }
    // Either direction is fine: the press may land on a label inside the button, or on a parent
    // that handles presses for the view asked about. An unrelated receiver means something covers
    // it.
    if (!IsAncestorOf(receiver, view) && !IsAncestorOf(view, receiver)) {
        return fmt::format("\"{}\" lies over \"{}\"", receiver->Path(), view->Path());
    }
    if (!receiver->IsInteractableInHierarchy()) return "\"" + receiver->Path() + "\" is not interactable";
    return {};
}

// True means the press and release were queued, not that they had an effect. The effect shows in
// what a later Look finds, which is why OnFrame watches for the screen to change.
bool Autoplay::Tap(View* view) {
    if (!CanTap(view)) return false;
    const Platform::Rect r = view->ScreenRect();
    const Platform::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    _queue(InputEvent::Down(centre));
    _queue(InputEvent::Up(centre));
    return true;
}

// ---------------------------------------------------------------- what the screen shows

std::optional<Autoplay::Target> Autoplay::LookAtConsent(View& consent) {
    View* box = consent.Find("panel/consent_box");
    View* ticked = consent.Find("panel/consent_box/accepted");
    View* send = consent.Find("panel/send");
    // With the box unticked the plan is box, then send; once the tick shows, it is send alone. If
    // send cannot be tapped after the box, the plan is dropped and the next look finds the tick in
    // place.
    std::vector<std::function<bool()>> steps;
    if (!IsOnScreen(ticked)) steps.push_back([this, box] { return Tap(box); });
    steps.push_back([this, send] { return Tap(send); });
    return Target{"consent", TextOf(&consent, "panel/title"), "agreement: accept", std::move(steps),
                  IsOnScreen(ticked) ? send : box};
}

std::optional<Autoplay::Target> Autoplay::LookAtLogin(View& login) {
    View* start = login.Find("start_view");
    View* networks = login.Find("login_view");
    // A guest signs in from the start view. A network takes two targets on successive looks:
    // sign_in on the start view, then the named button in the networks view.
    if (_options.signIn == "guest") {
        if (!IsOnScreen(start)) return std::nullopt;
        View* guest = start->Find("guest");
        return Target{"login", "guest", "sign in: guest", {[this, guest] { return Tap(guest); }}, guest};
    }
    // The networks view is tested first because it is the later step; were the start view still
    // showing behind it, testing that first would press sign_in again.
    if (IsOnScreen(networks)) {
        View* network = networks->Find(_options.signIn);
        return Target{"login", _options.signIn, "sign in: " + _options.signIn, {[this, network] { return Tap(network); }},
                      network};
    }
    if (!IsOnScreen(start)) return std::nullopt;
    View* signIn = start->Find("sign_in");
    return Target{"login", "accounts", "sign in: the networks", {[this, signIn] { return Tap(signIn); }}, signIn};
}

// Decides what to do about the screen as it is now and answers a target: its kind and key identify
// the screen, its steps are the input to make. No input is queued here, since the steps run later
// through Act. It is still no pure query: the library part moves _restartStep on, remembers the
// book title and can finish the run, so call it once per frame.
std::optional<Autoplay::Target> Autoplay::Look() {
    // Topmost first: a message box lies over everything, the library's screens over the story.
    if (View* message = Shown(_views.message)) {
        // Find may answer nullptr here and in the branches below. Tap refuses a null view, so the
        // screen is looked at again until the button exists or the stuck limit ends the run.
        View* button = message->Find("panel/button");
        const std::string title = TextOf(message, "panel/title");
        return Target{"message", title + "|" + TextOf(message, "panel/text"), "message: " + Short(title),
                      {[this, button] { return Tap(button); }}, button};
    }
    if (View* consent = Shown(_views.consent)) return LookAtConsent(*consent);
    if (View* login = Shown(_views.login)) {
        // With no usable view in the login screen, the search goes on to the screens below it.
        if (auto target = LookAtLogin(*login)) return target;
    }
    if (View* link = Shown(_views.linkPopup)) {
        View* close = link->Find("panel/close");
        return Target{"link", TextOf(link, "panel/title"), "link an account: not now", {[this, close] { return Tap(close); }},
                      close};
    }
    if (auto rewards = LookAtRewards()) return rewards;
    if (auto library = LookAtLibrary()) return library;
    if (View* wardrobe = Shown(_views.wardrobe)) return LookAtWardrobe(*wardrobe);
    // The name prompt takes three steps on separate frames: tap the field, type the name, press
    // the button. The gaps let the queued tap give the field its focus before the text is sent.
    if (View* input = Shown(_views.input)) {
        View* field = input->Find("input");
        View* button = input->Find("button");
        const std::string prompt = TextOf(input, "prompt");
        const std::string name = _options.heroName;
        return Target{"name", prompt, fmt::format("name: \"{}\" for {}", name, Short(prompt)),
                      {[this, field] { return Tap(field); },
                       [this, name] {
                           // Text sent without a focused field would have no receiver. Answering
                           // false drops the rest of the plan, and the next look begins again with
                           // the tap.
                           if (_router.FocusedField() == nullptr) return false;
                           _queue(InputEvent::Text(name));
                           return true;
                       },
                       [this, button] { return Tap(button); }}, field};
    }
    if (View* photo = Shown(_views.photo)) {
        View* onward = photo->Find("continue_button");
        // The continue button is preferred; the close button stands in when it is not on screen.
        if (!IsOnScreen(onward)) onward = photo->Find("close_button");
        return Target{"photo", photo->Path(), "photo: close", {[this, onward] { return Tap(onward); }}, onward};
    }
    if (View* item = Shown(_views.item)) {
        const std::string caption = TextOf(item, "caption");
        View* button = item->Find("button");
        return Target{"item", caption, "item: " + Short(caption), {[this, button] { return Tap(button); }}, button};
    }
    // Dialogs are gone through twice. Choices in one dialog win over a line in another, because
    // tapping on through a line does not answer an open choice.
    for (const std::string& path : _views.dialogs) {
        View* dialog = Shown(path);
        if (dialog == nullptr) continue;
        if (View* options = dialog->Find("options")) {
            if (auto choice = LookAtChoices(*dialog, *options)) return choice;
        }
    }
    for (const std::string& path : _views.dialogs) {
        View* dialog = Shown(path);
        if (dialog == nullptr) continue;
        if (auto line = LookAtDialog(*dialog)) return line;
    }
    // Nothing known is showing, as during a transition. The run waits, and the stuck limit still
    // counts this time.
    return std::nullopt;
}

// Handles the detour for crystals, topmost window first: a playing video, the reward to collect,
// the not-enough popup, then the rewards window. The way in starts in LookAtChoices, which notes
// the choice in _outOfReach and taps the option that cannot be paid; the way out is the back
// button, after which the choice is looked at again.
std::optional<Autoplay::Target> Autoplay::LookAtRewards() {
    if (Shown(_views.video) != nullptr) {
        View* close = Shown(_views.videoClose);
        // No steps, so Act does nothing while the video plays. The key stays the same all that
        // time, so stuckSeconds has to be longer than a video.
        if (close == nullptr) return Target{"video", "playing", "video: playing", {}, nullptr};
        return Target{"video", "finished", "video: watched to its end, close", {[this, close] { return Tap(close); }}, close};
    }
    // A button that is shown but not yet interactable is passed over, and the windows behind it
    // are looked at instead.
    if (View* collect = Shown(_views.rewardCollect); collect != nullptr && collect->IsInteractableInHierarchy()) {
        const std::string count = TextOf(collect->Parent(), "reward/count");
        return Target{"reward", count, "reward: collect " + count, {[this, collect] { return Tap(collect); }}, collect};
    }
    if (Shown(_views.notEnough) != nullptr) {
        View* toRewards = Shown(_views.notEnoughToRewards);
        // The trip to the rewards is made once per choice. _outOfReach names the choice that led
        // here, and _rewardsTried holds those that had their trip; without that set a balance
        // still too low would send the run round for ever.
        if (toRewards != nullptr && !_outOfReach.empty() && _rewardsTried.count(_outOfReach) == 0) {
            // Copied into the step, so the step records this choice whatever the member holds when
            // it runs.
            const std::string choice = _outOfReach;
            return Target{"not_enough", choice, "not enough crystals: to the rewards",
                          {[this, toRewards, choice] {
                              // The trip is recorded after the tap went through, so a refused tap
                              // can be tried again.
                              if (!Tap(toRewards)) return false;
                              _rewardsTried.insert(choice);
                              // Allows one video on the new visit to the rewards window.
                              _videoWatched = false;
                              return true;
                          }},
                          toRewards};
        }
        View* close = Shown(_views.notEnoughClose);
        return Target{"not_enough", "close", "not enough crystals: close", {[this, close] { return Tap(close); }}, close};
    }
    if (Shown(_views.rewards) != nullptr) {
        // The gift goes first, then one video, then back. A gift button that is no longer shown
        // simply drops out of this order.
        if (View* gift = Shown(_views.rewardsGift)) {
            return Target{"rewards", "gift", "rewards: take the daily gift", {[this, gift] { return Tap(gift); }}, gift};
        }
        View* watch = Shown(_views.rewardsVideo);
        if (watch != nullptr && !_videoWatched) {
            return Target{"rewards", "video", "rewards: watch a video",
                          {[this, watch] {
                              if (!Tap(watch)) return false;
                              _videoWatched = true;
                              return true;
                          }},
                          watch};
        }
        View* back = Shown(_views.rewardsBack);
        return Target{"rewards", "back", "rewards: back to the story", {[this, back] { return Tap(back); }}, back};
    }
    return std::nullopt;
}

std::optional<Autoplay::Target> Autoplay::LookAtDialog(View& dialog) {
    View* click = dialog.Find("fullscreen_click");
    View* message = dialog.Find("message");
    // Both the click area and the message must be showing; a dialog with just one of them is not
    // ready to be tapped on.
    if (!IsOnScreen(click) || !IsOnScreen(message)) return std::nullopt;
    const std::string text = TextOf(&dialog, "message/message_text");
    // The message box can be up before its text is; an empty line is not a target yet.
    if (text.empty()) return std::nullopt;
    const std::string name = TextOf(&dialog, "message/name_plate/actor_name");
    // The key holds dialog, speaker and text. The same words twice in a row from one speaker give
    // the same key, so the second line is tapped as a retry, after retrySeconds.
    return Target{"line", dialog.Path() + "|" + name + "|" + text,
                  "line: " + (name.empty() ? std::string() : name + ": ") + Short(text),
                  {[this, click] { return Tap(click); }}, click};
}

std::optional<Autoplay::Target> Autoplay::LookAtChoices(View& dialog, View& options) {
    struct Option {
        View* button;
        std::string text;
        int cost;  // -1: free
    };
    std::vector<Option> shown;
    std::string key = dialog.Path();
    for (std::size_t i = 0; i < options.ChildCount(); ++i) {
        View* option = options.ChildAt(i);
        // The rfind at position 0 is a prefix test. The template is the pattern for the options
        // and is no answer itself.
        if (option == nullptr || option->Name().rfind("option_", 0) != 0 || option->Name() == "option_template") continue;
        if (!IsOnScreen(option)) continue;
        View* free = option->Find("free");
        View* premium = option->Find("premium");
        // The cost is taken from the look that is showing: free gives -1, premium the number in
        // its label. An option showing neither look is left out.
        if (IsOnScreen(free)) {
            shown.push_back(Option{free, TextOf(free, "text"), -1});
        } else if (IsOnScreen(premium)) {
            shown.push_back(Option{premium, TextOf(premium, "text"), std::atoi(TextOf(premium, "cost").c_str())});
        }
    }
    if (shown.empty()) return std::nullopt;
    // Texts and costs together identify the choice, as in "|Stay:-1|Dance:15" after the dialog's
    // path, so a choice with other options gets its own trip to the rewards.
    for (const Option& o : shown) key += fmt::format("|{}:{}", o.text, o.cost);
    const Option* pick = nullptr;
    if (_options.buy) {
        // The first priced option within the balance wins, not the cheapest or dearest: with 20
        // crystals and costs 30, 15 and 10, the 15 is taken.
        const int balance = _crystals ? _crystals() : 0;
        for (const Option& o : shown) {
            if (o.cost >= 0 && o.cost <= balance) {
                pick = &o;
                break;
            }
        }
    }
    // A priced option out of reach: once per choice, to the rewards for crystals (the tap opens the
    // not-enough popup, whose button leads to the rewards window); then it looks again.
    if (pick == nullptr && _options.buy && _rewardsTried.count(key) == 0) {
        for (const Option& o : shown) {
            if (o.cost >= 0) {
                // Remembered for LookAtRewards, which reads it when the popup is up. With 5
                // crystals and an option at 15, this tap opens the popup; after the trip the key
                // is in _rewardsTried, and the choice falls to a free option if 15 is still too
                // much.
                _outOfReach = key;
                View* button = o.button;
                return Target{"choice", key,
                              fmt::format("choice: {} (priced {}, out of reach: crystals first)", Short(o.text), o.cost),
                              {[this, button] { return Tap(button); }}, button};
            }
        }
    }
    // Reached with buying off, or with nothing affordable after the trip to the rewards: the first
    // free option.
    if (pick == nullptr) {
        for (const Option& o : shown) {
            if (o.cost < 0) {
                pick = &o;
                break;
            }
        }
    }
    // There was no free option either, so the first one is pressed although it is priced. shown is
    // not empty here, so front() is valid.
    if (pick == nullptr) pick = &shown.front();
    const std::string describe = pick->cost >= 0 ? fmt::format("choice: {} (priced {})", Short(pick->text), pick->cost)
                                                 : fmt::format("choice: {}", Short(pick->text));
    View* button = pick->button;
    return Target{"choice", key, describe, {[this, button] { return Tap(button); }}, button};
}

std::optional<Autoplay::Target> Autoplay::LookAtWardrobe(View& panel) {
    // The item panel of a wardrobe step: its option button shows the free look for an item that
    // is free or owned, the priced look with its cost otherwise.
    View* free = panel.Find("box/option/free");
    View* premium = panel.Find("box/option/premium");
    View* right = panel.Find("arrows/right");
    const std::string name = TextOf(&panel, "box/header");
    // The free look also stands for an owned item, so taking it costs nothing and needs no
    // balance.
    if (IsOnScreen(free)) {
        return Target{"wardrobe", name + "|free", "wardrobe: take " + Short(name), {[this, free] { return Tap(free); }},
                      free};
    }
    if (!IsOnScreen(premium)) return std::nullopt;  // its button is not shown yet
    // A priced item: bought when buying is on and it is affordable; else the next item, until
    // every one of the step was looked at; else the buy button (which, unaffordable, changes
    // nothing, so the run ends as stuck).
    const int cost = std::atoi(TextOf(&panel, "box/option/premium/cost").c_str());
    const std::string key = name + "|priced";
    // Without a crystals function nothing counts as affordable, so the run moves on to other items
    // first.
    const bool affordable = _options.buy && _crystals && cost <= _crystals();
    // The names already passed mark the way round. With priced items A, B and C out of reach, the
    // arrow is tapped on each; back at A, its name is in the set and the buy button is pressed
    // instead.
    if (!affordable && IsOnScreen(right) && _wardrobeSeen.count(name) == 0) {
        return Target{"wardrobe", key, "wardrobe: next after the priced " + Short(name),
                      {[this, right, name] {
                          if (!Tap(right)) return false;
                          // Noted after the tap went through; a refused tap must not count the
                          // item as passed.
                          _wardrobeSeen.insert(name);
                          return true;
                      }},
                      right};
    }
    return Target{"wardrobe", key, fmt::format("wardrobe: buy {} (priced {})", Short(name), cost),
                  {[this, premium] { return Tap(premium); }}, premium};
}

// The library's screens, topmost first: the restart view, the completion screens, the carousel,
// and (on the way to a restart) the library's book card.
std::optional<Autoplay::Target> Autoplay::LookAtLibrary() {
    // Without a library path the library screens are not looked for at all, and the later branches
    // of Look handle the story alone.
    if (_views.library.empty()) return std::nullopt;
    if (View* restart = Shown(_views.restartView)) {
        // The button that costs keys is preferred, and the free one is used when the other is not
        // on screen.
        View* button = restart->Find("frame/panel/restart_keys");
        if (!IsOnScreen(button)) button = restart->Find("frame/panel/restart_free");
        const std::string label = TextOf(button, "label");
        // _restartStep follows the way to a restart: 0 is ordinary reading, 1 the book's end
        // counted, 2 its card opened from the library, 3 the restart view seen. At 0 the restart
        // view is still answered, but the step stays where it is.
        if (_restartStep > 0) _restartStep = 3;
        return Target{"restart", label, "restart: " + Short(label), {[this, button] { return Tap(button); }}, button};
    }
    if (View* complete = Shown(_views.chapterComplete)) {
        const std::string title = TextOf(complete, "frame/panel/chapter");
        View* onward = complete->Find("frame/panel/continue");
        // The part of the key after the bar is the title; OnFrame cuts it out for its log lines,
        // so the bar must stay.
        return Target{"end", complete->Path() + "|" + title, "chapter complete: continue after " + Short(title),
                      {[this, onward] { return Tap(onward); }}, onward};
    }
    if (View* complete = Shown(_views.bookComplete)) {
        const std::string title = TextOf(complete, "frame/panel/title");
        View* close = complete->Find("frame/panel/close");
        return Target{"book_end", complete->Path() + "|" + title, "book complete: " + Short(title) + "; close it",
                      {[this, close] { return Tap(close); }}, close};
    }
    if (View* catalog = Shown(_views.chapters)) return LookAtChapters(*catalog);
    // _bookTitle was stored by LookAtChapters when the carousel was last looked at. Without it the
    // right card cannot be told from the others.
    if (_restartStep == 1 && !_bookTitle.empty()) {
        // The library's card of the book just finished.
        if (View* card = FindBookCard(Shown(_views.library), _bookTitle))
            return Target{"card", card->Path(), "library: open " + Short(_bookTitle),
                          {[this, card] {
                              if (!Tap(card)) return false;
                              // Moves on once the card was tapped; until then a refused tap leaves
                              // step 1 in force and the card is looked for again.
                              _restartStep = 2;
                              return true;
                          }},
                          card};
    }
    // From step 1 on, this part must stay shut, or the run would open some other book in place of
    // the finished one.
    if (_restartStep == 0) {
        // A returning reader lands in the library: the continue banner's button, else the first
        // book's card (its chapters then open).
        View* library = Shown(_views.library);
        if (library == nullptr) return std::nullopt;
        View* resume = library->Find("frame/old_menu/scroll/content/continue/resume");
        if (IsOnScreen(resume)) {
            const std::string title = TextOf(resume->Parent(), "header");
            return Target{"continue", resume->Path(), "library: continue " + Short(title),
                          {[this, resume] { return Tap(resume); }}, resume};
        }
        if (View* card = FindBookCard(library, {})) {
            const std::string title = TextOf(card, "title");
            return Target{"card", card->Path(), "library: open " + Short(title), {[this, card] { return Tap(card); }}, card};
        }
    }
    return std::nullopt;
}

// Walks the shown views depth first with its own stack and answers the first card that fits, or
// nullptr. With a title the card's text must equal it; with an empty title the first card on
// screen will do. A null library is accepted.
View* Autoplay::FindBookCard(View* library, const std::string& title) const {
    std::vector<View*> pending = {library};
    while (!pending.empty()) {
        View* view = pending.back();
        pending.pop_back();
        // Skipping a hidden view skips its whole subtree, so cards on a closed page are not found.
        if (view == nullptr || !view->IsShownInHierarchy()) continue;
        if (view->Name().rfind("card_", 0) == 0 && (title.empty() ? IsOnScreen(view) : TextOf(view, "title") == title))
            return view;
        // Pushed last to first, so the first child is popped first and "first card" means tree
        // order.
        for (std::size_t i = view->ChildCount(); i > 0; --i) pending.push_back(view->ChildAt(i - 1));
    }
    return nullptr;
}

// The carousel: the current card's button, or its restart button once the book is complete.
std::optional<Autoplay::Target> Autoplay::LookAtChapters(View& catalog) {
    View* content = catalog.Find("frame/carousel/content");
    if (content == nullptr) return std::nullopt;
    // The current card is the one whose centre is nearest the middle of the canvas. On a canvas
    // 1080 wide the middle is 540: cards centred at 140 and 560 are 400 and 20 away, so the second
    // is taken.
    const float middle = _tree.CanvasWidth() / 2;
    View* current = nullptr;
    float best = 0;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        View* panel = content->ChildAt(i);
        const Platform::Rect rect = panel->ScreenRect();
        const float distance = std::abs(rect.x + rect.width / 2 - middle);
        if (current == nullptr || distance < best) {
            current = panel;
            best = distance;
        }
    }
    if (current == nullptr) return std::nullopt;
    // Kept for the walk back to this book's card once the book is complete.
    _bookTitle = TextOf(current, "title");
    const std::string chapter = TextOf(current, "chapter");
    if (_restartStep >= 1) {
        // 1: the book-complete screen is closing, and the carousel with it.
        if (_restartStep == 1) return std::nullopt;
        if (_restartStep == 3) {
            // The restart view has closed over the carousel: the chapter restarted.
            Finish(0, fmt::format("done: {} chapters, the book complete, {} restarted, {} actions", _chaptersRead,
                                  Short(chapter), _actions));
            return std::nullopt;
        }
        // Step 2: the card was opened for the restart, so the restart button is pressed instead of
        // reading on.
        View* restart = catalog.Find("frame/restart");
        return Target{"chapters", "restart|" + chapter, "chapters: restart view for " + Short(chapter),
                      {[this, restart] { return Tap(restart); }}, restart};
    }
    // The first of these buttons on screen is used, so opening for keys comes before resume, and
    // resume before start.
    for (const char* name : {"resume_keys", "resume", "start"}) {
        View* button = current->Find(std::string("buttons/") + name);
        if (!IsOnScreen(button)) continue;
        const std::string what = std::string(name) == "resume_keys" ? "open for keys" : name;
        return Target{"chapters", current->Path() + "|" + name, fmt::format("chapters: {} {}", what, Short(chapter)),
                      {[this, button] { return Tap(button); }}, button};
    }
    return std::nullopt;
}

std::optional<std::string> Autoplay::TakeScreenshotRequest() {
    std::optional<std::string> request = std::move(_screenshotRequest);
    // Moving from an optional leaves it engaged with a moved-from string. Without the reset the
    // next call would answer a request that was already taken.
    _screenshotRequest.reset();
    return request;
}

bool Autoplay::LeftTheBook() const {
    // One of the listed panels on screen is enough to count the book as left.
    for (const std::string& path : _views.leftPanels) {
        if (Shown(path) != nullptr) return true;
    }
    return false;
}

// ---------------------------------------------------------------- acting

void Autoplay::Say(const std::string& line) const { _log("[autoplay] " + line); }

void Autoplay::Finish(int code, const std::string& line) {
    // The first result stands: a later Finish or Fail changes neither the exit code nor the
    // message.
    if (_finished) return;
    _finished = true;
    _exitCode = code;
    if (code != 0) _failure = line;
    Say(line);
}

void Autoplay::Fail(const std::string& why) { Finish(1, why); }

// Does at most one thing a frame. A plan under way goes first, then the wait for the book to
// close, and then a new look, whose target must hold still for settleSeconds before it is acted
// on. The same target is tapped again after its retry time and fails the run after stuckSeconds.
void Autoplay::OnFrame(Microseconds now) {
    if (_finished) return;
    if (!_plan.empty()) {
        // Copied before the erase, which destroys the stored function.
        const std::function<bool()> step = _plan.front();
        _plan.erase(_plan.begin());
        if (!step()) _plan.clear();  // the screen changed under the plan: look again
        return;
    }
    if (_leaving) {
        // The back button was pressed and nothing else is tapped from here on. The run ends well
        // when a left panel shows, or fails after stuckSeconds.
        if (LeftTheBook()) {
            Finish(0, fmt::format("left the book after {} actions of the chapter (chapter {} of this run)",
                                  _chapterActions, _chaptersRead + 1));
        } else if (Seconds(now - _leftAt) > _options.stuckSeconds) {
            Fail(fmt::format("stuck: the book was not left {:g} s after the back button", _options.stuckSeconds));
        }
        return;
    }

    std::optional<Target> target = Look();
    const std::string seen = target ? target->kind + "|" + target->key : std::string();
    // The passed items belong to one wardrobe step. A look that finds no wardrobe target forgets
    // them, so the next step starts with an empty set.
    if (!target || target->kind != "wardrobe") _wardrobeSeen.clear();
    // A changed kind or key is a new screen, and its timers and counters start over. This change
    // is the run's one sign of progress.
    if (seen != _seenKey) {
        _seenKey = seen;
        _seenSince = now;
        _actedOnSeen = 0;
        _lastAction = Microseconds{-1};
        _endCounted = false;
    }
    const double held = Seconds(now - _seenSince);
    // Measured from when the screen was first seen, not from the last tap, so repeated taps
    // without effect do not put the limit off.
    if (held > _options.stuckSeconds) {
        std::string why;
        // The reason is added just when no tap went through; after a tap the view was reachable
        // and the cause lies elsewhere.
        if (target && _actedOnSeen == 0 && target->first != nullptr) why = "; " + WhyNotTappable(target->first);
        Fail(target ? fmt::format("stuck: the same screen for {:g} s ({}{})", _options.stuckSeconds, target->describe, why)
                    : fmt::format("stuck: nothing to act on for {:g} s", _options.stuckSeconds));
        return;
    }
    if (!target || held < _options.settleSeconds) return;
    // Story lines have a retry time of their own, because a line may need several taps.
    const double retry = target->kind == "line" ? _options.retrySeconds : _options.retryOtherSeconds;
    if (_actedOnSeen > 0 && Seconds(now - _lastAction) < retry) return;

    if (target->kind == "book_end") {
        // The screen can be looked at and tapped more than once before it closes; the flag counts
        // the chapter once. It is cleared when the key changes.
        if (!_endCounted) {
            _endCounted = true;
            ++_chaptersRead;
            // Reaching the end of the book does not finish the run. It starts the way through the
            // library to a restart, and LookAtChapters finishes the run there.
            _restartStep = 1;
            Say(fmt::format("end of the book after chapter {}: {}", _chaptersRead,
                            Short(target->key.substr(target->key.find('|') + 1))));
        }
    } else if (target->kind == "end") {
        if (!_endCounted) {
            _endCounted = true;
            ++_chaptersRead;
            const std::string title = target->key.substr(target->key.find('|') + 1);
            Say(fmt::format("end of chapter {} of {}: {}", _chaptersRead, _options.chapters, Short(title)));
        }
        // The last chapter wanted ends the run on this screen, without tapping continue.
        if (_chaptersRead >= _options.chapters) {
            Finish(0, fmt::format("done: {} chapters, {} actions", _chaptersRead, _actions));
            return;
        }
    } else if (_options.leaveAfter && _chaptersRead + 1 >= _options.chapters && _chapterActions >= *_options.leaveAfter) {
        _leaving = true;
        _leftAt = now;
        _queue(InputEvent::Key(Platform::InputKey::Escape));
        Say(fmt::format("leave the book after {} actions of the chapter (chapter {} of this run): the back button",
                        _chapterActions, _chaptersRead + 1));
        return;
    }
    if (_screenshots && !_views.library.empty()) {
        static const std::map<std::string, std::string> kShots = {{"end", "chapter_complete"}, {"book_end", "book_complete"},
                                                                   {"chapters", "chapters"}, {"restart", "restart"},
                                                                   {"card", "library"}};
        const auto shot = kShots.find(target->kind);
        // insert answers true just for a name that is new, so a kind of screen is asked for once
        // in a run. Returning here holds the tap back, and the picture shows the screen before it
        // changes; the next frame goes on to act.
        if (shot != kShots.end() && _shot.insert(shot->second).second) {
            _screenshotRequest = shot->second;
            return;
        }
    }
    // A message box's button is its retry: after a few tries of the same failure in a row the
    // run ends with what the message says, instead of retrying for ever.
    if (target->kind == "message" && _actedOnSeen == 0) {
        // The first box stores its key with a count of 0, and the next identical one brings it to
        // 1. Repeat taps on a box already acted on are not counted. At kMaxMessageTries the run
        // fails before the button is pressed again.
        if (target->key == _lastMessageKey && ++_messageTries >= kMaxMessageTries) {
            std::string said = target->key;  // "title|text"
            if (const std::size_t bar = said.find('|'); bar != std::string::npos) said.replace(bar, 1, ": ");
            Fail(fmt::format("gave up after {} tries of the same message: {}", _messageTries, said));
            return;
        }
        if (target->key != _lastMessageKey) _messageTries = 0;
        _lastMessageKey = target->key;
    } else if (target->kind != "message") {
        // Acting on another kind of screen breaks the row. Frames with nothing to act on return
        // earlier and leave the count alone, so the gap between two tries does not reset it.
        _lastMessageKey.clear();
        _messageTries = 0;
    }
    // Read before the move below, which leaves target's contents unspecified.
    const bool nextChapter = target->kind == "end";
    Act(std::move(*target));
    // Act counted the continue tap as an action; the first such tap starts the next chapter's
    // count at 0.
    if (nextChapter && _actedOnSeen == 1) _chapterActions = 0;
    if (!_finished && _actedOnSeen > 0) _lastAction = now;
}

// ---------------------------------------------------------------- the frame loop

int RunAutoplay(Platform::SdlPlatform& platform, const AutoplayOptions& options, const AutoplayViews& views,
                const std::optional<std::filesystem::path>& screenshotFolder, Microseconds step, std::uint64_t maxFrames) {
    // The taps are pushed into the scripted source, which exists just on the offscreen platform;
    // without it there is no way to act.
    Platform::ScriptedInputSource* input = platform.OffscreenInput();
    if (input == nullptr) {
        std::fprintf(stderr, "[autoplay] needs the offscreen platform\n");
        return 1;
    }
    // Nothing is looked at, so nothing is drawn: the frames still lay out, animate and hit-test.
    platform.Loop().SetRenderer(nullptr);
    Autoplay autoplay(
        platform.Tree(), platform.Loop().Input(), [input](InputEvent event) { input->Push(std::move(event)); },
        [] {
            // Asked for on each call, not kept, because the player may not exist yet when the run
            // starts. No player counts as 0 crystals.
            const Core::PlayerEntity* player = Game::PlayerManager::Instance().Player();
            return player != nullptr ? static_cast<int>(player->Crystals) : 0;
        },
        options, views);
    Platform::Scheduler& scheduler = platform.GetScheduler();
    autoplay.SetScreenshots(screenshotFolder.has_value());
    // The poller holds references to autoplay and the scheduler, so it must be removed before this
    // function returns.
    const Platform::PollerId poller = platform.Loop().AddPoller([&] { autoplay.OnFrame(scheduler.Time()); });
    // A library screen met for the first time: one frame drawn without moving game time.
    auto save = [&](const std::string& name) {
        // The renderer is attached for this one frame and taken off again, so the rest of the run
        // stays undrawn. The zero step leaves the clocks of autoplay as they were.
        platform.Loop().SetRenderer(&platform.Renderer());
        platform.StepFrame(Microseconds{0});
        platform.Loop().SetRenderer(nullptr);
        std::error_code ec;
        // Dereferencing the folder relies on SetScreenshots above: requests are made just when a
        // folder was given.
        std::filesystem::create_directories(*screenshotFolder, ec);
        const std::filesystem::path file = *screenshotFolder / (name + ".png");
        std::string error;
        if (ec || !platform.SavePng(file.string(), &error))
            std::fprintf(stderr, "[autoplay] cannot write %s: %s\n", file.c_str(), ec ? ec.message().c_str() : error.c_str());
        else
            std::printf("wrote %s\n", file.c_str());
    };
    std::uint64_t frames = 0;
    const auto started = std::chrono::steady_clock::now();
    // The stop signal and the frame limit are tested before the step, and a picture asked for
    // during the step is taken before the next one, while the held-back tap is still to come.
    while (!autoplay.Finished()) {
        if (Platform::TerminationRequest::Requested()) {
            autoplay.Fail(fmt::format("stopped by signal {}", Platform::TerminationRequest::Signal()));
            break;
        }
        // A limit of 3 allows three steps; the fourth pass fails the run.
        if (frames++ >= maxFrames) {
            autoplay.Fail(fmt::format("stopped after {} frames ({:g} s of game time)", maxFrames,
                                      Seconds(scheduler.Time())));
            break;
        }
        platform.StepFrame(step);
        if (auto shot = autoplay.TakeScreenshotRequest()) save(*shot);
    }
    // Removed before the closing picture, so drawing it cannot make autoplay act once more.
    platform.Loop().RemovePoller(poller);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "[autoplay] %llu frames, %.1f s of game time in %.2f s\n", static_cast<unsigned long long>(frames),
                 Seconds(scheduler.Time()), wall);
    if (screenshotFolder) {
        // One frame drawn without moving game time: the screen as it was left.
        platform.Loop().SetRenderer(&platform.Renderer());
        platform.StepFrame(Microseconds{0});
        std::error_code ec;
        std::filesystem::create_directories(*screenshotFolder, ec);
        const std::filesystem::path file = *screenshotFolder / "autoplay_end.png";
        std::string error;
        if (ec || !platform.SavePng(file.string(), &error)) {
            std::fprintf(stderr, "[autoplay] cannot write %s: %s\n", file.c_str(), ec ? ec.message().c_str() : error.c_str());
            // A closing picture that cannot be written fails the run even if the reading itself
            // succeeded, unlike the pictures taken on the way.
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    return autoplay.ExitCode();
}

// Runs the first step now and leaves the others to OnFrame, one a frame. A whole target counts as
// one action: for the name prompt the tap happens here, the text and the button follow on the next
// two frames, and _actions grows by 1.
void Autoplay::Act(Target target) {
    if (target.steps.empty()) return;
    if (!target.steps.front()()) return;  // not tappable yet: look again next frame
    _plan.assign(target.steps.begin() + 1, target.steps.end());
    ++_actions;
    // The start-up's screens come before the book: they are no action of its chapter.
    if (target.kind != "consent" && target.kind != "login") ++_chapterActions;
    // Zero here means no tap went through on this screen yet; the stuck report, the retry wait and
    // the message count rely on that.
    ++_actedOnSeen;
    Say(_actedOnSeen > 1 ? target.describe + " (again)" : target.describe);
}

}  // namespace Quillon::Automation
