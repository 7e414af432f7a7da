/*
 * Answers who the player is at a network and keeps that answer for later runs. SignIn takes a
 * given identity first, then the prompt's, and passes a usable one to Remember, which writes it to
 * the settings as a small JSON text. Session reads the same text back under the same key, and
 * SignOut deletes it. ParseIdentityArgument stands apart and turns a text into a network and an
 * identity.
 */
#include "accounts/desktop_identity_service.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "core/json.h"
#include "platform/services/settings_store.h"

namespace Quillon::Game {

namespace {

// An empty text passes, which an absent e-mail relies on; the caller checks for an empty id
// itself. A colon is not allowed, so "google:42:a:b" is refused because its e-mail would be "a:b".
bool IdCharactersAllowed(std::string_view text) {
    for (const char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-' || c == '@' || c == '+';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

std::optional<std::pair<SocialType, DesktopIdentity>> ParseIdentityArgument(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<std::pair<SocialType, DesktopIdentity>> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    const auto first = text.find(':');
    if (first == std::string_view::npos) return fail("expected NETWORK:ID[:EMAIL], for example facebook:1234:ann@example.com");
    const std::optional<SocialType> network = ParseSocialType(text.substr(0, first));
    if (!network || *network == SocialType::guest)
        return fail(fmt::format("\"{}\" is no sign-in network (facebook, google or apple)", text.substr(0, first)));
    std::string_view rest = text.substr(first + 1);
    const auto second = rest.find(':');
    DesktopIdentity identity;
    // Without a second colon `second` is npos and substr takes all that is left: "google:42" gives
    // the id "42" and no e-mail.
    identity.Id = std::string(rest.substr(0, second));
    if (second != std::string_view::npos) identity.Email = std::string(rest.substr(second + 1));
    if (identity.Id.empty()) return fail("the account id is empty");
    if (!IdCharactersAllowed(identity.Id) || !IdCharactersAllowed(identity.Email))
        return fail("an account id or e-mail may hold only letters, digits and . _ - @ +");
    return std::make_pair(*network, std::move(identity));
}

DesktopIdentityService::DesktopIdentityService(std::shared_ptr<Platform::ISettingsStore> settings,
                                               std::shared_ptr<ISignInPrompt> prompt)
    : _settings(std::move(settings)), _prompt(std::move(prompt)) {}

// Nothing is stored in the settings yet: Session does not see this identity until a SignIn has
// used it.
void DesktopIdentityService::SetGivenIdentity(SocialType network, DesktopIdentity identity) {
    _given[network] = std::move(identity);
}

// Sessions are found by this text alone, so changing the prefix or a network's name loses those
// already stored.
std::string DesktopIdentityService::SessionKey(SocialType network) { return "desktop_session_" + ToString(network); }

void DesktopIdentityService::SignIn(SocialType network, Answer answer) {
    if (auto given = _given.find(network); given != _given.end()) {
        // Remembered before answering, so that the callback already finds the session.
        Remember(network, given->second);
        answer(given->second);
        return;
    }
    if (!_prompt) {
        Core::GameLogger::LogWarning(fmt::format("DesktopIdentityService: no sign-in view for {}", ToString(network)));
        answer(std::nullopt);
        return;
    }
    // The prompt may answer after SignIn has returned, so the lambda owns `answer`. It also uses
    // `this`, so the service must still exist then.
    _prompt->Ask(network, [this, network, answer = std::move(answer)](std::optional<DesktopIdentity> typed) {
        // An identity without an id counts as cancelled, which keeps empty ids out of the sessions
        // and the answers.
        if (typed && typed->Id.empty()) typed.reset();
        // Has to come before the next line, which moves `typed` away.
        if (typed) Remember(network, *typed);
        answer(std::move(typed));
    });
}

std::optional<DesktopIdentity> DesktopIdentityService::Session(SocialType network) const {
    if (!_settings) return std::nullopt;
    const std::string text = _settings->GetString(SessionKey(network));
    // An empty text means no session and is no reason for a warning, unlike a text that cannot be
    // used.
    if (text.empty()) return std::nullopt;
    const auto json = Core::ParseJson(text);
    if (!json.IsObject() || json["id"].AsString().empty()) {
        Core::GameLogger::LogWarning(fmt::format("DesktopIdentityService: the stored {} session is unreadable", ToString(network)));
        return std::nullopt;
    }
    return DesktopIdentity{json["id"].AsString(), json["email"].AsString()};
}

// Forgets the stored session only. A given identity stays in _given, and the next SignIn answers
// it again.
void DesktopIdentityService::SignOut(SocialType network) {
    if (_settings) _settings->DeleteKey(SessionKey(network));
}

void DesktopIdentityService::Remember(SocialType network, const DesktopIdentity& identity) {
    // Without settings the sign-in still succeeds; it just leaves no session behind.
    if (!_settings) return;
    Core::JsonNode session = Core::JsonNode::Object();
    // Session reads these two names back, so they must change in both places together.
    session.Set("id", Core::JsonNode(identity.Id));
    session.Set("email", Core::JsonNode(identity.Email));
    _settings->SetString(SessionKey(network), session.ToString());
}

}  // namespace Quillon::Game
