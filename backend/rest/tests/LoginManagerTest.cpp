// The login manager over the REST client against the fixture backend: the platform step, the
// login routine's fallbacks by stored method, platform, sign-in and server outcome, the bounds
// of its waits, the side effects of a login, and the stored values it keeps.

#include "backend/rest/testing/LoginRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

using Method = LoginManager::LoginMethod;
using Outcome = ScriptedSignIn::Outcome;
using Provider = QuarnSocial::ESocialProvider;
using kiln::RuntimePlatform;

ScriptedReply Status(int status, std::optional<std::string> body = std::nullopt) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

TEST(LoginManagerTest, PlatformStepForcesProdAndSendsTheVersionHeaders) {
    LoginRig rig;
    // Set to something other than Prod so that the forced value can be told from the configured
    // one.
    rig.settings.hostType = QuarnBackendTypes::HostType::Test;
    rig.services.restSettings.bundleVersion = "3.14.2";
    rig.rest.backend.SetClaims({{"userId", "u-1"}});
    auto& login = rig.Start();
    EXPECT_TRUE(rig.Logged("Forcing host type to Prod"));
    EXPECT_EQ(login.GetHostType(), QuarnBackendTypes::HostType::Prod);
    ASSERT_NE(rig.client, nullptr);
    EXPECT_EQ(rig.client->GetHostType(), QuarnBackendTypes::HostType::Prod);
    EXPECT_EQ(login.Host(), rig.rest.backend.BaseUrl());
    EXPECT_EQ(login.DataVersion(), 77);

    ASSERT_TRUE(rig.LogIn());
    const auto requests = rig.rest.backend.Requests();
    // No token is stored in this rig, so a registration comes before the login.
    ASSERT_EQ(requests.size(), 3u);  // factory, register, login
    for (const auto& request : requests) {
        // The header is not the bundle version as it stands: 3.14.2 is sent as 3.14.00.
        EXPECT_EQ(request.Header("Quarn-App-Version"), "3.14.00") << request.path;
        EXPECT_EQ(request.Header("Quarn-Data-Version"), "77") << request.path;
    }
    EXPECT_EQ(login.GetUserIdString(), "u-1 (" + rig.rest.backend.BaseUrl() + ")");
    EXPECT_TRUE(rig.Logged("Log|LoginManager|Logging in with device ID"));
    rig.ExpectNoSecretsLogged();
}

enum class TestBootCode : int32_t { DebugPanel = 0, Platform = 1 };

TEST(LoginManagerTest, TheBootEventsRunThePlatformAndDebugSectionStepsEvenWhenRoutedEarlier) {
    LoginRig rig;
    // Declared after the rig and so destroyed before it. The manager, which is given a pointer to
    // this router, is destroyed earlier still, within the test.
    EventRouter router;
    std::vector<std::string> sections;
    rig.services.router = &router;
    rig.services.debugPanelInitializedEvent = EventValue(TestBootCode::DebugPanel);
    rig.services.platformInitializedEvent = EventValue(TestBootCode::Platform);
    rig.services.registerDebugSection = [&](const std::string& title) { sections.push_back("+" + title); };
    rig.services.unregisterDebugSection = [&](const std::string& title) { sections.push_back("-" + title); };
    // Routed before the manager exists. The event is persistent, so the manager still receives it
    // when it subscribes later.
    router.RoutePersistentEvent(TestBootCode::Platform);
    // Built by hand so that the event is already routed when Configure runs and the test can look
    // at what Configure did by itself.
    auto& login = rig.rest.host.GetEngine().CreateGameObject("Game").AddComponent<LoginManager>();
    rig.login = &login;
    login.Configure(rig.settings, rig.services);
    // No frame has run since Configure, so the platform step must have run inside that call.
    ASSERT_NE(rig.rest.facade->Implementation(), nullptr);
    // The section is removed before it is added, so running the step again replaces it instead of
    // leaving two.
    EXPECT_EQ(sections, (std::vector<std::string>{"-Network Manager", "+Network Manager"}));
    router.RoutePersistentEvent(TestBootCode::DebugPanel);
    // The debug panel event runs the same pair again: 2 + 2 = 4 entries.
    EXPECT_EQ(sections.size(), 4u);
    rig.rest.host.GetEngine().DestroyImmediate(&login.GetGameObject());
    // The object is gone, so the rig must not keep a pointer to it.
    rig.login = nullptr;
    EXPECT_EQ(sections.back(), "-Network Manager");
    // Destroyed: a later boot event reaches nothing.
    router.RoutePersistentEvent(TestBootCode::DebugPanel);
    // Four entries from the two steps and one from the destruction; the event routed after that
    // adds none.
    EXPECT_EQ(sections.size(), 5u);
}

