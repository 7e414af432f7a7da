/*
 * Puts the wardrobe controller on a real view tree and answers its questions from plain in-memory
 * state that a test can edit. The fixture loads the layout, hands the fakes to the controller as a
 * struct of pointers, and from then on taps go in by view path while the test reads back counters,
 * lists and current ids. The book's ownership sets are the shared state: answering a sale writes
 * to them, and the book's setters and availability check read them. Presets have to be registered
 * in the assets before the book loads one, so the order inside SetUp matters.
 */
#pragma once
// Shared by the wardrobe's tests: the wardrobe loaded on a headless phone-shaped canvas with
// recording fakes of everything it asks of the game (the book runner with two characters, three
// outfits and three heads, the player's balance and server sales, the story, the texts, the
// popup, the analytics), and helpers that step the world.

#include "ui/reading/reading_test_support.h"

#include <fmt/format.h>

#include <set>

#include "core/object_loader.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "ui/wardrobe/wardrobe_layout.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace Quillon::Game::WardrobeTesting {

using Testing::MemoryAssets;

// Two hero presets with the same outfit and head ids: "stories/test/characters/fair" and ".../tan".
inline void AddWardrobePresets(MemoryAssets& assets) {
    for (const char* who : {"fair", "tan"}) {
        const std::string path = std::string("stories/test/characters/") + who;
        // Image names are short here, while the pictures are registered under the preset's path:
        // "o_knit" of "fair" is stories/test/characters/fair/o_knit.
        assets.Add(path, Core::AssetKind::CharacterPreset, R"({
            "name": "hero", "canvas": [800, 1400], "anchor": [400, 1400],
            "order": ["body", "cloth", "head", "face"],
            "body": {"image": "body"},
            "clothes": [{"id": "o_travel", "image": "o_travel", "offset": [60, 470]},
                        {"id": "o_knit", "image": "o_knit", "offset": [60, 470]},
                        {"id": "o_silk", "image": "o_silk", "offset": [60, 480]}],
            "heads": [{"id": "h_bob", "image": "h_bob", "offset": [150, 60]},
                      {"id": "h_braid", "image": "h_braid", "offset": [150, 60]},
                      {"id": "h_curls", "image": "h_curls", "offset": [140, 50]}],
            "emotions": [{"emotion": "neutral", "image": "face_neutral", "offset": [280, 240]},
                         {"emotion": "happy", "image": "face_happy", "offset": [280, 240]},
                         {"emotion": "sad", "image": "face_sad", "offset": [270, 250]}]})");
        // Every image named in the JSON needs its entry in this list, so a new outfit, head or
        // emotion has to be added in both places.
        for (const char* name : {"body", "o_travel", "o_knit", "o_silk", "h_bob", "h_braid", "h_curls", "face_neutral",
                                 "face_happy", "face_sad"}) {
            assets.AddPicture(path + "/" + name, 400, 400);
        }
    }
}

// Adds the entries in the order written, and tests rely on that order: with "simple" before
// "fancy", element_0 of the hair list is "simple".
inline Core::IdSetMap Styles(std::initializer_list<std::pair<std::string, std::vector<std::string>>> entries) {
    Core::IdSetMap map;
    for (const auto& [key, ids] : entries) map.Add(key, ids);
    return map;
}

