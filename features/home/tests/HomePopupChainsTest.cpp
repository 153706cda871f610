// The home screen's arrival and closed-popup chains over a scripted game.
#include "features/home/chains/HomePopupChains.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// The payload is kept type-erased as the chain passed it. Tests cast it back to the exact type,
// and a mismatch throws std::bad_any_cast, which fails the test.
struct Opened {
    PopupNames popup;
    std::any payload;
};

// The fields are the answers the chain gets, and the lists record what it did. With the defaults
// the chain finds nothing to open, so a test sets only the conditions it is about.
class FakeGame : public HomeChainNeighbours {
public:
    HomeChainSave save;
    // A fixed afternoon time, so that date arithmetic has exact results and the dropping of the
    // time of day can be seen.
    base::DateTime server = base::DateTime::ParseIso("2026-05-10T15:30:00Z");
    std::vector<Opened> opened;
    std::vector<ScreenNames> screens;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> delayed;
    int saves = 0;

    bool popupOpen = false, ftueRunning = false, cachedRewards = false, deepLink = false;
    // Empty is a third answer besides finished and unfinished. While easy races are active, the
    // offer gates treat it like unfinished.
    std::optional<bool> easyFinished;
    bool easyActive = false;
    SeasonStage stage = SeasonStage::InProgress;
    int32_t year = 0;
    int64_t ccPoints = 0;
    std::vector<std::string> compensations, storeOffers, driverUnlockNew;
    bool anyNormal = false, unseenDriverUnlock = false;
    std::string newest;
    bool inAppMessage = false, whatsNew = false, ldExist = false, ldReady = false, whatsNewInProgress = false;
    bool sprintRewards = false, raceWeekendResults = false, clubsEnabled = false, clubsLeague = false;
    bool rating = false, maxedCard = false, socialClaimed = false, associated = false;
    int64_t sessions = 1, racesToday = 0;

    bool IsAnyPopupOpen() override { return popupOpen; }
    void OpenPopup(PopupNames p, std::any d) override {
        opened.push_back({p, std::move(d)});
        // An opened popup stays open until the test clears this flag, as it does before simulating
        // a later arrival. Without that, the next arrival would stop at its open-popup check.
        popupOpen = true;
    }
    void GoToScreen(ScreenNames s, std::any) override { screens.push_back(s); }
    void RouteTriggerClubsUnlockAnimation() override { calls.push_back("clubs-unlock"); }
    void RunAfter(double seconds, std::function<void()> a) override {
        // Checked here because the stored action no longer carries its delay; any delay other than
        // three seconds fails the test.
        EXPECT_EQ(seconds, 3.0);
        delayed.push_back(std::move(a));
    }
    HomeChainSave& Save() override { return save; }
    void SaveNow() override { ++saves; }
    base::DateTime ServerTime() override { return server; }
    base::DateTime UtcNow() override { return server; }
    bool IsFtueRunning() override { return ftueRunning; }
    bool HasCachedSeasonRewards() override { return cachedRewards; }
    std::optional<bool> ActivateEasyRacesAndReadFinished() override { return easyFinished; }
    bool AreEasyRacesActive() override { return easyActive; }
    bool IsSocialLoginRewardClaimed() override { return socialClaimed; }
    bool HasCachedDeepLinkAction() override { return deepLink; }
    void InvokeCachedDeepLinkAction() override {
        calls.push_back("deep-link");
        // Invoking uses up the link, so the next pass through a chain moves on to its later steps.
        deepLink = false;
    }
    SeasonStage CurrentSeasonStage() override { return stage; }
    int32_t HighestAnnouncedSeasonYear() override { return year; }
    int64_t ChampionshipPoints() override { return ccPoints; }
    std::vector<std::string> PlayerCompensationOfferIds() override { return compensations; }
    bool AnyNormalOffer() override { return anyNormal; }
    std::vector<std::string> StoreOfferIds() override { return storeOffers; }
    std::string NewestOfferId() override { return newest; }
    bool HasUnseenDriverUnlockOffer() override { return unseenDriverUnlock; }
    std::vector<std::string> NewDriverUnlockOfferIds() override { return driverUnlockNew; }
    bool TryShowNextInAppMessage() override {
        // Recorded only when something is shown. The returned value tells the chain whether this
        // step took the turn.
        if (inAppMessage) calls.push_back("in-app");
        return inAppMessage;
    }
    bool TryShowWhatsNewPopup() override {
        if (whatsNew) calls.push_back("whats-new");
        return whatsNew;
    }
    bool IsWhatsNewFlowInProgress() override { return whatsNewInProgress; }
    bool LegendaryDriversExistForCurrentSeason() override { return ldExist; }
    bool ReadyToShowLDUnlockFlow() override { return ldReady; }
    void ShowLDUnlockBlocker() override { calls.push_back("ld-blocker"); }
    void SetLDUnlockFlowAsSeen() override { calls.push_back("ld-seen"); }
    bool SprintRacesHavePendingRewards() override { return sprintRewards; }
    bool RaceWeekendHasResultsToShow() override { return raceWeekendResults; }
    void DoRaceWeekendFlow() override { calls.push_back("race-weekend"); }
    bool ClubsEnabled() override { return clubsEnabled; }
    bool HasReachedClubsLeagueRequirement() override { return clubsLeague; }
    bool AppRatingShouldShowPopup() override { return rating; }
    void AppRatingTryToShowRatePopup() override { calls.push_back("rating"); }
    bool HasMaxedCardToTrade() override { return maxedCard; }
    bool IsAssociatedWithSocialNetwork() override { return associated; }
    int64_t AnalyticsSessionCount() override { return sessions; }
    int64_t RacesStartedToday() override { return racesToday; }

