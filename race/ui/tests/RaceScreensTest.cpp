// The race flow screens' rules and timed steps, on a virtual clock: the opponent reveal's delay,
// the track loading minimum, the finish routing, the winnings screen's Continue and next-screen
// table, a failed round-up, the forfeit amounts, and the debrief's tables.

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "race/live/testing/LocalClientRace.h"
#include "race/ui/DebriefCarsPanel.h"
#include "race/ui/DebriefDriversPanel.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/RaceResultPayloads.h"
#include "race/ui/RaceScreenRules.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/TrackLoadingOverlays.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pitlune {
namespace {

struct FlowStand {
    FlowStand() {
        services.gameTime = [this] { return now; };
        services.realTime = [this] { return now; };
        services.goToScreen = [this](ScreenNames screen) { screens.push_back(screen); };
        services.route = [this](MultiplayerEventCode code) { routed.push_back(code); };
        services.logError = [this](std::string_view text) { errors.emplace_back(text); };
        services.findMatch = [this](std::function<void(bool)> done) { searchDone = std::move(done); };
        services.remoteConfigValue = [this](std::string_view) { return delayValue; };
    }
    RaceFlowServices services;
    double now = 100.0;
    std::vector<ScreenNames> screens;
    std::vector<MultiplayerEventCode> routed;
    std::vector<std::string> errors;
    std::function<void(bool)> searchDone;
    std::optional<std::string> delayValue;
};

TEST(MatchmakingScreenTest, TheOpponentIsShownAfterTheConfiguredDelayAndMatchFoundOneSecondLater) {
    struct Case {
        std::optional<std::string> value;
        double shownAfter;
    };
    const std::vector<Case> cases = {{"0", 0.0}, {"-2.5", 0.0}, {std::nullopt, 5.0}, {"5.0", 5.0}, {"2.5", 2.5},
                                     {"\"fast\"", 5.0}, {"not json", 5.0}, {"1e300", 5.0}};
    for (const auto& c : cases) {
        FlowStand stand;
        stand.delayValue = c.value;
        UIMatchmakingScreen screen(stand.services);
        screen.TransitionIn();
        ASSERT_TRUE(stand.searchDone);
        stand.searchDone(true);
        EXPECT_FALSE(screen.CanCancelMatchmaking());
        const double found = stand.now;
        for (int frame = 0; frame < 400 && !screen.FoundMatch(); ++frame) {
            screen.Update();
            stand.now += 1.0 / 30.0;
        }
        ASSERT_TRUE(screen.OpponentShownAt() && screen.MatchFoundAt()) << c.value.value_or("missing");
        EXPECT_NEAR(*screen.OpponentShownAt() - found, c.shownAfter, 0.04) << c.value.value_or("missing");
        EXPECT_NEAR(*screen.MatchFoundAt() - *screen.OpponentShownAt(), 1.0, 0.04);
        EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::TrackLoadingScreen});
    }
}

// The animator across two visits: each coming in resets both triggers and "MatchFound" (a
// second visit does not start from the first one's found match), fires "TransitionIn" and then,
// once in, "Waiting", each once; "MatchFound" turns true with the match found, not before.
TEST(MatchmakingScreenTest, EachVisitStartsItsAnimatorAfreshAndMatchFoundFollowsTheReveal) {
    FlowStand stand;
    stand.delayValue = "0";
    UIMatchmakingScreen screen(stand.services);
    const RaceScreenAnimator& animator = screen.Animator();
    for (int32_t visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        screen.TransitionIn();
        EXPECT_EQ(animator.Fires("TransitionIn"), visit);
        EXPECT_EQ(animator.Fires("Waiting"), visit);
        EXPECT_TRUE(animator.GetBool("TransitionIn"));
        EXPECT_TRUE(animator.GetBool("Waiting"));
        EXPECT_TRUE(animator.WasSet("MatchFound"));
        EXPECT_FALSE(animator.GetBool("MatchFound"));
        ASSERT_TRUE(stand.searchDone);
        stand.searchDone(true);
        for (int frame = 0; frame < 100 && !screen.MatchFound(); ++frame) {
            EXPECT_FALSE(animator.GetBool("MatchFound")) << "frame " << frame;
            screen.Update();
            stand.now += 1.0 / 30.0;
        }
        ASSERT_TRUE(screen.MatchFound());
        EXPECT_TRUE(animator.GetBool("MatchFound"));
        screen.TransitionOut();
        stand.searchDone = nullptr;
    }
}

TEST(MatchmakingScreenTest, LeavingWorksOnlyWhileCancellableAndALaterFailureIsIgnored) {
    FlowStand stand;
    UIMatchmakingScreen screen(stand.services);
    screen.TransitionIn();
    screen.LeaveMatchmaking();
    EXPECT_TRUE(screen.DidCancelMatchmaking());
    stand.searchDone(false);
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::SeriesScreen}) << "one move, the leave's";
    EXPECT_TRUE(stand.routed.empty());

    FlowStand failed;
    UIMatchmakingScreen second(failed.services);
    second.TransitionIn();
    failed.searchDone(false);
    EXPECT_EQ(failed.screens, std::vector<ScreenNames>{ScreenNames::SeriesScreen});
    EXPECT_EQ(failed.routed, std::vector<MultiplayerEventCode>{MultiplayerEventCode::MatchmakingFailed});
    EXPECT_EQ(failed.errors, std::vector<std::string>{"Couldn't find opponent"});

    FlowStand found;
    UIMatchmakingScreen third(found.services);
    third.TransitionIn();
    found.searchDone(true);
    third.LeaveMatchmaking();
    EXPECT_FALSE(third.DidCancelMatchmaking()) << "leaving after a match was found does nothing";
}

// The sides' clubs and medals: the player's as the screen comes in, the rival's at the reveal; a
// local easy race's rival side shows the player's own medals; a side without a club hides it.
TEST(MatchmakingScreenTest, EachSidesClubAndMedalsShowThePlayersAtOnceAndTheRivalsAtTheReveal) {
    const std::vector<MatchmakingMedal> mine = {{"gold", "3"}, {"silver", "1"}};
    const std::vector<MatchmakingMedal> theirs = {{"bronze", "2"}};
    for (const bool easy : {false, true}) {
        FlowStand stand;
        stand.delayValue = "0";
        std::optional<MatchmakingClub> playerClub = MatchmakingClub{"Pit Crew", QZClubBadge(1, 2, 3, 4, 5)};
        stand.services.matchmakingClub = [&](bool rival) {
            return rival ? std::optional<MatchmakingClub>(MatchmakingClub{"Rivals", QZClubBadge(5, 4, 3, 2, 1)}) : playerClub;
        };
        stand.services.matchmakingMedals = [&](bool rival) { return rival ? theirs : mine; };
        stand.services.localEasyRace = [&] { return easy; };
        UIMatchmakingScreen screen(stand.services);
        screen.TransitionIn();
        ASSERT_TRUE(screen.PlayerClub());
        EXPECT_EQ(screen.PlayerClub()->Name, "Pit Crew");
        EXPECT_EQ(screen.PlayerClub()->ClubBadge, QZClubBadge(1, 2, 3, 4, 5));
        EXPECT_EQ(screen.PlayerMedals(), mine);
        EXPECT_FALSE(screen.RivalClub()) << "no rival before the reveal";
        EXPECT_TRUE(screen.RivalMedals().empty());
        stand.searchDone(true);
        ASSERT_TRUE(screen.OpponentShown());
        ASSERT_TRUE(screen.RivalClub());
        EXPECT_EQ(screen.RivalClub()->Name, "Rivals");
        EXPECT_EQ(screen.RivalMedals(), easy ? mine : theirs) << easy;

        // The next visit: a player without a club hides the block; the last rival goes.
        playerClub.reset();
        screen.TransitionOut();
        screen.TransitionIn();
        EXPECT_FALSE(screen.PlayerClub());
        EXPECT_FALSE(screen.RivalClub());
        EXPECT_TRUE(screen.RivalMedals().empty());
    }
}

// The search the screen starts: a forced easy match at once; the remote search (GP in a race
// weekend) while the easy races are off or finished; otherwise the backend's easy race, whose
// success makes the easy match and whose failure leaves the screen searching.
TEST(MatchmakingScreenTest, TheSearchFollowsTheEasyRacesAndTheRaceWeekend) {
    enum class Expect { EasyAtOnce, Remote, EasyFromBackend };
    struct Case {
        bool forceEasy, easyActive, easyFinished, raceWeekend;
        Expect expect;
        QZSimulation::MatchmakeType type = QZSimulation::MatchmakeType::Duel;
    };
    const std::vector<Case> cases = {
        {true, true, false, false, Expect::EasyAtOnce},
        {true, false, false, true, Expect::EasyAtOnce},
        {false, false, false, false, Expect::Remote},
        {false, false, false, true, Expect::Remote, QZSimulation::MatchmakeType::GP},
        {false, true, true, false, Expect::Remote},
        {false, true, true, true, Expect::Remote, QZSimulation::MatchmakeType::GP},
        {false, true, false, false, Expect::EasyFromBackend},
        {false, true, false, true, Expect::EasyFromBackend},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.forceEasy) + std::to_string(c.easyActive) + std::to_string(c.easyFinished) +
                                  std::to_string(c.raceWeekend);
        FlowStand stand;
        std::vector<std::string> logs;
        std::vector<QZSimulation::MatchmakeType> searches;
        std::vector<int32_t> starts;
        std::function<void()> startOk, startFailed;
        int easyMatches = 0, configs = 0;
        stand.services.log = [&](std::string_view text) { logs.emplace_back(text); };
        stand.services.isRaceWeekend = [&] { return c.raceWeekend; };
        MatchmakingSearchHooks& search = stand.services.search;
        search.forceEasy = [&] { return c.forceEasy; };
        search.easyRacesActive = [&] { return c.easyActive; };
        search.easyRacesFinished = [&] { return c.easyFinished; };
        search.activateEasyRaceConfig = [&] { ++configs; };
        search.createEasyMatch = [&] { ++easyMatches; };
        search.highestSeriesReached = [] { return 7; };
        search.easyRaceProgress = [] { return std::pair<int32_t, int32_t>{2, 3}; };
        search.startEasyRace = [&](int32_t series, std::function<void()> ok, std::function<void()> failed) {
            starts.push_back(series);
            startOk = std::move(ok);
            startFailed = std::move(failed);
        };
        search.findMatch = [&](QZSimulation::MatchmakeType type, std::function<void(bool)> done) {
            searches.push_back(type);
            stand.searchDone = std::move(done);
        };
        UIMatchmakingScreen screen(stand.services);
        screen.TransitionIn();
        EXPECT_EQ(configs, 1) << label;
        switch (c.expect) {
            case Expect::EasyAtOnce:
                EXPECT_EQ(easyMatches, 1) << label;
                EXPECT_FALSE(screen.CanCancelMatchmaking()) << label << ": found at once";
                EXPECT_TRUE(searches.empty() && starts.empty()) << label;
                break;
            case Expect::Remote:
                EXPECT_EQ(searches, std::vector<QZSimulation::MatchmakeType>{c.type}) << label;
                EXPECT_EQ(logs, std::vector<std::string>{"Finding match"}) << label;
                EXPECT_TRUE(easyMatches == 0 && starts.empty()) << label;
                ASSERT_TRUE(stand.searchDone) << label;
                stand.searchDone(true);
                EXPECT_FALSE(screen.CanCancelMatchmaking()) << label;
                break;
            case Expect::EasyFromBackend:
                EXPECT_EQ(starts, std::vector<int32_t>{7}) << label;
                EXPECT_TRUE(searches.empty()) << label;
                EXPECT_EQ(easyMatches, 0) << label << ": the match waits for the backend";
                EXPECT_TRUE(screen.CanCancelMatchmaking()) << label;
                ASSERT_TRUE(startOk) << label;
                startOk();
                EXPECT_EQ(easyMatches, 1) << label;
                EXPECT_EQ(logs, std::vector<std::string>{"Easy race mode. Phase: 2, Race index: 3"}) << label;
                EXPECT_FALSE(screen.CanCancelMatchmaking()) << label;
                break;
        }
        for (int frame = 0; frame < 300 && !screen.FoundMatch(); ++frame) {
            screen.Update();
            stand.now += 1.0 / 30.0;
        }
        EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::TrackLoadingScreen}) << label;
    }

    // The backend refuses the easy race: logged, the screen keeps searching and can be left; an
    // answer after the screen has gone makes no match.
    FlowStand stand;
    std::function<void()> startOk, startFailed;
    int easyMatches = 0;
    stand.services.search.easyRacesActive = [] { return true; };
    stand.services.search.createEasyMatch = [&] { ++easyMatches; };
    stand.services.search.startEasyRace = [&](int32_t, std::function<void()> ok, std::function<void()> failed) {
        startOk = std::move(ok);
        startFailed = std::move(failed);
    };
    UIMatchmakingScreen screen(stand.services);
    screen.TransitionIn();
    ASSERT_TRUE(startFailed);
    startFailed();
    EXPECT_EQ(stand.errors, std::vector<std::string>{"error starting easy race on the server?"});
    EXPECT_TRUE(stand.routed.empty() && stand.screens.empty());
    EXPECT_TRUE(screen.CanCancelMatchmaking());
    screen.TransitionIn();
    screen.LeaveMatchmaking();
    screen.TransitionOut();
    startOk();
    EXPECT_EQ(easyMatches, 0) << "the player left before the backend answered";
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::SeriesScreen});
}

// The tutorial's freeze holds the screen after the animation until a step comes while it is
// lifted; the wager labels count each stake down and the pot up, a visit without a series
// keeping the last wager.
TEST(MatchmakingScreenTest, TheTutorialsFreezeHoldsTheScreenAndTheWagerLabelsCountTheStakes) {
    FlowStand stand;
    stand.delayValue = "0";
    bool frozen = true;
    std::optional<int64_t> wager = 150;
    stand.services.search.freezeMatchmaking = [&] { return frozen; };
    stand.services.wager = [&] { return wager; };
    UIMatchmakingScreen screen(stand.services);
    screen.TransitionIn();
    EXPECT_EQ(screen.PlayerWager().from, 150);
    EXPECT_EQ(screen.PlayerWager().to, 0);
    EXPECT_EQ(screen.OpponentWager().from, 150);
    EXPECT_EQ(screen.OpponentWager().to, 0);
    EXPECT_EQ(screen.TotalWager().from, 0);
    EXPECT_EQ(screen.TotalWager().to, 300);
    stand.searchDone(true);
    for (int frame = 0; frame < 120; ++frame) {
        screen.Update();
        stand.now += 1.0 / 30.0;
    }
    EXPECT_TRUE(screen.FoundMatch());
    EXPECT_TRUE(screen.WaitingForTutorial());
    EXPECT_TRUE(stand.screens.empty()) << "frozen after the animation";
    screen.OnTutorialAdvancedStep();
    EXPECT_TRUE(stand.screens.empty()) << "a step while the freeze holds keeps waiting";
    frozen = false;
    screen.Update();
    EXPECT_TRUE(stand.screens.empty()) << "the lift alone moves nothing: the next step does";
    screen.OnTutorialAdvancedStep();
    screen.OnTutorialAdvancedStep();
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::TrackLoadingScreen});
    EXPECT_FALSE(screen.WaitingForTutorial());

    screen.TransitionOut();
    wager.reset();
    screen.TransitionIn();
    EXPECT_EQ(screen.Wager(), 150) << "no current series: the last wager stays";
    EXPECT_EQ(screen.TotalWager().to, 300);
}

