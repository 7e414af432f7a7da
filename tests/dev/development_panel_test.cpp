// The developer panel and its part switcher on their own layout (resources/ui/developer_panel.json):
// hidden until its toggle shows it, each button doing its one thing, the buttons whose service the
// build lacks dimmed and inert, and the part switcher's filter and jump.

#include "dev/development_block_controller.h"

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/scheduler.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "platform/view_tree.h"
#include "tasks/i_rate_app_controller.h"
#include "ui/windows/messages_window.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Quillon::Dev {
namespace {

using Platform::ButtonView;
using Platform::TextView;

const std::filesystem::path kResources = std::filesystem::path(QUILLON_SOURCE_DIR) / "resources";

// This service is an interface pointer rather than a callback, so its calls are counted here and
// leave no entry in done.
class CountingRateApp final : public Game::IRateAppController {
public:
    void Open() override { ++opened; }
    int opened = 0;
};

// Puts the developer panel and the messages window in one view tree, with services that record
// their calls instead of acting. The window is declared after the tree and the scheduler it uses,
// so it is destroyed before them.
class DevelopmentPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed on from the start: warnings do not reach the sink while logs are off, and the
        // logs button is expected to begin at "Logs: on".
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            if (level == Core::LogLevel::Warning) warnings.emplace_back(text);
        });
        auto panel = Platform::LoadScreen(kResources, "developer_panel");
        ASSERT_TRUE(panel.Ok()) << panel.error;
        root = tree.Root().AddChild(std::move(panel.root));
        auto messagesView = Platform::LoadScreen(kResources, "messages_window");
        ASSERT_TRUE(messagesView.Ok()) << messagesView.error;
        messages = std::make_unique<Game::MessagesWindow>(*tree.Root().AddChild(std::move(messagesView.root)), scheduler);
        // Two entries of different types, so that clearing the settings can be seen to remove more
        // than the save.
        settings.SetString("LOCAL_SAVE", "{}");
        settings.SetInt("sound", 1);
    }
    void TearDown() override {
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
        // TearDown runs before the fixture's members are destroyed, so the tree, scheduler and
        // window still exist while the singletons go.
        Platform::TearDownAllSingletons();
    }

    // Everything a build with every service has, each recorded.
    DevelopmentServices AllServices() {
        // The callbacks capture the fixture and append to its done list, so the result must not
        // outlive the test. Tests take the full set and blank out single services to imitate a
        // smaller build.
        DevelopmentServices services;
        services.messages = messages.get();
        services.settings = &settings;
        services.quit = [this] { done.push_back("quit"); };
        services.completeChapter = [this] { done.push_back("complete chapter"); };
        services.rateApp = &rateApp;
        services.notEnoughGems = [this] { done.push_back("gems popup"); };
        services.notEnoughKeys = [this] { done.push_back("keys popup"); };
        services.offerwall = [this] { done.push_back("offerwall"); };
        services.rewardedVideo = [this](const std::string& placement) { done.push_back("video " + placement); };
        services.clearServerData = [this] { done.push_back("clear server data"); };
        services.requestResource = [this] { done.push_back("request resource"); };
        // Reads the fixture's list at the time of the call, so a part added later shows up once
        // the switcher asks again.
        services.parts.getParts = [this] { return parts; };
        services.parts.changeCurrentPart = [this](const std::string& id) {
            // Stands for a jump that fails: it throws before anything is recorded in done.
            if (id == "broken_1_9") throw std::runtime_error("ChangeCurrentPart broken_1_9: no such part");
            done.push_back("go to " + id);
        };
        return services;
    }
    // Throws with the button's name when the layout has no such button, so a renamed view fails
    // clearly instead of through a null pointer.
    ButtonView& Button(const std::string& name) {
        auto* button = root->FindAs<ButtonView>("panel/box/buttons/" + name);
        if (button == nullptr) throw std::runtime_error("no button " + name);
        return *button;
    }
    std::string Label(const std::string& path) {
        // A missing text view yields a marker with its path, which then shows up in the failed
        // comparison.
        auto* text = root->FindAs<TextView>(path);
        return text != nullptr ? text->Text() : "<no text " + path + ">";
    }

    Platform::ViewTree tree{1080, 1920};
    Platform::Scheduler scheduler;
    Platform::View* root = nullptr;
    std::unique_ptr<Game::MessagesWindow> messages;
    Platform::MemorySettingsStore settings;
    CountingRateApp rateApp;
    // demo_12_3 is a near miss for the filter "_2": it holds a 2, but not directly after an
    // underscore.
    std::vector<std::string> parts = {"demo_1_1", "demo_1_2", "demo_2_1", "demo_2_2", "demo_12_3"};
    std::vector<std::string> done, warnings;
};

