// Duels: the score and its random draws, the outcome, the conditions for a start, the pairing
// along the race order, each car's bookkeeping (cool-down, time-out, completion, errors, easy
// prey, the pit lane), the metrics, and two cars meeting on the oval.

#include "sim/cars/DuelManager.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"
#include "sim/race/GameRules.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using Access = ServerCarTestAccess;
using pitlune::ECarType;
using Level = pitlune::testing::RecordingLogger::Level;

// Seeds both the race in DuelRace and the table in TwinTable. The score and outcome tests predict
// each draw from the twin, which works only while both use the same seed.
constexpr int32_t k_seed = 7;

// Rules under which any two close cars may duel: no congestion limit, no cool-down.
std::shared_ptr<pitlune::GameRules> DuelRules() {
    auto rules = testing::MakeCarTestRules();
    // A car at or above this congestion may not be attacked. The start test uses a limit of 2,
    // where a congestion of 2 refuses the duel and 1 allows it, so 100 keeps the limit out of the
    // other tests.
    rules->DuelSettings.MaxCongestionToStartDuel = 100;
    rules->DuelSettings.DuelCooldown = 0.0f;
    return rules;
}

// The safety car and AI cars of their own teams on the oval, each placed by hand into lap 1
// and off the starting straight; a duel manager over them.
struct DuelRace {
    // Without `start` the caller adds more cars and starts the race itself.
    explicit DuelRace(int32_t numCars = 2, std::shared_ptr<pitlune::GameRules> rules = DuelRules(), bool start = true)
        : race(testing::OvalLayout(), std::move(rules), k_seed) {
        // The safety car is not put into `cars`, so r[0] is the first racing car. Tests that need
        // a car's row in the random table ask for CarIndex() and don't use the position in `cars`.
        race.AddSafetyCar();
        // Each car gets its own team index, so no two are teammates and the teammate rule stays
        // out of play. The shared strength of 0.5 gives them equal stats, which the outcome tests
        // need to predict the winner from the random values alone.
        for (int32_t i = 0; i < numCars; ++i) cars.push_back(&race.AddAICar(0.5f, i, 0));
        if (start) race.Start();
    }

    // Appends to `cars`, so the new car takes the next index after those from the constructor. Use
    // it on a race built with `start` false, and call race.Start() once the last car is in.
    ServerCar& AddCar(ECarType type, pitlune::Team team, int32_t teamIndex, int32_t driverIndex) {
        ServerCar& car = race.AddCar(type, team, teamIndex, driverIndex, race.Rules->CreateLoadout(0.5f, false));
        cars.push_back(&car);
        return car;
    }

    // Car i on the span `metres` into lap 1 for each entry, then one race pass of no time,
    // which reads the new places (starting straight, on-straight flags); the track distances
    // are then set to the exact values and the ranks taken from them.
    void Place(const std::vector<float>& metres) {
        // Entry i belongs to cars[i] in order of adding, whatever the race order. The list may be
        // shorter than `cars`, and the remaining cars then stay where they are, but it must not be
        // longer, since the index is unchecked.
        for (std::size_t i = 0; i < metres.size(); ++i) {
            ServerCar& car = *cars[i];
            car.TeleportToPosition(testing::SpanAtDistance(*race.Layout, metres[i]), 0.5f);
            // The lap goes in before the distance update, so that the update already sees the car
            // in lap 1.
            Access::Lap(car) = 1;
            car.UpdateTrackDistance();
        }
        race.RacePass(0.0f);
        // This runs after the race pass because a teleport only puts a car on a span, while the
        // pairing test compares the measured gap with its table value exactly.
        for (std::size_t i = 0; i < metres.size(); ++i) cars[i]->SetTrackDistance(metres[i]);
        // The ranks come last, since they have to follow the exact distances set just above and
        // not the ones read from the spans.
        race.Cars->UpdateRaceRank();
    }

    // Builds the manager on first use, so cars added after the constructor and a late race start
    // are in place by then. Later calls return the same manager, so what it keeps between updates
    // carries over; the safety car test depends on that.
    DuelManager& Duels() {
        if (!duels) {
            duels = std::make_unique<DuelManager>(race.Rules, *race.Cars, race.State, logger);
        }
        return *duels;
    }

    // The index is the order of adding, not the race rank, and it is not checked against the size.
    ServerCar& operator[](std::size_t i) { return *cars[i]; }

    testing::TestRace race;
    // Plain pointers into the race, in the order the tests index them. A test that adds cars
    // straight to the race has to fill this list itself before it calls Place or uses the index
    // operator.
    std::vector<ServerCar*> cars;
    // Receives what the duel manager logs. Messages from the cars themselves are caught with
    // CarLogCapture instead.
    std::shared_ptr<pitlune::testing::RecordingLogger> logger =
        std::make_shared<pitlune::testing::RecordingLogger>();
    // Declared last and so destroyed first: the manager is built over the cars in `race` and must
    // be gone before they are.
    std::unique_ptr<DuelManager> duels;
};

// A table of the race's random values drawn as the cars draw them.
pitlune::PrecomputedRNGLookupTable TwinTable() {
    // The sizes must be the ones the race uses, and the seed too, for the rows to match. The twin
    // keeps its own position in each row, so a test has to draw from it exactly once for every
    // score the real car draws.
    pitlune::PrecomputedRNGLookupTable table(SharedRaceState::k_lookupTableCars, SharedRaceState::k_lookupTableAICars,
                                             SharedRaceState::k_lookupTableLaps);
    table.Init(k_seed);
    return table;
}

// ---- Score ----

