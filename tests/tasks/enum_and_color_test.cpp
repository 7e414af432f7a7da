// The enumerations a scenario names by member, and the HTML colours of a background change.

#include "tasks/actor_type.h"
#include "tasks/bg_anim_type.h"
#include "tasks/customize_type.h"
#include "tasks/emotion_type.h"
#include "tasks/html_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Quillon::Game {
namespace {

// Every member's name reads back as that member with its fixed number, and the name differs from
// every other member's. Names in any other case are no members.
template <class E>
void ExpectRoundTrip(const std::vector<std::pair<std::string, int>>& members, std::string_view (*name)(E),
                     std::optional<E> (*fromName)(std::string_view)) {
    for (const auto& [memberName, value] : members) {
        SCOPED_TRACE(memberName);
        const auto parsed = fromName(memberName);
        // Stops the helper before an empty optional is read; the members after the failing one are
        // then not checked.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(static_cast<int>(*parsed), value);
        EXPECT_EQ(name(*parsed), memberName);
        std::string upper = memberName;
        // Flips the case of the first letter only, so none becomes None and Hero becomes hero;
        // both must be refused.
        upper[0] = static_cast<char>(std::islower(static_cast<unsigned char>(upper[0])) ? std::toupper(upper[0]) : std::tolower(upper[0]));
        EXPECT_FALSE(fromName(upper).has_value()) << upper;
    }
    EXPECT_FALSE(fromName("").has_value());
    // A leading space is not trimmed away.
    EXPECT_FALSE(fromName(" " + members.front().first).has_value());
    // 99 is outside the numbers of all the enumerations tested here, and such a value has an empty
    // name instead of failing.
    EXPECT_EQ(name(static_cast<E>(99)), "");
}

TEST(StoryEnumsTest, NamesAndNumbersAsTheDataSpellsThem) {
    // The numbers are written out, so inserting or reordering a member fails here even when the
    // names still read back.
    ExpectRoundTrip<EmotionType>({{"none", 0}, {"neutral", 1}, {"sad", 2}, {"happy", 3}, {"shocked", 4}, {"angry", 5},
                                  {"horny", 6}, {"suspicious", 7}, {"flirty", 8}, {"surprised", 9}},
                                 EmotionTypeName, EmotionTypeFromName);
    ExpectRoundTrip<ActorType>({{"None", 0}, {"Hero", 1}, {"OtherHero", 2}, {"Narrator", 3}, {"Tutorial", 4}, {"Wardrobe", 5}},
                               ActorTypeName, ActorTypeFromName);
    ExpectRoundTrip<CustomizeType>({{"none", 0}, {"character", 1}, {"head", 2}, {"outfit", 3}}, CustomizeTypeName,
                                   CustomizeTypeFromName);
    ExpectRoundTrip<BgAnimType>({{"none", 0}, {"disolve", 1}}, BgAnimTypeName, BgAnimTypeFromName);
    EXPECT_FALSE(BgAnimTypeFromName("dissolve").has_value());  // one s only
}

// The channels run from 0 to 1 and are compared only when valid is true.
struct ColorCase {
    const char* text;
    bool valid;
    float r, g, b, a;
};

TEST(HtmlColorTest, HashFormsAndNames) {
    // Two digits make a channel: 80 is 128, giving 128/255. In the short forms 8 stands for 88,
    // which is 136, giving 136/255. Without alpha digits the colour is opaque. Hex digits may be
    // in either case, but colour names must be in lower case.
    const ColorCase cases[] = {
        {"#000000", true, 0, 0, 0, 1},
        {"#FF8000", true, 1, 128 / 255.0f, 0, 1},
        {"#ff800080", true, 1, 128 / 255.0f, 0, 128 / 255.0f},
        {"#f80", true, 1, 136 / 255.0f, 0, 1},      // each digit repeated
        {"#f808", true, 1, 136 / 255.0f, 0, 136 / 255.0f},
        {"#FFFFFF00", true, 1, 1, 1, 0},
        {"white", true, 1, 1, 1, 1},
        {"red", true, 1, 0, 0, 1},
        {"#12345", false, 0, 0, 0, 0},               // five digits
        {"#1234567", false, 0, 0, 0, 0},
        {"#ggg", false, 0, 0, 0, 0},
        {"#", false, 0, 0, 0, 0},
        {"ff0000", false, 0, 0, 0, 0},               // no hash
        {"Red", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = ParseHtmlColor(c.text);
        // An assertion, because the channel checks below read the colour and need it to be
        // present.
        ASSERT_EQ(color.has_value(), c.valid);
        if (!c.valid) continue;
        // Allows a few units of rounding in the last place, so the parser need not divide exactly
        // as the table does.
        EXPECT_FLOAT_EQ(color->r, c.r);
        EXPECT_FLOAT_EQ(color->g, c.g);
        EXPECT_FLOAT_EQ(color->b, c.b);
        EXPECT_FLOAT_EQ(color->a, c.a);
    }
}

}  // namespace
}  // namespace Quillon::Game