// The book runner: the hero wears o_travel and h_bob; o_silk costs 20 and h_curls 15, the rest
// is free; the player owns o_travel, o_knit and h_bob. Setters of head and outfit refuse an item
// the player does not own, like the runner's.
class FakeWardrobeBook final : public IWardrobeBook {
public:
    PresetPtr CurrentCharacterPreset() const override { return preset; }
    // Any id other than "tan" gives the fair preset, so an unknown id still loads one.
    PresetPtr GetCharacterPreset(std::string_view id) const override {
        return Core::ObjectLoader::LoadResource<CharacterPreset>("stories/test/characters/" +
                                                                 std::string(id == "tan" ? "tan" : "fair"));
    }
    void SetCharacterPreset(PresetPtr p) override { preset = std::move(p); }
    std::string CurrentCharacterId() const override { return characterId; }
    void SetCurrentCharacterId(std::string_view id) override { characterId = std::string(id); }
    std::string ClothId() const override { return clothId; }
    // A refused id leaves clothId as it was and raises no error. Asking for o_silk at the start
    // keeps "o_travel"; once a sale has put o_silk into ownedOutfits, the same call takes effect.
    void SetClothId(std::string_view id) override {
        if (ownedOutfits.count(std::string(id))) clothId = std::string(id);
    }
    std::string HeadId() const override { return headId; }
    void SetHeadId(std::string_view id) override {
        if (ownedHeads.count(std::string(id))) headId = std::string(id);
    }
    // The result refers to the member itself, so a test that replaces outfitStyles changes what
    // the next read finds.
    const Core::IdSetMap& FilteredOutfitsStyles() override {
        // With failStyles set both style getters throw, which lets a test run the wardrobe against
        // a book that cannot give its styles.
        if (failStyles) throw std::runtime_error("no part");
        return outfitStyles;
    }
    const Core::IdSetMap& FilteredHairsStyles() override {
        if (failStyles) throw std::runtime_error("no part");
        return hairStyles;
    }
    // An id without an entry costs 0, and so does every type other than outfit and head, for which
    // the empty table `none` is searched. GetCost("h_curls", head) gives 15, but the same id asked
    // for as an outfit gives 0.
    std::int32_t GetCost(std::string_view id, CustomizeType type) const override {
        const auto& costs = type == CustomizeType::outfit ? outfitCosts : type == CustomizeType::head ? headCosts : none;
        auto it = costs.find(std::string(id));
        return it == costs.end() ? 0 : it->second;
    }
    bool ClothIsPremium(std::string_view id) const override { return GetCost(id, CustomizeType::outfit) > 0; }
    bool HeadIsPremium(std::string_view id) const override { return GetCost(id, CustomizeType::head) > 0; }
    bool IsPremium(std::string_view id, CustomizeType type) const override { return GetCost(id, type) != 0; }
    // Ownership decides here, not price: h_braid costs 0 and is still unavailable at the start,
    // because ownedHeads holds only h_bob. Types other than outfit and head always count as
    // available.
    bool CustomizeIsAvailable(CustomizeType type, std::string_view id) const override {
        if (type == CustomizeType::outfit) return ownedOutfits.count(std::string(id)) > 0;
        if (type == CustomizeType::head) return ownedHeads.count(std::string(id)) > 0;
        return true;
    }
    Core::TaskType PreviousTaskType() const override { return previousTask; }
    // Each call is counted, so a test can tell whether the picture was asked for again. A null
    // result, the default, means a part without a picture.
    std::shared_ptr<const Core::PictureAsset> WardrobeBackground() override {
        ++backgroundReads;
        return background;
    }
    // Cuts the 6 characters of "_descr" from a description key: "o_silk_descr" gives "About
    // o_silk", while "o_silk" gives "Name of o_silk". There is a text for every key, so nullopt
    // never comes from here.
    std::optional<std::string> GetLocaledText(std::string_view key) const override {
        if (key.ends_with("_descr")) return "About " + std::string(key.substr(0, key.size() - 6));
        return "Name of " + std::string(key);
    }
    void LocalSave() override { ++localSaves; }
    void RunNextTaskAuto() override { ++nextTasks; }
    std::string CurrentBookId() const override { return "demo"; }
    std::string LastChapterId() const override { return "chapter_2"; }

    // Null until the fixture's SetUp loads it, since loading needs the registered presets.
    PresetPtr preset;
    std::string characterId = "fair";
    std::string clothId = "o_travel";
    std::string headId = "h_bob";
    std::set<std::string> ownedOutfits{"o_travel", "o_knit"};
    std::set<std::string> ownedHeads{"h_bob"};
    std::map<std::string, int> outfitCosts{{"o_silk", 20}};
    std::map<std::string, int> headCosts{{"h_curls", 15}};
    std::map<std::string, int> none;
    // "all" repeats the ids of the other two styles, so one outfit can be reached through two
    // styles. The hair styles do not overlap.
    Core::IdSetMap outfitStyles = Styles({{"everyday", {"o_travel", "o_knit"}}, {"festive", {"o_silk"}},
                                          {"all", {"o_travel", "o_knit", "o_silk"}}});
    Core::IdSetMap hairStyles = Styles({{"simple", {"h_bob", "h_braid"}}, {"fancy", {"h_curls"}}});
    Core::TaskType previousTask = Core::TaskType::hero_dialog;
    std::shared_ptr<const Core::PictureAsset> background;
    bool failStyles = false;
    // The counters start from 0 in each test, because GoogleTest builds a new fixture, and this
    // fake with it, for every test.
    int backgroundReads = 0;
    int localSaves = 0;
    int nextTasks = 0;
};

