// The race events through a match's story: the counters of a race start by play day,
// "Race.Complete" once per match with "RacesWon" counted first, the completed-race events and
// the flag-gated marketing event of the second race.
#include "analytics/tests/CollectorFixture.h"
#include "app/game/Diagnostics.h"

namespace Quarn::Analytics {
namespace {

using namespace test;

// The callbacks given to the collector read the fields below at the moment they are called, so a
// test steers it by assigning matchId, easyRace or marketingFlag between calls. What the collector
// does through them is kept in racesWonWhenBuilt, unresolvedCleared and marketing, a second record
// to check beside the logged events.
class RaceEventsTest : public CollectorFixture {
protected:
    void Configure(CollectorSettings& settings) override {
        settings.race.currentMatchId = [this] { return matchId; };
        settings.race.firstRunEasyRace = [this] { return easyRace; };
        settings.race.firstRunPracticeRace = [] { return false; };
        settings.race.addRacePayload = [](AnalyticsPayload& payload) { payload.Add("RaceMode", "Race"); };
        // Runs while "Race.Complete" is being built, so the win count read here shows whether the
        // win was added before the payload was made. Reading it after RaceComplete returns could
        // not tell the two orders apart.
        settings.race.addRaceCompleteKeys = [this](AnalyticsPayload& payload, RaceResult) {
            racesWonWhenBuilt = collector->GetRacesWon();
            payload.Add("FinalPosition1", 1);
        };
        settings.race.featureFlagEnabled = [this](const std::string& flag) { return flag == "SendBrazeRaceEvents" && marketingFlag; };
        settings.race.customerEngagementEvent = [this](const std::string& name) { marketing.push_back(name); };
        settings.race.clearUnresolvedRace = [this] { ++unresolvedCleared; };
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& event : Events()) names.push_back(event.first);
        return names;
    }

