// The JSON document tree: any bytes either parse or give an error that says where; a parsed tree
// writes out (compact and indented) to text that parses back to the same tree, and every key of
// an object is found by lookup at its own entry. Parts moved out of a parsed document outlive it,
// and a document edited in place (values replaced, members removed, elements added) stays whole.

#include "fuzz_support.h"

#include <string>
#include <utility>
#include <vector>

using Quillon::Core::JsonNode;
using Quillon::Core::JsonParseError;
using Quillon::Core::ParseJson;

namespace {

std::vector<std::string> KeysOf(const JsonNode& node) {
    std::vector<std::string> keys;
    for (const auto& member : node.Members()) keys.push_back(member.first);
    return keys;
}

void CheckLookups(const JsonNode& node) {
    for (const auto& [key, value] : node.Members()) {
        QuillonFuzz::Check(&node[key] == &value, "a key's lookup finds its own entry");
        QuillonFuzz::Check(node.HasKey(key), "HasKey of a present key");
        CheckLookups(value);
    }
    std::size_t index = 0;
    for (const auto& element : node.Elements()) {
        QuillonFuzz::Check(&node[index++] == &element, "an index finds its element");
        CheckLookups(element);
    }
    QuillonFuzz::Check(node[node.Count()].IsEmpty(), "one past the end is empty");
}

}  // namespace

QUILLON_FUZZ_TEXT_TARGET(text) {
    JsonParseError error;
    const JsonNode tree = ParseJson(text, &error);
    if (tree.IsEmpty()) {
        QuillonFuzz::Check(!error.message.empty(), "a failed parse says why");
        QuillonFuzz::Check(error.offset <= text.size(), "the error offset lies inside the text");
        (void)error.ToString();
        return;
    }
    QuillonFuzz::Walk(tree);
    CheckLookups(tree);
    for (const int indent : {0, 2}) {
        const std::string written = tree.ToString(indent);
        JsonParseError again;
        const JsonNode back = ParseJson(written, &again);
        if (!(back == tree)) {
            std::fprintf(stderr, "written (indent %d): %s\nreparse error: %s\n", indent, written.c_str(),
                         again.ToString().c_str());
            QuillonFuzz::Fail("a written tree parses back to itself");
        }
    }
    JsonNode copy = tree;
    QuillonFuzz::Check(copy == tree, "a copy equals its original");
    copy.Set("__fuzz", JsonNode(1));
    QuillonFuzz::Check(!copy.IsObject() || copy["__fuzz"].AsInt() == 1, "a member set is found");

    // Every top-level part moved out of a second parse of the same text, which is then dropped.
    std::vector<JsonNode> parts;
    {
        JsonNode doc = ParseJson(text);
        if (doc.IsArray()) {
            for (std::size_t i = 0; i < doc.Count(); ++i) parts.push_back(std::move(*doc.At(i)));
        } else if (doc.IsObject()) {
            for (const std::string& key : KeysOf(doc)) parts.push_back(std::move(*doc.Find(key)));
        }
    }
    if (tree.IsArray() || tree.IsObject()) {
        QuillonFuzz::Check(parts.size() == tree.Count(), "every part moved out");
        std::size_t i = 0;
        for (const JsonNode& part : parts) {
            const JsonNode& original = tree.IsArray() ? tree[i] : tree.Members()[i].second;
            QuillonFuzz::Check(part == original, "a part moved out of a dropped document keeps its value");
            ++i;
        }
    }

    // Edits in place: the first part replaced, the last removed, a part pushed into each array.
    JsonNode edited = ParseJson(text);
    if (edited.IsObject() && edited.Count() > 0) {
        const std::string first = edited.Members().front().first;
        const std::string last = edited.Members().back().first;
        *edited.Find(first) = JsonNode(std::string(40, 'e'));
        edited.Remove(last);
        QuillonFuzz::Check(first == last || edited[first].StringView() == std::string(40, 'e'), "a replaced value is kept");
        QuillonFuzz::Check(!edited.HasKey(last) || first == last, "a removed member is gone");
    } else if (edited.IsArray()) {
        const JsonNode whole = edited;
        edited.Push(whole);
        QuillonFuzz::Check(edited.Count() == whole.Count() + 1 && edited[whole.Count()] == whole, "a pushed copy of itself");
    }
    JsonParseError again;
    QuillonFuzz::Check(ParseJson(edited.ToString(), &again) == edited, "an edited document writes back to itself");
}