TEST(DuelScoreTest, ScoreIsBuffPlusWetPlusStartBonusTimesRandomTyreStyleAndStats) {
    DuelRace r;
    ServerCar& car = r[0];
    auto twin = TwinTable();
    const auto& duels = r.race.Rules->DuelSettings;
    // The buff is added outside the product, so neither the random factor nor the tyre and style
    // multipliers scale it.
    car.TrackProfileModifiersCache.PowerUnitDuelBuff = 0.25f;
    car.CurrentTyres = pitlune::ETyreType::Medium;
    Access::Style(car) = pitlune::EDrivingStyle::Attack;

    // The role picks the attack or defence stat, but both roles draw from the same row of the car.
    // Attacker, defender, attacker therefore uses up three values in sequence, and the third pass
    // shows that a change of role does not restart the row.
    for (EDuelRole role : {EDuelRole::Attacker, EDuelRole::Defender, EDuelRole::Attacker}) {
        // One twin draw matches the one draw inside GetDuelScore. GetStatsScoreForDuel is called
        // in between and must not draw, or the twin would fall out of step.
        const float random = twin.GetDuelRandomValue(car.CarIndex());
        const float stats = role == EDuelRole::Attacker ? car.GetCarPerformanceCache().DuelAttackStatScore()
                                                        : car.GetCarPerformanceCache().DuelDefenseStatScore();
        // The product is built up one factor at a time because the result is compared with
        // EXPECT_EQ. Float multiplication is not associative, so another grouping could change the
        // last bit and fail the test.
        const float styled = duels.DuelDrivingStyleMultiplier.Attack * stats;
        const float tyred = duels.DuelTyreTypeMultiplier.Medium * styled;
        // The scale sets how far luck moves the score: a random value of 0.5 with a scale of 0.2
        // gives a factor of 1.1, and a scale of 0 gives exactly 1 for any draw.
        const float randomFactor = random * duels.DuelRandomScale + 1.0f;
        const float product = randomFactor * tyred;
        const float boosted = car.StartOfRaceDuelBonus() * product;
        // The 0.25 is the power unit buff set above, and the 0.0 is the wet bonus, which adds
        // nothing here. The start bonus is already inside the product.
        const float expected = 0.25f + (0.0f + boosted);

        EXPECT_EQ(car.GetStatsScoreForDuel(role), stats);
        EXPECT_EQ(car.GetDuelScore(role), expected);
        EXPECT_EQ(car.Debug.LastDuelScore, expected);
        EXPECT_EQ(car.Debug.LastDuelRaceStartBonus, car.StartOfRaceDuelBonus());
    }
}

TEST(DuelScoreTest, EachCarsNinetyValuesComeRoundAgain) {
    DuelRace r;
    ServerCar& car = r[0];
    std::vector<float> scores;
    // The 91 draws have indices 0 to 90. A row holds 90 values, so index 90 is the first value
    // again. The role stays the same throughout, so that only the random value can change the
    // score.
    for (int i = 0; i < 91; ++i) scores.push_back(car.GetDuelScore(EDuelRole::Attacker));
    EXPECT_EQ(scores[90], scores[0]);
    EXPECT_NE(scores[1], scores[0]);
    // Another car's draws leave this car's row where it was.
    r[1].GetDuelScore(EDuelRole::Defender);
    // This is the car's 92nd draw, index 91, which wraps to index 1. If the other car's draw had
    // moved a shared position, the result would be scores[2] instead.
    EXPECT_EQ(car.GetDuelScore(EDuelRole::Attacker), scores[1]);
}

TEST(DuelScoreTest, WetBonusNeedsAWetTrackAndMatchingTyres) {
    struct Case {
        const char* name;
        float wetness;
        pitlune::ETyreType tyres;
        bool bonus;
    };
    const Case cases[] = {
        {"dry track", 0.0f, pitlune::ETyreType::Wet, false},
        {"wet track, wet tyres", 1.0f, pitlune::ETyreType::Wet, true},
        {"wet track, dry tyres", 1.0f, pitlune::ETyreType::Soft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r;
        // Set straight on the race's weather, so each case gets its wetness without running any
        // weather.
        r.race.State->m_weather->m_trackWetness = c.wetness;
        r[0].CurrentTyres = c.tyres;
        const float bonus = r[0].GetWetnessDuelBonus();
        if (c.bonus) {
            // Once it applies, the bonus starts at 1 and is capped by the rules' Max. Without a
            // wet track or without wet tyres it is exactly 0, so there is no partial bonus below
            // 1.
            EXPECT_GE(bonus, 1.0f);
            EXPECT_LE(bonus, r.race.Rules->DuelSettings.WetnessBonus->Max);
        } else {
            EXPECT_EQ(bonus, 0.0f);
        }
    }
}

TEST(DuelScoreTest, AScoreOfZeroIsReported) {
    DuelRace r;
    // A tyre multiplier of 0 wipes out the whole product, whatever the draw. The score then
    // reaches 0 only because the buff and the wet bonus, which are added afterwards, are 0 as
    // well.
    r.race.Rules->DuelSettings.DuelTyreTypeMultiplier.Soft = 0.0f;
    r[0].CurrentTyres = pitlune::ETyreType::Soft;
    // The capture has to exist before the score is drawn, since the message is logged during that
    // call.
    testing::CarLogCapture log;
    EXPECT_EQ(r[0].GetDuelScore(EDuelRole::Attacker), 0.0f);
    EXPECT_EQ(log.Count("with role Attacker has a duel score = 0 <= 0.  Random: "), 1);
}

// ---- Outcome ----

TEST(DuelOutcomeTest, TheHigherDrawnScoreWinsAndTiesGoToTheDefender) {
    DuelRace r;
    ServerCar& attacker = r[1];
    ServerCar& defender = r[0];
    auto twin = TwinTable();
    // Equal cars: the outcome follows each car's own next random value.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Each car has its own row, so the order of these two draws does not matter. What matters
        // is one draw per car for each GetDuelOutcome call below.
        const float a = twin.GetDuelRandomValue(attacker.CarIndex());
        const float d = twin.GetDuelRandomValue(defender.CarIndex());
        const auto outcome = r.Duels().GetDuelOutcome(attacker, defender, false);
        // The comparison is strict, so equal scores fall to the defender. With equal cars the
        // stats, tyres and style cancel out, and the larger random value alone decides.
        EXPECT_EQ(outcome.Outcome, a > d ? EDuelOutcome::AttackWin : EDuelOutcome::DefenseWin);
        EXPECT_EQ(outcome.AttackerScore > outcome.DefenderScore, a > d);
    }

    // With a scale of 0 the random factor is 0 * random + 1 = 1 for both cars, which turns equal
    // cars into an exact tie. The tie also needs their attack and defence stats to be equal.
    r.race.Rules->DuelSettings.DuelRandomScale = 0.0f;
    const auto tie = r.Duels().GetDuelOutcome(attacker, defender, false);
    EXPECT_EQ(tie.AttackerScore, tie.DefenderScore);
    EXPECT_EQ(tie.Outcome, EDuelOutcome::DefenseWin);
    // The same tie, which the defender has just won, goes to the attacker when the win is forced,
    // so the flag overrides the scores.
    const auto forced = r.Duels().GetDuelOutcome(attacker, defender, true);
    EXPECT_EQ(forced.Outcome, EDuelOutcome::AttackWin);
    EXPECT_TRUE(forced.ForceWin);
}

