// The drag-reduction system: when a car may open it, its open time and cool-down, the boosted
// caches and when they are in force, the AI's strategies, and the race-start cool-down policy.

#include "base/Format.h"
#include "sim/cars/DrsManager.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using Access = ServerCarTestAccess;
using pitlune::DrsAutoActivationStrategy;
using pitlune::DrsStartCooldownStrategy;
using pitlune::ECarType;
using State = ServerCar::DrsState;
using Level = pitlune::testing::RecordingLogger::Level;

// Rules whose race start puts no restriction on the DRS and whose reach is one second.
std::shared_ptr<pitlune::GameRules> DrsRules() {
    auto rules = testing::MakeCarTestRules();
    // The three values are the strategy, the fixed cool-down in seconds and the laps to complete;
    // the race-start test below passes 4.5 and 2 for the last two.
    rules->DrsConfig.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::None, 0.0f, 0};
    rules->DrsConfig.ActivationConfig.MaxGapTime = 1.0f;
    return rules;
}

// Mid-range stats with a DRS stat of half the card cap (the generated loadouts carry none).
pitlune::CarStats StatsWithDrs(const pitlune::GameRules& rules, float level = 0.5f) {
    pitlune::CarStats stats = rules.CreateLoadout(level, false);
    // A stat below the cap keeps the car's own scale distinguishable from a forced maximum, which
    // gives a scale of exactly 1.
    stats.m_rearWing.DRS = rules.MinMaxStats.MaxedStatValues.DRS.CardTotal() / 2;
    return stats;
}

// The safety car, a leader and a car half a second behind it, on the oval.
struct DrsRace {
    // Cars join before Start and get their track distances after it, so 500 against 490 is what
    // UpdateRaceRank has to rank. The gaps are written last as exact values, and 0.5 lies inside
    // the one-second reach of DrsRules. Left like this, the chaser is Ready once its state is
    // refreshed.
    explicit DrsRace(std::shared_ptr<pitlune::GameRules> rules = DrsRules(), ECarType chaserType = ECarType::AI)
        : race(testing::OvalLayout(), std::move(rules)) {
        race.AddSafetyCar();
        leader = &race.AddCar(ECarType::AI, pitlune::Team::AITeam1, 0, 0, StatsWithDrs(*race.Rules));
        chaser = &race.AddCar(chaserType, chaserType == ECarType::AIBot ? pitlune::Team::Rival : pitlune::Team::AITeam2,
                              1, 0, StatsWithDrs(*race.Rules));
        race.Start();
        leader->SetTrackDistance(500.0f);
        chaser->SetTrackDistance(490.0f);
        race.Cars->UpdateRaceRank();
        leader->GapTime = 0.0f;
        chaser->GapTime = 0.5f;
    }

    ServerCarManager& Manager() { return *race.Cars; }

    testing::TestRace race;
    ServerCar* leader = nullptr;
    ServerCar* chaser = nullptr;
};

void WithoutDrsStat(ServerCar& car) {
    pitlune::CarStats stats = car.CarStats();
    stats.m_rearWing.DRS = 0;
    car.SetCarStats(stats);
}

