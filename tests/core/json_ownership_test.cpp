// Who owns what in a parsed document: parts copied or moved out outlive it, edits made to it after
// the parse are kept and freed with it, and the document itself moves and nests like any node.
// (Run under the sanitizer build, a part that still pointed into a freed document, or an edit the
// document forgot to free, fails here.)

#include "core/json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Quillon::Core::JsonNode;
using Quillon::Core::ParseJson;

namespace {

const std::string kLong = "a text well past the thirty-one bytes a node keeps in itself";
const std::string kLongKey = "a key longer than the short-string buffer";

// Objects narrow and wide (the index), arrays, long and short strings, numbers, a long key.
std::string SampleText() {
    std::string wide = "{";
    for (int i = 0; i < 20; ++i) wide += (i ? "," : "") + std::string("\"w") + std::to_string(i) + "\":\"" + kLong + std::to_string(i) + "\"";
    wide += "}";
    return "{\"list\":[1,2.5,\"" + kLong + "\",[true,null,{\"k\":\"v\"}]],\"obj\":{\"s\":\"short\",\"l\":\"" + kLong +
           "\"},\"wide\":" + wide + ",\"" + kLongKey + "\":{\"deep\":[[\"" + kLong + "\"]]}}";
}

}  // namespace

TEST(JsonOwnership, PartsMovedOrCopiedOutOutliveTheDocument) {
    const JsonNode reference = ParseJson(SampleText());
    ASSERT_TRUE(reference.IsObject());
    JsonNode moved, copied, assigned, longString;
    std::vector<JsonNode> kept;
    {
        JsonNode doc = ParseJson(SampleText());
        moved = std::move(*doc.Find("list"));
        copied = doc["wide"];
        assigned = JsonNode(1);
        assigned = doc[kLongKey];
        longString = std::move(*doc.Find("obj")->Find("l"));
        kept.push_back(std::move(*doc.Find("obj")));
        EXPECT_TRUE(doc["list"].IsEmpty());  // a moved-out part leaves an empty node behind
    }
    EXPECT_EQ(moved, reference["list"]);
    EXPECT_EQ(moved[2].AsString(), kLong);
    EXPECT_EQ(copied, reference["wide"]);
    EXPECT_EQ(copied["w19"].AsString(), kLong + "19");
    EXPECT_EQ(assigned, reference[kLongKey]);
    EXPECT_EQ(longString.AsString(), kLong);
    EXPECT_EQ(kept[0]["s"].AsString(), "short");
    EXPECT_TRUE(kept[0]["l"].IsEmpty());
    // The parts are ordinary trees now: they grow and copy like any other.
    moved.Push(kLong);
    EXPECT_EQ(moved.Count(), 5u);
}

TEST(JsonOwnership, TakenMembersAndStringsOutliveTheDocument) {
    std::vector<Quillon::Core::JsonMember> members;
    std::string text;
    {
        JsonNode doc = ParseJson(SampleText());
        members = doc.Find("wide")->TakeMembers();
        text = doc.Find("obj")->Find("l")->TakeString();
        EXPECT_EQ(doc["wide"].Count(), 0u);
        EXPECT_EQ(doc["obj"]["l"].AsString(), "");
    }
    ASSERT_EQ(members.size(), 20u);
    EXPECT_EQ(members[7].first, "w7");
    EXPECT_EQ(members[7].second.AsString(), kLong + "7");
    EXPECT_EQ(text, kLong);
}

