#pragma once
// One mode of a race (waiting for players, qualifying, the countdowns, the race). The race
// creates a mode object when the mode becomes current, calls Enter once, Update once per race
// tick with the fixed step, polls IsFinished after each Update to decide on the next mode,
// and calls Exit once when it replaces the mode.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation {

class IRaceMode {
public:
    virtual ~IRaceMode() = default;

    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Update(float deltaTime) = 0;  // seconds
    virtual bool IsFinished() = 0;
    virtual pitlune::RaceMode AsEnum() const = 0;
};

}  // namespace QZSimulation
