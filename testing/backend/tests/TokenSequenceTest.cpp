/*
 * Follows the user token through its life: obtained on a fresh install, written to the store,
 * adopted or ignored at the next start, deleted, and replaced by an association. The stores belong
 * to the rig and outlast a client, so calling Start twice on one rig plays an app restart. Since
 * stored tokens are read at the start, tests fill the stores first and then check the connection
 * state. The token that each request carries is compared with the list of tokens the server
 * issued.
 */
#include "backend/rest/testing/RestRig.h"

namespace pitlune::testing {
namespace {

using HostType = QuarnBackendTypes::HostType;

// Three requests take a fresh install to logged in, each answered with the token the next one
// needs. The restart then needs a single login request, because the last token was stored.
TEST(TokenSequenceTest, FreshInstallRunsTheStepsOneAtATimeAndTheNextStartLogsInWithTheStoredToken) {
    RestRig rig;
    // These claims go into the tokens the server issues; the client's user id, checked further
    // down, comes out as the same "u-1".
    rig.backend.SetClaims({{"userId", "u-1"}, {"deviceId", "device"}});
    auto& client = rig.Start();
    std::vector<bool> newPlayerFlags;
    auto loginHandle = rig.facade->ServerLogInSuccess.Subscribe(
        [&](bool isNew, const std::shared_ptr<const LoginReply>&) { newPlayerFlags.push_back(isNew); });
    std::vector<std::optional<std::string>> users;
    auto userHandle = rig.facade->UserChanged.Subscribe([&](const std::optional<std::string>& id) { users.push_back(id); });
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return client.IsLoggedIn(); }));

    const auto requests = rig.backend.Requests();
    const auto tokens = rig.backend.IssuedTokens();
    ASSERT_EQ(requests.size(), 3u);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(requests[0].path, "reg/factory");
    EXPECT_EQ(requests[1].path, "api/game/register_v2");
    EXPECT_EQ(requests[2].path, "api/game/login_v2");
    // At most one request was open at a time, as a step cannot be sent before the previous reply
    // has delivered its token.
    EXPECT_EQ(rig.backend.InFlightHighWater(), 1);
    // The tokens form a chain: the factory call has none, registration carries tokens[0], login
    // carries tokens[1], and tokens[2] from the login reply is what ends up in the store.
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(requests[1].Header("Authorization"), "Bearer " + tokens[0]);
    EXPECT_EQ(requests[2].Header("Authorization"), "Bearer " + tokens[1]);
    const auto factoryBody = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(factoryBody["appVersion"], "1.0.00");
    EXPECT_EQ(factoryBody["locale"], "en");
    EXPECT_EQ(nlohmann::json::parse(requests[1].body)["gmtOffset"], 5);
    const auto loginBody = nlohmann::json::parse(requests[2].body);
    EXPECT_TRUE(loginBody.contains("deltaTotalGameTimeSeconds"));
    EXPECT_EQ(requests[2].Header("Quarn-OS"), "android 13.00");

    EXPECT_EQ(rig.backendStore->GetString("RESTAPITokenProd", ""), tokens[2]);
    // The type is stored beside the token and decides whether the next start adopts it: 5 is
    // accepted, while the table further down shows 3 being ignored.
    EXPECT_EQ(rig.backendStore->GetInt("RESTAPITokenTypeProd", 0), 5);
    EXPECT_EQ(client.UserId(), "u-1");
    EXPECT_EQ(rig.facade->UserIpAddress, "127.0.0.1");
    EXPECT_EQ(newPlayerFlags, std::vector<bool>{true});
    EXPECT_EQ(users, std::vector<std::optional<std::string>>{std::string("u-1")});

    // The next start adopts the stored token: nothing is sent until a login is asked for.
    auto& second = rig.Start();
    loginHandle = rig.facade->ServerLogInSuccess.Subscribe(
        [&](bool isNew, const std::shared_ptr<const LoginReply>&) { newPlayerFlags.push_back(isNew); });
    EXPECT_EQ(second.State(), RESTAPIConnectionState::Access);
    rig.RunFor(1.0);
    EXPECT_EQ(rig.backend.Requests().size(), 3u);
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return second.IsLoggedIn(); }));
    const auto after = rig.backend.Requests();
    // Factory and registration are skipped, so the total grows from three to four, and the login
    // carries the token saved by the first run.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3].path, "api/game/login_v2");
    EXPECT_EQ(after[3].Header("Authorization"), "Bearer " + tokens[2]);
    EXPECT_EQ(newPlayerFlags, (std::vector<bool>{true, false}));
    rig.ExpectNoSecretsLogged();
}

// Runs the same three steps with real time passing, so the sequence is shown not to depend on the
// virtual clock. The certificate kind is spelled out just because it comes before the clock mode
// in the constructor.
TEST(TokenSequenceTest, OnTheRealClockTheSequenceEndsLoggedIn) {
    RestRig rig(TestCertificates::ServerKind::Trusted, kiln::ClockMode::Real);
    auto& client = rig.Start();
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return client.IsLoggedIn(); }, 10.0));
    EXPECT_EQ(rig.backend.Requests().size(), 3u);
}

