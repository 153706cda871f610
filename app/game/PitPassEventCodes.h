#pragma once
// The pit pass's event codes, routed through the event router: the game raises the maintenance
// flag's change (Game::SetPitPassInMaintenance); the progression feature raises and hears the rest.

#include <cstdint>

namespace pitlune {

enum class PitPassEventCodes : int32_t {
    Network_ReceivedPitPassPlayerData = 0,
    Network_ReceivedPitPassEventData = 1,
    // Routed with the maintenance flag.
    PitPass_MaintenanceStatusChanged = 2,
    PitPass_ClaimedReward = 3,
    PitPass_PrizeAwarded = 4,
    PitPass_PremiumPurchased = 5,
    PitPass_NewEventStarted = 6,
    PitPass_PremiumUnlockFinished = 7,
    PitPass_MilestoneCalendarUnlocked = 8,
    PitPass_MilestoneTrophyBarFull = 9,
    PitPass_NewMilestoneCompleted = 10,
    PitPass_MilestoneSkipCompleted = 11,
};

}  // namespace pitlune
