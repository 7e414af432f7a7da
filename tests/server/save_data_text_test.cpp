// The stored text of a save: written straight from the entity, it is byte for byte what the
// client's own writer (the save data's JSON tree) makes of the same entity, and reads back to it.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "server/save_data_json.h"

namespace Quillon::Server {
namespace {

using Core::StorySaveDataEntity;

StorySaveDataEntity Filled() {
    StorySaveDataEntity data;
    data.HeroName = "Mira";
    data.LastBgImageId = "harbour";
    data.LastSoundId = "waves";
    data.LastChapterId = "lighthouse_ch2";
    data.LastPartId = "lighthouse_2_1";
    data.LastStepId = 14;
    data.LastHeroId = "hero_a";
    data.LastHeroClothId = "outfit_plain";
    data.LastHeroHeadId = "head_short";
    data.HeroOutfitIdBeforeForce = "outfit_coat";
    data.HeroHeadIdBeforeForce = "head_long";
    data.CompletedChapters->Add("lighthouse_ch1");
    data.CompletedChapters->Add("lighthouse_ch0");
    data.BookComplete = true;
    *data.UsedOptions = {"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch1_rope", ""};
    return data;
}

TEST(SaveDataTextTest, IsTheBytesTheTreeWouldWriteAndReadsBack) {
    struct Case {
        const char* name;
        StorySaveDataEntity data;
    };
    std::vector<Case> cases;
    cases.push_back({"a new entity", StorySaveDataEntity()});
    cases.push_back({"every member set", Filled()});
    {
        StorySaveDataEntity data = Filled();
        data.HeroName = "Мира \"the\" \\brave\\ 😀\n\t\r\b\f\x01\x1f\x7f";
        cases.push_back({"escapes, control characters and other scripts", data});
    }
    {
        StorySaveDataEntity data = Filled();
        // A lead byte without its continuation, a surrogate, an overlong form, a stray continuation.
        data.HeroName = "cut \xD0 here, \xED\xA0\x80 \xC0\xAF \x80 end";
        data.UsedOptions->push_back("opt\xF4\x90\x80\x80");
        cases.push_back({"broken UTF-8", data});
    }
    for (const std::int32_t step : {0, -1, INT32_MIN, INT32_MAX}) {
        StorySaveDataEntity data = Filled();
        data.LastStepId = step;
        cases.push_back({"the step at its limits", data});
    }
    {
        StorySaveDataEntity data = Filled();
        data.CompletedChapters.reset();
        data.UsedOptions.reset();
        data.BookComplete = false;
        cases.push_back({"lists that are not there", data});
    }
    for (const Case& c : cases) {
        const std::string text = SaveDataText(c.data);
        EXPECT_EQ(text, SaveDataJson(c.data).ToString()) << c.name;
        const Core::JsonNode parsed = Core::ParseJson(text);
        ASSERT_TRUE(parsed.IsObject()) << c.name << ": " << text;
        EXPECT_EQ(SaveDataText(ReadSaveData(parsed)), text) << c.name << ": what is read back writes the same";
    }
}

}  // namespace
}  // namespace Quillon::Server
