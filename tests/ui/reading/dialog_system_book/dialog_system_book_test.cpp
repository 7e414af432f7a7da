// A chapter played headless through the real book runner and the reading screen, tap by tap, to
// its end: the demo book's configuration and presets with a small scenario of every screen the
// reading screen has (narrator, tutorial, name prompt, hero, other characters, a wardrobe step, a
// priced choice bought, an item, a photo, a dissolve, a fade, a reward). The reader is the test:
// it taps the screen whenever a line is typed out and the buttons of prompts, choices, items and
// photos; the wardrobe step is applied the way the wardrobe applies one.

#include "ui/reading/book_run_test_support.h"

#include <deque>

#include "books/library_manager.h"
#include "platform/input_field_view.h"

namespace Quillon::Game::DialogTesting {
namespace {

// The player manager and its book progress, answering at once: 40 crystals, everything of the
// wardrobe owned, options sold when the balance covers them.
class FakePlayer final : public IPlayerManager, public LocalBookRecord {
public:
    bool OptionIsAvailable(std::string_view id) const override { return owned.count(std::string(id)) > 0; }
    bool OutfitIsAvailable(std::string_view) const override { return true; }
    bool HeadIsAvailable(std::string_view) const override { return true; }
    std::int32_t Crystals() const override { return crystals; }
    void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        events.push_back("UnlockOption(" + std::string(id) + ")");
        // Ownership is recorded before the handler runs, because the handler may ask
        // OptionIsAvailable at once. The balance is not touched here: the price reaches it through
        // the currency counter's callback.
        owned.insert(std::string(id));
        handler(UnlockStatus::Success);
    }
    void MakeChose(std::string_view, std::string_view optionId) override {
        events.push_back("MakeChose(" + std::string(optionId) + ")");
        // There is no record until the first local save. Once there is one, the chosen option
        // joins its used options, so a later GetBookData shows the choice.
        if (record) record->UsedOptions->push_back(std::string(optionId));
    }

    void SaveBookProgress(std::string_view, const Core::StorySaveDataPtr& data, Action onSuccess, Action) override {
        events.push_back("Save(" + data->LastPartId + "," + std::to_string(data->LastStepId) + ")");
        if (onSuccess) onSuccess();
    }
    void CompleteChapter(std::string_view bookId, Action onSuccess, Action) override {
        events.push_back("CompleteChapter(" + std::string(bookId) + ")");
        if (onSuccess) onSuccess();
    }
    void RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        events.push_back("RewardPlayer(" + std::string(id) + ")");
        handler(UnlockStatus::Success);
    }

    std::int32_t crystals = 40;
    std::set<std::string> owned;
    std::vector<std::string> events;
};

// A parted wardrobe step applied as the wardrobe applies a free item: the shown id is put on,
// saved locally, and the story goes on after the wardrobe's closing.
class ApplyingWardrobe final : public IWardrobeController {
public:
    void Open() override {}
    void PartedSetup(const std::vector<std::string>& ids, std::string_view id, CustomizeType type) override {
        steps.push_back(std::string(id));
        BookManager& runner = BookManager::Instance();
        // The look must be set before LocalSave, or the save would still hold the old outfit or
        // head.
        if (type == CustomizeType::outfit) runner.SetClothId(id);
        if (type == CustomizeType::head) runner.SetHeadId(id);
        runner.LocalSave();
        offered = ids;
        // The next task is handed over as a callback instead of being run here, so the story moves
        // on only when the dialog system is done returning from the wardrobe. Without this call
        // the chapter would stay at the wardrobe step.
        DialogSystem::Instance()->ReturnFromWardrobe([] { BookManager::Instance().RunNextTaskAuto(); });
    }
    std::vector<std::string> steps;
    std::vector<std::string> offered;
};

class DialogSystemBookTest : public BookRunTest<FakePlayer> {
protected:
    void BeforeDialog(DialogSystemServices& services) override {
        services.wardrobe = &wardrobe;
        services.views.photoShop = &photos;
    }

