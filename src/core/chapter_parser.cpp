#include "core/chapter_parser.h"

#include "core/json_reading.h"

namespace Quillon::Core {

void ChapterParser::Parse(InfoChapter& entity, const JsonNode& json) {
    entity.Index = json["index"].AsInt();
    entity.NeedBuy = json["need_buy"].AsBool();
    // The game server charges the same: 1 key when a chapter to unlock names no price.
    entity.KeysPrice = entity.NeedBuy ? (json["keys_price"].IsAbsent() ? 1 : json["keys_price"].AsInt()) : 0;
    entity.DefaultBgImageId = json["default_bg_image"].AsString();
    entity.DefaultSoundId = json["default_sound"].AsString();
    entity.ConfigPath = json["config"].AsString();
    entity.ScenarioPath = json["scenario"].AsString();
    entity.Localizations = ReadTextList(json["available_localizations"]);
    entity.NextChapter = json["next_chapter"].AsString();
    entity.BookConfigPath = json["book_config"].AsString();
}

}  // namespace Quillon::Core