// The series title: a series race shows the current series' number and image, a race weekend
// none, and a visit without a known series keeps the last one. The campaigns' updates stop once
// the search is under way, on every visit.
TEST(MatchmakingScreenTest, TheSeriesTitleShowsOutsideRaceWeekendsAndTheCampaignsStopOnceTheSearchIsAsked) {
    FlowStand stand;
    std::vector<std::string> calls;
    bool raceWeekend = false;
    std::optional<MatchmakingSeriesTitle> series = MatchmakingSeriesTitle{"3", "series_3"};
    stand.services.isRaceWeekend = [&] { return raceWeekend; };
    stand.services.matchmakingSeries = [&] { return series; };
    stand.services.stopUpdatingCampaigns = [&] { calls.push_back("stop campaigns"); };
    stand.services.search.findMatch = [&](QZSimulation::MatchmakeType, std::function<void(bool)>) { calls.push_back("search"); };
    UIMatchmakingScreen screen(stand.services);
    struct Visit {
        bool raceWeekend;
        std::optional<MatchmakingSeriesTitle> series;
        bool shown;
        MatchmakingSeriesTitle title;
    };
    const std::vector<Visit> visits = {
        {false, MatchmakingSeriesTitle{"3", "series_3"}, true, {"3", "series_3"}},
        {false, std::nullopt, true, {"3", "series_3"}},
        {true, MatchmakingSeriesTitle{"4", "series_4"}, false, {"3", "series_3"}},
        {false, MatchmakingSeriesTitle{"4", "series_4"}, true, {"4", "series_4"}},
    };
    for (std::size_t i = 0; i < visits.size(); ++i) {
        SCOPED_TRACE("visit " + std::to_string(i + 1));
        raceWeekend = visits[i].raceWeekend;
        series = visits[i].series;
        calls.clear();
        screen.TransitionIn();
        EXPECT_EQ(screen.SeriesTitleShown(), visits[i].shown);
        if (visits[i].shown) {
            EXPECT_EQ(screen.SeriesTitle(), visits[i].title);
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"search", "stop campaigns"}));
        screen.TransitionOut();
    }
}

TEST(MatchmakingScreenTest, ThePlayersTeamScoreShowsAsTheScreenComesInAndTheRivalsAtTheReveal) {
    FlowStand stand;
    stand.delayValue = "1.0";
    std::optional<int64_t> player = 1234, rival = 987654321012;
    stand.services.playerTeamScore = [&] { return player; };
    stand.services.rivalTeamScore = [&] { return rival; };
    UIMatchmakingScreen screen(stand.services);
    screen.TransitionIn();
    EXPECT_TRUE(screen.PlayerTeamScore().Shown());
    EXPECT_EQ(screen.PlayerTeamScore().Text(), "1234");
    EXPECT_FALSE(screen.RivalTeamScore().Shown()) << "no rival before the reveal";
    stand.searchDone(true);
    screen.Update();
    EXPECT_FALSE(screen.RivalTeamScore().Shown()) << "found, not yet revealed";
    for (int frame = 0; frame < 400 && !screen.OpponentShown(); ++frame) {
        stand.now += 1.0 / 30.0;
        screen.Update();
    }
    ASSERT_TRUE(screen.OpponentShown());
    EXPECT_TRUE(screen.RivalTeamScore().Shown());
    EXPECT_EQ(screen.RivalTeamScore().Text(), "987654321012");

    // The next visit: unknown scores hide, the last rival's goes with the visit.
    player.reset();
    screen.TransitionOut();
    screen.TransitionIn();
    EXPECT_FALSE(screen.PlayerTeamScore().Shown());
    EXPECT_TRUE(screen.PlayerTeamScore().Text().empty());
    EXPECT_FALSE(screen.RivalTeamScore().Shown());
}

TEST(TrackLoadingScreenTest, QualifyingOpensNoSoonerThanThreeSecondsEvenWhenReportedEarlier) {
    FlowStand stand;
    std::function<void()> ready;
    stand.services.loadTrack = [&](std::function<void()> done) { ready = std::move(done); };
    UITrackLoadingScreen screen(stand.services);
    const double start = stand.now;
    screen.TransitionIn();
    screen.ContinueToQualifying();  // the server reported qualifying at once
    double openedAt = -1.0;
    for (int frame = 0; frame < 200 && openedAt < 0.0; ++frame) {
        screen.Update();
        if (ready) {
            EXPECT_GE(stand.now - start, UITrackLoadingScreen::AnimationDuration);
            std::exchange(ready, nullptr)();
        }
        if (!stand.screens.empty()) openedAt = stand.now;
        stand.now += 1.0 / 30.0;
    }
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::QualifyingScreen});
    EXPECT_GE(openedAt - start, 3.0);
    EXPECT_LT(openedAt - start, 3.1);
}

