// Layout files: reading the JSON of a screen into views and animation sets.
//
// Contents: the reader with its JSON-path error reporting; animation sets; views by type;
// the file entry points.

#include "platform/view_loader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "core/json.h"
#include "core/whole_file.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"

namespace Quillon::Platform {

using Core::JsonNode;
using Core::JsonType;

namespace {

// Reads a screen's JSON into a tree of views with their animators, and animation files into a
// library of named sets. The entry points at the end load the text, parse it and hand the document
// to a Reader, which walks it recursively and keeps the JSON path of the node at hand. A wrong
// key, type or range ends in Reader::Fail, which throws a LayoutError carrying file, path and
// problem; the entry points catch it and return the message as text. Animation sets must be read
// before views, and a view's children before its own animation, since each later step looks up the
// earlier ones by name.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives the noun phrase that follows "found" in the error messages. The switch has no default, so
// a compiler can warn when a new JsonType lacks a case; the return after it covers values outside
// the listed ones.
std::string_view TypeName(const JsonNode& node) {
    switch (node.Type()) {
        case JsonType::Empty:
            return "nothing";
        case JsonType::Null:
            return "null";
        case JsonType::Bool:
            return "a boolean";
        case JsonType::Number:
            return "a number";
        case JsonType::String:
            return "a string";
        case JsonType::Array:
            return "an array";
        case JsonType::Object:
            return "an object";
    }
    return "something else";
}

// Keys by view type. Every key a view may carry is in exactly the lists of the types it applies to.
const std::set<std::string_view> kCommonKeys = {
    "type",    "name",  "anchor", "anchor_min",   "anchor_max",      "pivot",    "position",  "size",
    "offset_min", "offset_max", "opacity", "scale", "visible", "interactable", "blocks_raycasts", "clip",
    "color",   "animation", "state", "children"};
// KeyApplies grants these to images, buttons and input fields. A key added here must also be read
// in ReadPicture, or files could use it without effect or error.
const std::set<std::string_view> kPictureKeys = {"picture", "preserve_aspect", "slice"};
// Shared by text views and input fields. "text" itself is read in ReadView, the others in
// ReadTextProperties.
const std::set<std::string_view> kTextKeys = {"text",  "font",      "font_size", "rich_text", "align",
                                              "valign", "line_spacing", "wrap",   "truncate"};
const std::set<std::string_view> kButtonKeys = {"pressed_color"};
const std::set<std::string_view> kInputKeys = {"placeholder", "max_length", "multiline", "text_color",
                                               "placeholder_color", "padding"};

class Reader {
public:
    // The file name is copied because it goes into each message, while the library is only pointed
    // to and must outlive the reader. It may be null, in which case only the sets of the file
    // itself can be found.
    Reader(std::string_view fileName, const AnimationLibrary* library) : _file(fileName), _library(library) {}

    [[noreturn]] void Fail(std::string_view what) const {
        // The path is rendered before the throw, because unwinding runs the Step destructors and
        // empties it again. A problem of the whole document has no path and is reported with the
        // file name alone.
        const std::string path = PathString();
        if (path.empty()) throw LayoutError(fmt::format("{}: {}", _file, what));
        throw LayoutError(fmt::format("{}: {}: {}", _file, path, what));
    }

    // Scoped steps of the JSON path.
    class Step {
    public:
        // Pushes one path piece for as long as the object lives. Steps must end in reverse order
        // of their creation, which scoped locals guarantee, because the destructor removes
        // whatever piece is last.
        Step(Reader& reader, std::string piece) : _reader(reader) { _reader._path.push_back(std::move(piece)); }
        ~Step() { _reader._path.pop_back(); }
        // A copy would pop the path a second time. Key and Index can still return a Step by value,
        // since the returned temporary is constructed directly in the caller's variable.
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Reader& _reader;
    };
    // The result has to be kept in a named local; an unnamed temporary would drop the piece at the
    // end of the statement, before any check that should report it.
    Step Key(std::string_view key) { return Step(*this, std::string(key)); }
    // The brackets mark the piece as an index for PathString, which then joins it without a dot.
    Step Index(std::size_t i) { return Step(*this, fmt::format("[{}]", i)); }

    // ---- values
    void ExpectObject(const JsonNode& node, std::string_view what) const {
        if (!node.IsObject()) Fail(fmt::format("expected {} (an object), found {}", what, TypeName(node)));
    }
    void ExpectArray(const JsonNode& node, std::string_view what) const {
        if (!node.IsArray()) Fail(fmt::format("expected {} (an array), found {}", what, TypeName(node)));
    }

