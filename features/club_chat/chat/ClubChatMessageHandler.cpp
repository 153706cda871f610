/*
 * Translates chat socket traffic into router events: a received envelope is matched on its numeric
 * type, its body is read into the record for that type, and the record travels as the event's
 * payload. Opening, closing and a failed connection become events too, each after the base handler
 * has done its own part. A body that cannot be read ends here as a logged error and a false
 * result, so the exception does not reach the socket layer.
 */
#include "features/club_chat/chat/ClubChatMessageHandler.h"

#include "base/Exceptions.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/clubs/socket/SocketLog.h"
#include "wire/clubs/SocketBodyReader.h"

#include <any>
#include <vector>

namespace Quarn::Clubs::Chat {

using SocketNetwork::SocketLog;

// The name goes to the log and to the body reader. A number without a case comes back as its
// decimal text, so 1005 gives "1005", and so does a client-side number such as 10001.
std::string ClubChatMessageHandler::SocketMessageTypeName(int32_t type) {
    switch (static_cast<SocketMessageType>(type)) {
        case SocketMessageType::QuarnKeepAlive: return "QuarnKeepAlive";
        case SocketMessageType::TextMessage: return "TextMessage";
        case SocketMessageType::BadClientRequestMessage: return "BadClientRequestMessage";
        case SocketMessageType::ServerChat: return "ServerChat";
        case SocketMessageType::ServerChatHistory: return "ServerChatHistory";
        case SocketMessageType::GameWideChat: return "GameWideChat";
        case SocketMessageType::ModeratedServerChat: return "ModeratedServerChat";
        case SocketMessageType::MoreChatHistoryMessage: return "MoreChatHistoryMessage";
    }
    return std::to_string(type);
}

template <typename T>
void ClubChatMessageHandler::RouteBody(const SocketNetwork::MessagingContainer& message, ChatEventCode event) {
    // Lands in the catch of TryProcessMessage, which turns a missing body into a false result.
    if (!message.messageJToken) throw base::FormatException("The envelope has no \"Message\".");
    auto body = pitlune::clubs::ReadSocketBody<T>(message.messageJToken, SocketMessageTypeName(message.messageType));
    // When the reader returns null nothing is routed, yet the envelope still counts as processed,
    // because TryProcessMessage goes on to return true.
    if (body) Router().RouteEvent(event, pitlune::EventParameter(body));
}

bool ClubChatMessageHandler::TryProcessMessage(const SocketNetwork::MessagingContainer& message) {
    const std::string name = SocketMessageTypeName(message.messageType);
    SocketLog::Log("NormalProcessMessage : " + name);
    // Tested first so that the payload is not turned into text when debug lines are off.
    if (SocketLog::DebugLines()) {
        SocketLog::Debug("NormalProcessMessage : " + name + ", \njToken : \n" +
                         (message.messageJToken ? message.messageJToken->Text() : std::string()));
    }
    try {
        switch (static_cast<SocketMessageType>(message.messageType)) {
            // Routed without a payload, so an envelope with no body is accepted here.
            case SocketMessageType::QuarnKeepAlive:
                Router().RouteEvent(ChatEventCode::Network_ReceivedKeepAliveMessage);
                break;
            case SocketMessageType::BadClientRequestMessage:
                RouteBody<BadClientRequestMessage>(message, ChatEventCode::Network_ReceivedBadClientRequestMessage);
                break;
            case SocketMessageType::ServerChat:
                RouteBody<ChatMessage>(message, ChatEventCode::Network_ReceivedChatMessage);
                break;
            case SocketMessageType::ServerChatHistory:
                RouteBody<ChatHistoryMessage>(message, ChatEventCode::Network_ReceivedChatHistoryMessage);
                break;
            case SocketMessageType::GameWideChat:
                RouteBody<GameWideChatMessage>(message, ChatEventCode::Network_ReceivedGameWideChatMessage);
                break;
            case SocketMessageType::ModeratedServerChat:
                RouteBody<ModeratedChatMessage>(message, ChatEventCode::Network_ReceivedModeratedServerChatMessage);
                break;
            // Uses the same record as ServerChatHistory; only the event code tells the two kinds
            // of history apart.
            case SocketMessageType::MoreChatHistoryMessage:
                RouteBody<ChatHistoryMessage>(message, ChatEventCode::Network_ReceivedMoreChatHistoryMessage);
                break;
            // TextMessage ends here as well: it has a name above but no route.
            default: return false;
        }
        return true;
    } catch (const std::exception& e) {
        SocketLog::Error("ProcessMessage - Exception occurred (possibly while deserializing the data) with message: " +
                         name + ". The error is: " + e.what());
        return false;
    }
}

void ClubChatMessageHandler::OnSyncedOpen(SocketNetwork::IGameSocket& socket) {
    MessageHandler::OnSyncedOpen(socket);
    Router().RouteEvent(ChatEventCode::Network_ChatSocketOpen);
}

void ClubChatMessageHandler::OnSyncedClose(SocketNetwork::IGameSocket& socket, const std::string& closeMessage,
                                           SocketNetwork::GameCloseStatusCode closeCode) {
    MessageHandler::OnSyncedClose(socket, closeMessage, closeCode);
    // Receivers must unpack by position and exact type: element 0 is the std::string message,
    // element 1 the GameCloseStatusCode.
    Router().RouteEvent(ChatEventCode::Network_ChatSocketClosed,
                        pitlune::EventParameter(std::vector<std::any>{closeMessage, closeCode}));
}

void ClubChatMessageHandler::OnSyncedConnectionFail(SocketNetwork::IGameSocket& socket) {
    MessageHandler::OnSyncedConnectionFail(socket);
    Router().RouteEvent(ChatEventCode::Network_ChatSocketConnectionFail);
}

}  // namespace Quarn::Clubs::Chat