// The first-run tutorial's holds on the world map, each case from the screen's coming in: the
// practice race's match is made just before its track loads; a frozen world map stays after the
// track is ready until the tutorial's next step, which goes on to qualifying; the tutorial's
// first real race holds qualifying while it lasts; the crates palette is released as the screen
// comes in; and a lost match stops the ready pause.
TEST(TrackLoadingScreenTest, TheTutorialsHoldsKeepTheWorldMapAndALostMatchStopsTheReadyPause) {
    struct Case {
        const char* what;
        bool practice = false;
        bool freeze = false;
        bool hold = false;        // held while the tutorial's first real race lasts; qualifying reported at once
        bool disconnect = false;  // the race's router tells of a lost match as the track is ready
        std::vector<std::string> calls;          // in order, in the 5 s after coming in
        std::vector<ScreenNames> screensBefore;  // by then
        bool finished = false;                   // DidFinishAnimation by then
        bool waiting = false;                    // WaitingForTutorial by then
        std::vector<ScreenNames> screensAfter;   // 1 s after the tutorial's step (and the hold's end)
    };
    const std::vector<Case> cases = {
        {"the practice race", true, false, false, false, {"unload palette", "training match", "load track"},
         {ScreenNames::RaceScreen}, false, false, {ScreenNames::RaceScreen}},
        {"a frozen world map", false, true, false, false, {"unload palette", "load track"}, {}, true, true,
         {ScreenNames::QualifyingScreen}},
        {"the tutorial's first real race", false, false, true, false, {"unload palette", "load track"}, {}, true, false,
         {ScreenNames::QualifyingScreen}},
        {"a lost match in the practice race", true, false, false, true, {"unload palette", "training match", "load track"}, {},
         false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<QZSimulation::testing::LocalClientRace> local;
        if (c.disconnect) local.emplace();
        FlowStand stand;
        std::vector<std::string> calls;
        bool hold = c.hold;
        stand.services.race = [&]() -> QZSimulation::ClientRace* { return local ? local->Race.get() : nullptr; };
        stand.services.inPracticeRace = [&] { return c.practice; };
        stand.services.unloadCratesPalette = [&] { calls.push_back("unload palette"); };
        stand.services.trackLoadingTutorial.createTrainingMatch = [&] { calls.push_back("training match"); };
        stand.services.trackLoadingTutorial.freezeWorldMap = [&] { return c.freeze; };
        stand.services.trackLoadingTutorial.holdQualifying = [&] { return hold; };
        stand.services.loadTrack = [&](std::function<void()> done) {
            calls.push_back("load track");
            done();
            if (local) hud::RaceRouter(*local->Race).RouteEvent(MultiplayerEventCode::DisconnectedFromMatch);
        };
        UITrackLoadingScreen screen(stand.services);
        screen.TransitionIn();
        if (c.hold) screen.ContinueToQualifying();
        const double start = stand.now;
        while (stand.now - start < 5.0) {
            screen.Update();
            stand.now += 1.0 / 30.0;
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(stand.screens, c.screensBefore);
        EXPECT_EQ(screen.DidFinishAnimation(), c.finished);
        EXPECT_EQ(screen.WaitingForTutorial(), c.waiting);
        if (local) continue;
        hold = false;
        screen.OnTutorialAdvancedStep();
        EXPECT_FALSE(screen.WaitingForTutorial());
        const double resumed = stand.now;
        while (stand.now - resumed < 1.0) {
            screen.Update();
            stand.now += 1.0 / 30.0;
        }
        EXPECT_EQ(stand.screens, c.screensAfter);
    }
}

// The bars' percentages round as nearbyint does (halves to even) for every value a bar can take:
// the ties between whole percentages, the floats next to them, and random values in and out of
// the cached range.
// The overlays the matchmaking, track loading and qualifying screens bring in and take away,
// with every open and close recorded in order.
TEST(TrackLoadingScreenTest, TheStepsScreensOpenTheirHeaderGlobeAndOverviewAndThePracticeRaceClosesItsHeader) {
    struct Case {
        const char* what;
        bool raceWeekend;
        bool practice;
        std::vector<std::string> matchmaking;  // opened as the matchmaking screen comes in
        std::vector<std::string> loading;      // the track loading screen's opens and closes, in order
        std::vector<std::string> qualifying;   // as the qualifying screen comes in
    };
    const std::vector<Case> cases = {
        {"a duel", false, false, {"+TrackLoadingHeaderOverlay"}, {"+MatchmakingGlobeOverlay", "-MatchmakingGlobeOverlay"},
         {"+TrackOverviewOverlay"}},
        {"a race weekend", true, false, {"+GrandPrixTrackLoadingHeaderOverlay"}, {"+MatchmakingGlobeOverlay", "-MatchmakingGlobeOverlay"},
         {"+TrackOverviewOverlay"}},
        {"the practice race", false, true, {"+TrackLoadingHeaderOverlay"},
         {"+MatchmakingGlobeOverlay", "-TrackLoadingHeaderOverlay", "-MatchmakingGlobeOverlay"}, {}},
    };
    for (const Case& c : cases) {
        FlowStand stand;
        std::set<OverlayNames> open;
        std::vector<std::string> log;
        stand.services.overlayOpen = [&](OverlayNames o) { return open.count(o) != 0; };
        stand.services.openOverlay = [&](OverlayNames o) {
            open.insert(o);
            log.push_back("+" + std::string(UIEnumName(o)));
        };
        stand.services.closeOverlay = [&](OverlayNames o) {
            open.erase(o);
            log.push_back("-" + std::string(UIEnumName(o)));
        };
        stand.services.isRaceWeekend = [&] { return c.raceWeekend; };
        stand.services.inPracticeRace = [&] { return c.practice; };
        UIMatchmakingScreen matchmaking(stand.services);
        matchmaking.TransitionIn();
        EXPECT_EQ(log, c.matchmaking) << c.what;
        log.clear();

        // Track loading: the globe turns to the fallback country (no race yet) from now.
        UITrackLoadingScreen loading(stand.services);
        loading.TransitionIn();
        EXPECT_EQ(UIMatchmakingGlobeOverlay::CountryCode, "IT") << c.what;
        EXPECT_EQ(UIMatchmakingGlobeOverlay::StartTimeCountry, stand.now) << c.what;
        // The practice race goes to the race screen once its track is ready, the others wait
        // for qualifying with the animation finished.
        for (int frame = 0; frame < 200 && !loading.DidFinishAnimation() && stand.screens.empty(); ++frame) {
            loading.Update();
            stand.now += 1.0 / 30.0;
        }
        EXPECT_EQ(loading.DidFinishAnimation(), !c.practice) << c.what;
        EXPECT_EQ(stand.screens, c.practice ? std::vector<ScreenNames>{ScreenNames::RaceScreen} : std::vector<ScreenNames>{}) << c.what;
        loading.TransitionOut();
        EXPECT_EQ(log, c.loading) << c.what;
        log.clear();
        if (c.practice) continue;

        // Qualifying: the overview comes; the header, already open, is not opened again.
        UIAutoQualifyingScreen qualifying(stand.services);
        qualifying.TransitionIn();
        EXPECT_EQ(log, c.qualifying) << c.what;
    }
}

TEST(RaceScreenRulesTest, PercentagesRoundAsNearbyintDoes) {
    auto expected = [](float value) {
        const float rounded = std::nearbyint(value * 100.0f);
        return std::isfinite(rounded) ? static_cast<int32_t>(std::clamp(rounded, -2.0e9f, 2.0e9f)) : 0;
    };
    std::vector<float> values;
    for (int32_t k = -300; k <= 300; ++k) {
        const float tie = (static_cast<float>(k) + 0.5f) / 100.0f;
        values.insert(values.end(), {tie, std::nextafter(tie, 10.0f), std::nextafter(tie, -10.0f), static_cast<float>(k) / 100.0f});
    }
    values.insert(values.end(), {83886.07f, 83886.08f, -83886.08f, 1.0e7f, -1.0e7f, 3.0e38f, -0.0f, 1.0e-30f, -1.0e-30f});
    std::mt19937 random(5);
    std::uniform_real_distribution<float> bar(-0.2f, 1.2f);
    std::uniform_real_distribution<float> wide(-1.0e6f, 1.0e6f);
    for (int32_t i = 0; i < 200000; ++i) values.push_back(i % 2 == 0 ? bar(random) : wide(random));
    int32_t failures = 0;
    for (const float value : values) {
        if (RoundedPercentage(value) != expected(value) && ++failures <= 5) ADD_FAILURE() << value;
    }
}

TEST(RaceScreenRulesTest, PercentagesRoundHalvesToEvenAndLightsCountDown) {
    PercentageTexts texts("{0}%");
    struct Case {
        float value;
        std::string text;
        bool cached;
    };
    for (const Case& c : std::vector<Case>{{0.025f, "2%", true}, {0.035f, "4%", true}, {1.0f, "100%", true},
                                           {1.2f, "120%", false}, {-0.5f, "-50%", false}, {0.0f, "0%", true}}) {
        EXPECT_EQ(texts.Get(c.value), c.text) << c.value;
        EXPECT_EQ(texts.LastWasCached(), c.cached) << c.value;
    }
    std::vector<int32_t> lit;
    for (int32_t n = 5; n >= 0; --n) lit.push_back(LitLightPairs(n));
    EXPECT_EQ(lit, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(LitLightPairs(9), 0);
    EXPECT_EQ(texts.Lap(0), "1");
    EXPECT_EQ(texts.Lap(25), "26");
}

// The race screen's texts come in the language of the moment as it comes in: the bars' through
// the tyre bar's format, their numbers evenly spaced, the laps' through the lap indicator's. The
// driver widgets keep pointers to them: the same objects read the new texts. A key with no text
// (the key comes back) leaves the built-in texts.
TEST(RaceScreenRulesTest, TheRaceScreensTextsAreLocalisedInPlaceAsItComesIn) {
    struct Case {
        const char* what;
        std::string percentage;  // the localisation of RACE_HUD_TYRE_BAR
        std::string lap;         // of HUD_DRIVER_LAP_INDICATOR
        std::string half;        // Get(0.5)
        std::string over;        // Get(1.5), built on the spot
        std::string third;       // Lap(2)
        std::string late;        // Lap(24), built on the spot
    };
    const std::vector<Case> cases = {
        {"both localised", "{0} pct", "LAP {0}", "<mspace=0.75em>50</mspace> pct", "<mspace=0.75em>150</mspace> pct", "LAP 3", "LAP 25"},
        {"neither has a text", "RACE_HUD_TYRE_BAR", "HUD_DRIVER_LAP_INDICATOR", "50%", "150%", "3", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowStand stand;
        stand.services.localise = [&](std::string_view key) {
            return key == "RACE_HUD_TYRE_BAR" ? c.percentage : key == "HUD_DRIVER_LAP_INDICATOR" ? c.lap : std::string(key);
        };
        UIRaceScreen screen(stand.services);
        const std::string* half = &screen.GetCachedPercentageString(0.5f);
        const std::string* third = &screen.GetCachedLapString(2);
        screen.TransitionIn();
        EXPECT_EQ(&screen.GetCachedPercentageString(0.5f), half);
        EXPECT_EQ(*half, c.half);
        EXPECT_EQ(&screen.GetCachedLapString(2), third);
        EXPECT_EQ(*third, c.third);
        EXPECT_EQ(screen.GetCachedPercentageString(1.5f), c.over);
        EXPECT_EQ(screen.GetCachedLapString(24), c.late);
        screen.TransitionOut();
    }
}

TEST(RaceScreenRulesTest, AFinishedRaceGoesWhereItsKindSays) {
    struct Case {
        RaceFinishedFacts facts;
        ScreenNames next;
        bool disconnected;
    };
    const std::vector<Case> cases = {
        {{true, false, false, true, false}, ScreenNames::RaceFinishedTransitionScreen, false},  // practice race
        {{false, true, false, true, true}, ScreenNames::RaceFinishedScreen, false},            // local, even a feature race
        {{false, false, true, true, false}, ScreenNames::RaceFinishedScreen, false},           // regular online race
        {{false, false, true, true, true}, ScreenNames::RaceFinishedTransitionScreen, false},  // online feature race
        {{false, false, false, true, false}, ScreenNames::None, true},                         // no session
    };
    for (const auto& c : cases) {
        const auto route = RouteFinishedRace(c.facts);
        EXPECT_EQ(route.next, c.next);
        EXPECT_EQ(route.routeDisconnected, c.disconnected);
    }
}

TEST(RaceScreenRulesTest, TheNextScreenAfterTheUnload) {
    struct Case {
        TrackUnloadedFacts facts;
        ScreenNames screen;
    };
    TrackUnloadedFacts league;
    league.leagueRunning = true;
    league.leaguePosition = 0;
    TrackUnloadedFacts weekend;
    weekend.matchType = LastMatchType::RaceWeekend;
    TrackUnloadedFacts weekendCrate = weekend;
    weekendCrate.awardedCrate = true;
    TrackUnloadedFacts sprint;
    sprint.sprintRewardsPending = true;
    TrackUnloadedFacts sprintModel = sprint;
    sprintModel.sprintEventModel = true;
    TrackUnloadedFacts series;
    series.newSeriesUnlocked = 1;
    TrackUnloadedFacts easy;
    easy.matchType = LastMatchType::EasyRace;
    easy.leagueRunning = true;
    easy.leaguePosition = 3;
    const std::vector<Case> cases = {{TrackUnloadedFacts{}, ScreenNames::HomeScreen},
                                     {league, ScreenNames::LeaderboardPositionUpdatedScreen},
                                     {weekend, ScreenNames::RaceWeekendScreen},
                                     {weekendCrate, ScreenNames::HomeScreen},
                                     {sprint, ScreenNames::HomeScreen},
                                     {sprintModel, ScreenNames::WeeklyRacesScreen},
                                     {series, ScreenNames::SeriesScreen},
                                     {easy, ScreenNames::HomeScreen}};
    for (const auto& c : cases) EXPECT_EQ(ChooseScreenAfterUnload(c.facts).screen, c.screen);
    EXPECT_TRUE(ChooseScreenAfterUnload(sprint).openSprintRewardsPopup);
}

TEST(RaceScreenRulesTest, QualifyingRowsFollowRankAndAnInactiveCarCountsNeitherWay) {
    EXPECT_EQ(QualifyingDisplayOrder({{3, true}, {1, true}, {2, true}, {4, true}}), (std::vector<int32_t>{1, 2, 0, 3}));
    // The inactive row keeps its place; the others sort around it.
    EXPECT_EQ(QualifyingDisplayOrder({{2, true}, {1, false}, {1, true}, {0, true}}), (std::vector<int32_t>{2, 1, 0, 3}));
}

TEST(RaceResultPayloadTest, TheCaptureFollowsItsOrder) {
    WinningsCaptureFacts facts;
    facts.raceExists = true;
    facts.rivalProfileExists = true;
    facts.raceHasRival = true;
    facts.series = WinningsCaptureFacts::Series{2, true, 10, 30, -20, 200};
    // A forfeit: the rival won, the mark shows, no extra controls, the series' loss amounts.
    facts.localRaceResult = RaceResult::RivalWon;
    facts.serverRaceResult = RaceResult::RivalWon;
    facts.didPlayerForfeit = true;
    auto forfeit = CaptureWinningsPayload(facts);
    EXPECT_TRUE(forfeit.ShowLocalPlayerForfeited);
    EXPECT_FALSE(forfeit.ShowExtraControls);
    EXPECT_EQ(forfeit.LastMatchType, LastMatchType::OnlineDuel);
    EXPECT_EQ(forfeit.LocalPlayerData.FlagsDelta, -20);
    EXPECT_EQ(forfeit.RivalPlayerData.FlagsDelta, 30);
    EXPECT_EQ(forfeit.RivalPlayerData.GoldDelta, 200);
    EXPECT_EQ(forfeit.LocalPlayerData.GoldDelta, 0);

    // The local host's race decides the match type before the race weekend does.
    facts.didPlayerForfeit = false;
    facts.serverRaceResult = RaceResult::PlayerWon;
    facts.localHostRace = true;
    facts.isRaceWeekend = true;
    facts.flagsPowerUp = true;
    auto local = CaptureWinningsPayload(facts);
    EXPECT_EQ(local.LastMatchType, LastMatchType::LocalMatch);
    EXPECT_EQ(local.LocalPlayerData.FlagsDelta, 60) << "doubled by the flags power-up";
    EXPECT_EQ(local.LocalPlayerData.GoldDelta, 200);

    facts.raceExists = false;
    auto none = CaptureWinningsPayload(facts);
    EXPECT_FALSE(none.HasRaceResult);
    EXPECT_TRUE(none.ShowLocalPlayerForfeited);
}

// A side of the payload with its flags (and optionally a club).
RaceWinningsScreenPayload::PlayerData Side(int32_t before, int32_t delta, int32_t bonus, std::optional<std::string> club = {},
                                           int32_t badgeIcon = 0) {
    RaceWinningsScreenPayload::PlayerData side;
    side.FlagsBefore = before;
    side.FlagsDelta = delta;
    side.FlagsClubDivisionBonus = bonus;
    if (club) {
        side.HasClub = true;
        side.Club = {*club, QZClubBadge(badgeIcon, 0, 0, 0, 0)};
    }
    return side;
}

// The finished screen over a local race: the standings' rows from the race, the countdown on the
// frames' game time with the ambience routed, the winner's music, and continue to the transition.
TEST(RaceFinishedScreenTest, TheStandingsShowTheRacesTeamsAndContinueShowsOnlyAfterTheCountdown) {
    QZSimulation::testing::LocalClientRace local;
    FlowStand stand;
    std::vector<float> volumes;
    int stops = 0;
    std::vector<std::string> music;
    stand.services.race = [&] { return local.Race.get(); };
    stand.services.setAmbientVolume = [&](float v) { volumes.push_back(v); };
    stand.services.stopAmbient = [&] { ++stops; };
    stand.services.playMusic = [&](const EventParameter& p) {
        music.push_back(std::any_cast<std::string>(std::any_cast<const std::vector<std::any>&>(p).at(0)));
    };
    stand.services.teamRowLooks.playerRaceName = [] { return std::string("Ace#1"); };
    auto& race = *local.Race;
    auto finish = std::make_shared<QZSimulation::Messages::RaceFinished>();
    finish->Winner = static_cast<uint8_t>(race.PlayerTeamIndex());
    finish->teamScores = std::vector<uint8_t>(static_cast<std::size_t>(race.Cars.NumTeams()), 0);
    (*finish->teamScores)[static_cast<std::size_t>(race.PlayerTeamIndex())] = 33;
    race.RaceFinished = finish;

    UIRaceFinishedScreen screen(stand.services);
    screen.TransitionIn();
    ASSERT_EQ(screen.TeamRows().size(), static_cast<std::size_t>(race.Cars.NumTeams()));
    for (std::size_t i = 0; i < screen.TeamRows().size(); ++i) {
        const UITeamScrollerItem& row = screen.TeamRows()[i];
        const auto team = race.Cars.GetTeamAtRank(static_cast<int32_t>(i));
        EXPECT_EQ(row.RankText(), std::to_string(i + 1));
        EXPECT_EQ(row.PlayerHighlighted(), team->Index() == race.PlayerTeamIndex());
        EXPECT_EQ(row.RivalHighlighted(), team->Index() == race.RivalTeamIndex);
        if (team->Index() == race.PlayerTeamIndex()) {
            EXPECT_EQ(row.NameText(), "Ace#1");
            EXPECT_EQ(row.PointsText(), "33 PTS") << "the finish message's score, not the live one";
        }
    }
    EXPECT_EQ(music, std::vector<std::string>{"Race_Won"});

    // Frames of 0.5 s: the continue button shows once 2.5 s have passed, and not before.
    for (int frame = 0; frame < 4; ++frame) {
        stand.now += 0.5;
        screen.Update();
        screen.ContinueToNextScreen();
    }
    EXPECT_TRUE(stand.screens.empty()) << "continue is hidden during the countdown";
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.front(), 0.4f) << "the first routed volume";
    stand.now += 0.5;
    screen.Update();
    EXPECT_TRUE(screen.Continue().ContinueShown());
    EXPECT_EQ(stops, 1);
    screen.Update();
    EXPECT_EQ(stops, 1) << "the ambience stops once";
    screen.ContinueToNextScreen();
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::RaceFinishedTransitionScreen}) << "not straight to the winnings";
    screen.TransitionOut();
    EXPECT_TRUE(screen.TeamRows().empty());

    // A lost race plays nothing.
    finish->Winner = static_cast<uint8_t>(race.RivalTeamIndex);
    music.clear();
    screen.TransitionIn();
    EXPECT_TRUE(music.empty());
}

// The transition: the cameras, the wait, the palette, then one capture and the winnings of the
// race's kind; no race still opens the winnings; a feature race without a payload ends the match.
TEST(RaceFinishedScreenTest, TheTransitionCapturesOnceAfterThePaletteAndOpensTheWinningsOfTheRacesKind) {
    QZSimulation::testing::LocalClientRace local;
    FlowStand stand;
    int cameras = 0, captures = 0;
    std::function<void()> paletteDone;
    bool hasRace = true;
    bool featurePayload = false;
    stand.services.race = [&] { return hasRace ? local.Race.get() : nullptr; };
    stand.services.showroomCameras = [&] { ++cameras; };
    stand.services.loadCratesPalette = [&](std::function<void()> done) { paletteDone = std::move(done); };
    stand.services.captureWinningsPayload = [&] {
        ++captures;
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = hasRace;
        return payload;
    };
    stand.services.createFeatureRaceWinnings = [&] { return featurePayload; };
    UIRaceFinishedTransitionScreen screen(stand.services);

    auto run = [&] {
        stand.screens.clear();
        stand.errors.clear();
        paletteDone = nullptr;
        screen.TransitionIn();
        screen.Update();
        stand.now += 0.25;
        screen.Update();
        EXPECT_FALSE(paletteDone) << "the palette loads after the delay";
        stand.now += 0.25;
        screen.Update();
        ASSERT_TRUE(paletteDone);
        EXPECT_TRUE(stand.screens.empty()) << "nothing opens before the palette is in";
        paletteDone();
        paletteDone();
        screen.Update();
    };
    run();
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::RaceWinningsScreen});
    ASSERT_TRUE(screen.Payload());
    EXPECT_TRUE(screen.Payload()->HasRaceResult);

    hasRace = false;
    run();
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::RaceWinningsScreen});
    EXPECT_EQ(stand.errors, std::vector<std::string>{"Game.Race is null, can't figure out Race Type. Opening default Race Winnings Screen."});
    ASSERT_TRUE(screen.Payload());
    EXPECT_FALSE(screen.Payload()->HasRaceResult) << "the payload records the missing race";

    hasRace = true;
    local.Race->RaceType = RaceType::FeatureRace;
    featurePayload = true;
    run();
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::FeatureRaceWinningsScreen});
    featurePayload = false;
    run();
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::HomeScreen}) << "no match manager: home at once";
    EXPECT_EQ(stand.errors, std::vector<std::string>{"Couldn't create FeatureRaceWinningsScreen, returning to HomeScreen."});

    // A load that reports after the screen has gone reaches no one.
    stand.screens.clear();
    screen.TransitionIn();
    screen.Update();
    stand.now += 1.0;
    screen.Update();
    ASSERT_TRUE(paletteDone);
    screen.TransitionOut();
    paletteDone();
    EXPECT_TRUE(stand.screens.empty());
}