    double Number(const JsonNode& node, double min, double max) const {
        if (!node.IsNumber()) Fail(fmt::format("expected a number, found {}", TypeName(node)));
        const double v = node.AsDouble();
        // Both bounds are inclusive. The finiteness test is needed because NaN compares false with
        // both bounds and would otherwise pass.
        if (!std::isfinite(v) || v < min || v > max) Fail(fmt::format("{} is out of range ({} to {})", v, min, max));
        return v;
    }
    double NumberAt(const JsonNode& object, std::string_view key, double min, double max) {
        // The step covers only this call. A caller that checks the returned value further has to
        // push the key again before it fails, as ReadTextProperties does for a font size of 0.
        auto step = Key(key);
        return Number(object[key], min, max);
    }
    bool Bool(const JsonNode& object, std::string_view key) {
        auto step = Key(key);
        const JsonNode& node = object[key];
        if (!node.IsBool()) Fail(fmt::format("expected true or false, found {}", TypeName(node)));
        return node.AsBool();
    }
    std::string String(const JsonNode& object, std::string_view key) {
        auto step = Key(key);
        const JsonNode& node = object[key];
        if (!node.IsString()) Fail(fmt::format("expected a string, found {}", TypeName(node)));
        return node.AsString();
    }
    Vec2 Pair(const JsonNode& node, double min, double max) {
        // Shape and element types are checked first, so an error here names the pair as a whole.
        // Once this passes, node[0] and node[1] exist and only their ranges can still fail, each
        // reported under its own index.
        if (!node.IsArray() || node.Count() != 2 || !node[0].IsNumber() || !node[1].IsNumber()) {
            Fail(fmt::format("expected [x, y] with numbers from {} to {}, found {}", min, max, Describe(node)));
        }
        Vec2 v;
        {
            // The braces end the [0] step before [1] is pushed; without them an error in y would
            // be reported at "[0][1]".
            auto step = Index(0);
            v.x = static_cast<float>(Number(node[0], min, max));
        }
        {
            auto step = Index(1);
            v.y = static_cast<float>(Number(node[1], min, max));
        }
        return v;
    }
    Vec2 PairAt(const JsonNode& object, std::string_view key, double min, double max) {
        auto step = Key(key);
        return Pair(object[key], min, max);
    }
    Color ColorAt(const JsonNode& object, std::string_view key) {
        auto step = Key(key);
        const JsonNode& node = object[key];
        if (!node.IsString()) Fail(fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found {}", TypeName(node)));
        // ParseColor returns an empty optional for text it cannot read, which gets a message of
        // its own, apart from the one for a value that is not a string.
        const auto color = ParseColor(node.StringView());
        if (!color) Fail(fmt::format("\"{}\" is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", node.StringView()));
        return *color;
    }
    static std::string Describe(const JsonNode& node) {
        // The element count is included because most callers expect a fixed length: "found an
        // array of 3" tells more than "found an array" where [x, y] was wanted.
        if (node.IsArray()) return fmt::format("an array of {}", node.Count());
        return std::string(TypeName(node));
    }

    // ---- animations
    std::shared_ptr<const AnimationSet> ReadAnimationSet(const JsonNode& node, const std::string& name);
    void ReadAnimations(const JsonNode& node, std::map<std::string, std::shared_ptr<const AnimationSet>, std::less<>>& out);

    // ---- views
    std::unique_ptr<View> ReadView(const JsonNode& node, std::string_view defaultName);

    // Sets declared in the layout file being read. ParseViewLayout fills this before it reads the
    // root view, and FindSet searches it ahead of the library. The transparent comparator allows
    // lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<const AnimationSet>, std::less<>> fileSets;

private:
    AnimationState ReadState(const JsonNode& node, const std::string& name);
    AnimationTrack ReadTrack(const JsonNode& node, Microseconds duration);
    void CheckKeys(const JsonNode& node, ViewKind kind);
    void ReadCommon(const JsonNode& node, View& view);
    void ReadPicture(const JsonNode& node, ImageView& view);
    // Takes the properties by value and returns the changed copy, so keys that the file leaves out
    // keep the values the view was created with.
    TextProperties ReadTextProperties(const JsonNode& node, TextProperties props);
    std::shared_ptr<const AnimationSet> FindSet(std::string_view name) const;

    std::string PathString() const {
        std::string out;
        for (const auto& piece : _path) {
            // Names are joined by dots and indices are attached directly: "root", "children",
            // "[2]", "position", "[0]" become root.children[2].position[0].
            if (!out.empty() && piece.front() != '[') out += '.';
            out += piece;
        }
        return out;
    }

    std::string _file;
    const AnimationLibrary* _library;
    // The pieces from the document down to the node being read. Only Step changes it, so it is
    // back to its former length whenever a reading method returns or throws.
    std::vector<std::string> _path;
};

// ---------------------------------------------------------------------------------------------
// Animation sets

constexpr double kMaxDuration = 3600.0;

// The caller must have checked that the node is a string and must hold the step for "property",
// because Fail reports whatever path is current. Fail does not return, so no value is needed after
// it.
TrackProperty ParseProperty(Reader& reader, const JsonNode& node) {
    const std::string_view name = node.StringView();
    if (name == "opacity") return TrackProperty::Opacity;
    if (name == "position") return TrackProperty::Position;
    if (name == "scale") return TrackProperty::Scale;
    if (name == "visible") return TrackProperty::Visible;
    reader.Fail(fmt::format("unknown property \"{}\" (opacity, position, scale or visible)", name));
}

AnimationTrack Reader::ReadTrack(const JsonNode& node, Microseconds duration) {
    ExpectObject(node, "a track");
    // Unknown keys are refused instead of skipped, so a misspelt "target" becomes an error and
    // does not leave the track with its default target.
    for (const auto& [key, value] : node.Members()) {
        if (key != "target" && key != "property" && key != "keys") {
            auto step = Key(key);
            Fail("unknown key (a track has \"target\", \"property\" and \"keys\")");
        }
    }
    AnimationTrack track;
    if (node.HasKey("target")) track.target = String(node, "target");
    {
        // The property is read before the keyframes wherever it stands in the file, because it
        // decides which form and range their values take.
        auto step = Key("property");
        if (!node["property"].IsString()) Fail(fmt::format("expected a string, found {}", TypeName(node["property"])));
        track.property = ParseProperty(*this, node["property"]);
    }
    // This step stays until the method returns, so each keyframe error is placed below it, for
    // example tracks[0].keys[2][1] for the value of the third keyframe.
    auto keysStep = Key("keys");
    const JsonNode& keys = node["keys"];
    ExpectArray(keys, "keyframes [[time, value], ...]");
    if (keys.Count() == 0) Fail("a track needs at least one keyframe");
    for (std::size_t i = 0; i < keys.Count(); ++i) {
        auto step = Index(i);
        const JsonNode& key = keys[i];
        if (!key.IsArray() || key.Count() != 2) Fail(fmt::format("expected [time, value], found {}", Describe(key)));
        Keyframe frame;
        {
            auto timeStep = Index(0);
            const double t = Number(key[0], 0.0, kMaxDuration);
            // Times are compared after conversion to microseconds. The state's duration went
            // through the same conversion, so a key at 0.5 in a state lasting 0.5 seconds gives
            // equal values and is accepted.
            frame.time = SecondsToMicroseconds(t);
            if (frame.time > duration) Fail(fmt::format("key time {} is after the end of the state", t));
            // Equal times are allowed, so two keys may share one instant. The first key has no
            // predecessor and is exempt; empty() has to be tested before back() is called.
            if (!track.keys.empty() && frame.time < track.keys.back().time) Fail("key times must not decrease");
        }
        auto valueStep = Index(1);
        const JsonNode& value = key[1];
        // Opacity and visibility use only x of the frame value and leave y at its default.
        // Visibility becomes 1 or 0 so that all properties fit the same Keyframe type.
        switch (track.property) {
            case TrackProperty::Opacity:
                frame.value.x = static_cast<float>(Number(value, 0.0, 1.0));
                break;
            case TrackProperty::Visible:
                if (!value.IsBool()) Fail(fmt::format("expected true or false, found {}", TypeName(value)));
                frame.value.x = value.AsBool() ? 1.0f : 0.0f;
                break;
            case TrackProperty::Scale:
                // A single number scales both axes alike, so 1.5 is stored as (1.5, 1.5). Anything
                // else must be a pair, and Pair reports it if it is not.
                if (value.IsNumber()) {
                    const auto s = static_cast<float>(Number(value, -1000.0, 1000.0));
                    frame.value = Vec2{s, s};
                } else {
                    frame.value = Pair(value, -1000.0, 1000.0);
                }
                break;
            case TrackProperty::Position:
                frame.value = Pair(value, -100000.0, 100000.0);
                break;
        }
        track.keys.push_back(frame);
    }
    return track;
}

AnimationState Reader::ReadState(const JsonNode& node, const std::string& name) {
    ExpectObject(node, "a state");
    for (const auto& [key, value] : node.Members()) {
        if (key != "duration" && key != "next" && key != "tracks" && key != "events") {
            auto step = Key(key);
            Fail("unknown key (a state has \"duration\", \"next\", \"tracks\" and \"events\")");
        }
    }
    AnimationState state;
    state.name = name;
    double duration = 0.0;
    // The duration is read ahead of tracks and events because both are checked against it. Without
    // the key it is 0, and then only keys and events at time 0 fit into the state.
    if (node.HasKey("duration")) duration = NumberAt(node, "duration", 0.0, kMaxDuration);
    state.duration = SecondsToMicroseconds(duration);
    // The name is stored without a lookup here, since the state it refers to may stand later in
    // the file and not have been read yet.
    if (node.HasKey("next")) state.next = String(node, "next");
    if (node.HasKey("tracks")) {
        auto step = Key("tracks");
        ExpectArray(node["tracks"], "a list of tracks");
        for (std::size_t i = 0; i < node["tracks"].Count(); ++i) {
            auto indexStep = Index(i);
            state.tracks.push_back(ReadTrack(node["tracks"][i], state.duration));
        }
    }
    if (node.HasKey("events")) {
        auto step = Key("events");
        ExpectArray(node["events"], "a list of events");
        for (std::size_t i = 0; i < node["events"].Count(); ++i) {
            auto indexStep = Index(i);
            const JsonNode& event = node["events"][i];
            ExpectObject(event, "an event {\"time\", \"name\"}");
            for (const auto& [key, value] : event.Members()) {
                if (key != "time" && key != "name") {
                    auto keyStep = Key(key);
                    Fail("unknown key (an event has \"time\" and \"name\")");
                }
            }
            AnimationEvent e;
            const double t = NumberAt(event, "time", 0.0, kMaxDuration);
            e.time = SecondsToMicroseconds(t);
            if (e.time > state.duration) {
                // NumberAt has already dropped its step, so "time" is pushed again to make the
                // message point at the value and not at the whole event. The message gives both
                // times in seconds, as the file does.
                auto timeStep = Key("time");
                Fail(fmt::format("event time {} is after the end of the state ({})", t, duration));
            }
            e.name = String(event, "name");
            if (e.name.empty()) {
                auto nameStep = Key("name");
                Fail("an event needs a name");
            }
            state.events.push_back(std::move(e));
        }
    }
    return state;
}

std::shared_ptr<const AnimationSet> Reader::ReadAnimationSet(const JsonNode& node, const std::string& name) {
    ExpectObject(node, "an animation set (states by name)");
    auto set = std::make_shared<AnimationSet>(name);
    for (const auto& [stateName, stateNode] : node.Members()) {
        auto step = Key(stateName);
        if (stateName.empty()) Fail("a state needs a name");
        set->AddState(ReadState(stateNode, stateName));
    }
    // Runs only when all states are in, because one state can refer to another that is declared
    // after it. Validate returns an empty string when it finds no problem; otherwise its text is
    // reported at the path of the set.
    if (const std::string problem = set->Validate(); !problem.empty()) Fail(problem);
    return set;
}

void Reader::ReadAnimations(const JsonNode& node,
                            std::map<std::string, std::shared_ptr<const AnimationSet>, std::less<>>& out) {
    // The step is pushed here, so callers pass doc["animations"] without a step of their own.
    auto step = Key("animations");
    ExpectObject(node, "animation sets by name");
    for (const auto& [name, setNode] : node.Members()) {
        auto setStep = Key(name);
        if (name.empty()) Fail("an animation set needs a name");
        // Sets are stored one by one, so after a failure the map holds those read before it.
        // Callers that must not see a partial result pass a temporary map, as
        // AnimationLibrary::Load does.
        out[name] = ReadAnimationSet(setNode, name);
    }
}

std::shared_ptr<const AnimationSet> Reader::FindSet(std::string_view name) const {
    // A set in the layout file hides one of the same name in the library. A null result means that
    // neither has it, and ReadView turns that into an error.
    if (auto it = fileSets.find(name); it != fileSets.end()) return it->second;
    if (_library != nullptr) return _library->Find(name);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Views

std::optional<ViewKind> ParseKind(std::string_view type) {
    // These are the spellings accepted for "type". A new one needs a ViewKind, its keys in
    // KeyApplies and a case in ReadView's switch; unknown text gives nullopt and the caller
    // reports it.
    if (type == "container") return ViewKind::Container;
    if (type == "image") return ViewKind::Image;
    if (type == "text") return ViewKind::Text;
    if (type == "button") return ViewKind::Button;
    if (type == "input") return ViewKind::InputField;
    return std::nullopt;
}

bool KeyApplies(std::string_view key, ViewKind kind) {
    if (kCommonKeys.contains(key)) return true;
    // Input fields take picture, text and input keys, while buttons take picture keys but no text
    // keys. So "font" is refused on a button, whose label needs a text view of its own among the
    // children.
    const bool picture = kind == ViewKind::Image || kind == ViewKind::Button || kind == ViewKind::InputField;
    const bool text = kind == ViewKind::Text || kind == ViewKind::InputField;
    return (picture && kPictureKeys.contains(key)) || (text && kTextKeys.contains(key)) ||
           (kind == ViewKind::Button && kButtonKeys.contains(key)) ||
           (kind == ViewKind::InputField && kInputKeys.contains(key));
}

// Only chooses the wording of an error. On a button, "font_size" is reported as not applying to
// that kind of view, while "fontsize" is reported as an unknown key.
bool KnownKey(std::string_view key) {
    return kCommonKeys.contains(key) || kPictureKeys.contains(key) || kTextKeys.contains(key) ||
           kButtonKeys.contains(key) || kInputKeys.contains(key);
}

void Reader::CheckKeys(const JsonNode& node, ViewKind kind) {
    for (const auto& [key, value] : node.Members()) {
        if (KeyApplies(key, kind)) continue;
        auto step = Key(key);
        if (KnownKey(key)) Fail(fmt::format("\"{}\" does not apply to a {} view", key, ToString(kind)));
        Fail("unknown key");
    }
}

void Reader::ReadCommon(const JsonNode& node, View& view) {
    constexpr double kBig = 100000.0;
    if (node.HasKey("anchor")) {
        // "anchor" sets both corners at once, so combining it with either of the other two would
        // leave the result to the reading order. It is refused instead.
        if (node.HasKey("anchor_min") || node.HasKey("anchor_max")) {
            auto step = Key("anchor");
            Fail("give either \"anchor\" or \"anchor_min\"/\"anchor_max\", not both");
        }
        auto step = Key("anchor");
        const JsonNode& anchor = node["anchor"];
        if (anchor.IsString() && anchor.StringView() == "stretch") {
            view.SetAnchors(Vec2{0, 0}, Vec2{1, 1});
        } else if (anchor.IsArray()) {
            const Vec2 a = Pair(anchor, 0.0, 1.0);
            view.SetAnchors(a, a);
        } else {
            Fail(fmt::format("expected [x, y] or \"stretch\", found {}", Describe(anchor)));
        }
    } else {
        // Starting from the view's present anchors lets a file give just one corner. The order is
        // then checked on the combined pair, not on each key by itself.
        Vec2 min = view.AnchorMin();
        Vec2 max = view.AnchorMax();
        if (node.HasKey("anchor_min")) min = PairAt(node, "anchor_min", 0.0, 1.0);
        if (node.HasKey("anchor_max")) max = PairAt(node, "anchor_max", 0.0, 1.0);
        // Equal values are fine and describe a point or a line. With anchor_min [0.5, 0] and
        // anchor_max [0.25, 1], x fails as 0.25 is less than 0.5, and the error is placed at
        // anchor_max.
        if (max.x < min.x || max.y < min.y) {
            auto step = Key(node.HasKey("anchor_max") ? "anchor_max" : "anchor_min");
            Fail("anchor_max must not be left of or above anchor_min");
        }
        view.SetAnchors(min, max);
    }
    if (node.HasKey("pivot")) view.SetPivot(PairAt(node, "pivot", 0.0, 1.0));
    // Offsets and position/size are two ways to describe the same rectangle, so one key from each
    // group is already a conflict, for instance "offset_min" together with "size".
    const bool offsets = node.HasKey("offset_min") || node.HasKey("offset_max");
    if (offsets && (node.HasKey("position") || node.HasKey("size"))) {
        auto step = Key(node.HasKey("offset_min") ? "offset_min" : "offset_max");
        Fail("give either \"position\"/\"size\" or \"offset_min\"/\"offset_max\", not both");
    }
    if (offsets) {
        // SetOffsets takes both corners at once, so a corner missing from the file is passed as a
        // default Vec2 and does not keep the view's earlier offset.
        const Vec2 omin = node.HasKey("offset_min") ? PairAt(node, "offset_min", -kBig, kBig) : Vec2{};
        const Vec2 omax = node.HasKey("offset_max") ? PairAt(node, "offset_max", -kBig, kBig) : Vec2{};
        view.SetOffsets(omin, omax);
    }
    if (node.HasKey("position")) view.SetPosition(PairAt(node, "position", -kBig, kBig));
    if (node.HasKey("size")) view.SetSize(PairAt(node, "size", -kBig, kBig));
    if (node.HasKey("opacity")) view.SetOpacity(static_cast<float>(NumberAt(node, "opacity", 0.0, 1.0)));
    if (node.HasKey("scale")) {
        auto step = Key("scale");
        const JsonNode& scale = node["scale"];
        if (scale.IsNumber()) {
            const auto s = static_cast<float>(Number(scale, -1000.0, 1000.0));
            view.SetScale(Vec2{s, s});
        } else {
            view.SetScale(Pair(scale, -1000.0, 1000.0));
        }
    }
    if (node.HasKey("visible")) view.SetVisible(Bool(node, "visible"));
    if (node.HasKey("interactable")) view.SetInteractable(Bool(node, "interactable"));
    if (node.HasKey("blocks_raycasts")) view.SetBlocksRaycasts(Bool(node, "blocks_raycasts"));
    if (node.HasKey("clip")) view.SetClipsChildren(Bool(node, "clip"));
    if (node.HasKey("color")) view.SetColor(ColorAt(node, "color"));
}

void Reader::ReadPicture(const JsonNode& node, ImageView& view) {
    if (node.HasKey("picture")) view.SetPicture(String(node, "picture"));
    if (node.HasKey("preserve_aspect")) view.SetPreserveAspect(Bool(node, "preserve_aspect"));
    if (node.HasKey("slice")) {
        auto step = Key("slice");
        const JsonNode& slice = node["slice"];
        // The count must be exactly four, because the loop below reads four elements into a fixed
        // array. Their order in the file, left, top, right, bottom, is the order passed to Insets.
        if (!slice.IsArray() || slice.Count() != 4) {
            Fail(fmt::format("expected [left, top, right, bottom], found {}", Describe(slice)));
        }
        float v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            auto indexStep = Index(i);
            v[i] = static_cast<float>(Number(slice[i], 0.0, 100000.0));
        }
        view.SetSlice(Insets{v[0], v[1], v[2], v[3]});
    }
}

TextProperties Reader::ReadTextProperties(const JsonNode& node, TextProperties props) {
    if (node.HasKey("font")) {
        props.font = String(node, "font");
        if (props.font.empty()) {
            auto step = Key("font");
            Fail("a font name cannot be empty (\"default\" is the default font)");
        }
    }
    if (node.HasKey("font_size")) {
        props.fontSize = static_cast<float>(NumberAt(node, "font_size", 0.0, 1000.0));
        // NumberAt admits its lower bound, so 0 has to be refused separately. Testing after the
        // conversion to float also catches tiny positive numbers such as 1e-60, which become 0 as
        // a float.
        if (props.fontSize <= 0.0f) {
            auto step = Key("font_size");
            Fail("a font size must be above 0");
        }
    }
    if (node.HasKey("rich_text")) props.richText = Bool(node, "rich_text");
    if (node.HasKey("align")) {
        const std::string align = String(node, "align");
        // Pushed after String has returned, since String uses the same key for its own step and
        // the path would otherwise contain it twice.
        auto step = Key("align");
        if (align == "left") props.align = TextAlign::Left;
        else if (align == "center") props.align = TextAlign::Center;
        else if (align == "right") props.align = TextAlign::Right;
        else Fail(fmt::format("unknown alignment \"{}\" (left, center or right)", align));
    }
    if (node.HasKey("valign")) {
        const std::string align = String(node, "valign");
        auto step = Key("valign");
        if (align == "top") props.verticalAlign = TextVerticalAlign::Top;
        else if (align == "middle") props.verticalAlign = TextVerticalAlign::Middle;
        else if (align == "bottom") props.verticalAlign = TextVerticalAlign::Bottom;
        else Fail(fmt::format("unknown vertical alignment \"{}\" (top, middle or bottom)", align));
    }
    if (node.HasKey("line_spacing")) {
        props.lineSpacing = static_cast<float>(NumberAt(node, "line_spacing", 0.0, 10.0));
        if (props.lineSpacing <= 0.0f) {
            auto step = Key("line_spacing");
            Fail("line spacing must be above 0");
        }
    }
    if (node.HasKey("wrap")) props.wrap = Bool(node, "wrap");
    if (node.HasKey("truncate")) props.truncate = Bool(node, "truncate");
    return props;
}

// Builds one view with its subtree. The order matters: the type decides which keys are allowed,
// the children have to be attached before animation targets are looked up, and the animator comes
// last. A throw at any point releases the unfinished part through the unique_ptrs.
std::unique_ptr<View> Reader::ReadView(const JsonNode& node, std::string_view defaultName) {
    ExpectObject(node, "a view");
    ViewKind kind = ViewKind::Container;
    if (node.HasKey("type")) {
        const std::string type = String(node, "type");
        auto step = Key("type");
        const auto parsed = ParseKind(type);
        if (!parsed) Fail(fmt::format("unknown view type \"{}\" (container, image, text, button or input)", type));
        kind = *parsed;
    }
    // Runs before any value is read, so a misplaced key is reported ahead of a bad value elsewhere
    // in the same view.
    CheckKeys(node, kind);

    // Only the root is given a default name. Children are read with an empty one, so each of them
    // has to carry a "name".
    std::string name(defaultName);
    if (node.HasKey("name")) {
        name = String(node, "name");
    } else if (name.empty()) {
        Fail("a view needs a \"name\"");
    }
    // Also applies to a default name, which may come from a file name. The slash is kept out of
    // names because views are addressed by paths.
    if (name.empty() || name.find('/') != std::string::npos) {
        auto step = Key("name");
        Fail(fmt::format("\"{}\" cannot name a view (names are not empty and have no \"/\")", name));
    }

    std::unique_ptr<View> view;
    switch (kind) {
        case ViewKind::Container:
            view = std::make_unique<View>(name);
            break;
        case ViewKind::Image:
            view = std::make_unique<ImageView>(name);
            break;
        case ViewKind::Text: {
            auto text = std::make_unique<TextView>(name);
            // Starts from the new view's own properties, so the file only has to name what differs
            // from the defaults.
            text->SetProperties(ReadTextProperties(node, text->Properties()));
            if (node.HasKey("text")) text->SetText(String(node, "text"));
            view = std::move(text);
            break;
        }
        case ViewKind::Button: {
            auto button = std::make_unique<ButtonView>(name);
            if (node.HasKey("pressed_color")) button->SetPressedColor(ColorAt(node, "pressed_color"));
            view = std::move(button);
            break;
        }
        case ViewKind::InputField: {
            auto input = std::make_unique<InputFieldView>(name);
            input->SetProperties(ReadTextProperties(node, input->Properties()));
            if (node.HasKey("placeholder")) input->SetPlaceholder(String(node, "placeholder"));
            if (node.HasKey("max_length")) {
                // The cast drops any fraction, so 12.7 becomes 12. The range check has already
                // excluded negative numbers, which could not be converted to size_t.
                input->SetMaxLength(static_cast<std::size_t>(NumberAt(node, "max_length", 0.0, 100000.0)));
            }
            if (node.HasKey("multiline")) input->SetMultiline(Bool(node, "multiline"));
            if (node.HasKey("text_color")) input->SetTextColor(ColorAt(node, "text_color"));
            if (node.HasKey("placeholder_color")) input->SetPlaceholderColor(ColorAt(node, "placeholder_color"));
            if (node.HasKey("padding")) input->SetPadding(static_cast<float>(NumberAt(node, "padding", 0.0, 10000.0)));
            // The text is set after the length limit and the multiline flag, so both are in place
            // by the time SetText runs.
            if (node.HasKey("text")) input->SetText(String(node, "text"));
            view = std::move(input);
            break;
        }
    }
    // The cast selects views by class, whereas KeyApplies selects by kind. The two have to agree:
    // a kind allowed picture keys whose class is not an ImageView would accept them and ignore
    // them.
    if (auto* image = dynamic_cast<ImageView*>(view.get())) ReadPicture(node, *image);
    ReadCommon(node, *view);

    if (node.HasKey("children")) {
        auto step = Key("children");
        const JsonNode& children = node["children"];
        ExpectArray(children, "a list of views");
        // Names need to be unique only among the children of one parent; the same name under
        // different parents still gives different paths.
        std::set<std::string> names;
        for (std::size_t i = 0; i < children.Count(); ++i) {
            auto indexStep = Index(i);
            std::unique_ptr<View> child = ReadView(children[i], "");
            if (!names.insert(child->Name()).second) {
                // The repeated name is reported at the later child, below its index, such as
                // children[3].name.
                auto nameStep = Key("name");
                Fail(fmt::format("two children of \"{}\" are named \"{}\" (paths must be unique)", name, child->Name()));
            }
            view->AddChild(std::move(child));
        }
    }

    // Checked separately because "state" is otherwise read only inside the animation branch and
    // would be ignored without a word.
    if (node.HasKey("state") && !node.HasKey("animation")) {
        auto step = Key("state");
        Fail("\"state\" needs an \"animation\"");
    }
    if (node.HasKey("animation")) {
        const std::string setName = String(node, "animation");
        std::shared_ptr<const AnimationSet> set;
        {
            auto step = Key("animation");
            set = FindSet(setName);
            if (!set) Fail(fmt::format("no animation set named \"{}\"", setName));
            // Every track must find its view under this one.
            for (const AnimationState& state : set->States()) {
                // All states of the set are checked, including ones this view might never play. A
                // library set can therefore be used only by views that contain each of its
                // targets, and a missing one shows up at load time instead of during playback.
                for (const AnimationTrack& track : state.tracks) {
                    if (view->Find(track.target) == nullptr) {
                        Fail(fmt::format("state \"{}\" of \"{}\" moves \"{}\", which is not a view under \"{}\"",
                                         state.name, setName, track.target, name));
                    }
                }
            }
        }
        // The animator refers to the view object itself. Passing the unique_ptr on to a parent or
        // a result later moves only the pointer, not the object.
        auto animator = std::make_shared<Animator>(*view, set);
        if (node.HasKey("state")) {
            const std::string stateName = String(node, "state");
            if (!set->FindState(stateName)) {
                auto stateStep = Key("state");
                Fail(fmt::format("\"{}\" is not a state of \"{}\"", stateName, setName));
            }
            animator->SetInitialState(stateName);
        }
        view->SetAnimator(animator);
        // Playback starts after the animator is attached to the view. An initial state that the
        // animator already has without a "state" key is played as well, since the test asks the
        // animator and not the file.
        if (!animator->InitialState().empty()) animator->Play(animator->InitialState());
    }
    return view;
}

// Failure is reported through error, not through the returned text, because an empty file also
// gives empty text. The string is never cleared here, so callers pass an empty one and test it
// afterwards.
std::string ReadFileText(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = fmt::format("{}: no such file", file.string());
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = fmt::format("{}: not a file", file.string());
        return {};
    }
    // The size is checked before reading so that an oversized file is not pulled into memory. The
    // error_code overload reports a failure without throwing, and its message takes precedence
    // over the size message.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxLayoutFileBytes) {
        error = fmt::format("{}: {}", file.string(), ec ? ec.message() : "larger than a layout file can be");
        return {};
    }
    auto text = Core::ReadWholeFile(file);
    if (!text) {
        error = fmt::format("{}: cannot be read", file.string());
        return {};
    }
    return std::move(*text);
}

JsonNode ParseDocument(std::string_view text, std::string_view fileName) {
    Core::JsonParseError parseError;
    JsonNode doc = Core::ParseJson(text, &parseError);
    // An empty node is how ParseJson signals failure. It becomes a LayoutError here so that
    // callers handle syntax and content errors in the same catch.
    if (doc.IsEmpty()) throw LayoutError(fmt::format("{}: {}", fileName, parseError.ToString()));
    return doc;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry points

void AnimationLibrary::Add(std::string name, std::shared_ptr<const AnimationSet> set) {
    // Null sets are dropped, so a null from Find always means that the name is absent. An existing
    // set of the same name is replaced.
    if (set) _sets[std::move(name)] = std::move(set);
}

std::shared_ptr<const AnimationSet> AnimationLibrary::Find(std::string_view name) const {
    auto it = _sets.find(name);
    return it == _sets.end() ? nullptr : it->second;
}

std::string AnimationLibrary::Load(std::string_view text, std::string_view fileName) {
    try {
        const JsonNode doc = ParseDocument(text, fileName);
        // No library is needed, because reading animation sets never looks up another set.
        Reader reader(fileName, nullptr);
        reader.ExpectObject(doc, "a document {\"animations\": {...}}");
        for (const auto& [key, value] : doc.Members()) {
            if (key != "animations") {
                auto step = reader.Key(key);
                reader.Fail("unknown key (an animation file has only \"animations\")");
            }
        }
        // Sets are collected in a local map and moved over only when the whole file has been read.
        // An error in the third set therefore leaves the library as it was, without the first two.
        // Names already in the library are replaced.
        std::map<std::string, std::shared_ptr<const AnimationSet>, std::less<>> sets;
        reader.ReadAnimations(doc["animations"], sets);
        for (auto& [name, set] : sets) _sets[name] = std::move(set);
        // An empty string means success; otherwise the caller gets the message.
        return {};
    } catch (const LayoutError& e) {
        return e.what();
    }
}

std::string AnimationLibrary::LoadFile(const std::filesystem::path& file) {
    std::string error;
    const std::string text = ReadFileText(file, error);
    if (!error.empty()) return error;
    return Load(text, file.string());
}

ViewLoadResult ParseViewLayout(std::string_view text, std::string_view fileName, std::string_view defaultName,
                               const AnimationLibrary* library) {
    ViewLoadResult result;
    try {
        const JsonNode doc = ParseDocument(text, fileName);
        Reader reader(fileName, library);
        reader.ExpectObject(doc, "a layout document {\"root\": {...}}");
        for (const auto& [key, value] : doc.Members()) {
            if (key != "root" && key != "animations") {
                auto step = reader.Key(key);
                reader.Fail("unknown key (a layout has \"animations\" and \"root\")");
            }
        }
        // Read ahead of the root whatever their order in the file, because views look up their
        // sets while they are being built.
        if (doc.HasKey("animations")) reader.ReadAnimations(doc["animations"], reader.fileSets);
        if (!doc.HasKey("root")) reader.Fail("a layout needs a \"root\" view");
        auto step = reader.Key("root");
        const JsonNode& rootNode = doc["root"];
        reader.ExpectObject(rootNode, "a view");
        // The root falls back to the caller's default name, or to "root" if that is empty, so a
        // layout need not name it. A "name" in the file takes precedence over both.
        std::unique_ptr<View> root = reader.ReadView(rootNode, defaultName.empty() ? "root" : defaultName);
        // A screen's root covers its parent unless the file places it.
        if (!rootNode.HasKey("anchor") && !rootNode.HasKey("anchor_min") && !rootNode.HasKey("anchor_max")) {
            root->SetAnchors(Vec2{0, 0}, Vec2{1, 1});
        }
        // Tested apart from the anchors, so a root that gives only "size" still gets stretched
        // anchors and keeps the size it asked for.
        if (!rootNode.HasKey("size") && !rootNode.HasKey("offset_min") && !rootNode.HasKey("offset_max")) {
            root->SetSize(Vec2{0, 0});
        }
        // Set as the last step, so a result carries either a root or an error, never a partly
        // built view.
        result.root = std::move(root);
    } catch (const LayoutError& e) {
        result.error = e.what();
    } catch (const std::exception& e) {
        // Other standard exceptions, such as a failed allocation, know nothing of the file, so its
        // name is put in front. A LayoutError already contains it and is caught first.
        result.error = fmt::format("{}: {}", fileName, e.what());
    }
    return result;
}

ViewLoadResult LoadViewFile(const std::filesystem::path& file, const AnimationLibrary* library) {
    ViewLoadResult result;
    const std::string text = ReadFileText(file, result.error);
    if (!result.error.empty()) return result;
    // The file name without its extension becomes the root's default name: main.json gives a root
    // called "main" unless the file names it.
    return ParseViewLayout(text, file.string(), file.stem().string(), library);
}

ViewLoadResult LoadScreen(const std::filesystem::path& resourcesRoot, std::string_view screen,
                          const AnimationLibrary* library) {
    ViewLoadResult result;
    // The name becomes part of a path, so only plain ASCII letters, digits, "_" and "-" are let
    // through. Dots and slashes are refused, which keeps the name a single component directly
    // under "ui".
    const bool safe = !screen.empty() && screen.size() <= 128 &&
                      std::all_of(screen.begin(), screen.end(), [](char c) {
                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '_' || c == '-';
                      });
    if (!safe) {
        result.error = fmt::format("\"{}\" is not a screen name (letters, digits, \"_\" and \"-\" only)", screen);
        return result;
    }
    // For the screen "main_menu" this opens ui/main_menu.json below the resources root, and the
    // root view is called "main_menu" by default.
    return LoadViewFile(resourcesRoot / "ui" / (std::string(screen) + ".json"), library);
}

}  // namespace Quillon::Platform
