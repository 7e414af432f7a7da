// Character presets and figures: the manifest and its refusals, layers from a hero's or an actor's
// preset, outfit changes, faces per emotion with the neutral fallback, and the face cross-fade on
// the fixed tick, on the figure of the hero view's layout.

#include <gtest/gtest.h>

#include <string>

#include "core/object_loader.h"
#include "platform/image_view.h"
#include "reading_test_support.h"
#include "ui/reading/character_behaviour.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/emotion_ui_behaviour.h"

namespace Quillon::Game {
namespace {

using Platform::ImageView;
using Platform::Vec2;

// Follows a character from manifest text to the layers on screen. The preset tests parse manifests
// written inline, while the figure tests load presets through the asset loader and dress a
// CharacterBehaviour standing on the hero dialog's "figure" view. Outfit and head come from the
// shared heroLook each time ApplyState runs for a hero; the emotion is kept by the figure and
// changes through SetEmotion, at once or as a fade. A fade needs the dialog shown and advances
// with Tick, so the timing tests call ShowDialog first and then count ticks of 0.02 s. The emotion
// icon is tested the same way, with its own fade length.
constexpr const char* kHero = "stories/test/characters/hero";
constexpr const char* kTeo = "stories/test/characters/teo";

// Gives null both for a manifest that is refused and for a path with no asset, so a test that
// needs the preset has to check it or use one known to load.
std::shared_ptr<const CharacterPreset> LoadPreset(const char* path) {
    return Core::ObjectLoader::LoadResource<CharacterPreset>(path);
}

TEST(CharacterPresetTest, ReadsAManifestWithItsDefaultsAndDerivedLists) {
    std::string error;
    // The manifest leaves out the name, the anchor and several offsets to bring out the defaults,
    // repeats a clothes id and a face picture, and carries an unknown key that must not make
    // parsing fail.
    auto preset = CharacterPreset::Parse(R"({
        "canvas": [800, 1400],
        "body": {"image": "body"},
        "clothes": [{"id": "a", "image": "outfit_a", "offset": [60, 470]}, {"id": "a", "image": "outfit_b"}],
        "heads": [{"id": "bob", "image": "head_bob", "offset": [150, 60]}],
        "emotions": [{"emotion": "neutral", "image": "face_neutral", "offset": [280, 240]},
                     {"emotion": "happy", "image": "face_neutral"}],
        "unknown_key": 1})",
                                         "stories/demo/characters/wren", &error);
    ASSERT_NE(preset, nullptr) << error;
    EXPECT_EQ(preset->Name, "wren") << "the folder's name without a \"name\"";
    EXPECT_FALSE(preset->IsActor);
    EXPECT_EQ(preset->Canvas, (Vec2{800, 1400}));
    // With a canvas of 800 by 1400 the default is 800 / 2 = 400 across and the full 1400 down.
    EXPECT_EQ(preset->Anchor, (Vec2{400, 1400})) << "the middle of the bottom edge by default";
    EXPECT_EQ(preset->Body.Path, "stories/demo/characters/wren/body");
    EXPECT_EQ(preset->Body.Offset, (Vec2{0, 0}));
    // Both entries with the id "a" stay in the list; only the lookup by id settles on one of them.
    ASSERT_EQ(preset->Clothes.size(), 2u);
    EXPECT_EQ(preset->Clothes[0].Image.Offset, (Vec2{60, 470}));
    EXPECT_EQ(preset->FindCloth("a")->Image.Path, "stories/demo/characters/wren/outfit_a") << "the first of an id wins";
    EXPECT_EQ(preset->FindHead("bob")->Image.Path, "stories/demo/characters/wren/head_bob");
    EXPECT_EQ(preset->FindHead("none"), nullptr);
    EXPECT_EQ(preset->FindFace(EmotionType::happy)->Image.Path, "stories/demo/characters/wren/face_neutral");
    // The preset itself answers null for a face it lacks. Falling back to neutral is the figure's
    // work.
    EXPECT_EQ(preset->FindFace(EmotionType::sad), nullptr);
    // Every picture once: body, clothes, heads, faces.
    std::vector<std::string> all;
    // Keeps what follows the last slash: "stories/demo/characters/wren/body" becomes "body".
    for (const auto& p : preset->AllSprites) all.push_back(p.Path.substr(p.Path.rfind('/') + 1));
    // face_neutral is used by two emotions but listed once.
    EXPECT_EQ(all, (std::vector<std::string>{"body", "outfit_a", "outfit_b", "head_bob", "face_neutral"}));
    EXPECT_EQ(preset->SpritesHairs.size(), 1u);
    EXPECT_EQ(preset->SpritesClothes.size(), 2u);
}

