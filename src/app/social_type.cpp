/*
 * Maps the sign-in enums to the names used in stored or sent text, and a social name back to its
 * value.
 */
#include "app/social_type.h"

namespace Quillon::Game {

std::string ToString(SocialType type) {
    switch (type) {
        case SocialType::guest: return "guest";
        case SocialType::facebook: return "facebook";
        case SocialType::google: return "google";
        case SocialType::apple: return "apple";
    }
    // Reached for a value outside the enum, such as a cast 7, which gives "7".
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToString(AuthorizationScreenType type) {
    switch (type) {
        case AuthorizationScreenType::startup_login: return "startup_login";
        case AuthorizationScreenType::login_popup: return "login_popup";
        case AuthorizationScreenType::settings: return "settings";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

// The match is exact: "Google" and the number form "7" both give nullopt.
std::optional<SocialType> ParseSocialType(std::string_view name) noexcept {
    if (name == "guest") return SocialType::guest;
    if (name == "facebook") return SocialType::facebook;
    if (name == "google") return SocialType::google;
    if (name == "apple") return SocialType::apple;
    return std::nullopt;
}

}  // namespace Quillon::Game