// One login from the stored method: the sign-ins the providers answer, the server's reply to
// the first backend login, and what is sent and stored in the end.
TEST(LoginManagerTest, LoginFallsBackByStoredMethodPlatformSignInAndServerOutcome) {
    struct Case {
        const char* name;
        int storedMethod;
        RuntimePlatform platform;
        // Empty leaves the key unset; -1 stores that games services are switched off.
        std::optional<int> socialEnabled;
        // Each entry is one scripted answer. A provider that is asked without one fails its
        // sign-in.
        std::vector<std::pair<Provider, Outcome>> signIns;
        int firstServerStatus;  // of the first backend login
        // The social type of each login sent, "" for the device id.
        std::vector<std::string> logins;
        // The preference is read with 0 as the default, so a 0 here does not tell a stored device
        // id from a missing key.
        int finalMethod;
        // Only the providers listed are checked; a 0 states that the provider must not be asked.
        std::map<Provider, int> signInCalls;
    };
    const auto fb = Provider::k_eFacebook;
    const auto gp = Provider::k_eGooglePlayGameServices;
    const auto ap = Provider::k_eApple;
    // The longest path is the refused apple login. Method 3 signs in to Apple, the server answers
    // 400, the social network declines, games services are tried because the platform is Android
    // and decline as well, and the device id logs in. Two logins are sent, "applesignin" and "",
    // and the method ends as 0. The unknown method 4 also logs in with the device id, but its
    // stored value is kept.
    const std::vector<Case> cases = {
        {"device id", 0, RuntimePlatform::Android, {}, {}, 200, {""}, 0, {}},
        {"unknown method logs in with the device id", 4, RuntimePlatform::Android, {}, {}, 200, {""}, 4, {}},
        {"social network", 2, RuntimePlatform::Android, {}, {{fb, Outcome::Success}}, 200, {"facebook"}, 2, {{fb, 1}}},
        {"declined social network on Android tries games services", 2, RuntimePlatform::Android, {},
         {{fb, Outcome::Fail}, {gp, Outcome::Fail}}, 200, {""}, 0, {{fb, 1}, {gp, 1}}},
        {"declined social network elsewhere", 2, RuntimePlatform::IPhonePlayer, {}, {{fb, Outcome::Fail}}, 200, {""}, 0,
         {{fb, 1}, {gp, 0}}},
        {"games services", 1, RuntimePlatform::Android, {}, {{gp, Outcome::Success}}, 200, {"googleplay"}, 1, {{gp, 1}}},
        {"games services switched off", 1, RuntimePlatform::Android, -1, {}, 200, {""}, 0, {{gp, 0}}},
        {"apple", 3, RuntimePlatform::IPhonePlayer, {}, {{ap, Outcome::Success}}, 200, {"applesignin"}, 3, {{ap, 1}}},
        {"declined apple", 3, RuntimePlatform::IPhonePlayer, {}, {{ap, Outcome::Fail}}, 200, {""}, 0, {{ap, 1}}},
        {"refused social login on Android", 2, RuntimePlatform::Android, {}, {{fb, Outcome::Success}, {gp, Outcome::Fail}},
         400, {"facebook", ""}, 0, {{fb, 1}, {gp, 1}}},
        {"refused social login elsewhere", 2, RuntimePlatform::IPhonePlayer, {}, {{fb, Outcome::Success}}, 400,
         {"facebook", ""}, 0, {{fb, 1}, {gp, 0}}},
        {"refused apple login goes to the social network", 3, RuntimePlatform::Android, {},
         {{ap, Outcome::Success}, {fb, Outcome::Fail}, {gp, Outcome::Fail}}, 400, {"applesignin", ""}, 0,
         {{ap, 1}, {fb, 1}, {gp, 1}}},
        {"refused games services login", 1, RuntimePlatform::Android, {}, {{gp, Outcome::Success}}, 400,
         {"googleplay", ""}, 0, {{gp, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginRig rig(c.platform);
        rig.StoreToken({{"userId", "u-1"}});
        rig.rest.backend.SetClaims({{"userId", "u-1"}});
        // A provider signed in by the login is then linked; that exchange is refused here.
        rig.rest.backend.ScriptTimes("api/game/associate", 3, Status(400, R"({"message":"Social mapping already exists"})"));
        rig.prefs->SetInt("LoginMethod", c.storedMethod);
        if (c.socialEnabled) rig.prefs->SetInt("SocialEnabled", *c.socialEnabled);
        for (const auto& [provider, outcome] : c.signIns) {
            for (auto& p : rig.providers) {
                if (p->Provider() == provider) p->Script(outcome, 0.5f);
            }
        }
        if (c.firstServerStatus != 200) {
            // Scripted once, so only the first login is refused and the fallback gets the
            // fixture's normal answer.
            rig.rest.backend.Script("api/game/login_v2", Status(c.firstServerStatus, R"({"message":"refused"})"));
        }
        auto& login = rig.Start();
        // True also for the refused cases: it is the outcome of the whole routine, not of the
        // first request.
        ASSERT_TRUE(rig.LogIn());
        rig.rest.RunFor(1.0);

        const auto bodies = rig.Bodies("api/game/login_v2");
        ASSERT_EQ(bodies.size(), c.logins.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            // A device id login has no socialType, and value() then returns "", which matches the
            // "" in the table.
            EXPECT_EQ(bodies[i].value("socialType", ""), c.logins[i]) << "login " << i;
            if (!c.logins[i].empty()) {
                EXPECT_TRUE(bodies[i].contains("socialAccessToken"));
            }
        }
        EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), c.finalMethod);
        EXPECT_FALSE(login.LoginFailed());
        for (const auto& [provider, calls] : c.signInCalls) {
            for (auto& p : rig.providers) {
                if (p->Provider() == provider) {
                    EXPECT_EQ(p->LogInCalls(), calls) << QuarnSocial::ProviderName(provider);
                }
            }
        }
        EXPECT_FALSE(login.IsWaitingForSocialLogin());
        rig.ExpectNoSecretsLogged({"token-k_eFacebook", "token-k_eGooglePlayGameServices", "token-k_eApple"});
    }
}

TEST(LoginManagerTest, AFailedDeviceLoginRaisesServerLoginFailAndStoresNothing) {
    LoginRig rig;
    rig.StoreToken({{"userId", "u-1"}});
    rig.rest.backend.Script("api/game/login_v2", Status(400, R"({"message":"refused"})"));
    auto& login = rig.Start();
    int failures = 0;
    auto handle = login.ServerLoginFail.Subscribe([&] { ++failures; });
    login.StartLogin();
    ASSERT_TRUE(rig.rest.RunUntil([&] { return login.LoginFailed(); }));
    // Time for a second failure event or another login request to appear; both counts must still
    // be one.
    rig.rest.RunFor(5.0);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(login.LoginSucceeded());
    // The key itself must be absent: a failed login does not even store the device id as the
    // method.
    EXPECT_FALSE(rig.prefs->HasKey("LoginMethod"));
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/game/login_v2").size(), 1u);
}

// A token the server no longer refreshes ends the login in a failure, not in refreshes for ever.
TEST(LoginManagerTest, AnExpiredTokenWhoseRefreshIsRefusedEndsInAFailedLogin) {
    LoginRig rig;
    rig.StoreToken({{"userId", "u-1"}});
    // Five refusals each for the login and the refresh, though one of each is expected, so a
    // repeated attempt would be refused again and show in the counts.
    rig.rest.backend.ScriptTimes("api/game/login_v2", 5, Status(401, R"({"message":"Expired token"})"));
    rig.rest.backend.ScriptTimes("api/refresh", 5, Status(401, R"({"message":"Expired token"})"));
    auto& login = rig.Start();
    login.StartLogin();
    ASSERT_TRUE(rig.rest.RunUntil([&] { return login.LoginFailed(); }));
    rig.rest.RunFor(30.0);
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/refresh").size(), 1u);
    // The login is not sent again, since the refused refresh brought no new token to send it with.
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/game/login_v2").size(), 1u);
    EXPECT_FALSE(rig.rest.facade->IsLoggedIn());
    EXPECT_GE(rig.rest.EventCount(GameEventCode::Network_RequestFailed), 1);
}

TEST(LoginManagerTest, WaitsForConnectionAndSignInAreBounded) {
    {
        SCOPED_TRACE("no connection");
        LoginRig rig;
        rig.settings.connectTimeoutSeconds = 20.0;
        rig.services.restSettings.internetConnectionType = [] { return ConnectionType::None; };
        auto& login = rig.Start(false);
        int failures = 0;
        auto handle = login.ServerLoginFail.Subscribe([&] { ++failures; });
        login.StartLogin();
        // 15 s is below the 20 s limit, so the login must still be waiting. The next wait allows
        // 10 s more, which places the failure between 15 and 25 s.
        rig.rest.RunFor(15.0);
        EXPECT_FALSE(login.LoginFailed());
        ASSERT_TRUE(rig.rest.RunUntil([&] { return login.LoginFailed(); }, 10.0));
        EXPECT_EQ(failures, 1);
        // Nothing at all is sent without a connection, so the failure comes from the wait and not
        // from a request.
        EXPECT_TRUE(rig.rest.backend.Requests().empty());
    }
    {
        SCOPED_TRACE("sign-in never answered");
        LoginRig rig;
        rig.settings.socialSignInTimeoutSeconds = 10.0;
        rig.StoreToken({{"userId", "u-1"}});
        rig.prefs->SetInt("LoginMethod", 3);
        // The completion is never called, so only the manager's own 10 s limit can end this wait.
        rig.Apple().Script(Outcome::NoAnswer);
        auto& login = rig.Start();
        login.StartLogin();
        rig.rest.RunFor(5.0);
        EXPECT_TRUE(login.IsWaitingForSocialLogin());
        // The backend login is held back while the sign-in is open: at 5 s of the 10 none has been
        // sent.
        EXPECT_TRUE(rig.rest.backend.RequestsTo("api/game/login_v2").empty());
        ASSERT_TRUE(rig.rest.RunUntil([&] { return login.LoginSucceeded(); }, 20.0));
        EXPECT_EQ(rig.Bodies("api/game/login_v2").at(0).value("socialType", ""), "");
        // The default of -9 shows that 0 was really written over the 3, because a missing key
        // would read as -9.
        EXPECT_EQ(rig.prefs->GetInt("LoginMethod", -9), 0);
    }
}

TEST(LoginManagerTest, ALoginSignsInToTheLinkedSocialNetworkAndLinksSignedInGamesServices) {
    LoginRig rig;
    // The token names facebook but not googleplay. The first leads to a sign-in at the provider,
    // the second leaves games services to be linked, as they are signed in already.
    rig.StoreToken({{"userId", "u-1"}, {"tokenType", "associate"}, {"socialTypes", {"facebook"}}, {"socialIds", {"fb-1"}}});
    rig.GooglePlay().SetSignedIn(true);
    rig.rest.backend.SetClaims({{"userId", "u-1"}, {"tokenType", "associate"}, {"socialTypes", {"facebook"}},
                                {"socialIds", {"fb-1"}}});
    auto& login = rig.Start();
    std::vector<std::shared_ptr<const LoginResponse>> replies;
    auto handle = login.ServerLoginSuccess.Subscribe([&](const auto& reply) { replies.push_back(reply); });
    ASSERT_TRUE(rig.LogIn());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return !rig.rest.backend.RequestsTo("api/game/associate").empty(); }));
    // Facebook has nothing scripted, so its sign-in fails; the server login is still reported as
    // one success.
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(rig.Facebook().LogInCalls(), 1);
    EXPECT_EQ(rig.Facebook().LastSilentOnly(), false);
    EXPECT_EQ(rig.Bodies("api/game/associate").at(0)["socialType"], "googleplay");
    EXPECT_EQ(rig.Apple().LogInCalls(), 0);
    EXPECT_EQ(login.GetUserIdString(), "u-1 (" + rig.rest.backend.BaseUrl() + ") (FB: fb-1)");
}

