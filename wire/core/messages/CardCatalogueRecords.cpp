/*
 * Copies card and component values from wire records into the simulation's stats, field by field
 * and without scaling. An AI configuration goes through its loadouts, each loadout converts its
 * two drivers and six components, and a loadout with a gap is dropped instead of being filled with
 * zeros.
 */
#include "wire/core/messages/CardCatalogueRecords.h"

#include "engine/Log.h"

namespace pitlune {

// Keeps the upgrade costs, which ToDriverStats leaves out because DriverStats receives only the
// five driving values.
std::shared_ptr<DriverCardStats> DriverStatsDTO::ToDriverCardStats() const {
    auto stats = std::make_shared<DriverCardStats>();
    stats->overtaking = overtaking;
    stats->blocking = blocking;
    stats->qualifying = qualifying;
    stats->tyreUse = tyreUse;
    stats->raceStart = raceStart;
    stats->cardsToUpgrade = cardsToUpgrade;
    stats->softCurrencyToUpgrade = softCurrencyToUpgrade;
    return stats;
}

DriverStats DriverStatsDTO::ToDriverStats() const {
    DriverStats stats;
    stats.Overtaking = overtaking;
    stats.Blocking = blocking;
    stats.Qualifying = qualifying;
    stats.TyreUse = tyreUse;
    stats.RaceStart = raceStart;
    return stats;
}

std::shared_ptr<CarComponentStats> ToCarComponentStats(const CarComponentStatsDTO& stats) {
    auto result = std::make_shared<CarComponentStats>();
    result->speed = stats.speed;
    result->cornering = stats.cornering;
    result->powerUnit = stats.powerUnit;
    result->qualifying = stats.qualifying;
    result->drs = stats.drs;
    result->pitStopTime = stats.pitStopTime;
    result->cardsToUpgrade = stats.cardsToUpgrade;
    result->softCurrencyToUpgrade = stats.softCurrencyToUpgrade;
    return result;
}

ComponentStats ToComponentStats(const CarComponentStatsDTO& stats) {
    ComponentStats result;
    result.Speed = stats.speed;
    result.Cornering = stats.cornering;
    result.PowerUnit = stats.powerUnit;
    result.Qualifying = stats.qualifying;
    result.DRS = stats.drs;
    result.PitStopTime = stats.pitStopTime;
    return result;
}

std::optional<CarStats> AiLoadoutDTO::ToCarStats() const {
    // All eight pointers are tested before the first one is dereferenced, so a partly filled
    // CarStats is never returned.
    if (!m_driver1 || !m_driver2 || !m_frontWing || !m_rearWing || !m_suspension || !m_engine || !m_gearbox ||
        !m_brakes) {
        return std::nullopt;
    }
    CarStats stats;
    stats.m_driver1 = m_driver1->ToDriverStats();
    stats.m_driver2 = m_driver2->ToDriverStats();
    stats.m_frontWing = ToComponentStats(*m_frontWing);
    stats.m_rearWing = ToComponentStats(*m_rearWing);
    stats.m_suspension = ToComponentStats(*m_suspension);
    stats.m_engine = ToComponentStats(*m_engine);
    stats.m_gearbox = ToComponentStats(*m_gearbox);
    stats.m_brakes = ToComponentStats(*m_brakes);
    return stats;
}

std::vector<CarStats> AiStatsConfigDTO::ToCarStats() const {
    std::vector<CarStats> result;
    // An absent loadout array gives an empty result without an error, unlike a broken loadout
    // inside it.
    if (!botLoadouts) return result;
    for (const auto& loadout : *botLoadouts) {
        // A null loadout and an incomplete one both end as nullopt and share the error path below.
        auto stats = loadout ? loadout->ToCarStats() : std::nullopt;
        if (!stats) {
            kiln::Debug::LogError("AI stats configuration " + name.value_or("(no name)") + ": loadout of team " +
                                  (loadout ? loadout->teamName.value_or("(no name)") : std::string("(null)")) +
                                  " lacks a driver or component and is skipped");
            continue;
        }
        // Skipped loadouts leave no gap, so positions can shift: if the second of three is
        // incomplete, the third lands at index 1.
        result.push_back(*stats);
    }
    return result;
}

}  // namespace pitlune
