#pragma once
// The runner of each race challenge kind. A runner watches one of the player's cars and
// writes its challenge's progress; runners on one shared challenge write in turn (every
// PreUpdate first, then the first car's Update, then the second car's), which is how a
// challenge either car may complete combines both cars.
//
// The runners are written over the car type (the simulated car in a race; a small stand-in in
// the tests): it gives RaceRank(), QualifyingRank(), CarIndex(), BestLapTime() (0 until a lap
// is done), IsInOrHeadingForPitLane() and CarMetrics.Duel.DefendDuelsWon. The car manager
// gives GetCarAtRaceRank(rank).

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/RaceChallenges.h"
#include "race/instance/RaceChallengeRunnerBase.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace QZSimulation::FeatureRaces::RaceChallenges {

namespace runner_detail {
template <typename TCar>
std::shared_ptr<TCar> Required(std::shared_ptr<TCar> car) {
    if (!car) throw base::ArgumentNullException("car");
    return car;
}
}  // namespace runner_detail

// Finish in the top places, on the podium or as the winner: 1 while the car's rank is good
// enough, else 0.
template <typename TCar>
class RaceChallengeFinishInTopPlaceRunner final : public RaceChallengeRunnerBase {
public:
    RaceChallengeFinishInTopPlaceRunner(std::shared_ptr<RaceChallengeBase> challenge, int32_t minRank,
                                        std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(std::move(challenge)), _minRank(minRank),
          _car(runner_detail::Required(std::move(car))) {}

    void Update(float) override { Challenge().SetProgress(_car->RaceRank() <= _minRank ? 1 : 0); }

private:
    int32_t _minRank;
    std::shared_ptr<TCar> _car;
};

// Each place gained counts one overtake, unless the car passed is in or heading for the pit
// lane. The count is not capped at the amount within the update that completes it.
template <typename TCar, typename TCarManager>
class RaceChallengePerformOvertakesRunner final : public RaceChallengeRunnerBase {
public:
    RaceChallengePerformOvertakesRunner(std::shared_ptr<RaceChallengeBase> challenge, const TCarManager& carManager,
                                        std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(std::move(challenge)), _carManager(carManager),
          _car(runner_detail::Required(std::move(car))), _lastCarRank(_car->RaceRank()) {}

    void Update(float) override {
        if (IsComplete()) return;
        const int32_t rank = _car->RaceRank();
        const int32_t gained = _lastCarRank - rank;
        if (gained == 0) return;
        for (int32_t i = 0; i < gained; ++i) {
            // The cars now directly behind, over the places gained; no car at a rank is no pass.
            const auto passed = _carManager.GetCarAtRaceRank(rank + 1 + i);
            if (passed && !passed->IsInOrHeadingForPitLane()) Challenge().SetProgress(Challenge().Progress() + 1);
        }
        _lastCarRank = rank;
    }

private:
    const TCarManager& _carManager;
    std::shared_ptr<TCar> _car;
    int32_t _lastCarRank;
};

// +1 while the car has lost fewer places than allowed against its grid place, -1 otherwise.
template <typename TCar>
class RaceChallengeDontLosePositionsRunner final : public RaceChallengeRunnerBase {
public:
    RaceChallengeDontLosePositionsRunner(std::shared_ptr<RaceChallengeBase> challenge, int32_t maxRankDelta,
                                         std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(std::move(challenge)), _maxRankDelta(maxRankDelta > 0 ? -maxRankDelta : maxRankDelta),
          _car(runner_detail::Required(std::move(car))) {}

    void PreUpdate() override { Challenge().SetProgress(0); }
    void Update(float) override {
        const bool held = _car->QualifyingRank() - _car->RaceRank() > _maxRankDelta;
        Challenge().SetProgress(Challenge().Progress() + (held ? 1 : -1));
    }

private:
    int32_t _maxRankDelta;
    std::shared_ptr<TCar> _car;
};

// One defence for each update in which the car's count of defend duels won has changed.
template <typename TCar>
class ObjectivePerformDefensesRunner final : public RaceChallengeRunnerBase {
public:
    ObjectivePerformDefensesRunner(std::shared_ptr<RaceChallengeBase> challenge, std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(std::move(challenge)), _car(runner_detail::Required(std::move(car))),
          _lastDefenseSuccessCount(_car->CarMetrics.Duel.DefendDuelsWon) {}

    void Update(float) override {
        if (IsComplete()) return;
        const int32_t count = _car->CarMetrics.Duel.DefendDuelsWon;
        if (count != _lastDefenseSuccessCount) Challenge().SetProgress(Challenge().Progress() + 1);
        _lastDefenseSuccessCount = count;
    }

private:
    std::shared_ptr<TCar> _car;
    int32_t _lastDefenseSuccessCount;
};

// +1 while the car is ahead of the named car.
template <typename TCar>
class RaceChallengeFinishAheadOfDriverRunner final : public RaceChallengeRunnerBase {
public:
    RaceChallengeFinishAheadOfDriverRunner(std::shared_ptr<RaceChallengeBase> challenge, std::shared_ptr<TCar> car,
                                           std::shared_ptr<TCar> targetCar)
        : RaceChallengeRunnerBase(std::move(challenge)), _car(runner_detail::Required(std::move(car))),
          _targetCar(runner_detail::Required(std::move(targetCar))) {}

    void PreUpdate() override { Challenge().SetProgress(0); }
    void Update(float) override {
        if (_car->RaceRank() < _targetCar->RaceRank()) Challenge().SetProgress(Challenge().Progress() + 1);
    }

private:
    std::shared_ptr<TCar> _car;
    std::shared_ptr<TCar> _targetCar;
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges

// +1 while the car holds the race's best lap.
template <typename TCar>
class RaceChallengeAchieveFastestLapRunner final
    : public QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeRunnerBase {
public:
    RaceChallengeAchieveFastestLapRunner(
        std::shared_ptr<QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase> challenge,
        std::shared_ptr<const QZSimulation::SharedRaceState> raceState, std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(std::move(challenge)), _raceState(std::move(raceState)),
          _car(QZSimulation::FeatureRaces::RaceChallenges::runner_detail::Required(std::move(car))) {
        if (!_raceState) throw base::ArgumentNullException("raceState");
    }

    void PreUpdate() override { Challenge().SetProgress(0); }
    void Update(float) override {
        if (_raceState->BestLapCarIndex == _car->CarIndex()) Challenge().SetProgress(Challenge().Progress() + 1);
    }

private:
    std::shared_ptr<const QZSimulation::SharedRaceState> _raceState;
    std::shared_ptr<TCar> _car;
};

// Complete once the car's best lap is within the challenge's lap time.
template <typename TCar>
class RaceChallengeAchieveLapTimeRunner final
    : public QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeRunnerBase {
public:
    RaceChallengeAchieveLapTimeRunner(std::shared_ptr<pitlune::RaceChallengeAchieveLapTime> challenge,
                                      std::shared_ptr<const QZSimulation::SharedRaceState> /*raceState*/,
                                      std::shared_ptr<TCar> car)
        : RaceChallengeRunnerBase(challenge),
          _car(QZSimulation::FeatureRaces::RaceChallenges::runner_detail::Required(std::move(car))),
          _lapTimeSeconds(challenge->LapTimeSeconds()) {}

    void Update(float) override {
        if (Challenge().IsCompleted()) return;
        const float best = _car->BestLapTime();
        if (best > 0.0f && best <= _lapTimeSeconds) Challenge().SetProgress(Challenge().Progress() + 1);
    }

private:
    std::shared_ptr<TCar> _car;
    float _lapTimeSeconds;
};