TEST(CharacterPresetTest, AnActorKeepsItsOwnLooksAndIgnoresHeroLists) {
    std::string error;
    // The manifest mixes an actor's single "cloth" and "head" with a hero's "clothes" and "heads";
    // is_actor decides which pair is read.
    auto preset = CharacterPreset::Parse(R"({"name": "teo", "is_actor": true, "canvas": [600, 1000], "anchor": [300, 990],
        "body": {"image": "body"}, "cloth": {"image": "cloth", "offset": [1, 2]}, "head": {"image": "head"},
        "clothes": [{"id": "x", "image": "x"}], "heads": [{"id": "y", "image": "y"}],
        "emotions": [{"emotion": "neutral", "image": "n"}]})",
                                         "p/teo", &error);
    ASSERT_NE(preset, nullptr) << error;
    EXPECT_TRUE(preset->IsActor);
    EXPECT_EQ(preset->Cloth.Path, "p/teo/cloth");
    EXPECT_EQ(preset->Cloth.Offset, (Vec2{1, 2}));
    EXPECT_TRUE(preset->Clothes.empty());
    EXPECT_TRUE(preset->Heads.empty());
    EXPECT_EQ(preset->Anchor, (Vec2{300, 990}));
    // For an actor the derived lists are filled from its own head and cloth, hence one entry each
    // although Heads and Clothes are empty.
    EXPECT_EQ(preset->SpritesHairs.size(), 1u);
    EXPECT_EQ(preset->SpritesClothes.size(), 1u);
}

TEST(CharacterPresetTest, RefusesBrokenManifestsNamingThePath) {
    // A manifest to refuse and the JSON path the error must give for the faulty value.
    struct Case {
        const char* manifest;
        const char* path;
    };
    // Picture names with a slash or a capital letter are refused, so a preset cannot reach into
    // another folder. Indexes in the paths count from zero: in the order body, body, head, face
    // the repeat is "$.order[1]". A bad number inside an offset is reported as the whole offset.
    const Case cases[] = {
        {R"([1, 2])", "$"},
        {R"({"body": {"image": "body"}})", "$.canvas"},
        {R"({"canvas": [800], "body": {"image": "body"}})", "$.canvas"},
        {R"({"canvas": [0, 10], "body": {"image": "body"}})", "$.canvas"},
        {R"({"canvas": [800, 1400]})", "$.body"},
        {R"({"canvas": [800, 1400], "body": {"image": "../hero/body"}})", "$.body.image"},
        {R"({"canvas": [800, 1400], "body": {"image": "a/b"}})", "$.body.image"},
        {R"({"canvas": [800, 1400], "body": {"image": "Body"}})", "$.body.image"},
        {R"({"canvas": [800, 1400], "body": {"image": "body", "offset": [1, "x"]}})", "$.body.offset"},
        {R"({"canvas": [800, 1400], "body": {"image": "body"}, "emotions": [{"emotion": "neutral", "image": "n"},
            {"emotion": "grumpy", "image": "g"}]})", "$.emotions[1].emotion"},
        {R"({"canvas": [800, 1400], "body": {"image": "body"}, "clothes": [{"image": "x"}]})", "$.clothes[0].id"},
        {R"({"canvas": [800, 1400], "is_actor": true, "body": {"image": "body"}, "head": {"image": "h"}})", "$.cloth"},
        {R"({"canvas": [800, 1400], "body": {"image": "body"}, "order": ["body", "body", "head", "face"]})", "$.order[1]"},
        {R"({"canvas": [800, 1400], "body": {"image": "body"}, "order": ["body", "cloth", "hat", "face"]})", "$.order[2]"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CharacterPreset::Parse(c.manifest, "p/x", &error), nullptr) << c.manifest;
        // The search is for the preset's path followed by the JSON path; the wording after them is
        // left free.
        EXPECT_NE(error.find(std::string("p/x: ") + c.path), std::string::npos) << error;
    }
    std::string error;
    // Text that is not JSON has no place inside it to name, so only the preset's path is required.
    EXPECT_EQ(CharacterPreset::Parse("{not json", "p/x", &error), nullptr);
    EXPECT_NE(error.find("p/x"), std::string::npos);
}

