// The start-up's windows drawn by the real SDL renderer offscreen as a player meets them: the
// loading screen under its progress bar, the user agreement (long and short, ticked), the login
// window's start view and its networks, a network's sign-in view with a typed account (and with
// a refused one), the message that a network account is already in use and its confirmation, the
// account deletion popup and the offer to link an account. In English and in Russian, on the
// phone's 1080x1920 canvas and on a landscape 1920x1080 one. Each frame is saved under the build
// folder (screens/accounts/<screen>_<language>_<width>x<height>.png) to be looked at; every text
// shown must fit its box and lie on the canvas, the shared layout check must find nothing, and
// each window's panel must lie whole on the canvas.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/library_ui_localization.h"
#include "bundles/download_progress_controller.h"
#include "platform/input_field_view.h"
#include "platform/scene.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "support/interface_texts.h"
#include "support/layout_check.h"
#include "ui/accounts/delete_account_popup.h"
#include "ui/accounts/loading_screen.h"
#include "ui/accounts/login_window.h"
#include "ui/accounts/sign_in_view.h"
#include "ui/accounts/social_used_message.h"
#include "ui/accounts/user_consent_message.h"
#include "ui/windows/messages_window.h"

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using Quillon::Testing::ScreenShape;

std::string Ui(std::string_view key) { return UiTextOrKey(key); }

std::string TextAt(const Platform::View& root, std::string_view path) {
    const auto* text = root.FindAs<Platform::TextView>(path);
    return text != nullptr ? text->Text() : std::string("<no text at ") + std::string(path) + ">";
}

class AccountScreensSdlTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        const fs::path source(QUILLON_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(platform.Start(source / "resources", &error, GetParam().width, GetParam().height)) << error;
        Quillon::Testing::UseInterfaceTexts(GetParam().language,
                                            std::make_shared<Core::FolderAssetProvider>((source / "content").string()));
        platform->Loop().SetScene(&Platform::Scene::Current());
        outDir = Quillon::Testing::ScreenshotFolder("accounts");
    }

    void TearDown() override { Quillon::Testing::ForgetInterfaceTexts(); }

    Platform::Scene& Scene() { return Platform::Scene::Current(); }

    // The login window as the start-up leaves it under a sign-in: its networks shown.
    LoginWindow& LoginOnNetworks() {
        LoginWindow* login = Scene().Create<LoginWindow>("LoginWindow", platform.Add("login_window"), platform->GetScheduler());
        login->Show([](SocialType) {});
        platform.Run(0.5);
        login->SwitchToLoginView_GUIAction();
        return *login;
    }

    // The consent message in the messages window's slot, as the game builds it.
    UserConsentMessage& Consent() {
        MessagesWindow* messages = Scene().Create<MessagesWindow>("MessagesWindow", platform.Add("messages_window"),
                                                                  platform->GetScheduler());
        Platform::View* slot = messages->UserConsentMessageSlot();
        EXPECT_NE(slot, nullptr);
        Platform::ViewLoadResult layout = Platform::LoadScreen(fs::path(QUILLON_SOURCE_DIR) / "resources", "user_consent_message");
        EXPECT_TRUE(layout.Ok()) << layout.error;
        Platform::View* view = slot->AddChild(std::move(layout.root));
        auto consent = std::make_unique<UserConsentMessage>(*view, nullptr, "https://example.org/privacy",
                                                            "https://example.org/terms");
        UserConsentMessage* kept = consent.get();
        messages->SetUserConsentMessage(std::move(consent));
        consentHost = messages;
        return *kept;
    }

    // Saves the frame and checks it: every shown text fits its box and lies on the canvas, the
    // shared layout check finds nothing (windows under the one looked at left out), and each of
    // `panels` lies whole on the canvas.
    void Look(const std::string& screen, const std::vector<std::string>& panels, Testing::LayoutCheckOptions check = {}) {
        platform.Run(0.8);
        const std::string name = screen + "_" + Quillon::Testing::ShapeName(GetParam());
        std::string error;
        ASSERT_TRUE(platform.Save(outDir / (name + ".png"), &error)) << error;
        Quillon::Testing::ExpectTextsFit(platform->Tree(), name);
        // The shared layout check measures texts at their views' own size, so a window scaled down
        // to fit a landscape canvas is left to the check above, which measures in its own units.
        if (!ScaledDown(platform->Tree().Root())) {
            const std::string problems = Testing::Listed(Testing::CheckLayout(platform->Tree(), check));
            EXPECT_TRUE(problems.empty()) << name << ":\n" << problems;
        }
        const Platform::Rect canvas = platform->Tree().CanvasRect();
        for (const std::string& path : panels) {
            const Platform::View* panel = platform->Tree().Find(path);
            ASSERT_NE(panel, nullptr) << path;
            EXPECT_TRUE(panel->IsShownInHierarchy()) << name << ": " << path << " is not shown";
            const Platform::Rect r = panel->ScreenRect();
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= canvas.width + 0.5f &&
                        r.y + r.height <= canvas.height + 0.5f)
                << name << ": " << path << " at [" << r.x << "," << r.y << " " << r.width << "x" << r.height
                << "] leaves the canvas " << canvas.width << "x" << canvas.height;
        }
    }

    // Whether a shown view under `view` (or it) was scaled down.
    static bool ScaledDown(const Platform::View& view) {
        if (!view.IsVisible()) return false;
        if (view.Scale().y < 0.999f) return true;
        for (std::size_t i = 0; i < view.ChildCount(); ++i)
            if (ScaledDown(*view.ChildAt(i))) return true;
        return false;
    }

    Quillon::Testing::OffscreenHost platform;
    MessagesWindow* consentHost = nullptr;
    fs::path outDir;
};

