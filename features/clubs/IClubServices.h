#pragma once
// Interface header: what the composition root calls of clubs, their leaderboards and inbox.
// The clubs feature implements these (and may widen them), taking the wire records as the
// server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IDisposable.h"
#include "base/Guid.h"

#include <cstdint>

namespace pitlune {

enum class ClubEventCode : int32_t {
    // Routed with the club socket's sync message when the player's club arrives.
    Club_UserClubReceived = 41,
};

class IClubLeaderboardManager {
public:
    virtual ~IClubLeaderboardManager() = default;
    virtual void UpdateCooldownTimers(float dt) = 0;
    // Refreshes the exhibition leaderboard when due (every 30 minutes while in a club).
    virtual void RefreshExhibitionLeaderboardData() = 0;
};

class IClubsInboxManager {
public:
    virtual ~IClubsInboxManager() = default;
    virtual void Init() = 0;
    virtual void SyncInbox() = 0;
};

// The game's club manager (`QZClubManager`), made with the game socket manager.
class IQZClubManager : public IDisposable {
public:
    virtual void Init() = 0;
    virtual bool CanTrySocketConnection() const = 0;
    virtual void OpenSocketConnection() = 0;
    virtual IClubsInboxManager* ClubsInboxManager() = 0;
    // None when the player's club has no leaderboard manager.
    virtual IClubLeaderboardManager* ClubLeaderboardManager() = 0;
    // Remembers a club that no longer exists.
    virtual void AddClubIdToRecentlyDeletedList(const base::Guid& clubId) = 0;
};

}  // namespace pitlune
