// The account linker over the login manager and the REST client against the fixture backend:
// what follows an association (the reward claim, then the profile refresh), both conflict
// kinds, the failures, a provider found linked already, and the account recovery.

#include "backend/rest/testing/LoginRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

using Provider = QuarnSocial::ESocialProvider;
using Outcome = ScriptedSignIn::Outcome;
using State = SocialLoginPopupData::ELoginState;

const nlohmann::json kUser = {{"userId", "u-1"}};

// Builds the two lists in step, one id for each type: {"googleplay", "facebook"} gives the ids
// "googleplay-id" and "facebook-id".
nlohmann::json Linked(const std::string& userId, const std::vector<std::string>& types) {
    std::vector<std::string> ids;
    for (const auto& type : types) ids.push_back(type + "-id");
    return {{"userId", userId}, {"tokenType", "associate"}, {"socialTypes", types}, {"socialIds", ids}};
}

ScriptedReply Body(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// A rig logged in as u-1 with the device id, the save naming the same player.
struct LinkedRig {
    // The same claims go into the stored token and the backend, so the login starts from the
    // account the test names. By default that account has no social links; passing Linked(...)
    // starts with some.
    explicit LinkedRig(nlohmann::json storedClaims = kUser) {
        // The flag is static and outlives a rig. It is set here and again in the destructor, so
        // neither an earlier test nor a case that clears it decides what the next one sees.
        AccountLinker::ShouldClaimSocialReward = true;
        rig.save.m_quarnId = "u-1";
        rig.StoreToken(storedClaims);
        rig.rest.backend.SetClaims(storedClaims);
        rig.Start();
        // A non-fatal check, because gtest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(rig.LogIn());
        // Gives whatever follows the login time to finish before the requests are counted; a late
        // one would shift the index kept in requestsBefore.
        rig.rest.RunFor(0.5);
        requestsBefore = rig.rest.backend.Requests().size();
    }
    ~LinkedRig() { AccountLinker::ShouldClaimSocialReward = true; }

    // Drops everything up to and including the first login, which is the rig's own. A later
    // re-login stays in the list: login_v2, associate, login_v2 gives associate, login_v2.
    std::vector<std::string> PathsAfterLogin() const {
        std::vector<std::string> paths;
        bool seenLogin = false;
        for (const auto& path : rig.Paths()) {
            if (!seenLogin) {
                seenLogin = path == "api/game/login_v2";
                continue;
            }
            paths.push_back(path);
        }
        return paths;
    }

    LoginRig rig;
    // The number of setup requests, which is also the index of the first request the test itself
    // causes.
    size_t requestsBefore = 0;
};

TEST(AccountLinkerTest, ASuccessfulLinkClaimsTheRewardOnlyForTheSocialNetworkWhileAllowedThenRefreshesTheProfile) {
    struct Case {
        const char* name;
        Provider provider;
        bool shouldClaim;
        std::string key;
        // This list also decides which popup checks run: two entries mean the reward was claimed
        // and the success popup is expected, one entry means no popup.
        std::vector<std::string> after;  // the exchanges after the association and the re-login
        int storedMethod;
    };
    const std::vector<Case> cases = {
        {"social network", Provider::k_eFacebook, true, "facebook", {"api/game/claimsocialloginreward", "api/game/sync_v2"}, 2},
        {"after a recovery", Provider::k_eFacebook, false, "facebook", {"api/game/sync_v2"}, 2},
        {"apple", Provider::k_eApple, true, "applesignin", {"api/game/sync_v2"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedRig linked;
        LoginRig& rig = linked.rig;
        AccountLinker::ShouldClaimSocialReward = c.shouldClaim;
        // Signs in the provider under test and signs out the others, so no second link can add
        // requests to the expected list.
        for (auto& provider : rig.providers) provider->SetSignedIn(provider->Provider() == c.provider);
        // Changed only after the rig's login, so the client begins unlinked and the re-login after
        // the association is answered with the link in place.
        rig.rest.backend.SetClaims(Linked("u-1", {c.key}));
        rig.rest.backend.Script("api/game/claimsocialloginreward",
                                Body(200, R"({"crateRewards":[{"amount":1},{"amount":2}]})"));
        std::vector<Provider> linkedEvents;
        auto handle = rig.login->AssociateSuccess.Subscribe([&](Provider p) { linkedEvents.push_back(p); });

        const double start = rig.rest.Now();
        rig.linker->StartAssociateWithUI(c.provider);
        EXPECT_EQ(rig.host.calls.at(0), "open loading");
        // Signed in already: the association leaves without a sign-in and without the delay.
        ASSERT_TRUE(rig.rest.RunUntil([&] { return !rig.rest.backend.RequestsTo("api/game/associate").empty(); }));
        // Indexes the first exchange after the setup ones, which is the association. This relies
        // on exchangeStarts and the backend's request list having an entry for the same exchanges
        // in the same order.
        EXPECT_LT(rig.rest.exchangeStarts.at(linked.requestsBefore) - start, 0.15);
        // The profile refresh ends the chain in all three cases, so its reply is the point to wait
        // for.
        ASSERT_TRUE(rig.rest.RunUntil([&] { return rig.handler.replies["api/game/sync_v2"] == 1; }));
        // The extra second lets an unwanted repeat show up, since the path list below is compared
        // as a whole.
        rig.rest.RunFor(1.0);

        for (auto& provider : rig.providers) EXPECT_EQ(provider->LogInCalls(), 0);
        EXPECT_EQ(rig.Bodies("api/game/associate").at(0)["socialType"], c.key);
        // For the first case the full list is associate, login_v2, claimsocialloginreward,
        // sync_v2; the other two go from the re-login straight to sync_v2.
        std::vector<std::string> expected = {"api/game/associate", "api/game/login_v2"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(linked.PathsAfterLogin(), expected);
        EXPECT_EQ(linkedEvents, std::vector<Provider>{c.provider});
        EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), c.storedMethod);
        EXPECT_FALSE(rig.host.loadingOpen);
        if (c.after.size() == 2) {
            ASSERT_EQ(rig.host.popups.size(), 1u);
            EXPECT_EQ(rig.host.popups[0].State, State::Success);
            // One reward for each entry of crateRewards in the scripted reply, here the amounts 1
            // and 2.
            EXPECT_EQ(rig.host.popups[0].Rewards.size(), 2u);
            // The claim posts an empty JSON object, whereas the profile refresh checked below
            // posts no body at all.
            EXPECT_EQ(rig.rest.backend.RequestsTo("api/game/claimsocialloginreward").at(0).body, "{}");
        } else {
            EXPECT_TRUE(rig.host.popups.empty());
        }
        EXPECT_TRUE(rig.rest.backend.RequestsTo("api/game/sync_v2").at(0).body.empty());
        rig.ExpectNoSecretsLogged({"token-k_eFacebook", "token-k_eApple"});
    }
}

TEST(AccountLinkerTest, AFailedRewardClaimStillShowsTheSuccessPopupAndASignInFirstWaitsItsDelay) {
    LinkedRig linked;
    LoginRig& rig = linked.rig;
    rig.Facebook().Script(Outcome::Success, 0.5f);
    rig.rest.backend.SetClaims(Linked("u-1", {"facebook"}));
    rig.rest.backend.Script("api/game/claimsocialloginreward", Body(400, R"({"message":"claimed"})"));
    rig.linker->StartAssociateWithUI(Provider::k_eFacebook);
    // No rig time has passed yet, so this shows that the sign-in is not started from inside
    // StartAssociateWithUI.
    EXPECT_EQ(rig.Facebook().LogInCalls(), 0);
    rig.rest.RunFor(0.3);
    EXPECT_EQ(rig.Facebook().LogInCalls(), 1);
    // The optional equals false only when it holds false; with no sign-in recorded it would be
    // empty and the check would fail.
    EXPECT_EQ(rig.Facebook().LastSilentOnly(), false);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return !rig.host.popups.empty(); }));
    // The refresh still has to come after the refused claim: the 400 costs the rewards in the
    // popup but does not stop the chain.
    ASSERT_TRUE(rig.rest.RunUntil([&] { return rig.handler.replies["api/game/sync_v2"] == 1; }));
    EXPECT_EQ(rig.host.popups[0].State, State::Success);
    EXPECT_TRUE(rig.host.popups[0].Rewards.empty());
    EXPECT_TRUE(rig.Logged("Error claiming social login reward from server: 400"));
    EXPECT_FALSE(rig.host.loadingOpen);
}

