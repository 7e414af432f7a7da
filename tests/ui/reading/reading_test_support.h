/*
 * Gives a test a world it can drive by hand and services whose answers it sets and whose calls it
 * reads back. ReadingTest puts its asset providers and log sink into process-wide slots in SetUp
 * and clears them in TearDown, so nothing carries over to the next test. Views get the fakes as
 * plain pointers through Services(), which means the fixture must outlive them. The usual path is
 * to add assets and set the fakes, load a screen, build a view on it, then step ticks and read the
 * recorded calls, logs and animator states. ContentAssets stands apart from the fixture and serves
 * files from the content folder for tests that need real pictures.
 */
#pragma once
// Shared by the reading views' tests: a fresh headless world on a phone-shaped canvas with the
// project's built-in resources (layouts, sprites) and an in-memory asset provider for story
// assets (presets, pictures), recording fakes of the services the views call, and helpers that
// step the world tick by tick.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/animator.h"
#include "platform/headless/headless_platform.h"
#include "platform/singleton_registry.h"
#include "platform/view_loader.h"
#include "player/unlock_status.h"
#include "tasks/i_currency_window.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Game::Testing {

// The source folder comes from a macro that the build must define as a string literal.
inline std::filesystem::path ResourcesDir() { return std::filesystem::path(QUILLON_SOURCE_DIR) / "resources"; }
inline std::filesystem::path ContentDir() { return std::filesystem::path(QUILLON_SOURCE_DIR) / "content"; }

// The first bytes of a PNG of that size: all the headless picture source reads.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8);
    // PNG stores numbers with the highest byte first, whatever the machine's own order. A width of
    // 800 is 0x320 and goes out as 00 00 03 20.
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    // The length of the chunk's data, not counting its name or CRC: four bytes of width, four of
    // height and the five below. The whole header comes to 33 bytes.
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    // The explicit length is needed: built from the bare literal, the string would end at the
    // first zero byte and the header would be three bytes short.
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // CRC, not read
    return bytes;
}

// Story assets held in memory, by exact name and kind.
class MemoryAssets final : public Core::IAssetProvider {
public:
    void Add(std::string name, Core::AssetKind kind, std::string bytes) {
        // Name and kind together form the key, so a preset and a picture may share a name. Adding
        // the same pair again replaces the earlier bytes.
        _assets[{std::move(name), kind}] = std::move(bytes);
    }
    void AddPicture(std::string name, std::uint32_t width, std::uint32_t height) {
        Add(std::move(name), Core::AssetKind::Picture, PngHeader(width, height));
    }
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        // Counted before the search, so misses count too. A test can compare the number before and
        // after a step to see whether the assets were asked again.
        ++lookups;
        auto it = _assets.find({std::string(name), kind});
        if (it == _assets.end()) return std::nullopt;
        return Core::AssetData{std::string(name), kind, it->second};
    }
    int lookups = 0;

private:
    std::map<std::pair<std::string, Core::AssetKind>, std::string> _assets;
};

// ---- fakes of the services

struct FakeHeroLook final : IHeroLook {
    // Returns the field itself by reference, so a test that changes clothId or headId changes what
    // the next call sees without building the services anew.
    const std::string& ClothId() const override { return clothId; }
    const std::string& HeadId() const override { return headId; }
    std::string clothId = "outfit_travel";
    std::string headId = "head_bob";
};

struct FakeOptionPrices final : IOptionPrices {
    bool OptionIsAvailable(std::string_view id) const override { return owned.count(std::string(id)) > 0; }
    // An id without an entry costs 0, so a test lists only its priced options. The search uses
    // find because operator[] would insert and cannot be called in a const method.
    int GetOptionCost(std::string_view id) const override {
        auto it = costs.find(std::string(id));
        return it == costs.end() ? 0 : it->second;
    }
    std::string CurrentHeroName() const override { return heroName; }
    std::map<std::string, bool> owned;
    std::map<std::string, int> costs;
    std::string heroName = "Wren";
};

struct FakeCurrencyWindow final : ICurrencyWindow {
    void CrystalCurrencyShow(bool show) override { shows.push_back(show); }
    // The callback normally waits in pendingAfter until the test runs it, which lets the test look
    // at the state in between. With runAtOnce it runs inside this call, after the update is
    // recorded. The exchange empties the field first, so a callback that starts another update
    // does not have its new callback wiped.
    void UpdateGemsTask(int delta, std::function<void()> after, CurrencyAccrualType type) override {
        updates.push_back({delta, type});
        pendingAfter = std::move(after);
        if (runAtOnce && pendingAfter) std::exchange(pendingAfter, nullptr)();
    }
    struct Update {
        int delta;
        CurrencyAccrualType type;
    };
    std::vector<bool> shows;
    std::vector<Update> updates;
    std::function<void()> pendingAfter;
    bool runAtOnce = false;
};

struct FakeCurrencyPopups final : ICurrencyPopups {
    // Keeps the argument of each call, so the size of the list tells how often the popup was asked
    // for and its last entry what was asked last.
    void PopupNotEnoughGems(bool show) override { opened.push_back(show); }
    std::vector<bool> opened;
};

