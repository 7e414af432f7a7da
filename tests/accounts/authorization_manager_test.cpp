// Sign-in without a server: the manager's answers for a guest and the three networks, the
// providers' silent and interactive ways over this machine's identity service (the command line's
// identity, the sign-in view's answer, the remembered session), sign-out, and the --identity form.

#include <gtest/gtest.h>

#include <optional>

#include "accounts/authorization_manager.h"
#include "core/game_logger.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"

namespace Quillon::Game {
namespace {

// The network's sign-in view: answers what the test says, now or when released.
class ScriptedPrompt final : public ISignInPrompt {
public:
    // The answer is stored before `now` is looked at, because Release takes it from `pending`.
    void Ask(SocialType network, Answer answer) override {
        asked.push_back(network);
        pending = std::move(answer);
        if (now) Release(*now);
    }
    // Empties `pending` before calling the answer, so an answer that asks again can store a new
    // one without it being wiped afterwards. A second Release with nothing pending does nothing.
    void Release(std::optional<DesktopIdentity> identity) {
        auto answer = std::move(pending);
        pending = nullptr;
        if (answer) answer(std::move(identity));
    }
    std::vector<SocialType> asked;
    // Two levels of optional tell three cases apart: outer empty holds the answer until Release,
    // outer set with inner empty answers at once as a cancelled view, and both set answers at once
    // with that identity.
    std::optional<std::optional<DesktopIdentity>> now;  // answer at once with this
    Answer pending;
};

// Counts calls instead of keeping a flag, so a callback that runs twice, or both callbacks
// running, shows up in a test.
struct Outcome {
    int successes = 0;
    int failures = 0;
    UserSocialData data;
};

// Sets up the one shared manager afresh for each test, over an in-memory settings store and the
// scripted prompt, and captures log lines for Logged().
class AuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_shared<Platform::MemorySettingsStore>();
        prompt = std::make_shared<ScriptedPrompt>();
        identities = std::make_shared<DesktopIdentityService>(settings, prompt);
        // The last social id is handed over as a callback that reads the fixture's field when
        // called, so a test can change the field after set-up.
        AuthorizationManager::Instance().Configure({identities, "web-client", [this] { return lastSocialId; }});
        AuthorizationManager::Instance().Initialize();
        Core::GameLogger::EnabledLogs = true;
        // The sink copies each line, since the view it receives need not outlive the call. It
        // captures the fixture, so TearDown has to remove it.
        Core::GameLogger::SetSink([this](Core::LogLevel, std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        // Singletons go first, while the fixture their callbacks point to still exists and the
        // sink can still take lines logged on the way down.
        Platform::TearDownAllSingletons();
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }
    // Signs in and returns what has been answered by then. The callbacks refer to the local
    // outcome, so this suits only sign-ins answered before the call returns; tests with a late
    // answer call the manager directly with outcomes of their own.
    Outcome Login(SocialType type, bool fast) {
        Outcome outcome;
        auto success = [&outcome](const UserSocialData& data) {
            ++outcome.successes;
            outcome.data = data;
        };
        auto failure = [&outcome] { ++outcome.failures; };
        if (fast) AuthorizationManager::Instance().FastLoginUser(type, success, failure);
        else AuthorizationManager::Instance().LoginUser(type, success, failure);
        return outcome;
    }
    bool Logged(std::string_view text) const {
        for (const auto& line : logs)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<Platform::MemorySettingsStore> settings;
    std::shared_ptr<ScriptedPrompt> prompt;
    std::shared_ptr<DesktopIdentityService> identities;
    std::string lastSocialId;
    std::vector<std::string> logs;
};

TEST_F(AuthorizationTest, AGuestIsAnsweredAtOnceWithAnEmptyRecord) {
    for (const bool fast : {false, true}) {
        const Outcome outcome = Login(SocialType::guest, fast);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.data.Type, SocialType::guest);
        EXPECT_TRUE(outcome.data.Id.empty() && outcome.data.Email.empty());
    }
    EXPECT_TRUE(prompt->asked.empty());
}

TEST_F(AuthorizationTest, AnInteractiveSignInAsksTheViewAndRemembersTheSessionForTheSilentOne) {
    // Nothing remembered: silent sign-ins fail without showing anything.
    for (SocialType type : {SocialType::facebook, SocialType::google}) {
        // A fresh settings store holds no session, so the silent way has nothing to answer with.
        const Outcome silent = Login(type, true);
        EXPECT_EQ(silent.failures, 1) << ToString(type);
    }
    EXPECT_TRUE(prompt->asked.empty());

    // The view's answer comes later; the manager answers then.
    Outcome typed;
    // Called directly because the answer arrives after LoginUser returns; `typed` lives to the end
    // of the test, so the callbacks stay valid.
    AuthorizationManager::Instance().LoginUser(
        SocialType::google, [&](const UserSocialData& d) { ++typed.successes, typed.data = d; },
        [&] { ++typed.failures; });
    ASSERT_EQ(prompt->asked, std::vector<SocialType>{SocialType::google});
    // The sum is zero only if neither callback has run while the view is open.
    EXPECT_EQ(typed.successes + typed.failures, 0);
    prompt->Release(DesktopIdentity{"g-1", "bo@example.com"});
    EXPECT_EQ(typed.successes, 1);
    EXPECT_EQ(typed.data.Type, SocialType::google);
    EXPECT_EQ(typed.data.Id, "g-1");
    EXPECT_EQ(typed.data.Email, "bo@example.com");

    // Nothing new is typed here: "g-1" can come only from the session the interactive sign-in left
    // behind.
    const Outcome silent = Login(SocialType::google, true);
    EXPECT_EQ(silent.successes, 1);
    EXPECT_EQ(silent.data.Id, "g-1");
    // Still 1 from the interactive sign-in; a count of 2 would mean the silent one had asked too.
    EXPECT_EQ(prompt->asked.size(), 1u) << "the silent sign-in showed a view";

    // Signing out forgets every network's session.
    AuthorizationManager::Instance().Logout();
    // The same silent call that succeeded above now fails, which shows the session is gone.
    EXPECT_EQ(Login(SocialType::google, true).failures, 1);
}

TEST_F(AuthorizationTest, ACancelledViewOrAnEmptyIdIsAFailure) {
    // Sets the outer optional with an empty inner one, so the prompt answers at once with no
    // identity.
    prompt->now = std::optional<DesktopIdentity>{};
    EXPECT_EQ(Login(SocialType::facebook, false).failures, 1);
    // An identity with an e-mail but no id is refused as well, and for Apple the log reports it as
    // cancelled.
    prompt->now = std::optional<DesktopIdentity>{DesktopIdentity{"", "x@example.com"}};
    EXPECT_EQ(Login(SocialType::apple, false).failures, 1);
    EXPECT_TRUE(Logged("[Apple Login] Status: Canceled"));
}

TEST_F(AuthorizationTest, TheCommandLineIdentityAnswersWithoutAView) {
    // The prompt is left without a scripted answer, so a success here cannot have come from the
    // view.
    identities->SetGivenIdentity(SocialType::facebook, DesktopIdentity{"fb-9", ""});
    const Outcome outcome = Login(SocialType::facebook, false);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.data.Id, "fb-9");
    EXPECT_EQ(outcome.data.Email, "") << "a profile without an e-mail still signs in";
    EXPECT_TRUE(prompt->asked.empty());
    EXPECT_TRUE(Logged("[Facebook Login] Error: empty, Id: fb-9, Email: "));
}

TEST_F(AuthorizationTest, AppleSilentSignInAnswersTheStoredLastSocialIdWithoutAnyService) {
    EXPECT_EQ(Login(SocialType::apple, true).failures, 1) << "nothing stored";
    // Set after the failed attempt and without configuring again: the id is read at each sign-in.
    lastSocialId = "ap-3";
    const Outcome outcome = Login(SocialType::apple, true);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.data.Type, SocialType::apple);
    EXPECT_EQ(outcome.data.Id, "ap-3");
    EXPECT_TRUE(outcome.data.Email.empty());
    EXPECT_TRUE(prompt->asked.empty());
}

