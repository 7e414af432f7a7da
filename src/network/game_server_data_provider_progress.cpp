// GameServerDataProvider: book progress, spending, rewards and balances.

#include <utility>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "network/books_game_server_urls.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_data_provider_internal.h"

namespace Quillon::Game {

using Core::JsonNode;
using namespace ProviderDetail;
using Urls = BooksGameServerUrls;

namespace {

constexpr int kBodyIndent = 2;

// A missing input: the operation's warning, and Failed at once.
template <class Callback>
void RefuseInput(const Callback& callback, const std::string& warning) {
    Core::GameLogger::LogWarning(warning);
    // A refused call uses the callback straight from the argument. The methods below run their
    // check before they fill a slot, so a refusal leaves the slot as it was.
    Deliver(callback, ClientResult::Failed, JsonNode::EmptyNode());
}

// Builds the record of what was sent, kept in the Reply next to the URL. For the form requests it
// stands beside the real fields, so a key changed here must be changed in the Client() call too.
JsonNode Sent(std::initializer_list<std::pair<const char*, std::string>> fields) {
    JsonNode sent = JsonNode::Object();
    for (const auto& [key, value] : fields) sent.Set(key, value);
    return sent;
}

// Each row pairs an answer number with a client result and the node that goes with it. Both
// chapter purchases share the table. The numbers are local to a table: 2 means a free chapter here
// but an owned item in kBuyItemTable, so the two cannot be merged.
const std::vector<Row> kBuyChapterTable = {
    {0, ClientResult::Error_NotEnoughKeys, NodeOf::Entity},
    {1, ClientResult::Success, NodeOf::Entity},
    {2, ClientResult::Success_ChapterIsFree, NodeOf::Entity},
    {3, ClientResult::Error_AlreadyOwned, NodeOf::Entity},
};

// Shared by options, outfits, heads and photos. Row 0 is a shortage of crystals, where the chapter
// table speaks of keys, and there is no row 3.
const std::vector<Row> kBuyItemTable = {
    {0, ClientResult::Error_NotEnoughCrystals, NodeOf::Entity},
    {1, ClientResult::Success, NodeOf::Entity},
    {2, ClientResult::Error_AlreadyOwned, NodeOf::Entity},
};

// Serves UserRewardUser and UserGetFreeDailyReward. A 0 means the reward was given before.
const std::vector<Row> kRewardTable = {
    {1, ClientResult::Success, NodeOf::Entity},
    {0, ClientResult::Error_AlreadyRewarded, NodeOf::Entity},
};

}  // namespace

// ---- book progress

void GameServerDataProvider::UserStartBook(ResultCallback callback, const std::string& bookId,
                                           const std::string& chapterId) {
    if (bookId.empty() || chapterId.empty()) {
        return RefuseInput(callback, fmt::format("UserStartBook:One or more input values is null. bookId={0}; chapterId={1}",
                                                 bookId, chapterId));
    }
    // The slot is filled before the request goes out, because the web client can answer within the
    // call: during a sign-in it runs the completion with ClientIsLocked at once. Filled later, the
    // slot would not yet hold this callback. The methods below keep the same order.
    _slots->userStartBook = std::move(callback);
    JsonNode body = Sent({{"book_id", bookId}, {"chapter_id", chapterId}});
    // The text is taken while body is still whole; the next statement moves body into the reply,
    // and a later ToString would work on a moved-from node.
    const std::string text = body.ToString(kBodyIndent);
    // Here 1 is a newly started book and 2 the plain success. The rows ask for no node, as in the
    // other methods that take a ResultCallback.
    Reply reply{std::string(Urls::GAME_SERVER_USER_START_BOOK_URL), std::move(body),
                {{1, ClientResult::Success_StartNewBook, NodeOf::None},
                 {2, ClientResult::Success, NodeOf::None},
                 {0, ClientResult::Failed, NodeOf::None}},
                false, false};
    // Completion gets the slots and a pointer to the member, not the callback itself, which stays
    // in the slot.
    Client().PostBodyUserStartBook(Completion(_slots, &Slots::userStartBook, std::move(reply)), text);
}

// Sends the caller's JSON text unchanged. The check covers emptiness alone, so text that does not
// parse goes out too; the parse below serves the record.
void GameServerDataProvider::UserSaveBookProgress(ResultCallback callback, const std::string& json) {
    if (json.empty()) {
        return RefuseInput(callback, fmt::format("UserSaveBookProgress:One or more input values is null. json={0}", json));
    }
    Core::GameLogger::LogWarning("UserSaveBookProgress:json=" + json);
    _slots->userSaveBookProgress = std::move(callback);
    // The sent data is the body itself; a text that is no JSON is kept as a text.
    JsonNode sent = Core::ParseJson(json);
    // For {"a":1} the record holds an object; for abc, which does not parse, it holds the text
    // abc.
    if (sent.IsEmpty()) sent = JsonNode(json);
    Reply reply{std::string(Urls::GAME_SERVER_USER_SAVE_BOOK_PROGRESS_URL), std::move(sent),
                {{1, ClientResult::Success, NodeOf::None}, {0, ClientResult::Failed, NodeOf::None}}, false, false};
    Client().PostJsonUserSaveBookProgress(Completion(_slots, &Slots::userSaveBookProgress, std::move(reply)), json);
}

// An empty chapterId is accepted and goes out as an empty chapter_id field; a missing book refuses
// the call.
void GameServerDataProvider::UserCompleteLastChapter(ResultCallback callback, const std::string& bookId,
                                                     const std::string& chapterId) {
    if (bookId.empty()) {
        return RefuseInput(callback,
                           fmt::format("UserCompleteLastChapter:One or more input values is null. bookId={0}", bookId));
    }
    _slots->userCompleteLastChapter = std::move(callback);
    // The number tells what was finished: 1 a chapter, 2 the whole book. A 0 is reported as a book
    // that was not started rather than as a plain Failed.
    Reply reply{std::string(Urls::GAME_SERVER_USER_COMPLETE_LAST_CHAPTER_URL),
                Sent({{"book_id", bookId}, {"chapter_id", chapterId}}),
                {{1, ClientResult::Success_ChapterComplete, NodeOf::None},
                 {2, ClientResult::Success_BookComplete, NodeOf::None},
                 {0, ClientResult::Error_BookWasNotStarted, NodeOf::None}},
                false, false};
    // Form fields, built apart from the record above; the two lists must name the same keys and
    // values or the record no longer matches the request.
    Client().PostBodyUserCompleteLastChapter(Completion(_slots, &Slots::userCompleteLastChapter, std::move(reply)),
                                             {{"book_id", bookId}, {"chapter_id", chapterId}});
}

void GameServerDataProvider::UserResetBook(ResultCallback callback, const std::string& bookId) {
    if (bookId.empty()) {
        return RefuseInput(callback, fmt::format("UserResetBook:One or more input values is null. bookId={0}", bookId));
    }
    _slots->userResetBook = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_USER_RESET_BOOK_URL), Sent({{"book_id", bookId}}),
                {{1, ClientResult::Success, NodeOf::None}, {0, ClientResult::Error_BookWasNotStarted, NodeOf::None}},
                false, false};
    Client().PostBodyUserResetBook(Completion(_slots, &Slots::userResetBook, std::move(reply)), {{"book_id", bookId}});
}