TEST(LoginManagerTest, AssociationSuccessUpdatesTheStoredMethodByProvider) {
    struct Case {
        Provider provider;
        int stored;
        int expected;
    };
    // Games services and Apple replace only the device id: 0 becomes 1 or 3, while a stored 2 or 1
    // stays. The social network replaces whatever is stored, here 1 and 3, with 2.
    const std::vector<Case> cases = {
        {Provider::k_eGooglePlayGameServices, 2, 2}, {Provider::k_eGooglePlayGameServices, 0, 1},
        {Provider::k_eApple, 0, 3},                  {Provider::k_eApple, 1, 1},
        {Provider::k_eFacebook, 1, 2},               {Provider::k_eFacebook, 3, 2},
    };
    LoginRig rig;
    auto& login = rig.Start(false);
    std::vector<Provider> raised;
    auto handle = login.AssociateSuccess.Subscribe([&](Provider p) { raised.push_back(p); });
    for (const auto& c : cases) {
        rig.prefs->SetInt("LoginMethod", c.stored);
        // Called directly, with no exchange, so each case depends only on the method stored just
        // before it.
        login.OnAssociateSuccess(c.provider);
        EXPECT_EQ(rig.prefs->GetInt("LoginMethod", -1), c.expected) << QuarnSocial::ProviderName(c.provider) << c.stored;
    }
    // The event is raised for each association, including the two that leave the stored method
    // alone.
    EXPECT_EQ(raised.size(), cases.size());
}

