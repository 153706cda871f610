// The race modes on their own: the qualifying lap-time formula, the lap-timing record, the
// qualifying end countdown with the players' and bots' ready-up, the start countdown, the
// race's sub-step rule and the safety car's call-out.

#include "net/realtime/race/QualifyingFinishCountdown.h"
#include "net/realtime/race/RaceCountDown.h"
#include "sim/math/HMathf.h"
#include "race/instance/LapTimingSession.h"
#include "race/instance/LocalRace.h"
#include "race/instance/QualifyingEndCountdownMode.h"
#include "race/instance/QualifyingTimesGenerator.h"
#include "race/instance/RaceCountdownMode.h"
#include "race/instance/RaceInProgressMode.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QZSimulation::testing {
namespace {

using KilnEngineNetStandard::HMathf;
using pitlune::ETyreType;
using pitlune::RaceMode;

// ---- Qualifying lap times ----

struct QualifyingFixture {
    // Track data and rules are shared with the generator, and each fixture owns a fresh pair, so a
    // test can change them without touching another test.
    std::shared_ptr<pitlune::ServerTrackData> track = std::make_shared<pitlune::ServerTrackData>();
    std::shared_ptr<pitlune::GameRules> rules = std::make_shared<pitlune::GameRules>();

    // Soft and wet tyres get different ranges so that a mix-up shows in the result. Medium times
    // are left unset, which a test below relies on. The tyre temperature factor runs from 1 at 30
    // degrees to 0.9 at 40.
    QualifyingFixture() {
        track->worstSoftTime = 50.0f;
        track->bestSoftTime = 40.0f;
        track->worstWetTime = 60.0f;
        track->bestWetTime = 48.0f;
        rules->ColdTyreTemperature = 30.0f;
        rules->HotTyreTemperature = 40.0f;
        rules->QualifyingSettings.HotLapMultiplier = 0.9f;
    }
    // The scale weighs the random value against the stat: 0 uses the stat alone, 1 the random
    // value alone. It is written to the shared rules before each generator is built and stays
    // there until the next call.
    float Time(float scale, float random, float stat, float temperature, ETyreType tyre = ETyreType::Soft,
               bool wet = false) {
        rules->QualifyingSettings.QualifyingRandomValueScale = scale;
        const QualifyingTimesGenerator generator(track, rules);
        return generator.GetQualifyingTimeForTyre(tyre, random, stat, wet, temperature);
    }
};

TEST(QualifyingTimesTest, BlendOfStatAndRandomPlacesTheTimeBetweenWorstAndBest) {
    QualifyingFixture f;
    // The factor is computed with the same Lerp instead of being written as 0.9f, so that its
    // rounding matches and the exact comparison below can hold.
    const float hot = HMathf::Lerp(1.0f, 0.9f, 1.0f);
    struct Case {
        const char* name;
        float scale, random, stat, temperature, expected;
    };
    // The soft range is 50 s at worst and 40 s at best. A blend of 0.5 gives 45 s and one of 0.25
    // gives 47.5 s. A stat of 1.5 is held at 1 and gives 40 s, not 35 s. At 20 degrees the tyre is
    // below the cold limit, so the factor stays 1.
    const std::vector<Case> cases{
        {"stat only: random ignored", 0.0f, 0.9f, 0.5f, 20.0f, 45.0f},
        {"stat only, other random", 0.0f, 0.1f, 0.5f, 20.0f, 45.0f},
        {"random only: stat ignored", 1.0f, 0.25f, 0.9f, 20.0f, 47.5f},
        {"best stat, cold", 0.0f, 0.0f, 1.0f, 30.0f, 40.0f},
        {"worst stat, hot", 0.0f, 0.0f, 0.0f, 45.0f, hot * 50.0f},
        {"blend clamped above 1", 0.0f, 0.0f, 1.5f, 20.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.Time(c.scale, c.random, c.stat, c.temperature), c.expected);
    }
    // Half-way between the tyre temperatures.
    const float h = HMathf::Lerp(1.0f, 0.9f, 0.5f);
    // At 35 degrees the factor is about 0.95, so the range becomes 47.5 to 38 s and its middle
    // 42.75 s. The factor is applied to both ends before blending, because another order could
    // round differently.
    EXPECT_EQ(f.Time(0.0f, 0.0f, 0.5f, 35.0f), HMathf::Lerp(h * 50.0f, h * 40.0f, 0.5f));
}

TEST(QualifyingTimesTest, RainStretchesTheTyresRangeAndNonCompoundsTakeNoTime) {
    QualifyingFixture f;
    // The multiplier is read from the rules, so the test still holds if its default is changed. It
    // stretches both ends of the wet range, which puts the middle at 54 s times the multiplier.
    const float wet = f.rules->QualifyingSettings.WetWeatherTimeMultiplier.GetValueForTyreType(ETyreType::Wet);
    const float worst = 60.0f * wet;
    const float best = 48.0f * wet;
    EXPECT_EQ(f.Time(0.0f, 0.0f, 0.5f, 20.0f, ETyreType::Wet, true), HMathf::Lerp(worst, best, 0.5f));
    // A result of 0 stands for no time at all, so callers must not take it for the fastest lap.
    EXPECT_EQ(f.Time(0.0f, 0.0f, 0.5f, 20.0f, ETyreType::None, true), 0.0f);
    EXPECT_EQ(f.Time(0.0f, 0.0f, 0.5f, 20.0f, ETyreType::Medium), 0.0f);  // the track has no medium times
}

TEST(QualifyingTimesTest, LapTimingSessionNeedsThreeRunsPerTyre) {
    LapTimingSession session;
    session.AddRun({ETyreType::Soft, 41.0f});
    // The hard run in between shows that runs are counted per tyre: after three runs in total,
    // soft still has only two.
    session.AddRun({ETyreType::Hard, 42.0f});
    session.AddRun({ETyreType::Soft, 40.5f});
    EXPECT_FALSE(session.HasFinishedRunsOn(ETyreType::Soft));
    session.AddRun({ETyreType::Soft, 40.0f});
    EXPECT_TRUE(session.HasFinishedRunsOn(ETyreType::Soft));
    // The times come back in the order they were driven, not sorted with the fastest first.
    EXPECT_EQ(session.GetQualifyingTimes(ETyreType::Soft), (std::vector<float>{41.0f, 40.5f, 40.0f}));
    EXPECT_FALSE(session.HasFinishedQualifyingRuns());
    // Soft alone does not finish the session. Hard already has one run and ends with four, so more
    // than three must count as finished too.
    for (ETyreType tyre : {ETyreType::Hard, ETyreType::Wet, ETyreType::Medium}) {
        for (int32_t i = 0; i < 3; ++i) session.AddRun({tyre, 45.0f});
    }
    EXPECT_TRUE(session.HasFinishedQualifyingRuns());
}

TEST(QualifyingTimesTest, EqualTimesStartInCarIndexOrder) {
    RaceStand<LocalRace> stand({}, 3, true, false);
    // Every car the same qualifying time: the track's soft range collapses to one value.
    stand.Race->TrackData->worstSoftTime = 45.0f;
    // The range is collapsed before the order is asked for. With best and worst equal, neither
    // stat nor random value can separate the cars.
    stand.Race->TrackData->bestSoftTime = 45.0f;
    const std::vector<int32_t> order = stand.Race->GetQualifyingTimesOrder();
    std::vector<int32_t> expected;
    // The list starts at 1 because the safety car, index 0, takes no part in qualifying. Ties need
    // a fixed order, or the same seed could give different grids.
    for (int32_t i = 1; i < stand.Race->Cars->NumCars(); ++i) expected.push_back(i);
    EXPECT_EQ(order, expected);
}

// ---- Qualifying end countdown ----

// The counts the player's client was sent, in order.
std::vector<uint16_t> CountsSent(DummyClient& client) {
    std::vector<uint16_t> counts;
    for (const auto& message : client.GetReceivedMessagesOfType<Messages::QualifyingFinishCountdown>(
             QZMessageTypes::QualifyingFinishCountdown)) {
        counts.push_back(message->Count);
    }
    return counts;
}

TEST(QualifyingEndCountdownTest, EveryoneReadyCutsTheCountdownToThreeSeconds) {
    RaceStand<LocalRace> stand({}, 3, true, false);
    // Every team is marked ready before the mode is entered, so the cut must come on the first
    // tick.
    for (const auto& team : stand.Race->Cars->Teams()) team->m_qualifyingReadiedUp = true;
    // The last argument supplies the moment at which bots ready up. A fixed 5 replaces the random
    // draw and keeps the test repeatable.
    QualifyingEndCountdownMode mode(stand.Race->Cars, stand.Link, 10.0f, true, 2, [] { return 5; });
    mode.Enter();
    mode.Update(0.033f);
    // The client is still sent the full 10 first, although the countdown already stands at 3 after
    // this same tick.
    EXPECT_EQ(CountsSent(*stand.Clients[0]).front(), 10);
    EXPECT_EQ(mode.Countdown(), 3.0f);
    int32_t ticks = 1;
    while (!mode.IsFinished() && ticks < 1000) {
        mode.Update(0.033f);
        ++ticks;
    }
    // From 3 s it takes 91 steps of 0.033 s, 3.003 s in all, to cross zero, which makes 92 with
    // the first tick. The range also accepts one tick less.
    EXPECT_GE(ticks, 91);
    EXPECT_LE(ticks, 92);
}

TEST(QualifyingEndCountdownTest, BotsReadyUpOnceTheCountdownFallsBelowTheirMoment) {
    RaceStand<LocalRace> stand({}, 3, true, false);
    auto rival = stand.Race->Cars->GetTeam(1);
    // Only a bot readies up by itself. With any other type in team 1 the loop below would run
    // until the countdown ended.
    ASSERT_EQ(rival->Type(), pitlune::ECarType::AIBot);
    QualifyingEndCountdownMode mode(stand.Race->Cars, stand.Link, 10.0f, true, 2, [] { return 5; });
    mode.Enter();
    EXPECT_EQ(mode.BotReadyUpTime(), 5);
    while (!rival->m_qualifyingReadiedUp && !mode.IsFinished()) mode.Update(0.033f);
    // The flag is set on the first tick below 5 s, so the countdown can be at most one step under
    // it, between 4.967 and 5.
    EXPECT_LT(mode.Countdown(), 5.0f);
    EXPECT_GT(mode.Countdown(), 5.0f - 0.033f);
    // The player never readied up: the rival's readiness reaches the player's screen.
    EXPECT_TRUE(stand.Clients[0]
                    ->GetReceivedMessagesOfType<Messages::QualifyingFinishCountdown>(
                        QZMessageTypes::QualifyingFinishCountdown)
                    .back()
                    ->RivalReady);
    EXPECT_FALSE(stand.Race->Cars->GetTeam(0)->m_qualifyingReadiedUp);
    // One ready side is not enough for the cut to three seconds, so the player keeps the remaining
    // time.
    EXPECT_GT(mode.Countdown(), 3.0f);
}

TEST(QualifyingEndCountdownTest, DefaultBotMomentIsBetweenFiveAndElevenSeconds) {
    // The moment is drawn at random, so the range is sampled many times. Both 5 and 11 are allowed
    // values.
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t moment = QualifyingEndCountdownMode::DrawBotReadyUpTime();
        EXPECT_GE(moment, 5);
        EXPECT_LE(moment, 11);
    }
}

