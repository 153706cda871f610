#pragma once
// One runner per race challenge and watched player car: every challenge update it reads the
// car (and the race) and writes the progress of its challenge object. The object is shared
// with the challenges manager, the race's match report and, for a challenge either car may
// complete, a second runner.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/race/RaceChallengeBase.h"

#include <memory>
#include <utility>

namespace QZSimulation::FeatureRaces::RaceChallenges {

class RaceChallengeRunnerBase {
public:
    explicit RaceChallengeRunnerBase(std::shared_ptr<RaceChallengeBase> raceChallenge)
        : m_raceChallenge(std::move(raceChallenge)) {
        if (!m_raceChallenge) throw base::ArgumentNullException("raceChallenge");
    }
    virtual ~RaceChallengeRunnerBase() = default;
    RaceChallengeRunnerBase(const RaceChallengeRunnerBase&) = delete;
    RaceChallengeRunnerBase& operator=(const RaceChallengeRunnerBase&) = delete;

    const std::shared_ptr<RaceChallengeBase>& RaceChallenge() const { return m_raceChallenge; }
    RaceChallengeType Type() const { return m_raceChallenge->Type(); }
    bool IsComplete() const { return m_raceChallenge->Progress() >= m_raceChallenge->Amount(); }

    virtual void Update(float dt) = 0;
    // Runs for every runner before any runner's Update.
    virtual void PreUpdate() {}

    bool IsActive = true;

protected:
    RaceChallengeBase& Challenge() const { return *m_raceChallenge; }

private:
    std::shared_ptr<RaceChallengeBase> m_raceChallenge;
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