TEST(LoginManagerTest, StoredValuesReadAndWriteAsTheirFormsSay) {
    LoginRig rig;
    auto& login = rig.Start(false);
    const std::vector<std::pair<int, std::string>> methods = {{0, "[D]"}, {1, "[G]"}, {2, "[F]"}, {3, "[A]"}, {4, "[?]"}};
    for (const auto& [value, text] : methods) {
        rig.prefs->SetInt("LoginMethod", value);
        EXPECT_EQ(login.GetCurrentLoginMethod(), text);
    }
    // A missing key and a stored 0 both read as no choice made. 1 reads as true, and the other
    // values tried, -1 and 7, read as false.
    const std::vector<std::pair<std::optional<int>, std::optional<bool>>> reads = {
        {std::nullopt, std::nullopt}, {0, std::nullopt}, {1, true}, {-1, false}, {7, false}};
    for (const auto& [stored, expected] : reads) {
        // A new rig for each value, because the first case needs the key never to have been
        // written.
        LoginRig fresh;
        if (stored) fresh.prefs->SetInt("SocialEnabled", *stored);
        EXPECT_EQ(fresh.Start(false).IsSocialEnabled(), expected);
    }
    for (const auto& [value, stored] : std::vector<std::pair<std::optional<bool>, int>>{{std::nullopt, 0}, {true, 1}, {false, -1}}) {
        login.SetSocialEnabled(value);
        // Clearing the choice writes 0 instead of removing the key; the default of 99 would show a
        // missing one.
        EXPECT_EQ(rig.prefs->GetInt("SocialEnabled", 99), stored);
    }
    EXPECT_EQ(login.GetUserIdString(), "N/A (" + rig.rest.backend.BaseUrl() + ")");
}

