/*
 * Builds a race whose start depends on the rival: with one, the base class supplies the start
 * mode; without one, a WaitForStartMode made here does.
 */
#include "race/instance/LocalRace.h"

#include "race/instance/WaitForStartMode.h"

namespace QZSimulation {

LocalRace::LocalRace(const QZServerRaceInitializationObject& init, bool hasRival, bool isDebugRace)
    : AbstractRace(init, true, Variant{false, false}), m_hasRival(hasRival), m_isDebugRace(isDebugRace),
      m_driversPerTeam(init.DriversPerTeam) {}

std::shared_ptr<IRaceMode> LocalRace::CreateStartMode(std::function<void()> onExitCallback) {
    if (m_hasRival) return AbstractRace::CreateStartMode(std::move(onExitCallback));
    WaitForStartMode::StartConditions conditions;
    conditions.RaceType = pitlune::RaceType::Regular;
    conditions.TrackDataGuid = TrackData->id;
    conditions.LapCount = LapCount();
    // The seed comes from the shared lookup table, so m_raceState and its LookupTable must exist
    // before this is called.
    conditions.SeedToSendToClient = m_raceState->LookupTable->Seed();
    conditions.OnExitCallback = std::move(onExitCallback);
    return std::make_shared<WaitForStartMode>(m_networking, std::move(conditions), Cars, m_logger, false);
}

}  // namespace QZSimulation
