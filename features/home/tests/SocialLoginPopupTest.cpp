// The social-login popup: what each state shows and whether the back button closes it, and a
// link conflict met on the fixture backend (the account linker over the login manager and the
// REST client, on the headless host's virtual clock) resolved by recovering the other account
// or by keeping the current one.

#include "features/home/account/SocialLoginPopup.h"

#include "backend/rest/testing/LoginRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using LoginState = SocialLoginPopup::State;
using LinkProvider = QuarnSocial::ESocialProvider;

// Records what the popup does, in order.
struct SocialPopupCalls {
    // Kept in call order, so a test compares the whole sequence and a swapped pair of calls fails
    // it.
    std::vector<std::string> calls;
    // The callbacks hold this recorder by pointer, so it must outlive the popup made from them.
    // The account ids and the take-over stay unset here; the conflict fixture adds them.
    SocialLoginPopup::Services Services() {
        SocialLoginPopup::Services s;
        s.FireTrigger = [this](const std::string& t) { calls.push_back("trigger " + t); };
        // Flags are written before the currencies, unlike the field order of UserInfo: {"Me", 5,
        // 2, 9} is recorded as "summary Me 9 5 2".
        s.ShowSummary = [this](const SocialLoginPopup::UserInfo& i) {
            calls.push_back("summary " + i.socialName + " " + std::to_string(i.flags) + " " + std::to_string(i.softCurrency) +
                            " " + std::to_string(i.hardCurrency));
        };
        s.OwnSummary = [] { return SocialLoginPopup::UserInfo{"Me", 5, 2, 9}; };
        s.StartSocialNetworkLink = [this] { calls.push_back("link"); };
        s.ClosePopup = [this] { calls.push_back("close"); };
        s.OpenLoginCrate = [this](const std::vector<std::shared_ptr<RewardDataDTO>>& r) {
            calls.push_back("crate " + std::to_string(r.size()));
        };
        s.OpenLoadingPopup = [this] { calls.push_back("loading"); };
        s.ClearData = [this] { calls.push_back("clear data"); };
        s.Restart = [this] { calls.push_back("restart"); };
        s.AccountRecovered = [this](const std::string& local, const std::string& recovered) {
            calls.push_back("recovered " + local + " -> " + recovered);
        };
        return s;
    }
};

// Feeds three states to fresh popups, then presses the two buttons of a successful link. Success
// refuses the back button, so the popup cannot be closed that way with its crate uncollected.
TEST(SocialLoginPopupStates, EachStateShowsItsSummaryAndTheBackButtonWaitsForTheCrate) {
    struct Case { LoginState state; std::vector<std::string> shown; bool backCloses; };
    // Order within a row matters: success fires its trigger before the summary, while a conflict
    // fills the summary first. Success shows the player's own summary, a conflict the other
    // account's from the data.
    const Case cases[] = {
        {LoginState::Idle, {"trigger Login"}, true},
        {LoginState::Success, {"trigger Success", "summary Me 9 5 2"}, false},
        {LoginState::Conflict, {"summary Other 6 1200 30", "trigger Conflict"}, true},
    };
    for (const auto& c : cases) {
        SocialPopupCalls rec;
        SocialLoginPopup popup(rec.Services());
        SocialLoginPopupData data;
        data.State = c.state;
        // The same data goes to all three states, so the success row also proves that Info is
        // passed over there: its summary says Me, not Other.
        data.Info = {"Other", 1200, 30, 6};
        data.Rewards = {std::make_shared<RewardDataDTO>()};
        popup.OnDataReceived(data);
        EXPECT_EQ(rec.calls, c.shown) << static_cast<int>(c.state);
        EXPECT_EQ(popup.OnBackButton(), c.backCloses) << static_cast<int>(c.state);
    }

    // Linking keeps the popup open; collecting closes it and opens the link's crate.
    SocialPopupCalls rec;
    SocialLoginPopup popup(rec.Services());
    SocialLoginPopupData data;
    data.State = LoginState::Success;
    data.Rewards = {std::make_shared<RewardDataDTO>(), std::make_shared<RewardDataDTO>()};
    popup.OnDataReceived(data);
    // Drops the trigger and summary of the opening, which leaves the button calls to compare.
    rec.calls.clear();
    popup.ConnectToFacebook();
    popup.CollectLoginCrate();
    // The close comes before the crate, and both rewards reach it: two entries give "crate 2".
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"link", "close", "crate 2"}));
}

// The claims of the current account, u-1, used for the stored token and for the backend alike. The
// account it conflicts with, u-2, comes from the scripted reply.
const nlohmann::json kConflictedUser = {{"userId", "u-1"}};

