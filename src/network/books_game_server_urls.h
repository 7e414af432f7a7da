/*
 * Holds the server's endpoint paths as compile-time text and turns one into a full address on
 * request. A path is relative, with no leading slash, because GetDestination puts the slash
 * between address and path. GameServerDataProvider's operations also copy a path into their Reply,
 * where it names the endpoint in error reports. Nothing here needs an instance.
 */
#pragma once
// The game server's endpoint paths, and the full address of one of them.

#include <string>
#include <string_view>

namespace Quillon::Game {

class BooksGameServerUrls {
public:
    // With a server address S this becomes "S/api/user/auth". A path written with a leading slash
    // would give "S//api/user/auth", as the join adds its slash without looking at either side.
    // The views refer to string literals, so they stay valid for the whole run.
    static constexpr std::string_view GAME_SERVER_USER_AUTH_URL = "api/user/auth";
    static constexpr std::string_view GAME_SERVER_USER_SOCIAL_AUTH_URL = "api/user/social-auth";
    static constexpr std::string_view GAME_SERVER_USER_ADD_SOCIAL_URL = "api/user/add-social";
    static constexpr std::string_view GAME_SERVER_USER_GET_INFO_URL = "api/user/get-user";
    static constexpr std::string_view GAME_SERVER_USER_DELETE_ACCOUNT_URL = "api/user/delete";
    static constexpr std::string_view GAME_SERVER_USER_GET_CURRENCY_URL = "api/user/get-currency";
    static constexpr std::string_view GAME_SERVER_USER_START_BOOK_URL = "api/user/start-book";
    static constexpr std::string_view GAME_SERVER_USER_SAVE_BOOK_PROGRESS_URL = "api/user/save-book-progress";
    static constexpr std::string_view GAME_SERVER_BUY_CHAPTER_URL = "api/buy/chapter";
    static constexpr std::string_view GAME_SERVER_BUY_CHAPTER_FOR_KEYS_URL = "api/buy/chapter-for-keys";
    static constexpr std::string_view GAME_SERVER_BUY_HEAD_URL = "api/buy/head";
    static constexpr std::string_view GAME_SERVER_BUY_OUTFIT_URL = "api/buy/outfit";
    static constexpr std::string_view GAME_SERVER_BUY_OPTION_URL = "api/buy/option";
    static constexpr std::string_view GAME_SERVER_BUY_PHOTO_URL = "api/buy/photo";
    static constexpr std::string_view GAME_SERVER_USER_OPEN_PHOTO_URL = "api/user/open-photo";
    static constexpr std::string_view GAME_SERVER_USER_REWARD_USER_URL = "api/user/reward-user";
    static constexpr std::string_view GAME_SERVER_USER_RESET_LAST_CHAPTER_URL = "api/user/reset-last-chapter";
    static constexpr std::string_view GAME_SERVER_USER_COMPLETE_LAST_CHAPTER_URL = "api/user/complete-last-chapter";
    static constexpr std::string_view GAME_SERVER_USER_GET_FREE_DAILY_REWARD_URL = "api/user/get-free-daily-reward";
    static constexpr std::string_view GAME_SERVER_USER_RESET_BOOK_URL = "api/user/reset-book";
    static constexpr std::string_view GAME_SERVER_USER_GET_ADDITIONAL_CRYSTALS_URL = "api/user/get-additional-crystals";
    static constexpr std::string_view GAME_SERVER_USER_TECH_REWARD_ISSUE_URL = "api/user/issue-reward";
    static constexpr std::string_view GAME_SERVER_DEV_ADD_RESOURCES_URL = "api/dev/user/add-resources";
    // Differs from the account deletion path "api/user/delete" only by the "dev/" segment.
    // ClearServerData uses this one and reads results 1 and 0, while DeleteAccount uses the other
    // and takes any result as success.
    static constexpr std::string_view GAME_SERVER_DEV_CLEAR_USER_DATA_URL = "api/dev/user/delete";
    static constexpr std::string_view GAME_SERVER_ACCEPT_USER_CONSENT_URL = "api/user/accept-consent";
    static constexpr std::string_view GAME_SERVER_CHECK_USER_CONSENT_URL = "api/user/check-consent";
    // UserSendAdvertisingId reports under this path, with the identifier and the rewarded flag as
    // its data.
    static constexpr std::string_view GAME_SERVER_USER_ADD_DATA_URL = "api/user/add-user-data";
    static constexpr std::string_view GAME_SERVER_USER_CHECK_IDFA_URL = "api/user/check-idfa";

    // The server address of the build-time settings and the path joined by "/" ("{0}/{1}").
    // Without a game manager the address is empty and the answer is "/" + path, which the HTTP
    // client refuses as a malformed address.
    static std::string GetDestination(std::string_view path);
};

}  // namespace Quillon::Game
