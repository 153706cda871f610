// The race director: the race-start order, the track-profile buffs that follow it, who may
// break down, and what it runs every sub-step.

#include "base/Exceptions.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"
#include "sim/race/EnabledRaceManipulator.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using Access = ServerCarTestAccess;
using pitlune::ECarType;
using Level = pitlune::testing::RecordingLogger::Level;

// Records each step it is given and whether the first car was dueling at that moment.
class StepRecordingManipulator final : public pitlune::IRaceManipulator {
public:
    explicit StepRecordingManipulator(const ServerCar* watched = nullptr) : m_watched(watched) {}

    // The dueling flag is read inside the call, so it shows what had happened before the director
    // reached the manipulator; with no car watched it is false. The two vectors grow together:
    // entry i of each belongs to step i.
    void Update(float dt) override {
        steps.push_back(dt);
        watchedWasDueling.push_back(m_watched != nullptr && m_watched->IsDueling());
    }
    void ForceOvertake(CarPtr, CarPtr, Callback) override {}
    void ForceDefense(CarPtr, CarPtr, Callback) override {}
    void TemporarilySetMaxStats(CarPtr, int32_t) override {}
    void TemporarilySetMinStats(CarPtr, int32_t) override {}

    void Watch(const ServerCar* car) { m_watched = car; }

    std::vector<float> steps;
    std::vector<bool> watchedWasDueling;

private:
    const ServerCar* m_watched;
};

// The safety car, a player's two cars, the rival bot's two and AI cars at rising stat levels
// on the oval, with a director over them.
struct DirectorRace {
    // Cars are added in a fixed order, which the tests rely on when they ask for a car by index:
    // the safety car is 0, the player's cars 1 and 2, the rival's 3 and 4, and the AI cars follow
    // from 5. The rules are shared by pointer, so a test can set them up before it passes them in.
    explicit DirectorRace(int32_t numAICars = 2, std::shared_ptr<pitlune::GameRules> rules = testing::MakeCarTestRules())
        : race(testing::OvalLayout(), std::move(rules)) {
        race.AddSafetyCar();
        for (int32_t driver = 0; driver < 2; ++driver) {
            race.AddCar(ECarType::Player, pitlune::Team::Player, 0, driver, race.Rules->CreateLoadout(0.5f, false));
        }
        for (int32_t driver = 0; driver < 2; ++driver) {
            race.AddCar(ECarType::AIBot, pitlune::Team::Rival, 1, driver, race.Rules->CreateLoadout(0.5f, false));
        }
        for (int32_t i = 0; i < numAICars; ++i) {
            // Levels run evenly from 0 to 1: three AI cars get 0, 0.5 and 1. A single car takes
            // 0.5, since the division would be 0 / 0.
            const float level = numAICars > 1 ? static_cast<float>(i) / static_cast<float>(numAICars - 1) : 0.5f;
            race.AddAICar(level, 2 + i, 0);
        }
        race.Start();
    }

    // The director is made on the first call, so a test can first set the track profile or car
    // state it needs; later calls return the same one.
    RaceDirector& Director() {
        if (!director) {
            director = std::make_unique<RaceDirector>(race.Rules, *race.Cars, race.State, manipulator, logger);
        }
        return *director;
    }

    std::vector<ServerCar*> Racing() const {
        std::vector<ServerCar*> cars;
        for (ServerCar* car : race.Cars->FastServerCars()) {
            if (!car->IsSafetyCar()) cars.push_back(car);
        }
        return cars;
    }

    testing::TestRace race;
    std::shared_ptr<pitlune::testing::RecordingLogger> logger =
        std::make_shared<pitlune::testing::RecordingLogger>();
    std::shared_ptr<StepRecordingManipulator> manipulator = std::make_shared<StepRecordingManipulator>();
    // Declared last and so destroyed first, before the race, logger and manipulator it was given.
    std::unique_ptr<RaceDirector> director;
};