TEST_F(DevelopmentPanelTest, HiddenUntilItsToggleShowsIt) {
    DevelopmentBlockController panel(*root, AllServices());
    EXPECT_FALSE(panel.IsShown());
    root->FindAs<ButtonView>("toggle")->Click();
    EXPECT_TRUE(panel.IsShown());
    root->FindAs<ButtonView>("panel/box/close")->Click();
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(DevelopmentPanelTest, EachButtonDoesItsOneThing) {
    DevelopmentBlockController panel(*root, AllServices());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"offerwall", "offerwall"},          {"rewarded", "video another_gems"},
        {"keys_popup", "keys popup"},        {"gems_popup", "gems popup"},
        {"complete_chapter", "complete chapter"}, {"clear_server", "clear server data"},
        {"request_resource", "request resource"}};
    for (const auto& [button, effect] : cases) {
        done.clear();
        EXPECT_TRUE(Button(button).IsInteractable()) << button;
        Button(button).Click();
        // Compares the whole list, emptied before each click, so a button that does something
        // extra or acts twice fails too.
        EXPECT_EQ(done, (std::vector<std::string>{effect})) << button;
    }
    Button("review_app").Click();
    EXPECT_EQ(rateApp.opened, 1);

    // The error message, whose button closes it.
    Button("error_message").Click();
    ASSERT_TRUE(messages->InfoMessage()->IsOpen());
    Platform::View* box = messages->Window();
    EXPECT_EQ(box->FindAs<TextView>("info_message/inner/panel/title")->Text(), "Error message");
    EXPECT_EQ(box->FindAs<TextView>("info_message/inner/panel/text")->Text(), "This is test error");
    EXPECT_EQ(box->FindAs<TextView>("info_message/inner/panel/button/label")->Text(), "OK");
    box->FindAs<ButtonView>("info_message/inner/panel/button")->Click();
    // Lets a second of scheduler time pass after the click before checking that the message has
    // closed.
    scheduler.StepSeconds(1.0);
    EXPECT_FALSE(messages->InfoMessage()->IsOpen());

    // Clearing the settings deletes every one and quits.
    done.clear();
    Button("clear_settings").Click();
    EXPECT_FALSE(settings.HasKey("LOCAL_SAVE"));
    EXPECT_FALSE(settings.HasKey("sound"));
    EXPECT_EQ(done, (std::vector<std::string>{"quit"}));

    // The logs switch, with its label saying which way it is.
    EXPECT_EQ(Label("panel/box/buttons/logs/label"), "Logs: on");
    Button("logs").Click();
    EXPECT_FALSE(Core::GameLogger::EnabledLogs);
    EXPECT_EQ(Label("panel/box/buttons/logs/label"), "Logs: off");
    Button("logs").Click();
    EXPECT_TRUE(Core::GameLogger::EnabledLogs);
}

TEST_F(DevelopmentPanelTest, AButtonWhoseServiceTheBuildLacksIsDimmedAndDoesNothing) {
    DevelopmentServices services = AllServices();
    // Assigning nullptr empties the callback, which is how a build without the service looks to
    // the panel.
    services.offerwall = nullptr;
    services.rewardedVideo = nullptr;
    DevelopmentBlockController panel(*root, std::move(services));
    for (const char* name : {"offerwall", "rewarded"}) {
        EXPECT_FALSE(Button(name).IsInteractable()) << name;
        EXPECT_LT(Button(name).Opacity(), 1.0f) << name;
        // Clicks anyway: besides looking dimmed, the button must leave done empty. keys_popup,
        // whose service is still set, stays usable.
        Button(name).Click();
    }
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(Button("keys_popup").IsInteractable());
}

