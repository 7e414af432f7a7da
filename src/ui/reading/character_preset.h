#pragma once
// A character preset: every picture one character can wear (a body, the outfits and heads laid over
// it, one face per emotion), placed on the figure's own canvas. It is a content asset loaded by
// its path (ObjectLoader::LoadResource<CharacterPreset>), read from its manifest "preset.json"
// (docs/character_preset.md), and shared read-only by every figure that shows it. Its pictures are
// assets of their own under the preset's path: "<preset path>/<image name>".
//
// A manifest that breaks the reading rules of the format is refused as a whole: FromData throws
// CharacterPresetError (ObjectLoader logs it and answers no preset), Parse answers nullptr with
// the reason.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "platform/geometry.h"
#include "tasks/emotion_type.h"

namespace Quillon::Game {

// A failure of a preset or of a figure that shows one ("CharacterPreset not init", a missing
// outfit, head or face).
class CharacterPresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One layer picture: its asset path and where its top-left corner sits on the canvas.
struct PresetPicture {
    std::string Path;  // "" for none
    Platform::Vec2 Offset;
    bool IsEmpty() const noexcept { return Path.empty(); }
    friend bool operator==(const PresetPicture&, const PresetPicture&) = default;
};

// An outfit or a head of a hero preset, by the id the book configuration and save data use.
struct BodyPart {
    std::string Id;
    PresetPicture Image;
};

// The face of one emotion.
struct Face {
    EmotionType Emotion = EmotionType::neutral;
    PresetPicture Image;
};

enum class PresetLayer : std::uint8_t { body, cloth, head, face };

class CharacterPreset {
public:
    static constexpr Core::AssetKind Kind = Core::AssetKind::CharacterPreset;
    // ObjectLoader's constructor of the asset: the manifest's bytes under the preset's path.
    static std::shared_ptr<const CharacterPreset> FromData(Core::AssetData data);
    // Reads a manifest; nullptr with *error (naming the JSON path) when it is refused.
    static std::shared_ptr<const CharacterPreset> Parse(std::string_view manifest, std::string_view assetPath,
                                                        std::string* error = nullptr);

    std::string AssetPath;  // the preset's own asset path ("stories/demo/characters/teo")
    std::string Name;       // the manifest's "name", else the last piece of the path
    bool IsActor = false;
    PresetPicture Cloth;  // an actor's outfit
    PresetPicture Head;   // an actor's head
    PresetPicture Body;
    std::vector<BodyPart> Clothes;  // a hero's outfits, in manifest order
    std::vector<BodyPart> Heads;    // a hero's heads, in manifest order
    std::vector<Face> Emotions;     // in manifest order
    // For the developer character viewer: every picture (body, cloth, head, clothes, heads,
    // emotions, each path once), the hair pictures and the outfit pictures.
    std::vector<PresetPicture> AllSprites;
    std::vector<PresetPicture> SpritesHairs;
    std::vector<PresetPicture> SpritesClothes;

    Platform::Vec2 Canvas;  // the figure's picture space in pixels
    Platform::Vec2 Anchor;  // the canvas point put on the figure's stand point
    std::array<PresetLayer, 4> Order{PresetLayer::body, PresetLayer::cloth, PresetLayer::head, PresetLayer::face};

    // First match in list order, or nullptr.
    const Face* FindFace(EmotionType emotion) const noexcept;
    const BodyPart* FindCloth(std::string_view id) const noexcept;
    const BodyPart* FindHead(std::string_view id) const noexcept;
};

}  // namespace Quillon::Game
