/*
 * Supplies the non-template half of the club socket handler: the labels used in its logs and body
 * reads, the shared payload for a normal close, and the handling of the one message type beyond
 * the base class's range.
 */
#include "features/clubs/socket/ClubMessageHandler.h"

namespace Quarn::Clubs {

// An unlisted type comes back as its digits, so 10000 gives "10000".
std::string ClubSocketMessageTypeName(int32_t messageType) {
    switch (messageType) {
        case 1000: return "Sync";
        case 1001: return "MemberStatusUpdate";
        case 1002: return "MemberLeaveClub";
        case 1003: return "ChannelSubscribeAck";
        case 1004: return "ChannelUnsubscribeAck";
        case 1005: return "ClubUpdate";
        case 1006: return "ClubsLeaderboardDeltas";
        case 1007: return "MemberJoinMessage";
        case 1008: return "MemberRoleChanged";
        case 1009: return "MoreNotificationHistoryMessage";
        case 1010: return "MemberKicked";
        default: return std::to_string(messageType);
    }
}

// Text first, then code: the same slot order OnSyncedClose builds for other closes, so handlers
// can read both alike.
const pitlune::EventParameter& NormalClosePayload() {
    // Never destroyed: a socket closed as the program exits still routes it.
    static const auto* payload = new pitlune::EventParameter(
        std::vector<std::any>{SocketNetwork::NormalCloseMessage(), SocketNetwork::GameCloseStatusCode::Normal});
    return *payload;
}

// The base class calls this outside its own try block, so an exception not caught here would
// escape TryProcessMessage.
bool QZClubMessageHandler::TryProcessCustomMessage(const MessagingContainer& message) {
    if (message.messageType != QZ::Clubs::k_pitPassActivatedMessageType) return false;
    try {
        if (auto body = Body<QZ::Clubs::PitPassActivatedClubMessage>(message)) {
            Router().RouteEvent(QZClubEventCode::Network_ReceivedPitPassActivatedMessage, pitlune::EventParameter(body));
        }
        // A null body also ends here: no event is routed, yet the message counts as processed.
        return true;
    } catch (const std::exception& e) {
        SocketNetwork::SocketLog::Error(
            "ProcessMessage - Exception occurred (possibly while deserializing the data) with message: " +
            std::to_string(message.messageType) + ". The error is: " + e.what());
        return false;
    }
}

}  // namespace Quarn::Clubs
