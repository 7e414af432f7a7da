/*
 * Carries a sign-in from the request to the caller's callbacks. Start stores the two callbacks,
 * picks the network's provider and hands it a function that leads back to LoginCallback. The
 * provider keeps that function, asks the shared identity service, and turns the result into a
 * UserSocialData, left empty when there is no identity. LoginCallback then tells success from
 * failure by the account id alone. Initialize or SetProvider must have supplied a provider before
 * any sign-in other than a guest's can succeed.
 */
#include "accounts/authorization_manager.h"

#include <fmt/format.h>

#include "core/game_logger.h"

namespace Quillon::Game {

using Core::GameLogger;
using Core::JsonNode;

namespace {

UserSocialData Record(SocialType type, const DesktopIdentity& identity) {
    return UserSocialData{type, identity.Id, identity.Email};
}

}  // namespace

// ---------------------------------------------------------------- Facebook

void FacebookLoginProvider::Login(LoginCallback callback) {
    // Stored before SignIn, because the service can answer within that call, as it does for an
    // identity given beforehand. The lambda holds a plain `this`, so the provider has to exist
    // until the answer comes.
    _onLoginCallback = std::move(callback);
    GameLogger::Log("[Facebook Login] LogInWithReadPermissions public_profile, email");
    _service->SignIn(SocialType::facebook, [this](std::optional<DesktopIdentity> identity) { QueryProfile(identity); });
}

// Needs no waiting: the remembered session is read and answered before this returns. Without a
// session QueryProfile gets nothing and the request ends as a failure.
void FacebookLoginProvider::FastLogin(LoginCallback callback) {
    _onLoginCallback = std::move(callback);
    QueryProfile(_service->Session(SocialType::facebook));
}

void FacebookLoginProvider::Logout() {
    if (_service->Session(SocialType::facebook)) _service->SignOut(SocialType::facebook);
}

// Ends both ways of logging in. No account answers an empty record at once; otherwise the answer
// is put together here from the identity and handled like one that came from the network.
void FacebookLoginProvider::QueryProfile(const std::optional<DesktopIdentity>& loggedIn) {
    if (!loggedIn) {
        // The callback is copied before the call: it may start another login, which replaces
        // _onLoginCallback while the old function is still running.
        if (auto callback = _onLoginCallback) callback(UserSocialData{});
        return;
    }
    // The profile query "/me?fields=id,email" of the logged-in account.
    JsonNode me = JsonNode::Object();
    me.Set("id", JsonNode(loggedIn->Id));
    if (!loggedIn->Email.empty()) me.Set("email", JsonNode(loggedIn->Email));
    // An empty error text stands for a query that succeeded.
    OnGraphAnswer(me, "");
}

void FacebookLoginProvider::OnGraphAnswer(const JsonNode& answer, const std::string& error) {
    GameLogger::LogWarning(fmt::format("[Facebook Login] Error: {}, Id: {}, Email: {}", error.empty() ? "empty" : error,
                                       answer["id"].AsString(), answer["email"].AsString()));
    UserSocialData data;
    // Both conditions must hold. An error beside a filled id, or an answer without an id, leaves
    // `data` empty, which the manager counts as a failure.
    if (error.empty() && !answer["id"].AsString().empty()) {
        data = UserSocialData{SocialType::facebook, answer["id"].AsString(), answer["email"].AsString()};
    }
    if (auto callback = _onLoginCallback) callback(data);
}

// ---------------------------------------------------------------- Google

GoogleLoginProvider::GoogleLoginProvider(std::shared_ptr<DesktopIdentityService> service, std::string webClientId)
    : _service(std::move(service)), _webClientId(std::move(webClientId)) {
    GameLogger::Log(fmt::format("[Google Login] configured: web client id \"{}\", e-mail and id token requested",
                                _webClientId));
}

void GoogleLoginProvider::Login(LoginCallback callback) {
    _onLoginCallback = std::move(callback);
    _service->SignIn(SocialType::google,
                     [this](std::optional<DesktopIdentity> user) { OnSignInTask(user, !user.has_value()); });
}

void GoogleLoginProvider::FastLogin(LoginCallback callback) {
    _onLoginCallback = std::move(callback);
    const auto user = _service->Session(SocialType::google);
    // Nothing was shown that the player could cancel, so a missing session is logged as "Faulted".
    OnSignInTask(user, false);
}

void GoogleLoginProvider::Logout() { _service->SignOut(SocialType::google); }

// `canceled` chooses the wording of the log line and nothing else; the caller gets the same empty
// record either way.
void GoogleLoginProvider::OnSignInTask(const std::optional<DesktopIdentity>& user, bool canceled) {
    UserSocialData data;
    if (!user) {
        GameLogger::LogWarning(fmt::format("[Google Login] Status: {} Exception: {}", canceled ? "Canceled" : "Faulted",
                                           canceled ? "the player cancelled the sign-in" : "no signed-in account"));
    } else {
        data = Record(SocialType::google, *user);
    }
    if (auto callback = _onLoginCallback) callback(data);
}

// ---------------------------------------------------------------- Apple

void AppleLoginProvider::Login(LoginCallback callback) {
    _onLoginCallback = std::move(callback);
    _service->SignIn(SocialType::apple, [this](std::optional<DesktopIdentity> user) {
        GameLogger::LogWarning(fmt::format("[Apple Login] Status: {} Exception: {}",
                                           user ? "RanToCompletion" : "Canceled", user ? "none" : "the sign-in was cancelled"));
        // The type is filled in only together with an identity, so a cancelled sign-in answers a
        // fully empty record.
        const UserSocialData data = user ? Record(SocialType::apple, *user) : UserSocialData{};
        if (auto answer = _onLoginCallback) answer(data);
    });
}

// Answers at once from the stored id without asking whether a session exists. With no source, or
// an empty id, the record still says apple, but its empty Id makes the manager report a failure.
void AppleLoginProvider::FastLogin(LoginCallback callback) {
    _onLoginCallback = std::move(callback);
    const UserSocialData data{SocialType::apple, _lastSocialId ? _lastSocialId() : std::string(), ""};
    if (auto answer = _onLoginCallback) answer(data);
}

void AppleLoginProvider::Logout() { _service->SignOut(SocialType::apple); }

// ---------------------------------------------------------------- the manager

void AuthorizationManager::Initialize() {
    // A service without settings and prompt can still answer identities set through
    // SetGivenIdentity, but remembers none. It is stored in _setup so that Identities() returns
    // the same object the providers use.
    if (!_setup.identities) _setup.identities = std::make_shared<DesktopIdentityService>(nullptr, nullptr);
    // The providers copy what they need from _setup, so a later Configure has no effect on them
    // until Initialize runs again. That also overwrites a provider installed with SetProvider.
    _googleLogin = std::make_shared<GoogleLoginProvider>(_setup.identities, _setup.googleWebClientId);
    _facebookLogin = std::make_shared<FacebookLoginProvider>(_setup.identities);
    _appleLogin = std::make_shared<AppleLoginProvider>(_setup.identities, _setup.lastSocialId);
}

void AuthorizationManager::SetProvider(SocialType socialType, std::shared_ptr<ILoginProvider> provider) {
    switch (socialType) {
        case SocialType::facebook: _facebookLogin = std::move(provider); break;
        case SocialType::google: _googleLogin = std::move(provider); break;
        case SocialType::apple: _appleLogin = std::move(provider); break;
        // A guest has no provider, so the one passed in is dropped.
        case SocialType::guest: break;
    }
}

// The manager keeps ownership. The result is nullptr for a guest, before Initialize, or after
// SetProvider was given nullptr.
ILoginProvider* AuthorizationManager::ProviderOf(SocialType socialType) const {
    switch (socialType) {
        case SocialType::facebook: return _facebookLogin.get();
        case SocialType::google: return _googleLogin.get();
        case SocialType::apple: return _appleLogin.get();
        case SocialType::guest: return nullptr;
    }
    return nullptr;
}

void AuthorizationManager::LoginUser(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure) {
    Start(socialType, std::move(onSuccess), std::move(onFailure), false);
}

void AuthorizationManager::FastLoginUser(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure) {
    Start(socialType, std::move(onSuccess), std::move(onFailure), true);
}

void AuthorizationManager::Start(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure, bool fast) {
    // Copied, not moved, because the guest branch below still calls the parameter.
    _onSuccess = onSuccess;
    _onFailure = onFailure;
    if (socialType == SocialType::guest) {
        // This goes round LoginCallback, which would take the guest's empty id for a failure.
        if (onSuccess) onSuccess(UserSocialData{SocialType::guest, "", ""});
        return;
    }
    ILoginProvider* provider = ProviderOf(socialType);
    if (provider == nullptr) {
        GameLogger::LogError(fmt::format("AuthorizationManager: no {} provider (Initialize was not called)", ToString(socialType)));
        // The empty record makes LoginCallback run the failure callback, so the caller gets an
        // answer here too.
        LoginCallback(UserSocialData{});
        return;
    }
    auto answer = [this](const UserSocialData& data) { LoginCallback(data); };
    if (fast) provider->FastLogin(answer);
    else provider->Login(answer);
}

void AuthorizationManager::LoginCallback(const UserSocialData& data) {
    if (data.Id.empty()) {
        // A copy is called, since the callback may start a new sign-in and so replace the stored
        // one. A missing callback is skipped.
        if (auto failure = _onFailure) failure();
        return;
    }
    if (auto success = _onSuccess) success(data);
}

void AuthorizationManager::Logout() {
    // Providers not yet created are skipped, so logging out before Initialize does nothing.
    for (ILoginProvider* provider : {_facebookLogin.get(), _googleLogin.get(), _appleLogin.get()})
        if (provider != nullptr) provider->Logout();
}

}  // namespace Quillon::Game