TEST_F(DevelopmentPanelTest, ThePartSwitcherFiltersThePartsAndJumpsToTheSelectedOne) {
    DevelopmentBlockController panel(*root, AllServices());
    Button("parts").Click();
    // Fetched after the click on "parts", which is expected to leave the full list both in the
    // dropdown and on show.
    ChapterPartSwitchController& switcher = *panel.PartSwitch();
    EXPECT_EQ(switcher.DropdownOptions(), parts);
    EXPECT_EQ(switcher.ShownOptions(), parts);
    EXPECT_EQ(Label("panel/box/part_switch/list/entry_0/label"), "demo_1_1");

    // Typing "_2" leaves only the part ids that contain it, in order.
    auto* filter = root->FindAs<Platform::InputFieldView>("panel/box/part_switch/filter");
    ASSERT_NE(filter, nullptr);
    filter->SetText("_2");
    // Passes the typed text on directly, so the check does not depend on how the field reports its
    // changes.
    switcher.RefreshPartsOptionsList(filter->Text());
    EXPECT_EQ(switcher.ShownOptions(), (std::vector<std::string>{"demo_1_2", "demo_2_1", "demo_2_2"}));
    // Three matches fill entry_0 to entry_2, so the next entry must be hidden rather than keep its
    // old label.
    EXPECT_FALSE(root->Find("panel/box/part_switch/list/entry_3")->IsVisible());

    // Tapping an entry selects it; Go jumps there.
    root->FindAs<ButtonView>("panel/box/part_switch/list/entry_2")->Click();
    root->FindAs<ButtonView>("panel/box/part_switch/go")->Click();
    // Entry numbers count the filtered list: entry_2 is demo_2_2 here, while index 2 of the full
    // list would be demo_2_1.
    EXPECT_EQ(done, (std::vector<std::string>{"go to demo_2_2"}));

    // Nothing shown: Go does nothing; a failing jump is a warning with its message.
    switcher.RefreshPartsOptionsList("_9");
    EXPECT_TRUE(switcher.ShownOptions().empty());
    EXPECT_EQ(Label("panel/box/part_switch/more"), "No part matches");
    switcher.GoToPartTest_GUIAction();
    // Still the one earlier jump, so Go added nothing with an empty list.
    EXPECT_EQ(done.size(), 1u);
    parts.push_back("broken_1_9");
    // Fetches the parts again, since the new one was added after the switcher had read them. The
    // filter then leaves it as the single entry, and Go takes it without a tap.
    switcher.InitPartsDropdown();
    switcher.RefreshPartsOptionsList("broken");
    switcher.GoToPartTest_GUIAction();
    ASSERT_FALSE(warnings.empty());
    // The exception does not leave the switcher: its message arrives as a warning line, with the
    // prefix that LogWarning adds.
    EXPECT_EQ(warnings.back(), "[ERROR] ChangeCurrentPart broken_1_9: no such part");
}

TEST_F(DevelopmentPanelTest, ALongListShowsItsFirstEntriesAndHowManyMore) {
    // The long list has to be in place before "parts" is clicked, because the click fills the
    // switcher from it.
    parts.clear();
    for (int i = 1; i <= 12; ++i) parts.push_back("long_1_" + std::to_string(i));
    DevelopmentBlockController panel(*root, AllServices());
    Button("parts").Click();
    EXPECT_TRUE(root->Find("panel/box/part_switch/list/entry_6")->IsVisible());
    EXPECT_EQ(root->Find("panel/box/part_switch/list/entry_7"), nullptr);
    // The layout has seven entries, entry_0 to entry_6, so 12 parts leave 12 - 7 = 5 for this
    // line.
    EXPECT_EQ(Label("panel/box/part_switch/more"), "5 more: type to narrow the list");
}

}  // namespace
}  // namespace Quillon::Dev