    std::vector<PopupNames> Popups() const {
        std::vector<PopupNames> out;
        for (const auto& o : opened) out.push_back(o.popup);
        return out;
    }
};

class HomePopupChainsTest : public ::testing::Test {
protected:
    // Both flags are static and outlive a fixture, so without this reset a test would depend on
    // those run before it. The default is a first arrival after launch.
    void SetUp() override {
        HomePopupChains::HasJustLaunchedApp = true;
        HomePopupChains::m_didSeeFacebookLoginThisSession = false;
    }
    FakeGame game;
    // Declared after the game because it is built from it; members are constructed in declaration
    // order.
    HomePopupChains chains{game};
};

TEST_F(HomePopupChainsTest, SeasonNewsOnTheFirstArrivalByStageAndYear) {
    // A state of -1 marks the rows that expect the arrived popup, which is checked through its
    // save fields instead of an announcement state.
    struct Case { SeasonStage stage; int32_t arrived, announced; int64_t cc; PopupNames want; int state; };
    // The season year is 2026 in all rows, so a saved 2025 means not yet shown. In the hub stage
    // the arrived popup goes first and the announcement follows once arrived is 2026. In the next
    // stage, 5 championship points give state 1 and 0 points give state 0.
    const Case cases[] = {
        {SeasonStage::ScoreHubOpen, 2025, 2025, 0, PopupNames::SeasonScoreArrivedPopup, -1},
        {SeasonStage::ScoreHubOpen, 2026, 2025, 0, PopupNames::SeasonScoreAnnouncementPopup, 0},
        {SeasonStage::NextSeasonAnnounced, 2025, 2025, 5, PopupNames::SeasonScoreAnnouncementPopup, 1},
        {SeasonStage::NextSeasonAnnounced, 2025, 2025, 0, PopupNames::SeasonScoreAnnouncementPopup, 0},
    };
    for (const auto& c : cases) {
        FakeGame g;
        g.stage = c.stage;
        g.year = 2026;
        g.ccPoints = c.cc;
        g.save.m_seasonScoreArrivedShown = c.arrived;
        g.save.m_seasonScoreAnnouncementShown = c.announced;
        // Each pass consumes the launch flag, as the last check in the loop shows, so it must be
        // set again for the next row.
        HomePopupChains::HasJustLaunchedApp = true;
        HomePopupChains(g).OpenRelevantPopups();
        ASSERT_EQ(g.Popups(), std::vector<PopupNames>{c.want});
        EXPECT_EQ(g.saves, 1);
        if (c.state >= 0) {
            EXPECT_EQ(static_cast<int>(std::any_cast<SeasonScoreAnnouncementData>(g.opened[0].payload).State), c.state);
        } else {
            // The reminder is seven days on at midnight: 10 May 15:30 becomes 17 May 00:00.
            EXPECT_EQ(g.save.m_seasonChangeReminderDate, base::DateTime::ParseIso("2026-05-17T00:00:00Z"));
            // Showing the arrived popup leaves the announcement year alone, so the announcement is
            // still due on a later arrival, as in the second row.
            EXPECT_EQ(g.save.m_seasonScoreAnnouncementShown, 2025);
        }
        EXPECT_FALSE(HomePopupChains::HasJustLaunchedApp);
    }
    // A year already announced in either stage opens nothing on the stage's later arrival.
    FakeGame g;
    // The launch flag is still false here from the loop's last pass, and the saved announcement
    // year equals the current one.
    g.stage = SeasonStage::NextSeasonAnnounced;
    g.year = 2026;
    g.save.m_seasonScoreAnnouncementShown = 2026;
    HomePopupChains(g).OpenRelevantPopups();
    EXPECT_TRUE(g.opened.empty());
}