// The player manager: a balance, and sales that wait for the test's answer. An answer that owns
// the item records it in the book's ownership, as the server's record would.
class FakeWardrobePlayer final : public IWardrobePlayer {
public:
    explicit FakeWardrobePlayer(FakeWardrobeBook& book) : _book(book) {}
    std::int32_t Crystals() const override { return crystals; }
    void UnlockOutfit(std::string_view id, UnlockHandler h) override { Request("outfit", id, std::move(h)); }
    void UnlockHair(std::string_view id, UnlockHandler h) override { Request("head", id, std::move(h)); }
    // Ends the waiting sale. Ownership is written before the handler runs, because a handler that
    // puts the item on at once would otherwise be refused by the book's setters. Any other status
    // leaves the ownership alone.
    void Answer(UnlockStatus status) {
        ASSERT_TRUE(handler) << "no sale is waiting";
        if (status == UnlockStatus::Success || status == UnlockStatus::Already) {
            // A request reads "kind:id", so the id is what follows the colon: "head:h_curls" adds
            // "h_curls" to ownedHeads. The last request is the one that set the waiting handler.
            const std::string& last = requests.back();
            const std::string id = last.substr(last.find(':') + 1);
            (last.starts_with("outfit") ? _book.ownedOutfits : _book.ownedHeads).insert(id);
        }
        // The member is emptied before the call, so a handler that starts another sale can store a
        // new handler here. Clearing it after the call would wipe that one.
        std::exchange(handler, nullptr)(status);
    }
    // 50 pays for o_silk (20) and h_curls (15) together. Answer takes nothing off the balance, so
    // a test that needs a smaller one sets it.
    std::int32_t crystals = 50;
    std::vector<std::string> requests;
    UnlockHandler handler;

private:
    // Only one handler is kept: a second request before the answer replaces it, though both
    // requests stay in the list.
    void Request(const char* kind, std::string_view id, UnlockHandler h) {
        requests.push_back(std::string(kind) + ":" + std::string(id));
        handler = std::move(h);
    }
    FakeWardrobeBook& _book;
};

// The reading screen: the return runs 1.3 s later on the world's scheduler.
class FakeWardrobeStory final : public IWardrobeStory {
public:
    explicit FakeWardrobeStory(Platform::Scheduler& scheduler) : _scheduler(scheduler) {}
    // The return is counted at once, but the action runs only after the scheduler has moved on, so
    // a test has to tick before it checks the action's effects.
    void ReturnFromWardrobe(std::function<void()> action) override {
        ++returns;
        _scheduler.Delay(1.3, std::move(action));
    }
    void UnlockClickPanel() override { ++unlockClicks; }
    void ShowLastDialog() override { ++lastDialogs; }
    int returns = 0;
    int unlockClicks = 0;
    int lastDialogs = 0;

private:
    Platform::Scheduler& _scheduler;
};

struct FakeWardrobeTexts final : IWardrobeTexts {
    // Unlike the book's texts, an unknown key gives nullopt here; erasing an entry from `texts` is
    // the way to test a missing text.
    std::optional<std::string> GetUiLocaledText(std::string_view key) const override {
        auto it = texts.find(std::string(key));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    // The space at the end of "Back to " matters, because the label is this text followed by the
    // list's title, as in "Back to Hair styles".
    std::map<std::string, std::string> texts{{"apply_free_btn_text", "Wear"}, {"buy_premium_btn_text", "Buy"},
                                             {"back_to", "Back to "},        {"hairstyles", "Hair styles"},
                                             {"outfitstyles", "Outfits"},    {"wardrobe_title", "Wardrobe"},
                                             {"wardrobe_back_to_story", "Back to the story"}};
};

struct FakeWardrobePopups final : IWardrobePopups {
    void PopupNotEnoughGems(std::function<void()> close) override {
        ++opened;
        onClose = std::move(close);
    }
    // Plays the player dismissing the popup. The callback is taken out before it runs, so it runs
    // once at most, and closing again does nothing.
    void Close() {
        if (onClose) std::exchange(onClose, nullptr)();
    }
    int opened = 0;
    std::function<void()> onClose;
};

struct FakeWardrobeAnalytics final : IWardrobeAnalytics {
    // Flattens the event into one string, so a test can compare a whole list at once. A change of
    // head starts with "demo/chapter_2" and ends with, say, "h_bob->h_braid".
    void ChangeCustomizeEvent(std::string_view bookId, std::string_view chapterId, std::string_view oldId,
                              std::string_view newId, CustomizeType type) override {
        events.push_back(fmt::format("{}/{} {} {}->{}", bookId, chapterId, CustomizeTypeName(type), oldId, newId));
    }
    std::vector<std::string> events;
};

class WardrobeTest : public Testing::ReadingTest {
protected:
    WardrobeTest() : player(book), story(world.GetScheduler()) {}

