#pragma once
// The social networks' sign-in services as this desktop machine has them. A phone asks the
// network's own app; here an identity (an account id and an e-mail) comes from one of two places:
//   - the command line: `--identity facebook:ID:EMAIL` (or google/apple) names the account the
//     player holds at that network, and an interactive sign-in answers it without asking;
//   - the player: otherwise an interactive sign-in opens the network's small sign-in view
//     (ISignInPrompt), where the player types the account id and e-mail, or cancels.
// A completed sign-in is remembered as the network's session in the stored settings
// ("desktop_session_<network>": the id and e-mail, no secret), so a silent sign-in on the next run
// answers it without any view; signing out forgets it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/social_type.h"

namespace Quillon::Platform {
class ISettingsStore;
}

namespace Quillon::Game {

// An identity at a network: the account id (never empty) and the e-mail (may be empty).
struct DesktopIdentity {
    std::string Id;
    std::string Email;
};

// "facebook:ID:EMAIL", "google:ID" (no e-mail): nothing, with *error, for another form, a guest,
// an empty id or an id with characters other than letters, digits and "._-@+".
std::optional<std::pair<SocialType, DesktopIdentity>> ParseIdentityArgument(std::string_view text,
                                                                            std::string* error = nullptr);

// The view in which the player types the identity of one network.
class ISignInPrompt {
public:
    using Answer = std::function<void(std::optional<DesktopIdentity>)>;
    virtual ~ISignInPrompt() = default;
    // Shows the view for `network`; `answer` runs once: with the typed identity, or nothing when
    // the player cancelled.
    virtual void Ask(SocialType network, Answer answer) = 0;
};

class DesktopIdentityService {
public:
    using Answer = std::function<void(std::optional<DesktopIdentity>)>;

    // `settings` keeps the sessions; `prompt` may be nullptr (an interactive sign-in without a
    // command-line identity then fails).
    DesktopIdentityService(std::shared_ptr<Platform::ISettingsStore> settings, std::shared_ptr<ISignInPrompt> prompt);

    // The identities given on the command line, by network (replaces earlier ones).
    void SetGivenIdentity(SocialType network, DesktopIdentity identity);
    void SetPrompt(std::shared_ptr<ISignInPrompt> prompt) { _prompt = std::move(prompt); }

    // Interactive: the given identity, else the prompt's answer; a success becomes the session.
    void SignIn(SocialType network, Answer answer);
    // The remembered session; nothing when there is none. Never shows anything.
    std::optional<DesktopIdentity> Session(SocialType network) const;
    void SignOut(SocialType network);

    static std::string SessionKey(SocialType network);

private:
    void Remember(SocialType network, const DesktopIdentity& identity);

    std::shared_ptr<Platform::ISettingsStore> _settings;
    std::shared_ptr<ISignInPrompt> _prompt;
    std::map<SocialType, DesktopIdentity> _given;
};

}  // namespace Quillon::Game