// ---- Start countdown ----

TEST(RaceCountdownTest, CountsWholeSecondsDownAndFinishesOnTheTickThatSendsZero) {
    RaceStand<LocalRace> stand({}, 3, true, false);
    RaceCountdownMode::StartConditions conditions;
    conditions.Duration = 3.0f;
    RaceCountdownMode mode(conditions, stand.Race->Cars, stand.Link);
    mode.Enter();
    // Entering the mode settles the starting tyres, before any tick has run.
    EXPECT_TRUE(stand.Race->Cars->HaveInitialTyresBeenSet());
    std::vector<uint8_t> distinct;
    int32_t ticks = 0;
    while (!mode.IsFinished() && ticks < 1000) {
        mode.Update(0.033f);
        ++ticks;
        const auto counts = stand.Clients[0]->GetReceivedMessagesOfType<Messages::RaceCountDown>(QZMessageTypes::RaceCountdown);
        // The client's list holds all counts so far. Its size equals the ticks only if Enter sends
        // none and each tick sends exactly one.
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(ticks));
        // Repeated counts are collapsed, leaving one entry for each change.
        if (distinct.empty() || distinct.back() != counts.back()->Count) distinct.push_back(counts.back()->Count);
    }
    // The count is rounded up: 2.967 s left is still sent as 3, so 0 appears only once the time
    // has run out.
    EXPECT_EQ(distinct, (std::vector<uint8_t>{3, 2, 1, 0}));
    EXPECT_EQ(mode.CountdownInt(), 0);
    EXPECT_EQ(ticks, 91);  // 3 s of 0.033 s steps, the last one crossing 0
}