TEST_F(HomePopupChainsTest, CachedDeepLinkKeepsTheLaunchOnlyPopups) {
    game.deepLink = true;
    game.stage = SeasonStage::ScoreHubOpen;
    game.year = 2026;
    chains.OpenRelevantPopups();
    // The link runs first and ends the chain before the launch flag is consumed, so the season
    // popup is postponed rather than lost.
    EXPECT_EQ(game.calls, std::vector<std::string>{"deep-link"});
    EXPECT_TRUE(game.opened.empty());
    EXPECT_TRUE(HomePopupChains::HasJustLaunchedApp);
    // The fake dropped the link when it was invoked, so this second arrival still counts as the
    // first after launch and reaches the season news.
    chains.OpenRelevantPopups();
    EXPECT_EQ(game.Popups(), std::vector<PopupNames>{PopupNames::SeasonScoreArrivedPopup});
}

TEST_F(HomePopupChainsTest, FirstRunOrOpenPopupStopsTheChain) {
    game.popupOpen = true;
    game.newest = "offer-1";
    chains.OpenRelevantPopups();
    EXPECT_EQ(game.opened.size(), 0u);
    // An open popup stops the chain before it uses up the launch flag, so the launch-only popups
    // remain possible.
    EXPECT_TRUE(HomePopupChains::HasJustLaunchedApp);
    game.popupOpen = false;
    game.ftueRunning = true;
    chains.OpenRelevantPopups();
    EXPECT_EQ(game.opened.size(), 0u);
    // A running first-run flow also opens nothing, but unlike an open popup it does consume the
    // launch flag.
    EXPECT_FALSE(HomePopupChains::HasJustLaunchedApp);
}

TEST_F(HomePopupChainsTest, OfferGatesDuringEasyRaces) {
    struct Case { std::optional<bool> finished; bool active; bool allowed; };
    // The gate closes only while easy races are active and not known to be finished: false and
    // empty both block, while true, or inactive races, let offers through.
    const Case cases[] = {{false, true, false}, {true, true, true}, {false, false, true}, {std::nullopt, true, false}};
    for (const auto& c : cases) {
        // Compensation on the first arrival.
        FakeGame g;
        g.easyFinished = c.finished;
        g.easyActive = c.active;
        g.compensations = {"comp-1"};
        g.newest = "offer-9";
        HomePopupChains::HasJustLaunchedApp = true;
        HomePopupChains(g).OpenRelevantPopups();
        ASSERT_EQ(g.opened.size(), 1u);
        const auto data = std::any_cast<NewSpecialOfferData>(g.opened[0].payload);
        // Without the gate the newest offer still opens as a plain special offer.
        EXPECT_EQ(data.OfferId, c.allowed ? "comp-1" : "offer-9");
        EXPECT_EQ(data.IsCompensationDeal, c.allowed);
        EXPECT_EQ(data.Source, "Home:Popup");

        // Daily deals on the first arrival.
        FakeGame d;
        d.easyFinished = c.finished;
        d.easyActive = c.active;
        d.anyNormal = true;
        d.storeOffers = {"a", "b"};
        // The hiding time ended a day ago, so the easy-races gate alone decides the result.
        d.save.m_offerPopupHiddenUntil = d.server.AddDays(-1);
        HomePopupChains::HasJustLaunchedApp = true;
        HomePopupChains(d).OpenRelevantPopups();
        // The whole list is compared, so a different or additional popup also counts as not shown.
        EXPECT_EQ(d.Popups() == std::vector<PopupNames>{PopupNames::HomeScreenOffersPopup}, c.allowed);

        // Driver-unlock offers on any arrival.
        FakeGame u;
        u.easyFinished = c.finished;
        u.easyActive = c.active;
        u.unseenDriverUnlock = true;
        u.driverUnlockNew = {"d1"};
        // Cleared on purpose: this step must work on arrivals after the first one too.
        HomePopupChains::HasJustLaunchedApp = false;
        HomePopupChains(u).OpenRelevantPopups();
        EXPECT_EQ(u.opened.size(), c.allowed ? 1u : 0u);
    }
}

