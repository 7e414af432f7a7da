// Sign-in by device and by social identity, the player record's format, identity checks on every
// request, linking a social account, consent versions and deleting the account.

#include "server_fixture.h"

namespace Quillon::Server::Testing {
namespace {

using Core::JsonNode;

// Exercises the account endpoints by sending requests and checking the status, the result code and
// the player record in the replies. Status 1 means the request was handled and 0 that it was
// refused, while the result tells outcomes apart: at sign-in, 2 is a new account and 1 an existing
// one. Most tests sign in first, keep the returned user id and send it with the device id as
// headers on later requests. They then read the record again, so the stored state is checked as
// well as the reply. SocialBody builds the sign-in JSON, and the suite is instantiated at the end.
std::string SocialBody(const std::string& device, const std::string& type, const std::string& id,
                       const std::string& mail) {
    // Every key is written even when its value is empty, so a guest sends social_id as an empty
    // string and does not leave it out. The platform is fixed to android; a request from another
    // one has to write its own JSON.
    JsonNode body = JsonNode::Object();
    body.Set("device_type", "android");
    body.Set("device_id", device);
    body.Set("social_type", type);
    body.Set("social_id", id);
    body.Set("social_mail", mail);
    return body.ToString(2);
}

// Adds nothing to the fixture. The separate type gives these tests a suite name of their own for
// TEST_P and for the instantiation at the end.
class SignInTest : public BackendFixture {};

// A device alone is enough to own an account: the first request registers it, and the same device
// then gets the same user id back from either sign-in endpoint.
TEST_P(SignInTest, GuestRegistersOnceThenSignsInToTheSameAccount) {
    Reply first = PostJson("/api/user/social-auth", SocialBody("device-a", "guest", "", ""));
    // Stops the test on failure, because the user id taken from this reply is what the later
    // replies are compared with.
    ASSERT_EQ(first.Http, 200);
    EXPECT_EQ(first.Status(), 1);
    EXPECT_EQ(first.Result(), 2) << "a new account is a registration";
    const std::string user = first.Player()["user_id"].AsString();
    EXPECT_EQ(user.size(), 32u);

    Reply again = PostJson("/api/user/social-auth", SocialBody("device-a", "guest", "", ""));
    EXPECT_EQ(again.Result(), 1);
    EXPECT_EQ(again.Player()["user_id"].AsString(), user);

    // The device-only sign-in finds the same account.
    Reply byDevice = PostJson("/api/user/auth", R"({"type": "android", "device_id": "device-a"})");
    EXPECT_EQ(byDevice.Status(), 1);
    EXPECT_EQ(byDevice.Result(), 1);
    EXPECT_EQ(byDevice.Player()["user_id"].AsString(), user);

    // Another device is another account.
    Reply other = PostJson("/api/user/auth", R"({"type": "ios", "device_id": "device-b"})");
    EXPECT_EQ(other.Result(), 2);
    EXPECT_NE(other.Player()["user_id"].AsString(), user);
}

// Compares the key list as a whole, so a renamed, missing, added or moved key fails. The blank at
// the end of "user_devices " is part of the key, and trimming it here or in the server breaks the
// match.
TEST_P(SignInTest, RecordHasTheClientsKeysInOrderWithTheBlankInUserDevices) {
    Reply reply = PostJson("/api/user/social-auth", SocialBody("device-a", "guest", "", ""));
    const JsonNode& player = reply.Player();
    std::vector<std::string> keys;
    // Collects the keys in the order the object holds them, which is what makes their order part
    // of the comparison.
    for (const auto& [key, value] : player.Members()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "user_id", "device_id", "facebook_id", "google_id", "apple_id", "facebook_mail", "google_mail",
        "apple_mail", "user_devices ", "keys", "crystals", "last_history_id", "available_chapters",
        "available_options", "available_outfits", "available_heads", "available_photos", "discovered_photos",
        "rewards", "offerwall_crystals", "next_keys_update", "add_social_reward", "country", "idfa_status",
        "idfa_reward", "language_change_available", "histories"};
    EXPECT_EQ(keys, expected);
    // The spelling without the blank must be absent, so the list is not sent twice under two
    // names.
    EXPECT_FALSE(player.HasKey("user_devices"));
    EXPECT_EQ(Texts(player["user_devices "]), std::vector<std::string>{"device-a"});
    EXPECT_EQ(player["device_id"].AsString(), "device-a");
    EXPECT_EQ(player["keys"].AsInt(), 2);       // start_keys of the test catalogue
    EXPECT_EQ(player["crystals"].AsInt(), 20);  // start_crystals
    EXPECT_EQ(player["add_social_reward"].AsInt(), 25);
    // An account without saved books still carries histories as an empty object, not as null or a
    // missing key.
    EXPECT_TRUE(player["histories"].IsObject());
    EXPECT_EQ(player["histories"].Count(), 0u);
    // Below the cap of 3, the next free key is due an interval after registration.
    EXPECT_EQ(player["next_keys_update"].AsString(), FormatUtcDateTime(kStartTime + 3600));
    // Reward-state keys are not part of the record.
    EXPECT_FALSE(player.HasKey("next_update"));
    EXPECT_FALSE(player.HasKey("available_daily_ads_rewards"));
}

// The social identity decides which account answers, not the device: phone-2 is new, yet g-123
// leads it to the account made on phone-1. Signing in also appends the new device to the list and
// makes it the record's device_id.
TEST_P(SignInTest, SocialIdentityRegistersAndFollowsThePlayerToAnotherDevice) {
    Reply first = PostJson("/api/user/social-auth", SocialBody("phone-1", "google", "g-123", "ann@example.org"));
    ASSERT_EQ(first.Result(), 2);
    const std::string user = first.Player()["user_id"].AsString();
    EXPECT_EQ(first.Player()["google_id"].AsString(), "g-123");
    EXPECT_EQ(first.Player()["google_mail"].AsString(), "ann@example.org");

    Reply second = PostJson("/api/user/social-auth", SocialBody("phone-2", "google", "g-123", ""));
    ASSERT_EQ(second.Result(), 1);
    EXPECT_EQ(second.Player()["user_id"].AsString(), user);
    EXPECT_EQ(Texts(second.Player()["user_devices "]), (std::vector<std::string>{"phone-1", "phone-2"}));
    EXPECT_EQ(second.Player()["device_id"].AsString(), "phone-2");
    EXPECT_EQ(second.Player()["google_mail"].AsString(), "ann@example.org") << "an empty mail keeps the known one";

    // Both devices may act for the account; a guest sign-in on phone-2 now finds it too.
    EXPECT_EQ(Get("/api/user/get-user", As({"phone-1", user})).Status(), 1);
    EXPECT_EQ(Get("/api/user/get-user", As({"phone-2", user})).Status(), 1);
    // A guest body carries no identity, so a match here can come only from phone-2 having been
    // bound to the account by the google sign-in above.
    EXPECT_EQ(PostJson("/api/user/social-auth", SocialBody("phone-2", "guest", "", "")).Player()["user_id"].AsString(),
              user);

    // The same id at another service is another identity.
    EXPECT_EQ(PostJson("/api/user/social-auth", SocialBody("phone-3", "facebook", "g-123", "")).Result(), 2);
}

// A refused body gets HTTP 200 with status 0 and no result_entity, so the outcome has to be read
// from the JSON and not from the HTTP code.
TEST_P(SignInTest, RefusedSignInsCreateNothing) {
    // The name goes into the failure messages, since all cases run through the same expectations.
    struct Case {
        const char* name;
        std::string body;
    };
    // The first body lacks its closing brace, so parsing itself fails, while the second parses but
    // is an array. The others break one field each, for example a line feed at the end of the
    // device id, or an id of 300 characters.
    const std::vector<Case> cases = {
        {"not JSON", "{\"device_id\": \"dev-x\""},
        {"not an object", "[\"dev-x\"]"},
        {"no device", SocialBody("", "guest", "", "")},
        {"unknown service", SocialBody("dev-x", "myspace", "id", "")},
        {"social without id", SocialBody("dev-x", "apple", "", "")},
        {"control character", SocialBody("dev-x\n", "guest", "", "")},
        {"id too long", SocialBody(std::string(300, 'd'), "guest", "", "")},
    };
    for (const auto& c : cases) {
        Reply reply = PostJson("/api/user/social-auth", c.body);
        EXPECT_EQ(reply.Http, 200) << c.name;
        EXPECT_EQ(reply.Status(), 0) << c.name << ": " << reply.Text;
        EXPECT_FALSE(reply.Body.HasKey("result_entity")) << c.name;
    }
    // Nothing was registered for dev-x by any of them.
    EXPECT_EQ(PostJson("/api/user/social-auth", SocialBody("dev-x", "guest", "", "")).Result(), 2);
}

// Two ids that are each valid are still refused when the device is not linked to that account. The
// same cases run against reads, a purchase, a deletion and a save, so a handler that skips the
// check shows up here.
TEST_P(SignInTest, EveryRequestMustComeFromADeviceOfItsAccount) {
    Account ann = SignIn("ann-device");
    Account bob = SignIn("bob-device");
    // Holds whole header sets instead of an Account, so that a case can leave a header out.
    struct Case {
        const char* name;
        httplib::Headers headers;
    };
    // The unknown user id has 32 characters like a real one, so its form does not set it apart
    // from an existing account's id.
    const std::vector<Case> cases = {
        {"no headers", {}},
        {"no user-id", {{"device-id", ann.Device}}},
        {"no device-id", {{"user-id", ann.User}}},
        {"another account", {{"device-id", ann.Device}, {"user-id", bob.User}}},
        {"unknown account", {{"device-id", ann.Device}, {"user-id", "0123456789abcdef0123456789abcdef"}}},
        {"unknown device", {{"device-id", "mallory"}, {"user-id", ann.User}}},
    };
    for (const auto& c : cases) {
        for (const char* path : {"/api/user/get-user", "/api/user/get-currency"}) {
            Reply reply = Get(path, c.headers);
            EXPECT_EQ(reply.Http, 200) << c.name;
            EXPECT_EQ(reply.Status(), 0) << c.name << " " << path;
        }
        // The lantern costs 15 and ann has 20 crystals, so the balance is no reason to refuse;
        // status 0 has to come from the identity check.
        Reply buy = PostForm("/api/buy/option", {{"id", "lighthouse_opt_ch1_lantern"}}, c.headers);
        EXPECT_EQ(buy.Status(), 0) << c.name;
        // Were one of these deletions carried out, the records read after the loop could no longer
        // be found.
        Reply del = PostForm("/api/user/delete", {}, c.headers);
        EXPECT_EQ(del.Status(), 0) << c.name;
        Reply save = PostJson("/api/user/save-book-progress", R"({"id": "orchard", "last_step_id": 3})", c.headers);
        EXPECT_EQ(save.Status(), 0) << c.name;
    }
    // Nothing happened to either account.
    EXPECT_EQ(Record(ann)["crystals"].AsInt(), 20);
    EXPECT_EQ(Texts(Record(ann)["available_options"]).size(), 0u);
    EXPECT_EQ(Record(bob)["user_id"].AsString(), bob.User);
    EXPECT_EQ(Record(ann)["histories"].Count(), 0u);
    EXPECT_EQ(Record(bob)["histories"].Count(), 0u);
}

// With single_active_device on, only the device that signed in last may act for the account. An
// earlier device gets status 4, which differs from a plain refusal (0), and it can become the
// active one again by signing in.
TEST_P(SignInTest, SingleActiveDeviceAnswersAccountUsedInAnotherDevice) {
    GameServerOptions options = BaseOptions();
    // The setting sits under "game" in the JSON next to the books, not in GameServerOptions. The
    // single book is there so that the saves below have something to refer to.
    Restart(R"({"game": {"single_active_device": true},
                "books": {"b": {"chapters": [{"id": "b_1", "index": 1, "next_chapter": "b_1"}]}}})",
            options);
    Reply first = PostJson("/api/user/social-auth", SocialBody("tablet", "apple", "a-1", ""));
    const std::string user = first.Player()["user_id"].AsString();
    // The tablet passes while it is the only device, which makes the 4 further down the effect of
    // the phone's sign-in.
    EXPECT_EQ(Get("/api/user/get-user", As({"tablet", user})).Status(), 1);

