#pragma once
// The client race's cars: the race core's car collection over client cars, with the look-ups
// the race's handlers and the HUD make by player, rival and rank. Main thread only.

#include "base/Determinism.h"
#include "race/live/scene/ClientCar.h"
#include "sim/race/CarManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace QZSimulation {

class ClientCarManager final : public CarManager<ClientCar> {
public:
    ClientCarManager() = default;

    // Registers the car as the core collection does and gives it this manager's change counters.
    // A car belongs to one manager.
    void RegisterCar(CarPtr car);
    // The teams, then the array the rank look-ups walk.
    void SetUpTeams() override;
    // The car at a car index, or null for an index the race does not hold.
    ClientCar* TryGetCar(int32_t carIndex) const;
    // The first local player's (rival's) car with the driver index, or null. The HUD asks several
    // times a frame, so the answers for the first driver indexes are kept until a car is
    // registered, set up or initialised again.
    ClientCar* GetLocalPlayerCar(int32_t driverIndex) const;
    ClientCar* GetRivalCar(int32_t driverIndex) const;
    // GetLocalPlayerCar of driver indexes 0 and 1 together, after one check of the kept answers:
    // the HUD's frame reads both every frame.
    std::array<ClientCar*, 2> GetLocalPlayerCars() const {
        KeepPlayerAndRivalCars();
        return {m_localPlayerCars[0], m_localPlayerCars[1]};
    }
    // What changed since a caller last looked: every car's track distance and race rank
    // (`places`), the cars' identities and list (`identities`).
    const ClientCarChangeCounters& Changes() const { return *m_changes; }
    // The counters themselves: a holder keeps them from being reused by another manager, so
    // their address tells the manager it last looked at.
    std::shared_ptr<const ClientCarChangeCounters> ChangesHandle() const { return m_changes; }
    // The first car whose latest fast-tick rank is `rank`; allocates nothing.
    ClientCar* GetCarAtRaceRankNonAlloc(int32_t rank) const;
    // GetCarAtRaceRankNonAlloc of the ranks from `firstRank` on into `cars` (one a rank) and of
    // rank 1 into `leader`, in one walk over the cars.
    void GetCarsAtRaceRanksNonAlloc(int32_t firstRank, std::span<ClientCar*> cars, ClientCar*& leader) const;
    // The places of the cars other than the safety car, in the cars' order, the index of the
    // first car holding each race rank from 1 to NumCars() (-1: none), each one contiguous array
    // for the HUD to walk, and the same places in order of their position within a lap of
    // `lapLength` (the track's), for the HUD to read neighbours from. The race refreshes them
    // after each step (RefreshPlaces, with its track's lap length); a read after a place changed
    // outside a step (qualifying ranks and cameras, a car initialised or registered) refreshes
    // them first, for the lap length of the last refresh. Valid until the next refresh.
    void RefreshPlaces(float lapLength) const;
    std::span<const ClientCarPlace> RacingPlaces() const;
    std::span<const int32_t> CarIndexAtRank() const;
    const ClientCarLapOrder& LapOrder() const;
    // LapOrder() and CarIndexAtRank() together, after one check of the places: the HUD's adjacent
    // choice reads both after every race step.
    struct LapOrderAndRanks {
        const ClientCarLapOrder& order;
        std::span<const int32_t> carIndexAtRank;
    };
    LapOrderAndRanks LapOrderWithRanks() const;
    // Race cars by best qualifying lap (ties: further round the lap first); the i-th gets race
    // and qualifying rank i.
    void UpdateQualifyRanks();

private:
    static constexpr std::size_t k_keptDrivers = 4;
    // Refills the kept answers when a car was registered, set up or initialised again since.
    // The check is inline (the HUD's frame makes it every frame); the refill is not.
    void KeepPlayerAndRivalCars() const {
        // The car count too: a car registered through the core collection's own call is not counted.
        if (m_kept && m_keptAtIdentities == m_changes->identities && m_keptForCars == m_cars.size()) [[likely]]
            return;
        RefillPlayerAndRivalCars();
    }
    void RefillPlayerAndRivalCars() const;

    // Refreshes the places when a place changed since they were taken.
    void KeepPlaces() const;

    std::vector<ClientCar*> m_carsArray;
    mutable std::vector<ClientCarPlace> m_racingPlaces;
    mutable std::vector<int32_t> m_carIndexAtRank;
    mutable ClientCarLapOrder m_lapOrder;
    mutable float m_placesLapLength = 0.0f;
    mutable uint64_t m_placesAt = 0;
    mutable std::size_t m_placesForCars = 0;
    mutable bool m_placesKept = false;
    std::vector<ClientCar*> m_rankScratch;
    std::shared_ptr<ClientCarChangeCounters> m_changes = std::make_shared<ClientCarChangeCounters>();
    mutable std::array<ClientCar*, k_keptDrivers> m_localPlayerCars{};
    mutable std::array<ClientCar*, k_keptDrivers> m_rivalCars{};
    mutable uint64_t m_keptAtIdentities = 0;
    mutable std::size_t m_keptForCars = 0;
    mutable bool m_kept = false;
};

}  // namespace QZSimulation
