#pragma once
// Signing the player in with a social network, and the three networks' sign-in providers.
//
// AuthorizationManager (a process-wide singleton) holds one provider per network and the
// callbacks of the latest request: LoginUser (interactive) and FastLoginUser (silent, for the
// remembered way) send `facebook`, `google` and `apple` to that provider's Login / FastLogin and
// answer through LoginCallback; a guest answers onSuccess at once with an empty record. A new
// request replaces the stored callbacks; a provider's answer reaches the callbacks stored at that
// moment. An answer without an account id is a failure.
//
// The providers do the networks' part over this machine's DesktopIdentityService (the identity
// of the command line, or the one the player types in the network's sign-in view):
//   Facebook  Login: log in (read permissions "public_profile", "email"), then the profile query
//             "/me?fields=id,email"; FastLogin: the current login status (the remembered
//             session), then the same query; never a view.
//   Google    Login: interactive sign-in; FastLogin: silent sign-in from the remembered session.
//   Apple     Login: the authentication service's sign-in with the scope "email"; FastLogin: no
//             service call, the stored last social id with an empty e-mail.

#include <functional>
#include <memory>
#include <string>

#include "accounts/desktop_identity_service.h"
#include "app/social_type.h"
#include "core/json.h"
#include "platform/singleton.h"

namespace Quillon::Game {

class ILoginProvider {
public:
    using LoginCallback = std::function<void(const UserSocialData&)>;
    virtual ~ILoginProvider() = default;
    virtual void Login(LoginCallback callback) = 0;
    virtual void FastLogin(LoginCallback callback) = 0;
    virtual void Logout() = 0;
};

class FacebookLoginProvider final : public ILoginProvider {
public:
    explicit FacebookLoginProvider(std::shared_ptr<DesktopIdentityService> service) : _service(std::move(service)) {}
    void Login(LoginCallback callback) override;
    void FastLogin(LoginCallback callback) override;
    void Logout() override;

    // The profile query's answer: {"id", "email"} or an error text.
    void OnGraphAnswer(const Core::JsonNode& answer, const std::string& error);

private:
    void QueryProfile(const std::optional<DesktopIdentity>& loggedIn);

    std::shared_ptr<DesktopIdentityService> _service;
    LoginCallback _onLoginCallback;
};

class GoogleLoginProvider final : public ILoginProvider {
public:
    // `webClientId` is the game's client id at the sign-in service (logged, not sent anywhere).
    GoogleLoginProvider(std::shared_ptr<DesktopIdentityService> service, std::string webClientId);
    void Login(LoginCallback callback) override;
    void FastLogin(LoginCallback callback) override;
    void Logout() override;

private:
    void OnSignInTask(const std::optional<DesktopIdentity>& user, bool canceled);

    std::shared_ptr<DesktopIdentityService> _service;
    std::string _webClientId;
    LoginCallback _onLoginCallback;
};

class AppleLoginProvider final : public ILoginProvider {
public:
    using LastSocialId = std::function<std::string()>;
    AppleLoginProvider(std::shared_ptr<DesktopIdentityService> service, LastSocialId lastSocialId)
        : _service(std::move(service)), _lastSocialId(std::move(lastSocialId)) {}
    void Login(LoginCallback callback) override;
    void FastLogin(LoginCallback callback) override;
    void Logout() override;

private:
    std::shared_ptr<DesktopIdentityService> _service;
    LastSocialId _lastSocialId;
    LoginCallback _onLoginCallback;
};

class AuthorizationManager : public Platform::SimpleSingletone<AuthorizationManager> {
public:
    using OnSuccess = std::function<void(const UserSocialData&)>;
    using OnFailure = std::function<void()>;

    // What Initialize builds the providers on: this machine's identity service, the game's Google
    // client id and the stored last social id (the player manager's). Set before Initialize.
    struct Setup {
        std::shared_ptr<DesktopIdentityService> identities;
        std::string googleWebClientId;
        AppleLoginProvider::LastSocialId lastSocialId;
    };
    void Configure(Setup setup) { _setup = std::move(setup); }

    // Creates the three providers (again: a new set replaces the old one).
    void Initialize();
    bool IsInitialized() const noexcept { return _facebookLogin != nullptr; }

    void LoginUser(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure);
    void FastLoginUser(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure);
    void LoginCallback(const UserSocialData& data);
    // Logout of the Facebook, Google and Apple providers, in that order.
    void Logout();

    // Replaces one provider (tests).
    void SetProvider(SocialType socialType, std::shared_ptr<ILoginProvider> provider);
    const std::shared_ptr<DesktopIdentityService>& Identities() const noexcept { return _setup.identities; }

private:
    friend class Platform::SimpleSingletone<AuthorizationManager>;
    AuthorizationManager() = default;

    void Start(SocialType socialType, OnSuccess onSuccess, OnFailure onFailure, bool fast);
    ILoginProvider* ProviderOf(SocialType socialType) const;

    Setup _setup;
    OnSuccess _onSuccess;
    OnFailure _onFailure;
    std::shared_ptr<ILoginProvider> _googleLogin;
    std::shared_ptr<ILoginProvider> _facebookLogin;
    std::shared_ptr<ILoginProvider> _appleLogin;
};

}  // namespace Quillon::Game
