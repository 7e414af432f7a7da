/*
 * Puts a complete DialogSystem on a headless 1080 by 1920 world and surrounds it with fakes a test
 * can read and set. SetUp routes the log into the fixture, installs the asset providers, loads the
 * layout and hands the fakes over; the dialog is created last because it takes the results of
 * those steps. A test then moves time on in 0.02 s frames and reads what the fakes recorded. The
 * book, player and currency fakes answer inside the call, while closing the photo view and
 * returning from the wardrobe are left to the test. Logger, loader and singletons are global, so
 * TearDown resets them.
 */
#pragma once
// Shared by the reading screen's tests: the demo books' source folders as story assets, recording
// fakes of what DialogSystem asks of the book runner, the library, the player manager, the
// windows and the wardrobe, and a fixture with a headless world, the whole reading screen on it
// and a DialogSystem over it whose tap-hint clock is the game time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/scene.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "tasks/i_currency_window.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_layout.h"
#include "ui/reading/reading_screen_services.h"

namespace Quillon::Game::DialogTesting {

// The build has to define QUILLON_SOURCE_DIR; the tests read layouts and story content straight
// from the source tree under it.
inline std::filesystem::path SourceDir() { return std::filesystem::path(QUILLON_SOURCE_DIR); }
inline std::filesystem::path Resources() { return SourceDir() / "resources"; }

// Binary mode keeps picture and sound bytes free of newline translation. A file that can't be
// opened gives nullopt, while an empty one gives an empty string.
inline std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The story assets of content/books as the packer names them: "stories/<book>/<path>" is
// content/books/<book>/<path> (".png" pictures, ".ogg" sounds, a preset's folder "preset.json"),
// "<book>/photos/<id>" is content/books/<book>/photos/<id>.png.
class DemoContentAssets final : public Core::IAssetProvider {
public:
    // As an example, "stories/demo/backgrounds/ferry_deck" asked for as a picture loses its prefix
    // and becomes content/books/demo/backgrounds/ferry_deck.png.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        // The name is checked before it is joined to a folder; a refused name touches no file and
        // isn't counted in lookups.
        if (!Core::IsSafeRelativeName(name)) return std::nullopt;
        std::filesystem::path file;
        constexpr std::string_view stories = "stories/";
        if (name.substr(0, stories.size()) == stories) {
            file = SourceDir() / "content/books" / std::string(name.substr(stories.size()));
        } else if (name.find("/photos/") != std::string_view::npos) {
            // A photo's name already begins with its book, so the whole name is the path below
            // content/books.
            file = SourceDir() / "content/books" / std::string(name);
        } else {
            // A name of neither form isn't story content; it is reported as not found without a
            // look at the disk.
            return std::nullopt;
        }
        // += lengthens the last path component and /= adds a new one:
        // "stories/demo/characters/teo" as a preset ends in characters/teo/preset.json, not in
        // teo.json.
        switch (kind) {
            case Core::AssetKind::Picture: file += ".png"; break;
            case Core::AssetKind::Sound: file += ".ogg"; break;
            case Core::AssetKind::CharacterPreset: file /= "preset.json"; break;
            case Core::AssetKind::Text: file += ".json"; break;
        }
        ++lookups;
        auto bytes = ReadFile(file);
        if (!bytes) return std::nullopt;
        return Core::AssetData{std::string(name), kind, std::move(*bytes)};
    }
    // Counts the requests that got as far as reading a file, found or not. A second read of the
    // same name counts again, so a test can tell a cached asset from a reloaded one.
    int lookups = 0;
};

// ---- fakes

struct FakeReadingBook final : IReadingBook, IHeroLook, IOptionPrices {
    // The ids and paths match the demo book, so DemoContentAssets can map them to files. Each
    // actor's entity holds a text key, which the texts map below turns into a name: "teo" gives
    // "demo_name_teo", which gives "Teo".
    FakeReadingBook() {
        config.Characters.Set("demo_hero_fair", "stories/demo/characters/hero_fair");
        config.Characters.Set("demo_hero_tan", "stories/demo/characters/hero_tan");
        config.Actors.Set("teo", Core::StoryConfigurationActorEntity{"demo_name_teo", "stories/demo/characters/teo"});
        config.Actors.Set("odile", Core::StoryConfigurationActorEntity{"demo_name_odile", "stories/demo/characters/odile"});
        config.Backgrounds.Set("ferry_deck", "stories/demo/backgrounds/ferry_deck");
        config.Backgrounds.Set("harbour_dusk", "stories/demo/backgrounds/harbour_dusk");
        // A known id with an empty path: ChangeBgImage returns null for it, just as for an id that
        // isn't in the configuration.
        config.Backgrounds.Set("nowhere", "");
        texts["demo_name_teo"] = "Teo";
        texts["demo_name_odile"] = "Odile";
    }

