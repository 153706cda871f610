#pragma once
// Fixtures of the car tests: rules with stat caps, a race state with fixed sunny weather,
// single cars with or without a layout, the shipped circuits in a small race, a log
// capture, and access to the car's private state where a test must set it up.

#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/cars/testing/CarTestRules.h"
#include "sim/cars/testing/TestRace.h"
#include "sim/cars/tests/TrackTestSupport.h"
#include "sim/race/HDebug.h"
#include "sim/race/testing/DebugLogCapture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

// The private state a test arranges or inspects.
struct ServerCarTestAccess {
    static float& RemainingPitTime(ServerCar& car) { return car.m_pit.RemainingTime; }
    static float& RemainingPitQueueTime(ServerCar& car) { return car.m_pit.RemainingQueueTime; }
    static float& PitWaitToLeave(ServerCar& car) { return car.m_pit.WaitToLeave; }
    static bool& HardStop(ServerCar& car) { return car.m_hardStop; }
    static float& Accelerator(ServerCar& car) { return car.m_acceleratorPedal; }
    static float& Brake(ServerCar& car) { return car.m_brakePedal; }
    static bool& OnStraight(ServerCar& car) { return car.m_onStraight; }
    static bool& InFirstRaceSector(ServerCar& car) { return car.m_isInFirstRaceSector; }
    static bool& InOrHeadingForPitLane(ServerCar& car) { return car.m_pit.InOrHeadingForPitLane; }
    static float& PowerReductionFactor(ServerCar& car) { return car.m_breakdown.PowerReductionFactor; }
    static ServerCar::EBreakdownState& BreakdownState(ServerCar& car) { return car.m_breakdown.State; }
    static float& BreakdownSeverity(ServerCar& car) { return car.m_breakdown.CurrentSeverity; }
    static float& LapDistance(ServerCar& car) { return car.m_progress.LapDistance; }
    static int32_t& Lap(ServerCar& car) { return car.m_progress.CurrentLap; }
    static float& CurrentLapTime(ServerCar& car) { return car.m_progress.CurrentLapTime; }
    static bool& Finished(ServerCar& car) { return car.m_progress.FinishedRace; }
    static float& MaxSpeedField(ServerCar& car) { return car.m_maxSpeed; }
    static float& CurrentMaxAcceleration(ServerCar& car) { return car.m_currentMaxAcceleration; }
    static float& CurrentMaxDeceleration(ServerCar& car) { return car.m_currentMaxDeceleration; }
    static pitlune::EDrivingStyle& Style(ServerCar& car) { return car.m_currentDrivingStyle; }
    static ServerCar::CarObstacleInfo& SlowDownForCar(ServerCar& car) { return car.m_slowDownForCar; }
    static std::array<uint8_t, 12>& SectionSpeeds(ServerCar& car) { return car.m_spanSectionMaxSpeed; }
    static int32_t PitStopPointIndex(const ServerCar& car) { return car.m_pit.StopPointIndex; }
    static const AITrackPoint& PitStopPoint(const ServerCar& car) { return *car.m_pit.StopTrackPoint; }
    static std::array<float, 5>& AccelTable(ServerCar& car) { return car.m_accelSpeedTime; }
    static std::array<float, 5>& DecelTable(ServerCar& car) { return car.m_decelSpeedTime; }
    static void SetDoPitStop(ServerCar& car, bool value) { car.m_pit.DoPitStop = value; }
    static int32_t& ConsecutiveDuelFails(ServerCar& car) { return car.m_duel.ConsecutiveFails; }
};

namespace testing {

using KilnEngineNetStandard::HVector2;

// Captures the debug log while alive.
using CarLogCapture = DebugLogCapture;

inline std::shared_ptr<SharedRaceState> MakeRaceState(int32_t seed = 7,
                                                      pitlune::WeatherType weather = pitlune::WeatherType::Sunny) {
    auto state = std::make_shared<SharedRaceState>(seed, 0.5f, "", "", 0.0f);
    state->SetWeather(std::make_shared<FixedWeather>(weather));
    state->LapCount = 3;
    return state;
}

// A car on its own, without a layout or a car manager: enough for the body, the stats and
// the controller's limits.
struct LoneCar {
    explicit LoneCar(pitlune::ECarType type = pitlune::ECarType::AI, float statLevel = 0.5f)
        : Rules(MakeCarTestRules()), State(MakeRaceState()) {
        const pitlune::CarStats stats = type == pitlune::ECarType::SafetyCar ? Rules->CreateMaximumLoadoutForSeason(true)
                                                                             : Rules->CreateLoadout(statLevel, false);
        const pitlune::Team team = type == pitlune::ECarType::SafetyCar ? pitlune::Team::Safety : pitlune::Team::AITeam1;
        ServerCar::CarIdentity identity(type, team, "", type == pitlune::ECarType::SafetyCar ? -1 : 2, 0, 1);
        Car = std::make_unique<ServerCar>(identity, State, nullptr, Rules, stats, nullptr, nullptr);
        // From pole and well after the start, so the race-start ramps are over.
        Car->SetQualifyingRank(1);
        State->ElapsedSimTime = 100.0f;
    }

    std::shared_ptr<pitlune::GameRules> Rules;
    std::shared_ptr<SharedRaceState> State;
    std::unique_ptr<ServerCar> Car;
};

inline const std::shared_ptr<TrackLayout>& OvalLayout() {
    static const std::shared_ptr<TrackLayout> layout = LoadRaceLayout(k_ovalGuid);
    return layout;
}

inline const std::shared_ptr<TrackLayout>& RoadLayout() {
    static const std::shared_ptr<TrackLayout> layout = LoadRaceLayout(k_roadGuid);
    return layout;
}

inline std::shared_ptr<pitlune::GameRules> ShippedRules() {
    return LoadRules(DesignRoot() + "QZGameRulesData/GameRules.json");
}

// The first main-loop span at least `distance` metres into the lap.
inline int32_t SpanAtDistance(const TrackLayout& layout, float distance) {
    for (int32_t span = 0; span < layout.NumMainLoopSpans; ++span) {
        if (layout.GetSpan(span).Distance >= distance) return span;
    }
    return 0;
}

}  // namespace testing
}  // namespace QZSimulation