class CharacterTest : public Testing::ReadingTest {
protected:
    // The presets are added before any test loads one. The figure is given the address of
    // heroLook, so a test can change the hero's looks afterwards and have them read by the next
    // ApplyState.
    void SetUp() override {
        ReadingTest::SetUp();
        Testing::AddTestPresets(*assets);
        dialog = &AddScreen("reading_hero_dialog");
        figure = std::make_unique<CharacterBehaviour>(*dialog->Find("figure"), world.GetScheduler(), &heroLook);
        world.Frame(0.0);
    }
    // The dialog view shown (its "idle" state) or hidden ("hidden_idle").
    void ShowDialog(bool shown) {
        // The frame of zero length puts the new state into effect without letting time pass, so
        // the tick counts of a test start from here.
        dialog->GetAnimator()->Play(shown ? "idle" : "hidden_idle");
        world.Frame(0.0);
    }
    // The file name of the layer's picture without its folder, to keep the expectations short.
    static std::string Name(const ImageView* layer) {
        const std::string& p = layer->Picture();
        return p.substr(p.rfind('/') + 1);
    }
    std::string Face() const { return Name(figure->FaceTop()); }

    Platform::View* dialog = nullptr;
    // A member of the derived fixture, so it is destroyed before the base fixture's members that
    // it works on.
    std::unique_ptr<CharacterBehaviour> figure;
};

TEST_F(CharacterTest, LoadsThroughTheAssetLoaderAndRefusedOnesAreNone) {
    ASSERT_NE(LoadPreset(kHero), nullptr);
    // A canvas alone is not enough: the body is required, and the logged error must name it.
    assets->Add("stories/test/characters/broken", Core::AssetKind::CharacterPreset, R"({"canvas": [1, 1]})");
    EXPECT_EQ(LoadPreset("stories/test/characters/broken"), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("$.body"), std::string::npos) << errors.back();
    EXPECT_EQ(LoadPreset("stories/test/characters/nobody"), nullptr);
}

TEST_F(CharacterTest, AHeroPresetDressesTheFigureFromTheSaveData) {
    figure->Init(LoadPreset(kHero));
    EXPECT_TRUE(Logged("Init preset"));
    EXPECT_TRUE(Logged("ApplyState hero cloth=outfit_travel head=head_bob"));
    EXPECT_EQ(Name(figure->Body()), "body");
    EXPECT_EQ(Name(figure->Cloth()), "outfit_travel");
    EXPECT_EQ(Name(figure->Head()), "head_bob");
    // Each layer at its offset on the canvas, at its picture's size.
    EXPECT_EQ(figure->Cloth()->Position(), (Vec2{60, 470}));
    // The size is that of the picture, as the manifest gives only an image and an offset.
    EXPECT_EQ(figure->Cloth()->Size(), (Vec2{680, 930}));
    EXPECT_EQ(figure->Head()->Size(), (Vec2{500, 420}));
    // The canvas and its stand point.
    EXPECT_EQ(figure->Root()->Size(), (Vec2{800, 1400}));
    // As a fraction of the canvas: 0.5 of 800 and 1.0 of 1400 is the point (400, 1400), the middle
    // of the bottom edge.
    EXPECT_EQ(figure->Root()->Pivot(), (Vec2{0.5f, 1.0f}));
    // The current emotion is none: the neutral face, on both layers, at full opacity.
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::none);
    EXPECT_EQ(Name(figure->FaceTop()), "face_neutral");
    EXPECT_EQ(Name(figure->FaceBack()), "face_neutral");
    EXPECT_EQ(figure->FaceTop()->Opacity(), 1.0f);
    EXPECT_EQ(figure->CurrentEmotionSprite(), std::string(kHero) + "/face_neutral");
    for (const ImageView* layer : {figure->Body(), figure->Cloth(), figure->Head(), figure->FaceBack(), figure->FaceTop()})
        EXPECT_TRUE(layer->IsVisible()) << layer->Name();
}