    // ---- IReadingBook
    void RunNextTaskAuto() override {
        // The call is counted and recorded before the hook runs, so the hook already sees itself
        // included. It runs inside the dialog's own call, which lets a test start the next story
        // step from there.
        ++nextTasks;
        calls.push_back("RunNextTaskAuto");
        if (onNextTask) onNextTask();
    }
    std::string CurrentCharacterId() const override { return characterId; }
    // With hasConfig off this is null, which stands for no open book. Otherwise it points at the
    // member itself, so a test's later edits to config are seen at once.
    const Core::ChapterConfig* StoryConfiguration() const override { return hasConfig ? &config : nullptr; }
    // A missing key gives nullopt and not an empty string, so a caller can tell an untranslated
    // text from a blank one.
    std::optional<std::string> GetLocaledText(std::string_view key) const override {
        auto it = texts.find(std::string(key));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    // The id is noted even when nothing can be loaded. The picture itself goes through
    // ObjectLoader, so it depends on the providers SetUp installed.
    std::shared_ptr<const Core::PictureAsset> ChangeBgImage(std::string_view id) override {
        lastBgImageId = std::string(id);
        const std::string* path = config.Backgrounds.Find(id);
        if (path == nullptr || path->empty()) return nullptr;
        return Core::ObjectLoader::LoadResource<Core::PictureAsset>(*path);
    }
    void CloseBook() override { calls.push_back("CloseBook"); }
    void Reset() override { calls.push_back("Reset"); }

    // ---- IHeroLook
    const std::string& ClothId() const override { return clothId; }
    const std::string& HeadId() const override { return headId; }

    // ---- IOptionPrices
    bool OptionIsAvailable(std::string_view id) const override { return owned.count(std::string(id)) > 0; }
    // An option without an entry costs 0, so a test lists just the ones it wants priced.
    int GetOptionCost(std::string_view id) const override {
        auto it = costs.find(std::string(id));
        return it == costs.end() ? 0 : it->second;
    }
    std::string CurrentHeroName() const override { return "Wren"; }

    Core::ChapterConfig config;
    bool hasConfig = true;
    std::map<std::string, std::string> texts;
    std::string characterId = "demo_hero_fair";
    std::string clothId = "demo_outfit_travel";
    std::string headId = "demo_head_bob";
    // An option is owned when its id is a key here; to take it away again, erase the entry.
    std::map<std::string, bool> owned;
    std::map<std::string, int> costs;
    std::string lastBgImageId;
    int nextTasks = 0;
    std::function<void()> onNextTask;
    // Holds RunNextTaskAuto, CloseBook and Reset in the order they came. Background changes aren't
    // in it; they show in lastBgImageId.
    std::vector<std::string> calls;
};

// Knows one book and one photo. The photo's path has no "stories/" prefix, so DemoContentAssets
// finds it by its "/photos/" part; another book or photo id gives nullopt.
struct FakeReadingLibrary final : IReadingLibrary {
    std::string CurrentBookId() const override { return "demo"; }
    std::string MakeHeaderForCurrentBook() const override { return "Tide and Lantern, A Light Gone Out"; }
    PhotoStatus GetBookPhotosStatus(std::string_view) const override { return photosStatus; }
    std::optional<std::string> GetPhotoPath(std::string_view bookId, std::string_view photoId) const override {
        if (bookId != "demo" || photoId != "demo_photo_keepers") return std::nullopt;
        return std::string("demo/photos/demo_photo_keepers");
    }
    PhotoStatus photosStatus = PhotoStatus::locked;
};

// One object plays both the story's player and the photo shop, and SetUp passes it in both places.
// A sale succeeds within the call but leaves photoStatus as it was, so a test that needs the photo
// open sets that itself.
struct FakeReadingPlayer final : IReadingPlayer, IPhotoShop {
    PhotoStatus GetPhotoStatus(std::string_view) const override { return photoStatus; }
    void DiscoverPhoto(std::string_view id) override {
        discovered.emplace_back(id);
        // Only a locked photo moves up to discovered; an open one must not fall back. The id is
        // recorded in either case, repeats included.
        if (photoStatus == PhotoStatus::locked) photoStatus = PhotoStatus::discovered;
    }
    // The check succeeds at once and the failure action is dropped, so nothing here plays a failed
    // check.
    void CheckCurrency(Action onSuccess, Action) override {
        ++currencyChecks;
        if (onSuccess) onSuccess();
    }
    // ---- IPhotoShop (the photo view)
    int GetPhotoCost(std::string_view, std::string_view) const override { return 10; }
    std::int32_t Crystals() const override { return 50; }
    void UnlockPhoto(std::string_view, std::string_view, std::function<void(UnlockStatus)> handler) override {
        handler(UnlockStatus::Success);
    }
    // One status answers for whichever photo is asked about.
    PhotoStatus photoStatus = PhotoStatus::locked;
    std::vector<std::string> discovered;
    int currencyChecks = 0;
};

// Window requests are only written down. HideWardrobeWindow leaves wardrobeOpen as it is, so a
// test that opened the wardrobe also has to clear the flag.
struct FakeReadingShell final : IReadingShell {
    void KeysCurrencyShow(bool show) override { calls.push_back(show ? "KeysCurrencyShow(true)" : "KeysCurrencyShow(false)"); }
    bool WardrobeEnabled() const override { return wardrobeOpen; }
    void HideWardrobeWindow() override { calls.push_back("HideWardrobeWindow"); }
    void ShowStoreFromBook() override { calls.push_back("ShowStoreFromBook"); }
    void ShowChaptersCatalog(std::string_view bookId) override { calls.push_back("ShowChaptersCatalog(" + std::string(bookId) + ")"); }
    void ShowPopupWindow() override { calls.push_back("ShowPopupWindow"); }
    void OpenPhotoView(std::string_view bookId, std::function<void()> onClose) override {
        calls.push_back("OpenPhotoView(" + std::string(bookId) + ")");
        // The closing action is kept, not run; a test calls photoViewClose to play the player
        // leaving the photo view.
        photoViewClose = std::move(onClose);
    }
    void SettingsClick() override { calls.push_back("SettingsClick"); }
    void RewardsClick() override { calls.push_back("RewardsClick"); }
    bool wardrobeOpen = false;
    std::vector<std::string> calls;
    std::function<void()> photoViewClose;
};

// Records a wardrobe step and stops there. Unlike a wardrobe that applies the item, it doesn't
// send the story on, so the test makes the return itself.
struct FakeWardrobe final : IWardrobeController {
    void Open() override { ++opened; }
    void PartedSetup(const std::vector<std::string>& ids, std::string_view id, CustomizeType type) override {
        steps.push_back({ids, std::string(id), type});
    }
    // Owns copies of its strings, because the id arrives as a view that need not outlive the call.
    struct Step {
        std::vector<std::string> ids;
        std::string id;
        CustomizeType type;
    };
    int opened = 0;
    std::vector<Step> steps;
};

struct RecordingCurrency final : ICurrencyWindow {
    void CrystalCurrencyShow(bool show) override { shows.push_back(show); }
    // The follow-up runs before this returns, as though the counter's animation took no time. The
    // accrual type isn't kept.
    void UpdateGemsTask(int delta, std::function<void()> after, CurrencyAccrualType) override {
        deltas.push_back(delta);
        if (after) after();
    }
    std::vector<bool> shows;
    std::vector<int> deltas;
};

// ---- the fixture

class DialogSystemTest : public ::testing::Test {
protected:
    // 2025-03-01 10:00:00 as whole seconds: the hint's clock starts here and follows game time.
    static constexpr std::int64_t kEpoch = 1740823200;