    static bool Idle(const Platform::View* view) {
        const Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
        return view != nullptr && view->IsShownInHierarchy() && animator != nullptr && animator->CurrentState() == "idle";
    }
    // The reader: one action once the screen waits for one, recorded in the transcript. False
    // when the screen waits for nothing the reader can do.
    bool ReadOn() {
        const std::string dialogs = "reading_screen/dialogs/";
        const std::string elements = "reading_screen/elements/";
        IDialogElement* last = dialog->LastDialog();
        if (last == &dialog->InputFieldDialog() && Idle(dialog->InputFieldDialog().Root())) {
            if (!world.TapView(elements + "reading_input_dialog/inner/input")) return false;
            world.Input().Push(Platform::InputEvent::Text("Ada"));
            world.Frame(0.0);
            transcript.push_back("name: Ada");
            return world.TapView(elements + "reading_input_dialog/inner/button");
        }
        if (last == &dialog->ItemDialog() && Idle(dialog->ItemDialog().Root())) {
            transcript.push_back("item: " + TextAt(elements + "reading_item_dialog/inner/caption"));
            return world.TapView(elements + "reading_item_dialog/inner/button");
        }
        if (last == &dialog->PhotoDialog() && Idle(dialog->PhotoDialog().Root())) {
            transcript.push_back("photo: " + dialog->PhotoDialog().PhotoId());
            return world.TapView(elements + "reading_photo_dialog/inner/continue_button");
        }
        HeroUiDialogBehaviour& hero = dialog->HeroDialog();
        if (last == &hero && hero.OptionsCount() > 0 && hero.IsCompleted() && hero.OptionAt(0) != nullptr &&
            Idle(hero.OptionAt(0)->Root())) {
            // An impatient reader: taps the button on every frame it shows (the choice is taken once).
            const std::string entry =
                "choice: " + hero.Message() + " -> " + TextAt(dialogs + "reading_hero_dialog/options/option_0/premium/text");
            if (transcript.empty() || transcript.back() != entry) transcript.push_back(entry);
            return world.TapView(dialogs + "reading_hero_dialog/options/option_0/premium");
        }
        if (!dialog->IsClickLocked() && last != nullptr && hero.IsCompleted() && dialog->OtherHeroDialog().IsCompleted() &&
            dialog->NarratorDialog().IsCompleted()) {
            std::string who;
            std::string path;
            if (last == &hero) path = dialogs + "reading_hero_dialog";
            else if (last == &dialog->OtherHeroDialog()) path = dialogs + "reading_other_hero_dialog";
            else if (last == &dialog->NarratorDialog()) path = dialogs + "reading_narrator_dialog";
            else return false;
            transcript.push_back(TextAt(path + "/message/name_plate/actor_name") + ": " +
                                 TextAt(path + "/message/message_text"));
            return world.TapView(path + "/fullscreen_click");
        }
        return false;
    }

    ApplyingWardrobe wardrobe;
    std::vector<std::string> transcript;
};

TEST_F(DialogSystemBookTest, AChapterIsReadTapByTapToItsEnd) {
    std::string error;
    ASSERT_TRUE(BookManager::Instance().RunPreparedChapter(Chapter("chapter_2"), &error)) << error;
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "stories/demo/backgrounds/ferry_deck")
        << "the chapter entry's background at once";
    EXPECT_EQ(world.Sound().CurrentMusic(), "stories/demo/sounds/harbour_waves");
    EXPECT_EQ(TextAt("reading_screen/top_group/title"), "Tide and Lantern, A Light Gone Out");

    int idleFrames = 0;
    for (int frame = 0; frame < 20000 && end.completed.empty(); ++frame) {
        world.Frame(0.02);
        if (ReadOn()) {
            idleFrames = 0;
        } else if (++idleFrames > 1500) {
            FAIL() << "the story stopped waiting for nothing the reader can do after: "
                   << (transcript.empty() ? std::string("<nothing>") : transcript.back());
        }
    }
    ASSERT_EQ(end.completed, std::vector<std::string>{"demo"}) << "the chapter did not end";

    const std::vector<std::string> expected{
        "Narrator: The evening ferry leaves the mainland behind.",
        "Narrator: Tap the screen to read on.",  // the tutorial line keeps the narrator's view and name
        "name: Ada",
        "Ada: I am Ada, and I have come for my aunt.",
        "Teo Lind: Maren's niece? Then you had better hold on to the rail.",
        "Teo Lind: That oilskin suits you, Ada.",
        "choice: Teo offers his brass lamp. -> Buy the lamp",
        "item: Three words in Maren's hand: come at once.",
        "photo: demo_photo_keepers",
        "Odile Marsh: The light has been dark for a week.",
        "Narrator: Night falls over Saltmere.",
    };
    EXPECT_EQ(transcript, expected);

    EXPECT_EQ(wardrobe.steps, std::vector<std::string>{"demo_outfit_oilskin"});
    EXPECT_EQ(wardrobe.offered, std::vector<std::string>{"demo_outfit_oilskin"});
    // The lamp cost 10 of 40 crystals, the reward brought 5.
    EXPECT_EQ(player.crystals, 35);
    const auto has = [&](const std::string& e) {
        return std::find(player.events.begin(), player.events.end(), e) != player.events.end();
    };
    EXPECT_TRUE(has("UnlockOption(demo_ch1_option_buy_lamp)"));
    EXPECT_TRUE(has("MakeChose(demo_ch1_option_buy_lamp)"));
    EXPECT_TRUE(has("RewardPlayer(demo_reward_ch1_logbook)"));
    EXPECT_TRUE(has("CompleteChapter(demo)"));
    EXPECT_EQ(player.events.back(), "Save(demo_1_2,0)") << "the completed chapter is saved at step 0";
    EXPECT_EQ(photos.discovered, std::vector<std::string>{"demo_photo_keepers"});
    EXPECT_GT(player.localSaves, 5);

    // Leaving the book emptied the screen and the runner.
    EXPECT_EQ(dialog->LastDialog(), nullptr);
    EXPECT_EQ(BookManager::Instance().StoryConfiguration(), nullptr);
    EXPECT_EQ(rateApp.opened, 1);
    EXPECT_EQ(world.Sound().CurrentMusic(), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Quillon::Game::DialogTesting
