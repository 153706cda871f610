#pragma once
// The first-run tutorial race in the phone: no breakdowns or collisions, no bot boosts, the
// fixed seed 7, one scaled physics step per tick, and modes moved by the tutorial's script.

#include "base/Determinism.h"
#include "race/instance/AbstractRace.h"

namespace QZSimulation {

class FTUERace final : public AbstractRace {
public:
    static constexpr int32_t k_tutorialSeed = 7;

    explicit FTUERace(const QZServerRaceInitializationObject& init);

    bool IsFtue() const override { return true; }
    // Only the seed: the tutorial's script moves the state and the modes itself.
    void Start() override;
};

}  // namespace QZSimulation
