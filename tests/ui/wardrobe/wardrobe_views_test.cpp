// The wardrobe's views: the styles list's pages, the minimize toggles and the named states of
// both containers, the analytics event, and the layout's texts in both languages.

#include "ui/wardrobe/wardrobe_test_support.h"

#include <fstream>
#include <iterator>

#include "core/language_helper.h"
#include "services/analytics_helper.h"
#include "ui/wardrobe/wardrobe_analytics.h"

namespace Quillon::Game::WardrobeTesting {
namespace {

// The styles all hold the same outfit, since paging depends only on how many styles there are and
// on their order.
Core::IdSetMap ManyStyles(int count) {
    Core::IdSetMap map;
    for (int i = 0; i < count; ++i) map.Add("style_" + std::to_string(i), {"o_travel"});
    return map;
}

TEST_F(WardrobeTest, TheStylesListShowsFourAPageAndItsMoreButtonCountsThePages) {
    struct Case {
        int styles;
        std::vector<std::vector<std::string>> pages;  // the styles of each page, in turn
        bool more;
    };
    // Four styles fill one page exactly and need no button, while a fifth opens a second page for
    // itself. Nine make 4 + 4 + 1, so three pages.
    const Case cases[] = {
        {9, {{"style_0", "style_1", "style_2", "style_3"}, {"style_4", "style_5", "style_6", "style_7"}, {"style_8"}}, true},
        {4, {{"style_0", "style_1", "style_2", "style_3"}}, false},
        {5, {{"style_0", "style_1", "style_2", "style_3"}, {"style_4"}}, true},
        {1, {{"style_0"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.styles) + " styles");
        book.outfitStyles = ManyStyles(c.styles);
        WardrobeItemsStylesViewController& list = wardrobe->ItemsStylesView();
        // Opened directly on the list, without the main panel, which is why the state is
        // "appear_styles" and not "change_main_to_styles".
        list.OpenClose(true, CustomizeType::outfit);
        EXPECT_EQ(WardrobeState(), "appear_styles");
        EXPECT_EQ(list.PagesCount(), static_cast<int>(c.pages.size()));
        EXPECT_EQ(views.styles->Find("box/more")->IsVisible(), c.more);
        const int total = static_cast<int>(c.pages.size());
        // Goes one turn past the last page to see the list wrap round: with three pages, turn 3
        // expects index 0 and "1/3" again.
        for (int turn = 0; turn <= total; ++turn) {
            const auto& page = c.pages[static_cast<std::size_t>(turn % total)];
            EXPECT_EQ(list.CurrentPageIndex(), turn % total);
            // The label counts from 1 and the index from 0, so index 2 of three pages reads "3/3".
            // It is filled in even for a single page, where the button is hidden.
            EXPECT_EQ(Text("panels/styles/box/more/text"), fmt::format("{}/{}", turn % total + 1, total));
            std::vector<std::string> shown;
            for (StylesPageElement& element : list.Elements()) {
                // A short page hides the elements it does not need, so only the visible ones are
                // compared. On the third page of nine styles that leaves just style_8.
                if (element.Root()->IsVisible()) shown.push_back(element.StyleId());
            }
            EXPECT_EQ(shown, page) << "page " << turn % total;
            if (c.more) {
                list.MoreClick_GUIAction();
                EXPECT_EQ(WardrobeState(), "change_styles_page");
            } else {
                // With a single page there is nothing to turn to, and turn 1 would only check the
                // same page again.
                break;
            }
        }
        // Reopening starts on the first page again.
        list.MoreClick_GUIAction();
        // For nine styles the loop's four clicks end on index 1 and the click above moves to 2, so
        // the 0 expected next can only come from the reopening.
        list.OpenClose(true, CustomizeType::outfit);
        EXPECT_EQ(list.CurrentPageIndex(), 0);
        EXPECT_EQ(Text("panels/styles/box/more/text"), fmt::format("1/{}", total));
        // The button and the elements are hidden by the call itself: they are checked without a
        // tick, while "close_styles" has only begun.
        list.OpenClose(false, CustomizeType::outfit);
        EXPECT_EQ(WardrobeState(), "close_styles");
        EXPECT_FALSE(views.styles->Find("box/more")->IsVisible());
        EXPECT_FALSE(views.styles->Find("box/elements/element_0")->IsVisible());
    }
}

TEST_F(WardrobeTest, AStyleElementNamesItsStyleInTheBooksTextsAndOpensItsItems) {
    wardrobe->Open();
    ASSERT_TRUE(ReachWardrobe("idle_main"));
    ASSERT_TRUE(Tap("panels/main_group/box/hair"));
    ASSERT_TRUE(ReachWardrobe("idle_styles"));
    // The header comes from the interface texts and the element's name from the book's, so the two
    // checks cover both sources.
    EXPECT_EQ(Text("panels/styles/box/header"), "Hair styles");
    EXPECT_EQ(Text("panels/styles/box/elements/element_0/name"), "Name of simple");
    ASSERT_TRUE(Tap("panels/styles/box/elements/element_0/name"));  // the label's tap reaches its button
    // Checked straight after the tap, before the state can move on to "idle_full_item".
    EXPECT_EQ(WardrobeState(), "change_styles_to_full_item");
    EXPECT_EQ(wardrobe->CurrentCustomizeType(), CustomizeType::head);
    // Only the ids of the tapped style, in the style's order; h_curls belongs to "fancy" and must
    // not appear.
    EXPECT_EQ(wardrobe->CustomizeIds(), (std::vector<std::string>{"h_bob", "h_braid"}));
    EXPECT_EQ(Text("panels/full_item/box/back_to_styles/text"), "Back to Hair styles");
}

// Each panel's toggle minimizes it in its idle state and restores it in its hidden state; in any
// other state it does nothing.
TEST_F(WardrobeTest, EveryPanelMinimizesAndRestoresWithItsToggleOnlyWhileIdle) {
    WardrobeAnimationController& animation = wardrobe->Animation();
    // These are the endings of the state names, so "styles" gives idle_styles, hide_styles,
    // hidden_styles and show_styles. The toggles below stand in the same order, because one index
    // picks both.
    const std::string panels[] = {"main", "styles", "full_item", "parted_item"};
    const std::function<void()> toggles[] = {[&] { animation.ChangeStateMain(); },
                                             [&] { animation.ChangeStateStyles(); },
                                             [&] { animation.ChangeStateFullItem(); },
                                             [&] { animation.ChangeStatePartedItem(); }};
    // Shown without Open, so the loop itself chooses the state each panel starts from.
    wardrobe->Window().Show();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(panels[i]);
        animation.PlayWardrobeAnimation("idle_" + panels[i]);
        toggles[i]();
        EXPECT_EQ(WardrobeState(), "hide_" + panels[i]);
        toggles[i]();  // while it moves: nothing
        EXPECT_EQ(WardrobeState(), "hide_" + panels[i]);
        ASSERT_TRUE(ReachWardrobe("hidden_" + panels[i]));
        toggles[i]();
        EXPECT_EQ(WardrobeState(), "show_" + panels[i]);
        ASSERT_TRUE(ReachWardrobe("idle_" + panels[i]));
        // This state belongs to no panel, so none of the toggles may react to it.
        animation.PlayWardrobeAnimation("idle_closed_all");
        toggles[i]();
        EXPECT_EQ(WardrobeState(), "idle_closed_all");
    }
}

// Every named state exists with its followers, and the moments the states report reach the
// window: the background, the preview and the window's hiding.
TEST_F(WardrobeTest, TheNamedStatesFollowEachOtherAndReportTheirMoments) {
    // Each pair is a state and the one it has to reach by itself, with nothing else asked to play.
    // Entering and applying states end in an idle state, hiding ones in a hidden state.
    const std::pair<const char*, const char*> follows[] = {
        {"appear_wardrobe_full", "idle_main"},         {"show_main", "idle_main"},
        {"hide_main", "hidden_main"},                  {"change_main_to_styles", "idle_styles"},
        {"appear_styles", "idle_styles"},              {"close_styles", "idle_main"},
        {"change_styles_page", "idle_styles"},         {"hide_styles", "hidden_styles"},
        {"show_styles", "idle_styles"},                {"change_styles_to_full_item", "idle_full_item"},
        {"appear_full_item", "idle_full_item"},        {"hide_full_item", "hidden_full_item"},
        {"show_full_item", "idle_full_item"},          {"apply_free_full_item", "idle_full_item"},
        {"apply_premium_full_item", "idle_full_item"}, {"appear_wardrobe_parted", "idle_parted_item"},
        {"hide_parted_item", "hidden_parted_item"},    {"show_parted_item", "idle_parted_item"},
    };
    wardrobe->Window().Show();
    for (const auto& [state, next] : follows) {
        wardrobe->Animation().PlayWardrobeAnimation(state);
        // Without this check a state that never started could pass: "appear_wardrobe_full" leaves
        // "idle_main" playing, and that is also what "show_main" has to reach.
        ASSERT_EQ(WardrobeState(), state);
        EXPECT_TRUE(ReachWardrobe(next)) << state << " -> " << next;
    }
    for (const char* state : {"wardrobe_change_left_click", "wardrobe_change_right_click", "appear"}) {
        wardrobe->Animation().PlayPreviewAnimation(state);
        ASSERT_EQ(PreviewState(), state);
        // The preview has states of its own and gets 60 ticks, 1.2 s, against the 3 s that
        // ReachWardrobe allows.
        EXPECT_TRUE(TicksUntil([&] { return PreviewState() == "wardrobe_idle"; }, 60) >= 0) << state;
    }
    wardrobe->Animation().PlayPreviewAnimation("hide");
    EXPECT_TRUE(TicksUntil([&] { return PreviewState() == "hidden"; }, 60) >= 0);

    // Closing states hide the background and then the window.
    for (const char* state : {"close_main", "close_parted_item", "apply_free_parted_item", "apply_premium_parted_item"}) {
        SCOPED_TRACE(state);
        // The round before ended with the window hidden and the preview gone, so each round sets
        // up an open wardrobe again.
        wardrobe->Window().Show();
        wardrobe->BackgroundShowHide(true);
        wardrobe->Animation().PlayPreviewAnimation("wardrobe_idle");
        wardrobe->Animation().PlayWardrobeAnimation(state);
        // The backdrop goes first, and the preview must be on its way out by then. The window
        // follows within another 100 ticks, and both containers have to end in their closed
        // states.
        ASSERT_TRUE(TicksUntil([&] { return !Shown("backdrop"); }, 100) >= 0);
        EXPECT_EQ(PreviewState(), "hide");
        ASSERT_TRUE(TicksUntil([&] { return !wardrobe->IsShown(); }, 100) >= 0);
        EXPECT_EQ(WardrobeState(), "idle_closed_all");
        EXPECT_EQ(PreviewState(), "hidden");
    }
}

TEST_F(WardrobeTest, TheWindowShowsThePartsBackgroundPicture) {
    book.background = std::make_shared<Core::PictureAsset>(
        Core::PictureAsset{"stories/test/backgrounds/cabin", Testing::PngHeader(1280, 1920)});
    wardrobe->Open();
    Tick();
    EXPECT_TRUE(Shown("backdrop/picture"));
    EXPECT_EQ(views.background->Picture(), "stories/test/backgrounds/cabin");
    // A part without a picture: the backdrop's colour alone.
    book.background = nullptr;
    // Hidden first so that the second Open starts afresh; the cabin picture from the first must
    // not stay behind.
    wardrobe->Window().Hide();
    wardrobe->Open();
    Tick();
    EXPECT_TRUE(Shown("backdrop"));
    EXPECT_FALSE(Shown("backdrop/picture"));
}

class RecordingGameAnalytics final : public IGameAnalyticsService {
public:
    void SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }
    // Recorded with an empty parameter set, so both overloads end up in one list and can be
    // compared in the same way.
    void SendCustomEvent(std::string_view name) override { events.emplace_back(std::string(name), AnalyticsParameters{}); }
    std::vector<std::pair<std::string, AnalyticsParameters>> events;
};

TEST(WardrobeAnalyticsTest, ChangeCustomizeEventCarriesTheBookTheChapterAndBothIds) {
    auto service = std::make_shared<RecordingGameAnalytics>();
    AnalyticsHelper::SetServices(service, nullptr);
    WardrobeAnalytics analytics;
    analytics.ChangeCustomizeEvent("demo", "chapter_1", "a", "b", CustomizeType::outfit);
    EXPECT_TRUE(service->events.empty());  // dropped until the services are started
    AnalyticsHelper::IsEnabled = true;
    analytics.ChangeCustomizeEvent("demo", "chapter_1", "demo_head_bob", "demo_head_curls", CustomizeType::head);
    // Exactly one event: the one sent before IsEnabled was set is dropped for good, not held back
    // and sent later.
    ASSERT_EQ(service->events.size(), 1u);
    EXPECT_EQ(service->events[0].first, "change_customize");
    // The language is not an argument of the event, so the expected value is read from
    // LanguageHelper too and the test holds in any current language.
    AnalyticsParameters expected;
    expected.Add("book_id", "demo")
        .Add("chapter_id", "chapter_1")
        .Add("language", Core::LanguageHelper::CurrentLanguage())
        .Add("old_customize_id", "demo_head_bob")
        .Add("new_customize_id", "demo_head_curls")
        .Add("customize_type", "head");
    EXPECT_EQ(service->events[0].second, expected);
    // The services and the flag are static and shared by the whole test program, so they are put
    // back for the tests that follow.
    AnalyticsHelper::Reset();
}

// Every interface text the wardrobe shows is in both languages' tables.
TEST(WardrobeTexts, EveryInterfaceKeyIsInEnglishAndRussian) {
    for (const char* language : {"en", "ru"}) {
        const auto path = Testing::ContentDir() / "localization" / (std::string("ui_localization_") + language + ".json");
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The same seven keys that FakeWardrobeTexts answers; a new interface text belongs in both
        // lists.
        for (const char* key : {"apply_free_btn_text", "buy_premium_btn_text", "back_to", "hairstyles", "outfitstyles",
                                "wardrobe_title", "wardrobe_back_to_story"}) {
            // Searches the raw text instead of parsing it, so the colon has to follow the key's
            // closing quote directly. The opening quote keeps "back_to" from matching inside
            // "wardrobe_back_to_story".
            EXPECT_NE(text.find(std::string("\"") + key + "\":"), std::string::npos) << language << ": " << key;
        }
    }
}

}  // namespace
}  // namespace Quillon::Game::WardrobeTesting
