// The matchmaking row's race reports reach the game's collector: the race's end with its reason
// and result, a lost live race and an unresolved race, each as the collector's event; with no
// collector nothing is reported.

#include "features/platform_services/module/tests/PlatformCollectorFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pitlune::test {
namespace {

// The fixture's world with a race whose match id the race events read ("match-N").
class PlatformCollectorRaceTest : public PlatformCollectorFixture {
protected:
    PlatformCollectorRaceTest() {
        Quarn::Analytics::CollectorSettings settings;
        settings.utcNow = [] { return base::DateTime(2027, 3, 1, 11, 0, 0, base::DateTimeKind::Utc); };
        settings.persistentDataFolder = world.DataFolder();
        settings.race.currentMatchId = [this]() -> std::optional<std::string> { return "match-" + std::to_string(match); };
        raceServices = std::make_unique<Quarn::Analytics::AnalyticsServices>(settings);
        raceServices->CreateQuarnAnalytics().Init(Quarn::Analytics::AnalyticsConfigurationBuilder()
                                                      .WithAnalyticsProviders({Quarn::Analytics::AnalyticsProviderKind::Amplitude})
                                                      .Build());
        raceCollector = raceServices->GameCollector();
    }
    ~PlatformCollectorRaceTest() override {
        raceCollector.reset();
        raceServices.reset();
    }
    const std::vector<std::pair<std::string, EventParameters>>& RaceEvents() {
        return raceServices->Front()->ProviderOfKind(Quarn::Analytics::AnalyticsProviderKind::Amplitude)->events;
    }

    int match = 1;
    std::unique_ptr<Quarn::Analytics::AnalyticsServices> raceServices;
    std::shared_ptr<Quarn::Analytics::GameAnalyticsCollector> raceCollector;
};

TEST_F(PlatformCollectorRaceTest, EachRaceReportBecomesItsEventWithTheReasonAndResult) {
    const rows::MatchMakingAnalyticsHooks hooks = MakeMatchMakingAnalytics([this] { return raceCollector.get(); });
    ASSERT_TRUE(hooks.raceComplete && hooks.raceDisconnected && hooks.unresolvedRace);
    struct Case {
        const char* reason;
        RaceResult result;
        bool lost;  // the race was lost before its finish: the disconnection follows
        const char* won;
    };
    const Case cases[] = {
        {"finishedNormally", RaceResult::PlayerWon, false, "True"},
        {"manualForfeit", RaceResult::RivalWon, false, "False"},
        {"disconnected", RaceResult::RivalWon, true, "False"},
        {"forcedreboot", RaceResult::Draw, false, "False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ++match;
        const size_t before = RaceEvents().size();
        hooks.raceComplete(c.reason, c.result);
        if (c.lost) hooks.raceDisconnected();
        EXPECT_EQ(raceCollector->RaceEndReason, c.reason);
        ASSERT_EQ(RaceEvents().size(), before + (c.lost ? 2u : 1u));
        const auto& [name, payload] = RaceEvents()[before];
        EXPECT_EQ(name, "Race.Complete");
        ASSERT_TRUE(payload.contains("RaceWon"));
        EXPECT_EQ(payload["RaceWon"].get<std::string>(), c.won);
        if (c.lost) {
            EXPECT_EQ(RaceEvents()[before + 1].first, "Connection.Abort");
        }
    }
    // A second report of one match is the collector's to refuse: one event per match.
    const size_t before = RaceEvents().size();
    hooks.raceComplete("finishedNormally", RaceResult::PlayerWon);
    EXPECT_EQ(RaceEvents().size(), before);

    hooks.unresolvedRace();
    ASSERT_EQ(RaceEvents().size(), before + 1);
    EXPECT_EQ(RaceEvents().back().first, "Race.Unresolved");
}

TEST_F(PlatformCollectorRaceTest, WithoutACollectorTheReportsGoNowhere) {
    const rows::MatchMakingAnalyticsHooks hooks =
        MakeMatchMakingAnalytics([]() -> Quarn::Analytics::GameAnalyticsCollector* { return nullptr; });
    hooks.raceComplete("finishedNormally", RaceResult::PlayerWon);
    hooks.raceDisconnected();
    hooks.unresolvedRace();
    EXPECT_TRUE(RaceEvents().empty());
    EXPECT_TRUE(raceCollector->RaceEndReason.empty());
}

// The search's reports, the race scene's texts and the matchmaking screen's timer become the
// collector's events: the timers the track load sends run from the screen and the loader, an
// unknown scene text is not reported, and a failed search names its reason and state.
TEST_F(PlatformCollectorRaceTest, TheSearchTheSceneAndTheScreensTimerBecomeTheirEvents) {
    const auto lookup = [this] { return raceCollector.get(); };
    const rows::MatchMakingAnalyticsHooks hooks = MakeMatchMakingAnalytics(lookup);
    const std::function<void(std::string_view)> scene = MakeRaceSceneAnalytics(lookup);
    const std::function<void(bool)> timer = MakeMatchmakingTimerAnalytics(lookup);
    ASSERT_TRUE(hooks.matchmakingStarted && hooks.matchmakingInQueue && hooks.opponentFound && hooks.matchmakingFailed &&
                hooks.qualifyingComplete && hooks.boostEquipped && scene && timer);
    timer(true);
    hooks.matchmakingStarted();
    hooks.matchmakingInQueue();
    hooks.opponentFound();
    timer(false);
    scene("track load started");
    scene("something else");
    scene("track load finished");
    const int32_t startsBefore = raceCollector->TotalRaces();
    scene("race started");
    EXPECT_EQ(raceCollector->TotalRaces(), startsBefore + 1) << "the race start counts";
    hooks.qualifyingComplete();
    hooks.boostEquipped("1f0e2d3c-0000-4000-8000-000000000001");
    hooks.matchmakingFailed("User cancelled", 2.5f, "None");

    std::vector<std::string> names;
    for (const auto& [name, payload] : RaceEvents()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                               "Qualifying.Complete", "Boost.Equipped", "Track.Load.Failed"}));
    ASSERT_EQ(RaceEvents().size(), 7u);
    const EventParameters& load = RaceEvents()[3].second;
    EXPECT_GE(load["MatchmakingTime"].get<double>(), 0.0) << "the screen's timer ran";
    EXPECT_GE(load["TrackLoadTime"].get<double>(), 0.0);
    const EventParameters& boost = RaceEvents()[5].second;
    EXPECT_EQ(boost["Name"].get<std::string>(), "1f0e2d3c-0000-4000-8000-000000000001");
    EXPECT_EQ(boost["NumBoosts"].get<int64_t>(), 0) << "no cards hold that boost";
    const EventParameters& failed = RaceEvents()[6].second;
    EXPECT_EQ(failed["Reason"].get<std::string>(), "User cancelled");
    EXPECT_DOUBLE_EQ(failed["TimeMatchmaking"].get<double>(), 2.5);
    EXPECT_EQ(failed["MatchmakingState"].get<std::string>(), "None");
}

}  // namespace
}  // namespace pitlune::test