TEST(AccountLinkerTest, AGamesServicesConflictAdoptsTheOtherAccountAndAnyOtherOpensThePopup) {
    struct Case {
        const char* name;
        Provider provider;
        bool withNewUser;
    };
    const std::vector<Case> cases = {
        {"games services", Provider::k_eGooglePlayGameServices, true},
        {"social network", Provider::k_eFacebook, true},
        {"social network, no newUser", Provider::k_eFacebook, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedRig linked;
        LoginRig& rig = linked.rig;
        // Kept so that the popup branch can show that the stored token is the same one after the
        // conflict as before it.
        const std::string storedToken = rig.rest.backendStore->GetString("RESTAPITokenProd", "");
        for (auto& provider : rig.providers) provider->SetSignedIn(provider->Provider() == c.provider);
        const std::string otherToken = FixtureBackend::MakeToken(Linked("u-2", {"googleplay", "facebook"}));
        nlohmann::json reply = {{"accessToken", otherToken}};
        if (c.withNewUser) {
            reply["newUser"] = {{"socialName", "Other"}, {"softCurrency", 1200}, {"hardCurrency", 30},
                                {"seriesFlags", {1, 2, 3}}};
        }
        // The reply has status 200, so it is the token for u-2 in the body, not an error status,
        // that tells the linker of a conflict.
        rig.rest.backend.Script("api/game/associate", Body(200, reply.dump()));
        rig.linker->StartAssociateWithUI(c.provider);
        // Three host calls are all the popup branch makes, but the games-services branch makes
        // four. The extra second lets the fourth, the restart, arrive and would also expose a
        // surplus call.
        ASSERT_TRUE(rig.rest.RunUntil([&] { return rig.host.calls.size() >= 3; }));
        rig.rest.RunFor(1.0);

        if (c.provider == Provider::k_eGooglePlayGameServices) {
            // Adopting the token is a linking success: the loading popup closes and the profile
            // of the adopted account is asked for before the restart.
            EXPECT_EQ(rig.host.calls,
                      (std::vector<std::string>{"open loading", "close loading", "recovered u-1 -> u-1", "restart"}));
            // There is no login_v2 here, unlike after a plain association: the token from the
            // reply is adopted as it is.
            EXPECT_EQ(linked.PathsAfterLogin(), (std::vector<std::string>{"api/game/associate", "api/game/sync_v2"}));
            EXPECT_TRUE(rig.host.popups.empty());
            EXPECT_EQ(rig.rest.backendStore->GetString("RESTAPITokenProd", ""), otherToken);
            // The client is u-2 by now, while the recovery call above reported u-1 twice: it names
            // the saved player and the player logged in before the token was adopted.
            EXPECT_EQ(rig.rest.facade->UserId(), "u-2");
            EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), 1);
            // The save named the player the client was logged in as: the reward stays claimable.
            EXPECT_TRUE(AccountLinker::ShouldClaimSocialReward);
        } else {
            EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"open loading", "close loading", "popup conflict"}));
            const SocialLoginPopupData& popup = rig.host.popups.at(0);
            EXPECT_EQ(popup.State, State::Conflict);
            EXPECT_EQ(popup.ConflictAccessToken, otherToken);
            // Without newUser in the reply the popup still opens, with an empty name and zeros.
            EXPECT_EQ(popup.Info.socialName, c.withNewUser ? "Other" : "");
            EXPECT_EQ(popup.Info.softCurrency, c.withNewUser ? 1200 : 0);
            EXPECT_EQ(popup.Info.hardCurrency, c.withNewUser ? 30 : 0);
            // The seriesFlags 1, 2 and 3 come out as 6, their sum; combining them as bits or
            // counting them would give 3.
            EXPECT_EQ(popup.Info.flags, c.withNewUser ? 6 : 0);
            EXPECT_EQ(rig.linker->CurrentConflictedProvider(), Provider::k_eFacebook);
            // Nothing changes until the player chooses.
            EXPECT_EQ(rig.rest.backendStore->GetString("RESTAPITokenProd", ""), storedToken);
            EXPECT_EQ(rig.rest.facade->UserId(), "u-1");
            EXPECT_FALSE(rig.prefs->HasKey("LoginMethod"));
            EXPECT_EQ(linked.PathsAfterLogin(), std::vector<std::string>{"api/game/associate"});
            // Recovering (as the popup does it) adopts the other account's token.
            AccountLinker::ShouldClaimSocialReward = false;
            // Only the token is passed. The provider comes from the conflict the linker remembers,
            // which is how the stored method becomes 2, the social network's.
            rig.linker->AssociateWithTokenCurrentConflict(popup.ConflictAccessToken);
            EXPECT_EQ(rig.rest.backendStore->GetString("RESTAPITokenProd", ""), otherToken);
            EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), 2);
        }
        rig.ExpectNoSecretsLogged({otherToken});
    }
}