    PostJson("/api/user/social-auth", SocialBody("phone", "apple", "a-1", ""));
    EXPECT_EQ(Get("/api/user/get-user", As({"phone", user})).Status(), 1);
    Reply stale = Get("/api/user/get-user", As({"tablet", user}));
    EXPECT_EQ(stale.Status(), 4) << stale.Text;
    // Tried before the account has saved anything, and again after the phone's save has made b the
    // last book. The storage's one-step save applies only to the last book, so both situations
    // need the check.
    EXPECT_EQ(PostJson("/api/user/save-book-progress", R"({"id": "b", "last_step_id": 3})", As({"tablet", user})).Status(),
              4);
    EXPECT_EQ(PostJson("/api/user/save-book-progress", R"({"id": "b", "last_step_id": 3})", As({"phone", user})).Result(),
              1);
    EXPECT_EQ(PostJson("/api/user/save-book-progress", R"({"id": "b", "last_step_id": 4})", As({"tablet", user})).Status(),
              4)
        << "also once b is the account's last book";

    // Signing in again takes the account back.
    PostJson("/api/user/social-auth", SocialBody("tablet", "apple", "a-1", ""));
    EXPECT_EQ(Get("/api/user/get-user", As({"tablet", user})).Status(), 1);
    EXPECT_EQ(Get("/api/user/get-user", As({"phone", user})).Status(), 4);
}