TEST_P(AccountScreensSdlTest, LoadingScreenUnderItsProgressBar) {
    LoadingScreen* loading = Scene().Create<LoadingScreen>("LoadingScreen", platform.Add("loading_screen"),
                                                           platform->GetScheduler());
    auto* progress = Scene().Create<BooksBundlesSystem::DownloadProgressController>(
        "DownloadProgress", platform.Add("download_progress"), BooksBundlesSystem::DownloadProgressSettings{},
        [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); });
    ASSERT_NE(progress, nullptr);
    loading->InitLocalizations();
    loading->Show();
    loading->SetStep("photos");
    progress->Show();
    progress->SetProgress(3, 5);
    EXPECT_EQ(TextAt(*loading->Window(), "step"), Ui("loading_step_photos"));
    EXPECT_EQ(TextAt(*loading->Window(), "art/title"), Ui("game_title"));
    Look("loading", {"loading_screen/art/emblem"});
}

TEST_P(AccountScreensSdlTest, UserAgreementInFullThenTicked) {
    UserConsentMessage& consent = Consent();
    consentHost->UserConsentMessage_OpenFull([] {});
    const std::string panel = "messages_window/user_consent_message/user_consent_message/inner/panel";
    Look("consent_full", {panel});
    EXPECT_FALSE(consent.IsAccept());
    consent.AcceptClick_GUIAction();
    EXPECT_TRUE(platform->Tree().Find(panel + "/consent_box/accepted")->IsShownInHierarchy());
    EXPECT_TRUE(platform->Tree().Find(panel + "/send")->IsInteractable());
    Look("consent_full_ticked", {panel});
}

TEST_P(AccountScreensSdlTest, UserAgreementShort) {
    Consent();
    consentHost->UserConsentMessage_OpenSmall([] {});
    const std::string panel = "messages_window/user_consent_message/user_consent_message/inner/panel";
    EXPECT_TRUE(platform->Tree().Find(panel + "/small_view")->IsShownInHierarchy());
    EXPECT_FALSE(platform->Tree().Find(panel + "/full_view")->IsShownInHierarchy());
    Look("consent_small", {panel});
}

TEST_P(AccountScreensSdlTest, LoginWindowStartView) {
    LoginWindow* login = Scene().Create<LoginWindow>("LoginWindow", platform.Add("login_window"), platform->GetScheduler());
    login->Show([](SocialType) {});
    EXPECT_EQ(TextAt(*login->Window(), "start_view/guest/label"), Ui("login_play_as_guest"));
    Look("login_start", {"login_window/start_view/card", "login_window/emblem"});
}

TEST_P(AccountScreensSdlTest, LoginWindowNetworks) {
    LoginWindow& login = LoginOnNetworks();
    EXPECT_EQ(TextAt(*login.Window(), "login_view/google/label"), Ui("login_with_google"));
    Look("login_networks", {"login_window/login_view/card", "login_window/emblem"});
    EXPECT_FALSE(platform->Tree().Find("login_window/start_view")->IsShownInHierarchy());
}

