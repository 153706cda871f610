/*
 * Moves a speed multiplier from its present value to a target along an easing curve and publishes
 * it as the race's time scale. SetSpeedMultipler only records the transition; Update has to be
 * called for it to progress.
 */
#include "race/instance/RaceSpeedController.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace QZSimulation::FeatureRaces {

using KilnEngineNetStandard::HEaseExtensions;
using KilnEngineNetStandard::HMathf;

RaceSpeedController::RaceSpeedController(std::shared_ptr<SharedRaceState> raceState,
                                         std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger)
    : _raceState(std::move(raceState)), _logger(std::move(logger)) {
    if (!_raceState || !_logger) throw base::ArgumentNullException();
}

bool RaceSpeedController::IsRunningScaled() const { return !HMathf::Approximately(_currentMultiplier, 1.0f); }

bool RaceSpeedController::IsTransitionComplete() const {
    // Completion is judged by value, not by the timer, so asking for the multiplier already in
    // force finishes at once and Update writes nothing.
    return HMathf::Approximately(_currentMultiplier, _targetMultiplier);
}

void RaceSpeedController::SetSpeedMultipler(float multiplier, float duration, HEase ease) {
    if (!IsTransitionComplete()) {
        _logger->LogWarning("Another transition is active, overriding that last one, this could look weird!");
    }
    // Starting from the current value avoids a jump: a resume asked for when a pause has reached
    // 0.4 eases from 0.4 to 1.
    _startingMultiplier = _currentMultiplier;
    _targetMultiplier = multiplier;
    _transitionDuration = duration;
    _ease = ease;
    _timer = 0.0f;
}

void RaceSpeedController::Update(float dt) {
    if (IsTransitionComplete()) return;
    _timer += dt;
    const float fraction = _timer / _transitionDuration;
    _currentMultiplier = HMathf::Lerp(_startingMultiplier, _targetMultiplier, HEaseExtensions::Get(_ease, fraction));
    // The game mode's warp multiplies the eased value, so a multiplier of 0.5 under warp 2 gives a
    // time scale of 1.
    _raceState->RaceTimeScale = _currentMultiplier * _raceState->GameModeTimeWarp;
}

}  // namespace QZSimulation::FeatureRaces
