#pragma once
// The one thing a race team record changes on its cars: their control type (player, bot or
// AI) when a player leaves or a race is set up. The simulated car implements it beside ICar;
// other car kinds (the phone's drawn cars) do not, and a team leaves those alone.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation {

class ICarTypeControl {
public:
    virtual ~ICarTypeControl() = default;
    virtual void SetType(pitlune::ECarType type) = 0;
};

}  // namespace QZSimulation