TEST(DrsStateTest, StateFollowsTheCarAndTheRace) {
    // Each row starts from a new race in which the chaser would be Ready, and departs from it
    // through arrange. ofLeader has the leader judged instead of the chaser.
    struct Case {
        const char* name;
        std::function<void(DrsRace&)> arrange;
        State expected;
        bool ofLeader = false;
    };
    // The limits differ in which side they belong to: a gap of exactly 1.0 still counts as within
    // reach, but a tyre condition of exactly the minimum, 0.4 against 0.4, already rules the DRS
    // out.
    const Case cases[] = {
        {"close behind", [](DrsRace&) {}, State::Ready},
        {"the leader", [](DrsRace&) {}, State::Inactive, true},
        {"gap exactly the reach", [](DrsRace& r) { r.chaser->GapTime = 1.0f; }, State::Ready},
        {"gap beyond the reach", [](DrsRace& r) { r.chaser->GapTime = 1.25f; }, State::Inactive},
        {"feature disabled",
         [](DrsRace& r) { r.chaser->DrsBuff.Config.FeatureState = pitlune::DrsFeatureState::Disabled; },
         State::Inactive},
        {"finished", [](DrsRace& r) { Access::Finished(*r.chaser) = true; }, State::Inactive},
        {"no DRS stat", [](DrsRace& r) { WithoutDrsStat(*r.chaser); }, State::Inactive},
        {"no DRS stat, bots forced to the maximum",
         [](DrsRace& r) {
             WithoutDrsStat(*r.chaser);
             // The chaser is of type AI, which the Bots flag covers, so the forced scale of 1
             // makes up for the missing stat. The Players flag in the next row does not cover it.
             r.chaser->DrsBuff.Config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Bots;
         },
         State::Ready},
        {"no DRS stat, only players forced",
         [](DrsRace& r) {
             WithoutDrsStat(*r.chaser);
             r.chaser->DrsBuff.Config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Players;
         },
         State::Inactive},
        {"worn tyres", [](DrsRace& r) { r.chaser->TyreCondition = 0.0f; }, State::Inactive},
        {"tyres at the minimum",
         [](DrsRace& r) {
             r.chaser->DrsBuff.Config.ActivationConfig.MinTyreConditionForDrs = 0.4f;
             r.chaser->TyreCondition = 0.4f;
         },
         State::Inactive},
        {"in the pit lane", [](DrsRace& r) { r.chaser->InPitLane = true; }, State::Inactive},
        {"safety car out", [](DrsRace& r) { r.race.State->IsSafetyCarActive = true; }, State::Inactive},
        {"open",
         [](DrsRace& r) {
             // The state follows from the timers: open time still running makes it Active although
             // TryOpenDrs was not called. The cooling-down row does the same with the other timer.
             r.chaser->DrsTimers.BoostTimeCurrent = 2.0f;
             r.chaser->DrsTimers.BoostTimeMax = 5.0f;
         },
         State::Active},
        {"cooling down",
         [](DrsRace& r) {
             r.chaser->DrsTimers.CooldownCurrent = 2.0f;
             r.chaser->DrsTimers.CooldownMax = 5.0f;
         },
         State::OnCooldown},
        {"activation laps still to drive",
         [](DrsRace& r) {
             // The counter holds the lap being driven, so with two laps required a car on lap 2
             // has completed one and must wait; on lap 3 it has completed both.
             r.chaser->DrsBuff.Config.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::CompletedLaps, 0.0f, 2};
             Access::Lap(*r.chaser) = 2;
         },
         State::OnCooldown},
        {"activation laps driven",
         [](DrsRace& r) {
             r.chaser->DrsBuff.Config.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::CompletedLaps, 0.0f, 2};
             Access::Lap(*r.chaser) = 3;
         },
         State::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrsRace r;
        c.arrange(r);
        ServerCar& car = c.ofLeader ? *r.leader : *r.chaser;
        car.UpdateDrsState();
        EXPECT_EQ(car.DrsBuff.DrsState, c.expected);
    }
}

TEST(DrsStateTest, ScaleIsTheStatOverTheCardCapUnlessForced) {
    DrsRace r;
    const auto& caps = r.race.Rules->MinMaxStats.MaxedStatValues.DRS;
    const float stat = r.chaser->CarStats().DRS(1.0f);
    ASSERT_GT(stat, 0.0f);
    EXPECT_FLOAT_EQ(r.chaser->DrsScale(), stat / static_cast<float>(caps.CardTotal()));
    EXPECT_TRUE(r.chaser->HasDrsStat());

    r.chaser->DrsBuff.Config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Bots;
    EXPECT_EQ(r.chaser->DrsScale(), 1.0f);
    // The safety car belongs to no team class.
    r.race.Cars->GetSafetyCar()->DrsBuff.Config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Bots;
    EXPECT_NE(r.race.Cars->GetSafetyCar()->DrsScale(), 1.0f);

    // This edits the rules of the whole race, so it comes last. A cap with a zero base must give a
    // scale of plain 0, not infinity or NaN.
    r.race.Rules->MinMaxStats.MaxedStatValues.DRS.Base = 0;
    EXPECT_EQ(r.leader->DrsScale(), 0.0f);
}