TEST_F(CharacterTest, LayersStackInThePresetsOrder) {
    auto order = [&] {
        std::vector<std::string> names;
        // Reads the names by child index, so the test sees the real stacking and not the preset's
        // list.
        for (std::size_t i = 0; i < figure->Root()->ChildCount(); ++i) names.push_back(figure->Root()->ChildAt(i)->Name());
        return names;
    };
    figure->Init(LoadPreset(kHero));
    EXPECT_EQ(order(), (std::vector<std::string>{"body", "cloth", "head", "face_back", "face_top"}));
    // A second Init on the same figure must restack the layers it already has. The single "face"
    // of a preset's order stands for both face layers, the back one below the top one.
    figure->Init(LoadPreset(kTeo));  // body, head, cloth, face
    EXPECT_EQ(order(), (std::vector<std::string>{"body", "head", "cloth", "face_back", "face_top"}));
}

TEST_F(CharacterTest, ChangingTheOutfitSwapsOnlyTheOutfit) {
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::happy, false);
    // Full picture paths are kept, so even a picture of the same name from another preset would be
    // noticed.
    const std::string body = figure->Body()->Picture(), head = figure->Head()->Picture(), face = figure->FaceTop()->Picture();
    heroLook.clothId = "outfit_silk";
    figure->ApplyState();
    EXPECT_EQ(Name(figure->Cloth()), "outfit_silk");
    // The new outfit brings its own offset, so the layer moves as well as changing its picture.
    EXPECT_EQ(figure->Cloth()->Position(), (Vec2{60, 480}));
    EXPECT_EQ(figure->Body()->Picture(), body);
    EXPECT_EQ(figure->Head()->Picture(), head);
    EXPECT_EQ(figure->FaceTop()->Picture(), face);
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::happy);
}

TEST_F(CharacterTest, ApplyingTheSameLooksAgainLeavesTheFigureAsItIsAndMendsWhatChanged) {
    // All that applying the looks may touch on a layer; the defaulted comparison covers each
    // field.
    struct Layer {
        std::string picture;
        Vec2 size;
        Vec2 position;
        bool visible;
        float opacity;
        bool operator==(const Layer&) const = default;
    };
    auto layers = [&] {
        std::vector<Layer> all;
        for (const ImageView* l : {figure->Body(), figure->Cloth(), figure->Head(), figure->FaceBack(), figure->FaceTop()})
            all.push_back({l->Picture(), l->Size(), l->Position(), l->IsVisible(), l->Opacity()});
        return all;
    };
    const auto& textures = world.Textures();
    // The dialog must be shown for the cross-fade further down to start.
    ShowDialog(true);
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::happy, false);
    const std::vector<Layer> dressed = layers();

    // Nothing changed: no picture is looked up again and every layer stays as it was.
    const std::size_t before = textures.RequestCount();
    figure->ApplyState();
    EXPECT_EQ(textures.RequestCount(), before);
    EXPECT_EQ(layers(), dressed);

    // A layer resized from outside is given its picture's size again; the others stay untouched.
    figure->Cloth()->SetSize(Vec2{1, 1});
    figure->ApplyState();
    EXPECT_EQ(layers(), dressed);
    EXPECT_EQ(textures.RequestCount(), before + 1) << "only the changed layer is set up again";
    EXPECT_EQ(textures.LastRequest(), figure->Cloth()->Picture());

    // After a cross-fade the back face is hidden: applying the looks shows it again, as a figure
    // set up afresh shows it.
    figure->SetEmotion(EmotionType::sad, true);
    // The fade takes its first step at 0.01 s and passes 0.3 s on the fifteenth tick, at 0.31 s,
    // so sixteen ticks are one more than it needs.
    Tick(16);
    ASSERT_FALSE(figure->IsCrossFading());
    ASSERT_FALSE(figure->FaceBack()->IsVisible());
    figure->ApplyState();
    EXPECT_TRUE(figure->FaceBack()->IsVisible());
    EXPECT_EQ(Name(figure->FaceBack()), "face_sad");
    EXPECT_EQ(Name(figure->FaceTop()), "face_sad");
    EXPECT_EQ(figure->FaceTop()->Opacity(), 1.0f);
}

