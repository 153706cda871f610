#pragma once
// Interface header: what the composition root calls of clubs, their leaderboards and inbox.
// The clubs feature implements these (and may widen them), taking the wire records as the
// server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IDisposable.h"
#include "base/Guid.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace pitlune {

// The events of the club layer: `Network_` codes carry REST outcomes and socket messages into
// the club manager, `Club_` and `OtherClub_` codes announce its changes.
enum class ClubEventCode : int32_t {
    None = -1,
    Network_ClubSocketFailedToConnect = 0,
    Network_ClubSocketAttemptingConnection = 1,
    Network_ClubSocketOpen = 2,
    Network_ClubSocketClosed = 3,
    Network_ClubSocketChannelJoined = 4,
    Network_ClubSocketChannelLeft = 5,
    Network_ClubSocketConnectionFail = 6,
    Network_ReceivedClubsConfig = 7,
    Network_ReceivedFakeClub = 8,
    Network_ReceivedUserClub = 9,
    Network_ReceivedJoinClubResponse = 10,
    Network_ReceivedUserClubSync = 11,
    Network_ReceivedMemberStatusUpdate = 12,
    Network_ReceivedMemberLeaveClub = 13,
    Network_ReceivedLeaveClub = 14,
    Network_ReceivedClubLeaderboardDeltas = 15,
    Network_ReceivedKickMember = 16,
    Network_ReceivedKickMemberFailed = 17,
    Network_ReceivedPromoteMember = 18,
    Network_ReceivedDemoteMember = 19,
    Network_ReceivedJoinClubError = 20,
    Network_ReceivedCreateClubError = 21,
    Network_ReceivedMemberJoin = 22,
    Network_ReceivedMemberRoleChanged = 23,
    Network_ReceivedUserClubPointsPrize = 24,
    Network_ReceivedMoreNotificationHistory = 25,
    Network_RequestJoinClubSuccess = 26,
    Network_RequestJoinClubFailed = 27,
    Network_InviteSendSuccess = 28,
    Network_InviteSendFailed = 29,
    Network_InviteAcceptSuccess = 30,
    Network_InviteAcceptFailed = 31,
    Network_InviteDeclineSuccess = 32,
    Network_InviteDeclineFailed = 33,
    Network_JoinRequestAcceptSuccess = 34,
    Network_JoinRequestAcceptFailed = 35,
    Network_JoinRequestDeclineSuccess = 36,
    Network_JoinRequestDeclineFailed = 37,
    Network_MessageSendSuccess = 38,
    Network_MessageSendFailed = 39,
    Club_ConfigReceived = 40,
    // Routed with the club socket's sync message when the player's club arrives.
    Club_UserClubReceived = 41,
    Club_UserWillLeaveClub = 42,
    Club_UserClubLeft = 43,
    Club_SearchReceived = 44,
    Club_UserClubCreated = 45,
    Club_UserClubJoined = 46,
    Club_UserClubEdited = 47,
    Club_UserClubPointsUpdated = 48,
    Club_MembersReceived = 49,
    Club_MembersStatusReceived = 50,
    Club_MembersLeaderboardReceived = 51,
    Club_MembersLeaderboardUpdated = 52,
    Club_MemberKicked = 53,
    Club_MemberRemoved = 54,
    Club_MemberRoleChanged = 55,
    OtherClub_MembersReceived = 56,
};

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