TEST(AccountLinkerTest, AGamesServicesConflictForAnotherSavedPlayerEndsTheRewardClaims) {
    LinkedRig linked;
    LoginRig& rig = linked.rig;
    // Changed after the rig has logged in as u-1, so the save and the client now name different
    // players. That difference clears the reward flag; in the previous test both were u-1 and the
    // flag stayed set.
    rig.save.m_quarnId = "u-0";
    rig.GooglePlay().SetSignedIn(true);
    // No association reply is scripted. The fixture answers from these claims, and their u-2 makes
    // a conflict for a client logged in as u-1.
    rig.rest.backend.SetClaims(Linked("u-2", {"googleplay"}));
    rig.linker->StartAssociateWithUI(Provider::k_eGooglePlayGameServices);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return rig.host.calls.size() >= 3; }));
    EXPECT_EQ(rig.host.calls,
              (std::vector<std::string>{"open loading", "close loading", "recovered u-0 -> u-1", "restart"}));
    EXPECT_FALSE(AccountLinker::ShouldClaimSocialReward);
}

TEST(AccountLinkerTest, FailuresCloseTheLoadingPopupAndOnlyAnUnknownOneRaisesTheServerError) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool serverError;
    };
    const std::vector<Case> cases = {
        {"mapping exists", 400, R"({"message":"Social mapping already exists"})", false},
        {"server error", 500, R"({"message":"down"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedRig linked;
        LoginRig& rig = linked.rig;
        // Goes with the request count checked below: under this setting a failing association is
        // given up after three sends, so the loading popup can close within the wait.
        rig.rest.facade->SetRestrictMaxRequestRequeue(true);
        rig.Facebook().SetSignedIn(true);
        // Three replies cover each send of the server error case. The 400 case uses just one of
        // them, as that refusal is not repeated.
        rig.rest.backend.ScriptTimes("api/game/associate", 3, Body(c.status, c.body));
        // Events raised during the setup are skipped by starting the search at this index.
        const size_t eventsBefore = rig.rest.events.size();
        rig.linker->StartAssociateWithUI(Provider::k_eFacebook);
        ASSERT_TRUE(rig.rest.RunUntil([&] { return !rig.host.loadingOpen; }, 60.0));
        rig.rest.RunFor(1.0);

        EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"open loading", "close loading"}));
        bool raised = false;
        for (size_t i = eventsBefore; i < rig.rest.events.size(); ++i) {
            const auto& [code, parameter] = rig.rest.events[i];
            if (code != GameEventCode::Network_RequestFailed) continue;
            // The event carries a list: the code as int32_t, the message, then the request's name.
            // any_cast throws if the stored type differs, so a changed layout fails the test here.
            const auto& list = std::any_cast<const std::vector<std::any>&>(parameter);
            if (std::any_cast<std::string>(list.at(2)) != "Associate") continue;
            raised = true;
            // The event reports -1 and a fixed text, not the 500 or the "down" that the server
            // sent.
            EXPECT_EQ(std::any_cast<int32_t>(list.at(0)), -1);
            EXPECT_EQ(std::any_cast<std::string>(list.at(1)), "Server error");
        }
        EXPECT_EQ(raised, c.serverError);
        // An unknown failure signs the player out of the provider.
        EXPECT_EQ(rig.Facebook().LogOutCalls(), c.serverError ? 1 : 0);
        // Three sends of the association for the 500 and one for the 400, with no re-login or
        // profile refresh after either.
        EXPECT_EQ(linked.PathsAfterLogin().size(), c.serverError ? 3u : 1u);
        EXPECT_TRUE(rig.host.popups.empty());
    }
}