TEST(DrsStateTest, CompletedLapsReportTheShareStillToDrive) {
    DrsRace r;
    ServerCar& car = *r.chaser;
    car.DrsBuff.Config.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::CompletedLaps, 0.0f, 2};
    const float lap = r.race.Layout->TrackDistance;
    struct Case {
        int32_t lap;
        float lapShare;
        bool completed;
        float progress;
    };
    // The expected progress is the number of laps still to drive, held at 1. Half-way round lap 1
    // of 2 leaves 1.5 laps, reported as 1; a quarter into lap 2 leaves 0.75; three quarters into
    // it leaves 0.25; at the start of lap 3 nothing is left and the DRS is released.
    const Case cases[] = {{1, 0.5f, false, 1.0f}, {2, 0.25f, false, 0.75f}, {2, 0.75f, false, 0.25f}, {3, 0.0f, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lap) + " " + ::testing::PrintToString(c.lapShare));
        Access::Lap(car) = c.lap;
        // Lap counter and distance have to agree: lap 2 with a share of 0.25 stands at 1.25 lap
        // lengths.
        car.SetTrackDistance(lap * static_cast<float>(c.lap - 1) + lap * c.lapShare);
        EXPECT_EQ(car.IsActivationLapCompleted(), c.completed);
        EXPECT_NEAR(car.ActivationProgress(), c.progress, 1e-4f);
        EXPECT_NEAR(car.DrsCooldownProgress(), c.progress, 1e-4f);
        EXPECT_EQ(car.CanUseDrs(), c.completed);
    }
}

TEST(DrsTimingTest, OpensForItsDurationThenCoolsDown) {
    DrsRace r;
    ServerCar& car = *r.chaser;
    const auto& activation = r.race.Rules->DrsConfig.ActivationConfig;
    const float duration = activation.Duration->Get(car.DrsScale());
    const float cooldown = activation.CoolDown->Get(car.DrsScale());
    testing::CarLogCapture log;

    EXPECT_FALSE(car.TryOpenDrs()) << "not ready before the state is refreshed";
    // A step of zero refreshes the state without using up time. TryOpenDrs goes by the stored
    // state, so before this call it refuses even though the conditions are met.
    car.UpdateDrs(0.0f);
    ASSERT_EQ(car.DrsBuff.DrsState, State::Ready);
    ASSERT_TRUE(car.TryOpenDrs());
    EXPECT_EQ(car.DrsBuff.DrsState, State::Active);
    EXPECT_EQ(car.DrsTimers.BoostTimeCurrent, duration);
    EXPECT_EQ(car.DrsTimers.BoostTimeMax, duration);
    EXPECT_EQ(log.Count("activated DRS"), 1);
    EXPECT_FALSE(car.TryOpenDrs()) << "already open";

    const float dt = 0.25f;
    int steps = 0;
    // The limit of 1000 steps, 250 simulated seconds, turns a state that fails to change into a
    // failed check instead of an endless loop.
    while (car.DrsBuff.DrsState == State::Active && steps < 1000) {
        car.UpdateDrs(dt);
        ++steps;
    }
    // The timer can run out inside a step, so the total may be off by up to one step: a duration
    // of 5.1 would take 21 steps, or 5.25 seconds.
    EXPECT_NEAR(static_cast<float>(steps) * dt, duration, dt);
    EXPECT_EQ(car.DrsBuff.DrsState, State::OnCooldown);
    EXPECT_EQ(car.DrsTimers.CooldownMax, cooldown);
    EXPECT_FALSE(car.TryOpenDrs());

    steps = 0;
    while (car.DrsBuff.DrsState == State::OnCooldown && steps < 1000) {
        car.UpdateDrs(dt);
        ++steps;
    }
    EXPECT_NEAR(static_cast<float>(steps) * dt, cooldown, dt);
    EXPECT_EQ(car.DrsBuff.DrsState, State::Ready);
}