    void SetUp() override {
        ReadingTest::SetUp();
        AddWardrobePresets(*assets);
        book.preset = book.GetCharacterPreset("fair");
        ASSERT_NE(book.preset, nullptr);
        std::string error;
        auto loaded = WardrobeLayout::Load(Testing::ResourcesDir(), world.Tree().Root(), &error);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test sees
        // empty views or a null wardrobe.
        ASSERT_TRUE(loaded.has_value()) << error;
        views = *loaded;
        // The controller gets the addresses of the fixture's own members, so a test can change a
        // fake, for instance player.crystals, after the wardrobe has been created.
        WardrobeServices services;
        services.book = &book;
        services.player = &player;
        services.story = &story;
        services.texts = &texts;
        services.popups = &wardrobePopups;
        services.analytics = &analytics;
        services.currencyWindow = &currency;
        services.inputBlocker = &blocker;
        wardrobe = Platform::Scene::Current().Create<WardrobeUIController>("WardrobeUIController", views,
                                                                           world.GetScheduler(), services);
        ASSERT_NE(wardrobe, nullptr);
        world.Frame(0.0);
    }

    std::string WardrobeState() { return wardrobe->Animation().WardrobeState(); }
    std::string PreviewState() { return wardrobe->Animation().PreviewState(); }
    // Ticks until the wardrobe container plays `state` (at most 3 s); false when it never does.
    bool ReachWardrobe(std::string_view state) {
        // 150 ticks for 3 s make a tick 0.02 s. TicksUntil gives a negative number when the limit
        // passes, so 0 or more means the state was reached.
        return TicksUntil([&] { return WardrobeState() == state; }, 150) >= 0;
    }
    // A view that is absent or hidden fails the test here with its full path, which says more than
    // a bare false at the caller.
    bool Tap(std::string_view pathUnderWardrobe) {
        const std::string path = "wardrobe/" + std::string(pathUnderWardrobe);
        Platform::View* view = world.Tree().Find(path);
        if (view == nullptr || !view->IsShownInHierarchy()) {
            ADD_FAILURE() << path << " is not shown";
            return false;
        }
        return world.TapView(path);
    }
    // Visibility is not looked at, so the text of a hidden label comes back too. A path without a
    // text view gives "<no text>", which reads well in a failed comparison.
    std::string Text(std::string_view pathUnderWardrobe) {
        auto* text = world.Tree().FindAs<Platform::TextView>("wardrobe/" + std::string(pathUnderWardrobe));
        return text != nullptr ? text->Text() : "<no text>";
    }
    // A visible view inside a hidden parent is not shown. An unknown path gives false too, so
    // check the spelling when expecting false.
    bool Shown(std::string_view pathUnderWardrobe) {
        Platform::View* view = world.Tree().Find("wardrobe/" + std::string(pathUnderWardrobe));
        return view != nullptr && view->IsShownInHierarchy();
    }
    // The preview's outfit and head pictures, by the last piece of their paths.
    static std::string Piece(const Platform::ImageView* layer) {
        if (layer == nullptr || !layer->IsVisible()) return "<none>";
        const std::string& picture = layer->Picture();
        // ".../fair/o_knit" and ".../tan/o_knit" both give "o_knit". Without a slash, npos + 1
        // wraps to 0 and the whole name is returned.
        return picture.substr(picture.rfind('/') + 1);
    }
    std::string PreviewCloth() { return Piece(wardrobe->Preview().Cloth()); }
    std::string PreviewHead() { return Piece(wardrobe->Preview().Head()); }

    // Opens the full wardrobe and a style of `type` (its first item on the preview).
    void OpenStyle(CustomizeType type, int element) {
        // An ASSERT in here returns from this helper only, so a test that must stop as well has to
        // check HasFatalFailure after the call.
        wardrobe->Open();
        ASSERT_TRUE(ReachWardrobe("idle_main"));
        ASSERT_TRUE(Tap(type == CustomizeType::outfit ? "panels/main_group/box/outfits" : "panels/main_group/box/hair"));
        ASSERT_TRUE(ReachWardrobe("idle_styles"));
        // `element` counts from 0 on the first page: OpenStyle(CustomizeType::outfit, 1) opens
        // "festive", whose first item is o_silk.
        ASSERT_TRUE(Tap("panels/styles/box/elements/element_" + std::to_string(element)));
        ASSERT_TRUE(ReachWardrobe("idle_full_item"));
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so `book`
    // exists before `player` takes a reference to it and outlives it.
    FakeWardrobeBook book;
    FakeWardrobePlayer player;
    FakeWardrobeStory story;
    FakeWardrobeTexts texts;
    FakeWardrobePopups wardrobePopups;
    FakeWardrobeAnalytics analytics;
    WardrobeViews views;
    WardrobeUIController* wardrobe = nullptr;
};

}  // namespace Quillon::Game::WardrobeTesting