    std::optional<std::string> matchId;
    bool easyRace = false;
    bool marketingFlag = true;
    // No real count is -1, so a payload that was never built is not mistaken for one that saw zero
    // wins.
    int32_t racesWonWhenBuilt = -1;
    int unresolvedCleared = 0;
    std::vector<std::string> marketing;
};

// A day later the daily count starts over at 1 while the total goes on to 3. Two starts on one day
// count as a single day played.
TEST_F(RaceEventsTest, RaceStartsCountRunsPerPlayDay) {
    collector->RaceStarted();
    collector->RaceStarted();
    EXPECT_EQ(collector->TotalRaces(), 2);
    EXPECT_EQ(collector->GetRacesStartedToday(), 2);
    EXPECT_EQ(collector->NumDaysPlaying(), 1);
    now = now + base::TimeSpan::FromDays(1);
    collector->RaceStarted();
    EXPECT_EQ(collector->GetRacesStartedToday(), 1);
    EXPECT_EQ(collector->NumDaysPlaying(), 2);
    EXPECT_EQ(collector->TotalRaces(), 3);
}

TEST_F(RaceEventsTest, AMatchIsReportedOnceAndItsCountsFollow) {
    collector->RaceComplete(RaceResult::PlayerWon);  // no race
    EXPECT_TRUE(Events().empty());
    // Without a new id in each pass the completion would be refused as a repeat. Race 3 is the one
    // loss, so seven completions give six wins. With the call before the loop and the repeat in
    // pass 2, RaceComplete runs nine times, and the two refused calls must leave the counters and
    // the unresolved-race callback untouched.
    for (int race = 1; race <= 7; ++race) {
        matchId = "match-" + std::to_string(race);
        collector->RaceComplete(race == 3 ? RaceResult::RivalWon : RaceResult::PlayerWon);
        if (race == 2) {
            collector->RaceComplete(RaceResult::PlayerWon);  // the same match again
            EXPECT_EQ(marketing, (std::vector<std::string>{"braze_pqv_easy_race_1_complete"}));
        }
    }
    EXPECT_EQ(collector->TotalRacesCompleted(), 7);
    EXPECT_EQ(collector->GetRacesWon(), 6);
    EXPECT_EQ(racesWonWhenBuilt, 6);  // counted before the event was built
    EXPECT_EQ(unresolvedCleared, 7);
    EXPECT_EQ(marketing.size(), 1u);
    const auto names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Race.Complete"), 7);
    EXPECT_EQ(names.back(), "RaceComplete7");
    EXPECT_TRUE(Events().back().second.empty());
    // The seventh completion logs "Race.Complete" and then the bare "RaceComplete7", so the full
    // payload is the last but one.
    const EventParameters& complete = Events()[Events().size() - 2].second;
    EXPECT_EQ(complete["RaceWon"], "True");
    EXPECT_EQ(complete["RaceMode"], "Race");
    EXPECT_EQ(complete["CumulativeRunsToday"], 0);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Trying to report RaceComplete but Game.Race is NULL!"), std::string::npos);
    EXPECT_NE(lines[1].find("Trying to report RaceComplete for a race that was already reported - Reason: "), std::string::npos);
}

// While firstRunEasyRace is true a repeated id is accepted, and both completions count. The test
// above finds its marketing event after two completions; with the flag off the list stays empty at
// the same count.
TEST_F(RaceEventsTest, TheMarketingEventWaitsForItsFlagAndTheEasyRaceRepeats) {
    marketingFlag = false;
    easyRace = true;
    matchId = "easy";
    collector->RaceComplete(RaceResult::PlayerWon);
    collector->RaceComplete(RaceResult::PlayerWon);  // the first-run easy race reuses its match id
    EXPECT_EQ(collector->TotalRacesCompleted(), 2);
    EXPECT_TRUE(marketing.empty());
}

TEST_F(RaceEventsTest, MatchmakingAndTrackLoadCarryTheirTimers) {
    collector->RaceEndReason = "manualForfeit";
    collector->PausedDuringRace = true;
    collector->MatchmakingStart();
    EXPECT_TRUE(collector->RaceEndReason.empty());
    EXPECT_FALSE(collector->PausedDuringRace);
    collector->TrackLoadStart();
    collector->TrackLoadFinish();
    const auto& [name, payload] = Events().back();
    EXPECT_EQ(name, "Track.Load");
    // MatchmakingStart does not start this timer: that is MatchMakingStartTimer's work, which is
    // not called here, and -1 reports the missing time.
    EXPECT_EQ(payload["MatchmakingTime"].get<double>(), -1.0);  // never started
    EXPECT_GE(payload["TrackLoadTime"].get<double>(), 0.0);
    EXPECT_EQ(OwnKeys(payload), (std::vector<std::string>{"RaceMode", "MatchmakingTime", "TrackLoadTime"}));
    collector->QualifyingComplete();
    EXPECT_EQ(OwnKeys(Events().back().second), (std::vector<std::string>{"RaceMode", "EnrollmentRace"}));
}

// The matchmake reply's frame has a deadline: "Matchmake.InQueue" is built on a later frame (or
// when something else reaches the providers first), from the values of the moment it was logged,
// and keeps its place and its number before the events logged after it.
TEST_F(RaceEventsTest, TheQueueEventIsBuiltLaterFromTheValuesOfItsMomentInItsPlace) {
    services->Front()->laterFrameEvents = 2;
    collector->RaceStarted();
    for (const bool byFrame : {true, false}) {
        SCOPED_TRACE(byFrame ? "built by a later frame" : "built before the next event");
        // Undoes the pass before, which left the balance at 17 and the club empty; otherwise the
        // second pass would change nothing after logging.
        facts = FullPlayer();
        AnalyticsPayload expected;
        // Built before the event is logged and from the same facts, so this is the payload the
        // event must end up with, whatever changes before it is built.
        collector->AddStandardPayload(expected);
        const std::size_t before = Events().size();
        // Read before logging, this is the number the queue event must carry; an event logged
        // after it gets order + 1.
        const int32_t order = services->Front()->EventOrder();
        collector->MatchmakingInQueue();
        EXPECT_EQ(Events().size(), before);
        // Changed after the event was logged: the event does not see it.
        facts.softCurrency = 17;
        facts.club.reset();
        collector->RaceStarted();
        if (byFrame) {
            world.RunFrame();
            services->Front()->DeliverWaitingEvents();
            ASSERT_EQ(Events().size(), before + 1);
        } else {
            collector->MatchmakingFoundOpponent();
            ASSERT_EQ(Events().size(), before + 2);
            EXPECT_EQ(Events().back().first, "Matchmake.FoundOpponent");
            EXPECT_EQ(Events().back().second["SoftCurrencyBalance"], 17);
            EXPECT_EQ(Events().back().second["event_order"], order + 1);
        }
        const auto& [name, payload] = Events()[before];
        EXPECT_EQ(name, "Matchmake.InQueue");
        EXPECT_EQ(payload["event_order"], order);
        // A copy, since the session's two keys have to go before the comparison: expected was
        // filled by AddStandardPayload alone and lacks them.
        EventParameters own = payload;
        own.erase("session_id");
        own.erase("event_order");
        EXPECT_EQ(own, expected.Json());
    }
}

TEST_F(RaceEventsTest, ABadConnectionIsReportedOncePerMatchmakingAndAnAbortSaysHowLongItWasAway) {
    collector->MatchMakingStartTimer();
    collector->OnConnectionQualityChanged({true, 0, 0.0f, 40});
    // The good reading before this logs nothing, this first bad one logs the event, and the next
    // bad one is dropped until MatchMakingStartTimer runs again. The packet loss of -1 is reported
    // as null, while the jitter of 12.5 goes through as it is.
    collector->OnConnectionQualityChanged({false, -1, 12.5f, 300});
    collector->OnConnectionQualityChanged({false, 5, 1.0f, 200});
    ASSERT_EQ(Names(), (std::vector<std::string>{"Connection.Issue"}));
    const EventParameters& issue = Events().back().second;
    EXPECT_TRUE(issue["ConnectionPacketLoss"].is_null());
    EXPECT_EQ(issue["ConnectionJitter"].get<double>(), 12.5);
    EXPECT_EQ(issue["NetworkType"], "No Connection");
    collector->MatchMakingStartTimer();
    collector->OnConnectionQualityChanged({false, 5, 1.0f, 200});
    EXPECT_EQ(Events().size(), 2u);

    collector->RaceDisconnect();
    EXPECT_EQ(Events().back().second["BackgroundTime"], 0);
    collector->PausedDuringRace = true;
    // Both times are taken before now moves on. With the pause at T, the resume is at T + 90 s and
    // the abort at T + 100 s: 90 seconds away, 10 since the return. These are reported as text,
    // whereas the abort without a pause gives BackgroundTime as the number 0.
    collector->TimeOfPause = now;
    collector->TimeOfResume = now + base::TimeSpan::FromSeconds(90);
    now = now + base::TimeSpan::FromSeconds(100);
    collector->RaceDisconnect();
    const EventParameters& abort = Events().back().second;
    EXPECT_EQ(OwnKeys(abort), (std::vector<std::string>{"NetworkType", "CausedByBackGrounding", "BackgroundTime", "TimeSinceBackground",
                                                         "RaceMode"}));
    EXPECT_EQ(abort["BackgroundTime"], "90");
    EXPECT_EQ(abort["TimeSinceBackground"], "10");

    collector->MatchmakingFailed("User cancelled", 4.5f, "InMatchmakingQueue");
    EXPECT_EQ(Events().back().first, "Track.Load.Failed");
    EXPECT_EQ(Events().back().second["MatchmakingState"], "InMatchmakingQueue");
    EXPECT_EQ(unresolvedCleared, 1);
}

// The frame-rate window a race start opens: the run's counter is reset (made when missing), the
// average counts the frames since the start, and five seconds in the first seconds' rate is kept
// while a faster stretch after it raises the average and the maximum only.
TEST_F(RaceEventsTest, ARaceStartOpensTheFrameRateWindowTheRaceEventsReport) {
    // Update follows each frame, so the collector sees them one by one. Count and rate together
    // give the time: 90 frames at 30 make three seconds.
    auto frames = [this](int count, double framesPerSecond) {
        for (int i = 0; i < count; ++i) {
            world.RunFrame(framesPerSecond);
            collector->Update();
        }
    };
    auto keys = [this] {
        AnalyticsPayload payload;
        collector->AddFrameRate(payload);
        return payload.Json();
    };
    // One second of frames. If they leaked into the window, the early average would be 100 frames
    // in 4 seconds, 25 instead of 30, and the minimum would be 10.
    frames(10, 10.0);  // a slow stretch before the race: left out of its window
    ASSERT_FALSE(pitlune::Diagnostics::Exists());
    collector->RaceStarted();
    ASSERT_TRUE(pitlune::Diagnostics::Exists()) << "made by the collector";
    EXPECT_EQ(keys()["FrameRateMin"], 0) << "reset at the start";
    frames(90, 30.0);
    EventParameters early = keys();
    EXPECT_NEAR(early["FrameRateAverage"].get<double>(), 30.0, 0.5);
    EXPECT_NEAR(early["FrameRate"].get<double>(), 30.0, 0.5) << "the average until five seconds have passed";
    EXPECT_EQ(early["FrameRateMin"], 30);
    EXPECT_EQ(early["FrameRateMax"], 30);
    // Brings the window to six seconds, so the first five seconds' rate is settled at 30 before
    // the faster frames begin.
    frames(90, 30.0);    // past five seconds
    frames(180, 60.0);   // three seconds at 60
    EventParameters late = keys();
    EXPECT_NEAR(late["FrameRate"].get<double>(), 30.0, 0.5) << "the first five seconds' rate";
    // 90 + 90 + 180 frames in 3 + 3 + 3 seconds make 40. Averaging the frames' own rates would
    // give 45 instead, so the tolerance of 0.5 tells the two methods apart.
    EXPECT_NEAR(late["FrameRateAverage"].get<double>(), 360.0 / 9.0, 0.5);
    EXPECT_EQ(late["FrameRateMin"], 30);
    EXPECT_EQ(late["FrameRateMax"], 60);
}

}  // namespace
}  // namespace Quarn::Analytics
