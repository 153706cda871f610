#include "sim/race/instance/RaceCarSystems.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <algorithm>

namespace QZSimulation {

RaceCarSystems::RaceCarSystems(std::shared_ptr<ServerCarManager> cars, std::shared_ptr<SharedRaceState> raceState,
                               std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<Logger> logger)
    : m_cars(std::move(cars)), m_raceState(std::move(raceState)), m_rules(std::move(rules)),
      m_logger(std::move(logger)) {
    if (!m_cars || !m_raceState || !m_rules || !m_logger) throw base::ArgumentNullException();
}

ServerCar::Logger RaceCarSystems::CarLogger(std::shared_ptr<Logger> logger) {
    return ServerCarFactory::CarLogger(std::move(logger));
}

// ---- Building the cars ----

std::vector<RaceCarSystems::CarPtr> RaceCarSystems::CreateCars(const QZServerRaceInitializationObject& init,
                                                                const std::shared_ptr<SharedRaceState>& raceState,
                                                                ServerCarManager& cars,
                                                                const std::shared_ptr<Logger>& logger) {
    return ServerCarFactory(init, raceState, cars, logger).CreateCars();
}

// ---- Race director ----

std::vector<RaceCarSystems::CarPtr> RaceCarSystems::CarsExceptSafety() const {
    std::vector<CarPtr> cars;
    for (const CarPtr& car : *m_cars) {
        if (!car->IsSafetyCar()) cars.push_back(car);
    }
    return cars;
}

void RaceCarSystems::InitRaceDirector() {
    InitializeRaceStartIndex();
    InitializeCarsTrackProfileBuffs();
    RemovePlayerAndRivalBreakdown();
}

void RaceCarSystems::UpdateRaceDirector(float dt, pitlune::IRaceManipulator& raceManipulator) {
    raceManipulator.Update(dt);
}

void RaceCarSystems::UpdateTrackProfileBuffsAndCarStats() {
    InitializeCarsTrackProfileBuffs();
    for (const CarPtr& car : CarsExceptSafety()) car->UpdatedCachedStats(true);
}

void RaceCarSystems::InitializeRaceStartIndex() {
    std::vector<CarPtr> cars = CarsExceptSafety();
    const std::string stat = Helpers::ETyreTypeExtensions::ToShortString(pitlune::ECarStat::RaceStart);
    for (const CarPtr& car : cars) {
        car->CalculateRaceStartStats();
        const auto& info = car->RaceStartInfo;
        const auto& data = info.RaceStartCalculationData;
        m_logger->Log(base::Format("{0} - ", *car) + base::Format("[{0}: {1}] ", stat, info.RaceStartOriginalDriverStat) +
                      base::Format("[normalised: {0}]", data.BaseValue()) +
                      base::Format("[normalised boost: {0}]", data.BoostBonus()) +
                      base::Format("[total {0}: {1}] ", stat, data.FinalValue()) +
                      base::Format("[random: {0}] ", info.RaceStartRandomFactor) +
                      base::Format("[final: {0}]", info.RaceStartFinalValue));
    }
    std::stable_sort(cars.begin(), cars.end(), [](const CarPtr& a, const CarPtr& b) {
        return a->RaceStartInfo.RaceStartFinalValue > b->RaceStartInfo.RaceStartFinalValue;
    });
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i]->SetRaceStartIndex(static_cast<int32_t>(i));
}

void RaceCarSystems::InitializeCarsTrackProfileBuffs() {
    m_raceState->TrackProfile.Init(CarsExceptSafety(), *m_rules);
}

void RaceCarSystems::RemovePlayerAndRivalBreakdown() {
    for (const CarPtr& car : m_cars->PlayerAndRivalCars()) car->DisableBreakdown();
    if (const CarPtr& safety = m_cars->GetSafetyCar()) safety->DisableBreakdown();
}

}  // namespace QZSimulation