TEST(AccountLinkerTest, AProviderFoundLinkedAlreadyClosesTheLoadingPopup) {
    // The link is in the claims from the start, so the linker can tell without asking the server,
    // and no association is sent.
    LinkedRig linked(Linked("u-1", {"facebook"}));
    LoginRig& rig = linked.rig;
    rig.Facebook().SetSignedIn(true);
    rig.linker->StartAssociateWithUI(Provider::k_eFacebook);
    rig.rest.RunFor(1.0);
    EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"open loading", "close loading"}));
    EXPECT_TRUE(rig.rest.backend.RequestsTo("api/game/associate").empty());

    // A declined sign-in closes it too.
    rig.host.calls.clear();
    rig.Apple().Script(Outcome::Fail, 0.5f);
    rig.linker->StartAssociateWithUI(Provider::k_eApple);
    // One second covers the delay before the sign-in, at most 0.3 s as the reward claim test
    // shows, and the scripted 0.5 s.
    rig.rest.RunFor(1.0);
    EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"open loading", "close loading"}));
    EXPECT_TRUE(rig.Logged("QuarnSocial_NetworkLogInFail"));
}

TEST(AccountLinkerTest, ASignInStartedElsewhereIsLinkedButNotWhileTheFirstRunOverlayIsOpen) {
    LinkedRig linked;
    LoginRig& rig = linked.rig;
    rig.rest.backend.SetClaims(Linked("u-1", {"googleplay"}));
    // The boot's games-services sign-in, with the linker listening.
    rig.host.overlayOpen = true;
    // Attached before the sign-in starts, since the linker did not start it and learns of its
    // success only through this listener.
    rig.linker->SetupLoginSuccessListener();
    rig.GooglePlay().Script(Outcome::Success, 0.5f);
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    rig.rest.RunFor(2.0);
    // The sign-in itself has succeeded by now, 0.5 s into the 2 s run; it is the open overlay that
    // holds the association back.
    EXPECT_TRUE(rig.rest.backend.RequestsTo("api/game/associate").empty());
    // Its handlers stayed attached: the next success, once the overlay is gone, links the account.
    rig.host.overlayOpen = false;
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    ASSERT_TRUE(rig.rest.RunUntil([&] { return rig.handler.replies["api/game/sync_v2"] == 1; }));
    EXPECT_EQ(rig.Bodies("api/game/associate").size(), 1u);
    EXPECT_EQ(rig.Bodies("api/game/associate").at(0)["socialType"], "googleplay");
    // Then detached: a later sign-in links nothing more.
    rig.social.LogIn(Provider::k_eGooglePlayGameServices, false);
    rig.rest.RunFor(1.0);
    // Still one in total, so the handlers were detached by the sign-in that linked the account,
    // not by the one the overlay held back.
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/game/associate").size(), 1u);
}

