/*
 * Drives GameSocialHooks on its own, with no game woken. Each service it needs is a small lambda
 * that gives a canned answer or appends to one shared list of calls, so the order across services
 * can be checked. One test sets the user flags and reads back the support tags. The other sends an
 * association, club payloads, attribution data and a link through the hooks, then checks the
 * routed event, the session state and the list. The lambdas capture the fixture, so hooks built
 * from them must not outlive it.
 */
#include "app/game/GameSocialHooks.h"
#include "app/QZEventCode.h"
#include "backend/sync/SessionState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class GameSocialHooksTest : public ::testing::Test {
protected:
    // The lambdas read the fixture when called, so a test can change the sign-in or the flags
    // after the hooks are built.
    GameSocialHooks::Services Services() {
        GameSocialHooks::Services s;
        s.router = &router;
        s.sessionState = [this] { return &state; };
        s.refreshSocialId = [this] { calls.push_back("refreshSocialId"); };
        s.clubFromPayload = [](const EventParameter& p) -> std::optional<PlayerMatchmakingClub> {
            // The pointer form of any_cast gives null on another type instead of throwing, so the
            // payload 42 yields no club and a string yields one of that name.
            if (const auto* name = std::any_cast<std::string>(&p)) {
                PlayerMatchmakingClub club;
                club.Name = *name;
                return club;
            }
            return std::nullopt;
        };
        s.fillSupportProperties = [](GameSocialHooks::Metadata& m) { m["series"] = "3"; };
        s.isLoggedInWithFacebook = [this] { return facebook; };
        s.hasLoggedIntoFB = [] { return 1; };
        s.tryProcessDeepLinkData = [this](const GameSocialHooks::AttributionData&) { calls.push_back("deepLink"); };
        s.setCollectionMilestonesImplementation = [this](bool on) { calls.push_back(on ? "real" : "placeholder"); };
        s.socialButtonPressed = [this](const std::string& to) { calls.push_back("button " + to); };
        s.openUrl = [this](const std::string& url) { calls.push_back("open " + url); };
        s.discordUrl = "https://chat.example/invite";
        s.log = [this](const std::string& m) { calls.push_back("log " + m); };
        return s;
    }

    // Declared before the state, whose initialisers take its address.
    EventRouter router;
    SessionState state{std::make_shared<UserData>(true, &router), std::make_shared<UserData>(false, &router), "en-GB",
                       &router};
    bool facebook = true;
    std::vector<std::string> calls;
};

TEST_F(GameSocialHooksTest, SupportTagsForAVipSpenderSignedInWithTheSocialNetwork) {
    using F = UserFlags::QZUserAppProfileFlags;
    // Three VIP bits are set but only the highest gives a tag, vip2.
    state.UserFlagsMask = static_cast<int32_t>(F::VIP1) | static_cast<int32_t>(F::VIP2) | static_cast<int32_t>(F::VIP0);
    GameSocialHooks hooks(Services());
    GameSocialHooks::Metadata metadata;
    std::vector<std::string> tags;
    hooks.OnUpdateSupportMetadata(metadata, tags);
    EXPECT_THAT(tags, ElementsAre("vip2", "spender", "facebook", "hasusedfacebookbefore"));
    EXPECT_EQ(metadata["series"], "3");

    // hasLoggedIntoFB still answers 1 here, yet no tag appears: past use counts only while signed
    // in.
    facebook = false;
    state.UserFlagsMask = 0;
    tags.clear();
    hooks.OnUpdateSupportMetadata(metadata, tags);
    EXPECT_TRUE(tags.empty());
}

TEST_F(GameSocialHooksTest, ProfileClubAttributionAndLinks) {
    int profileEvents = 0;
    EventRouter::Handler0 onProfile([&profileEvents] { ++profileEvents; });
    router.AddHandlerForValues(onProfile, {EventValue(QZEventCode::ProfileDataChanged)});
    GameSocialHooks hooks(Services());

    hooks.OnAssociateSuccess(QuarnSocial::ESocialProvider::k_eFacebook);
    EXPECT_EQ(profileEvents, 1);

    hooks.OnUserClubReceived(EventValue(QZEventCode::ProfileDataChanged), EventParameter(42));
    EXPECT_FALSE(state.PlayerUserData->HasClub());
    hooks.OnUserClubReceived(EventValue(QZEventCode::ProfileDataChanged), EventParameter(std::string("Pit Crew")));
    ASSERT_TRUE(state.PlayerUserData->HasClub());
    EXPECT_EQ(state.PlayerUserData->Club->Name, "Pit Crew");

    // A failed attribution is still logged. Of this call and the next, one reaches the deep links.
    hooks.OnAppsFlyerAttributionDataReceived(false, {{"af_dp", "pitlune://store"}});
    hooks.OnAppsFlyerConversionDataReceived(true, {});
    hooks.SwitchCollectionMilestonesManagerImpl(false);
    // The button press is reported before the address is opened.
    hooks.OpenDiscord();
    EXPECT_THAT(calls, ElementsAre("refreshSocialId", R"(log Appsflyer attribution data: {"af_dp":"pitlune://store"})",
                                   "deepLink", "log Appsflyer conversion data: {}", "placeholder", "button Discord",
                                   "open https://chat.example/invite"));
}

}  // namespace
}  // namespace pitlune
