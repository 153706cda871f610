/*
 * Turns one real-time tick into simulation sub-steps for a feature race. Update moves the real
 * clock and the weather once, then UpdateSimulation scales the tick and calls PhysicsUpdate and
 * RaceUpdate in pairs, so race logic works on positions the physics has just produced. The shared
 * race state carries the time scale in and the clocks and safety car state out, while a carry
 * keeps the time too short for a whole sub-step until the next tick.
 */
#include "race/instance/RaceSimRunner.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/math/HMathf.h"

#include <cmath>

namespace QZSimulation::FeatureRaces {

using KilnEngineNetStandard::HMathf;
using pitlune::ESafetyCarState;

RaceSimRunner::RaceSimRunner(std::shared_ptr<ServerCarManager> carManager, std::shared_ptr<WeatherSystem> weatherSystem,
                             std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<const TrackLayout> trackLayout,
                             std::shared_ptr<Logger> logger, RaceDirector& raceDirector)
    : _carManager(std::move(carManager)), _weatherSystem(std::move(weatherSystem)), _raceState(std::move(raceState)),
      _trackLayout(std::move(trackLayout)), _logger(std::move(logger)), _raceDirector(raceDirector) {
    // Tests the members because the parameters have already been moved from. A null track layout
    // is accepted, and UpdateSafety then keeps the safety car waiting in the pit.
    if (!_carManager || !_weatherSystem || !_raceState || !_logger) throw base::ArgumentNullException();
    _raceDirector.RemovePlayerAndRivalBreakdown();
}

void RaceSimRunner::Update(float dt) {
    _raceState->ElapsedRealTime += dt;
    _weatherSystem->Update(dt);
    UpdateSimulation(dt);
}

void RaceSimRunner::UpdateSimulation(float deltaTime) {
    const float timeScale = _raceState->RaceTimeScale;
    const float scaled = timeScale * deltaTime + _dtCarry;
    // The warp lengthens the sub-step instead of adding more of them: with warp 2 and time scale
    // 2, a 0.033 s tick is still one step, of 0.066 s.
    const float step = _raceState->GameModeTimeWarp * kPhysicsTick;
    // A NaN time would stay in the carry for the rest of the race; it steps nothing instead.
    if (std::isnan(scaled)) {
        _logger->LogError("scaledDt is NaN. Forcing it to 0");
        _dtCarry = 0.0f;
        return;
    }
    int32_t steps = 1;
    float carry = 0.0f;
    float stepLength = scaled;
    // A tick that is almost exactly one step runs as it is, since a quotient a hair under 1 would
    // floor to 0 and push the whole tick into the carry. Otherwise, at scale and warp 1, a 0.05 s
    // tick runs one step and carries 0.017, and the next has 0.067, so it runs two and carries
    // 0.001. At time scale 0 a carry of 0.017 gives no steps and is kept.
    if (!HMathf::Approximately(scaled, step)) {
        steps = HMathf::FloorToInt(scaled / step);
        carry = std::fmod(scaled, step);
        stepLength = step;
    }
    // A zero or infinite step length leaves no meaningful remainder.
    if (std::isnan(carry)) carry = 0.0f;
    if (steps > k_maxSubStepsPerUpdate) {
        if (!_reportedSubStepCap) {
            _reportedSubStepCap = true;
            _logger->LogWarning(base::Format("{0} sub-steps asked for in one update; running {1}, the rest is dropped",
                                             steps, k_maxSubStepsPerUpdate));
        }
        steps = k_maxSubStepsPerUpdate;
        carry = 0.0f;
    }
    _dtCarry = carry;
    if (timeScale >= 0.001f && timeScale < 1.0f) {
        const float slowStep = timeScale * deltaTime;
        PhysicsUpdate(slowStep);
        RaceUpdate(slowStep);
        return;
    }
    for (int32_t i = 0; i < steps; ++i) {
        PhysicsUpdate(stepLength);
        RaceUpdate(stepLength);
    }
}

void RaceSimRunner::PhysicsUpdate(float dt) { _carManager->UpdatePhysics(dt); }

void RaceSimRunner::RaceUpdate(float dt) {
    ServerCarManager& cars = *_carManager;
    _raceState->TotalTicks += 1;
    _raceState->ElapsedSimTime += dt;
    // Runs after the physics, so the span map reflects where the cars are now.
    _raceState->m_spanCarMap->UpdateTouchedSpans(cars.FastServerCars());
    bool brokenDown = false;
    for (ServerCar* car : cars.FastServerCars()) brokenDown = brokenDown || car->WaitingToBeRemoved();
    _raceState->BrokenDownCarsOnTrack = brokenDown;
    cars.UpdateCachedCars();
    const pitlune::TrackWetness wetness = _weatherSystem->Wetness();
    for (ServerCar* car : cars.CarsSortedByTrackDistance()) {
        car->PreUpdate();
        car->UpdateCarMetrics(dt);
        car->RaceUpdate(dt);
        car->UpdateWheels(wetness, true, dt);
    }
    _carManager->MarkGapTimes(_raceState->ElapsedSimTime);
    // Uses the flag gathered above in this same sub-step. The leader it looks up comes from the
    // ranks as they stood before UpdateRaceRank below.
    const ESafetyCarState state = UpdateSafety(_raceState->SafetyCarState, _raceState->BrokenDownCarsOnTrack);
    _raceState->SafetyCarState = state;
    // The car counts as active while it still waits in the pit, and stops counting once it heads
    // back in.
    _raceState->IsSafetyCarActive = state != ESafetyCarState::NotInPlay && state != ESafetyCarState::ReturningToPit;
    // Feature races rank the cars after they have moved, just before the race director.
    cars.UpdateRaceRank();
    _raceDirector.Update(dt);
}

// Moves at most one state per call. Broken-down cars matter only in NotInPlay, so clearing the
// track later does not call the safety car back.
ESafetyCarState RaceSimRunner::UpdateSafety(ESafetyCarState oldState, bool brokenDownCarsOnTrack) {
    ServerCarManager& cars = *_carManager;
    const ServerCar* leader = cars.CarAtRaceRank(1);
    const auto& safety = cars.GetSafetyCar();
    switch (oldState) {
        case ESafetyCarState::NotInPlay:
            // With a LapCount of 5, the leader's CurrentLap must be 3 or lower for a deployment to
            // start.
            if (brokenDownCarsOnTrack && leader && leader->CurrentLap() < _raceState->LapCount - 1) {
                return ESafetyCarState::WaitingInPit;
            }
            return oldState;
        case ESafetyCarState::WaitingInPit: {
            if (!leader || !_trackLayout) return oldState;
            const TrackLayout& layout = *_trackLayout;
            const float pitSpan = layout.GetSpan(layout.GetPitLaneSafetyCarSpan()).Distance;
            const float pit = pitSpan + k_safetyCarPitLaneForwardSlack;
            float distance = layout.GetSpan(leader->NextSpan()).Distance - pit;
            // Wraps a leader who is short of the pit point, so the gap below is the distance left
            // to reach it. On a 5000 track with the pit point at 230, a leader at 130 gives -100,
            // then 4900, and a gap of 100, which lets the car leave; at 330 the gap is 4900 and it
            // waits.
            if (distance < 0.0f) distance = distance + layout.TrackDistance;
            const float gap = std::fabs(distance - layout.TrackDistance);
            if (gap > k_safetyCarExitThresholdMin && gap <= k_safetyCarExitThresholdMax) {
                return ESafetyCarState::LeavingPit;
            }
            return oldState;
        }
        case ESafetyCarState::LeavingPit:
            return safety && !safety->InPitLane ? ESafetyCarState::Racing : oldState;
        case ESafetyCarState::Racing:
            return safety && safety->InPitLane ? ESafetyCarState::ReturningToPit : oldState;
        case ESafetyCarState::ReturningToPit:
            return safety && safety->TrackSpeed < 0.1f ? ESafetyCarState::NotInPlay : oldState;
    }
    return oldState;
}

}  // namespace QZSimulation::FeatureRaces