    DialogSystemTest() : world(1080, 1920, Resources()) {}

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The sink holds this fixture's address, which is why TearDown must replace it before the
        // fixture goes. Error lines land in both lists, so an empty errors list shows that a run
        // logged no error.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            logs.emplace_back(line);
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
        Core::ObjectLoader::SetDownloadedAssets(assets);
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(Resources().string()));
        std::string error;
        auto loaded = ReadingScreenLayout::Load(Resources(), world.Tree().Root(), &error);
        // A fatal failure here keeps the test body from running, though TearDown still does; it
        // also guards the dereference below.
        ASSERT_TRUE(loaded.has_value()) << error;
        views = *loaded;
        DialogSystemServices services;
        services.book = &book;
        services.library = &library;
        services.player = &player;
        services.shell = &shell;
        services.wardrobe = &wardrobe;
        // The one book fake also answers for the hero's look and the option prices, so a change to
        // it reaches the story and the views together.
        services.views.heroLook = &book;
        services.views.optionPrices = &book;
        services.views.photoShop = &player;
        services.views.currencyWindow = &currency;
        // The scheduler's count is divided as a whole number, so parts of a second are cut off: a
        // count of 1'500'000 gives kEpoch + 1.
        services.nowSeconds = [this] { return kEpoch + world.GetScheduler().Time().count() / 1'000'000; };
        dialog = Platform::Scene::Current().Create<DialogSystem>("DialogSystem", views, world.GetScheduler(),
                                                                   &world.Sound(), std::move(services));
        ASSERT_NE(dialog, nullptr);
        // A frame of zero length does a frame's work while the clock still stands at kEpoch.
        world.Frame(0.0);
    }

    void TearDown() override {
        // The singletons go first, while the asset providers and the log sink are still in place
        // for anything they do on the way out.
        Platform::TearDownAllSingletons();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // Frames of one fixed tick (0.02 s).
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) world.Frame(0.02);
    }
    // Rounded, because the quotient of two doubles can fall just below a whole number and cutting
    // it off would lose a tick. Half a second is 25 ticks.
    void Seconds(double seconds) { Tick(static_cast<int>(std::lround(seconds / 0.02))); }
    // Frames until `done` holds (at most `limit` ticks); the ticks taken, or -1.
    int TicksUntil(const std::function<bool()>& done, int limit = 1000) {
        // The frame comes before the check, so a condition that holds from the start still takes
        // one tick and returns 1; 0 is not a possible result. The default limit is 20 s of game
        // time.
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (done()) return i;
        }
        return -1;
    }
    // Frames until the line of a view is typed out and taps are allowed again.
    void FinishLine() {
        // The three speaking views are checked together, so the caller needn't say whose line it
        // is. On a timeout TicksUntil gives -1 and the assertion fails, but it leaves only this
        // helper; the test body goes on.
        ASSERT_GE(TicksUntil([this] {
                      return !dialog->IsClickLocked() && dialog->HeroDialog().IsCompleted() &&
                             dialog->OtherHeroDialog().IsCompleted() && dialog->NarratorDialog().IsCompleted();
                  }),
                  0);
    }

    static std::string State(const Platform::View* view) {
        const Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
        return animator != nullptr ? animator->CurrentState() : std::string("<none>");
    }
    // "<missing>" marks a path that leads to no text view and keeps it apart from a label that is
    // empty.
    std::string Text(std::string_view path) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : std::string("<missing>");
    }
    // Compares whole lines; part of a message doesn't match.
    bool Logged(std::string_view line) const {
        for (const auto& l : logs)
            if (l == line) return true;
        return false;
    }
    int CountLogged(std::string_view line) const {
        int n = 0;
        for (const auto& l : logs) n += l == line ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the world outlives the fakes and the log lists
    // declared after it.
    Platform::HeadlessPlatform world;
    std::shared_ptr<DemoContentAssets> assets = std::make_shared<DemoContentAssets>();
    FakeReadingBook book;
    FakeReadingLibrary library;
    FakeReadingPlayer player;
    FakeReadingShell shell;
    FakeWardrobe wardrobe;
    RecordingCurrency currency;
    ReadingScreenViews views;
    // Stays null until SetUp has created the dialog; the fixture doesn't delete it.
    DialogSystem* dialog = nullptr;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
};

}  // namespace Quillon::Game::DialogTesting
