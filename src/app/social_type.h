#pragma once
// The sign-in services an account can be known by; a guest is known by the device alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Game {

enum class SocialType : std::int32_t { guest = 0, facebook = 1, google = 2, apple = 3 };

// "guest", "facebook", "google", "apple"; the number for a value that is no member.
std::string ToString(SocialType type);
std::optional<SocialType> ParseSocialType(std::string_view name) noexcept;

// Where a sign-in happened (sent by name in the authorization report).
enum class AuthorizationScreenType : std::int32_t { startup_login = 0, login_popup = 1, settings = 2 };
std::string ToString(AuthorizationScreenType type);

// One signed-in social identity.
struct UserSocialData {
    SocialType Type = SocialType::guest;
    std::string Id;
    std::string Email;
};

}  // namespace Quillon::Game
