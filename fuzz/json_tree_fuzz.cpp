// The JSON document tree: any bytes either parse or give an error that says where; a parsed tree
// writes out (compact and indented) to text that parses back to the same tree, and every key of
// an object is found by lookup at its own entry.

#include "fuzz_support.h"

#include <string>

using Quillon::Core::JsonNode;
using Quillon::Core::JsonParseError;
using Quillon::Core::ParseJson;

namespace {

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
}