// The winnings' clubs, club bonus and pit pass marks from the payload, and the loadout challenge's
// bonus from the winnings: a player win in a club, and a rival win with a rival club.
TEST(RaceWinningsScreenTest, TheWinnersClubBonusStopsTheCounterShortUntilItIsAddedAndThePanelsFollowThePayload) {
    FlowStand stand;
    std::vector<std::string> shown;
    UIRaceWinningsScreen::Widgets widgets;
    widgets.playerClubBadge = [&](const QZClubBadge& badge) { shown.push_back("player badge " + std::to_string(badge.foregroundIcon)); };
    widgets.rivalClubBadge = [&](const QZClubBadge& badge) { shown.push_back("rival badge " + std::to_string(badge.foregroundIcon)); };
    widgets.playerLoadoutChallenge.setUp = [&](const RewardDataDTO& reward) { shown.push_back("player bonus " + std::to_string(reward.amount)); };
    widgets.rivalLoadoutChallenge.setUp = [&](const RewardDataDTO& reward) { shown.push_back("rival bonus " + std::to_string(reward.amount)); };
    widgets.pitPass.playerMark.configure = [&](const std::string& theme, float percentage) {
        shown.push_back("player mark " + theme + " " + std::to_string(static_cast<int>(percentage)));
    };
    widgets.pitPass.rivalMark.configure = [&](const std::string& theme, float) { shown.push_back("rival mark " + theme); };
    widgets.pitPass.pitPassShown = [&](std::string_view source, int32_t index) {
        shown.push_back(std::string(source) + " " + std::to_string(index));
    };
    widgets.sessionTotalFlags = [] { return 1000; };
    UIRaceWinningsScreen screen(stand.services);
    screen.SetWidgets(widgets);

    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::LocalMatch;
    payload.RaceResult = RaceResult::PlayerWon;
    payload.HasRival = true;
    payload.LocalPlayerData = Side(100, 10, 5, "Pit Crew", 7);
    payload.LocalPlayerData.HasBestLap = true;
    payload.LocalPlayerData.HasPremiumPitPass = true;
    payload.RivalPlayerData = Side(50, -3, 0);
    payload.HasSeries = true;
    payload.Series.IsHighestSeries = true;
    payload.HasPitPass = true;
    payload.PitPass = {"Retro", 20.0f, 4, true};
    payload.BestLapLocalisationParams = "3";
    screen.SetPayload(payload);
    screen.TransitionIn();
    EXPECT_TRUE(screen.PlayerClubPanel().shown);
    EXPECT_EQ(screen.PlayerClubPanel().name, "Pit Crew");
    EXPECT_FALSE(screen.RivalClubPanel().shown);
    EXPECT_TRUE(screen.PlayerBonusFlags().Active());
    EXPECT_TRUE(screen.PitPassMarks().BestLapLabelShown());
    EXPECT_TRUE(screen.PitPassMarks().PlayerMarkShown());
    EXPECT_FALSE(screen.PitPassMarks().RivalMarkShown());
    EXPECT_EQ(shown, (std::vector<std::string>{"player badge 7", "player mark Retro 20", "RaceResultsScreen 4"}));
    // Local matches show at once: the counter stops short of the bonus, then counts on to the total.
    ASSERT_TRUE(screen.Started());
    EXPECT_TRUE(screen.Animator().GetBool("Club"));
    EXPECT_FALSE(screen.Animator().GetBool("NoBonus"));
    EXPECT_EQ(screen.PlayerBonusFlags().FlagDeltaText(), "+5");
    EXPECT_EQ(screen.PlayerFlags().from, 100);
    EXPECT_EQ(screen.PlayerFlags().to, 110);
    EXPECT_EQ(screen.RivalFlags().to, 47);
    screen.UpdateFlagsWithClubFlagsDelta();
    EXPECT_EQ(screen.PlayerFlags().from, 110);
    EXPECT_EQ(screen.PlayerFlags().to, 115);
    EXPECT_FALSE(screen.LoadoutChallenge().PlayerShown()) << "no reward in the winnings";

    // The round-up's loadout-challenge reward shows on each side that earned it.
    shown.clear();
    QZSimulation::MatchMakingManager::RaceWinnings winnings;
    winnings.Rewards.push_back(RewardDataDTO{});
    winnings.Rewards.back().amount = 250;
    winnings.RivalEarnedLoadoutChallengeReward = true;
    screen.SetWinnings(winnings);
    EXPECT_EQ(shown, std::vector<std::string>{"rival bonus 250"});
    screen.TransitionOut();

    // A rival win with a rival club: "NoBonus" stays, the rival's counter stops short; the
    // player's bonus widget hides without a club.
    shown.clear();
    payload.RaceResult = RaceResult::RivalWon;
    payload.LocalPlayerData.HasClub = false;
    payload.RivalPlayerData = Side(50, 10, 4, "Rivals", 9);
    payload.HasPitPass = false;
    screen.SetPayload(payload);
    screen.TransitionIn();
    EXPECT_FALSE(screen.PlayerClubPanel().shown);
    EXPECT_FALSE(screen.PlayerBonusFlags().Active());
    EXPECT_TRUE(screen.RivalClubPanel().shown);
    EXPECT_FALSE(screen.PitPassMarks().PlayerMarkShown() || screen.PitPassMarks().BestLapLabelShown());
    EXPECT_EQ(shown, std::vector<std::string>{"rival badge 9"});
    EXPECT_TRUE(screen.Animator().GetBool("Club"));
    EXPECT_TRUE(screen.Animator().GetBool("NoBonus"));
    EXPECT_EQ(screen.RivalBonusFlags().FlagDeltaText(), "+4");
    EXPECT_EQ(screen.RivalFlags().to, 60);
    screen.UpdateFlagsWithClubFlagsDelta();
    EXPECT_EQ(screen.RivalFlags().to, 64);
}

// The capture's clubs and pit pass: a club member's division bonus and exhibition reputation (with
// the pass's bonus for a premium holder) on a win, nothing of clubs while the feature is off.
TEST(RaceResultPayloadTest, TheCaptureTakesTheWinnersClubBonusAndThePitPass) {
    WinningsCaptureFacts facts;
    facts.raceExists = true;
    facts.rivalProfileExists = true;
    facts.raceHasRival = true;
    facts.serverRaceResult = RaceResult::PlayerWon;
    facts.series = WinningsCaptureFacts::Series{2, true, 10, 30, -20, 200};
    facts.clubsOn = true;
    facts.exhibitionRunning = true;
    facts.playerClub = WinningsCaptureFacts::Club{"Pit Crew", QZClubBadge(1, 2, 3, 4, 5), 6};
    facts.rivalClub = WinningsCaptureFacts::Club{"Rivals", QZClubBadge(5, 4, 3, 2, 1), 8};
    facts.pitPass = WinningsCaptureFacts::PitPass{"Retro", 20.0f, 4, true, true, true, 15, 2};
    auto won = CaptureWinningsPayload(facts);
    EXPECT_TRUE(won.IsExhibitionRunning);
    ASSERT_TRUE(won.LocalPlayerData.HasClub);
    EXPECT_EQ(won.LocalPlayerData.Club.Name, "Pit Crew");
    EXPECT_EQ(won.LocalPlayerData.Club.ClubBadge, QZClubBadge(1, 2, 3, 4, 5));
    EXPECT_TRUE(won.RivalPlayerData.HasClub);
    EXPECT_EQ(won.LocalPlayerData.FlagsClubDivisionBonus, 6);
    EXPECT_EQ(won.RivalPlayerData.FlagsClubDivisionBonus, 0) << "only the winner's division pays";
    EXPECT_EQ(won.LocalPlayerData.ReputationDelta, 12) << "the win's reputation and the premium holder's bonus";
    EXPECT_TRUE(won.HasPitPass);
    EXPECT_EQ(won.PitPass.Theme, "Retro");
    EXPECT_EQ(won.PitPass.Index, 4);
    EXPECT_TRUE(won.PitPass.ShowPurchaseReminder);
    EXPECT_TRUE(won.LocalPlayerData.HasPremiumPitPass);
    EXPECT_TRUE(won.RivalPlayerData.HasPremiumPitPass);
    EXPECT_EQ(won.BestLapLocalisationParams, "15");

    facts.serverRaceResult = RaceResult::RivalWon;
    facts.pitPass->rivalHasPremium = false;
    auto lost = CaptureWinningsPayload(facts);
    EXPECT_EQ(lost.RivalPlayerData.FlagsClubDivisionBonus, 8);
    EXPECT_EQ(lost.RivalPlayerData.ReputationDelta, 10) << "no premium pass: no bonus";
    EXPECT_EQ(lost.LocalPlayerData.ReputationDelta, 0);

    facts.clubsOn = false;
    facts.pitPass.reset();
    auto off = CaptureWinningsPayload(facts);
    EXPECT_FALSE(off.LocalPlayerData.HasClub || off.RivalPlayerData.HasClub || off.IsExhibitionRunning || off.HasPitPass);
    EXPECT_EQ(off.RivalPlayerData.FlagsClubDivisionBonus, 0);
}

// The payload's totals: summed in 64 bits, the clamped one within 0 and its maximum.
TEST(RaceResultPayloadTest, FlagTotalsSumTheDeltaAndBonusAndClampAsAsked) {
    RaceWinningsScreenPayload::PlayerData side = Side(100, -30, 5);
    EXPECT_EQ(side.GetUnclampedTotalFlags(), 75);
    EXPECT_EQ(side.GetClampedTotalFlags(70), 70);
    EXPECT_EQ(side.GetClampedTotalFlags(80), 75);
    side.FlagsDelta = -200;
    EXPECT_EQ(side.GetUnclampedTotalFlags(), -95);
    EXPECT_EQ(side.GetClampedTotalFlags(80), 0);
    side = Side(INT32_MAX, INT32_MAX, 1);
    EXPECT_EQ(side.GetUnclampedTotalFlags(), INT32_MAX) << "held in 32 bits, not wrapped";
    EXPECT_EQ(side.GetClampedTotalFlags(INT32_MAX), INT32_MAX);
}

TEST(RaceWinningsScreenTest, AFailedRoundupShowsEmptyWinningsAndContinueEndsTheMatchOnce) {
    FlowStand stand;
    int ends = 0;
    UIRaceWinningsScreen screen(stand.services);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::LocalMatch;
    screen.SetPayload(payload);
    screen.TransitionIn();
    ASSERT_TRUE(screen.Winnings());
    EXPECT_TRUE(screen.Started());
    // The failure path the online screen takes when the round-up never comes.
    screen.OnWinningsFailed(503, "unavailable");
    EXPECT_FALSE(screen.LoadingPopupOpen());
    EXPECT_EQ(screen.Winnings()->CurrencyChange, 0);
    EXPECT_TRUE(screen.ContinueInteractable());
    stand.services.trackUnloadedFacts = [&](LastMatchType) {
        ++ends;
        return TrackUnloadedFacts{};
    };
    screen.NextScreen();
    screen.NextScreen();
    EXPECT_EQ(ends, 1) << "a second Continue before the unload does nothing";
    EXPECT_EQ(stand.screens, std::vector<ScreenNames>{ScreenNames::HomeScreen});
}

// The reveal's result bools by match type and result, cleared as the screen leaves so the next
// race's reveal does not inherit the last one's (a race weekend's win then a duel's loss).
TEST(RaceWinningsScreenTest, TheRevealsResultBoolsFollowTheMatchTypeAndResultAndAreClearedOnLeaving) {
    struct Case {
        LastMatchType type;
        RaceResult result;
        std::vector<std::string_view> on;  // of the five result bools, the ones set
    };
    const std::vector<std::string_view> resultBools = {"FTUEWon", "PlayerWon", "RivalWon", "GPPlayerWon", "GPRivalWon"};
    const std::vector<Case> cases = {
        {LastMatchType::LocalMatch, RaceResult::PlayerWon, {"PlayerWon"}},
        {LastMatchType::OnlineDuel, RaceResult::RivalWon, {"RivalWon"}},
        {LastMatchType::OnlineDuel, RaceResult::Draw, {"RivalWon"}},
        {LastMatchType::EasyRace, RaceResult::PlayerWon, {"PlayerWon"}},
        {LastMatchType::FTUE, RaceResult::PlayerWon, {"FTUEWon"}},
        {LastMatchType::FTUE, RaceResult::RivalWon, {"FTUEWon"}},
        {LastMatchType::RaceWeekend, RaceResult::PlayerWon, {"GPPlayerWon"}},
        {LastMatchType::RaceWeekend, RaceResult::Draw, {"GPRivalWon"}},
        {LastMatchType::LocalMatch, RaceResult::RivalWon, {"RivalWon"}},
    };
    FlowStand stand;
    UIRaceWinningsScreen screen(stand.services);
    for (const Case& c : cases) {
        const std::string label = std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(static_cast<int>(c.result));
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = c.type;
        payload.RaceResult = c.result;
        screen.SetPayload(payload);
        screen.TransitionIn();
        // Online matches wait for the round-up; its failure shows the empty winnings.
        if (!screen.Started()) screen.OnWinningsFailed(503, "unavailable");
        ASSERT_TRUE(screen.Started()) << label;
        for (const std::string_view name : resultBools) {
            const bool expected = std::find(c.on.begin(), c.on.end(), name) != c.on.end();
            EXPECT_EQ(screen.Animator().GetBool(name), expected) << label << " " << name;
        }
        screen.TransitionOut();
        EXPECT_FALSE(screen.Started()) << label;
        for (const std::string_view name : resultBools) EXPECT_FALSE(screen.Animator().GetBool(name)) << label << " " << name;
    }
}

// The sides as the winnings show them: the rival's side only with a rival, the crate with one in
// the winnings (more than one logged, one shown), the race points with their short label, the
// reputation texts; "NoRep" unless a club member's win earns reputation in a running exhibition.
TEST(RaceWinningsScreenTest, TheSidesShowTheirPointsReputationCrateAndTheRivalOnlyWithARival) {
    FlowStand stand;
    stand.services.localise = [](std::string_view key) { return key == "GP_RACE_POINTS_SHORT" ? std::string("pts") : std::string(); };
    UIRaceWinningsScreen screen(stand.services);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::LocalMatch;
    payload.RaceResult = RaceResult::PlayerWon;
    payload.HasRival = true;
    payload.IsExhibitionRunning = true;
    payload.LocalPlayerData = Side(10, 5, 0, "Pit Crew", 1);
    payload.LocalPlayerData.RaceScore = 12;
    payload.LocalPlayerData.ReputationDelta = 3;
    payload.RivalPlayerData.RaceScore = 7;
    payload.RivalPlayerData.ReputationDelta = -1;
    screen.SetPayload(payload);
    screen.TransitionIn();
    QZSimulation::MatchMakingManager::RaceWinnings winnings;
    winnings.CratePrizes = {"crate-a", "crate-b"};
    stand.errors.clear();
    screen.SetWinnings(winnings);
    EXPECT_TRUE(screen.RivalSideShown());
    EXPECT_TRUE(screen.CrateShown());
    EXPECT_EQ(stand.errors, std::vector<std::string>{"Received 2 crates after the last match, but ui can only display 1"});
    EXPECT_EQ(screen.PlayerFigures().points, "12 pts");
    EXPECT_EQ(screen.RivalFigures().points, "7 pts");
    EXPECT_EQ(screen.PlayerFigures().reputation, "3");
    EXPECT_EQ(screen.RivalFigures().reputation, "-1");
    EXPECT_EQ(screen.PlayerFigures().flagDelta, "+5");
    EXPECT_EQ(screen.PlayerFigures().flagDeltaColour, ResourceDeltaColour::Gain);
    EXPECT_EQ(screen.RivalFigures().flagDelta, "+0") << "a rival without flags";
    EXPECT_FALSE(screen.Animator().GetBool("NoRep")) << "a club member's win with reputation in an exhibition";
    screen.TransitionOut();

    // Without a rival, a club, an exhibition or a crate; no localised label: the key shows.
    struct NoRepCase {
        bool hasClub;
        bool exhibition;
        int32_t reputation;
        RaceResult result;
    };
    stand.services.localise = nullptr;
    for (const NoRepCase& c : std::vector<NoRepCase>{{false, true, 3, RaceResult::PlayerWon},
                                                     {true, false, 3, RaceResult::PlayerWon},
                                                     {true, true, 0, RaceResult::PlayerWon},
                                                     {true, true, 3, RaceResult::RivalWon}}) {
        payload.HasRival = false;
        payload.LocalPlayerData.HasClub = c.hasClub;
        payload.IsExhibitionRunning = c.exhibition;
        payload.LocalPlayerData.ReputationDelta = c.reputation;
        payload.RaceResult = c.result;
        screen.SetPayload(payload);
        screen.TransitionIn();
        EXPECT_TRUE(screen.Animator().GetBool("NoRep")) << c.hasClub << c.exhibition << c.reputation;
        EXPECT_FALSE(screen.RivalSideShown());
        EXPECT_FALSE(screen.CrateShown());
        EXPECT_EQ(screen.PlayerFigures().points, "12 GP_RACE_POINTS_SHORT");
        screen.TransitionOut();
    }
}