void GameServerDataProvider::UserResetLastChapter(JsonCallback callback, const std::string& bookId) {
    if (bookId.empty()) {
        return RefuseInput(callback,
                           fmt::format("UserResetLastChapter:One or more input values is null. bookId={0}", bookId));
    }
    _slots->userResetLastChapter = std::move(callback);
    // 1 cleared the whole book and 2 just the chapter, so the caller must look at the exact result
    // to know how much progress is gone. The error rows hand over the entity node as well, hence a
    // JsonCallback where UserResetBook takes a ResultCallback.
    Reply reply{std::string(Urls::GAME_SERVER_USER_RESET_LAST_CHAPTER_URL), Sent({{"book_id", bookId}}),
                {{0, ClientResult::Error_BookWasNotStarted, NodeOf::Entity},
                 {1, ClientResult::Success_ProgressWasClearedForBook, NodeOf::Entity},
                 {2, ClientResult::Success_ProgressWasClearedForChapter, NodeOf::Entity},
                 {3, ClientResult::Error_NotEnoughKeysForRestartChapter, NodeOf::Entity}},
                false, false};
    Client().PostBodyUserResetLastChapter(Completion(_slots, &Slots::userResetLastChapter, std::move(reply)),
                                          {{"book_id", bookId}});
}

// ---- spending