TEST(RaceDirectorTest, CollaboratorsMustBePresent) {
    DirectorRace r;
    ServerCarManager& cars = *r.race.Cars;
    EXPECT_THROW(RaceDirector(nullptr, cars, r.race.State, r.manipulator, r.logger), base::ArgumentNullException);
    EXPECT_THROW(RaceDirector(r.race.Rules, cars, nullptr, r.manipulator, r.logger), base::ArgumentNullException);
    EXPECT_THROW(RaceDirector(r.race.Rules, cars, r.race.State, nullptr, r.logger), base::ArgumentNullException);
    EXPECT_THROW(RaceDirector(r.race.Rules, cars, r.race.State, r.manipulator, nullptr), base::ArgumentNullException);
}

TEST(RaceDirectorTest, StartOrderIsByFinalRaceStartValueHighestFirst) {
    DirectorRace r(6);
    r.Director().InitializeRaceStartIndex();
    const std::vector<ServerCar*> cars = r.Racing();
    // Six AI cars and four others make ten places. Indices in range and none taken twice mean that
    // each of 0 to 9 is used exactly once.
    std::vector<bool> taken(cars.size(), false);
    for (ServerCar* car : cars) {
        const int32_t index = car->RaceStartIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int32_t>(cars.size()));
        EXPECT_FALSE(taken[static_cast<std::size_t>(index)]) << "each place once";
        taken[static_cast<std::size_t>(index)] = true;
        for (ServerCar* other : cars) {
            if (index < other->RaceStartIndex()) {
                EXPECT_GE(car->RaceStartInfo.RaceStartFinalValue, other->RaceStartInfo.RaceStartFinalValue);
            }
        }
    }
    // One line per car, the safety car left out.
    const auto lines = r.logger->Lines();
    ASSERT_EQ(lines.size(), cars.size());
    const ServerCar& first = *cars.front();
    const auto& info = first.RaceStartInfo;
    // The first line is that of the first car in the list, not of the car with the best start:
    // logging follows car order.
    EXPECT_EQ(lines.front().text,
              base::Format("{0} - [RST: {1}] [normalised: {2}][normalised boost: {3}][total RST: {4}] [random: {5}] "
                           "[final: {6}]",
                           first, info.RaceStartOriginalDriverStat, info.RaceStartCalculationData.BaseValue(),
                           info.RaceStartCalculationData.BoostBonus(), info.RaceStartCalculationData.FinalValue(),
                           info.RaceStartRandomFactor, info.RaceStartFinalValue));
}

// Without AI cars the four left have the same loadout, and a random scale of 0 gives them equal
// final values. Ties must keep the list order, so the places are 0, 1, 2 and 3.
TEST(RaceDirectorTest, EqualStartsKeepCarOrder) {
    auto rules = testing::MakeCarTestRules();
    rules->RaceStartSettings.RandomScale = 0.0f;
    DirectorRace r(0, rules);
    r.Director().InitializeRaceStartIndex();
    int32_t expected = 0;
    for (ServerCar* car : r.Racing()) EXPECT_EQ(car->RaceStartIndex(), expected++);
}

