#pragma once
// The per-race collection of cars and teams, over the car type T (an ICar). It holds the cars
// in registration order, the teams built from them and the race's one safety car; it answers
// lookups by index, team, driver and rank, ranks the teams and walks the cars filtered. It never
// moves or ranks cars itself: ranks, scores and finish flags are set by the cars' own code and
// by the derived manager.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/cars/TeamInfo.h"
#include "sim/race/ICar.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/UnstableSort.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <ranges>
#include <string>
#include <unordered_map>
#include <vector>

namespace QZSimulation {

// The team record type is the race's TeamInfo unless a caller names another record with the
// same interface.
template <typename T, typename TTeamInfo = pitlune::TeamInfo>
    requires std::derived_from<T, ICar>
class CarManager {
public:
    using CarPtr = std::shared_ptr<T>;
    using TeamPtr = std::shared_ptr<TTeamInfo>;

    virtual ~CarManager() = default;

    // The walk over every car, safety car included, in registration order.
    auto begin() const { return m_cars.begin(); }
    auto end() const { return m_cars.end(); }

    void RegisterCar(CarPtr car) {
        if (!car) throw base::NullReferenceException();
        if (car->IsSafetyCar()) m_safetyCar = car;
        m_cars.push_back(std::move(car));
    }

    // Groups the cars (safety car excepted) by team index, teams in order of first appearance.
    virtual void SetUpTeams() {
        std::vector<int32_t> order;
        std::unordered_map<int32_t, std::vector<std::shared_ptr<ICar>>> groups;
        for (const CarPtr& car : m_cars) {
            if (car->IsSafetyCar()) continue;
            auto [it, added] = groups.try_emplace(car->TeamIndex());
            if (added) order.push_back(car->TeamIndex());
            it->second.push_back(car);
        }
        std::vector<TeamPtr> teams;
        teams.reserve(order.size());
        for (int32_t teamIndex : order) {
            auto& cars = groups[teamIndex];
            const pitlune::Team team = cars.front()->Team();
            teams.push_back(std::make_shared<TTeamInfo>(teamIndex, team, std::move(cars)));
        }
        m_teamInfo = std::move(teams);
    }

    int32_t NumCars() const { return static_cast<int32_t>(m_cars.size()); }
    int32_t NumCarsExceptSafety() const { return NumCars() - 1; }
    int32_t NumTeams() const { return static_cast<int32_t>(m_teamInfo.size()); }
    const std::vector<CarPtr>& AllCars() const { return m_cars; }
    const std::vector<TeamPtr>& Teams() const { return m_teamInfo; }
    const CarPtr& GetSafetyCar() const { return m_safetyCar; }

    virtual CarPtr GetCar(int32_t carIndex) const {
        if (carIndex < 0 || carIndex >= NumCars()) {
            throw base::ArgumentOutOfRangeException("carIndex", "Invalid car index: " + std::to_string(carIndex));
        }
        return m_cars[static_cast<std::size_t>(carIndex)];
    }

    CarPtr GetCar(int32_t teamIndex, int32_t driverIndex) const {
        for (const CarPtr& car : m_cars) {
            if (car->TeamIndex() == teamIndex && car->DriverIndex() == driverIndex) return car;
        }
        throw base::NullReferenceException("No car controller found for team " + std::to_string(teamIndex) +
                                              ", driver " + std::to_string(driverIndex));
    }

    // The cars of a team, in car-index order.
    std::vector<CarPtr> GetTeamCars(int32_t team) const {
        std::vector<CarPtr> cars;
        for (int32_t i = 0; i < NumCars(); ++i) {
            CarPtr car = GetCar(i);
            if (car && car->TeamIndex() == team) cars.push_back(std::move(car));
        }
        return cars;
    }

    TeamPtr GetTeam(int32_t teamIndex) const {
        for (const TeamPtr& team : m_teamInfo) {
            if (team->Index() == teamIndex) return team;
        }
        return nullptr;
    }

    TeamPtr GetTeam(pitlune::Team teamType) const {
        for (const TeamPtr& team : m_teamInfo) {
            if (team->Team() == teamType) return team;
        }
        return nullptr;
    }

    TeamPtr GetTeamAtRank(int32_t rank) const {
        if (rank < 0 || rank >= NumTeams()) return nullptr;
        return m_teamInfo[static_cast<std::size_t>(rank)];
    }

    // 1-based position in the ranked team list; 99 for an unknown team.
    int32_t GetTeamRank(int32_t teamIndex) const {
        for (std::size_t i = 0; i < m_teamInfo.size(); ++i) {
            if (m_teamInfo[i]->Index() == teamIndex) return static_cast<int32_t>(i) + 1;
        }
        return 99;
    }

    int32_t GetTeamScore(int32_t teamIndex) const {
        const TeamPtr team = GetTeam(teamIndex);
        return team ? team->Score() : 0;
    }