// Logged in as u-1, the social network signed in, its link answered by a conflict with u-2.
class SocialLoginConflictOnFixtureTest : public ::testing::Test {
protected:
    // Brings the rig to the point where the linker has asked for the conflict popup. The checks
    // use EXPECT because gtest's fatal assertions cannot be used in a constructor.
    SocialLoginConflictOnFixtureTest() {
        // A static flag outlives the test, and a recovery clears it, so it is set here and again
        // in the destructor.
        AccountLinker::ShouldClaimSocialReward = true;
        rig.save.m_quarnId = "u-1";
        rig.StoreToken(kConflictedUser);
        rig.rest.backend.SetClaims(kConflictedUser);
        rig.Start();
        EXPECT_TRUE(rig.LogIn());
        rig.rest.RunFor(0.5);
        // The reference for "nothing changed": the tests compare the store with this token before
        // and after the delay.
        storedToken = rig.rest.backendStore->GetString("RESTAPITokenProd", "");
        for (auto& provider : rig.providers) provider->SetSignedIn(provider->Provider() == LinkProvider::k_eFacebook);
        // The other account's token. It travels in the scripted reply and must be what the store
        // holds after a recovery.
        otherToken = pitlune::testing::FixtureBackend::MakeToken(
            {{"userId", "u-2"}, {"tokenType", "associate"}, {"socialTypes", {"facebook"}}, {"socialIds", {"facebook-id"}}});
        pitlune::testing::ScriptedReply reply;
        reply.body = nlohmann::json{{"accessToken", otherToken},
                                    {"newUser", {{"socialName", "Other"}, {"softCurrency", 1200}, {"hardCurrency", 30},
                                                 {"seriesFlags", {1, 2, 3}}}}}
                         .dump();
        // The reply has to be in place before the association starts, since that request is the
        // one it answers.
        rig.rest.backend.Script("api/game/associate", reply);
        rig.linker->StartAssociateWithUI(LinkProvider::k_eFacebook);
        // Open reads popups.at(0), so the setup runs the clock until the linker has delivered a
        // popup.
        EXPECT_TRUE(rig.rest.RunUntil([&] { return !rig.host.popups.empty(); }));
    }
    ~SocialLoginConflictOnFixtureTest() override { AccountLinker::ShouldClaimSocialReward = true; }

    // The popup as the game opens it from the linker's data.
    std::unique_ptr<SocialLoginPopup> Open() {
        // Adds the three services that reach the rig's linker and login state to the recording
        // ones. The ids are read when asked, so the login id can move from u-1 to u-2 during a
        // recovery.
        SocialLoginPopup::Services s = rec.Services();
        s.LocalPlayerId = [this] { return rig.save.m_quarnId; };
        s.LoginUserId = [this] { return rig.rest.facade->UserId(); };
        s.TakeOverConflictedAccount = [this](const std::string& token) { rig.linker->AssociateWithTokenCurrentConflict(token); };
        auto popup = std::make_unique<SocialLoginPopup>(std::move(s));
        popup->OnDataReceived(rig.host.popups.at(0));
        rec.calls.clear();
        return popup;
    }
    std::string Token() const { return rig.rest.backendStore->GetString("RESTAPITokenProd", ""); }

    pitlune::testing::LoginRig rig;
    SocialPopupCalls rec;
    std::string storedToken, otherToken;
};

TEST_F(SocialLoginConflictOnFixtureTest, RecoveringTakesOverTheOtherAccountAfterTheDelayAndRestarts) {
    auto popup = Open();
    EXPECT_EQ(popup->CurrentState(), LoginState::Conflict);
    popup->ConflictResolveRecover();
    popup->ConflictResolveRecover();  // a second tap starts nothing more
    EXPECT_EQ(rec.calls, std::vector<std::string>{"loading"});

    // Nothing is taken over before the delay ends.
    rig.rest.RunFor(0.5);
    EXPECT_EQ(Token(), storedToken);
    EXPECT_TRUE(AccountLinker::ShouldClaimSocialReward);

    // The delay ends between 0.5 and 0.7 seconds of virtual time: the first 0.5 changed nothing,
    // and 0.2 more completes the recovery.
    rig.rest.RunFor(0.2);
    // The recovery is reported with both ids before the data is cleared, and the restart comes
    // last.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"loading", "recovered u-1 -> u-2", "clear data", "restart"}));
    EXPECT_EQ(Token(), otherToken);
    EXPECT_EQ(rig.rest.facade->UserId(), "u-2");
    EXPECT_EQ(rig.prefs->GetInt("LoginMethod", 0), 2);
    EXPECT_FALSE(AccountLinker::ShouldClaimSocialReward);
    rig.ExpectNoSecretsLogged({otherToken});
}

TEST_F(SocialLoginConflictOnFixtureTest, CancellingOrClosingBeforeTheDelayKeepsTheCurrentAccount) {
    auto popup = Open();
    // Cancelling asks for the popup to close and starts no recovery. The object itself lives on,
    // so the next step can still use it.
    popup->ConflictResolveCancelLogin();
    EXPECT_EQ(rec.calls, std::vector<std::string>{"close"});

    // A popup destroyed while its recovery waits recovers nothing.
    popup->ConflictResolveRecover();
    popup.reset();
    // One second is well past the delay, which the test above sees end within 0.7 seconds, so a
    // recovery still pending would have run by now.
    rig.rest.RunFor(1.0);
    // The loading popup was opened, but no "recovered", "clear data" or "restart" follows it.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"close", "loading"}));
    EXPECT_EQ(Token(), storedToken);
    EXPECT_EQ(rig.rest.facade->UserId(), "u-1");
    EXPECT_TRUE(AccountLinker::ShouldClaimSocialReward);
    rig.ExpectNoSecretsLogged({otherToken});
}

}  // namespace
}  // namespace pitlune
