#pragma once
// The bodies that travel under "Message" on the club chat's websocket: read from the server by
// the socket body reader (SocketBodyReader.h: keys exactly, else ignoring letter case) and
// written by the client in the key order the chat server reads.

#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/clubs/ClubChatRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

// Server to client; any other number is not processed by the chat.
enum class ChatSocketMessageType : int32_t {
    QuarnKeepAlive = 0,
    TextMessage = 1,  // not processed
    BadClientRequestMessage = 2,
    ServerChat = 1000,
    ServerChatHistory = 1001,
    GameWideChat = 1002,
    ModeratedServerChat = 1003,
    MoreChatHistoryMessage = 1004,
};

// Client to server.
enum class ChatClientSocketMessageType : int32_t {
    QuarnKeepAlive = 0,
    TextMessage = 1,  // never sent
    ReplayMessage = 10000,
    ClientChat = 10001,
    MoreHistory = 10002,
};

}  // namespace Quarn::Clubs::Chat

namespace Quarn::Clubs::Chat::ServerResponses {

// The server refused the client envelope whose "MessageId" is ClientMessageId.
class BadClientRequestMessage {
public:
    base::WireText Message;
    int64_t ClientMessageId = 0;
    BASE_RECORD(BadClientRequestMessage, Message, ClientMessageId)
};

class ChatMessage {
public:
    std::shared_ptr<DTOs::ClubChatLogObject> Message;
    BASE_RECORD(ChatMessage, Message)
};

// The first page after connecting (1001) or a further page (1004).
class ChatHistoryMessage {
public:
    std::shared_ptr<DTOs::ClubChatLogContinuationObject> Message;
    BASE_RECORD(ChatHistoryMessage, Message)
};

class GameWideChatMessage {
public:
    std::shared_ptr<DTOs::GameWideMessage> Message;
    BASE_RECORD(GameWideChatMessage, Message)
};

// The keep-alive: the client sends the empty object.
class QuarnKeepAliveMessage {
public:
    static std::string ToBodyJson() { return "{}"; }
};

// A message the player sends: {"Content", "MessageType"}.
class ClientChatMessage {
public:
    base::WireText Content;
    int32_t MessageType = 0;  // a QZChatMessageType number
    std::string ToBodyJson() const;
};

// The next page of history: the latest page's "SearchStart" and "Token" sent back unchanged.
class MoreHistoryMessage {
public:
    int32_t MaxMessages = 0;
    base::DateTime SearchStart;
    std::shared_ptr<DTOs::TableContinuationToken> Token;
    std::string ToBodyJson() const;
    // The request after a page: none when the page carried no token (the history has ended).
    static std::shared_ptr<MoreHistoryMessage> After(const DTOs::ClubChatLogContinuationObject& page,
                                                     int32_t maxMessages);
};

}  // namespace Quarn::Clubs::Chat::ServerResponses