// Walks through the answers of add-social: result 1 for a linked identity, result 2 when another
// account owns it, status 0 for a refusal. The reward belongs to the account and not to the
// service, so it is paid on the first link only.
TEST_P(SignInTest, LinkingASocialAccountRewardsOnceAndAnswersTakenIdentities) {
    Account guest = SignIn("guest-device");
    Reply link = PostForm("/api/user/add-social",
                          {{"social_type", "google"}, {"social_id", "g-777"}, {"social_mail", "g@example.org"}},
                          As(guest));
    ASSERT_EQ(link.Status(), 1) << link.Text;
    EXPECT_EQ(link.Result(), 1);
    JsonNode record = Record(guest);
    EXPECT_EQ(record["google_id"].AsString(), "g-777");
    EXPECT_EQ(record["google_mail"].AsString(), "g@example.org");
    // The 20 starting crystals plus the add_social_reward of 25 that the record announces.
    EXPECT_EQ(record["crystals"].AsInt(), 20 + 25);

    // Linking the same identity again, or a second service, grants nothing more.
    EXPECT_EQ(PostForm("/api/user/add-social", {{"social_type", "google"}, {"social_id", "g-777"}}, As(guest)).Result(),
              1);
    EXPECT_EQ(PostForm("/api/user/add-social", {{"social_type", "facebook"}, {"social_id", "f-1"}}, As(guest)).Result(),
              1);
    // Two more links were accepted since the reward, and a second payment would have made this 70.
    EXPECT_EQ(Record(guest)["crystals"].AsInt(), 45);
    EXPECT_EQ(Record(guest)["facebook_id"].AsString(), "f-1");

    // Another google id while one is linked is refused and changes nothing.
    Reply second = PostForm("/api/user/add-social", {{"social_type", "google"}, {"social_id", "g-888"}}, As(guest));
    // Nobody owns g-888, so the refusal comes from the account already having a google identity.
    EXPECT_EQ(second.Status(), 0);
    EXPECT_EQ(Record(guest)["google_id"].AsString(), "g-777");

    // An identity another account owns: result 2 with that account's record.
    Account other = SignIn("other-device");
    Reply taken = PostForm("/api/user/add-social", {{"social_type", "google"}, {"social_id", "g-777"}}, As(other));
    ASSERT_EQ(taken.Status(), 1);
    EXPECT_EQ(taken.Result(), 2);
    EXPECT_EQ(taken.Player()["user_id"].AsString(), guest.User);
    // The reply showed the owner's record, but the asking account itself gains neither the
    // identity nor the 25 crystals.
    EXPECT_EQ(Record(other)["google_id"].AsString(), "");
    EXPECT_EQ(Record(other)["crystals"].AsInt(), 20);

    // Accepting the switch signs the other device in to the owner of the identity.
    Reply switched = PostJson("/api/user/social-auth", SocialBody("other-device", "google", "g-777", ""));
    // The device has an account of its own by now, yet the identity outweighs the device binding
    // and the owner's account is returned.
    EXPECT_EQ(switched.Result(), 1);
    EXPECT_EQ(switched.Player()["user_id"].AsString(), guest.User);

    // Guests and empty ids are not identities to link.
    for (const httplib::Params& fields : std::vector<httplib::Params>{
             {{"social_type", "guest"}, {"social_id", "x"}}, {{"social_type", "apple"}, {"social_id", ""}}, {}}) {
        // Covers guest as a service, a known service with an empty id, and a form without any
        // fields.
        EXPECT_EQ(PostForm("/api/user/add-social", fields, As(other)).Status(), 0);
    }
}