TEST(JsonOwnership, EditsToAParsedDocumentAreKept) {
    JsonNode doc = ParseJson(SampleText());
    JsonNode& list = *doc.Find("list");
    for (int i = 0; i < 50; ++i) list.Push(kLong + std::to_string(i));  // grows past its parsed size
    list.At(3)->Push(JsonNode::Object()).Set(kLongKey, kLong);
    doc.Find("obj")->Set("added", JsonNode::Array()).Push(kLong);
    doc.Find("obj")->Set("s", JsonNode(7));
    JsonNode& wide = *doc.Find("wide");
    EXPECT_TRUE(wide.Remove("w3"));
    wide.Set("w3", "back at the end");
    *doc.Find(kLongKey)->Find("deep")->At(0) = ParseJson("{\"other\":\"" + kLong + "\"}");
    doc.Set("fresh", ParseJson("[\"" + kLong + "\"]"));

    EXPECT_EQ(doc["list"].Count(), 54u);
    EXPECT_EQ(doc["list"][53].AsString(), kLong + "49");
    EXPECT_EQ(doc["list"][3][3][kLongKey].AsString(), kLong);
    EXPECT_EQ(doc["obj"].ToString(), "{\"s\":7,\"l\":\"" + kLong + "\",\"added\":[\"" + kLong + "\"]}");
    EXPECT_EQ(doc["wide"].Count(), 20u);  // (a new member of doc moved its members: look them up again)
    EXPECT_EQ(doc["wide"].Members().back().first, "w3");
    EXPECT_EQ(doc["wide"]["w4"].AsString(), kLong + "4");
    EXPECT_EQ(doc[kLongKey]["deep"][0]["other"].AsString(), kLong);
    EXPECT_EQ(doc["fresh"][0].AsString(), kLong);

    // The edited document writes out and reads back the same, and copies equal it.
    EXPECT_EQ(ParseJson(doc.ToString()), doc);
    const JsonNode copy = doc;
    EXPECT_EQ(copy, doc);
}

TEST(JsonOwnership, WholeDocumentsMoveAndNest) {
    JsonNode outer = JsonNode::Object();
    {
        JsonNode doc = ParseJson(SampleText());
        JsonNode again = std::move(doc);  // the document itself moves without a copy
        EXPECT_TRUE(doc.IsEmpty());
        outer.Set("doc", std::move(again));
    }
    EXPECT_EQ(outer["doc"]["obj"]["l"].AsString(), kLong);

    // A parsed document nested in another parsed document, then taken back out of it.
    JsonNode host = ParseJson(R"({"slot": 0, "other": [1]})");
    *host.Find("slot") = std::move(*outer.Find("doc"));
    JsonNode back = std::move(*host.Find("slot"));
    host = JsonNode();
    EXPECT_EQ(back["wide"]["w0"].AsString(), kLong + "0");
    EXPECT_EQ(back, ParseJson(SampleText()));

    // A document replaced by one of its own parts.
    back = std::move(*back.Find("obj"));
    EXPECT_EQ(back.ToString(), "{\"s\":\"short\",\"l\":\"" + kLong + "\"}");
}

TEST(JsonOwnership, ManyDocumentsInTurnReadTheirOwnText) {
    // Documents made and dropped in turn (their memory used again) and kept side by side.
    std::vector<JsonNode> alive;
    for (int round = 0; round < 40; ++round) {
        std::string text = "[";
        for (int i = 0; i < 100 * (round % 7 + 1); ++i) text += (i ? "," : "") + std::string("\"") + kLong + std::to_string(round) + "\"";
        text += "]";
        JsonNode doc = ParseJson(text);
        ASSERT_EQ(doc.Count(), static_cast<std::size_t>(100 * (round % 7 + 1)));
        EXPECT_EQ(doc[0].AsString(), kLong + std::to_string(round));
        if (round % 5 == 0) alive.push_back(std::move(doc));
    }
    for (std::size_t i = 0; i < alive.size(); ++i) EXPECT_EQ(alive[i][99].AsString(), kLong + std::to_string(i * 5));
}

TEST(JsonOwnership, KeysOfEveryLengthAreKeptAndMatchedExactly) {
    // Keys that share length and first byte and differ only at the end or in the middle, each
    // given twice: one member per key, the last value, the first place.
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string a(length, 'k');
        std::string b = a, c = a;
        b.back() = 'z';
        c[length / 2] = 'm';
        const std::string text = "{\"" + a + "\":1,\"" + b + "\":2,\"" + c + "\":3,\"\":4,\"" + a + "\":5,\"" + c + "\":6}";
        const JsonNode doc = ParseJson(text);
        ASSERT_TRUE(doc.IsObject()) << text;
        ASSERT_EQ(doc.Count(), 4u) << text;
        EXPECT_EQ(doc.Members()[0].first, a) << text;
        EXPECT_EQ(doc.Members()[2].first, c) << text;
        EXPECT_EQ(doc[a].AsInt(), 5) << text;
        EXPECT_EQ(doc[b].AsInt(), 2) << text;
        EXPECT_EQ(doc[c].AsInt(), 6) << text;
        EXPECT_EQ(doc[""].AsInt(), 4) << text;
        EXPECT_EQ(ParseJson(doc.ToString()), doc) << text;
    }
}