TEST(DuelOutcomeTest, BothCarsStoreTheDuelAndOnlyPlayerDuelsAreLogged) {
    for (bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer);
        // The player pass starts with one AI car and adds the player as the second, so there are
        // two cars either way and the player is the attacker, r[1].
        DuelRace r(withPlayer ? 1 : 2, DuelRules(), false);
        if (withPlayer) r.AddCar(ECarType::Player, pitlune::Team::Player, 5, 0);
        r.race.Start();
        ServerCar& defender = r[0];
        ServerCar& attacker = r[1];
        // Removes luck so that the scores tie and the defender wins. The outcome, the fail counts
        // and the logged text below can then be fixed values.
        r.race.Rules->DuelSettings.DuelRandomScale = 0.0f;
        r.Duels().StartDuel(attacker, defender, false);
        EXPECT_EQ(attacker.DuelRole(), EDuelRole::Attacker);
        EXPECT_EQ(defender.DuelRole(), EDuelRole::Defender);
        EXPECT_EQ(attacker.DuelOpponent(), &defender);
        EXPECT_EQ(defender.DuelOpponent(), &attacker);
        EXPECT_EQ(attacker.LastDuelOutcome(), EDuelOutcome::DefenseWin);
        EXPECT_EQ(defender.LastDuelOutcome(), EDuelOutcome::DefenseWin);
        // The attacker did not win in its role, so its run of fails goes from 0 to 1, while the
        // successful defender stays at 0.
        EXPECT_EQ(attacker.ConsecutiveDuelFails(), 1);
        EXPECT_EQ(defender.ConsecutiveDuelFails(), 0);
        EXPECT_EQ(r.logger->Count(Level::Information, "Duel Started with outcome DefenseWin and force win False. "),
                  withPlayer ? 1u : 0u);
        if (withPlayer) { EXPECT_TRUE(r.logger->Contains(attacker.DuelInfoDebugStr() + " (Score ")); }
    }
}

// ---- Bookkeeping ----

TEST(DuelBookkeepingTest, FailsInARowCountDuelsNotWonInTheRole) {
    struct Case {
        EDuelRole role;
        EDuelOutcome outcome;
        int32_t fails;
    };
    const Case cases[] = {
        {EDuelRole::Attacker, EDuelOutcome::AttackWin, 0}, {EDuelRole::Attacker, EDuelOutcome::DefenseWin, 3},
        {EDuelRole::Defender, EDuelOutcome::DefenseWin, 0}, {EDuelRole::Defender, EDuelOutcome::AttackWin, 3},
    };
    for (const Case& c : cases) {
        DuelRace r;
        // Starting from 2 tells both results apart: a success in the role resets the count to 0,
        // and anything else raises it to 3. The count changes when the duel starts, because the
        // outcome is already known then.
        ServerCarTestAccess::ConsecutiveDuelFails(r[0]) = 2;
        r[0].StartDuel(c.role, &r[1], c.outcome);
        EXPECT_EQ(r[0].ConsecutiveDuelFails(), c.fails);
        EXPECT_EQ(r[0].WonDuel(), c.fails == 0);
        EXPECT_EQ(r[0].CurrentDuelDuration(), 0.0f);
    }
}

TEST(DuelBookkeepingTest, FinishedDuelsCountIntoTheMetrics) {
    using M = ServerCar::DuelMetrics;
    struct Case {
        EDuelRole role;
        EDuelOutcome outcome;
        // Points at the one counter the case should raise. The loop below checks all six, so a
        // duel counted twice or in the wrong place shows up too.
        int32_t M::*counter;
    };
    const Case cases[] = {
        {EDuelRole::Attacker, EDuelOutcome::AttackWin, &M::AttackDuelsWon},
        {EDuelRole::Defender, EDuelOutcome::AttackWin, &M::DefendDuelsLost},
        {EDuelRole::Attacker, EDuelOutcome::DefenseWin, &M::AttackDuelsLost},
        {EDuelRole::Defender, EDuelOutcome::DefenseWin, &M::DefendDuelsWon},
        {EDuelRole::Attacker, EDuelOutcome::Timeout, &M::DuelsTimedOut},
        {EDuelRole::Defender, EDuelOutcome::Error, &M::DuelsWithError},
        {EDuelRole::Attacker, EDuelOutcome::None, nullptr},
    };
    int32_t M::*all[] = {&M::AttackDuelsWon, &M::DefendDuelsWon, &M::AttackDuelsLost,
                         &M::DefendDuelsLost, &M::DuelsTimedOut, &M::DuelsWithError};
    for (const Case& c : cases) {
        DuelRace r;
        ServerCar& car = r[0];
        car.StartDuel(c.role, &r[1], c.outcome);
        car.FinishDuel();
        // For the None outcome `counter` is null, which equals none of the six, so every counter
        // has to stay at 0.
        for (auto counter : all) EXPECT_EQ(car.CarMetrics.Duel.*counter, counter == c.counter ? 1 : 0);
        EXPECT_FALSE(car.IsDueling());
        EXPECT_EQ(car.DuelOpponent(), nullptr);
        EXPECT_EQ(car.LastDuelOutcome(), c.outcome) << "the outcome stays readable";
    }

    // A cancelled duel counts nothing and forgets its outcome.
    DuelRace r;
    r[0].StartDuel(EDuelRole::Attacker, &r[1], EDuelOutcome::AttackWin);
    // FinishDuel counts the result and keeps the outcome readable, while CancelDuel resets the
    // outcome to None. Callers use that difference to tell a duel that ended from one that was
    // broken off.
    r[0].CancelDuel();
    EXPECT_FALSE(r[0].IsDueling());
    EXPECT_EQ(r[0].CarMetrics.Duel.AttackDuelsWon, 0);
    EXPECT_EQ(r[0].LastDuelOutcome(), EDuelOutcome::None);
}