TEST(DrsTimingTest, SafetyCarClosesAnOpenSystemAndFreezesItsCooldown) {
    DrsRace r;
    ServerCar& car = *r.chaser;
    car.UpdateDrs(0.0f);
    ASSERT_TRUE(car.TryOpenDrs());
    car.UpdateDrs(0.5f);
    const float full = r.race.Rules->DrsConfig.ActivationConfig.CoolDown->Get(car.DrsScale());

    r.race.State->IsSafetyCarActive = true;
    // The safety car ends the open time at once and the full cool-down is set in the same update,
    // without this step's 0.5 taken off. The state is Inactive and not OnCooldown, so the safety
    // car outranks the timer.
    car.UpdateDrs(0.5f);
    EXPECT_EQ(car.DrsTimers.BoostTimeCurrent, 0.0f);
    EXPECT_EQ(car.DrsTimers.CooldownCurrent, full);
    EXPECT_EQ(car.DrsBuff.DrsState, State::Inactive);
    // Five more seconds pass with the cool-down standing still. It first runs down in the update
    // after the safety car is gone, to full - 0.5.
    for (int i = 0; i < 10; ++i) car.UpdateDrs(0.5f);
    EXPECT_EQ(car.DrsTimers.CooldownCurrent, full);

    r.race.State->IsSafetyCarActive = false;
    car.UpdateDrs(0.5f);
    EXPECT_EQ(car.DrsTimers.CooldownCurrent, full - 0.5f);
    EXPECT_EQ(car.DrsBuff.DrsState, State::OnCooldown);
}

TEST(DrsTimingTest, ProgressSharesAndTheirSetters) {
    DrsRace r;
    ServerCar& car = *r.chaser;
    // Nothing has run yet: the shares are 0, not a division by zero.
    EXPECT_EQ(car.DrsBoostTimeProgress(), 0.0f);
    EXPECT_EQ(car.DrsCooldownProgress(), 0.0f);

    // The setters multiply a share by the maximum, so the maxima must be in place first: 0.25 of 8
    // gives 2, and 0.5 of 20 gives 10.
    car.DrsTimers.BoostTimeMax = 8.0f;
    car.DrsTimers.CooldownMax = 20.0f;
    car.SetDrsBoostTimeProgress(0.25f);
    car.SetDrsCooldownProgress(0.5f);
    EXPECT_EQ(car.DrsTimers.BoostTimeCurrent, 2.0f);
    EXPECT_EQ(car.DrsTimers.CooldownCurrent, 10.0f);
    EXPECT_EQ(car.DrsBoostTimeProgress(), 0.25f);
    EXPECT_EQ(car.DrsCooldownProgress(), 0.5f);
    // 30 of 20 would be a share of 1.5; the getter holds it at 1.
    car.DrsTimers.CooldownCurrent = 30.0f;
    EXPECT_EQ(car.DrsCooldownProgress(), 1.0f);

    EXPECT_FLOAT_EQ(car.DrsCooldownMaxInMilliseconds(),
                    r.race.Rules->DrsConfig.ActivationConfig.CoolDown->Get(car.DrsScale()) * 1000.0f);
}

