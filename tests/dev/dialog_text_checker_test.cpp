// The text checker on the fixed-metric layout, where a 10-pixel font fits 20 characters in 100
// pixels and a line is 12 pixels high: which view a key is measured in, what the report says, and
// when the report file is written.

#include "dev/dialog_text_checker.h"

#include "core/game_logger.h"
#include "core/whole_file.h"
#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/services/temp_folder.h"

#include <gtest/gtest.h>

namespace Quillon::Dev {
namespace {

// 20 characters a line, 2 lines: 40 characters fit.
TextViewSettings View(float width = 100, float height = 24) {
    TextViewSettings view;
    view.fontSize = 10;
    view.width = width;
    view.height = height;
    return view;
}

class DialogTextCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            if (level == Core::LogLevel::Warning) warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    DialogTextChecker Checker(std::string table, std::vector<Core::TextAsset> scenarios = {}) {
        settings.textTable = Core::TextAsset{"localization_en", std::move(table)};
        settings.scenarioFiles = std::move(scenarios);
        settings.heroText = View();
        settings.heroName = View(100, 12);  // one line of 20
        settings.optionLabel = View(50, 12);  // one line of 10
        settings.choiceLabel = View();
        settings.dataFolder = folder.Path();
        return DialogTextChecker(settings, layout);
    }

    Platform::FixedMetricTextLayout layout;
    Platform::Testing::TempFolder folder{"text-checker"};
    DialogTextCheckerSettings settings;
    std::vector<std::string> warnings;
};

TEST_F(DialogTextCheckerTest, KeysAreMeasuredInTheirViewAndLeftOutByTheirWords) {
    const std::string long50(50, 'a');  // 40 fit a line view, 20 the name view, 10 an option
    DialogTextChecker checker = Checker(R"({
        "ch1_text_01": ")" + long50 + R"(",
        "ch1_title": ")" + long50 + R"(",
        "hero_outfit_red": ")" + long50 + R"(",
        "ch1_option_tea": "Tea please",
        "ch1_option_coffee": "Cappuccinos!",
        "misc_label": ")" + long50 + R"("
    })");
    checker.CheckLocalization();
    EXPECT_EQ(checker.Report(), (std::vector<std::string>{"Text: ch1_text_01. Not visible characters: 10",
                                                          "Option: ch1_option_coffee. Not visible characters: 2",
                                                          "Name or misc: misc_label. Not visible characters: 30"}));
    // The title and the outfit were not measured at all.
    for (const auto& [key, text] : checker.TextMap()) {
        EXPECT_NE(key, "ch1_title");
        EXPECT_NE(key, "hero_outfit_red");
    }
    EXPECT_EQ(Core::ReadWholeFile(checker.ReportPath()).value_or(""),
              "Text: ch1_text_01. Not visible characters: 10\nOption: ch1_option_coffee. Not visible characters: 2\n"
              "Name or misc: misc_label. Not visible characters: 30\n");
    ASSERT_FALSE(warnings.empty());
    // The game logger writes its warnings as "[ERROR] ...".
    EXPECT_EQ(warnings.front(), "[ERROR] Text: ch1_text_01. Not visible characters: 10");
    EXPECT_EQ(warnings.back(), "[ERROR] Complete");
}

TEST_F(DialogTextCheckerTest, AChoiceTextIsMeasuredInTheChoiceLabelAndNamedByItsOwnKey) {
    // The scenario's choice uses the key "ch1_q": its text goes to the choice label, which fits
    // 40 characters; 52 overflow by 12.
    const Core::TextAsset scenario{"scenario", R"({"p_1_1": [
        {"task": "hero_dialog", "text": "ch1_q", "emotion": "neutral"},
        {"task": "hero_dialog_chose", "text": "ch1_q", "emotion": "happy", "chose": []},
        {"task": "hero_dialog_chose", "text": "ch1_fits", "emotion": "happy", "chose": []}
    ]})"};
    settings.heroName = View(1000, 12);
    DialogTextChecker checker = Checker(R"({"ch1_q": ")" + std::string(52, 'q') + R"(", "ch1_fits": "short"})", {scenario});
    checker.CheckLocalization();
    EXPECT_EQ(checker.Report(), (std::vector<std::string>{"Choice: ch1_q. Not visible characters: 12"}));
    ASSERT_EQ(checker.Overflows().size(), 1u);
    EXPECT_EQ(checker.Overflows()[0].kind, CheckedTextKind::Choice);
    EXPECT_STREQ(checker.Overflows()[0].view, "choice label");
}

TEST_F(DialogTextCheckerTest, WithEveryTextFittingNoReportIsWritten) {
    DialogTextChecker checker = Checker(R"({"ch1_text_01": "It rains.", "ch1_option_tea": "Tea"})");
    checker.CheckLocalization();
    EXPECT_TRUE(checker.Report().empty());
    EXPECT_FALSE(std::filesystem::exists(checker.ReportPath()));
    EXPECT_EQ(warnings, (std::vector<std::string>{"[ERROR] Complete"}));
}

TEST_F(DialogTextCheckerTest, TheHeroNameAndAPricedOptionsNarrowerLabelAreMeasured) {
    const std::string table = R"({"ch1_text_01": "PLAYER_NAME!", "ch1_option_buy": "Buy it!", "ch1_option_buy_more": "Buy it now"})";
    // As written, everything fits.
    DialogTextChecker plain = Checker(table);
    plain.CheckLocalization();
    EXPECT_TRUE(plain.Report().empty());

    // A 50-letter name makes the line 51 characters, 40 of which fit; "Buy it!" in the priced
    // label of 6 characters keeps "Buy " on its one line, and the free "Buy it now" fits its 10.
    settings.playerName = std::string(50, 'W');
    settings.pricedOptionLabel = View(30, 12);
    settings.pricedOptions = {"ch1_option_buy"};
    DialogTextChecker named = Checker(table);
    named.CheckLocalization();
    EXPECT_EQ(named.Report(), (std::vector<std::string>{"Text: ch1_text_01. Not visible characters: 11",
                                                        "Option: ch1_option_buy. Not visible characters: 3"}));
    ASSERT_EQ(named.Overflows().size(), 2u);
    EXPECT_STREQ(named.Overflows()[1].view, "priced option label");
}

}  // namespace
}  // namespace Quillon::Dev