TEST(DuelBookkeepingTest, CooldownRunsOutsideDuelsAtTheStylesSpeed) {
    auto rules = DuelRules();
    rules->DuelSettings.DuelCooldown = 1.0f;
    DuelRace r(1, rules, false);
    ServerCar& player = r.AddCar(ECarType::Player, pitlune::Team::Player, 5, 0);
    r.race.Start();
    ServerCar& ai = r[0];
    // Puts the full cool-down of 1 s on both timers, so the values below count down from a known
    // start.
    for (ServerCar* car : {&ai, &player}) car->InitDuels();

    struct Case {
        pitlune::EDrivingStyle style;
        float after;
    };
    // One step of 0.1 s from a timer of 1.0. Conserve runs at half speed and takes off 0.05,
    // Neutral takes off 0.1, and Attack runs at double speed and takes off 0.2.
    const Case cases[] = {{pitlune::EDrivingStyle::Conserve, 0.95f},
                          {pitlune::EDrivingStyle::Neutral, 0.9f},
                          {pitlune::EDrivingStyle::Attack, 0.8f}};
    for (const Case& c : cases) {
        ai.InitDuels();
        Access::Style(ai) = c.style;
        ai.UpdateDuel(0.1f);
        EXPECT_FLOAT_EQ(ai.DebugDuelCooldown(), c.after);
    }

    testing::CarLogCapture log;
    // The AI car is still in Attack style at 0.8 and loses 0.2 a step, so it is through after
    // about four steps. Both cars keep being updated after their timers run out, which shows that
    // the player's message comes once and the AI car's never.
    for (int i = 0; i < 15; ++i) {
        ai.UpdateDuel(0.1f);
        player.UpdateDuel(0.1f);
    }
    EXPECT_TRUE(player.IsDuelCooldownOver());
    EXPECT_EQ(log.Count(player.ToString() + " Duel cooldown complete"), 1);
    EXPECT_EQ(log.Count(ai.ToString() + " Duel cooldown complete"), 0);

    // In a duel the timer stands still; the finished duel starts the full cool-down.
    ai.StartDuel(EDuelRole::Attacker, &player, EDuelOutcome::DefenseWin);
    const float during = ai.DebugDuelCooldown();
    ai.UpdateDuel(0.1f);
    EXPECT_EQ(ai.DebugDuelCooldown(), during);
    ai.FinishDuel();
    // The timer is set to the full value and does not continue from the stopped one.
    EXPECT_EQ(ai.DebugDuelCooldown(), 1.0f);
    ai.DrsBuff.DrsState = ServerCar::DrsState::Active;
    ai.DrsBuff.Config.DuelConfig.Cooldown = 0.25f;
    // An active DRS brings its own cool-down, which replaces the 1 s of the rules. FinishDuel sets
    // the timer even though no duel is running at this point.
    ai.FinishDuel();
    EXPECT_EQ(ai.DebugDuelCooldown(), ai.DrsBuff.Config.DuelConfig.Cooldown);
}

TEST(DuelBookkeepingTest, ADuelTimesOutForOneCarOrForBoth) {
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        auto rules = DuelRules();
        rules->GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy = strict;
        DuelRace r(2, rules);
        // The defender leads by 20 m and neither car moves, so the duel can end through time
        // alone.
        r.Place({300.0f, 280.0f});
        ServerCar& defender = r[0];
        ServerCar& attacker = r[1];
        attacker.StartDuel(EDuelRole::Attacker, &defender, EDuelOutcome::DefenseWin);
        defender.StartDuel(EDuelRole::Defender, &attacker, EDuelOutcome::DefenseWin);
        // Three steps of 1 s: under these rules the duel still runs at 2 s and ends at 3 s. Only
        // the attacker is stepped, so the defender's duel can end only through the attacker's
        // time-out.
        attacker.UpdateDuel(1.0f);
        attacker.UpdateDuel(1.0f);
        EXPECT_TRUE(attacker.IsDueling());
        attacker.UpdateDuel(1.0f);
        EXPECT_FALSE(attacker.IsDueling());
        EXPECT_EQ(attacker.LastDuelOutcome(), EDuelOutcome::Timeout);
        EXPECT_EQ(attacker.CarMetrics.Duel.DuelsTimedOut, 1);
        // The strict strategy ends the duel for both cars at once. Otherwise the defender keeps
        // its duel until its own update ends it.
        EXPECT_EQ(defender.IsDueling(), !strict);
    }
}

