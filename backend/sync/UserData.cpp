/*
 * Holds the display fields of one racer and announces changes through the router, with IsPlayer
 * choosing which of the two events goes out. SetUser writes the fields first and raises one event
 * at the end, so a handler sees the finished state; the capped setters raise nothing themselves.
 */
#include "backend/sync/UserData.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"

#include <algorithm>

namespace pitlune {

UserData::UserData(bool isPlayer, EventRouter* router)
    : IsPlayer(isPlayer), m_router(router != nullptr ? router : &EventRouter::Global()) {}

void UserData::SetUser(const std::string& username, int32_t flagCount, int32_t highestFlagCount,
                       const std::string& frameId, bool hasCurrentPitPass) {
    FrameID = frameId;
    const int32_t cap = GetMaxFlags();
    SetUserName(username);
    SetFlagCountCapped(flagCount, cap);
    SetHighestFlagCountCapped(highestFlagCount, cap);
    // Assigned directly, because SetHasCurrentPremiumPitPass would raise a second event whenever
    // the value differs.
    HasCurrentPremiumPitPass = hasCurrentPitPass;
    TriggerProfileChangedEvent();
}

void UserData::SetFlagCountCapped(int32_t flagCount, int32_t flagCap) {
    FlagCount = std::clamp(flagCount, 0, std::max(0, flagCap));
}

void UserData::SetHighestFlagCountCapped(int32_t highestFlagCount, int32_t flagCap) {
    // FlagCount must be set first, since it is the lower bound: with 10 flags a best of 4 becomes
    // 10. Raising the upper bound to at least FlagCount keeps the clamp limits in order, which
    // std::clamp requires.
    HighestFlagCount = std::clamp(highestFlagCount, FlagCount, std::max(FlagCount, flagCap));
}

void UserData::SetHasCurrentPremiumPitPass(bool value) {
    if (value == HasCurrentPremiumPitPass) return;
    HasCurrentPremiumPitPass = value;
    TriggerProfileChangedEvent();
}

void UserData::TriggerProfileChangedEvent() {
    if (IsPlayer) {
        m_router->RouteEvent(QZEventCode::ProfileDataChanged);
    } else {
        m_router->RouteEvent(MultiplayerEventCode::RivalInfoUpdated);
    }
}

}  // namespace pitlune