void GameServerDataProvider::BuyChapter(JsonCallback callback, const std::string& chapterId) {
    if (chapterId.empty()) {
        return RefuseInput(callback, fmt::format("BuyChapter:One or more input values is null. chapterId={0}", chapterId));
    }
    _slots->buyChapter = std::move(callback);
    // The key is id, not chapter_id as in the progress calls. An answer of 2 is a success as well:
    // the chapter was free.
    Reply reply{std::string(Urls::GAME_SERVER_BUY_CHAPTER_URL), Sent({{"id", chapterId}}), kBuyChapterTable, false, false};
    Client().PostBodyBuyChapter(Completion(_slots, &Slots::buyChapter, std::move(reply)), {{"id", chapterId}});
}

void GameServerDataProvider::BuyChapterForKeys(JsonCallback callback, const std::string& chapterId) {
    if (chapterId.empty()) {
        return RefuseInput(callback, fmt::format("BuyChapter:One or more input values is null. chapterId={0}", chapterId));
    }
    // Uses the same slot as BuyChapter, so assigning here replaces any callback left there. The
    // table is shared too; the URL and the client method differ.
    _slots->buyChapter = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_BUY_CHAPTER_FOR_KEYS_URL), Sent({{"id", chapterId}}), kBuyChapterTable,
                false, false};
    Client().PostBodyBuyChapterForKeys(Completion(_slots, &Slots::buyChapter, std::move(reply)), {{"id", chapterId}});
}

void GameServerDataProvider::BuyOption(JsonCallback callback, const std::string& optionId) {
    if (optionId.empty()) {
        return RefuseInput(callback, fmt::format("BuyOption:One or more input values is null. optionId={0}", optionId));
    }
    _slots->buyOption = std::move(callback);
    // With this table 0 becomes Error_NotEnoughCrystals, 1 Success and 2 Error_AlreadyOwned. The
    // outfit, head and photo purchases below follow the same path, each with its own slot and URL.
    Reply reply{std::string(Urls::GAME_SERVER_BUY_OPTION_URL), Sent({{"id", optionId}}), kBuyItemTable, false, false};
    Client().PostBodyBuyOption(Completion(_slots, &Slots::buyOption, std::move(reply)), {{"id", optionId}});
}

void GameServerDataProvider::BuyOutfit(JsonCallback callback, const std::string& outfitId) {
    if (outfitId.empty()) {
        return RefuseInput(callback, fmt::format("BuyOutfit:One or more input values is null. outfitId={0}", outfitId));
    }
    _slots->buyOutfit = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_BUY_OUTFIT_URL), Sent({{"id", outfitId}}), kBuyItemTable, false, false};
    Client().PostBodyBuyOutfit(Completion(_slots, &Slots::buyOutfit, std::move(reply)), {{"id", outfitId}});
}

void GameServerDataProvider::BuyHead(JsonCallback callback, const std::string& headId) {
    if (headId.empty()) {
        return RefuseInput(callback, fmt::format("BuyHead:One or more input values is null. headId={0}", headId));
    }
    _slots->buyHead = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_BUY_HEAD_URL), Sent({{"id", headId}}), kBuyItemTable, false, false};
    Client().PostBodyBuyHead(Completion(_slots, &Slots::buyHead, std::move(reply)), {{"id", headId}});
}

void GameServerDataProvider::BuyPhoto(JsonCallback callback, const std::string& photoId) {
    if (photoId.empty()) {
        return RefuseInput(callback, fmt::format("BuyPhoto:One or more input values is null. photoId={0}", photoId));
    }
    _slots->buyPhoto = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_BUY_PHOTO_URL), Sent({{"id", photoId}}), kBuyItemTable, false, false};
    Client().PostBodyBuyPhoto(Completion(_slots, &Slots::buyPhoto, std::move(reply)), {{"id", photoId}});
}