// The power-ups' doubled figures: each mark only with its power-up and a gain; race weekends never
// double reputation and double coins only with their flag; the pit pass's club bonus is left out
// of the doubling; a doubled figure is held in 32 bits.
TEST(RaceWinningsScreenTest, ThePowerUpsDoubleOnlyGainsAndRaceWeekendsFollowTheirRules) {
    struct Case {
        const char* name;
        LastMatchType type;
        bool active;
        bool raceWeekendCoins;
        int32_t flags, reputation;
        int64_t coins;
        bool doubleFlags, doubleReputation, doubleCoins;
        const char* reputationShown;
        int64_t coinsShown;
    };
    const std::vector<Case> cases = {
        {"duel, all gains", LastMatchType::OnlineDuel, true, false, 20, 12, 100, true, true, true, "22", 200},
        {"duel, no gains", LastMatchType::OnlineDuel, true, false, -3, 0, 0, false, false, false, "0", 0},
        {"duel, no power-up", LastMatchType::OnlineDuel, false, false, 20, 12, 100, false, false, false, "12", 100},
        {"race weekend", LastMatchType::RaceWeekend, true, false, 20, 12, 100, true, false, false, "12", 100},
        {"race weekend with doubled coins", LastMatchType::RaceWeekend, true, true, 20, 12, 100, true, false, true, "12", 200},
        {"past 32 bits", LastMatchType::LocalMatch, true, false, 1, 5, INT32_MAX, true, true, true, "8", INT32_MAX},
    };
    for (const Case& c : cases) {
        FlowStand stand;
        UIRaceWinningsScreen screen(stand.services);
        UIRaceWinningsScreen::Widgets widgets;
        widgets.powerUpActive = [&](WinningsPowerUp) { return c.active; };
        widgets.raceWeekendCoinsDoubled = [&] { return c.raceWeekendCoins; };
        widgets.clubReputationBonus = [](int32_t base, float percentage) { return static_cast<int32_t>(std::lround(base * percentage / 100.0f)); };
        screen.SetWidgets(widgets);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = c.type;
        payload.HasSeries = true;
        payload.Series.WinRep = 10;
        payload.PitPass.ClubReputationPercentageIncrease = 20.0f;
        payload.LocalPlayerData.HasPremiumPitPass = true;
        payload.LocalPlayerData.FlagsDelta = c.flags;
        payload.LocalPlayerData.ReputationDelta = c.reputation;
        payload.LocalPlayerData.GoldDelta = c.coins;
        screen.SetPayload(payload);
        screen.TransitionIn();
        if (!screen.Started()) screen.OnWinningsFailed(503, "unavailable");
        const auto& marks = screen.PowerUps();
        EXPECT_EQ(marks.doubleFlags, c.doubleFlags) << c.name;
        EXPECT_EQ(marks.doubleReputation, c.doubleReputation) << c.name;
        EXPECT_EQ(marks.doubleCoins, c.doubleCoins) << c.name;
        EXPECT_EQ(screen.PlayerFigures().reputation, c.reputationShown) << c.name;
        EXPECT_EQ(screen.PlayerCoins(), c.coinsShown) << c.name;
        EXPECT_EQ(marks.undoubledFlags, "+" + std::to_string(c.flags / 2)) << c.name;
        EXPECT_EQ(marks.undoubledReputation, "+10") << c.name;
        EXPECT_EQ(marks.undoubledCoins, c.doubleCoins ? std::to_string(c.coins) : std::string()) << c.name;
    }
}

// A win's crate: its label (the series it unlocks over its type), more than one logged; a win
// without a crate reports the missing reward while a slot was free, else logs the full slots
// (race weekends neither); a currency change below 1 is reported; a loss reports nothing.
TEST(RaceWinningsScreenTest, AWinsCrateIsLabelledAndAWinWithoutOneIsReported) {
    struct Case {
        const char* name;
        LastMatchType type;
        RaceResult result;
        std::vector<std::string> crates;
        bool hasSeries;
        int32_t filledSlots;
        int64_t currency;
        const char* label;
        std::vector<std::string> reports;  // errors, logs and analytics in order
    };
    const std::vector<Case> cases = {
        {"a crate", LastMatchType::OnlineDuel, RaceResult::PlayerWon, {"gold-record"}, true, 1, 300, "Series 3\nGold crate", {}},
        {"two crates", LastMatchType::OnlineDuel, RaceResult::PlayerWon, {"gold-record", "other"}, false, 1, 300, "Gold crate",
         {"error: Received 2 crates after the last match, but ui can only display 1"}},
        {"no crate, a free slot", LastMatchType::OnlineDuel, RaceResult::PlayerWon, {}, true, 3, 0, "",
         {"reward error 0 0", "currency error 0"}},
        {"no crate, full slots", LastMatchType::OnlineDuel, RaceResult::PlayerWon, {}, true, 4, 300, "",
         {"log: No crate was awarded because crate slots were full."}},
        {"race weekend without a crate", LastMatchType::RaceWeekend, RaceResult::PlayerWon, {}, false, 0, 300, "", {}},
        {"a loss", LastMatchType::OnlineDuel, RaceResult::RivalWon, {"gold-record"}, true, 0, -100, "", {}},
    };
    for (const Case& c : cases) {
        FlowStand stand;
        std::vector<std::string> reports;
        stand.services.localise = [](std::string_view key) -> std::string {
            if (key == "CARDSTATSPOPUP_SERIES_UNLOCK") return "Series {0}";
            if (key == "CRATE_TYPE_LABEL") return "{0} crate";
            return {};
        };
        stand.services.logError = [&](std::string_view text) { reports.push_back("error: " + std::string(text)); };
        stand.services.log = [&](std::string_view text) {
            if (text.starts_with("No crate")) reports.push_back("log: " + std::string(text));
        };
        UIRaceWinningsScreen::Widgets widgets;
        widgets.crateName = [](const std::string& record) { return record == "gold-record" ? std::string("Gold") : std::string("?"); };
        widgets.filledCrateSlots = [&] { return c.filledSlots; };
        widgets.raceRewardError = [&](RaceResult result, int32_t value) {
            reports.push_back("reward error " + std::to_string(static_cast<int>(result)) + " " + std::to_string(value));
        };
        widgets.currencyRewardError = [&](int64_t change) { reports.push_back("currency error " + std::to_string(change)); };
        UIRaceWinningsScreen screen(stand.services);
        screen.SetWidgets(widgets);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = c.type;
        payload.RaceResult = c.result;
        payload.HasSeries = c.hasSeries;
        payload.Series.Index = 2;
        screen.SetPayload(payload);
        screen.TransitionIn();
        QZSimulation::MatchMakingManager::RaceWinnings winnings;
        winnings.CratePrizes = c.crates;
        winnings.CurrencyChange = c.currency;
        reports.clear();
        screen.SetWinnings(winnings);
        EXPECT_EQ(screen.CrateShown(), !c.crates.empty()) << c.name;
        EXPECT_EQ(screen.CrateLabel(), c.label) << c.name;
        EXPECT_EQ(reports, c.reports) << c.name;
    }
}