TEST_F(HomePopupChainsTest, DailyDealsWaitForTheHiddenUntilTime) {
    game.anyNormal = true;
    // One day ahead of server time, which holds the popup back although a normal offer exists and
    // the easy races are not active.
    game.save.m_offerPopupHiddenUntil = game.server.AddDays(1);
    chains.OpenRelevantPopups();
    EXPECT_TRUE(game.opened.empty());
}

TEST_F(HomePopupChainsTest, DriverUnlockOfferNoLongerNewEndsTheChain) {
    HomePopupChains::HasJustLaunchedApp = false;
    // The unseen flag is set but the list of new ids stays empty. The chain must stop here instead
    // of falling through to the newest offer or to the social login that one race and ten sessions
    // would otherwise allow.
    game.unseenDriverUnlock = true;
    game.newest = "offer-1";
    game.racesToday = 1;
    game.sessions = 10;
    chains.OpenRelevantPopups();
    EXPECT_TRUE(game.opened.empty());
    // The race count was not taken over, so today's race can still be answered by a later arrival.
    EXPECT_EQ(chains.RacesCompleted(), 0);
}

TEST_F(HomePopupChainsTest, SocialLoginBySessionCountOncePerLaunch) {
    struct Case { int64_t sessions; bool shows; };
    // Multiples of ten show the popup, zero included: 20 leaves no remainder, while 11 leaves 1
    // and 5 leaves 5.
    const Case cases[] = {{0, true}, {10, true}, {20, true}, {5, false}, {11, false}};
    for (const auto& c : cases) {
        FakeGame g;
        g.sessions = c.sessions;
        g.racesToday = 1;
        // Otherwise the opt-in popup could answer the race in the cases where social login is not
        // due.
        g.save.m_optInPopupSeen = true;
        HomePopupChains::HasJustLaunchedApp = false;
        // The once-per-launch flag is static, so each case has to clear it or only the first
        // matching session count would show the popup.
        HomePopupChains::m_didSeeFacebookLoginThisSession = false;
        HomePopupChains chain(g);
        chain.OpenRelevantPopups();
        EXPECT_EQ(g.Popups() == std::vector<PopupNames>{PopupNames::SocialLoginPopup}, c.shows) << c.sessions;
        if (c.shows) {
            const auto data = std::any_cast<SocialLoginPopupData>(g.opened[0].payload);
            EXPECT_EQ(data.State, SocialLoginState::Idle);
            EXPECT_TRUE(data.ConflictAccessToken.empty());
            // A new race and a new screen: still not again in this launch.
            FakeGame again;
            again.sessions = c.sessions;
            again.racesToday = 2;
            again.save.m_optInPopupSeen = true;
            HomePopupChains(again).OpenRelevantPopups();
            EXPECT_TRUE(again.opened.empty());
        }
    }
}

TEST_F(HomePopupChainsTest, RacesTodayAnsweredOnce) {
    HomePopupChains::HasJustLaunchedApp = false;
    // Three is not a multiple of ten, so social login passes and the race is answered by the
    // opt-in popup.
    game.sessions = 3;
    game.racesToday = 1;
    chains.OpenRelevantPopups();
    EXPECT_EQ(game.Popups(), std::vector<PopupNames>{PopupNames::OptInPopup});
    // The chain remembers the count it has answered. With racesToday still at 1, the next arrival
    // sees no new race.
    EXPECT_EQ(chains.RacesCompleted(), 1);
    // The next arrival without a new race takes the idle branch: the trading introduction.
    game.popupOpen = false;
    game.maxedCard = true;
    chains.OpenRelevantPopups();
    EXPECT_EQ(game.opened.back().popup, PopupNames::TradingIntroductionPopup);
    EXPECT_TRUE(game.save.m_hasShownMaxAssetTradeIntro);
}

