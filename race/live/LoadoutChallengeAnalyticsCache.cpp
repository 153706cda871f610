/*
 * Counts how many card slots change between successive player loadouts: setting a loadout stores
 * the baseline and zeroes the count, and each update adds the differing slots and then becomes the
 * baseline itself, so the total sums the steps and is not the distance from the first loadout.
 */
#include "race/live/LoadoutChallengeAnalyticsCache.h"

namespace QZSimulation::RaceWeekends::LoadoutChallenge {

void LoadoutChallengeAnalyticsCache::SetLastPlayerLoadout(const pitlune::TeamLoadoutData& loadout) {
    _lastPlayerLoadout = loadout;
    m_numberOfLoadoutChangesForRace = 0;
}

void LoadoutChallengeAnalyticsCache::UpdateLoadoutChangeCount(const pitlune::TeamLoadoutData& current) {
    // Driver 1, driver 2, brakes, engine, gearbox, suspension, front wing, rear wing.
    using Slot = pitlune::CardIdentifier pitlune::TeamLoadoutData::*;
    static constexpr Slot k_slots[] = {
        &pitlune::TeamLoadoutData::m_driver1Component,    &pitlune::TeamLoadoutData::m_driver2Component,
        &pitlune::TeamLoadoutData::m_brakesComponent,     &pitlune::TeamLoadoutData::m_engineComponent,
        &pitlune::TeamLoadoutData::m_gearboxComponent,    &pitlune::TeamLoadoutData::m_suspensionComponent,
        &pitlune::TeamLoadoutData::m_frontWingComponent,  &pitlune::TeamLoadoutData::m_rearWingComponent};
    for (const Slot slot : k_slots) {
        const pitlune::CardIdentifier& before = _lastPlayerLoadout.*slot;
        const pitlune::CardIdentifier& now = current.*slot;
        // A slot adds 1 even when both GUID and level differ. Swapping one card out in one update
        // and back in the next adds 2.
        if (before.Guid != now.Guid || before.Level != now.Level) ++m_numberOfLoadoutChangesForRace;
    }
    _lastPlayerLoadout = current.WithLevelsOffsetBy(0);
}

}  // namespace QZSimulation::RaceWeekends::LoadoutChallenge