TEST(RaceDirectorTest, TrackProfileBuffsFollowTheTracksStrongStats) {
    struct Case {
        const char* name;
        const char* strongA;
        const char* strongB;
        bool powerUnitBuffs;
        bool raceStartBuffs;
    };
    const Case cases[] = {
        {"speed and cornering", "Speed", "Cornering", false, false},
        {"power unit and race start", "PowerUnit", "RaceStart", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twelve AI cars and four others fill places 0 to 15, so that places 13, 14 and 15 lie
        // past the limit of 12 and the bad-start wait has cars to apply to.
        DirectorRace r(12);
        r.race.State->SetTrackProfile(c.strongA, c.strongB, 0.5f);
        r.Director().Init();
        bool anyStrongStatBuff = false;
        for (ServerCar* car : r.Racing()) {
            const auto& buffs = car->TrackProfileModifiersCache;
            anyStrongStatBuff = anyStrongStatBuff || buffs.StrongStatBuff != 0.0f;
            EXPECT_EQ(buffs.PowerUnitDuelBuff != 0.0f, c.powerUnitBuffs);
            EXPECT_EQ(buffs.TyreUseMultiplier, 1.0f);
            EXPECT_EQ(buffs.RaceStartBonusMultiplier != 1.0f, c.raceStartBuffs);
            // The bad-start wait reads the start order fixed just before: only places past 12 wait.
            const bool waits = c.raceStartBuffs && car->RaceStartIndex() > 12;
            EXPECT_EQ(buffs.RaceStartBadStartWaitSeconds != 0.0f, waits) << car->RaceStartIndex();
            if (waits && car->RaceStartIndex() == 13) {
                // The wait is looked up by how far the place lies past 12, as a share of 12: place
                // 13 gives (13 - 12) / 12 = 1 / 12.
                EXPECT_FLOAT_EQ(buffs.RaceStartBadStartWaitSeconds,
                                r.race.Rules->TrackProfileSettings.RaceStartBadStartWaitSeconds->Get(1.0f / 12.0f));
            }
        }
        // The AI cars' power units differ, so the power-unit profile splits the field.
        if (c.powerUnitBuffs) { EXPECT_TRUE(anyStrongStatBuff); }
        const auto& safety = r.race.Cars->GetSafetyCar()->TrackProfileModifiersCache;
        EXPECT_EQ(safety.PowerUnitDuelBuff, 0.0f) << "the safety car is left out";
        EXPECT_EQ(safety.RaceStartBonusMultiplier, 0.0f) << "the safety car is left out";
    }
}

// Four cars with one loadout leave nobody ahead of the field, so the strong-stat buff is 0. The
// tyre multiplier comes from the profile and does not depend on that comparison.
TEST(RaceDirectorTest, AFieldOfEqualCarsGetsNoStrongStatBuff) {
    DirectorRace r(0);
    r.race.State->SetTrackProfile("PowerUnit", "TyreUse", 0.5f);
    r.Director().Init();
    for (ServerCar* car : r.Racing()) {
        EXPECT_EQ(car->TrackProfileModifiersCache.StrongStatBuff, 0.0f);
        EXPECT_NE(car->TrackProfileModifiersCache.TyreUseMultiplier, 1.0f);
    }
}

TEST(RaceDirectorTest, RefreshReappliesTheBuffsAndRebuildsEveryCarsCache) {
    DirectorRace r(3);
    r.race.State->SetTrackProfile("PowerUnit", "PowerUnit", 0.5f);
    r.Director().Init();
    std::vector<ServerCar*> cars = r.Racing();
    const float before = cars.back()->TrackProfileModifiersCache.StrongStatBuff;
    ASSERT_GT(before, 0.0f);

    // Three AI cars get levels 0, 0.5 and 1, so the last car alone is at the top. Lifting the
    // first car to 1 makes them share it, which lowers the last car's buff.
    cars.front()->SetCarStats(r.race.Rules->CreateLoadout(1.0f, false));
    std::vector<const pitlune::CarPerformanceCache*> caches;
    // The addresses are taken after SetCarStats, so a new address shows the refresh at work and
    // not the setter.
    for (ServerCar* car : cars) caches.push_back(car->GetNormalCarPerformanceCache().get());
    const auto* safetyCache = r.race.Cars->GetSafetyCar()->GetNormalCarPerformanceCache().get();

    r.Director().UpdateTrackProfileBuffsAndCarStats();
    EXPECT_LT(cars.back()->TrackProfileModifiersCache.StrongStatBuff, before) << "no longer alone at the top";
    for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_NE(cars[i]->GetNormalCarPerformanceCache().get(), caches[i]);
    EXPECT_EQ(r.race.Cars->GetSafetyCar()->GetNormalCarPerformanceCache().get(), safetyCache);
}

TEST(RaceDirectorTest, OnlyAICarsMayBreakDown) {
    DirectorRace r(2);
    for (ServerCar* car : r.race.Cars->FastServerCars()) {
        Access::BreakdownState(*car) = ServerCar::EBreakdownState::WaitingToBreakDown;
    }
    // Turns one of the player's cars into a PlayerBot, so that the field holds this type too.
    // Every car starts out waiting to break down, so a car that ends at CantBreakDown was changed
    // by Init.
    r.race.Cars->GetCar(2)->SetType(ECarType::PlayerBot);
    r.Director().Init();
    for (ServerCar* car : r.race.Cars->FastServerCars()) {
        SCOPED_TRACE(car->ToString());
        const bool mayBreakDown = car->Type() == ECarType::AI;
        EXPECT_EQ(car->BreakdownState(), mayBreakDown ? ServerCar::EBreakdownState::WaitingToBreakDown
                                                      : ServerCar::EBreakdownState::CantBreakDown);
    }
}

TEST(RaceDirectorTest, EachStepRunsTheDuelsThenTheManipulator) {
    auto rules = testing::MakeCarTestRules();
    // A raised congestion limit and no cooldown, so that neither rule keeps the duel from starting
    // on the first update.
    rules->DuelSettings.MaxCongestionToStartDuel = 100;
    rules->DuelSettings.DuelCooldown = 0.0f;
    DirectorRace r(2, rules);
    std::vector<ServerCar*> cars = r.Racing();
    // The last two AI cars, 5 m apart at 300 m into lap 1; the others far behind.
    for (std::size_t i = 0; i < cars.size(); ++i) {
        ServerCar& car = *cars[i];
        // With six cars, index 4 is placed at 300 m and index 5 at 300 - 5 = 295 m; the other four
        // stand at 100 m. The condition adds 2 to i because i + 2 - size is unsigned and must only
        // be worked out for the last two.
        const float metres = i + 2 >= cars.size() ? 300.0f - 5.0f * static_cast<float>(i + 2 - cars.size()) : 100.0f;
        car.TeleportToPosition(testing::SpanAtDistance(*r.race.Layout, metres), 0.5f);
        Access::Lap(car) = 1;
        car.UpdateTrackDistance();
    }
    r.race.RacePass(0.0f);
    ServerCar& attacker = *cars.back();
    r.manipulator->Watch(&attacker);

    r.Director().Update(0.033f);
    EXPECT_EQ(r.manipulator->steps, std::vector<float>{0.033f});
    EXPECT_TRUE(attacker.IsDueling());
    // True means the duel had begun when the manipulator was called; the other order would record
    // false here even though the attacker duels afterwards.
    EXPECT_EQ(r.manipulator->watchedWasDueling, std::vector<bool>{true});
}

// The working manipulator runs over the simulated car: a car given the best stats for one
// second gets its own back once the director has stepped a second of race time.
TEST(RaceDirectorTest, TheWorkingManipulatorStepsWithTheRace) {
    DirectorRace r(1);
    auto manipulator = std::make_shared<pitlune::EnabledRaceManipulator>(r.race.Rules, r.logger);
    RaceDirector director(r.race.Rules, *r.race.Cars, r.race.State, manipulator, r.logger);
    const auto car = r.race.Cars->GetCar(5);
    const pitlune::NormalisedCarStats own = car->NormalisedStats;
    manipulator->TemporarilySetMaxStats(car, 1);
    // If the car's own value were the maximum, getting it back could not be told from keeping the
    // maximum.
    ASSERT_NE(own.PowerUnit, pitlune::NormalisedCarStats::Max.PowerUnit);
    EXPECT_EQ(car->NormalisedStats.PowerUnit, pitlune::NormalisedCarStats::Max.PowerUnit);

    // The first 0.6 s leave the one-second modifier in place; the second brings the total to 1.2 s
    // and removes it.
    director.Update(0.6f);
    EXPECT_EQ(manipulator->TemporaryStatModifiers().size(), 1u);
    director.Update(0.6f);
    EXPECT_TRUE(manipulator->TemporaryStatModifiers().empty());
    EXPECT_EQ(car->NormalisedStats.PowerUnit, own.PowerUnit);
}

}  // namespace
}  // namespace QZSimulation