// The race's outcome the game keeps: the session's log line, the last race result, and the rival's
// flag count within 0 and the series' most (only with series data); a debug payload keeps nothing.
// The log names the crate the winnings hold whoever won.
TEST(RaceWinningsScreenTest, TheOutcomeIsLoggedAndKeptWithTheRivalsFlagsWithinTheirBounds) {
    struct Case {
        const char* name;
        RaceResult result;
        bool hasSeries, isDebug;
        int32_t rivalBefore, rivalDelta;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"a win", RaceResult::PlayerWon, true, false, 40, -10, {"log End session 0 in 0 PlayerWon, Won crate: True, Soft Currency: 750 Num Crates: 2",
                                                               "last won 1", "rival flags 30"}},
        {"a loss past the most flags", RaceResult::RivalWon, true, false, 90, 20,
         {"log End session 0 in 0 RivalWon, Won crate: True, Soft Currency: 750 Num Crates: 2", "last won 0", "rival flags 100"}},
        {"a draw below no flags", RaceResult::Draw, true, false, 5, -10,
         {"log End session 0 in 0 Draw, Won crate: True, Soft Currency: 750 Num Crates: 2", "last won 0", "rival flags 0"}},
        {"no series", RaceResult::PlayerWon, false, false, 40, 10, {"log End session 0 in 0 PlayerWon, Won crate: True, Soft Currency: 750 Num Crates: 2", "last won 1"}},
        {"a debug payload", RaceResult::PlayerWon, true, true, 40, 10, {}},
    };
    for (const Case& c : cases) {
        FlowStand stand;
        QZSimulation::MatchMakingManager manager(QZSimulation::MatchMakingServices{});
        stand.services.matchMaking = &manager;
        std::vector<std::string> kept;
        UIRaceWinningsScreen::Widgets widgets;
        widgets.setLastRaceResult = [&](bool won) { kept.push_back("last won " + std::to_string(won)); };
        widgets.setRivalFlagCount = [&](int32_t flags) { kept.push_back("rival flags " + std::to_string(flags)); };
        widgets.maxFlags = [] { return 100; };
        widgets.softCurrency = [] { return int64_t{750}; };
        widgets.filledCrateSlots = [] { return 2; };
        UIRaceWinningsScreen screen(stand.services);
        screen.SetWidgets(widgets);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = LastMatchType::LocalMatch;
        payload.RaceResult = c.result;
        payload.HasSeries = c.hasSeries;
        payload.IsDebug = c.isDebug;
        payload.RivalPlayerData = Side(c.rivalBefore, c.rivalDelta, 0);
        screen.SetPayload(payload);
        screen.TransitionIn();
        QZSimulation::MatchMakingManager::RaceWinnings winnings;
        winnings.CratePrizes = {"crate"};
        kept.clear();
        screen.SetWinnings(winnings);
        // The screen's coming in showed the local match's empty winnings: the last line is this one's.
        const std::vector<std::string> logs = manager.GetSessionLogs();
        if (c.isDebug) EXPECT_TRUE(logs.empty()) << c.name;
        else if (!logs.empty()) kept.insert(kept.begin(), "log " + logs.back());
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// An easy race's end goes to the backend with the race's result, points, boosts and best lap; its
// answer's crates and the win's or loss's coins are the winnings; a refusal shows empty winnings;
// without a race the screen moves on.
TEST(RaceWinningsScreenTest, AnEasyRacesEndIsSentWithTheRacesFactsAndItsAnswerIsTheWinnings) {
    QZSimulation::testing::LocalClientRace local;
    QZSimulation::ClientRace& race = *local.Race;
    QZSimulation::ClientCar* first = race.Cars.GetLocalPlayerCar(0);
    ASSERT_TRUE(first && race.Cars.GetLocalPlayerCar(1));
    first->Boost = std::make_shared<BoostRaceData>("boost-a", true, 3, 2);
    bool hasRace = true;
    FlowStand stand;
    stand.services.race = [&]() -> QZSimulation::ClientRace* { return hasRace ? &race : nullptr; };
    std::vector<EasyRaceEnd> ends;
    std::function<void(std::vector<std::string>)> answer;
    std::function<void()> refuse;
    UIRaceWinningsScreen::Widgets widgets;
    widgets.endEasyRace = [&](const EasyRaceEnd& end, std::function<void(std::vector<std::string>)> ok, std::function<void()> failed) {
        ends.push_back(end);
        answer = std::move(ok);
        refuse = std::move(failed);
    };
    UIRaceWinningsScreen screen(stand.services);
    screen.SetWidgets(widgets);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::EasyRace;

    for (const bool won : {true, false}) {
        race.LocalRaceResult = won ? RaceResult::PlayerWon : RaceResult::RivalWon;
        payload.RaceResult = race.LocalRaceResult;
        race.Cars.DebugSetCarWithBestRaceLap(won ? first->CarIndex() : race.Cars.GetRivalCar(0)->CarIndex());
        ends.clear();
        screen.SetPayload(payload);
        screen.TransitionIn();
        ASSERT_EQ(ends.size(), 1u) << won;
        EXPECT_EQ(ends[0].won, won);
        EXPECT_EQ(ends[0].racePoints, race.PlayerTeam()->Score());
        EXPECT_EQ(ends[0].boostsEquipped, (std::vector<std::string>{"boost-a", ""}));
        EXPECT_EQ(ends[0].boostsUsed, (std::vector<int32_t>{2, 0}));
        EXPECT_EQ(ends[0].hasBestLap, won) << "the best lap is a player car's only in the win";
        EXPECT_TRUE(screen.LoadingPopupOpen());
        EXPECT_FALSE(screen.Started()) << "the winnings wait for the backend";
        answer({"crate-1"});
        EXPECT_FALSE(screen.LoadingPopupOpen());
        ASSERT_TRUE(screen.Winnings());
        EXPECT_EQ(screen.Winnings()->CratePrizes, std::vector<std::string>{"crate-1"});
        EXPECT_EQ(screen.Winnings()->CurrencyChange, won ? 2000 : -1000);
        screen.TransitionOut();
    }

    // The backend refuses: logged, empty winnings, Continue still ends the match.
    stand.errors.clear();
    screen.SetPayload(payload);
    screen.TransitionIn();
    refuse();
    EXPECT_EQ(stand.errors, std::vector<std::string>{"Error from end easy race, see previous log message"});
    ASSERT_TRUE(screen.Winnings());
    EXPECT_TRUE(screen.Winnings()->CratePrizes.empty());
    EXPECT_EQ(screen.Winnings()->CurrencyChange, 0);
    EXPECT_FALSE(screen.LoadingPopupOpen());
    EXPECT_TRUE(screen.Started());
    screen.TransitionOut();

    // No race to read: the screen moves on without telling the backend.
    hasRace = false;
    ends.clear();
    stand.errors.clear();
    stand.screens.clear();
    screen.SetPayload(payload);
    screen.TransitionIn();
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(stand.errors, std::vector<std::string>{"Game.Race is null"});
    EXPECT_TRUE(screen.Chosen()) << "the match ended";
    EXPECT_EQ(stand.screens.size(), 1u);
}

// The first-run race's winnings are made on the screen, at once: its crate (when it has one) and
// its coins; the crate is the win's.
TEST(RaceWinningsScreenTest, TheFirstRunRacesWinningsAreItsCrateAndCoinsAtOnce) {
    for (const std::optional<std::string>& crate : {std::optional<std::string>("first-crate"), std::optional<std::string>()}) {
        FlowStand stand;
        UIRaceWinningsScreen::Widgets widgets;
        widgets.firstRunCrate = [&] { return crate; };
        UIRaceWinningsScreen screen(stand.services);
        screen.SetWidgets(widgets);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = LastMatchType::FTUE;
        payload.RaceResult = RaceResult::PlayerWon;
        screen.SetPayload(payload);
        screen.TransitionIn();
        ASSERT_TRUE(screen.Winnings());
        EXPECT_TRUE(screen.Started());
        EXPECT_EQ(screen.Winnings()->CurrencyChange, 2000);
        EXPECT_EQ(screen.Winnings()->CratePrizes, crate ? std::vector<std::string>{*crate} : std::vector<std::string>{});
        EXPECT_EQ(screen.CrateShown(), crate.has_value());
    }
}

TEST(RaceWinningsScreenTest, APayloadWithoutARaceStillOffersContinueAndSkipReadsThePayload) {
    FlowStand stand;
    UIRaceWinningsScreen screen(stand.services);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = false;
    screen.SetPayload(payload);
    screen.TransitionIn();
    EXPECT_TRUE(screen.ContinueInteractable());
    EXPECT_FALSE(screen.WaitingForTrackUnload());
    payload.HasRaceResult = true;
    payload.RaceResult = RaceResult::RivalWon;
    payload.LastMatchType = LastMatchType::LocalMatch;
    screen.SetPayload(payload);
    screen.Skip();
    EXPECT_EQ(screen.SkippedTo(), "Rival Won Finished");
}

TEST(RaceWinningsScreenTest, BackFromTheDebriefShowsTheFinalStateWithoutASecondRoundup) {
    FlowStand stand;
    UIRaceWinningsScreen screen(stand.services);
    int userUpdates = 0;
    UIRaceWinningsScreen::Widgets widgets;
    widgets.userUpdateEvent = [&] { ++userUpdates; };
    screen.SetWidgets(widgets);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::LocalMatch;
    screen.SetPayload(payload);
    screen.TransitionIn();
    screen.OpenDebriefScreen();
    screen.TransitionOut();
    UIDebriefScreen debrief(stand.services, screen);
    debrief.TransitionIn();
    debrief.Back();
    screen.TransitionIn();
    EXPECT_TRUE(screen.SkipAnim());
    EXPECT_FALSE(screen.Started()) << "no second reveal";
    EXPECT_EQ(stand.screens, (std::vector<ScreenNames>{ScreenNames::DebriefScreen, ScreenNames::RaceWinningsScreen}));
    EXPECT_EQ(userUpdates, 1) << "the figures were filled once";
}

// The debug panel's race weekend results: its made-up figures, the player's club and power level
// and the session's flags from the facts; the winnings arrive behind the loading popup a second
// later on the game clock (at once without a delay), and leaving first drops them. Leaving also
// closes the race's chat over the results.
TEST(RaceWinningsScreenTest, ADebugRaceWeekendPayloadsWinningsArriveAfterTheirDelayBehindTheLoadingPopup) {
    WinningsCaptureFacts facts;
    facts.playerClub = WinningsCaptureFacts::Club{"Apex", {}, 0};
    facts.playerPowerLevel = 321;
    facts.playerTotalFlags = 40;
    const RaceWinningsScreenPayload debug = RaceWinningsScreenPayload::CreateDebugForRaceWeekend(false, true, facts);
    EXPECT_TRUE(debug.IsDebug);
    EXPECT_EQ(debug.LastMatchType, LastMatchType::RaceWeekend);
    EXPECT_EQ(debug.RaceResult, RaceResult::RivalWon);
    EXPECT_TRUE(debug.LocalPlayerData.HasClub);
    EXPECT_EQ(debug.LocalPlayerData.Club.Name, "Apex");
    EXPECT_EQ(debug.LocalPlayerData.PowerLevel, 321);
    EXPECT_EQ(debug.LocalPlayerData.FlagsBefore, 40);
    EXPECT_TRUE(debug.LocalPlayerData.HasBestLap);
    EXPECT_EQ(debug.RivalPlayerData.PowerLevel, 1138);
    EXPECT_EQ(debug.RivalPlayerData.GoldDelta, 2000) << "the winner's";
    EXPECT_EQ(debug.LocalPlayerData.GoldDelta, 0);
    EXPECT_EQ(debug.Wager, 1000);
    ASSERT_TRUE(debug.DebugRaceWinnings);

    struct Case {
        const char* what;
        float delay;
        bool leaveEarly;
    };
    for (const Case& c : {Case{"after a second", 1.0f, false}, Case{"at once", 0.0f, false}, Case{"left before", 1.0f, true}}) {
        SCOPED_TRACE(c.what);
        FlowStand stand;
        std::vector<std::string> popups;
        std::set<OverlayNames> overlays = {OverlayNames::ChatOverlay};
        stand.services.openPopup = [&](PopupNames) { popups.push_back("+loading"); };
        stand.services.closePopup = [&](PopupNames) { popups.push_back("-loading"); };
        stand.services.overlayOpen = [&](OverlayNames o) { return overlays.count(o) != 0; };
        stand.services.closeOverlay = [&](OverlayNames o) { overlays.erase(o); };
        RaceWinningsScreenPayload payload = debug;
        payload.DebugRaceWinnings->Delay = c.delay;
        UIRaceWinningsScreen screen(stand.services);
        screen.SetPayload(payload);
        screen.TransitionIn();
        EXPECT_EQ(screen.WinningsRequests(), 0) << "no round-up";
        if (c.delay > 0.0f) {
            EXPECT_EQ(popups, std::vector<std::string>{"+loading"});
            EXPECT_FALSE(screen.Winnings());
            stand.now += 0.9;
            screen.Update();
            EXPECT_FALSE(screen.Winnings()) << "before the delay";
        }
        if (c.leaveEarly) {
            screen.TransitionOut();
            EXPECT_TRUE(overlays.empty()) << "the chat closed";
        }
        stand.now += 0.2;
        screen.Update();
        if (c.leaveEarly) {
            EXPECT_FALSE(screen.Winnings());
            continue;
        }
        ASSERT_TRUE(screen.Winnings());
        EXPECT_EQ(screen.Winnings()->CurrencyChange, 1000);
        ASSERT_EQ(screen.Winnings()->Rewards.size(), 1u);
        EXPECT_EQ(screen.Winnings()->Rewards[0].amount, 500);
        EXPECT_TRUE(screen.Winnings()->PlayerEarnedLoadoutChallengeReward);
        EXPECT_TRUE(screen.Started());
        EXPECT_TRUE(screen.Animator().GetBool("GPRivalWon"));
        EXPECT_EQ(popups, c.delay > 0.0f ? (std::vector<std::string>{"+loading", "-loading"}) : std::vector<std::string>{});
        EXPECT_EQ(screen.Pot(), 2000);
    }
}

// What the winnings show as they come in, before the figures: the extra controls as the payload
// says, the race weekend's header or the race's track info, each side's medals (a local easy
// race's rival side the player's own) and each side's team score from the payload. While the
// screen shows, a change of the race weekend's state sets the header up again.
TEST(RaceWinningsScreenTest, TheHeaderMedalsAndTeamScoresFollowThePayloadAndTheMatchType) {
    struct Case {
        const char* what;
        LastMatchType type;
        bool extraControls;
        bool localEasyRace;
        std::vector<std::string> calls;
        std::string rivalMedal;
        std::vector<std::string> onStateChange;  // the calls after a race weekend state change
    };
    const std::vector<Case> cases = {
        {"a duel", LastMatchType::LocalMatch, true, false, {"track info"}, "rival-medal", {"track info"}},
        {"a local easy race", LastMatchType::LocalMatch, false, true, {"track info"}, "player-medal", {"track info"}},
        {"a race weekend", LastMatchType::RaceWeekend, false, false, {"race weekend info"}, "rival-medal",
         {"race weekend info", "race weekend info"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowStand stand;
        std::vector<std::string> calls;
        EventRouter router;
        stand.services.gameRouter = [&] { return &router; };
        stand.services.matchmakingMedals = [](bool rival) {
            return std::vector<MatchmakingMedal>{{rival ? "rival-medal" : "player-medal", "flag"}};
        };
        stand.services.localEasyRace = [&] { return c.localEasyRace; };
        UIRaceWinningsScreen::Widgets widgets;
        widgets.setUpRaceWeekendInfo = [&] { calls.push_back("race weekend info"); };
        widgets.updateTrackInfo = [&] { calls.push_back("track info"); };
        UIRaceWinningsScreen screen(stand.services);
        screen.SetWidgets(widgets);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.LastMatchType = c.type;
        payload.ShowExtraControls = c.extraControls;
        payload.HasRival = true;
        payload.LocalPlayerData.PowerLevel = 240;
        payload.RivalPlayerData.PowerLevel = 255;
        screen.SetPayload(payload);
        screen.TransitionIn();
        EXPECT_EQ(screen.ExtraControlsShown(), c.extraControls);
        EXPECT_EQ(screen.RaceWeekendHeaderShown(), c.type == LastMatchType::RaceWeekend);
        EXPECT_EQ(screen.TrackInfoShown(), c.type != LastMatchType::RaceWeekend);
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(screen.PlayerMedals().size(), 1u);
        EXPECT_EQ(screen.PlayerMedals()[0].sprite, "player-medal");
        ASSERT_EQ(screen.RivalMedals().size(), 1u);
        EXPECT_EQ(screen.RivalMedals()[0].sprite, c.rivalMedal);
        EXPECT_EQ(screen.PlayerTeamScore().Text(), "240");
        EXPECT_EQ(screen.RivalTeamScore().Text(), "255");
        router.RouteEvent(QZEventCode::RaceWeekendStateChanged);
        EXPECT_EQ(calls, c.onStateChange);
        screen.TransitionOut();
        router.RouteEvent(QZEventCode::RaceWeekendStateChanged);
        EXPECT_EQ(calls, c.onStateChange) << "not heard once the screen has left";
    }
}

// The pit pass banner's button opens the purchase popup from the results only while the current
// pit pass is the active one without its premium track unlocked.
TEST(RaceWinningsScreenTest, ThePitPassPurchasePopupOpensOnlyWhileThePremiumTrackCanBeBought) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        FlowStand stand;
        std::vector<std::string> opened;
        UIRaceWinningsScreen::Widgets widgets;
        widgets.pitPassPurchaseOffered = [&] { return offered; };
        widgets.openPitPassPurchasePopup = [&](std::string_view source) { opened.emplace_back(source); };
        UIRaceWinningsScreen screen(stand.services);
        screen.SetWidgets(widgets);
        screen.OpenPitPassPurchasePopup();
        EXPECT_EQ(opened, offered ? std::vector<std::string>{"RaceResultsScreen"} : std::vector<std::string>{});
    }
}

// The Drivers tab: each slot's card with its owner, the rows from the loadouts' stats capped, and
// each column's best (the cards' buffed stats, capped) highlighted, ties on both; a row whose
// loadout stat differs from the card's buffed one matches no best.
TEST(DebriefDriversPanelTest, TheRowsShowTheCappedStatsAndHighlightEachColumnsBest) {
    // Buffed card stats per slot: overtaking, blocking, qualifying, tyre use, race start.
    auto stats = [](int32_t overtaking, int32_t blocking, int32_t qualifying, int32_t tyreUse, int32_t raceStart) {
        DriverStats s;
        s.Overtaking = overtaking;
        s.Blocking = blocking;
        s.Qualifying = qualifying;
        s.TyreUse = tyreUse;
        s.RaceStart = raceStart;
        return s;
    };
    const std::array<DriverStats, 4> buffed = {stats(50, 40, 99, 10, 20), stats(60, 40, 30, 10, 25),
                                               stats(55, 30, 120, 12, 20), stats(20, 35, 30, 5, 25)};
    CarStats player, rival;
    player.m_driver1 = buffed[0];
    player.m_driver2 = buffed[1];
    rival.m_driver1 = buffed[2];
    // The rival's second driver raced with a challenge's buff: its loadout overtaking differs.
    rival.m_driver2 = buffed[3];
    rival.m_driver2.Overtaking = 61;
    std::vector<std::string> popups;
    DebriefDriversPanelServices services;
    services.card.openCardPopup = [&](const DebriefCardPopupRequest& r) {
        popups.push_back(r.guid + " " + std::to_string(static_cast<int>(r.owner)));
    };
    services.driverCard = [](int32_t slot) -> std::optional<DebriefCardFacts> {
        DebriefCardFacts card;
        card.guid = "driver-" + std::to_string(slot);
        card.name = "Driver " + std::to_string(slot);
        return card;
    };
    services.cardBuffedStats = [&](int32_t slot) { return std::optional<DriverStats>(buffed[static_cast<std::size_t>(slot)]); };
    services.loadoutStats = [&](bool isRival) { return std::optional<CarStats>(isRival ? rival : player); };
    services.caps = [] { return DriverStats(100); };
    services.powerLevel = [](bool isRival) -> std::optional<int64_t> { return isRival ? std::optional<int64_t>() : 1234; };
    DebriefDriversPanel panel(services);
    panel.Refresh(std::nullopt);

    EXPECT_EQ(panel.PlayerTeamScore().Text(), "1234");
    EXPECT_FALSE(panel.RivalTeamScore().Shown());
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(panel.Card(slot).NameText(), "Driver " + std::to_string(slot));
    panel.Card(3).OpenPopup();
    panel.Card(0).OpenPopup();
    EXPECT_EQ(popups, (std::vector<std::string>{"driver-3 2", "driver-0 1"}));

    // Columns in the row's order: overtaking, blocking, qualifying, race start, tyre use.
    auto texts = [&](int32_t slot) {
        std::string out;
        for (const auto& label : panel.Row(slot)) out += label.text + (label.highlighted ? "* " : " ");
        return out;
    };
    EXPECT_EQ(texts(0), "50 40* 99 20 10 ");
    EXPECT_EQ(texts(1), "60* 40* 30 25* 10 ") << "a tie highlights both";
    EXPECT_EQ(texts(2), "55 30 100* 20 12* ") << "a stat above its cap shows the cap, which is the best";
    EXPECT_EQ(texts(3), "61 35 30 25* 5 ") << "the buffed loadout's 61 is no card's best";
}

// The Cars tab: the six stats of each car, capped, the better side highlighted (both on a tie, the
// lower pit-stop time the better), the components' card views, and the power levels of the
// winnings payload.
TEST(DebriefDriversPanelTest, TheCarsTabComparesTheCarsCappedStatsAndShowsThePayloadsPowerLevels) {
    CarStats player, rival;
    player.m_engine.Speed = 40;
    player.m_gearbox.Speed = 20;  // 60
    rival.m_engine.Speed = 60;    // a tie
    player.m_suspension.Cornering = 90;
    rival.m_suspension.Cornering = 50;
    player.m_engine.PowerUnit = 300;  // above the cap of 120
    rival.m_engine.PowerUnit = 119;
    player.m_frontWing.Qualifying = 10;
    rival.m_frontWing.Qualifying = 12;
    player.m_brakes.PitStopTime = 1.25f;
    rival.m_brakes.PitStopTime = 1.5f;
    player.m_rearWing.DRS = 3;
    std::vector<std::string> popups;
    DebriefCarsPanelServices services;
    services.card.openCardPopup = [&](const DebriefCardPopupRequest& r) {
        popups.push_back(r.guid + " " + std::to_string(static_cast<int>(r.owner)));
    };
    services.componentCard = [](bool isRival, int32_t index) -> std::optional<DebriefCardFacts> {
        DebriefCardFacts card;
        card.guid = (isRival ? "rival-" : "player-") + std::to_string(index);
        card.name = "Part " + std::to_string(index);
        card.badges.drsStat = index == 2 ? 3 : 0;
        return card;
    };
    services.loadoutStats = [&](bool isRival) { return std::optional<CarStats>(isRival ? rival : player); };
    services.caps = [] { return DebriefComponentCaps{500, 500, 120, 500, 500}; };
    DebriefCarsPanel panel(services);
    DebriefScreenPayload payload;
    payload.PreviousScreenPayload.LocalPlayerData.PowerLevel = 321;
    payload.PreviousScreenPayload.RivalPlayerData.PowerLevel = 123;
    panel.Refresh(payload);
    auto texts = [&](bool isRival) {
        std::string out;
        for (const auto& label : panel.Stats(isRival)) out += label.text + (label.highlighted ? "* " : " ");
        return out;
    };
    EXPECT_EQ(texts(false), "60* 90* 120* 10 1.25s* 3* ");
    EXPECT_EQ(texts(true), "60* 50 119 12* 1.50s 0 ");
    EXPECT_EQ(panel.PlayerTeamScore().Text(), "321");
    EXPECT_EQ(panel.RivalTeamScore().Text(), "123");
    EXPECT_EQ(panel.Card(true, 2).NameText(), "Part 2");
    EXPECT_EQ(panel.Card(true, 2).Badges().m_drsTagRoot, true) << "the rear wing's DRS tag";
    panel.Card(true, 5).OpenPopup();
    EXPECT_EQ(popups, std::vector<std::string>{"rival-5 2"});
    panel.Refresh(std::nullopt);
    EXPECT_EQ(panel.PlayerTeamScore().Text(), "0") << "no winnings payload: 0 and 0";
}

// The Drivers and Cars tabs with sample data: the team scores 0 whatever the payload holds, the
// drivers the first four of the season's unique drivers after a shuffle, each car part the first
// of its type's cards after one; the column best from the drawn drivers' buffed stats.
TEST(DebriefDriversPanelTest, SampleDataDrawsTheCardsAndZeroesTheTeamScores) {
    DebriefScreenPayload payload = DebriefScreenPayload::CreateWithRandomData({});
    payload.PreviousScreenPayload.LocalPlayerData.PowerLevel = 321;
    DebriefDriversPanelServices drivers;
    drivers.random01 = [] { return 0.0f; };
    drivers.powerLevel = [](bool) { return std::optional<int64_t>(999); };
    drivers.driverCard = [](int32_t) -> std::optional<DebriefCardFacts> {
        ADD_FAILURE() << "sample data reads no race driver";
        return std::nullopt;
    };
    drivers.uniqueDrivers = [] {
        std::vector<DebriefDriverCard> all;
        for (int32_t i = 0; i < 6; ++i) {
            DebriefDriverCard card;
            card.card.name = "D" + std::to_string(i);
            card.buffed = DriverStats(10 * i);
            all.push_back(card);
        }
        return all;
    };
    CarStats empty;
    drivers.loadoutStats = [&](bool) { return std::optional<CarStats>(empty); };
    DebriefDriversPanel driversPanel(drivers);
    driversPanel.Refresh(payload);
    EXPECT_EQ(driversPanel.PlayerTeamScore().Text(), "0");
    EXPECT_EQ(driversPanel.RivalTeamScore().Text(), "0");
    // Draws of 0 swap each last place with the first: 0..5 becomes 1 2 3 4 5 0.
    for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(driversPanel.Card(slot).NameText(), "D" + std::to_string(slot + 1)) << slot;
    EXPECT_EQ(driversPanel.Card(2).Owner(), DebriefCardOwner::Rival);
    // The empty loadouts' zeros match no column best (the best of D1..D4 is 40).
    for (const auto& label : driversPanel.Row(0)) EXPECT_FALSE(label.highlighted) << label.text;

    DebriefCarsPanelServices cars;
    cars.random01 = [] { return 0.0f; };
    cars.componentCard = [](bool, int32_t) -> std::optional<DebriefCardFacts> {
        ADD_FAILURE() << "sample data reads no loadout's parts";
        return std::nullopt;
    };
    cars.allComponents = [](int32_t index) {
        std::vector<DebriefCardFacts> parts(3);
        for (std::size_t k = 0; k < parts.size(); ++k) parts[k].name = "P" + std::to_string(index) + "-" + std::to_string(k);
        return parts;
    };
    DebriefCarsPanel carsPanel(cars);
    carsPanel.Refresh(payload);
    EXPECT_EQ(carsPanel.PlayerTeamScore().Text(), "0");
    EXPECT_EQ(carsPanel.RivalTeamScore().Text(), "0");
    for (const bool rival : {false, true}) {
        for (int32_t index = 0; index < DebriefCarsPanel::k_components; ++index) {
            EXPECT_EQ(carsPanel.Card(rival, index).NameText(), "P" + std::to_string(index) + "-1") << rival << index;
        }
    }
}

// After a race weekend's race each side shows the loadout challenge's buffed stats where the
// challenge accepts its loadout (the rival's is tested against the player's challenge too);
// after any other race, or where the challenge does not accept the loadout, the card stats.
TEST(DebriefDriversPanelTest, ARaceWeekendShowsTheChallengesBuffedStatsOfTheLoadoutsItAccepts) {
    struct Case {
        const char* what;
        LastMatchType match;
        bool acceptsPlayer, acceptsRival;
        const char* playerSpeed;
        const char* rivalSpeed;
        const char* playerOvertaking;
        const char* rivalOvertaking;
    };
    const Case cases[] = {
        {"a duel ignores the challenge", LastMatchType::OnlineDuel, true, true, "10", "8", "5", "4"},
        {"a race weekend, both accepted", LastMatchType::RaceWeekend, true, true, "20", "16", "50", "40"},
        {"a race weekend, the rival's only", LastMatchType::RaceWeekend, false, true, "10", "16", "5", "40"},
        {"a race weekend, neither", LastMatchType::RaceWeekend, false, false, "10", "8", "5", "4"},
    };
    auto stats = [](int32_t speed, int32_t overtaking) {
        CarStats s;
        s.m_engine.Speed = speed;
        s.m_driver1.Overtaking = overtaking;
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebriefScreenPayload payload;
        payload.PreviousScreenPayload.LastMatchType = c.match;
        const DebriefSideStats plain = [&](bool rival) { return std::optional<CarStats>(rival ? stats(8, 4) : stats(10, 5)); };
        const DebriefSideStats challenge = [&](bool rival) -> std::optional<CarStats> {
            if (rival ? !c.acceptsRival : !c.acceptsPlayer) return std::nullopt;
            return rival ? stats(16, 40) : stats(20, 50);
        };
        DebriefCarsPanelServices cars;
        cars.loadoutStats = plain;
        cars.challengeStats = challenge;
        DebriefCarsPanel carsPanel(cars);
        carsPanel.Refresh(payload);
        EXPECT_EQ(carsPanel.Stats(false)[0].text, c.playerSpeed);
        EXPECT_EQ(carsPanel.Stats(true)[0].text, c.rivalSpeed);

        DebriefDriversPanelServices drivers;
        drivers.loadoutStats = plain;
        drivers.challengeStats = challenge;
        DebriefDriversPanel driversPanel(drivers);
        driversPanel.Refresh(payload);
        EXPECT_EQ(driversPanel.Row(0)[0].text, c.playerOvertaking);
        EXPECT_EQ(driversPanel.Row(2)[0].text, c.rivalOvertaking);
    }
}

// The debrief's tabs: Strategy as it opens, each switch refreshing its panel, and the background
// hidden behind the Drivers and Cars tabs only while a race exists.
TEST(DebriefDriversPanelTest, TheDebriefsTabsSwitchTheirPanelAndTheBackground) {
    FlowStand stand;
    QZSimulation::testing::LocalClientRace local;
    bool hasRace = true;
    stand.services.race = [&] { return hasRace ? local.Race.get() : nullptr; };
    int debriefLogs = 0;
    int showrooms = 0;
    stand.services.logRaceDebrief = [&] { ++debriefLogs; };
    stand.services.enableRaceResultsShowroom = [&] { ++showrooms; };
    UIRaceWinningsScreen winnings(stand.services);
    UIDebriefScreen debrief(stand.services, winnings);
    int refreshes = 0;
    DebriefDriversPanelServices services;
    services.powerLevel = [&](bool isRival) -> std::optional<int64_t> {
        if (!isRival) ++refreshes;
        return 1;
    };
    debrief.SetDriversPanel(services);
    debrief.TransitionIn();
    EXPECT_EQ(debrief.Shown(), UIDebriefScreen::Panel::Strategy);
    EXPECT_TRUE(debrief.BackgroundShown());
    debrief.OpenDriversTab();
    debrief.OpenDriversTab();
    EXPECT_EQ(refreshes, 2) << "refreshed on every switch";
    EXPECT_FALSE(debrief.BackgroundShown());
    hasRace = false;
    debrief.OpenCarsTab();
    EXPECT_EQ(debrief.Shown(), UIDebriefScreen::Panel::Cars);
    EXPECT_TRUE(debrief.BackgroundShown()) << "no race behind the screen";
    EXPECT_THROW(debrief.SwitchPanel(static_cast<UIDebriefScreen::Panel>(3)), base::ArgumentOutOfRangeException);
    // Each opening is logged; the showroom shows the race's results only while a race exists.
    EXPECT_EQ(debriefLogs, 1);
    EXPECT_EQ(showrooms, 1);
    debrief.TransitionIn();
    EXPECT_EQ(debriefLogs, 2);
    EXPECT_EQ(showrooms, 1);
}

// The pit wall's stints over the race's laps: each ends at the next change or the finish; a
// retired car's last stint ends at its retirement and a stint begun at or after it is hidden.
TEST(DebriefTableTest, ThePitWallsBarsSpanTheirStintsUpToTheFinishOrTheRetirement) {
    using T = ETyreType;
    struct Case {
        const char* what;
        std::vector<TyreStint> stints;
        int32_t laps, retired;
        std::vector<TyreUsageBar> bars;  // tyre, lap count, from, to, shown, extend
    };
    const std::vector<Case> cases = {
        {"one stint to the finish", {{T::Soft, 0}}, 8, 0, {{T::Soft, 8, 0.0f, 1.0f, true, false}}},
        {"a stop on lap 3", {{T::Soft, 0}, {T::Hard, 3}}, 8, 0,
         {{T::Soft, 3, 0.0f, 0.375f, true, true}, {T::Hard, 5, 0.375f, 1.0f, true, false}}},
        {"retired on lap 5 in the second stint", {{T::Soft, 0}, {T::Wet, 2}}, 8, 5,
         {{T::Soft, 2, 0.0f, 0.25f, true, true}, {T::Wet, 3, 0.25f, 0.625f, true, false}}},
        {"retired on lap 2 before a later change", {{T::Soft, 0}, {T::Hard, 4}}, 8, 2,
         {{T::Soft, 4, 0.0f, 0.25f, true, false}, {T::Hard, -2, 0.5f, 0.25f, false, true}}},
        {"a race of no laps", {{T::Medium, 0}}, 0, 0, {{T::Medium, 0, 0.0f, 0.0f, true, false}}},
        {"no stints", {}, 8, 0, {}},
    };
    for (const Case& c : cases) {
        const auto bars = TyreUsageChart(c.stints, c.laps, c.retired);
        ASSERT_EQ(bars.size(), c.bars.size()) << c.what;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars[i].tyre, c.bars[i].tyre) << c.what << " " << i;
            EXPECT_EQ(bars[i].lapCount, c.bars[i].lapCount) << c.what << " " << i;
            EXPECT_FLOAT_EQ(bars[i].from, c.bars[i].from) << c.what << " " << i;
            EXPECT_FLOAT_EQ(bars[i].to, c.bars[i].to) << c.what << " " << i;
            EXPECT_EQ(bars[i].shown, c.bars[i].shown) << c.what << " " << i;
            EXPECT_EQ(bars[i].extend, c.bars[i].extend) << c.what << " " << i;
        }
    }
}

