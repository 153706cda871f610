#pragma once
// Interface header: what the composition root calls of clubs, their leaderboards and inbox.
// The clubs feature implements these (and may widen them), taking the wire records as the
// server sent them; until it is built the rows that hold them stay empty.

#include "app/game/ClubEventCodes.h"
#include "app/game/IGameRow.h"
#include "app/game/IDisposable.h"
#include "base/Guid.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace pitlune {

// The game's own club events.
enum class QZClubEventCode : int32_t {
    NetworkClaimClubmateGiftSuccess = 0,  // payload: the claim's reply
    NetworkClaimClubmateGiftFailed = 1,   // the claim ended without a reply, or failed
    Network_ReceivedPitPassActivatedMessage = 2,
};

// What the club chat reads of the player's club.
class IClubStateProvider {
public:
    virtual ~IClubStateProvider() = default;
    virtual bool IsUserInClub() const = 0;
    // The empty GUID outside a club.
    virtual base::Guid ClubId() const = 0;
};

// Sends one message over the club socket (nothing while it is not connected).
class ISocketMessageDispatcher {
public:
    virtual ~ISocketMessageDispatcher() = default;
    virtual void SendSocketMessage(int32_t messageType, const nlohmann::ordered_json& payload) = 0;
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
class IQZClubManager : public IDisposable, public IGameRow {
public:
    virtual void Init() = 0;
    virtual bool CanTrySocketConnection() const = 0;
    virtual void OpenSocketConnection() = 0;
    virtual IClubsInboxManager* ClubsInboxManager() = 0;
    // None when the player's club has no leaderboard manager.
    virtual IClubLeaderboardManager* ClubLeaderboardManager() = 0;
    // Remembers a club that no longer exists.
    virtual void AddClubIdToRecentlyDeletedList(const base::Guid& clubId) = 0;

    // The game's steps: initialised once made; each frame, the club's leaderboard cooldowns and
    // the exhibition leaderboard's refresh.
    void WireInGame() override { Init(); }
    void UpdateInGameFrame(float dt) override {
        if (IClubLeaderboardManager* leaderboards = ClubLeaderboardManager()) {
            leaderboards->UpdateCooldownTimers(dt);
            leaderboards->RefreshExhibitionLeaderboardData();
        }
    }
};

}  // namespace pitlune