struct FakeInputBlocker final : IInputBlocker {
    // `locked` holds only the latest call and does not nest: two locks and one unlock leave it
    // false. The two counters are there to show whether the calls balance.
    void RaycastLock() override { locked = true; ++locks; }
    void RaycastUnlock() override { locked = false; ++unlocks; }
    bool locked = false;
    int locks = 0;
    int unlocks = 0;
};

struct FakePhotoShop final : IPhotoShop {
    // The ids are not looked at: one status and one cost hold for any photo, so a test with two
    // photos must change the fields between them.
    PhotoStatus GetPhotoStatus(std::string_view) const override { return status; }
    int GetPhotoCost(std::string_view, std::string_view) const override { return cost; }
    std::int32_t Crystals() const override { return crystals; }
    // Leaves the sale open until Answer is called. The request is kept as book and photo joined by
    // a slash, such as "demo/demo_photo_keepers". A second request before the answer replaces the
    // handler, while both stay in the list.
    void UnlockPhoto(std::string_view bookId, std::string_view photoId, std::function<void(UnlockStatus)> h) override {
        requests.emplace_back(std::string(bookId) + "/" + std::string(photoId));
        handler = std::move(h);
    }
    // Answers the pending sale; a status that owns the photo makes it open first.
    void Answer(UnlockStatus answer) {
        if (answer == UnlockStatus::Success || answer == UnlockStatus::Already || answer == UnlockStatus::SuccessFree)
            status = PhotoStatus::open;
        // The handler is taken out before it runs, so it may start a new sale from inside, and a
        // second Answer without a new request calls nothing. The crystals stay as they were; a
        // test that needs a new balance sets it.
        if (handler) std::exchange(handler, nullptr)(answer);
    }
    PhotoStatus status = PhotoStatus::locked;
    int cost = 10;
    std::int32_t crystals = 50;
    std::vector<std::string> requests;
    std::function<void(UnlockStatus)> handler;
};

// ---- the world

class ReadingTest : public ::testing::Test {
protected:
    ReadingTest() : world(1080, 1920, ResourcesDir()) {}

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The sink captures this fixture, so TearDown has to replace it before the fixture goes.
        // An error line lands in both lists, and both copy the text because the view is only lent
        // for the call.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            logs.emplace_back(line);
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
        // The loader and the fixture share this object, so a test can go on adding assets after
        // SetUp.
        assets = std::make_shared<MemoryAssets>();
        Core::ObjectLoader::SetDownloadedAssets(assets);
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(ResourcesDir().string()));
    }

    void TearDown() override {
        // Comes first, while the asset providers and the log sink are still in place for whatever
        // the singletons do as they close.
        Platform::TearDownAllSingletons();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // Loads resources/ui/<name>.json onto the canvas.
    Platform::View& AddScreen(std::string_view name) {
        Platform::ViewLoadResult result = Platform::LoadScreen(ResourcesDir(), name);
        if (!result.Ok()) {
            // Marks the test failed but lets it run on, since a reference must be returned. The
            // empty view gives the caller something valid; lookups of the layout's children in it
            // will find nothing.
            ADD_FAILURE() << result.error;
            return *world.Tree().Root().AddChild(std::make_unique<Platform::View>("failed_layout"));
        }
        return *world.Tree().Root().AddChild(std::move(result.root));
    }

    // Each call makes a new bundle of pointers to the same fakes, so all views built from them
    // share one set of records. The tap callback counts into this fixture.
    ReadingViewServices Services() {
        ReadingViewServices s;
        s.heroLook = &heroLook;
        s.optionPrices = &prices;
        s.photoShop = &photos;
        s.inputBlocker = &blocker;
        s.currencyWindow = &currency;
        s.currencyPopups = &popups;
        s.onScreenTap = [this] { ++screenTaps; };
        return s;
    }

    // One frame of one fixed tick (0.02 s).
    void Tick(int count = 1) {
        // 50 ticks make one second of game time.
        for (int i = 0; i < count; ++i) world.Frame(0.02);
    }
    // Ticks until `done` holds (at most `limit` ticks); answers the ticks taken, or -1.
    int TicksUntil(const std::function<bool()>& done, int limit = 500) {
        // Ticks before it asks, so a condition that already holds gives 1 and not 0. The default
        // limit of 500 ticks is ten seconds of game time.
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (done()) return i;
        }
        return -1;
    }
    static std::string StateOf(const Platform::View* view) {
        const Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
        return animator != nullptr ? animator->CurrentState() : "<none>";
    }
    // Matches any part of a line, so a test can leave out prefixes or changing details.
    bool Logged(std::string_view line) const {
        for (const auto& l : logs)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    // Members of a derived fixture, and locals of a test, are destroyed before these. Views kept
    // there therefore go before the world and the fakes they point to.
    Platform::HeadlessPlatform world;
    std::shared_ptr<MemoryAssets> assets;
    FakeHeroLook heroLook;
    FakeOptionPrices prices;
    FakePhotoShop photos;
    FakeInputBlocker blocker;
    FakeCurrencyWindow currency;
    FakeCurrencyPopups popups;
    int screenTaps = 0;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
};

}  // namespace Quillon::Game::Testing

