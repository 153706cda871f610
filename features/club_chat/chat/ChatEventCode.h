#pragma once
// The chat's events on the event router: the chat manager's announcements and the chat
// socket's network events. QZChatEventCode is the game's own chat event; equal numbers of the
// two enumerations are different events.

#include <cstdint>

namespace Quarn::Clubs::Chat {

enum class ChatEventCode : int32_t {
    None = -1,
    ServiceAvailabilityChanged = 0,
    RulesAcceptanceChanged = 1,
    PlayerBanStatusChanged = 2,
    MutedPlayer = 3,
    UnmutedPlayer = 4,
    Chat_TextMessageReceived = 5,
    Chat_BadClientRequestMessageReceived = 6,
    Chat_ChatMessageReceived = 7,
    Chat_ChatHistoryReceived = 8,
    Chat_GameWideChatMessageReceived = 9,
    Chat_ModeratedChatMessageReceived = 10,
    Chat_MoreChatHistoryReceived = 11,
    Chat_MemberJoinedMessageReceived = 12,
    Chat_MemberRoleChangedMessageReceived = 13,
    Chat_MemberLeftMessageReceived = 14,
    Chat_MemberKickedMessageReceived = 15,
    Network_ChatSocketFailedToConnect = 16,
    Network_ChatSocketAttemptingConnection = 17,
    Network_ChatSocketOpen = 18,
    Network_ChatSocketClosed = 19,
    Network_ChatSocketConnectionFail = 20,
    Network_ChatSocketBlocked = 21,
    Network_ReceivedKeepAliveMessage = 22,
    Network_ReceivedTextMessage = 23,
    Network_ReceivedBadClientRequestMessage = 24,
    Network_ReceivedChatMessage = 25,
    Network_ReceivedChatHistoryMessage = 26,
    Network_ReceivedGameWideChatMessage = 27,
    Network_ReceivedModeratedServerChatMessage = 28,
    Network_ReceivedMoreChatHistoryMessage = 29,
};

enum class QZChatEventCode : int32_t {
    Chat_PitPassActivatedMessageReceived = 0,
};

}  // namespace Quarn::Clubs::Chat
