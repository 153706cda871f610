#include "race/live/ClientCarManager.h"

#include <algorithm>

namespace QZSimulation {

void ClientCarManager::SetUpTeams() {
    CarManager<ClientCar>::SetUpTeams();
    m_carsArray.clear();
    for (const auto& car : m_cars) m_carsArray.push_back(car.get());
    m_rankScratch.reserve(m_carsArray.size());
}

ClientCar* ClientCarManager::TryGetCar(int32_t carIndex) const {
    if (carIndex < 0 || carIndex >= NumCars()) return nullptr;
    return m_cars[static_cast<std::size_t>(carIndex)].get();
}

ClientCar* ClientCarManager::GetLocalPlayerCar(int32_t driverIndex) const {
    for (const auto& car : m_cars)
        if (car->IsLocalPlayer() && car->DriverIndex() == driverIndex) return car.get();
    return nullptr;
}

ClientCar* ClientCarManager::GetRivalCar(int32_t driverIndex) const {
    for (const auto& car : m_cars)
        if (car->IsRival() && car->DriverIndex() == driverIndex) return car.get();
    return nullptr;
}

ClientCar* ClientCarManager::GetCarAtRaceRankNonAlloc(int32_t rank) const {
    for (ClientCar* car : m_carsArray)
        if (car->RaceRankFast == rank) return car;
    return nullptr;
}

void ClientCarManager::UpdateQualifyRanks() {
    m_rankScratch.clear();
    for (const auto& car : m_cars)
        if (car->Type() != pitlune::ECarType::SafetyCar) m_rankScratch.push_back(car.get());
    std::stable_sort(m_rankScratch.begin(), m_rankScratch.end(), [](const ClientCar* a, const ClientCar* b) {
        if (a->BestQualifyingLapTime != b->BestQualifyingLapTime)
            return a->BestQualifyingLapTime < b->BestQualifyingLapTime;
        return a->LapProgress() > b->LapProgress();
    });
    for (std::size_t i = 0; i < m_rankScratch.size(); ++i) {
        m_rankScratch[i]->SetRaceRank(static_cast<int32_t>(i) + 1);
        m_rankScratch[i]->SetQualifyingRank(static_cast<int32_t>(i) + 1);
    }
}

}  // namespace QZSimulation