namespace Quillon::Game::Testing {

// A hero preset "stories/test/characters/hero" with two outfits, two heads and faces for
// neutral, happy and sad (no angry), and an actor preset "stories/test/characters/teo" with
// neutral and happy faces; every picture a PNG header of its own size.
inline void AddTestPresets(MemoryAssets& assets) {
    // Offsets here and picture sizes below belong together. outfit_travel starts at 60, 470 and is
    // 680 by 930, so it ends at x 740 and y 1400, the bottom of the canvas. Change one and the
    // other has to follow. A picture is stored under the preset's name, a slash and its "image".
    assets.Add("stories/test/characters/hero", Core::AssetKind::CharacterPreset, R"({
        "name": "hero", "canvas": [800, 1400], "anchor": [400, 1400],
        "order": ["body", "cloth", "head", "face"],
        "body": {"image": "body"},
        "clothes": [{"id": "outfit_travel", "image": "outfit_travel", "offset": [60, 470]},
                    {"id": "outfit_silk", "image": "outfit_silk", "offset": [60, 480]}],
        "heads": [{"id": "head_bob", "image": "head_bob", "offset": [150, 60]},
                  {"id": "head_curls", "image": "head_curls", "offset": [140, 50]}],
        "emotions": [{"emotion": "neutral", "image": "face_neutral", "offset": [280, 240]},
                     {"emotion": "happy", "image": "face_happy", "offset": [280, 240]},
                     {"emotion": "sad", "image": "face_sad", "offset": [270, 250]}]})");
    for (const char* name : {"body"}) assets.AddPicture(std::string("stories/test/characters/hero/") + name, 800, 1400);
    assets.AddPicture("stories/test/characters/hero/outfit_travel", 680, 930);
    assets.AddPicture("stories/test/characters/hero/outfit_silk", 660, 920);
    assets.AddPicture("stories/test/characters/hero/head_bob", 500, 420);
    assets.AddPicture("stories/test/characters/hero/head_curls", 520, 440);
    assets.AddPicture("stories/test/characters/hero/face_neutral", 240, 230);
    assets.AddPicture("stories/test/characters/hero/face_happy", 240, 230);
    assets.AddPicture("stories/test/characters/hero/face_sad", 260, 220);

    // Differs from the hero on purpose of coverage: one cloth and one head as single objects, and
    // the head before the cloth in the order. The entry in "clothes" has no picture added below,
    // so a lookup of it would find nothing.
    assets.Add("stories/test/characters/teo", Core::AssetKind::CharacterPreset, R"({
        "is_actor": true, "canvas": [800, 1400],
        "order": ["body", "head", "cloth", "face"],
        "body": {"image": "body"},
        "cloth": {"image": "cloth", "offset": [60, 470]},
        "head": {"image": "head", "offset": [150, 60]},
        "clothes": [{"id": "ignored", "image": "ignored"}],
        "emotions": [{"emotion": "neutral", "image": "face_neutral", "offset": [280, 240]},
                     {"emotion": "happy", "image": "face_happy", "offset": [280, 240]}]})");
    assets.AddPicture("stories/test/characters/teo/body", 800, 1400);
    assets.AddPicture("stories/test/characters/teo/cloth", 680, 930);
    assets.AddPicture("stories/test/characters/teo/head", 500, 420);
    assets.AddPicture("stories/test/characters/teo/face_neutral", 240, 230);
    assets.AddPicture("stories/test/characters/teo/face_happy", 240, 230);
}

}  // namespace Quillon::Game::Testing

namespace Quillon::Game::Testing {

// The demo books' source folders as downloaded assets: "stories/<book>/<path>" is
// content/books/<book>/<path> (a picture with ".png", a character preset as its folder's
// "preset.json"), the way the packer names their bundles.
class ContentAssets final : public Core::IAssetProvider {
public:
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        constexpr std::string_view prefix = "stories/";
        // substr cuts short names without throwing, so they simply fail the comparison. Both tests
        // come before the path is built, so a refused name never reaches the disk and counts as
        // not found.
        if (name.substr(0, prefix.size()) != prefix || !Core::IsSafeRelativeName(name)) return std::nullopt;
        std::filesystem::path file = ContentDir() / "books" / std::string(name.substr(prefix.size()));
        // += extends the last part of the path and /= adds a new one: "stories/demo/items/letter"
        // becomes demo/items/letter.png, "stories/demo/characters/teo" becomes
        // demo/characters/teo/preset.json.
        if (kind == Core::AssetKind::Picture) file += ".png";
        else if (kind == Core::AssetKind::CharacterPreset) file /= "preset.json";
        else return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        // The extra parentheses around the first iterator keep the line from being read as the
        // declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Core::AssetData{std::string(name), kind, std::move(bytes)};
    }
};

}  // namespace Quillon::Game::Testing