TEST_P(AccountScreensSdlTest, SignInViewWithATypedAccount) {
    LoginOnNetworks();
    platform.Run(0.4);
    SignInView* view = Scene().Create<SignInView>("SignInView", platform.Add("sign_in_view"), platform->GetScheduler());
    std::optional<DesktopIdentity> answered;
    view->Ask(SocialType::google, [&](std::optional<DesktopIdentity> identity) { answered = std::move(identity); });
    view->Window()->FindAs<Platform::InputFieldView>("panel/account_id")->SetText("ada.1001");
    view->Window()->FindAs<Platform::InputFieldView>("panel/email")->SetText("ada.lovelace@example.org");
    EXPECT_NE(TextAt(*view->Window(), "panel/title").find(Ui("google")), std::string::npos);
    Look("sign_in_typed", {"sign_in_view/panel"}, {{"login_window"}});
    view->SignIn_GUIAction();
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->Id, "ada.1001");
}

TEST_P(AccountScreensSdlTest, SignInViewRefusingTheTypedAccount) {
    LoginOnNetworks();
    platform.Run(0.4);
    SignInView* view = Scene().Create<SignInView>("SignInView", platform.Add("sign_in_view"), platform->GetScheduler());
    view->Ask(SocialType::facebook, [](std::optional<DesktopIdentity>) {});
    view->Window()->FindAs<Platform::InputFieldView>("panel/account_id")->SetText("ada lovelace!");
    view->SignIn_GUIAction();
    EXPECT_TRUE(view->IsAsking());
    EXPECT_EQ(TextAt(*view->Window(), "panel/error"), Ui("sign_in_view_invalid"));
    Look("sign_in_refused", {"sign_in_view/panel"}, {{"login_window"}});
}

TEST_P(AccountScreensSdlTest, SocialAccountInUseThenItsConfirmation) {
    LoginOnNetworks();
    platform.Run(0.4);
    SocialUsedMessage* message = Scene().Create<SocialUsedMessage>("SocialUsedMessage", platform.Add("social_used_message"),
                                                                   platform->GetScheduler());
    message->Show(SocialType::facebook, [] {});
    EXPECT_NE(TextAt(*message->Window(), "inner/panel/text").find(Ui("facebook")), std::string::npos);
    Look("social_used", {"social_used_message/inner/panel"}, {{"login_window"}});
    message->LoadData_GUIAction();
    Look("social_used_confirm", {"social_used_message/inner/confirm"}, {{"login_window"}});
    EXPECT_FALSE(platform->Tree().Find("social_used_message/inner/panel")->IsShownInHierarchy());
}

TEST_P(AccountScreensSdlTest, DeleteAccountPopup) {
    DeleteAccountPopup* popup = Scene().Create<DeleteAccountPopup>("DeleteAccountPopup", platform.Add("delete_account_popup"),
                                                                   platform->GetScheduler(), [] {});
    popup->Show();
    EXPECT_EQ(TextAt(*popup->Window(), "view/title"), Ui("delete_account_title"));
    Look("delete_account", {"delete_account_popup/view"});
}

TEST_P(AccountScreensSdlTest, OfferToLinkAnAccount) {
    LoginPopupMessage* popup = Scene().Create<LoginPopupMessage>("LoginPopupMessage", platform.Add("login_popup_message"),
                                                                 platform->GetScheduler());
    popup->Show([](SocialType) {});
    popup->SetReward(25);
    EXPECT_EQ(TextAt(*popup->Window(), "panel/reward/amount"), "+25");
    Look("link_popup", {"login_popup_message/panel"});
    EXPECT_TRUE(popup->IsWindowReady());
    // Once the reward is spent there is no gift to offer.
    popup->SetReward(0);
    EXPECT_FALSE(platform->Tree().Find("login_popup_message/panel/reward")->IsShownInHierarchy());
    Look("link_popup_no_reward", {"login_popup_message/panel"});
}

INSTANTIATE_TEST_SUITE_P(Screens, AccountScreensSdlTest, ::testing::ValuesIn(Quillon::Testing::UprightAndLandscape(1920, 1080)),
                         Quillon::Testing::ShapeTestName);

}  // namespace
}  // namespace Quillon::Game