TEST_F(AuthorizationTest, ANewRequestReplacesTheCallbacksOfOneStillWaiting) {
    Outcome first, second;
    AuthorizationManager::Instance().LoginUser(
        SocialType::google, [&](const UserSocialData&) { ++first.successes; }, [&] { ++first.failures; });
    // Taken out of the prompt by hand, because the second request overwrites `pending` and the
    // first view's answer would be lost.
    auto firstAnswer = std::move(prompt->pending);
    AuthorizationManager::Instance().LoginUser(
        SocialType::facebook, [&](const UserSocialData&) { ++second.successes; }, [&] { ++second.failures; });
    // The Google view answers while Facebook's callbacks are the stored ones. The Facebook view is
    // never released, so the single success counted in `second` comes from this answer.
    firstAnswer(DesktopIdentity{"g-2", ""});
    EXPECT_EQ(first.successes, 0);
    EXPECT_EQ(second.successes, 1) << "the answer reached the callbacks stored at that moment";
}

TEST(IdentityArgumentTest, TheCommandLineFormIsCheckedStrictly) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The e-mail may be left out, with or without its colon. The refused forms cover guest, an
    // unknown network, an empty id, a missing id, a space in the id and a semicolon in the e-mail.
    for (const Case c : {Case{"facebook:1234:ann@example.com", true}, Case{"google:g-1", true}, Case{"apple:a.b_c:", true},
                         Case{"guest:1", false}, Case{"myspace:1", false}, Case{"facebook:", false},
                         Case{"facebook", false}, Case{"google:a b", false}, Case{"apple:x:y;rm", false}}) {
        std::string error;
        const auto parsed = ParseIdentityArgument(c.text, &error);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text << " " << error;
        // A refusal must also explain itself through `error`.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    // Parsed again without the error argument, which is optional, to check how the three parts are
    // split.
    const auto parsed = ParseIdentityArgument("facebook:1234:ann@example.com");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, SocialType::facebook);
    EXPECT_EQ(parsed->second.Id, "1234");
    EXPECT_EQ(parsed->second.Email, "ann@example.com");
}

}  // namespace
}  // namespace Quillon::Game