// Each case fills a store before the client starts and then checks whether the token was taken
// over. Keys in the user store are the old form, keys in the backend store the current one.
TEST(TokenSequenceTest, StoredTokensOfOtherKindsOrEmptyAreNotAdoptedAndOldStoresMigrate) {
    struct Case {
        const char* name;
        std::function<void(RestRig&)> prepare;
        HostType host;
        bool adopted;
    };
    // The lambdas in the table capture this by reference, so it has to be declared before them and
    // live as long as they do.
    const std::string token = FixtureBackend::MakeToken({{"userId", "u-9"}});
    // A token needs type 5 and a value other than the word "Empty". An old key without a suffix
    // counts for Prod alone, so the same data is adopted for Prod and not for Dev; an old key with
    // a suffix goes to the host of that name, as with Test2.
    const std::vector<Case> cases = {
        {"type 3 ignored", [&](RestRig& r) { r.backendStore->SetString("RESTAPITokenProd", token);
                                              r.backendStore->SetInt("RESTAPITokenTypeProd", 3); }, HostType::Prod, false},
        {"Empty is none", [&](RestRig& r) { r.backendStore->SetString("RESTAPITokenProd", "Empty");
                                             r.backendStore->SetInt("RESTAPITokenTypeProd", 5); }, HostType::Prod, false},
        {"legacy to Prod", [&](RestRig& r) { r.userStore->SetString("RESTAPIToken", token);
                                              r.userStore->SetInt("RESTAPITokenType", 5); }, HostType::Prod, true},
        {"legacy not Dev", [&](RestRig& r) { r.userStore->SetString("RESTAPIToken", token);
                                              r.userStore->SetInt("RESTAPITokenType", 5); }, HostType::Dev, false},
        {"suffixed key", [&](RestRig& r) { r.userStore->SetString("RESTAPITokenTest2", token);
                                            r.userStore->SetInt("RESTAPITokenTypeTest2", 5); }, HostType::Test2, true},
    };
    for (const auto& c : cases) {
        RestRig rig;
        c.prepare(rig);
        auto& client = rig.Start(c.host);
        // Comparing with the expected flag checks both directions: a token that should be ignored
        // must leave the state at something other than Access.
        EXPECT_EQ(client.State() == RESTAPIConnectionState::Access, c.adopted) << c.name;
        EXPECT_EQ(client.UserToken() == token, c.adopted) << c.name;
    }
}

TEST(TokenSequenceTest, DeletingTokensClearsTheOpenStoreSoTheyAreNotWrittenBack) {
    RestRig rig;
    rig.backendStore->SetString("RESTAPITokenProd", FixtureBackend::MakeToken({{"userId", "u"}}));
    rig.backendStore->SetInt("RESTAPITokenTypeProd", 5);
    auto& client = rig.Start();
    client.DeleteTokens();
    // Checked on the open store straight after the call. An entry left in it could be saved later
    // and bring the token back at the next start, which the second client below rules out.
    EXPECT_EQ(rig.backendStore->Count(), 0u);
    auto& next = rig.Start();
    EXPECT_EQ(next.State(), RESTAPIConnectionState::Unknown);
}

// The token in the associate reply is judged by its user id. If it matches the current user, it
// replaces the stored token; if it names someone else, the account belongs to another player and
// the client stays unassociated.
TEST(TokenSequenceTest, AssociationKeepsTheTokenOfTheSameUserAndReportsAnotherAccount) {
    for (bool sameUser : {true, false}) {
        RestRig rig;
        rig.backendStore->SetString("RESTAPITokenProd", FixtureBackend::MakeToken({{"userId", "u-1"}}));
        rig.backendStore->SetInt("RESTAPITokenTypeProd", 5);
        auto& client = rig.Start();
        // Types and ids are parallel lists: "applesignin" is second, so its id is "ap-1". Facebook
        // counts as associated too because it is listed, while Google Play Games is absent and
        // must not be.
        rig.backend.SetClaims({{"userId", sameUser ? "u-1" : "u-2"}, {"tokenType", "associate"},
                               {"socialTypes", {"facebook", "applesignin"}}, {"socialIds", {"fb-1", "ap-1"}}});
        std::vector<std::string> seen;
        auto a = rig.facade->AssociateSuccess.Subscribe([&](auto) { seen.push_back("success"); });
        auto b = rig.facade->AssociateFail.Subscribe([&](auto, QuarnBackendTypes::AssociationError e) {
            seen.push_back(e == QuarnBackendTypes::AssociationError::AlreadyAssociated ? "already" : "other");
        });
        auto c = rig.facade->AssociateConflict.Subscribe([&](auto, auto, const std::string&) { seen.push_back("conflict"); });
        rig.facade->AssociateApple("apple-token-secret", false);
        ASSERT_TRUE(rig.RunUntil([&] { return !seen.empty(); }));
        // The wait above ends at the first event, but a foreign account raises two; the extra half
        // second lets the second one arrive and would also expose an unwanted one.
        rig.RunFor(0.5);
        if (sameUser) {
            EXPECT_EQ(seen, std::vector<std::string>{"success"});
            EXPECT_TRUE(client.IsAssociated());
            EXPECT_EQ(client.GetAssociatedSocialID(QuarnSocial::ESocialProvider::k_eApple), "ap-1");
            EXPECT_TRUE(client.CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook));
            EXPECT_FALSE(client.CheckAssociation(QuarnSocial::ESocialProvider::k_eGooglePlayGameServices));
            EXPECT_EQ(rig.backendStore->GetString("RESTAPITokenProd", ""), rig.backend.IssuedTokens().back());
        } else {
            // The order is part of the check: the failure is reported first, then the conflict.
            EXPECT_EQ(seen, (std::vector<std::string>{"already", "conflict"}));
            EXPECT_FALSE(client.IsAssociated());
        }
        const auto sent = rig.backend.RequestsTo("api/game/associate");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(sent[0].body)["socialType"], "applesignin");
        rig.ExpectNoSecretsLogged({"apple-token-secret"});
    }
}

}  // namespace
}  // namespace pitlune::testing