TEST(AccountLinkerTest, RecoveryAdoptsTheTokenItIsGivenAndReportsFalseOtherwise) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool recovered;
    };
    const std::string recovered = FixtureBackend::MakeToken({{"userId", "u-7"}});
    // One way to recover and three ways to fail. An empty token and a missing one arrive with
    // status 200, so the status alone does not make a recovery.
    const std::vector<Case> cases = {
        {"token", Body(200, nlohmann::json{{"accessToken", recovered}}.dump()), true},
        {"empty token", Body(200, R"({"accessToken":""})"), false},
        {"no token", Body(200, R"({})"), false},
        {"refused", Body(404, R"({"message":"no account"})"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedRig linked;
        LoginRig& rig = linked.rig;
        rig.Facebook().SetSignedIn(true);
        const std::string storedToken = rig.rest.backendStore->GetString("RESTAPITokenProd", "");
        rig.rest.backend.Script("api/user/recover", c.reply);
        // A list rather than a flag, so a callback that came twice would show as two entries.
        std::vector<bool> outcomes;
        rig.linker->RecoverAccount(Provider::k_eFacebook, [&](bool ok) { outcomes.push_back(ok); });
        ASSERT_TRUE(rig.rest.RunUntil([&] { return !outcomes.empty(); }));
        rig.rest.RunFor(0.5);
        EXPECT_EQ(outcomes, std::vector<bool>{c.recovered});
        const auto sent = rig.rest.backend.RequestsTo("api/user/recover");
        ASSERT_EQ(sent.size(), 1u);
        // rfind with position 0 tests for a prefix. It pins socialAccessToken as the first key of
        // the body, an order that parsing would lose, because nlohmann::json sorts the keys of an
        // object.
        EXPECT_EQ(sent[0].body.rfind(R"({"socialAccessToken":)", 0), 0u) << sent[0].body;
        EXPECT_EQ(nlohmann::json::parse(sent[0].body)["socialType"], "facebook");
        EXPECT_EQ(rig.rest.backendStore->GetString("RESTAPITokenProd", ""), c.recovered ? recovered : storedToken);
        // A recovery ends the reward claims and a failed one leaves the flag as the rig set it.
        EXPECT_EQ(AccountLinker::ShouldClaimSocialReward, !c.recovered);
        EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), c.recovered ? 2 : 0);
        if (std::string(c.name) == "empty token") {
            EXPECT_TRUE(rig.Logged("Received empty access token from server."));
        }
        rig.ExpectNoSecretsLogged({recovered, "token-k_eFacebook"});
    }
}

