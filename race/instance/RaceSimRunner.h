#pragma once
// The feature race's simulation stepping. Each update advances real time and the weather by
// the unscaled tick, then runs whole sub-steps of the scaled time (every car's physics with its
// collisions in car-index order, then every car's race step in track order, the safety car,
// the race ranks and the race director). Unlike the ordinary race mode it never collapses many
// sub-steps into one, and between 0.001 and 1 times speed it steps the scaled tick directly so
// that slow motion stays smooth.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>

namespace QZSimulation::FeatureRaces {

class RaceSimRunner {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    static constexpr float kPhysicsTick = 0.033f;
    static constexpr float k_safetyCarExitThresholdMax = 150.0f;
    static constexpr float k_safetyCarExitThresholdMin = 75.0f;
    static constexpr float k_safetyCarPitLaneForwardSlack = -70.0f;
    // The most sub-steps one update runs. The race server has no bound, so a huge (or
    // infinite) time scale would step for ever; far above any speed a debug command asks for.
    static constexpr int32_t k_maxSubStepsPerUpdate = 1000;

    // Disables the breakdowns of the player and rival cars. The race director is the mode's (it
    // runs the duels and the mode's race manipulator) and must outlive the runner.
    RaceSimRunner(std::shared_ptr<ServerCarManager> carManager, std::shared_ptr<WeatherSystem> weatherSystem,
                  std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<const TrackLayout> trackLayout,
                  std::shared_ptr<Logger> logger, RaceDirector& raceDirector);
    virtual ~RaceSimRunner() = default;
    RaceSimRunner(const RaceSimRunner&) = delete;
    RaceSimRunner& operator=(const RaceSimRunner&) = delete;

    void Update(float dt);
    float DtCarry() const { return _dtCarry; }

protected:
    virtual void UpdateSimulation(float deltaTime);
    virtual void RaceUpdate(float dt);
    virtual void PhysicsUpdate(float dt);
    virtual pitlune::ESafetyCarState UpdateSafety(pitlune::ESafetyCarState oldState, bool brokenDownCarsOnTrack);

private:
    std::shared_ptr<ServerCarManager> _carManager;
    std::shared_ptr<WeatherSystem> _weatherSystem;
    std::shared_ptr<SharedRaceState> _raceState;
    std::shared_ptr<const TrackLayout> _trackLayout;
    std::shared_ptr<Logger> _logger;
    RaceDirector& _raceDirector;
    float _dtCarry = 0.0f;
    bool _reportedSubStepCap = false;
};

}  // namespace QZSimulation::FeatureRaces
