/*
 * Answers look-ups of the client race's cars and keeps the answers the HUD reads often. A change
 * counter shared with the registered cars dates each kept set: `identities` for the player and
 * rival tables, `places` for the ranks and track positions. A read compares the counter and the
 * car count with those noted at the last refill, and refills only on a difference. The fast-tick
 * rank look-ups instead walk a flat array that SetUpTeams copies from the car list, so a car
 * registered later is unknown to them until SetUpTeams runs again.
 */
#include "race/live/ClientCarManager.h"

#include <algorithm>

namespace QZSimulation {

// The counters go to the car before the move, which leaves `car` empty. Raising both counts makes
// the next read refill the kept answers.
void ClientCarManager::RegisterCar(CarPtr car) {
    if (car) car->SetChangeCounters(m_changes);
    CarManager<ClientCar>::RegisterCar(std::move(car));
    ++m_changes->identities;
    ++m_changes->places;
}

void ClientCarManager::SetUpTeams() {
    ++m_changes->identities;
    ++m_changes->places;
    CarManager<ClientCar>::SetUpTeams();
    // Emptied first, so a second set-up does not list a car twice. The pointers are borrowed:
    // `m_cars` owns the cars.
    m_carsArray.clear();
    for (const auto& car : m_cars) m_carsArray.push_back(car.get());
    m_rankScratch.reserve(m_carsArray.size());
}

ClientCar* ClientCarManager::TryGetCar(int32_t carIndex) const {
    if (carIndex < 0 || carIndex >= NumCars()) return nullptr;
    return m_cars[static_cast<std::size_t>(carIndex)].get();
}

// Out of line: the kept answers change only when a car is registered, set up or initialised again.
[[gnu::noinline]] void ClientCarManager::RefillPlayerAndRivalCars() const {
    m_localPlayerCars.fill(nullptr);
    m_rivalCars.fill(nullptr);
    for (const auto& car : m_cars) {
        const int32_t driver = car->DriverIndex();
        // Driver indexes outside 0 to 3 have no slot; the getters walk the cars for those.
        if (driver < 0 || static_cast<std::size_t>(driver) >= k_keptDrivers) continue;
        const auto d = static_cast<std::size_t>(driver);
        // The first car in list order keeps the slot, as in the getters' own walk.
        if (car->IsLocalPlayer() && !m_localPlayerCars[d]) m_localPlayerCars[d] = car.get();
        if (car->IsRival() && !m_rivalCars[d]) m_rivalCars[d] = car.get();
    }
    m_keptAtIdentities = m_changes->identities;
    m_keptForCars = m_cars.size();
    m_kept = true;
}

[[gnu::hot]] ClientCar* ClientCarManager::GetLocalPlayerCar(int32_t driverIndex) const {
    if (driverIndex >= 0 && static_cast<std::size_t>(driverIndex) < k_keptDrivers) {
        KeepPlayerAndRivalCars();
        return m_localPlayerCars[static_cast<std::size_t>(driverIndex)];
    }
    for (const auto& car : m_cars)
        if (car->IsLocalPlayer() && car->DriverIndex() == driverIndex) return car.get();
    return nullptr;
}

ClientCar* ClientCarManager::GetRivalCar(int32_t driverIndex) const {
    if (driverIndex >= 0 && static_cast<std::size_t>(driverIndex) < k_keptDrivers) {
        KeepPlayerAndRivalCars();
        return m_rivalCars[static_cast<std::size_t>(driverIndex)];
    }
    for (const auto& car : m_cars)
        if (car->IsRival() && car->DriverIndex() == driverIndex) return car.get();
    return nullptr;
}

ClientCar* ClientCarManager::GetCarAtRaceRankNonAlloc(int32_t rank) const {
    for (ClientCar* car : m_carsArray)
        if (car->RaceRankFast() == rank) return car;
    return nullptr;
}

void ClientCarManager::GetCarsAtRaceRanksNonAlloc(int32_t firstRank, std::span<ClientCar*> cars, ClientCar*& leader) const {
    std::fill(cars.begin(), cars.end(), nullptr);
    leader = nullptr;
    // Counts the slots still empty plus the leader, so the walk can stop early: three slots start
    // it at 4.
    std::size_t left = cars.size() + 1;
    for (ClientCar* car : m_carsArray) {
        const int32_t rank = car->RaceRankFast();
        if (rank == 1 && !leader) {
            leader = car;
            --left;
        }
        // One unsigned comparison for the whole block of ranks.
        const auto slot = static_cast<std::size_t>(static_cast<uint32_t>(rank) - static_cast<uint32_t>(firstRank));
        // A rank below `firstRank` wraps to a huge slot and fails the bound: with firstRank 4,
        // rank 5 gives slot 1 and rank 3 gives 4294967295. Of two cars with one rank, the first
        // stays.
        if (slot < cars.size() && !cars[slot]) {
            cars[slot] = car;
            --left;
        }
        if (left == 0) return;
    }
}

void ClientCarManager::RefreshPlaces(float lapLength) const {
    const std::size_t count = m_cars.size();
    m_racingPlaces.clear();
    m_carIndexAtRank.assign(count, -1);
    for (const auto& car : m_cars) {
        const int32_t rank = car->RaceRank();
        if (rank >= 1 && static_cast<std::size_t>(rank) <= count && m_carIndexAtRank[static_cast<std::size_t>(rank - 1)] < 0)
            m_carIndexAtRank[static_cast<std::size_t>(rank - 1)] = car->CarIndex();
        // Skipped only after the rank table, so a safety car with a rank in range can hold an
        // entry there but is not among the racing places.
        if (car->IsSafetyCar()) continue;
        m_racingPlaces.push_back({car->CarIndex(), car->TrackDistance(), rank});
    }
    m_lapOrder.Refresh(m_racingPlaces, lapLength);
    m_placesLapLength = lapLength;
    m_placesAt = m_changes->places;
    m_placesForCars = count;
    m_placesKept = true;
}

void ClientCarManager::KeepPlaces() const {
    // The car count too: a car registered through the core collection's own call is not counted.
    if (m_placesKept && m_placesAt == m_changes->places && m_placesForCars == m_cars.size()) return;
    // The lap length is that of the last refresh, or 0 before the first one.
    RefreshPlaces(m_placesLapLength);
}

std::span<const ClientCarPlace> ClientCarManager::RacingPlaces() const {
    KeepPlaces();
    return m_racingPlaces;
}

std::span<const int32_t> ClientCarManager::CarIndexAtRank() const {
    KeepPlaces();
    return m_carIndexAtRank;
}

const ClientCarLapOrder& ClientCarManager::LapOrder() const {
    KeepPlaces();
    return m_lapOrder;
}

ClientCarManager::LapOrderAndRanks ClientCarManager::LapOrderWithRanks() const {
    KeepPlaces();
    return {m_lapOrder, m_carIndexAtRank};
}

void ClientCarManager::UpdateQualifyRanks() {
    m_rankScratch.clear();
    for (const auto& car : m_cars)
        if (car->Type() != pitlune::ECarType::SafetyCar) m_rankScratch.push_back(car.get());
    // Lap times 80.1, 79.5 and 80.1 with progress 0.2, 0.5 and 0.6 give ranks 3, 1 and 2. Cars
    // equal in both keep their list order.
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
