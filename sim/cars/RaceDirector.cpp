/*
 * Prepares the cars for the race and then steps its duels and manipulator. Init ranks the cars for
 * the start, computes their track-profile buffs and switches off breakdowns for some of them;
 * Update relies on that set-up. The cars are reached through the shared manager, and results are
 * stored on the cars themselves or in the race state.
 */
#include "sim/cars/RaceDirector.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <algorithm>
#include <vector>

namespace QZSimulation {

namespace {

template <typename T>
std::shared_ptr<T> Required(std::shared_ptr<T> value, const char* name) {
    if (!value) throw base::ArgumentNullException(name);
    return value;
}

// Copies the list so that the start-order sort leaves the manager's own order alone.
std::vector<ServerCarManager::CarPtr> CarsExceptSafety(const ServerCarManager& cars) {
    std::vector<ServerCarManager::CarPtr> racing;
    for (const auto& car : cars.ExceptSafety()) racing.push_back(car);
    return racing;
}

}  // namespace

// Members initialise in declaration order and m_duelManager is declared last, so it gets the
// checked members, not the moved-from parameters; a null collaborator throws before it is built.
RaceDirector::RaceDirector(std::shared_ptr<const pitlune::GameRules> rules, ServerCarManager& carManager,
                           std::shared_ptr<SharedRaceState> raceState,
                           std::shared_ptr<pitlune::IRaceManipulator> raceManipulator, std::shared_ptr<Logger> logger)
    : m_rules(Required(std::move(rules), "rules")),
      m_raceState(Required(std::move(raceState), "raceState")),
      m_carManager(carManager),
      m_raceManipulator(Required(std::move(raceManipulator), "raceManipulator")),
      m_logger(Required(std::move(logger), "logger")),
      m_duelManager(m_rules, m_carManager, m_raceState, m_logger) {}

void RaceDirector::Init() {
    InitializeRaceStartIndex();
    InitializeCarsTrackProfileBuffs();
    InitializeBreakdowns();
}

void RaceDirector::Update(float dt) {
    m_duelManager.Update(dt);
    m_raceManipulator->Update(dt);
}

void RaceDirector::UpdateTrackProfileBuffsAndCarStats() {
    // The buffs come first, so the forced refresh runs with the new ones in place.
    InitializeCarsTrackProfileBuffs();
    for (const auto& car : m_carManager.ExceptSafety()) car->UpdatedCachedStats(true);
}

void RaceDirector::InitializeRaceStartIndex() {
    std::vector<ServerCarManager::CarPtr> cars = CarsExceptSafety(m_carManager);
    const std::string stat = Helpers::ETyreTypeExtensions::ToShortString(pitlune::ECarStat::RaceStart);
    for (const auto& car : cars) {
        car->CalculateRaceStartStats();
        const ServerCar::RaceStartCalculationInfo& info = car->RaceStartInfo;
        const pitlune::StatCalculationData& data = info.RaceStartCalculationData;
        m_logger->Log(base::Format("{0} - ", *car) + base::Format("[{0}: {1}] ", stat, info.RaceStartOriginalDriverStat) +
                      base::Format("[normalised: {0}]", data.BaseValue()) +
                      base::Format("[normalised boost: {0}]", data.BoostBonus()) +
                      base::Format("[total {0}: {1}] ", stat, data.FinalValue()) +
                      base::Format("[random: {0}] ", info.RaceStartRandomFactor) +
                      base::Format("[final: {0}]", info.RaceStartFinalValue));
    }
    // Highest first; equal values keep car order.
    std::stable_sort(cars.begin(), cars.end(), [](const auto& a, const auto& b) {
        return a->RaceStartInfo.RaceStartFinalValue > b->RaceStartInfo.RaceStartFinalValue;
    });
    // The best start gets index 0: final values 0.4, 0.9 and 0.4 give the cars indices 1, 0 and 2.
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i]->SetRaceStartIndex(static_cast<int32_t>(i));
}

void RaceDirector::InitializeCarsTrackProfileBuffs() {
    m_raceState->TrackProfile.Init(CarsExceptSafety(m_carManager), *m_rules);
}

// Must follow the cars' own Init, which sets racing cars back to waiting to break down.
void RaceDirector::InitializeBreakdowns() { RemovePlayerAndRivalBreakdown(); }

void RaceDirector::RemovePlayerAndRivalBreakdown() {
    for (const auto& car : m_carManager.PlayerAndRivalCars()) car->DisableBreakdown();
    if (const auto& safety = m_carManager.GetSafetyCar()) safety->DisableBreakdown();
}

}  // namespace QZSimulation
