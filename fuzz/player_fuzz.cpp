// The player record readers (PlayerParser): every part of an answer is read without failing,
// whatever its values, and the book-history snapshot the client writes reads back the same.

#include "fuzz_support.h"

#include "core/player_entity.h"
#include "core/player_parser.h"
#include "core/story_save_data_parser.h"

using namespace Quillon::Core;

namespace {

JsonNode Snapshot(const PlayerEntity& player) { return PlayerParser::MakeJsonHistoryPart(player); }

}  // namespace

QUILLON_FUZZ_JSON_TARGET(json) {
    PlayerEntity player;
    PlayerParser::ParsePlayerPart(player, json);
    PlayerParser::ParseHistoryPart(player, json);
    PlayerParser::ParsePlayerCurrencyData(player, json);
    PlayerParser::ParsePlayerAwardData(player, json);
    // The same readers one level down, as answers nest the record under "result_entity".
    PlayerParser::ParsePlayerPart(player, json["result_entity"]);
    (void)PlayerParser::GetHistoryPart(json);

    for (const auto& [book, save] : player.Books) QuillonFuzz::Check(save != nullptr, "a book's save data is never null");
    const JsonNode written = Snapshot(player);
    PlayerEntity again;
    PlayerParser::ParseHistoryPart(again, ParseJson(written.ToString()));
    QuillonFuzz::CheckSameJson(written, Snapshot(again), "the history snapshot reads back the same");
}