TEST_F(HomePopupChainsTest, LegendaryDriverFlowRunsItsSecondHalfLater) {
    // Legendary drivers exist and the flow is ready, so only a running what's-new flow can hold it
    // back in the first call.
    game.ldExist = game.ldReady = true;
    game.whatsNewInProgress = true;
    EXPECT_FALSE(chains.ShouldShowLDUnlockFlow(PopupNames::None));
    game.whatsNewInProgress = false;
    EXPECT_TRUE(chains.ShouldShowLDUnlockFlow(PopupNames::None));
    // The call returns true straight away, while the screen change waits in the delayed action.
    EXPECT_TRUE(game.screens.empty());
    ASSERT_EQ(game.delayed.size(), 1u);
    // Running the delayed half opens the cards screen and marks the flow as seen. Marking it there
    // means that a flow cut off before the delay is not recorded as seen.
    game.delayed[0]();
    EXPECT_EQ(game.screens, std::vector<ScreenNames>{ScreenNames::CardsScreen});
    EXPECT_EQ(game.calls.back(), "ld-seen");
}

TEST_F(HomePopupChainsTest, ClosedPopupChainAfterLoadingAndSelfChainingPopups) {
    // Several follow-ups are ready at once, so the single recorded call shows which one takes
    // precedence.
    auto script = [](FakeGame& g) {
        g.deepLink = true;
        g.raceWeekendResults = true;
        g.clubsEnabled = g.clubsLeague = true;
    };
    {
        FakeGame g;
        script(g);
        HomePopupChains(g).OnClosePopupChecks(PopupNames::LoadingPopup);
        // After loading, the clubs unlock goes ahead of the cached link and the weekend results.
        EXPECT_EQ(g.calls, std::vector<std::string>{"clubs-unlock"});
    }
    {
        FakeGame g;
        script(g);
        g.clubsEnabled = false;
        HomePopupChains(g).OnClosePopupChecks(PopupNames::LoadingPopup);
        // Without clubs nothing else steps in: the cached link and the results are both ready, yet
        // closing the loading popup starts neither.
        EXPECT_TRUE(g.calls.empty());
    }
    // These popups can open others themselves, so closing one skips the in-app message and
    // what's-new steps even though both are ready here.
    for (PopupNames p : HomePopupChains::k_popupsThatCanOpenOtherPopupsOnClose) {
        FakeGame g;
        script(g);
        g.inAppMessage = g.whatsNew = true;
        HomePopupChains(g).OnClosePopupChecks(p);
        EXPECT_EQ(g.calls, std::vector<std::string>{"deep-link"});
        g.calls.clear();
        // The link was used up by the first close, so the second one reaches the race weekend
        // flow.
        HomePopupChains(g).OnClosePopupChecks(p);
        EXPECT_EQ(g.calls, std::vector<std::string>{"race-weekend"});
    }
    FakeGame g;
    g.inAppMessage = true;
    g.deepLink = true;
    // For a popup outside that list the in-app message is tried, and it comes before the cached
    // deep link.
    HomePopupChains(g).OnClosePopupChecks(PopupNames::OptInPopup);
    EXPECT_EQ(g.calls, std::vector<std::string>{"in-app"});
}

TEST_F(HomePopupChainsTest, DeepLinkWaitsForNoPopupAndNoFirstRun) {
    game.deepLink = true;
    game.popupOpen = true;
    EXPECT_FALSE(chains.TryTriggerDeepLinkAction());
    game.popupOpen = false;
    game.ftueRunning = true;
    EXPECT_FALSE(chains.TryTriggerDeepLinkAction());
    game.ftueRunning = false;
    // Both refusals above left the link cached, so it is still there to trigger once no popup is
    // open and the first run is over.
    EXPECT_TRUE(chains.TryTriggerDeepLinkAction());
}

}  // namespace
}  // namespace pitlune