// The debrief's pit wall over a race: a row per car of the payload, each the car at its race
// rank; a rank no car holds shows the empty row rather than reading a car that is not there.
TEST(DebriefTableTest, ThePitWallShowsTheCarAtEachRankAndAnEmptyRowWhereNoCarHoldsIt) {
    FlowStand stand;
    QZSimulation::testing::LocalClientRace local;
    stand.services.race = [&] { return local.Race.get(); };
    auto& race = *local.Race;
    std::vector<QZSimulation::ClientCar*> cars;
    for (const auto& car : race.Cars.AllCars())
        if (!car->IsSafetyCar()) cars.push_back(car.get());
    ASSERT_GE(cars.size(), 3u);
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i]->SetRaceRank(static_cast<int32_t>(i) + 1);
    // The second place is left to no car: its car moves past the field.
    cars[1]->SetRaceRank(static_cast<int32_t>(cars.size()) + 5);
    UIRaceWinningsScreen winnings(stand.services);
    RaceWinningsScreenPayload payload;
    payload.HasRaceResult = true;
    payload.LastMatchType = LastMatchType::LocalMatch;
    winnings.SetPayload(payload);
    winnings.TransitionIn();
    winnings.OpenDebriefScreen();
    UIDebriefScreen debrief(stand.services, winnings);
    debrief.TransitionIn();
    const auto& wall = debrief.PitWall();
    ASSERT_EQ(wall.size(), cars.size());
    for (std::size_t i = 0; i < wall.size(); ++i) {
        EXPECT_EQ(wall[i].rank, std::to_string(i + 1));
        if (i == 1) continue;
        EXPECT_FALSE(wall[i].empty) << i;
        EXPECT_EQ(wall[i].carIndex, cars[i]->CarIndex()) << i;
        EXPECT_EQ(wall[i].name, cars[i]->DriverName3Letter()) << i;
        EXPECT_NE(wall[i].stops, "-") << i;
    }
    EXPECT_TRUE(wall[1].empty);
    EXPECT_EQ(wall[1].name, "---");
    EXPECT_EQ(wall[1].stops, "-");
    EXPECT_TRUE(wall[1].chart.empty());
    // The rows' looks: the player's and the rival's pictures on their cars, the team icon on the
    // others, each in its car's team style.
    for (std::size_t i = 0; i < wall.size(); ++i) {
        if (i == 1) continue;
        const auto& look = wall[i].look;
        const auto expected = cars[i]->IsLocalPlayer() ? DebriefPicture::PlayerProfile
                              : cars[i]->IsRival()     ? DebriefPicture::RivalProfile
                                                       : DebriefPicture::TeamIcon;
        EXPECT_EQ(look.picture, expected) << i;
        EXPECT_EQ(look.styleTeam, cars[i]->Team()) << i;
    }
    // Without a race behind the screen every row is a sample row, still one per car.
    stand.services.race = [] { return static_cast<QZSimulation::ClientRace*>(nullptr); };
    debrief.OpenStrategyTab();
    ASSERT_EQ(debrief.PitWall().size(), cars.size());
    for (const auto& row : debrief.PitWall()) {
        EXPECT_FALSE(row.empty) << row.rank;
        EXPECT_EQ(row.name, "TST") << row.rank;
        EXPECT_FALSE(row.chart.empty()) << row.rank;
    }
}