// The car that ends the duel, the two cars' places along and across the track, and what
// happens to both duels.
TEST(DuelBookkeepingTest, DuelsCompleteFailOrRunOnByPlace) {
    struct Case {
        const char* name;
        EDuelOutcome outcome;
        // Each outcome is completed by one car only. A held defence ends on the defender's step
        // once the cars are close, 3 m apart but not 10 m, and a won attack ends on the attacker's
        // step once it is past. The other car's step leaves both duels running.
        bool byDefender;
        float defenderMetres;
        float attackerMetres;
        bool finished;
        EDuelOutcome after;
    };
    const Case cases[] = {
        {"defence held, cars apart", EDuelOutcome::DefenseWin, true, 300.0f, 290.0f, false, EDuelOutcome::DefenseWin},
        {"defence held, cars close", EDuelOutcome::DefenseWin, true, 300.0f, 297.0f, true, EDuelOutcome::DefenseWin},
        {"defence expected, attacker ahead", EDuelOutcome::DefenseWin, true, 300.0f, 310.0f, true, EDuelOutcome::Error},
        {"defence held, attacker's step", EDuelOutcome::DefenseWin, false, 300.0f, 297.0f, false,
         EDuelOutcome::DefenseWin},
        {"attack won, not yet past", EDuelOutcome::AttackWin, false, 300.0f, 295.0f, false, EDuelOutcome::AttackWin},
        {"attack won and past", EDuelOutcome::AttackWin, false, 300.0f, 310.0f, true, EDuelOutcome::AttackWin},
        {"attack won, defender's step", EDuelOutcome::AttackWin, true, 300.0f, 310.0f, false, EDuelOutcome::AttackWin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r;
        r.Place({c.defenderMetres, c.attackerMetres});
        ServerCar& defender = r[0];
        ServerCar& attacker = r[1];
        attacker.StartDuel(EDuelRole::Attacker, &defender, c.outcome);
        defender.StartDuel(EDuelRole::Defender, &attacker, c.outcome);
        testing::CarLogCapture log;
        (c.byDefender ? defender : attacker).UpdateDuel(0.1f);
        EXPECT_EQ(attacker.IsDueling(), !c.finished);
        EXPECT_EQ(defender.IsDueling(), !c.finished);
        // Only the stepped car's outcome is checked. In the error case that is the defender, which
        // replaces the expected defence win with Error when it finds the attacker ahead.
        EXPECT_EQ((c.byDefender ? defender : attacker).LastDuelOutcome(), c.after);
        const bool error = c.after == EDuelOutcome::Error;
        EXPECT_EQ(log.Count("Duel Error> Expected a defense win, but attacker has overtaken the defending car. "
                            "Cars Involved: " +
                            defender.ToString()),
                  error ? 1 : 0);
        EXPECT_EQ(defender.CarMetrics.Duel.DuelsWithError, error ? 1 : 0);
    }
}

TEST(DuelBookkeepingTest, EasyPreyAndThePitLaneHandTheDuelToTheOpponent) {
    struct Case {
        const char* name;
        bool attackerAffected;
        std::function<void(ServerCar&)> affect;
    };
    const Case cases[] = {
        {"attacker on worn tyres", true, [](ServerCar& car) { car.TyreCondition = 0.0f; }},
        {"defender broken down", false,
         [](ServerCar& car) { Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown; }},
        {"attacker heading for the pits", true,
         [](ServerCar& car) {
             Access::InFirstRaceSector(car) = false;
             Access::InOrHeadingForPitLane(car) = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = DuelRules();
        rules->DuelSettings.DuelCooldown = 2.0f;
        DuelRace r(2, rules);
        ServerCar& defender = r[0];
        ServerCar& attacker = r[1];
        // A car that stays easy prey keeps its duels: only the change ends one.
        attacker.StartDuel(EDuelRole::Attacker, &defender, EDuelOutcome::AttackWin);
        defender.StartDuel(EDuelRole::Defender, &attacker, EDuelOutcome::AttackWin);
        ServerCar& affected = c.attackerAffected ? attacker : defender;
        c.affect(affected);
        // Only the affected car is updated, yet both duels must end, so this one call also has to
        // finish the opponent's duel.
        affected.UpdateDuel(0.1f);
        const EDuelOutcome won = c.attackerAffected ? EDuelOutcome::DefenseWin : EDuelOutcome::AttackWin;
        EXPECT_FALSE(attacker.IsDueling());
        EXPECT_FALSE(defender.IsDueling());
        EXPECT_EQ(attacker.LastDuelOutcome(), won);
        EXPECT_EQ(defender.LastDuelOutcome(), won);
        const auto& a = attacker.CarMetrics.Duel;
        const auto& d = defender.CarMetrics.Duel;
        // Both cars count the result, each in its own role: a lost attack on one side is a won
        // defence on the other.
        EXPECT_EQ(c.attackerAffected ? a.AttackDuelsLost : a.AttackDuelsWon, 1);
        EXPECT_EQ(c.attackerAffected ? d.DefendDuelsWon : d.DefendDuelsLost, 1);
        EXPECT_EQ(affected.DebugDuelCooldown(), 2.0f);
    }

    DuelRace r;
    r[1].TyreCondition = 0.0f;
    // This step, before the duel starts, lets the car note that it is easy prey. The step after
    // the start then sees no change and leaves the duel alone; without this call the worn tyres
    // would count as new and end it.
    r[1].UpdateDuel(0.1f);
    r[1].StartDuel(EDuelRole::Attacker, &r[0], EDuelOutcome::AttackWin);
    r[1].UpdateDuel(0.1f);
    EXPECT_TRUE(r[1].IsDueling()) << "already easy prey on the step before";
}

// ---- Starting conditions ----

TEST(DuelStartTest, WhoMayAttackWhom) {
    struct Case {
        const char* name;
        // Changes the race after the cars are placed. The attacker is r[1] and the defender r[0],
        // while r[2] is there to keep the defender busy in another duel.
        std::function<void(DuelRace&)> arrange;
        bool starts;
        bool priority;
        // A case that names no rules gets a set of its own from DuelRules(), with no cool-down and
        // no congestion limit in practice.
        std::shared_ptr<pitlune::GameRules> rules = DuelRules();
    };
    auto strictRules = DuelRules();
    strictRules->GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy = true;
    auto cooldownRules = DuelRules();
    cooldownRules->DuelSettings.DuelCooldown = 1.0f;
    auto congestionRules = DuelRules();
    congestionRules->DuelSettings.MaxCongestionToStartDuel = 2;
    // The auto-win speed difference is exactly 20 m/s.
    auto autoWinRules = [](float cooldown) {
        auto rules = DuelRules();
        // The setting is in km/h and the cars' speeds are in m/s, so 20 m/s becomes 72 km/h.
        rules->DuelSettings.SpeedDiffToAutoWinDuelKph = 20.0f * 3.6f;
        rules->DuelSettings.DuelCooldown = cooldown;
        return rules;
    };
    const auto faster = [](DuelRace& r, float metresPerSecond) {
        // With the defender standing still, the speed difference is simply the attacker's speed.
        // 20 m/s reaches the limit and starts despite the cool-down, while 19.9 m/s does not.
        r[0].PhysicsBody.SetSpeed(0.0f);
        r[1].PhysicsBody.SetSpeed(metresPerSecond);
    };
    const Case cases[] = {
        {"cool-down over", [](DuelRace&) {}, true, false},
        {"cool-down running", [](DuelRace& r) { r[1].InitDuels(); }, false, false, cooldownRules},
        {"defender congested", [](DuelRace& r) { r[0].SetCongestion(2); }, false, false, congestionRules},
        {"defender below the congestion limit", [](DuelRace& r) { r[0].SetCongestion(1); }, true, false,
         congestionRules},
        {"defender queueing for the pits", [](DuelRace& r) { Access::RemainingPitQueueTime(r[0]) = 1.0f; }, false,
         false},
        {"attacker heading for the pits",
         [](DuelRace& r) {
             Access::InFirstRaceSector(r[1]) = false;
             Access::InOrHeadingForPitLane(r[1]) = true;
         },
         false, false},
        {"defender already fighting this car",
         [](DuelRace& r) { r[0].StartDuel(EDuelRole::Attacker, &r[1], EDuelOutcome::DefenseWin); }, false, false},
        {"attacker is easy prey", [](DuelRace& r) { r[1].TyreCondition = 0.0f; }, false, false},
        {"defender is easy prey", [](DuelRace& r) { r[0].TyreCondition = 0.0f; }, true, true},
        {"faster by the auto-win speed, even in its cool-down",
         [faster](DuelRace& r) {
             r[1].InitDuels();
             faster(r, 20.0f);
         },
         true, true, autoWinRules(1.0f)},
        {"faster by less, in its cool-down",
         [faster](DuelRace& r) {
             r[1].InitDuels();
             faster(r, 19.9f);
         },
         false, false, autoWinRules(1.0f)},
        {"defender dueling and not fewer fails",
         [](DuelRace& r) {
             // Starting this duel already counts as one fail for the defender, because a defence
             // win is a loss for an attacker. With the attacker's count set to 1 it stands at 1
             // against 1, and a car already in a duel may be taken on only if it has more fails.
             r[0].StartDuel(EDuelRole::Attacker, &r[2], EDuelOutcome::DefenseWin);
             ServerCarTestAccess::ConsecutiveDuelFails(r[1]) = 1;
         },
         false, false},
        {"defender dueling with more fails",
         [](DuelRace& r) {
             r[0].StartDuel(EDuelRole::Attacker, &r[2], EDuelOutcome::DefenseWin);
             // Set after StartDuel, which changes the count itself. Now it is 2 against 1, so the
             // attack is allowed, though without priority.
             ServerCarTestAccess::ConsecutiveDuelFails(r[0]) = 2;
             ServerCarTestAccess::ConsecutiveDuelFails(r[1]) = 1;
         },
         true, false},
        {"strict: defender dueling with more fails",
         [](DuelRace& r) {
             r[0].StartDuel(EDuelRole::Attacker, &r[2], EDuelOutcome::DefenseWin);
             // 2 fails against 0 would be enough under the normal rules, but the strict strategy
             // refuses a defender that is already in a duel whatever the counts.
             ServerCarTestAccess::ConsecutiveDuelFails(r[0]) = 2;
         },
         false, false, strictRules},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r(3, c.rules);
        r.Place({300.0f, 292.0f, 250.0f});
        c.arrange(r);
        // Starts as true so that the check below also proves that CanStartDuel writes false itself
        // and does not leave the caller's value in place.
        bool priority = true;
        EXPECT_EQ(r[1].CanStartDuel(r[0], priority), c.starts);
        EXPECT_EQ(priority, c.priority);
    }
}

TEST(DuelStartTest, TeammatesOfPlayersAndRivalsDuelOnlyOnPriority) {
    struct Case {
        const char* name;
        ECarType type;
        pitlune::Team team;
        bool priorityStart;
        bool starts;
    };
    const Case cases[] = {
        {"AI teammates", ECarType::AI, pitlune::Team::AITeam5, false, true},
        {"rival bot teammates", ECarType::AIBot, pitlune::Team::Rival, false, false},
        {"rival bot teammates, defender worn out", ECarType::AIBot, pitlune::Team::Rival, true, true},
        {"player teammates", ECarType::Player, pitlune::Team::Player, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r(0, DuelRules(), false);
        // The same team index with driver indices 0 and 1 makes the two cars teammates.
        r.AddCar(c.type, c.team, 4, 0);
        r.AddCar(c.type, c.team, 4, 1);
        r.race.Start();
        r.Place({300.0f, 292.0f});
        // A worn-out defender gives the attacker a priority start, and that lifts the ban on
        // teammates for the rival bots. AI teammates need no such reason.
        if (c.priorityStart) r[0].TyreCondition = 0.0f;
        bool priority = false;
        EXPECT_EQ(r[1].CanStartDuel(r[0], priority), c.starts);
    }
}

// ---- Pairing ----

TEST(DuelManagerTest, PairsTheCarBehindWithTheCarAheadWithinTheStartDistance) {
    struct Case {
        const char* name;
        float gap;
        bool onStraights;
        bool drsOpen;
        bool duel;
    };
    // The rules start duels within 10 m, 20 m on straights; an open DRS reaches 15 m.
    const Case cases[] = {
        {"close", 9.0f, false, false, true},
        {"too far", 11.0f, false, false, false},
        {"on straights", 18.0f, true, false, true},
        {"beyond on straights", 21.0f, true, false, false},
        {"with DRS open", 14.0f, false, true, true},
        {"beyond with DRS open", 16.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r;
        // The gaps are whole metres, so 300 minus the gap is exact in a float and the measured
        // distance can be compared with EXPECT_EQ.
        r.Place({300.0f, 300.0f - c.gap});
        // Has to follow Place, whose race pass sets these flags from the track and would overwrite
        // them.
        for (ServerCar* car : r.cars) Access::OnStraight(*car) = c.onStraights;
        // An open DRS replaces the other two limits and is not added to them: 14 m is enough off
        // the straights, where 10 m would apply, and 16 m is too far even on a straight, where 20
        // m would apply.
        if (c.drsOpen) r[1].DrsBuff.DrsState = ServerCar::DrsState::Active;
        r.Duels().Update(0.033f);
        EXPECT_EQ(r[1].IsDueling(), c.duel);
        EXPECT_EQ(r[1].DuelRole(), c.duel ? EDuelRole::Attacker : EDuelRole::None);
        // The distance to the car ahead is recorded whether or not a duel starts.
        EXPECT_EQ(r[1].Debug.DuelOpponentDistance, c.gap);
    }
}

TEST(DuelManagerTest, DuelsKeepTheirDistanceFromEachOther) {
    struct Case {
        const char* name;
        // The cars of each pair are 4 m apart, close enough to duel. Only the space between the
        // pairs differs: 296 to 293 is 3 m and blocks the second duel, while 296 to 280 is 16 m
        // and allows it.
        std::vector<float> metres;
        bool secondDuel;
    };
    const Case cases[] = {
        {"second pair right behind", {300.0f, 296.0f, 293.0f, 289.0f}, false},
        {"second pair further back", {300.0f, 296.0f, 280.0f, 276.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelRace r(4);
        r.Place(c.metres);
        for (ServerCar* car : r.cars) Access::OnStraight(*car) = false;
        r.Duels().Update(0.033f);
        EXPECT_EQ(r[1].DuelOpponent(), &r[0]);
        EXPECT_EQ(r[3].IsDueling(), c.secondDuel);
        // The third car must not attack the second, which is already in a duel, even when it is
        // only 3 m behind it.
        EXPECT_FALSE(r[2].IsDueling() && r[2].DuelRole() == EDuelRole::Attacker);
    }
}

TEST(DuelManagerTest, APriorityStartBreaksUpTheDefendersDuel) {
    auto rules = DuelRules();
    // The third car is just 4 m behind the running duel. Without this the spacing between duels
    // could stop its attack before priority comes into play.
    rules->DuelSettings.MinDistBetweenDuels = 0.0f;
    DuelRace r(3, rules);
    r.Place({300.0f, 296.0f, 292.0f});
    r.Duels().StartDuel(r[1], r[0], false);

    // 60 km/h, about 16.7 m/s, faster than the car ahead, which is enough for a priority start
    // with a forced win under these rules.
    r[2].PhysicsBody.SetSpeed(r[1].Speed() + 60.0f / 3.6f);
    r.Duels().Update(0.033f);
    EXPECT_EQ(r[2].DuelOpponent(), &r[1]);
    // The middle car changes from attacking the leader to defending against the third car within
    // one update. Its old duel has to be cancelled on both sides, or the leader would keep an
    // opponent that is fighting someone else.
    EXPECT_EQ(r[1].DuelRole(), EDuelRole::Defender);
    EXPECT_EQ(r[2].LastDuelOutcome(), EDuelOutcome::AttackWin);
    EXPECT_FALSE(r[0].IsDueling());
    EXPECT_EQ(r[0].LastDuelOutcome(), EDuelOutcome::None) << "cancelled, not finished";
}

TEST(DuelManagerTest, ACarThatCannotDuelLosesItsDuelWithoutCounting) {
    DuelRace r;
    r.Place({300.0f, 295.0f});
    r.Duels().Update(0.033f);
    ASSERT_TRUE(r[1].IsDueling());
    // The queue time is given to the attacker in the middle of a duel. The next update must then
    // drop the duel for both cars by cancelling it, hence the None outcomes below.
    Access::RemainingPitQueueTime(r[1]) = 2.0f;
    r.Duels().Update(0.033f);
    EXPECT_FALSE(r[0].IsDueling());
    EXPECT_FALSE(r[1].IsDueling());
    EXPECT_EQ(r[0].LastDuelOutcome(), EDuelOutcome::None);
    EXPECT_EQ(r[1].LastDuelOutcome(), EDuelOutcome::None);
}

TEST(DuelManagerTest, ASafetyCarPeriodCancelsEveryDuelOnce) {
    DuelRace r(4);
    r.Place({300.0f, 296.0f, 280.0f, 276.0f});
    r.Duels().Update(0.033f);
    ASSERT_TRUE(r[1].IsDueling() && r[3].IsDueling());

    r.race.State->IsSafetyCarActive = true;
    r.Duels().Update(0.033f);
    for (ServerCar* car : r.cars) {
        EXPECT_FALSE(car->IsDueling());
        EXPECT_EQ(car->LastDuelOutcome(), EDuelOutcome::None);
        // A cancelled duel must not appear in the metrics, neither as a win nor as a loss.
        EXPECT_EQ(car->CarMetrics.Duel.AttackDuelsWon + car->CarMetrics.Duel.AttackDuelsLost, 0);
    }
    // Later in the same period nothing is cancelled, and nothing starts.
    r[1].StartDuel(EDuelRole::Attacker, &r[0], EDuelOutcome::AttackWin);
    // The cancelling happens only on the first update of a period, so the duel started by hand
    // just above survives. The last car is 4 m behind the one ahead and would otherwise pair up,
    // which shows that starts stay blocked.
    r.Duels().Update(0.033f);
    EXPECT_TRUE(r[1].IsDueling());
    EXPECT_FALSE(r[3].IsDueling());

    r.race.State->IsSafetyCarActive = false;
    // The manager has to see one update with the flag down. Without it the flag would look up the
    // whole time, and the next update would belong to the old period and cancel nothing.
    r.Duels().Update(0.033f);
    r.race.State->IsSafetyCarActive = true;
    r.Duels().Update(0.033f);
    EXPECT_FALSE(r[1].IsDueling()) << "a new period cancels again";
}

// ---- On track ----

// A strong car starts 100 m behind a weak one on the oval. Duels are paired after every
// sub-step, as the race director does; each car's duel bookkeeping runs at the start of its
// race step (this test runs it there itself until the race step does). On hard tyres worth
// almost nothing in a duel the strong car loses the draw.
TEST(DuelOnTrackTest, TheFasterCarCatchesUpDuelsAndTheDrawDecidesTheEnd) {
    for (bool attackerOnHards : {false, true}) {
        SCOPED_TRACE(attackerOnHards);
        auto rules = DuelRules();
        // Short, so that the cool-down is over well before the fast car has closed the 100 m gap.
        rules->DuelSettings.DuelCooldown = 0.5f;
        // Long enough for a won attack to get past.
        rules->DuelSettings.DuelMaxDuration = 30.0f;
        // Cuts the fast car's product to a hundredth, so it loses to the slow car on other tyres
        // despite its better stats.
        rules->DuelSettings.DuelTyreTypeMultiplier.Hard = 0.01f;
        DuelRace r(0, rules, false);
        ServerCar& slow = r.race.AddAICar(0.0f, 0, 0);
        ServerCar& fast = r.race.AddAICar(1.0f, 1, 0);
        // These cars were added straight to the race for their own strengths, so the list that
        // Place reads has to be filled by hand.
        r.cars = {&slow, &fast};
        r.race.Start();
        r.Place({400.0f, 300.0f});
        if (attackerOnHards) fast.CurrentTyres = pitlune::ETyreType::Hard;
        const float dt = testing::TestRace::k_realStep * r.race.Rules->TimeWarp;

        r.race.Step();
        // One full step shows who runs the duel bookkeeping: a timer below its 0.5 s start means
        // the race step called UpdateDuel. Running it here as well would make the cool-down and
        // the duel time pass twice as fast.
        const bool raceStepRunsDuels = fast.DebugDuelCooldown() < 0.5f;
        // The order matters: the cars move, each duel is checked against the new places, the race
        // pass updates the race state, and pairing comes last, on finished places.
        auto step = [&] {
            r.race.PhysicsPass(dt);
            if (!raceStepRunsDuels) {
                for (ServerCar* car : r.race.Cars->CarsSortedByTrackDistance()) car->UpdateDuel(dt);
            }
            r.race.RacePass(dt);
            r.Duels().Update(dt);
        };

        int steps = 0;
        // The cap keeps the loop from running forever if the cars never pair up. The assert after
        // it then reports the number of steps taken.
        while (!fast.IsDueling() && steps < 6000) {
            step();
            ++steps;
        }
        ASSERT_TRUE(fast.IsDueling()) << "no duel after " << steps << " steps";
        ASSERT_EQ(fast.DuelRole(), EDuelRole::Attacker);
        ASSERT_EQ(fast.DuelOpponent(), &slow);
        const EDuelOutcome outcome = attackerOnHards ? EDuelOutcome::DefenseWin : EDuelOutcome::AttackWin;
        // The outcome is drawn when the duel starts, so it can be checked now, before the cars
        // have fought it out on the track.
        ASSERT_EQ(fast.LastDuelOutcome(), outcome);
        EXPECT_EQ(slow.LastDuelOutcome(), outcome);

        bool defenderStayedAhead = true;
        for (int i = 0; i < 3000 && fast.IsDueling(); ++i) {
            step();
            // Turns false on the first step where the attacker is level or ahead and stays false,
            // even if the defender gets back in front.
            defenderStayedAhead = defenderStayedAhead && slow.TrackDistance() > fast.TrackDistance();
        }
        EXPECT_FALSE(fast.IsDueling());
        EXPECT_FALSE(slow.IsDueling());
        const auto& attack = fast.CarMetrics.Duel;
        const auto& defence = slow.CarMetrics.Duel;
        if (outcome == EDuelOutcome::AttackWin) {
            // The attacker has to be clearly past, by more than 1.375 m, and not just level when
            // the duel ends.
            EXPECT_GT(fast.TrackDistance(), slow.TrackDistance() + 1.375f);
            EXPECT_EQ(attack.AttackDuelsWon, 1);
            EXPECT_EQ(defence.DefendDuelsLost, 1);
        } else {
            // The loser still looks for a line (a narrow one): when it gets past all the same,
            // the defender ends the duel as an error, else it counts the defence as won.
            EXPECT_EQ(attack.AttackDuelsLost, 1);
            if (defence.DuelsWithError == 1) {
                // The defender may end the duel as an error only if the attacker really was level
                // or ahead at some step.
                EXPECT_FALSE(defenderStayedAhead);
            } else {
                EXPECT_EQ(defence.DefendDuelsWon, 1);
            }
        }
    }
}

}  // namespace
}  // namespace QZSimulation