TEST(LoginManagerTest, GamesServicesSignInsKeepTheSaveFlagAndTheTriState) {
    LoginRig rig;
    auto& login = rig.Start(false);
    // Scripted without a delay, so the outcome is in by the time LogIn returns and no rig time has
    // to run before the check.
    rig.GooglePlay().Script(Outcome::Fail);
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    // Nothing was stored before, so the failure is recorded as false.
    EXPECT_EQ(login.IsSocialEnabled(), false);
    // A failure with a value stored leaves it; a success stores true and sets the save's flag.
    rig.prefs->SetInt("SocialEnabled", 1);
    rig.GooglePlay().Script(Outcome::Fail);
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    EXPECT_EQ(login.IsSocialEnabled(), true);
    // Starts from a stored refusal to show that a success overrides it, whereas the failure above
    // did not override a stored true.
    rig.prefs->SetInt("SocialEnabled", -1);
    rig.GooglePlay().Script(Outcome::Success);
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    EXPECT_EQ(login.IsSocialEnabled(), true);
    EXPECT_TRUE(rig.save.m_googlePlayLoginEnabled);
    const int writes = rig.saveWrites;
    rig.social.LogOut(Provider::k_eGooglePlayGameServices);
    EXPECT_EQ(login.IsSocialEnabled(), false);
    EXPECT_FALSE(rig.save.m_googlePlayLoginEnabled);
    // The logout clears the save's flag and writes the save exactly once.
    EXPECT_EQ(rig.saveWrites, writes + 1);
    // The social network's outcomes leave both alone.
    rig.prefs->SetInt("SocialEnabled", 0);
    rig.Facebook().Script(Outcome::Fail);
    rig.social.LogIn(Provider::k_eFacebook, false);
    rig.social.LogOut(Provider::k_eFacebook);
    EXPECT_EQ(login.IsSocialEnabled(), std::nullopt);
}

}  // namespace
}  // namespace pitlune::testing