TEST_F(CharacterTest, AnActorWearsItsOwnLooksWhateverTheHeroWears) {
    heroLook.clothId = "ignored";
    // For a hero an unknown id makes ApplyState throw, so an Init that passes shows that an actor
    // does not look at these ids.
    heroLook.headId = "no_such_head";
    figure->Init(LoadPreset(kTeo));
    EXPECT_TRUE(Logged("ApplyState actor"));
    EXPECT_EQ(figure->Cloth()->Picture(), std::string(kTeo) + "/cloth");
    EXPECT_EQ(figure->Head()->Picture(), std::string(kTeo) + "/head");
    EXPECT_EQ(figure->Body()->Picture(), std::string(kTeo) + "/body");
    EXPECT_EQ(Face(), "face_neutral");
}

TEST_F(CharacterTest, FailuresNameWhatIsMissing) {
    // The inner catch checks the message and throws the exception on, because EXPECT_THROW must
    // still see it to check its type.
    EXPECT_THROW(
        try { figure->ApplyState(); } catch (const CharacterPresetError& e) {
            EXPECT_STREQ(e.what(), "CharacterPreset not init");
            throw;
        },
        CharacterPresetError);

    figure->Init(LoadPreset(kHero));
    heroLook.clothId = "outfit_velvet";
    heroLook.headId = "head_curls";
    // The outfit is looked up before the head. It fails first, so the head stays head_bob although
    // head_curls is one the preset has.
    EXPECT_THROW(figure->ApplyState(), CharacterPresetError);
    EXPECT_EQ(Name(figure->Cloth()), "outfit_travel") << "the layers already set stay";
    EXPECT_EQ(Name(figure->Head()), "head_bob");

    heroLook.clothId = "outfit_silk";
    heroLook.headId = "head_braid";
    // Nothing is rolled back: when ApplyState throws halfway, the layers before the failing one
    // already wear the new looks.
    EXPECT_THROW(figure->ApplyState(), CharacterPresetError);
    EXPECT_EQ(Name(figure->Cloth()), "outfit_silk") << "the outfit was set before the head failed";

    // A preset without a neutral face cannot fall back.
    assets->Add("stories/test/characters/faceless", Core::AssetKind::CharacterPreset,
                R"({"is_actor": true, "canvas": [10, 10], "body": {"image": "b"}, "cloth": {"image": "c"},
                    "head": {"image": "h"}, "emotions": [{"emotion": "sad", "image": "s"}]})");
    // Even Init throws here: a fresh figure has the emotion none, which needs the neutral face,
    // and this preset has only a sad one.
    EXPECT_THROW(figure->Init(LoadPreset("stories/test/characters/faceless")), CharacterPresetError);
}

TEST_F(CharacterTest, EmotionsChangeTheFaceAndMissingOnesFallBackToNeutral) {
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::sad, false);
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::sad);
    EXPECT_EQ(Name(figure->FaceTop()), "face_sad");
    EXPECT_EQ(Name(figure->FaceBack()), "face_sad");
    EXPECT_EQ(figure->FaceTop()->Position(), (Vec2{270, 250})) << "each face at its own offset";
    EXPECT_EQ(figure->FaceTop()->Size(), (Vec2{260, 220}));

    figure->SetEmotion(EmotionType::angry, false);  // the preset has no angry face
    // The figure records the emotion it really shows, not the one asked for.
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::neutral);
    EXPECT_EQ(Face(), "face_neutral");
    EXPECT_FALSE(figure->IsCrossFading());
}

TEST_F(CharacterTest, TheSameEmotionAgainDoesNothingEvenWithAChangeAsked) {
    ShowDialog(true);
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::happy, false);
    // The emotion asked for is already the current one, so the call neither starts a fade nor
    // leaves one waiting, and both layers stay as the immediate change set them.
    figure->SetEmotion(EmotionType::happy, true);
    EXPECT_FALSE(figure->IsCrossFading());
    EXPECT_FALSE(figure->IsNeedChange());
    EXPECT_EQ(figure->FaceTop()->Opacity(), 1.0f);
    EXPECT_TRUE(figure->FaceBack()->IsVisible());
}

