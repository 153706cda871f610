#include "sim/cars/ServerCarManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/race/HDebug.h"
#include "sim/race/UnstableSort.h"

#include <cmath>

namespace QZSimulation {

namespace {

// A float comparison as the race server's: NaN before every number, equal to itself.
int32_t CompareFloats(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
    return 1;
}

}  // namespace

ServerCarManager::CarPtr ServerCarManager::GetCar(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_fastServerCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return m_cars[static_cast<std::size_t>(carIndex)];
}

ServerCar& ServerCarManager::CarAtIndex(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_fastServerCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return *m_fastServerCars[static_cast<std::size_t>(carIndex)];
}

void ServerCarManager::SetUpTeams() {
    m_fastServerCars.clear();
    for (const CarPtr& car : m_cars) m_fastServerCars.push_back(car.get());
    CarManager::SetUpTeams();
}

ServerCarManager::CarPtr ServerCarManager::GetCarAtRaceRank(int32_t raceRank) const {
    ServerCar* car = CarAtRaceRank(raceRank);
    if (car == nullptr) return nullptr;
    return m_cars[static_cast<std::size_t>(car->CarIndex())];
}

ServerCar* ServerCarManager::CarAtRaceRank(int32_t raceRank) const {
    if (raceRank < 0 || static_cast<std::size_t>(raceRank) >= m_carsSortedByTrackDistance.size()) return nullptr;
    return m_carsSortedByTrackDistance[static_cast<std::size_t>(raceRank)];
}

void ServerCarManager::SetupRace() {
    if (const CarPtr& safety = GetSafetyCar()) safety->SetupSafety();
    for (const CarPtr& car : m_cars) {
        if (!car->IsSafetyCar()) car->SetupRace();
    }
    m_bestFinalRaceRank = 1;
    m_carsSortedByTrackDistance.clear();
    for (const CarPtr& car : m_cars) m_carsSortedByTrackDistance.push_back(car.get());
    pitlune::UnstableSort(m_carsSortedByTrackDistance, [](const ServerCar* a, const ServerCar* b) {
        if (a->IsSafetyCar() != b->IsSafetyCar()) return a->IsSafetyCar() ? -1 : 1;
        return a->RaceRank() < b->RaceRank() ? -1 : (a->RaceRank() > b->RaceRank() ? 1 : 0);
    });
}

void ServerCarManager::SetStartingPositions(std::span<const int32_t> carIndices) {
    for (std::size_t i = 0; i < carIndices.size(); ++i) {
        ServerCar& car = CarAtIndex(carIndices[i]);
        const int32_t rank = static_cast<int32_t>(i) + 1;
        car.SetRaceRank(rank);
        car.SetQualifyingRank(rank);
    }
    UpdateRaceRank();
}

void ServerCarManager::UpdateCachedCars() {
    if (m_cars.empty()) throw base::Exception("Updating cachedCars before they've been created");
    if (m_cachedCars.empty()) m_cachedCars.resize(m_cars.size());
    for (const CarPtr& car : m_cars) {
        const int32_t index = car->CarIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= m_cachedCars.size()) throw base::IndexOutOfRangeException();
        ServerCar::CachedServerCarData& cached = m_cachedCars[static_cast<std::size_t>(index)];
        cached.TrackSpeed = car->TrackSpeed;
        cached.InPitLane = car->InPitLane;
        cached.Retired = car->Retired();
        cached.RaceRank = car->RaceRank();
    }
}

const ServerCar::CachedServerCarData& ServerCarManager::GetCachedCar(int32_t carIndex) const {
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= m_cachedCars.size()) {
        throw base::IndexOutOfRangeException();
    }
    return m_cachedCars[static_cast<std::size_t>(carIndex)];
}

int32_t ServerCarManager::CompareByTrackDistance(const ServerCar* a, const ServerCar* b) {
    if (a->IsSafetyCar() != b->IsSafetyCar()) return a->IsSafetyCar() ? -1 : 1;
    if (a->Retired() != b->Retired()) return a->Retired() ? 1 : -1;
    return CompareFloats(b->TrackDistance(), a->TrackDistance());
}

void ServerCarManager::UpdateRaceRank() {
    if (const CarPtr& safety = GetSafetyCar()) safety->SetRaceRank(0);
    pitlune::UnstableSort(m_carsSortedByTrackDistance, CompareByTrackDistance);
    int32_t counter = m_bestFinalRaceRank;
    for (ServerCar* car : m_carsSortedByTrackDistance) {
        if (car->IsSafetyCar()) continue;
        if (car->FinishedRace() && car->FinalRaceRank != -1) continue;
        if (counter <= k_maxRank) {
            if (car->IsWaitingForFinalRaceRank()) {
                car->FinalRaceRank = counter;
                m_bestFinalRaceRank += 1;
            }
            car->SetRaceRank(counter);
            counter += 1;
        } else {
            const std::string line = base::Format("Invalid race rank: {0} for car: {1}", counter, *car);
            if (m_logger) {
                m_logger(HDebugLevel::Error, line);
            } else {
                HDebug::LogError(line);
            }
        }
    }
}

bool ServerCarManager::HasToUpdateFinalRaceRanks() const {
    for (const CarPtr& car : m_cars) {
        if (car->IsWaitingForFinalRaceRank()) return true;
    }
    return false;
}

}  // namespace QZSimulation
