/*
 * Turns a preset's JSON manifest into a CharacterPreset, checking each value as it is read. Read
 * walks the document in a fixed order and hands single layers, part lists and faces to a
 * ManifestReader, which joins picture names to the preset's path. The first bad value ends the
 * reading: Refuse throws a Refusal with the JSON path, and Parse turns that into nullptr and a
 * message. FromData goes through Parse and throws instead. The finished preset is handed out as
 * const, and the Find methods look things up in its lists.
 */
#include "ui/reading/character_preset.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "core/json.h"

namespace Quillon::Game {

using Core::JsonNode;

namespace {

// A refused manifest: the JSON path of the offending value and what is wrong with it.
struct Refusal {
    // The path starts at "$", the document's root, and grows as the readers go down, so a bad name
    // in the second outfit gives "$.clothes[1].image".
    std::string path;
    std::string what;
};

// Refusal is no std::exception, so a catch for those would miss it. The try block in Parse is what
// catches it, and code that calls the readers from elsewhere needs its own handler.
[[noreturn]] void Refuse(std::string path, std::string what) { throw Refusal{std::move(path), std::move(what)}; }

// Picture names are lower case letters, digits, "_" and "-": never a "/" or "..", so no name
// reaches outside the preset's own folder.
bool IsPictureName(std::string_view name) {
    if (name.empty()) return false;
    // The ranges are compared directly because std::islower and its kind follow the current locale
    // and are undefined for negative char values, which the bytes of UTF-8 letters can be.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

Platform::Vec2 ReadPair(const JsonNode& node, const std::string& path, bool positive) {
    if (!node.IsArray() || node.Count() != 2 || !node[0].IsNumber() || !node[1].IsNumber())
        Refuse(path, "expected [x, y] with two numbers");
    // The sign is tested after narrowing to float, so a positive double too small for a float,
    // which becomes 0, is refused as well.
    const Platform::Vec2 value{static_cast<float>(node[0].AsDouble()), static_cast<float>(node[1].AsDouble())};
    if (positive && (value.x <= 0.0f || value.y <= 0.0f)) Refuse(path, "expected two numbers above 0");
    return value;
}

// Holds the preset's path, so every picture read through one reader lands under the same folder.
class ManifestReader {
public:
    explicit ManifestReader(std::string_view assetPath) : _assetPath(assetPath) {}

    PresetPicture Layer(const JsonNode& node, const std::string& path) {
        if (!node.IsObject()) Refuse(path, "expected a layer {\"image\": name, \"offset\": [x, y]}");
        const JsonNode& image = node["image"];
        if (!image.IsString()) Refuse(path + ".image", "expected the name of a picture");
        const std::string_view name = image.StringView();
        if (!IsPictureName(name))
            Refuse(path + ".image", fmt::format("\"{}\" is no picture name (lower case a-z 0-9 _ -)", name));
        PresetPicture picture;
        // For the preset "stories/demo/characters/teo" and the image "body" this gives
        // "stories/demo/characters/teo/body". Whether that picture exists is not looked up here.
        picture.Path = _assetPath + "/" + std::string(name);
        // The offset may be left out, and then PresetPicture's own default stays. Negative numbers
        // are accepted, since a layer may start outside the canvas.
        if (node.HasKey("offset")) picture.Offset = ReadPair(node["offset"], path + ".offset", false);
        return picture;
    }

    // A missing list is valid and gives no parts, while a value of another type is refused.
    // Repeated ids are not refused: both entries stay in the list and FindCloth or FindHead
    // answers the earlier one.
    std::vector<BodyPart> Parts(const JsonNode& node, const std::string& path) {
        std::vector<BodyPart> parts;
        if (node.IsAbsent()) return parts;
        if (!node.IsArray()) Refuse(path, "expected an array of body parts");
        for (std::size_t i = 0; i < node.Count(); ++i) {
            const std::string at = fmt::format("{}[{}]", path, i);
            const JsonNode& id = node[i]["id"];
            if (!id.IsString() || id.StringView().empty()) Refuse(at + ".id", "expected the outfit or head id");
            parts.push_back(BodyPart{id.AsString(), Layer(node[i], at)});
        }
        return parts;
    }

    // Follows the same pattern as Parts, with the emotion's name in place of an id. A second face
    // for the same emotion is kept in the list, but FindFace stops at the first.
    std::vector<Face> Faces(const JsonNode& node, const std::string& path) {
        std::vector<Face> faces;
        if (node.IsAbsent()) return faces;
        if (!node.IsArray()) Refuse(path, "expected an array of faces");
        for (std::size_t i = 0; i < node.Count(); ++i) {
            const std::string at = fmt::format("{}[{}]", path, i);
            const std::string_view name = node[i]["emotion"].StringView();
            const std::optional<EmotionType> emotion =
                node[i]["emotion"].IsString() ? EmotionTypeFromName(name) : std::nullopt;
            if (!emotion) Refuse(at + ".emotion", fmt::format("\"{}\" is no emotion", name));
            faces.push_back(Face{*emotion, Layer(node[i], at)});
        }
        return faces;
    }

private:
    std::string _assetPath;
};

// With exactly four entries, no name twice and no unknown name, the result must hold each layer
// once. For example, ["body", "face", "body", "head"] is refused at "$.order[2]".
std::array<PresetLayer, 4> ReadOrder(const JsonNode& node) {
    std::array<PresetLayer, 4> order{PresetLayer::body, PresetLayer::cloth, PresetLayer::head, PresetLayer::face};
    if (node.IsAbsent()) return order;
    if (!node.IsArray() || node.Count() != 4) Refuse("$.order", "expected the four layers body, cloth, head, face");
    // The set holds views into the JSON document, not copies, so it must not outlive the node.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view name = node[i].StringView();
        const std::string at = fmt::format("$.order[{}]", i);
        if (!seen.insert(name).second) Refuse(at, fmt::format("\"{}\" is named twice", name));
        if (name == "body") order[i] = PresetLayer::body;
        else if (name == "cloth") order[i] = PresetLayer::cloth;
        else if (name == "head") order[i] = PresetLayer::head;
        else if (name == "face") order[i] = PresetLayer::face;
        else Refuse(at, fmt::format("\"{}\" is no layer (body, cloth, head, face)", name));
    }
    return order;
}

// Pictures are compared by path alone. If two entries share a path but have different offsets, the
// list keeps the offset of the first one added.
void AddOnce(std::vector<PresetPicture>& list, const PresetPicture& picture) {
    if (picture.IsEmpty()) return;
    const bool known = std::any_of(list.begin(), list.end(), [&](const PresetPicture& p) { return p.Path == picture.Path; });
    if (!known) list.push_back(picture);
}

CharacterPreset Read(const JsonNode& doc, std::string_view assetPath) {
    if (!doc.IsObject()) Refuse("$", "expected an object");
    ManifestReader reader(assetPath);
    CharacterPreset preset;
    preset.AssetPath = std::string(assetPath);
    // "stories/demo/characters/teo" gives the name "teo", and a path without a slash is taken
    // whole.
    const std::size_t slash = assetPath.rfind('/');
    preset.Name = doc["name"].IsString() ? doc["name"].AsString()
                                         : std::string(slash == std::string_view::npos ? assetPath : assetPath.substr(slash + 1));
    preset.IsActor = doc["is_actor"].AsBool();

    if (!doc.HasKey("canvas")) Refuse("$.canvas", "is required");
    preset.Canvas = ReadPair(doc["canvas"], "$.canvas", true);
    // Without an anchor, the point in the middle of the width at the full height is used: a canvas
    // of 600 by 1000 gives {300, 1000}. The canvas must therefore be read first.
    preset.Anchor = doc.HasKey("anchor") ? ReadPair(doc["anchor"], "$.anchor", false)
                                         : Platform::Vec2{preset.Canvas.x / 2.0f, preset.Canvas.y};
    preset.Order = ReadOrder(doc["order"]);

    if (!doc.HasKey("body")) Refuse("$.body", "is required");
    preset.Body = reader.Layer(doc["body"], "$.body");
    // The two kinds read different keys. An actor's "clothes" and "heads" are never looked at, nor
    // are a hero's "cloth" and "head", so the fields of the other kind stay empty.
    if (preset.IsActor) {
        if (!doc.HasKey("cloth")) Refuse("$.cloth", "is required for an actor");
        if (!doc.HasKey("head")) Refuse("$.head", "is required for an actor");
        preset.Cloth = reader.Layer(doc["cloth"], "$.cloth");
        preset.Head = reader.Layer(doc["head"], "$.head");
    } else {
        preset.Clothes = reader.Parts(doc["clothes"], "$.clothes");
        preset.Heads = reader.Parts(doc["heads"], "$.heads");
    }
    preset.Emotions = reader.Faces(doc["emotions"], "$.emotions");

    // The viewer's lists are built last, from the finished fields. No test for the kind of preset
    // is needed, as AddOnce drops the empty Cloth and Head of a hero and the part lists of an
    // actor have no entries.
    AddOnce(preset.AllSprites, preset.Body);
    AddOnce(preset.AllSprites, preset.Cloth);
    AddOnce(preset.AllSprites, preset.Head);
    for (const BodyPart& part : preset.Clothes) AddOnce(preset.AllSprites, part.Image);
    for (const BodyPart& part : preset.Heads) AddOnce(preset.AllSprites, part.Image);
    for (const Face& face : preset.Emotions) AddOnce(preset.AllSprites, face.Image);
    AddOnce(preset.SpritesHairs, preset.Head);
    for (const BodyPart& part : preset.Heads) AddOnce(preset.SpritesHairs, part.Image);
    AddOnce(preset.SpritesClothes, preset.Cloth);
    for (const BodyPart& part : preset.Clothes) AddOnce(preset.SpritesClothes, part.Image);
    return preset;
}

}  // namespace

std::shared_ptr<const CharacterPreset> CharacterPreset::Parse(std::string_view manifest, std::string_view assetPath,
                                                              std::string* error) {
    Core::JsonParseError parseError;
    const JsonNode doc = Core::ParseJson(manifest, &parseError);
    // Text that yields no document is reported with the parser's own message. Values of the wrong
    // shape come up later, as a Refusal from Read.
    if (doc.IsEmpty()) {
        if (error) *error = fmt::format("{}: {}", assetPath, parseError.ToString());
        return nullptr;
    }
    try {
        return std::make_shared<const CharacterPreset>(Read(doc, assetPath));
    } catch (const Refusal& refusal) {
        if (error) *error = fmt::format("{}: {}: {}", assetPath, refusal.path, refusal.what);
        return nullptr;
    }
}

std::shared_ptr<const CharacterPreset> CharacterPreset::FromData(Core::AssetData data) {
    std::string error;
    // The asset's name serves as the preset path, so it becomes the folder of all its pictures and
    // opens the error text.
    auto preset = Parse(data.bytes, data.name, &error);
    if (!preset) throw CharacterPresetError("the character preset is refused: " + error);
    return preset;
}

// The pointer leads into the preset's own vector, so the caller must keep the shared preset alive
// while using it. The same holds for FindCloth and FindHead.
const Face* CharacterPreset::FindFace(EmotionType emotion) const noexcept {
    for (const Face& face : Emotions)
        if (face.Emotion == emotion) return &face;
    return nullptr;
}

const BodyPart* CharacterPreset::FindCloth(std::string_view id) const noexcept {
    for (const BodyPart& part : Clothes)
        if (part.Id == id) return &part;
    return nullptr;
}

const BodyPart* CharacterPreset::FindHead(std::string_view id) const noexcept {
    for (const BodyPart& part : Heads)
        if (part.Id == id) return &part;
    return nullptr;
}

}  // namespace Quillon::Game