// An account registered through facebook already has an identity, so linking google succeeds with
// result 1 but leaves the balance at the starting 20.
TEST_P(SignInTest, AccountBornWithASocialIdentityGetsNoLinkReward) {
    Reply born = PostJson("/api/user/social-auth", SocialBody("d1", "facebook", "f-9", ""));
    // Put together from the reply, because the registration itself has to carry the facebook
    // identity. The device must be the one in the body, d1, or the next request would be refused.
    Account account{"d1", born.Player()["user_id"].AsString()};
    EXPECT_EQ(PostForm("/api/user/add-social", {{"social_type", "google"}, {"social_id", "g-9"}}, As(account)).Result(),
              1);
    EXPECT_EQ(Record(account)["crystals"].AsInt(), 20);
}

// Deletion releases what was bound to the account: the device, the consent given on it and the
// social identity. Each is tried again afterwards and must be answered as for a newcomer.
TEST_P(SignInTest, DeletedAccountIsGoneAndTheDeviceRegistersAfresh) {
    // Sent with a device id only, before any account exists, so the consent is kept for the
    // device. Deleting the account has to reach it all the same.
    PostJson("/api/user/accept-consent", R"({"consent_version":2})", {{"device-id", "ann"}});
    Account ann = SignIn("ann");
    PostForm("/api/user/add-social", {{"social_type", "apple"}, {"social_id", "apple-ann"}}, As(ann));
    // Shows that consent is in force before the deletion; otherwise the 0 further down could
    // simply be the starting state.
    EXPECT_EQ(Get("/api/user/check-consent", As(ann)).Result(), 1);
    Reply del = PostForm("/api/user/delete", {}, As(ann));
    EXPECT_EQ(del.Status(), 1);
    EXPECT_EQ(Get("/api/user/get-user", As(ann)).Status(), 0);
    // The agreement accepted on its device went with it: the next start asks again.
    EXPECT_EQ(Get("/api/user/check-consent", {{"device-id", "ann"}}).Result(), 0);

    Reply again = PostJson("/api/user/social-auth", SocialBody("ann", "guest", "", ""));
    EXPECT_EQ(again.Result(), 2);
    // By the next request the device has an account again. Result 2 there shows that a free
    // identity registers an account of its own and does not join the device's.
    EXPECT_NE(again.Player()["user_id"].AsString(), ann.User);
    // The identity was released with the account.
    EXPECT_EQ(PostJson("/api/user/social-auth", SocialBody("ann", "apple", "apple-ann", "")).Result(), 2);
}