TEST_F(CharacterTest, AnEmotionChangeCrossFadesTheFaceOverThreeTenths) {
    ShowDialog(true);
    figure->Init(LoadPreset(kHero));
    // Makes the current emotion neutral instead of the initial none, which the check during the
    // fade relies on.
    figure->SetEmotion(EmotionType::neutral, false);
    figure->SetEmotion(EmotionType::happy, true);
    ASSERT_TRUE(figure->IsCrossFading());
    // The top layer holds the current face and fades out over the next one behind it; the first
    // step is at 0.01 s.
    EXPECT_EQ(Name(figure->FaceTop()), "face_neutral");
    EXPECT_EQ(Name(figure->FaceBack()), "face_happy");
    EXPECT_TRUE(figure->FaceBack()->IsVisible());
    // The first step comes within SetEmotion itself, before any tick: 1 - 0.01 / 0.3 is about
    // 0.967.
    EXPECT_NEAR(figure->FaceTop()->Opacity(), 1.0f - 0.01f / 0.3f, 1e-5);
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::neutral);
    // Each tick adds 0.02 s. After fourteen the fade stands at 0.29 s with an opacity of about
    // 0.033; the fifteenth brings it to 0.31 s, past the end.
    for (int k = 1; k <= 14; ++k) {
        Tick();
        EXPECT_NEAR(figure->FaceTop()->Opacity(), 1.0f - (0.01f + 0.02f * k) / 0.3f, 1e-4) << k;
        EXPECT_TRUE(figure->IsCrossFading());
    }
    Tick();
    EXPECT_FALSE(figure->IsCrossFading());
    // The current emotion changes only when the fade ends; until then it is still the old one.
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::happy);
    EXPECT_EQ(Name(figure->FaceTop()), "face_happy");
    EXPECT_EQ(figure->FaceTop()->Opacity(), 1.0f);
    // The top layer now carries the new face alone. The back one is hidden but returned to full
    // opacity, ready for the next change.
    EXPECT_FALSE(figure->FaceBack()->IsVisible());
    EXPECT_EQ(figure->FaceBack()->Opacity(), 1.0f);
}

TEST_F(CharacterTest, ACrossFadeAskedWhileHiddenStartsWhenTheFigureIsShown) {
    ShowDialog(false);
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::sad, true);
    // Twenty ticks are 0.4 s, longer than a whole fade, which shows that no fade time is used up
    // while the figure is hidden.
    Tick(20);
    EXPECT_TRUE(figure->IsNeedChange());
    EXPECT_FALSE(figure->IsCrossFading());
    EXPECT_EQ(Face(), "face_neutral");

    ShowDialog(true);
    // The waiting change is taken up within the frame that ShowDialog runs, so the fifteen ticks
    // below are enough to finish it.
    EXPECT_TRUE(figure->IsCrossFading());
    EXPECT_FALSE(figure->IsNeedChange());
    EXPECT_EQ(Name(figure->FaceBack()), "face_sad");
    Tick(15);
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::sad);
    EXPECT_EQ(Face(), "face_sad");
}

TEST_F(CharacterTest, HidingTheFigureMidFadeEndsTheFadeAtFullOpacity) {
    ShowDialog(true);
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::happy, true);
    // The fade is at 0.01 + 5 * 0.02 = 0.11 s, with the top face at an opacity of about 0.63, when
    // the dialog is hidden.
    Tick(5);
    ShowDialog(false);
    Tick();
    EXPECT_FALSE(figure->IsCrossFading());
    // The interrupted fade is completed, not undone: the figure ends with the face that was asked
    // for.
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::happy);
    EXPECT_EQ(Face(), "face_happy");
    EXPECT_EQ(figure->FaceTop()->Opacity(), 1.0f);
    EXPECT_EQ(figure->FaceBack()->Opacity(), 1.0f);
}

TEST_F(CharacterTest, ALaterChangeDecidesTheFinalFace) {
    ShowDialog(true);
    figure->Init(LoadPreset(kHero));
    figure->SetEmotion(EmotionType::happy, true);
    Tick(5);
    figure->SetEmotion(EmotionType::sad, true);
    // Thirty ticks are 0.6 s, time for two fades of 0.3 s, so the test fixes the final face
    // without saying whether the first fade is cut short or played out.
    Tick(30);
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::sad);
    EXPECT_EQ(Face(), "face_sad");
}

