#pragma once
// The race weekend's loadout-challenge analytics between races: how many card slots the player
// changed since the last reset, how many challenge conditions the loadout meets, and the
// analytics payload of the last finished race-weekend race until its loadout-challenge analytics
// are sent. Owned by the race weekend manager; main thread only.

#include "sim/race/TeamLoadoutData.h"

#include <any>
#include <cstdint>
#include <map>
#include <string>

namespace QZSimulation::RaceWeekends::LoadoutChallenge {

class LoadoutChallengeAnalyticsCache {
public:
    int32_t NumberOfLoadoutChallengeConditionsMetForRace = 0;
    std::map<std::string, std::any> LastFinishedRaceWeekendRaceAnalyticsPayload;

    int32_t NumberOfLoadoutChangesForRace() const { return m_numberOfLoadoutChangesForRace; }
    void SetNumberOfLoadoutChangesForRace(int32_t count) { m_numberOfLoadoutChangesForRace = count; }

    // The loaded active loadout: changes are counted against it from 0.
    void SetLastPlayerLoadout(const pitlune::TeamLoadoutData& loadout);
    // One count per slot whose card GUID (ordinal) or level differs; then remembers `current`.
    void UpdateLoadoutChangeCount(const pitlune::TeamLoadoutData& current);
    void ClearLoadoutChangeCount() { m_numberOfLoadoutChangesForRace = 0; }

private:
    pitlune::TeamLoadoutData _lastPlayerLoadout;
    int32_t m_numberOfLoadoutChangesForRace = 0;
};

}  // namespace QZSimulation::RaceWeekends::LoadoutChallenge
