#pragma once
// Builds the runner of a race challenge for one of the player's cars (driver 0 = the first
// car, 1 = the second), or none for a kind without progress (None), for a finish-ahead
// challenge naming a car that is not in the race and for the second driver of a one-car team.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/RaceChallenges.h"
#include "race/instance/RaceChallengeRunnerBase.h"
#include "race/instance/RaceChallengeRunners.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace QZSimulation::FeatureRaces::RaceChallenges {

class IRaceChallengeRunnerFactory {
public:
    virtual ~IRaceChallengeRunnerFactory() = default;
    virtual std::unique_ptr<RaceChallengeRunnerBase> CreateRunner(const std::shared_ptr<RaceChallengeBase>& raceChallenge,
                                                                  int32_t driverIndex) const = 0;
};

// Over a car manager (the race's, or a stand-in with the same lookups: GetTeamCars(teamIndex),
// GetCar(carIndex), GetTeam(Team) and GetCarAtRaceRank(rank)). The manager must outlive the
// factory and its runners.
template <typename TCarManager>
class RaceChallengeRunnerFactory final : public IRaceChallengeRunnerFactory {
public:
    using CarPtr = typename TCarManager::CarPtr;
    using Car = typename CarPtr::element_type;

    RaceChallengeRunnerFactory(int32_t playerIndex, const TCarManager& carManager,
                               std::shared_ptr<const SharedRaceState> raceState)
        : _playerIndex(playerIndex), _carManager(carManager), _raceState(std::move(raceState)) {
        if (!_raceState) throw base::ArgumentNullException("raceState");
        const auto cars = _carManager.GetTeamCars(_playerIndex);
        if (cars.empty()) throw base::ArgumentException(base::Format("Player team {0} has no cars", _playerIndex));
        _playerCarIndexes[0] = cars[0]->CarIndex();
        if (cars.size() >= 2) _playerCarIndexes[1] = cars[1]->CarIndex();
    }

    // Fails with an argument error for a driver index other than 0 or 1 and for a kind
    // without a runner.
    std::unique_ptr<RaceChallengeRunnerBase> CreateRunner(const std::shared_ptr<RaceChallengeBase>& challenge,
                                                          int32_t driverIndex) const override {
        if (!challenge) throw base::ArgumentNullException("raceChallenge");
        if (driverIndex < 0 || driverIndex > 1) {
            throw base::ArgumentOutOfRangeException("driverIndex", base::Format("Invalid driver index: {0}", driverIndex));
        }
        // A team of one car has no second driver to watch (the safety car's index 0 is no
        // stand-in for it).
        const int32_t carIndex = _playerCarIndexes[static_cast<std::size_t>(driverIndex)];
        if (carIndex < 0) return nullptr;
        CarPtr car = _carManager.GetCar(carIndex);
        switch (challenge->Type()) {
            case RaceChallengeType::None: return nullptr;
            case RaceChallengeType::FinishInTopXPlace:
            case RaceChallengeType::FinishOnThePodium:
            case RaceChallengeType::WinRace: {
                const int32_t minRank = As<RaceChallengeFinishInTopPlace>(challenge).MinRank();
                return std::make_unique<RaceChallengeFinishInTopPlaceRunner<Car>>(challenge, minRank, std::move(car));
            }
            case RaceChallengeType::PerformXOvertakes:
                return std::make_unique<RaceChallengePerformOvertakesRunner<Car, TCarManager>>(challenge, _carManager,
                                                                                                std::move(car));
            case RaceChallengeType::DontLosePositions: {
                const int32_t placeDelta = As<RaceChallengeDontLosePositions>(challenge).PlaceDelta();
                return std::make_unique<RaceChallengeDontLosePositionsRunner<Car>>(challenge, placeDelta,
                                                                                    std::move(car));
            }
            case RaceChallengeType::PerformXDefenses:
                return std::make_unique<ObjectivePerformDefensesRunner<Car>>(challenge, std::move(car));
            case RaceChallengeType::FinishAheadOfDriverX: {
                CarPtr target = TargetCar(As<RaceChallengeFinishAheadOfDriver>(challenge));
                if (!target) return nullptr;
                return std::make_unique<RaceChallengeFinishAheadOfDriverRunner<Car>>(challenge, std::move(car),
                                                                                      std::move(target));
            }
            case RaceChallengeType::AchieveFastestLap:
                return std::make_unique<RaceChallengeAchieveFastestLapRunner<Car>>(challenge, _raceState,
                                                                                    std::move(car));
            case RaceChallengeType::AchieveLapTime: {
                auto lapTime = std::dynamic_pointer_cast<RaceChallengeAchieveLapTime>(challenge);
                if (!lapTime) throw MismatchedKind(*challenge);
                return std::make_unique<RaceChallengeAchieveLapTimeRunner<Car>>(std::move(lapTime), _raceState,
                                                                                 std::move(car));
            }
        }
        throw base::ArgumentException(base::Format("Can't create runner - missing implementation for objective type {0}",
                                                   challenge->Type()));
    }

private:
    // The finish-ahead car: the team of that slot, its car at that position, then that car
    // by its index. None when there is no such team or car.
    CarPtr TargetCar(const RaceChallengeFinishAheadOfDriver& challenge) const {
        const auto team = _carManager.GetTeam(challenge.DriverTeam());
        if (!team) return nullptr;
        const auto& cars = team->Cars();
        const int32_t position = challenge.DriverIndex();
        if (position < 0 || static_cast<std::size_t>(position) >= cars.size() || !cars[static_cast<std::size_t>(position)]) {
            return nullptr;
        }
        return _carManager.GetCar(cars[static_cast<std::size_t>(position)]->CarIndex());
    }

    // A challenge object whose class does not match its kind cannot come from the challenge
    // factory; it is refused rather than misread.
    template <typename TKind>
    static const TKind& As(const std::shared_ptr<RaceChallengeBase>& challenge) {
        const auto* kind = dynamic_cast<const TKind*>(challenge.get());
        if (!kind) throw MismatchedKind(*challenge);
        return *kind;
    }
    static base::ArgumentException MismatchedKind(const RaceChallengeBase& challenge) {
        return base::ArgumentException(
            base::Format("Can't create runner - missing implementation for objective type {0}", challenge.Type()));
    }

    int32_t _playerIndex;
    const TCarManager& _carManager;
    std::shared_ptr<const SharedRaceState> _raceState;
    std::array<int32_t, 2> _playerCarIndexes{-1, -1};
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