TEST_F(CharacterTest, ForceSetupShowsTheGivenLooksWithoutTheSaveData) {
    auto preset = LoadPreset(kHero);
    // An id the preset lacks would make ApplyState throw, so this shows that ForceSetup does not
    // read the hero's looks.
    heroLook.clothId = "none at all";
    figure->ForceSetup(preset, preset->FindCloth("outfit_silk")->Image, preset->FindHead("head_curls")->Image,
                       EmotionType::angry);
    EXPECT_EQ(figure->GetCharacterPreset(), preset);
    EXPECT_EQ(Name(figure->Cloth()), "outfit_silk");
    EXPECT_EQ(Name(figure->Head()), "head_curls");
    EXPECT_EQ(figure->Head()->Position(), (Vec2{140, 50}));
    EXPECT_EQ(figure->CurrentEmotion(), EmotionType::neutral) << "no angry face: neutral";
    EXPECT_EQ(Face(), "face_neutral");
}

// The icon needs no character presets: its pictures come from one sprite folder, by the emotion's
// name.
class EmotionIconTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        dialog = &AddScreen("reading_hero_dialog");
        icon = std::make_unique<EmotionUIBehaviour>(*dialog->Find("message/emotion"), world.GetScheduler());
        world.Frame(0.0);
    }
    void ShowDialog(bool shown) {
        dialog->GetAnimator()->Play(shown ? "idle" : "hidden_idle");
        world.Frame(0.0);
    }
    Platform::View* dialog = nullptr;
    std::unique_ptr<EmotionUIBehaviour> icon;
};

TEST_F(EmotionIconTest, EveryEmotionHasItsPictureAndTheRestShowNeutral) {
    EXPECT_EQ(icon->PictureOf(EmotionType::shocked), "sprites/reading/emotions/shocked");
    EXPECT_EQ(icon->PictureOf(EmotionType::surprised), "sprites/reading/emotions/surprised");
    EXPECT_EQ(icon->PictureOf(EmotionType::none), "sprites/reading/emotions/neutral");
    // A number without a picture of its own gets the neutral one instead of an error.
    EXPECT_EQ(icon->PictureOf(static_cast<EmotionType>(42)), "sprites/reading/emotions/neutral");
    icon->Set(EmotionType::flirty, false);
    EXPECT_EQ(icon->TopEmotion()->Picture(), "sprites/reading/emotions/flirty");
    EXPECT_EQ(icon->BottomEmotion()->Picture(), "sprites/reading/emotions/flirty");
    EXPECT_TRUE(icon->BottomEmotion()->IsVisible());
    EXPECT_EQ(icon->CurrentEmotion(), EmotionType::flirty);
}

TEST_F(EmotionIconTest, TheIconCrossFadesOverHalfASecondOnceVisible) {
    ShowDialog(false);
    icon->Set(EmotionType::happy, true);
    Tick(10);
    EXPECT_FALSE(icon->IsCrossFading());
    // While hidden the request only waits, and the icon still reports the emotion it had before.
    EXPECT_EQ(icon->CurrentEmotion(), EmotionType::none);

    ShowDialog(true);
    ASSERT_TRUE(icon->IsCrossFading());
    EXPECT_EQ(icon->TopEmotion()->Picture(), "sprites/reading/emotions/neutral");
    EXPECT_EQ(icon->BottomEmotion()->Picture(), "sprites/reading/emotions/happy");
    Tick(12);
    // Twelve ticks after the first step the fade is at 0.25 s of 0.5 s, so the top picture is at
    // half opacity.
    EXPECT_NEAR(icon->TopEmotion()->Opacity(), 1.0f - (0.01f + 0.02f * 12) / 0.5f, 1e-4);
    // Twenty-four ticks bring the fade to 0.49 s, still running; the next one reaches 0.51 s and
    // ends it.
    Tick(12);
    EXPECT_TRUE(icon->IsCrossFading());
    Tick();
    EXPECT_FALSE(icon->IsCrossFading());
    EXPECT_EQ(icon->CurrentEmotion(), EmotionType::happy);
    EXPECT_EQ(icon->TopEmotion()->Picture(), "sprites/reading/emotions/happy");
    EXPECT_FALSE(icon->BottomEmotion()->IsVisible());
}

}  // namespace
}  // namespace Quillon::Game
