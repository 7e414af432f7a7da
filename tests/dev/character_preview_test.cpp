// The character previews on the developer panel's layout, with presets read from manifests: the
// preset shown and its name, outfit and hair indices clamped to the last, the face of the emotion
// (neutral when the preset has none), exactly one emotion marker, the mask, and an index past the
// end of the list set to its length with nothing shown.

#include "dev/test_character_view_controller.h"

#include "core/game_logger.h"
#include "platform/scheduler.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "platform/view_tree.h"

#include <gtest/gtest.h>

namespace Quillon::Dev {
namespace {

using Game::EmotionType;

std::shared_ptr<const Game::CharacterPreset> Preset(const std::string& name, bool twoLooks, bool happyFace) {
    const std::string manifest = R"({"name": ")" + name + R"(", "canvas": [800, 1400], "body": {"image": "body"},
        "clothes": [{"id": "o1", "image": "outfit_1"})" + (twoLooks ? R"(, {"id": "o2", "image": "outfit_2"})" : "") + R"(],
        "heads": [{"id": "h1", "image": "hair_1"})" + (twoLooks ? R"(, {"id": "h2", "image": "hair_2"})" : "") + R"(],
        "emotions": [{"emotion": "neutral", "image": "face_neutral"})" +
                                 (happyFace ? R"(, {"emotion": "happy", "image": "face_happy"})" : "") + "]}";
    std::string error;
    auto preset = Game::CharacterPreset::Parse(manifest, "stories/t/characters/" + name, &error);
    if (preset == nullptr) throw std::runtime_error(error);
    return preset;
}

class CharacterPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto layout = Platform::LoadScreen(std::filesystem::path(QUILLON_SOURCE_DIR) / "resources", "developer_panel");
        ASSERT_TRUE(layout.Ok()) << layout.error;
        root = tree.Root().AddChild(std::move(layout.root));
        preview = root->Find("panel/box/preview");
        ASSERT_NE(preview, nullptr);
    }
    // The emotion markers shown.
    std::vector<std::string> Markers() const {
        std::vector<std::string> shown;
        for (EmotionType marker : TestCharacterViewController::kMarkers) {
            const std::string name(Game::EmotionTypeName(marker));
            if (preview->Find("markers/" + name)->IsVisible()) shown.push_back(name);
        }
        return shown;
    }

    Platform::ViewTree tree{1080, 1920};
    Platform::Scheduler scheduler;
    Platform::View* root = nullptr;
    Platform::View* preview = nullptr;
};

TEST_F(CharacterPreviewTest, TheWholeCharacterShowsItsChosenLooksFaceMarkerAndName) {
    TestCharacterViewController controller(*preview, scheduler, true);
    controller.Settings().presets = {Preset("mara", true, true), Preset("teo", false, false)};
    controller.Refresh();
    ASSERT_TRUE(controller.ShowsPreset());
    EXPECT_EQ(preview->FindAs<Platform::TextView>("name")->Text(), "mara");
    EXPECT_EQ(controller.ShownOutfit(), 0u);
    EXPECT_EQ(controller.ShownHair(), 0u);
    EXPECT_EQ(controller.Figure().CurrentEmotionSprite(), "stories/t/characters/mara/face_neutral");
    EXPECT_EQ(Markers(), (std::vector<std::string>{"neutral"}));
    EXPECT_FALSE(preview->Find("stage/mask")->IsVisible());

    // Indices past the end are clamped to the last outfit and hair; the happy face; the mask.
    controller.Settings().outfitIndex = 7;
    controller.Settings().hairIndex = 1;
    controller.Settings().emotion = EmotionType::happy;
    controller.Settings().mask = true;
    controller.Refresh();
    EXPECT_EQ(controller.ShownOutfit(), 1u);
    EXPECT_EQ(controller.ShownHair(), 1u);
    EXPECT_EQ(controller.Figure().CurrentEmotionSprite(), "stories/t/characters/mara/face_happy");
    EXPECT_EQ(Markers(), (std::vector<std::string>{"happy"}));
    EXPECT_TRUE(preview->Find("stage/mask")->IsVisible());

    // A preset without a happy face shows its neutral one, and the marker says so.
    controller.Settings().index = 1;
    controller.Refresh();
    EXPECT_EQ(preview->FindAs<Platform::TextView>("name")->Text(), "teo");
    EXPECT_EQ(controller.ShownEmotion(), EmotionType::neutral);
    EXPECT_EQ(controller.ShownOutfit(), 0u);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"neutral"}));
}

TEST_F(CharacterPreviewTest, AnIndexPastTheListBecomesItsLengthAndShowsNothing) {
    TestCharacterViewController controller(*preview, scheduler, true);
    controller.Settings().presets = {Preset("mara", true, true)};
    controller.Settings().index = 5;
    controller.Refresh();
    EXPECT_EQ(controller.Settings().index, 1u);
    EXPECT_FALSE(controller.ShowsPreset());
    EXPECT_FALSE(preview->Find("stage/figure")->IsVisible());
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(preview->FindAs<Platform::TextView>("name")->Text(), "");
}

TEST_F(CharacterPreviewTest, TheActorPreviewKeepsThePresetsOwnLooksAndNoMask) {
    TestActorViewController controller(*preview, scheduler);
    controller.Settings().presets = {Preset("mara", true, true)};
    controller.Settings().outfitIndex = 1;
    controller.Settings().mask = true;
    controller.Refresh();
    ASSERT_TRUE(controller.ShowsPreset());
    EXPECT_EQ(controller.ShownOutfit(), 0u);  // the preset's own looks: no outfit index is taken
    EXPECT_FALSE(preview->Find("stage/mask")->IsVisible());
}

}  // namespace
}  // namespace Quillon::Dev