    // The one car at a qualifying rank; none for no car or for the shared unranked rank 0.
    CarPtr GetCarAtQualifyingRank(int32_t rank) const {
        CarPtr found;
        int32_t count = 0;
        for (const CarPtr& car : m_cars) {
            if (car->QualifyingRank() != rank) continue;
            if (count++ == 0) found = car;
        }
        if (count <= 1) return found;
        if (rank == 0) return nullptr;
        throw base::InvalidOperationException("Multiple cars at qualifying rank " + std::to_string(rank));
    }

    virtual CarPtr GetCarAtRaceRank(int32_t rank) const {
        CarPtr found;
        int32_t count = 0;
        for (const CarPtr& car : m_cars) {
            if (car->RaceRank() != rank) continue;
            if (count++ == 0) found = car;
        }
        if (count <= 1) return found;
        if (rank == 0) return nullptr;
        if (m_safetyCar && m_safetyCar->RaceRank() != 0) {
            throw base::Exception("Safety car " + std::to_string(m_safetyCar->CarIndex()) + " has race rank " +
                                  std::to_string(m_safetyCar->RaceRank()));
        }
        throw base::InvalidOperationException(std::to_string(count) + " cars at race rank " + std::to_string(rank));
    }

    bool HasAnyCarFinished() const {
        return std::any_of(m_cars.begin(), m_cars.end(), [](const CarPtr& car) { return car->FinishedRace(); });
    }

    // Score descending, then the better placed of each team's first two cars (one car for a
    // one-driver team); the race server's unstable sort decides between teams equal in both.
    void UpdateTeamRankings() {
        pitlune::UnstableSort(m_teamInfo, [](const TeamPtr& a, const TeamPtr& b) {
            const int32_t scoreA = a->Score();
            const int32_t scoreB = b->Score();
            if (scoreA != scoreB) return scoreA > scoreB ? -1 : 1;
            const int32_t bestA = BestPlacedOfFirstTwo(*a);
            const int32_t bestB = BestPlacedOfFirstTwo(*b);
            return bestA < bestB ? -1 : (bestA > bestB ? 1 : 0);
        });
    }

    int32_t GetNumCarsWantingToPitForTeam(int32_t team) const {
        int32_t count = 0;
        for (int32_t i = 0; i < NumCars(); ++i) {
            const CarPtr car = GetCar(i);
            if (car && car->TeamIndex() == team && car->PittingThisLap()) ++count;
        }
        return count;
    }

    void CopyRaceRankFromQualifying() {
        for (const CarPtr& car : m_cars) car->SetRaceRank(car->IsSafetyCar() ? 0 : car->QualifyingRank());
    }

    // The car with the race's best lap (the debug override first); on equal times the earlier
    // registered car; -1 when no car has a lap.
    int32_t GetCarIndexWithBestRaceLap() const {
        if (m_debugBestLapTimeCarIndex != -1) return m_debugBestLapTimeCarIndex;
        float best = std::numeric_limits<float>::max();
        int32_t result = -1;
        for (const CarPtr& car : ExceptSafety()) {
            const float lap = car->BestLapTime();
            if (lap > 0.0f && lap < best) {
                best = lap;
                result = car->CarIndex();
            }
        }
        return result;
    }

    void DebugSetCarWithBestRaceLap(int32_t bestLapCarIndex) { m_debugBestLapTimeCarIndex = bestLapCarIndex; }

    // Lazy walks in registration order; each reads the cars' current type and flags as it
    // advances. No car may be registered while a walk runs.
    auto ExceptSafety() const {
        return Filtered([](const T& car) { return !car.IsSafetyCar(); });
    }
    auto PlayerAndRivalCars() const {
        return Filtered([](const T& car) {
            const pitlune::ECarType type = car.Type();
            return type == pitlune::ECarType::Player || type == pitlune::ECarType::PlayerBot ||
                   type == pitlune::ECarType::AIBot;
        });
    }
    auto PlayerCars() const {
        return Filtered([](const T& car) {
            return car.Type() == pitlune::ECarType::Player || car.Type() == pitlune::ECarType::PlayerBot;
        });
    }
    auto CarsOfType(pitlune::ECarType carType) const {
        return Filtered([carType](const T& car) { return car.Type() == carType; });
    }

protected:
    CarManager() = default;

    std::vector<TeamPtr> m_teamInfo;
    std::vector<CarPtr> m_cars;

private:
    template <typename Predicate>
    auto Filtered(Predicate predicate) const {
        return m_cars | std::views::filter([predicate](const CarPtr& car) { return predicate(*car); });
    }

    // The better race rank of a team's first two cars; a one-driver team's only car stands for
    // the team alone.
    static int32_t BestPlacedOfFirstTwo(const TTeamInfo& team) {
        const auto& cars = team.Cars();
        if (cars.empty()) return std::numeric_limits<int32_t>::max();
        if (cars.size() == 1) return cars[0]->RaceRank();
        return std::min(cars[0]->RaceRank(), cars[1]->RaceRank());
    }

    CarPtr m_safetyCar;
    int32_t m_debugBestLapTimeCarIndex = -1;
};

}  // namespace QZSimulation
