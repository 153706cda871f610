#pragma once
// The club layer's event codes, routed through the event router: the game subscribes to the
// player's club arriving (Club_UserClubReceived); the clubs feature raises and handles the rest.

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

}  // namespace pitlune
