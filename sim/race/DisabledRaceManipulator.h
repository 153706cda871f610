#pragma once
// The manipulator of races that accept no debug commands: every request is ignored.

#include "base/Determinism.h"
#include "sim/race/IRaceManipulator.h"

namespace pitlune {

template <typename TCar>
class DisabledRaceManipulatorOf final : public IRaceManipulatorOf<TCar> {
public:
    using typename IRaceManipulatorOf<TCar>::CarPtr;
    using typename IRaceManipulatorOf<TCar>::Callback;

    void Update(float) override {}
    void ForceOvertake(CarPtr, CarPtr, Callback = {}) override {}
    void ForceDefense(CarPtr, CarPtr, Callback = {}) override {}
    void TemporarilySetMaxStats(CarPtr, int32_t) override {}
    void TemporarilySetMinStats(CarPtr, int32_t) override {}
};

using DisabledRaceManipulator = DisabledRaceManipulatorOf<QZSimulation::ServerCar>;

}  // namespace pitlune
