#pragma once
// Eases the race's time scale towards a target multiplier (a pause eases to 0, a resume back
// to 1) over a set time. Idle at multiplier 1 until a transition is asked for, and it writes
// the race's time scale only while a transition runs.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/math/HEase.h"

#include <memory>

namespace QZSimulation::FeatureRaces {

class RaceSpeedController {
public:
    using HEase = KilnEngineNetStandard::HEase;

    RaceSpeedController(std::shared_ptr<SharedRaceState> raceState,
                        std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);

    // A transition still running is replaced (from the current multiplier) with a warning.
    void SetSpeedMultipler(float multiplier, float duration, HEase ease);
    void Update(float dt);

    float NormalisedProgress() const { return _timer / _transitionDuration; }
    float CurrentMultiplier() const { return _currentMultiplier; }
    bool IsRaceStopped() const { return _currentMultiplier == 0.0f; }
    bool IsStoppingRace() const { return _targetMultiplier == 0.0f; }
    bool IsRunningScaled() const;
    bool IsTransitionComplete() const;

private:
    std::shared_ptr<SharedRaceState> _raceState;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> _logger;
    float _transitionDuration = 0.0f;
    float _timer = 0.0f;
    float _startingMultiplier = 1.0f;
    float _targetMultiplier = 1.0f;
    float _currentMultiplier = 1.0f;
    HEase _ease = HEase::InCubic;
};

}  // namespace QZSimulation::FeatureRaces
