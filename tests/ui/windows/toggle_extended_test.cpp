// The sound switch: its stored setting, its four states and the mute it drives, with taps
// routed through hit testing.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/services/memory_settings_store.h"
#include "ui/windows/toggle_extended.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

class ToggleExtendedTest : public Testing::WindowsTest {
protected:
    // Adds a fresh layout and remembers its view, which State() and Tap() use; a test has to
    // create the switch before calling them.
    std::unique_ptr<ToggleExtended> Create() {
        toggleView = &AddScreen("sound_toggle");
        return std::make_unique<ToggleExtended>(*toggleView, settings, muteTarget);
    }
    const std::string& State() const { return toggleView->GetAnimator()->CurrentState(); }
    // ASSERT_TRUE in a helper leaves just the helper, so after a missed tap the test goes on to
    // its next check.
    void Tap() { ASSERT_TRUE(world.TapView("sound_toggle")); }

    // The store and the mute target belong to the fixture, so they outlast a switch and can serve
    // the next one.
    Platform::MemorySettingsStore settings;
    SoundBackendMuteTarget muteTarget{world.Sound()};
    Platform::View* toggleView = nullptr;
};

TEST_F(ToggleExtendedTest, AppliesTheStoredSettingWhenCreated) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool on;
    };
    const Case cases[] = {{"unset", std::nullopt, true}, {"on", 1, true}, {"off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same store serves all rows, so it is emptied first; otherwise the value of an
        // earlier row could remain.
        settings.DeleteAll();
        if (c.stored) settings.SetInt("sound", *c.stored);
        world.Sound().SetMuted(c.on);  // the opposite of what the switch must leave
        auto toggle = Create();
        EXPECT_EQ(toggle->IsSoundOn(), c.on);
        // A new switch goes straight to an idle state, without playing the movement.
        EXPECT_EQ(State(), c.on ? "sound_on_idle" : "sound_off_idle");
        EXPECT_EQ(world.Sound().IsMuted(), !c.on);
        EXPECT_EQ(settings.HasKey("sound"), c.stored.has_value()) << "creating the switch stores nothing";
        toggle.reset();
        // Takes the old view out, so that the next pass finds one view named sound_toggle.
        world.Tree().Root().RemoveChild(toggleView);
    }
}

TEST_F(ToggleExtendedTest, TapsTurnTheSoundOffAndOn) {
    auto toggle = Create();
    Tap();
    EXPECT_EQ(State(), "sound_off");
    EXPECT_FALSE(toggle->IsSoundOn());
    EXPECT_TRUE(world.Sound().IsMuted());
    // The default of -1 tells a missing value from a stored 0. State, mute and setting all change
    // with the tap, before the movement has ended.
    EXPECT_EQ(settings.GetInt("sound", -1), 0);

    world.RunFor(0.3);
    EXPECT_EQ(State(), "sound_off_idle");
    Tap();
    EXPECT_EQ(State(), "sound_on");
    EXPECT_TRUE(toggle->IsSoundOn());
    EXPECT_FALSE(world.Sound().IsMuted());
    EXPECT_EQ(settings.GetInt("sound", -1), 1);
    world.RunFor(0.3);
    EXPECT_EQ(State(), "sound_on_idle");
}

TEST_F(ToggleExtendedTest, TappingWhileTheSwitchMovesChangesNothing) {
    auto toggle = Create();
    Tap();
    world.Frame(0.1);
    Tap();
    EXPECT_EQ(State(), "sound_off");
    // The second tap comes 0.1 s into the movement. A restarted state would show a time of 0 here.
    EXPECT_EQ(toggleView->GetAnimator()->StateTime(), Platform::SecondsToMicroseconds(0.1)) << "not restarted";
    EXPECT_FALSE(toggle->IsSoundOn());
    EXPECT_TRUE(world.Sound().IsMuted());
    EXPECT_EQ(settings.GetInt("sound", -1), 0);

    world.RunFor(0.3);
    Tap();
    world.Frame(0.1);
    Tap();  // moving back on
    EXPECT_EQ(State(), "sound_on");
    EXPECT_TRUE(toggle->IsSoundOn());
    EXPECT_EQ(settings.GetInt("sound", -1), 1);
}

TEST_F(ToggleExtendedTest, TheStoredValueSurvivesANewSwitch) {
    auto toggle = Create();
    Tap();
    toggle.reset();
    world.Tree().Root().RemoveChild(toggleView);
    // Unmuted by hand, so that the mute found below must come from the new switch reading its
    // stored 0.
    world.Sound().SetMuted(false);
    auto again = Create();
    EXPECT_FALSE(again->IsSoundOn());
    EXPECT_EQ(State(), "sound_off_idle");
    EXPECT_TRUE(world.Sound().IsMuted());
}

// A store that keeps nothing (a full disk).
class RefusingStore final : public Platform::ISettingsStore {
public:
    // The setters report failure and the getters below return the caller's default, so nothing
    // written can be read back.
    bool SetInt(std::string_view, int) override { return false; }
    bool SetFloat(std::string_view, float) override { return false; }
    bool SetString(std::string_view, std::string_view) override { return false; }
    int GetInt(std::string_view, int defaultValue) const override { return defaultValue; }
    float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
    std::string GetString(std::string_view, std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }
    bool HasKey(std::string_view) const override { return false; }
    bool DeleteKey(std::string_view) override { return true; }
    bool DeleteAll() override { return true; }
};

TEST_F(ToggleExtendedTest, AStoreThatCannotWriteIsReportedAndTheSwitchStillWorks) {
    RefusingStore store;
    // Create() would pass the fixture's working store, so the switch is built by hand; toggleView
    // is still set for the other helpers.
    toggleView = &AddScreen("sound_toggle");
    ToggleExtended toggle(*toggleView, store, muteTarget);
    Tap();
    EXPECT_TRUE(world.Sound().IsMuted());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("\"sound\""), std::string::npos);
}

TEST_F(ToggleExtendedTest, DestroyedSwitchLeavesItsButtonInert) {
    auto toggle = Create();
    toggle.reset();
    // The view outlives the switch and still takes the tap, so the destructor has to detach the
    // switch from its button.
    Tap();  // would reach a switch that is gone
    EXPECT_EQ(State(), "sound_on_idle");
    EXPECT_FALSE(world.Sound().IsMuted());
}

}  // namespace
}  // namespace Quillon::Game