TEST(DrsCacheTest, BoostedCachesRaiseTheNormalValuesAndAreKeptUntilTheyChange) {
    DrsRace r;
    ServerCar& car = *r.chaser;
    testing::CarLogCapture log;
    car.DrsBuff.DrsState = State::Ready;
    car.ApplyDrsBoost();
    EXPECT_EQ(log.Count("Straights"), 1);
    EXPECT_EQ(log.Count("Corners"), 1);

    // The held pointers keep the first caches alive. The pointer comparisons further down rely on
    // that, since the address of a freed cache could be reused by a new one and look unchanged.
    const auto normal = car.GetNormalCarPerformanceCache();
    const auto straights = car.GetDrsCarPerformanceCacheOnStraights();
    const auto corners = car.GetDrsCarPerformanceCacheInCorners();
    ASSERT_TRUE(straights && corners);
    const float s = car.DrsScale();
    const auto& straightBuffs = car.DrsBuff.Config.StraightsBuffConfig;
    // A buff is the share added to the normal value, so 0.1 means a factor of 1.1. In this cache
    // the same factor applies to straights and to wide corners.
    const float speedFactor = 1.0f + straightBuffs.MaxSpeedBuff->Get(s);
    EXPECT_EQ(straights->MaxSpeedOnStraights(), normal->MaxSpeedOnStraights() * speedFactor);
    EXPECT_EQ(straights->MaxSpeedOnWideCorners(), normal->MaxSpeedOnWideCorners() * speedFactor);
    EXPECT_EQ(straights->SpeedMultiplierOnNarrowCorner(),
              normal->SpeedMultiplierOnNarrowCorner() * (1.0f + straightBuffs.SpeedMultiplierForCornersBuff->Get(s)));
    // The product is cut at 1: a normal factor of 0.95 with a buff of 0.1 gives 1.045 and is
    // stored as 1.
    const float accel = normal->AccelerationFactor() * (1.0f + straightBuffs.AccelerationFactorBuff->Get(s));
    EXPECT_EQ(straights->AccelerationFactor(), accel > 1.0f ? 1.0f : accel) << "a normalised cache clamps the factor";
    EXPECT_EQ(straights->TyreUseWearScale(), normal->TyreUseWearScale());
    // The shipped corner buffs raise only the speeds.
    EXPECT_EQ(corners->DuelAttackStatScore(), normal->DuelAttackStatScore());
    EXPECT_GT(corners->MaxSpeedOnNarrowCorners(), normal->MaxSpeedOnNarrowCorners());

    car.ApplyDrsBoost();
    EXPECT_EQ(car.GetDrsCarPerformanceCacheOnStraights(), straights) << "same normal cache, same boosted caches";
    EXPECT_EQ(log.Count("Straights"), 1);

    // The DRS stat is again half the cap; what changes is the loadout level, from 0.5 to 0.1. The
    // normal cache changes with it, so the boosted ones have to be built again.
    car.SetCarStats(StatsWithDrs(*r.race.Rules, 0.1f));
    car.ApplyDrsBoost();
    EXPECT_NE(car.GetDrsCarPerformanceCacheOnStraights(), straights);
    EXPECT_LT(car.GetDrsCarPerformanceCacheOnStraights()->AccelerationFactor(), straights->AccelerationFactor());
}