// Consent belongs to the device and works without an account, since a first start has none yet.
// check-consent answers 0 for a device that never accepted and 1 when the accepted version is the
// current one.
TEST_P(SignInTest, ConsentVersionIsAskedAndAcceptedBeforeSignIn) {
    // Requests below that send only device-id are answered too, so game-id is not required.
    const httplib::Headers device = {{"device-id", "fresh-device"}, {"game-id", "quillon"}};
    Reply check = Get("/api/user/check-consent", device);
    ASSERT_EQ(check.Status(), 1) << check.Text;
    EXPECT_EQ(check.Result(), 0) << "a device that never accepted is a first start";
    EXPECT_EQ(check.Entity()["actual_version"].AsInt(), 2);

    // An older version, a text, or no body at all are not an acceptance.
    EXPECT_EQ(PostJson("/api/user/accept-consent", R"({"consent_version":1})", device).Result(), 0);
    // Version 1 is a well-formed but outdated request and gets result 0, whereas a version sent as
    // text, or an empty body, gets status 0. The text "2" is not converted to a number.
    EXPECT_EQ(PostJson("/api/user/accept-consent", R"({"consent_version":"2"})", device).Status(), 0);
    EXPECT_EQ(PostJson("/api/user/accept-consent", "", device).Status(), 0);
    // None of the three attempts may be stored. Had version 1 been kept, the device would no
    // longer count as a first start.
    EXPECT_EQ(Get("/api/user/check-consent", device).Result(), 0);

    Reply accept = PostJson("/api/user/accept-consent", R"({"consent_version":2})", device);
    EXPECT_EQ(accept.Status(), 1);
    EXPECT_EQ(accept.Result(), 1);
    EXPECT_EQ(Get("/api/user/check-consent", device).Result(), 1);

    // Another device has not accepted; a request without a device id is refused.
    EXPECT_EQ(Get("/api/user/check-consent", {{"device-id", "other"}}).Result(), 0);
    EXPECT_EQ(Get("/api/user/check-consent", {}).Status(), 0);

    // With a user-id, it must be the device's account.
    Account ann = SignIn("fresh-device");
    // The consent given before sign-in still counts once the device has an account.
    EXPECT_EQ(Get("/api/user/check-consent", As(ann)).Result(), 1);
    // The device "other" alone was answered above; adding a user id it is not linked to turns the
    // answer into a refusal.
    EXPECT_EQ(Get("/api/user/check-consent", {{"device-id", "other"}, {"user-id", ann.User}}).Status(), 0);
}