// The REST client's refresh rule seen from the linker: a recovery that meets an expired token
// the server will not refresh ends in one report of false, not in refreshes for ever.
TEST(AccountLinkerTest, ARecoveryMeetingARefusedRefreshReportsFalseOnce) {
    LinkedRig linked;
    LoginRig& rig = linked.rig;
    rig.Facebook().SetSignedIn(true);
    rig.rest.backend.ScriptTimes("api/user/recover", 3, Body(401, R"({"message":"Expired token"})"));
    // More refusals are scripted than are expected to be used. A client that kept trying would
    // meet the same answer again, and the counts below would exceed one.
    rig.rest.backend.ScriptTimes("api/refresh", 3, Body(401, R"({"message":"Expired token"})"));
    std::vector<bool> outcomes;
    rig.linker->RecoverAccount(Provider::k_eFacebook, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(rig.rest.RunUntil([&] { return !outcomes.empty(); }));
    // Long enough for a late retry or a second report to appear before the counts are checked.
    rig.rest.RunFor(20.0);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/refresh").size(), 1u);
    // The recovery is not sent again after the refused refresh, and the error logged is the 401 it
    // met itself.
    EXPECT_EQ(rig.rest.backend.RequestsTo("api/user/recover").size(), 1u);
    EXPECT_TRUE(rig.Logged("Error recovering account from server: 401"));
}

}  // namespace
}  // namespace pitlune::testing