// ---- Race sub-steps ----

struct SubStepCase {
    const char* name;
    // A factor on the game mode's time warp, so the cases hold whatever the warp itself is.
    float scaleOfWarp;
    // How far TotalTicks must advance in each successive Update; 0 means the tick only saves up
    // time.
    std::vector<int32_t> subStepsPerTick;
};

// A tick's time is split into steps of one warp's length, and what is left over is carried on. At
// half the warp the first tick owes half a step and runs none; the second completes it. A far
// higher scale is taken in one long step, so the work per tick stays bounded.
TEST(RaceInProgressTest, TimeScaleDecidesTheSubStepsOfEachTick) {
    const std::vector<SubStepCase> cases{
        {"time scale equal to the warp", 1.0f, {1, 1, 1, 1}},
        {"twice the warp", 2.0f, {2, 2, 2, 2}},
        {"ten times the warp: one long step", 10.0f, {1, 1, 1, 1}},
        {"half the warp: every second tick", 0.5f, {0, 1, 0, 1}},
    };
    for (const SubStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stand, so no carried time or tick count leaks in from the case
        // before.
        RaceStand<LocalRace> stand({}, 3, true, false);
        ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
        auto mode = std::dynamic_pointer_cast<RaceInProgressMode>(stand.Race->CurrentMode());
        ASSERT_NE(mode, nullptr);
        auto& state = *stand.Race->RaceState();
        state.RaceTimeScale = state.GameModeTimeWarp * c.scaleOfWarp;
        std::vector<int32_t> steps;
        std::vector<float> simTime;
        for (std::size_t tick = 0; tick < c.subStepsPerTick.size(); ++tick) {
            const int32_t before = state.TotalTicks;
            const float simBefore = state.ElapsedSimTime;
            mode->Update(0.033f);
            // TotalTicks counts sub-steps and not calls of Update, so its growth is the number of
            // sub-steps run.
            steps.push_back(state.TotalTicks - before);
            simTime.push_back(state.ElapsedSimTime - simBefore);
        }
        EXPECT_EQ(steps, c.subStepsPerTick);
        if (c.scaleOfWarp == 10.0f) {
            // The single long step must cover the tick's whole simulated time. Only the first tick
            // is compared exactly, since later differences of a growing float sum can round.
            EXPECT_EQ(simTime.front(), state.RaceTimeScale * 0.033f);
        }
        if (c.scaleOfWarp == 1.0f) {
            // At equal scale each tick uses up exactly its own time. A remainder would build up
            // and in the end add a sub-step.
            EXPECT_EQ(mode->DtCarry(), 0.0f);
        }
    }
}