void GameServerDataProvider::DiscoverPhoto(JsonCallback callback, const std::string& photoId) {
    if (photoId.empty()) {
        return RefuseInput(callback, fmt::format("DiscoverPhoto:One or more input values is null. photoid={0}", photoId));
    }
    _slots->discoverPhoto = std::move(callback);
    // Not a purchase: 0 means the photo is owned already, whereas 0 in kBuyItemTable means too few
    // crystals. That is why this call has its own two rows.
    Reply reply{std::string(Urls::GAME_SERVER_USER_OPEN_PHOTO_URL), Sent({{"id", photoId}}),
                {{1, ClientResult::Success, NodeOf::Entity}, {0, ClientResult::Error_AlreadyOwned, NodeOf::Entity}},
                false, false};
    Client().PostBodyDiscoverPhoto(Completion(_slots, &Slots::discoverPhoto, std::move(reply)), {{"id", photoId}});
}

// ---- rewards and balances

void GameServerDataProvider::UserRewardUser(JsonCallback callback, const std::string& rewardId) {
    if (rewardId.empty()) {
        return RefuseInput(callback, fmt::format("UserRewardUser:One or more input values is null. rewardId={0}", rewardId));
    }
    _slots->userRewardUser = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_USER_REWARD_USER_URL), Sent({{"id", rewardId}}), kRewardTable, false,
                false};
    Client().PostBodyUserRewardUser(Completion(_slots, &Slots::userRewardUser, std::move(reply)), {{"id", rewardId}});
}

// Takes no input, hence no check. The request is a GET without data, and nullopt in the reply
// records that nothing was sent.
void GameServerDataProvider::UserGetCurrency(JsonCallback callback) {
    _slots->userGetCurrency = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_USER_GET_CURRENCY_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::Entity}, {0, ClientResult::Failed, NodeOf::Entity}}, false, false};
    Client().GetUserGetCurrency(Completion(_slots, &Slots::userGetCurrency, std::move(reply)));
}

void GameServerDataProvider::UserGetFreeDailyReward(JsonCallback callback) {
    _slots->userGetFreeDailyReward = std::move(callback);
    // Sent as a POST without fields, so the record is nullopt although the request is no GET. A 0
    // comes back as Error_AlreadyRewarded through the shared table.
    Reply reply{std::string(Urls::GAME_SERVER_USER_GET_FREE_DAILY_REWARD_URL), std::nullopt, kRewardTable, false, false};
    Client().PostUserGetFreeDailyReward(Completion(_slots, &Slots::userGetFreeDailyReward, std::move(reply)));
}

void GameServerDataProvider::UserGetAdditionalCrystals(JsonCallback callback) {
    _slots->userGetAdditionalCrystals = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_USER_GET_ADDITIONAL_CRYSTALS_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::Entity}, {0, ClientResult::Failed, NodeOf::Entity}}, false, false};
    Client().GetUserGetAdditionalCrystals(Completion(_slots, &Slots::userGetAdditionalCrystals, std::move(reply)));
}

void GameServerDataProvider::UserTechIssueReward(bool isNewUser, JsonCallback callback) {
    _slots->userTechIssueReward = std::move(callback);
    JsonNode sent = JsonNode::Object();
    sent.Set("is_new_user ", isNewUser ? 1 : 0);  // the report's key ends in one blank
    // Both rows take the player node where kRewardTable takes the entity, so the shared table
    // cannot be used although the numbers and results agree.
    Reply reply{std::string(Urls::GAME_SERVER_USER_TECH_REWARD_ISSUE_URL), std::move(sent),
                {{1, ClientResult::Success, NodeOf::Player}, {0, ClientResult::Error_AlreadyRewarded, NodeOf::Player}},
                false, false};
    // Form fields hold texts, so true goes out as "1" and false as "0", while the record above
    // holds the numbers 1 and 0.
    Client().PostBodyTechIssueReward(Completion(_slots, &Slots::userTechIssueReward, std::move(reply)),
                                     {{"is_new_user", isNewUser ? "1" : "0"}});
}

}  // namespace Quillon::Game