TEST(DrsCacheTest, BoostedCacheIsInForceOnlyWhileOpenOutsideConserve) {
    struct Case {
        const char* name;
        bool open;
        bool onStraight;
        pitlune::EDrivingStyle style;
        int expected;  // 0 normal, 1 straights, 2 corners
    };
    const Case cases[] = {
        {"closed", false, true, pitlune::EDrivingStyle::Neutral, 0},
        {"open on a straight", true, true, pitlune::EDrivingStyle::Neutral, 1},
        {"open in a corner", true, false, pitlune::EDrivingStyle::Attack, 2},
        {"open in Conserve", true, true, pitlune::EDrivingStyle::Conserve, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrsRace r;
        ServerCar& car = *r.chaser;
        // Both boosted caches must exist before the choice between them is tested. State, straight
        // flag and style are then written directly, with no update in between that could alter
        // them.
        car.ApplyDrsBoost();
        car.DrsBuff.DrsState = c.open ? State::Active : State::Ready;
        Access::OnStraight(car) = c.onStraight;
        Access::Style(car) = c.style;
        // The order matches the numbers in Case::expected. The check compares addresses, so a
        // different cache with equal values would fail.
        const pitlune::CarPerformanceCache* expected[] = {car.GetNormalCarPerformanceCache().get(),
                                                          car.GetDrsCarPerformanceCacheOnStraights().get(),
                                                          car.GetDrsCarPerformanceCacheInCorners().get()};
        EXPECT_EQ(&car.GetCarPerformanceCache(), expected[c.expected]);
    }
}

TEST(DrsAITest, StrategyByCarTypeAndParticipation) {
    struct Case {
        const char* name;
        ECarType type;
        pitlune::DrsAIParticipationFlags participation;
        DrsAutoActivationStrategy strategy;
        bool opens;
    };
    const Case cases[] = {
        {"bot when ready", ECarType::AI, pitlune::DrsAIParticipationFlags::Bots, DrsAutoActivationStrategy::WhenReady,
         true},
        {"bot not participating", ECarType::AI, pitlune::DrsAIParticipationFlags::Rivals,
         DrsAutoActivationStrategy::WhenReady, false},
        {"bot with no strategy", ECarType::AI, pitlune::DrsAIParticipationFlags::Bots, DrsAutoActivationStrategy::None,
         false},
        {"rival when ready", ECarType::AIBot, pitlune::DrsAIParticipationFlags::Rivals,
         DrsAutoActivationStrategy::WhenReady, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrsRace r(DrsRules(), c.type);
        ServerCar& car = *r.chaser;
        auto& ai = car.DrsBuff.Config.AIConfig;
        ai.ParticipationFlag = c.participation;
        // The strategy goes to the entry for the car's own type and the other entry gets None, so
        // an opening shows that the right entry was read.
        ai.BotsStrategy = {c.type == ECarType::AI ? c.strategy : DrsAutoActivationStrategy::None, 0};
        ai.RivalsStrategy = {c.type == ECarType::AIBot ? c.strategy : DrsAutoActivationStrategy::None, 0};
        // One update is enough: it refreshes the state to Ready and then lets the AI open the
        // system in the same call.
        car.UpdateDrs(0.1f);
        EXPECT_EQ(car.DrsBuff.DrsState == State::Active, c.opens);
    }

    DrsRace r;
    auto& ai = r.chaser->DrsBuff.Config.AIConfig;
    // The span counts serve as labels here: the number that comes back tells which entry
    // DrsAIStrategy chose. PlayerBot gives 0, so it takes none of the three.
    ai.PlayersStrategy.NumOfSpanForLongStraight = 1;
    ai.RivalsStrategy.NumOfSpanForLongStraight = 2;
    ai.BotsStrategy.NumOfSpanForLongStraight = 3;
    const std::pair<ECarType, int32_t> types[] = {
        {ECarType::Player, 1}, {ECarType::AIBot, 2}, {ECarType::AI, 3}, {ECarType::PlayerBot, 0}};
    for (const auto& [type, spans] : types) {
        r.chaser->SetType(type);
        EXPECT_EQ(r.chaser->DrsAIStrategy().NumOfSpanForLongStraight, spans);
    }
}

// A car alone whose racing window is written by hand: spans are straight at 80 m/s unless the
// pattern says otherwise, and the window moves one span per step.
TEST(DrsAITest, LongStraightOpensOnlyOnSlotsMarkedAsTheWindowsLastSix) {
    testing::LoneCar lone;
    ServerCar& car = *lone.Car;
    auto& config = car.DrsBuff.Config;
    // These three settings clear other conditions out of the way: no wait after the start, a full
    // scale for bots whatever their stat, and permission for bots to open.
    config.ActivationConfig.RaceStartConfig.InitialCooldownStrategy = DrsStartCooldownStrategy::None;
    config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Bots;
    config.AIConfig.ParticipationFlag = pitlune::DrsAIParticipationFlags::Bots;
    config.AIConfig.BotsStrategy = {DrsAutoActivationStrategy::WhenOnLongStraight, 5};

    auto spanAt = [](int32_t index) {
        RacingSpan span;
        span.TrackSpanIndex = static_cast<int16_t>(index);
        span.ReferenceSpeed = index == 50 ? 90.0f : 80.0f;
        span.Direction = index == 40 ? SpanDirection::Left : SpanDirection::Straight;
        return span;
    };
    // Slot and span index agree at step 0. The window then moves by one span a step, so slot 0
    // holds the span with the step's number.
    for (int32_t i = 0; i < RacingLine::k_length; ++i) car.RacingLine.Set(i, spanAt(i));

    std::vector<int32_t> opened;
    for (int32_t step = 0; step <= 56; ++step) {
        // An opening in the previous step leaves the state Active, which would be counted again
        // here, so the state is put back to Ready.
        car.DrsBuff.DrsState = State::Ready;
        car.UpdateDrsAI();
        if (car.DrsBuff.DrsState == State::Active) opened.push_back(car.RacingLine.GetSpanIndex(0));
        // The shuffle has to come first: it frees the last slot, which then takes the next span.
        // Setting the slot beforehand would overwrite a span that is still in the window.
        car.RacingLine.ShuffleDown();
        car.RacingLine.Set(RacingLine::k_length - 1, spanAt(step + RacingLine::k_length));
    }
    // Spans 0 to 23 were never among the last six; the corner at 40 spoils the windows that
    // held it (spans 35 to 40); the faster span at 50 spoils those that held it before their
    // last slot (46 to 50), while span 45 was last judged with 50 as the window's end.
    std::vector<int32_t> expected;
    // Span 24 is the first that can be marked, and it opens the system at step 24, when it reaches
    // slot 0. Of the 33 spans from 24 to 56, six and then five drop out, which leaves 22 openings.
    for (int32_t span = 24; span <= 56; ++span) {
        if ((span >= 35 && span <= 40) || (span >= 46 && span <= 50)) continue;
        expected.push_back(span);
    }
    EXPECT_EQ(opened, expected);
}

TEST(DrsAITest, UnknownStrategiesAreLoggedAsErrors) {
    testing::LoneCar lone;
    ServerCar& car = *lone.Car;
    testing::CarLogCapture log;
    car.DrsBuff.Config.ActivationConfig.RaceStartConfig.InitialCooldownStrategy =
        static_cast<DrsStartCooldownStrategy>(9);
    // A strategy outside the enum is treated as no restriction: the laps count as completed and
    // the error is logged.
    EXPECT_TRUE(car.IsActivationLapCompleted());
    EXPECT_EQ(log.Count("Unknown cooldown strategy (Parameter 'InitialCooldownStrategy')"), 1);

    car.DrsBuff.Config.ForceMaxStatFlag = pitlune::DrsForceMaxStatFlags::Bots;
    car.DrsBuff.Config.AIConfig.ParticipationFlag = pitlune::DrsAIParticipationFlags::Bots;
    car.DrsBuff.Config.AIConfig.BotsStrategy.AutoActivationStrategy = static_cast<DrsAutoActivationStrategy>(7);
    car.DrsBuff.DrsState = State::Ready;
    car.UpdateDrsAI();
    EXPECT_EQ(car.DrsBuff.DrsState, State::Ready);
    EXPECT_EQ(log.Count("Unsupported DRS auto activation strategy (Parameter 'AutoActivationStrategy')"), 1);
}

TEST(DrsManagerTest, RaceStartStrategies) {
    struct Case {
        const char* name;
        bool enabled;
        DrsStartCooldownStrategy strategy;
        bool result;
        // The text the single expected log line must begin with; null means that nothing may be
        // logged.
        const char* line;
        char level;
    };
    // A false result goes with a disabled feature or an unknown strategy. CompletedLaps returns
    // true but leaves the timers at 0, as the lap count does the holding back.
    const Case cases[] = {
        {"disabled", false, DrsStartCooldownStrategy::FixedCooldown, false, nullptr, Level::Information},
        {"none", true, DrsStartCooldownStrategy::None, true,
         "DRS Initial Cooldown: None - Cars starting with no cooldown restrictions", Level::Information},
        {"by scale", true, DrsStartCooldownStrategy::Cooldown, true,
         "DRS Initial Cooldown: Variable Cooldown - Based on car DRS scale (30.00s-15.00s). \n", Level::Information},
        {"fixed", true, DrsStartCooldownStrategy::FixedCooldown, true,
         "DRS Initial Cooldown: Fixed Cooldown - All cars starting with 4.50s cooldown", Level::Information},
        {"laps", true, DrsStartCooldownStrategy::CompletedLaps, true,
         "DRS Initial Cooldown: CompletedLaps - DRS will be available after 2 lap(s)", Level::Information},
        {"unknown", true, static_cast<DrsStartCooldownStrategy>(6), false,
         "DRS Initial Cooldown: ERROR - Unknown cooldown strategy", Level::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = DrsRules();
        // The rules are complete before the race and the manager are built on them. The 4.5
        // seconds and 2 laps are present in every row; the strategy and the feature switch decide
        // whether they count.
        rules->DrsConfig.FeatureState = c.enabled ? pitlune::DrsFeatureState::Enabled : pitlune::DrsFeatureState::Disabled;
        rules->DrsConfig.ActivationConfig.RaceStartConfig = {c.strategy, 4.5f, 2};
        DrsRace r(rules, ECarType::AIBot);
        // Without a stat the leader tells two strategies apart: the fixed cool-down still reaches
        // this car, the one by scale does not.
        WithoutDrsStat(*r.leader);
        auto logger = std::make_shared<pitlune::testing::RecordingLogger>();
        // The manager gets a recorder of its own, created after the race was set up, so the lines
        // checked below come from the manager.
        DrsManager manager(rules, r.Manager(), logger);

        EXPECT_EQ(manager.TryPutAllCarsWithOnCooldown(), c.result);
        const auto lines = logger->Lines();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, c.level);
            // rfind from position 0 tests for a prefix. In the by-scale row the text goes on with
            // the cars, which the last checks look at.
            EXPECT_EQ(lines[0].text.rfind(c.line, 0), 0u) << lines[0].text;
        }

        const float chaserCooldown = rules->DrsConfig.ActivationConfig.CoolDown->Get(r.chaser->DrsScale());
        const float expectedChaser = c.strategy == DrsStartCooldownStrategy::Cooldown ? chaserCooldown
                                     : c.strategy == DrsStartCooldownStrategy::FixedCooldown && c.enabled ? 4.5f
                                                                                                          : 0.0f;
        EXPECT_EQ(r.chaser->DrsTimers.CooldownCurrent, expectedChaser);
        EXPECT_EQ(r.chaser->DrsTimers.CooldownMax, expectedChaser);
        // The leader has no DRS stat, so a cool-down by scale passes it by.
        EXPECT_EQ(r.leader->DrsTimers.CooldownCurrent, c.strategy == DrsStartCooldownStrategy::FixedCooldown && c.enabled ? 4.5f : 0.0f);
        // The safety car gets no cool-down in any row, not even from the fixed strategy, which
        // does cover a car without a DRS stat.
        EXPECT_EQ(r.race.Cars->GetSafetyCar()->DrsTimers.CooldownCurrent, 0.0f);
        if (c.strategy == DrsStartCooldownStrategy::Cooldown) {
            // Only the rival is named; the AI car is not.
            EXPECT_NE(lines[0].text.find(base::Format("Car {0}: Cooldown = {1:F2}s; ", *r.chaser, chaserCooldown)),
                      std::string::npos);
            EXPECT_EQ(lines[0].text.find(r.leader->ToString()), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace QZSimulation