// Result 2 tells a device with an outdated acceptance apart from a first start (0), and the reply
// then carries both versions.
TEST_P(SignInTest, NewerCatalogueConsentVersionAsksAgain) {
    const httplib::Headers device = {{"device-id", "d"}};
    PostJson("/api/user/accept-consent", R"({"consent_version":2})", device);
    // The acceptance of version 2 has to survive this restart; if it were lost, the check below
    // would answer 0 and not 2.
    Restart(R"({"game": {"consent_version": 3}, "books": {}})", BaseOptions());
    Reply check = Get("/api/user/check-consent", device);
    EXPECT_EQ(check.Result(), 2);
    EXPECT_EQ(check.Entity()["actual_version"].AsInt(), 3);
    EXPECT_EQ(check.Entity()["accepted_version"].AsInt(), 2);
}

// add-user-data answers 2 for a denied id, 3 when an id comes with the reward being paid, and 1
// when the id is taken without payment. In the record, idfa_status is 2 after the denial and 1
// once an id was given.
TEST_P(SignInTest, AdvertisingIdAndIdfaChecks) {
    Account ann = SignIn("ann");
    EXPECT_EQ(PostJson("/api/user/add-user-data", R"({"advertising_id":"denied","is_rewarded":0})", As(ann)).Result(), 2);
    EXPECT_EQ(Record(ann)["idfa_status"].AsInt(), 2);

    Reply rewarded = PostJson("/api/user/add-user-data", R"({"advertising_id":"AAAA-1111","is_rewarded":1})", As(ann));
    EXPECT_EQ(rewarded.Result(), 3);
    JsonNode record = Record(ann);
    EXPECT_EQ(record["idfa_status"].AsInt(), 1);
    EXPECT_EQ(record["idfa_reward"].AsInt(), 2);
    // The starting 20 plus 5. The earlier denial neither paid anything nor used up the reward.
    EXPECT_EQ(record["crystals"].AsInt(), 25);
    // The tracking reward comes once.
    EXPECT_EQ(PostJson("/api/user/add-user-data", R"({"advertising_id":"AAAA-1111","is_rewarded":1})", As(ann)).Result(),
              1);
    // The client sent is_rewarded 1 a second time, so its flag alone must not be enough to be
    // paid.
    EXPECT_EQ(Record(ann)["crystals"].AsInt(), 25);

    // An empty idfa answers 0, the stored one 1 and a different one 2.
    EXPECT_EQ(PostJson("/api/user/check-idfa", R"({"idfa":"","device_id":"ann"})", As(ann)).Result(), 0);
    EXPECT_EQ(PostJson("/api/user/check-idfa", R"({"idfa":"AAAA-1111","device_id":"ann"})", As(ann)).Result(), 1);
    EXPECT_EQ(PostJson("/api/user/check-idfa", R"({"idfa":"BBBB-2222","device_id":"ann"})", As(ann)).Result(), 2);
    // The headers are valid for ann, but the body names another device, and that alone is refused.
    EXPECT_EQ(PostJson("/api/user/check-idfa", R"({"idfa":"BBBB-2222","device_id":"someone"})", As(ann)).Status(), 0);
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
QUILLON_ON_BOTH_BACKENDS(SignInTest);

}  // namespace
}  // namespace Quillon::Server::Testing
