/*
 * Checks JsonNode and ParseJson from both ends: literal texts are parsed and read back through the
 * typed readers, and trees built with Set and Push are written out with ToString and compared as
 * text. Several tests close the circle by parsing what was written and comparing the two trees.
 * Failures are read through the optional JsonParseError argument, which goes with an empty node as
 * the result. The remaining tests cover node storage: inline strings, assignment from inside the
 * same tree, and trees that cross threads.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

using Quillon::Core::JsonNode;
using Quillon::Core::JsonParseError;
using Quillon::Core::JsonType;
using Quillon::Core::ParseJson;

TEST(JsonTree, MissingKeysAndIndexesReadAsEmptyDefaults) {
    const JsonNode doc = ParseJson(R"({"a": {"b": [1, "x"]}})");
    ASSERT_TRUE(doc.IsObject());
    // No step of the chain needs a check: indexing an empty node by key or by number gives an
    // empty node again.
    const JsonNode& missing = doc["nope"]["deeper"][3];
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.AsString(), "");
    EXPECT_EQ(missing.AsInt(), 0);
    EXPECT_FALSE(missing.AsBool());
    EXPECT_EQ(doc["a"]["b"][0].AsInt(), 1);
    EXPECT_EQ(doc["a"]["b"][1].AsString(), "x");
    // One past the end and a negative index both read as empty; neither throws nor counts from the
    // back.
    EXPECT_TRUE(doc["a"]["b"][2].IsEmpty());
    EXPECT_TRUE(doc["a"]["b"][-1].IsEmpty());
}

TEST(JsonTree, ObjectKeysKeepDocumentOrder) {
    const JsonNode doc = ParseJson(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    std::string order;
    for (const auto& [key, value] : doc.Members()) order += key + ",";
    EXPECT_EQ(order, "zeta,alpha,mid,");
}

TEST(JsonTree, DuplicateKeyKeepsLastValueAtFirstPosition) {
    // The second text repeats the case with eleven distinct keys, so a larger object has to follow
    // the same rule as one of two.
    for (const char* text : {R"({"a": 1, "b": 2, "a": 3})",
                             R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"a":1,"b":2,"a":3})"}) {
        const JsonNode doc = ParseJson(text);
        ASSERT_TRUE(doc.IsObject()) << text;
        EXPECT_EQ(doc["a"].AsInt(), 3) << text;
        std::size_t aCount = 0;
        // Starting at -1 makes a lost "b" fail the order check below; a lost "a" is caught by its
        // count.
        std::ptrdiff_t aPos = -1, bPos = -1, pos = 0;
        for (const auto& member : doc.Members()) {
            if (member.first == "a") { ++aCount; aPos = pos; }
            if (member.first == "b") bPos = pos;
            ++pos;
        }
        EXPECT_EQ(aCount, 1u);
        EXPECT_LT(aPos, bPos);
    }
}

// One JSON value as text and the int it must read as.
struct IntCase {
    const char* json;
    int expected;
};

// Fractions are cut toward zero (-3.99 gives -3) and numbers outside int stop at the nearer limit
// (2147483648 gives INT_MAX). A string counts only if all of it is a number, so "12abc" gives 0.
// Booleans read as 1 and 0, null and containers as 0.
TEST(JsonTree, IntegerReadingRule) {
    const IntCase cases[] = {
        {"42", 42},           {"-7", -7},          {"3.99", 3},        {"-3.99", -3},
        {"1e3", 1000},        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"-2147483649", INT_MIN},
        {"1e300", INT_MAX},   {"-1e300", INT_MIN}, {"9223372036854775807", INT_MAX},
        {"1.5e10", INT_MAX},
        {"\"12\"", 12},       {"\"12abc\"", 0},    {"\"\"", 0},        {"true", 1},
        {"false", 0},         {"null", 0},         {"[1]", 0},         {"{}", 0},
    };
    for (const IntCase& c : cases) {
        const JsonNode doc = ParseJson(std::string("[") + c.json + "]");
        // A text that failed to parse would also read as 0 and pass the zero cases unnoticed, so
        // the array is asserted first.
        ASSERT_TRUE(doc.IsArray()) << c.json;
        EXPECT_EQ(doc[0].AsInt(), c.expected) << c.json;
    }
}

// Numbers and booleans read as their JSON text, null as an empty string. As a boolean, "True"
// counts in spite of its capital, "0" and "yes" do not, and a number is true when it is not zero.
TEST(JsonTree, StringAndBoolReadingRule) {
    const JsonNode doc = ParseJson(R"([12, 1.5, true, null, "True", "0", "yes", 0, 2, {}])");
    EXPECT_EQ(doc[0].AsString(), "12");
    EXPECT_EQ(doc[1].AsString(), "1.5");
    EXPECT_EQ(doc[2].AsString(), "true");
    EXPECT_EQ(doc[3].AsString(), "");
    EXPECT_TRUE(doc[4].AsBool());
    EXPECT_FALSE(doc[5].AsBool());
    EXPECT_FALSE(doc[6].AsBool());
    EXPECT_FALSE(doc[7].AsBool());
    EXPECT_TRUE(doc[8].AsBool());
    EXPECT_FALSE(doc[9].AsBool());
}

TEST(JsonTree, EscapesAndUnicodeRoundTrip) {
    const std::string text = R"({"q":"a\"b\\c\n\u0001 Привет \ud83d\ude00"})";
    const JsonNode doc = ParseJson(text);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["q"].AsString(), "a\"b\\c\n\x01 Привет \xF0\x9F\x98\x80");
    const JsonNode again = ParseJson(doc.ToString());
    EXPECT_EQ(again, doc);
    EXPECT_EQ(doc.ToString(), R"({"q":"a\"b\\c\n\u0001 Привет 😀"})");
}

TEST(JsonTree, WritesCompactAndIndented) {
    JsonNode doc = JsonNode::Object();
    doc.Set("name", "x");
    doc.Set("n", 3);
    // Set returns the stored node, so the list is filled in place. It is filled before the next
    // Set on doc, because adding a member can move the others and leave this reference dangling.
    JsonNode& list = doc.Set("list", JsonNode::Array());
    list.Push(1.5);
    list.Push(false);
    list.Push(JsonNode::Null());
    doc.Set("empty", JsonNode::Object());
    EXPECT_EQ(doc.ToString(), R"({"name":"x","n":3,"list":[1.5,false,null],"empty":{}})");
    // An empty object stays {} on one line even when indenting.
    EXPECT_EQ(doc.ToString(2), "{\n  \"name\": \"x\",\n  \"n\": 3,\n  \"list\": [\n    1.5,\n    false,\n    null\n  ],\n  \"empty\": {}\n}");
}

TEST(JsonTree, SetReplacesInPlaceAndRemoveKeepsOrder) {
    JsonNode doc = ParseJson(R"({"a":1,"b":2,"c":3})");
    doc.Set("a", 10);
    doc.Remove("b");
    doc.Set("d", 4);
    EXPECT_EQ(doc.ToString(), R"({"a":10,"c":3,"d":4})");
    EXPECT_FALSE(doc.Remove("zz"));
}

// Removing every second key shifts the members that remain, so lookups must follow them to their
// new places: 2500 stay, the first of them key1.
TEST(JsonTree, WideObjectLookupsAfterEdits) {
    JsonNode doc = JsonNode::Object();
    for (int i = 0; i < 5000; ++i) doc.Set("key" + std::to_string(i), i);
    for (int i = 0; i < 5000; i += 2) doc.Remove("key" + std::to_string(i));
    EXPECT_EQ(doc.Count(), 2500u);
    EXPECT_EQ(doc["key4999"].AsInt(), 4999);
    EXPECT_TRUE(doc["key4998"].IsEmpty());
    EXPECT_EQ(doc.Members().front().first, "key1");
}

// A text that must not parse, and the last line on which the error may be reported.
struct BadCase {
    const char* text;
    std::size_t line;
};

TEST(JsonTree, ParseErrorsSayWhere) {
    const BadCase cases[] = {
        {"", 1},
        {"   \n  ", 2},
        {"{\"a\": 1,\n \"b\": }", 2},
        {"[1, 2,\n\n tru]", 3},
        {"{\"a\": 1} trailing", 1},
        {"{\"a\": \"unterminated}", 1},
        {"\xff\xfe{}", 1},
        {"{\"bad\": \"\xc3\x28\"}", 1},
    };
    for (const BadCase& c : cases) {
        JsonParseError error;
        const JsonNode doc = ParseJson(c.text, &error);
        EXPECT_TRUE(doc.IsEmpty()) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
        EXPECT_GE(error.line, 1u) << c.text;
        // Only a range is fixed: for "[1, 2,\n\n tru]" any line from 1 to 3 passes, but none past
        // the fault.
        EXPECT_LE(error.line, c.line) << c.text << " -> " << error.ToString();
    }
}

// A depth of 255 must be accepted and 300 refused. The depth of 100000 shows that the refusal
// comes before nesting can use up the stack.
TEST(JsonTree, DeepNestingIsAnErrorNotACrash) {
    for (const int depth : {100, 255, 300, 100000}) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        JsonParseError error;
        const JsonNode doc = ParseJson(text, &error);
        if (depth <= 255) {
            EXPECT_TRUE(doc.IsArray()) << depth << ": " << error.ToString();
        } else {
            EXPECT_TRUE(doc.IsEmpty()) << depth;
            EXPECT_FALSE(error.message.empty());
        }
    }
}

// Thirty digits fit no 64-bit integer. Such a literal fails the whole document, unlike
// 9223372036854775807, which parses and is only limited when read as int.
TEST(JsonTree, IntegerLiteralsBeyond64BitsAreParseErrors) {
    JsonParseError error;
    EXPECT_TRUE(ParseJson("[123456789012345678901234567890]", &error).IsEmpty());
    EXPECT_FALSE(error.message.empty());
}

TEST(JsonTree, ScalarDocumentsAndNullDocument) {
    EXPECT_EQ(ParseJson("  7 ").AsInt(), 7);
    EXPECT_EQ(ParseJson("\"s\"").AsString(), "s");
    // A parsed null is a value, so IsEmpty is false, yet IsAbsent is true. Code that must tell
    // null from a missing key has to ask IsEmpty.
    const JsonNode null = ParseJson("null");
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(null.IsEmpty());
    EXPECT_TRUE(null.IsAbsent());
}

TEST(JsonTree, StringsAtTheInlineBoundaryKeepTheirText) {
    // A node keeps up to 31 bytes in itself, so the lengths lie on both sides of that change of
    // storage, with nothing and a long text at the ends.
    for (const std::size_t length : {0u, 1u, 30u, 31u, 32u, 33u, 1000u}) {
        const std::string text(length, 'x');
        JsonNode node(text);
        JsonNode copy = node;
        JsonNode moved = std::move(copy);
        EXPECT_EQ(moved.AsString(), text) << length;
        EXPECT_EQ(node.StringView(), text) << length;
        const JsonNode parsed = ParseJson("[\"" + text + "\"]");
        EXPECT_EQ(parsed[0].StringView(), text) << length;
        // TakeString empties its node and parsed is const, so the text is taken from a copy.
        JsonNode taken = parsed[0];
        EXPECT_EQ(taken.TakeString(), text) << length;
        EXPECT_EQ(taken.AsString(), "") << length;
    }
}

TEST(JsonTree, AssigningANodeFromInsideItself) {
    JsonNode doc = ParseJson(R"({"inner": {"list": [1, {"deep": "a long string value past thirty-one bytes"}]}})");
    // The source lives inside the target. The assignment must get hold of it before freeing the
    // old tree, or it would read freed memory.
    doc = std::move(*doc.Find("inner"));
    EXPECT_EQ(doc.ToString(), R"({"list":[1,{"deep":"a long string value past thirty-one bytes"}]})");
    JsonNode list = doc["list"];
    // The same hazard with a copy: list[1] is a reference into the list being replaced.
    list = list[1];
    EXPECT_EQ(list["deep"].AsString(), "a long string value past thirty-one bytes");
}

TEST(JsonTree, TreesMadeOnOneThreadCanBeFreedOnAnother) {
    // Sized before the threads start, so no element moves while workers write. Each worker touches
    // only its own slot, and join comes before any read.
    std::vector<JsonNode> made(8);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < made.size(); ++t) {
        workers.emplace_back([&made, t] {
            std::string text = "[";
            for (int i = 0; i < 2000; ++i) text += (i ? ",{\"k\":[" : "{\"k\":[") + std::to_string(i) + ",\"v" + std::to_string(t) + "\"]}";
            text += "]";
            made[t] = ParseJson(text);
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t = 0; t < made.size(); ++t) {
        ASSERT_EQ(made[t].Count(), 2000u);
        EXPECT_EQ(made[t][1999]["k"][1].AsString(), "v" + std::to_string(t));
    }
    made.clear();  // blocks made on the workers return to this thread's pool
    // Parsing once more checks that this thread can still build trees after freeing those of the
    // workers.
    const JsonNode again = ParseJson("[[1,2],[3,4]]");
    EXPECT_EQ(again[1][1].AsInt(), 4);
}

TEST(JsonTree, ALeadingByteOrderMarkIsSkipped) {
    const JsonNode doc = ParseJson("\xEF\xBB\xBF{\"a\": [1, \"b\"]}");
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["a"][1].AsString(), "b");
    EXPECT_EQ(ParseJson("\xEF\xBB\xBF 7").AsInt(), 7);
    // Only one mark, only in front: a second one or one inside a document is no JSON.
    JsonParseError error;
    EXPECT_TRUE(ParseJson("\xEF\xBB\xBF\xEF\xBB\xBF{}", &error).IsEmpty());
    EXPECT_EQ(error.line, 1u);
    EXPECT_TRUE(ParseJson("{} \xEF\xBB\xBF").IsEmpty());
    // A mark and nothing else is a blank document.
    EXPECT_TRUE(ParseJson("\xEF\xBB\xBF", &error).IsEmpty());
    EXPECT_FALSE(error.message.empty());
}

TEST(JsonTree, BrokenUtf8IsWrittenAsReplacementCharactersAndReadsBack) {
    struct Case {
        // Used as key and as value, so both are repaired by the same rule. A sequence cut short
        // becomes one U+FFFD for all its bytes, as with F0 9F 98. Bytes that cannot belong
        // together get one each: ED A0 80 gives three.
        std::string text;
        std::string written;  // the string as it reads back
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"ok Привет 😀", "ok Привет 😀"},
        {"cut \xD0", "cut " + fffd},                          // a two-byte letter cut in half
        {"cut \xF0\x9F\x98", "cut " + fffd},                  // a four-byte sequence cut after three
        {"\x80x", fffd + "x"},                                // a lone continuation byte
        {"\xC0\xAF", fffd + fffd},                            // an overlong form
        {"\xED\xA0\x80", fffd + fffd + fffd},                 // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},      // beyond U+10FFFF
        {"\xFF\xFEz", fffd + fffd + "z"},
        {"\xE2\x82 \xE2\x82\xAC", fffd + " €"},
    };
    for (const Case& c : cases) {
        JsonNode doc = JsonNode::Object();
        doc.Set(c.text, c.text);
        const std::string json = doc.ToString();
        JsonParseError error;
        const JsonNode back = ParseJson(json, &error);
        ASSERT_TRUE(back.IsObject()) << json << ": " << error.ToString();
        // The lookup uses the repaired text, since the key was rewritten too.
        EXPECT_EQ(back[c.written].AsString(), c.written) << json;
    }
}
