#pragma once
// The hook through which debug commands steer a running race: force one car past another,
// make one car defend against another, or give a car the best or worst stats for a while. The
// race director advances it once per simulation sub-step, so its timers run in simulated time.
// It is a template over the car type so that it can be exercised without the whole simulated
// car; the race uses it over ServerCar.

#include "base/Determinism.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QZSimulation {
class ServerCar;
}

namespace pitlune {

template <typename TCar>
class IRaceManipulatorOf {
public:
    using CarPtr = std::shared_ptr<TCar>;
    // Invoked once, when a forced overtake or defence has run its course.
    using Callback = std::function<void()>;

    virtual ~IRaceManipulatorOf() = default;

    virtual void Update(float dt) = 0;
    // The first car is the one that is to get ahead, the second the one it passes.
    virtual void ForceOvertake(CarPtr carToOvertake, CarPtr carThatWillOvertake, Callback callback = {}) = 0;
    virtual void ForceDefense(CarPtr carTryingToOvertake, CarPtr carThatWillDefend, Callback callback = {}) = 0;
    virtual void TemporarilySetMaxStats(CarPtr car, int32_t modifierSeconds) = 0;
    virtual void TemporarilySetMinStats(CarPtr car, int32_t modifierSeconds) = 0;
};

using IRaceManipulator = IRaceManipulatorOf<QZSimulation::ServerCar>;

}  // namespace pitlune