// A scripted source of draws in [0, 1): the values in turn, the last one repeated after.
std::function<float()> Draws(std::vector<float> values) {
    auto next = std::make_shared<std::size_t>(0);
    return [values = std::move(values), next]() {
        const float value = values[std::min(*next, values.size() - 1)];
        ++*next;
        return value;
    };
}

// The debrief's payload as the winnings screen opens the debrief: the race's cars and loadouts
// with a race; without one, or from a debug payload, sample data: a pit wall of 24 sample rows
// and sample tables, whatever cars the race holds.
TEST(DebriefTableTest, TheDebriefAsksForSampleDataWithoutARaceOrFromADebugPayload) {
    struct Case {
        const char* what;
        bool debugPayload;
        bool race;
        bool isDebug;
        bool sample;
    };
    const Case cases[] = {
        {"a race", false, true, false, false},
        {"no race", false, false, false, true},
        {"a debug payload with a race", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowStand stand;
        QZSimulation::testing::LocalClientRace local;
        stand.services.race = [&] { return c.race ? local.Race.get() : nullptr; };
        stand.services.random01 = Draws({0.5f});
        UIRaceWinningsScreen winnings(stand.services);
        RaceWinningsScreenPayload payload;
        payload.HasRaceResult = true;
        payload.IsDebug = c.debugPayload;
        payload.LastMatchType = LastMatchType::LocalMatch;
        winnings.SetPayload(payload);
        winnings.TransitionIn();
        winnings.OpenDebriefScreen();
        const auto& debrief = winnings.DebriefPayload();
        ASSERT_TRUE(debrief.has_value());
        EXPECT_EQ(debrief->IsDebug, c.isDebug);
        EXPECT_EQ(debrief->UseRandomData, c.sample);
        EXPECT_EQ(debrief->PreviousScreenPayload.IsDebug, c.debugPayload) << "the winnings payload goes along";
        const auto& teams = local.Race->TeamsData();
        if (c.sample) {
            EXPECT_TRUE(debrief->AllCarData.empty());
            EXPECT_EQ(debrief->LocalPlayerLoadout, TeamLoadoutData{});
        } else {
            EXPECT_EQ(debrief->AllCarData.size(), static_cast<std::size_t>(local.Race->Cars.NumCarsExceptSafety()));
            EXPECT_EQ(debrief->LocalPlayerLoadout, teams->TryGetTeam(Team::Player)->LoadoutData);
            EXPECT_EQ(debrief->RivalPlayerLoadout, teams->TryGetTeam(Team::Rival)->LoadoutData);
        }

        UIDebriefScreen screen(stand.services, winnings);
        screen.TransitionIn();
        const std::size_t wallRows = c.sample ? 24u : debrief->AllCarData.size();
        ASSERT_EQ(screen.PitWall().size(), wallRows);
        ASSERT_EQ(screen.BestLaps().size(), static_cast<std::size_t>(UIDebriefScreen::k_tableRows));
        ASSERT_EQ(screen.BestPits().size(), static_cast<std::size_t>(UIDebriefScreen::k_tableRows));
        for (const auto& row : screen.PitWall()) EXPECT_EQ(row.name == "TST", c.sample) << row.rank;
        for (const auto& row : screen.BestLaps()) EXPECT_EQ(row.name == "TST", c.sample) << row.rank;
        if (c.sample) {
            EXPECT_EQ(screen.BestLaps()[0].time, "75.000") << "30 .. 120 at the source's 0.5";
            EXPECT_EQ(screen.BestPits()[0].time, "8.250") << "1.5 .. 15 at the source's 0.5";
        }
    }
}

// The sample rows: the draws' ranges, a pit-wall row's stints, retirement and look, and the
// sample tables' times and looks.
TEST(DebriefTableTest, SampleRowsFollowTheirDrawsAndLooks) {
    struct Draw {
        float value;
        int32_t oneToThree;
        float time;
    };
    // A source straying outside [0, 1) is held inside it.
    for (const Draw& d : {Draw{0.0f, 1, 30.0f}, Draw{0.5f, 2, 75.0f}, Draw{0.999f, 3, 119.91f}, Draw{1.0f, 3, 120.0f},
                          Draw{-0.5f, 1, 30.0f}, Draw{std::nanf(""), 1, 30.0f}}) {
        SCOPED_TRACE(d.value);
        DebriefRandom random(Draws({d.value}));
        EXPECT_EQ(random.Range(1, 4), d.oneToThree);
        EXPECT_NEAR(random.Range(30.0f, 120.0f), d.time, 0.01f);
        EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives its start";
    }

    // Three stints (0.7), soft from lap 0 (0.0) for three laps (0.99), hard (0.4) for two (0.5),
    // wet (0.9) after; retired (0.8 > 0.75) on lap 4 (0.5).
    DebriefRandom random(Draws({0.7f, 0.0f, 0.99f, 0.4f, 0.5f, 0.9f, 0.99f, 0.8f, 0.5f}));
    const DebriefPitWallRow row = DebriefSamplePitWallRow(5, random);
    EXPECT_FALSE(row.empty);
    EXPECT_EQ(row.name, "TST");
    EXPECT_EQ(row.rank, "6");
    EXPECT_EQ(row.stops, "2");
    const auto chart = TyreUsageChart({{ETyreType::Soft, 0}, {ETyreType::Hard, 3}, {ETyreType::Wet, 5}}, 8, 4);
    ASSERT_EQ(row.chart.size(), chart.size());
    for (std::size_t i = 0; i < chart.size(); ++i) {
        EXPECT_EQ(row.chart[i].tyre, chart[i].tyre) << i;
        EXPECT_EQ(row.chart[i].lapCount, chart[i].lapCount) << i;
        EXPECT_EQ(row.chart[i].shown, chart[i].shown) << i;
    }
    EXPECT_EQ(row.look.picture, DebriefPicture::TeamIcon);
    EXPECT_EQ(row.look.pictureTeam, Team::AITeam1) << "team number 5 / 2";
    EXPECT_EQ(row.look.styleTeam, Team::AITeam1);
    // One stint, not retired (0.75 is not above 0.75).
    DebriefRandom once(Draws({0.0f, 0.5f, 0.5f, 0.75f}));
    const DebriefPitWallRow single = DebriefSamplePitWallRow(0, once);
    EXPECT_EQ(single.stops, "0");
    ASSERT_EQ(single.chart.size(), 1u);
    EXPECT_EQ(single.chart[0].tyre, ETyreType::Hard);
    EXPECT_EQ(single.chart[0].lapCount, 8) << "to the end of the 8 laps";
    for (const auto& [index, picture, style] : {std::tuple{1, DebriefPicture::PlayerProfile, Team::Player},
                                                std::tuple{2, DebriefPicture::RivalProfile, Team::Rival},
                                                std::tuple{3, DebriefPicture::RivalProfile, Team::Rival}}) {
        DebriefRandom draws(Draws({0.0f}));
        const auto look = DebriefSamplePitWallRow(index, draws).look;
        EXPECT_EQ(look.picture, picture) << index;
        EXPECT_EQ(look.styleTeam, style) << index;
    }
    EXPECT_EQ(DebriefSamplePitWall(random).size(), 24u);

    // The tables: the best time in full, gaps with their sign; the player's look in row 0, the
    // rival's in row 2, else team number index's icon in team 3's style.
    DebriefRandom half(Draws({0.5f}));
    const auto laps = DebriefSampleLapTable(5, half);
    const auto pits = DebriefSamplePitTable(5, half);
    ASSERT_EQ(laps.size(), 5u);
    EXPECT_EQ(laps[0].time, "75.000");
    EXPECT_EQ(laps[1].time, "+15.142");
    EXPECT_EQ(pits[0].time, "8.250");
    EXPECT_EQ(pits[3].time, "+1.142");
    EXPECT_EQ(laps[4].rank, "5");
    EXPECT_EQ(laps[0].look.picture, DebriefPicture::PlayerProfile);
    EXPECT_EQ(laps[0].look.styleTeam, Team::Player);
    EXPECT_EQ(laps[2].look.picture, DebriefPicture::RivalProfile);
    EXPECT_EQ(laps[2].look.styleTeam, Team::Rival);
    EXPECT_EQ(laps[4].look.picture, DebriefPicture::TeamIcon);
    EXPECT_EQ(laps[4].look.pictureTeam, static_cast<Team>(4));
    EXPECT_EQ(laps[4].look.styleTeam, static_cast<Team>(3));
}

TEST(DebriefTableTest, TheBestTimeInFullThenGapsThenEmptyRows) {
    const auto rows = BuildDebriefTable({{0, 80.5f}, {1, 80.0f}, {2, 0.0f}, {3, 80.5f}}, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->carIndex, 1);
    EXPECT_EQ(rows[1]->carIndex, 0) << "stable: equal times keep the car order";
    EXPECT_EQ(rows[2]->carIndex, 3);
    EXPECT_FALSE(rows[3]);
    EXPECT_EQ(DebriefTimeText(0, rows[0]), "80.000");
    EXPECT_EQ(DebriefTimeText(1, rows[1]), "+0.500");
    EXPECT_EQ(DebriefTimeText(3, rows[3]), "-.---");

    // The payload's cars in the tables: names, times and each car's look; a row past the cars
    // that set a time is the empty row with the default picture.
    using Car = DebriefScreenPayload::CarData;
    const std::vector<Car> cars = {{"AAA", true, false, 0, 0.0f, 80.5f}, {"BBB", false, true, 1, 2.5f, 80.0f},
                                   {"CCC", false, false, 4, 3.0f, 0.0f}};
    const auto lapRows = DebriefRaceTable(cars, false, 3);
    ASSERT_EQ(lapRows.size(), 3u);
    EXPECT_EQ(lapRows[0].name, "BBB");
    EXPECT_EQ(lapRows[0].time, "80.000");
    EXPECT_EQ(lapRows[0].look.picture, DebriefPicture::RivalProfile);
    EXPECT_EQ(lapRows[1].name, "AAA");
    EXPECT_EQ(lapRows[1].time, "+0.500");
    EXPECT_EQ(lapRows[1].look.picture, DebriefPicture::PlayerProfile);
    EXPECT_EQ(lapRows[2].name, "---");
    EXPECT_EQ(lapRows[2].rank, "-");
    EXPECT_EQ(lapRows[2].time, "-.---");
    EXPECT_EQ(lapRows[2].look.picture, DebriefPicture::Default);
    const auto pitRows = DebriefRaceTable(cars, true, 3);
    EXPECT_EQ(pitRows[1].name, "CCC");
    EXPECT_EQ(pitRows[1].look.picture, DebriefPicture::TeamIcon);
    EXPECT_EQ(pitRows[1].look.pictureTeam, Team::AITeam3);
    EXPECT_EQ(pitRows[1].look.styleTeam, Team::AITeam3);
}

}  // namespace
}  // namespace pitlune

// The track loading screen's track-info markers as the screen composes them: made once from the
// flow's hook by the first visit, all hidden as each visit comes in, the race's (here the
// fallback scene's, with no race yet) shown and played, "TransitionOut" as it leaves; a scene
// without its marker only logged.
namespace pitlune {
namespace {

TEST(TrackLoadingScreenTest, TheTrackInfoMarkersAreMadeOnceAndTheRacesIsPlayedOverTheMapUntilTheScreenLeaves) {
    struct Case {
        const char* what;
        std::vector<std::string> markers;
        bool played;  // the fallback scene has a marker
    };
    const std::vector<Case> cases = {
        {"the fallback scene's marker", {"Race_CrescentPark", std::string(UITrackLoadingTrackInfos::k_fallbackRaceScene), "Race_Harbour"}, true},
        {"no marker for the scene", {"Race_CrescentPark", "Race_Harbour"}, false},
    };
    for (const Case& c : cases) {
        FlowStand stand;
        std::vector<std::string> logged;
        int32_t made = 0;
        UITrackLoadingScreen screen(stand.services);
        EXPECT_EQ(screen.TrackInfos(), nullptr) << c.what;
        stand.services.qualifying.trackInfos = [&] {
            ++made;
            std::vector<UITrackLoadingTrackInfos::TrackInfo> infos;
            for (const std::string& name : c.markers) infos.push_back({name, true, true, {}});
            return std::make_unique<UITrackLoadingTrackInfos>(
                UITrackLoadingTrackInfos::Services{[&](std::string_view t) { logged.emplace_back(t); }, [&](std::string_view t) { logged.emplace_back(t); }},
                std::move(infos));
        };
        for (int32_t visit = 0; visit < 2; ++visit) {
            logged.clear();
            screen.TransitionIn();
            ASSERT_NE(screen.TrackInfos(), nullptr) << c.what;
            EXPECT_EQ(made, 1) << c.what << ": made by the first visit only";
            const auto* fallback = screen.TrackInfos()->Find(UITrackLoadingTrackInfos::k_fallbackRaceScene);
            for (const std::string& name : c.markers) {
                EXPECT_EQ(screen.TrackInfos()->Find(name)->shown, name == UITrackLoadingTrackInfos::k_fallbackRaceScene) << c.what << " " << name;
            }
            if (c.played) {
                ASSERT_NE(fallback, nullptr);
                EXPECT_EQ(fallback->triggers.size(), 2u + 3u * static_cast<std::size_t>(visit)) << c.what;
                EXPECT_EQ(std::vector<std::string>(fallback->triggers.end() - 2, fallback->triggers.end()),
                          (std::vector<std::string>{"Reset", "Play"}))
                    << c.what;
                EXPECT_TRUE(logged.empty()) << c.what;
            } else {
                EXPECT_EQ(logged, std::vector<std::string>{"No UI marker found for Monza_Branded"}) << c.what;
            }
            screen.TransitionOut();
            if (c.played) {
                EXPECT_EQ(fallback->triggers.back(), "TransitionOut") << c.what;
            }
        }
    }
    // No hook: no markers, and the screen runs as before.
    FlowStand bare;
    UITrackLoadingScreen screen(bare.services);
    screen.TransitionIn();
    screen.Update();
    screen.TransitionOut();
    EXPECT_EQ(screen.TrackInfos(), nullptr);
}

}  // namespace
}  // namespace pitlune