TEST(RaceInProgressTest, SafetyCarIsNotCalledOutOnTheLastTwoLaps) {
    struct Case {
        int32_t leaderLap;
        pitlune::ESafetyCarState expected;
    };
    SampleRaceOptions options;
    options.laps = 4;
    RaceStand<LocalRace> stand(options, 3, true, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    auto mode = std::dynamic_pointer_cast<RaceInProgressMode>(stand.Race->CurrentMode());
    ASSERT_NE(mode, nullptr);
    // Rank 1 is the leader, because rank 0 belongs to the safety car.
    ServerCar* leader = stand.Race->Cars->CarAtRaceRank(1);
    ASSERT_NE(leader, nullptr);
    // With 4 laps, the leader on lap 2 still has two laps after this one and the call-out is
    // allowed. From lap 3 on it is refused.
    for (const Case& c : {Case{1, pitlune::ESafetyCarState::WaitingInPit}, Case{2, pitlune::ESafetyCarState::WaitingInPit},
                          Case{3, pitlune::ESafetyCarState::NotInPlay}, Case{4, pitlune::ESafetyCarState::NotInPlay}}) {
        SCOPED_TRACE(c.leaderLap);
        leader->DebugSetLap(c.leaderLap);
        // The current state is passed in as NotInPlay each time, so no case builds on the result
        // of the one before. A granted call-out first leads to WaitingInPit, not straight onto the
        // track.
        EXPECT_EQ(mode->UpdateSafety(pitlune::ESafetyCarState::NotInPlay, true), c.expected);
        EXPECT_EQ(mode->UpdateSafety(pitlune::ESafetyCarState::NotInPlay, false), pitlune::ESafetyCarState::NotInPlay);
    }
}

TEST(RaceInProgressTest, FastTickEveryTickSlowTickEveryEighth) {
    RaceStand<LocalRace> stand({}, 3, true, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Race));
    auto mode = std::dynamic_pointer_cast<RaceInProgressMode>(stand.Race->CurrentMode());
    ASSERT_NE(mode, nullptr);
    // Clearing the recording here leaves only the messages of the 16 updates that follow.
    stand.Recorder->Messages.clear();
    for (int32_t i = 0; i < 16; ++i) mode->Update(0.033f);
    std::vector<int32_t> slowAt;
    int32_t fast = 0;
    for (std::size_t i = 0; i < stand.Recorder->Messages.size(); ++i) {
        const auto type = static_cast<QZMessageTypes>(stand.Recorder->Messages[i][0]);
        if (type == QZMessageTypes::RaceTickFast) ++fast;
        // A slow tick is placed by the number of fast ticks sent before it. Differences between
        // these places count ticks, whichever of the two a tick sends first.
        if (type == QZMessageTypes::RaceTickSlow) slowAt.push_back(fast);
    }
    EXPECT_EQ(fast, 16);
    // The race's first tick sends one; then every 8th tick does.
    ASSERT_FALSE(slowAt.empty());
    // Only the spacing is checked, because the phase depends on the ticks run before the recording
    // was cleared. Places 3 and 11, for example, would pass.
    for (std::size_t i = 1; i < slowAt.size(); ++i) EXPECT_EQ(slowAt[i] - slowAt[i - 1], 8);
}

}  // namespace
}  // namespace QZSimulation::testing
