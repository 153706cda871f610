#pragma once
// The player's chat messages on their way out: a client message factory per kind of content
// (text, emote code, shared loadout), the dispatcher that frames them as ClientChat (10001)
// with "Content" then "MessageType", the history page request (10002), and the composer of
// typed text. Every send answers whether the message went out: nothing is sent while the chat
// socket is not connected, and typed text that was not sent stays for the next try.

#include "app/core/QZLogger.h"
#include "features/club_chat/chat/ChatEntryModel.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/club_chat/chat/ShareLoadoutMessageModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

enum class EmoteCode : int32_t { EmojiSmiley = 1, EmojiLaugh = 2, EmojiAngry = 3, EmojiCry = 4, EmojiPoop = 5 };

struct ClientChatMessage {
    std::string Content;
    int32_t MessageType = 0;
};

// Hands a socket message to the chat manager's socket; answers whether it went out.
class ISocketMessageDispatcher {
public:
    virtual ~ISocketMessageDispatcher() = default;
    virtual bool SendSocketMessage(int32_t messageType, const nlohmann::ordered_json& payload) = 0;
};

class QZClubChatSocketMessageDispatcher final : public ISocketMessageDispatcher {
public:
    using Send = std::function<bool(int32_t, const nlohmann::ordered_json&)>;
    explicit QZClubChatSocketMessageDispatcher(Send send) : m_send(std::move(send)) {}
    bool SendSocketMessage(int32_t messageType, const nlohmann::ordered_json& payload) override {
        return m_send && m_send(messageType, payload);
    }

private:
    Send m_send;
};

template <typename T>
class ClubChatClientMessageDispatcher {
public:
    using SerialisationDelegate = std::function<std::string(const T&)>;
    ClubChatClientMessageDispatcher(ISocketMessageDispatcher& socket, SerialisationDelegate serialise,
                                    QZChatMessageType kind)
        : m_socket(socket), m_serialise(std::move(serialise)), m_kind(kind) {}

    ClientChatMessage MakeClientChatMessage(const T& data) const {
        return {m_serialise(data), static_cast<int32_t>(m_kind)};
    }
    bool SendMessage(const T& data) {
        const ClientChatMessage message = MakeClientChatMessage(data);
        nlohmann::ordered_json payload = nlohmann::ordered_json::object();
        payload["Content"] = message.Content;
        payload["MessageType"] = message.MessageType;
        return m_socket.SendSocketMessage(kClientChat, payload);
    }

    static constexpr int32_t kClientChat = 10001;

private:
    ISocketMessageDispatcher& m_socket;
    SerialisationDelegate m_serialise;
    QZChatMessageType m_kind;
};

// The three content kinds the chat tab sends.
std::unique_ptr<ClubChatClientMessageDispatcher<std::string>> MakeTextDispatcher(ISocketMessageDispatcher& socket);
std::unique_ptr<ClubChatClientMessageDispatcher<EmoteCode>> MakeEmoteDispatcher(ISocketMessageDispatcher& socket);
// A text longer than the limit (or none) is logged under "UIClubScreenChatOverlay" and sent all
// the same: the server answers it.
std::unique_ptr<ClubChatClientMessageDispatcher<ShareLoadoutMessageModel>> MakeLoadoutDispatcher(
    ISocketMessageDispatcher& socket, std::function<int32_t()> maxMessageLength, std::shared_ptr<pitlune::ILogger> logger);

// The shared form of a loadout slot; a loadout with an empty slot is not shared and is logged.
std::shared_ptr<ShareLoadoutMessageModel> MakeSharedLoadout(const pitlune::TeamLoadoutData& loadout,
                                                            pitlune::ILogger& logger);

class ClubChatMoreHistoryMessageDispatcher {
public:
    explicit ClubChatMoreHistoryMessageDispatcher(ISocketMessageDispatcher& socket) : m_socket(socket) {}
    bool SendMessage(const MoreHistoryMessage& message);

private:
    ISocketMessageDispatcher& m_socket;
};

// Typed text from the on-screen keyboard: characters of refused categories are dropped as they
// are typed; on done the text goes through the filter and is sent when not empty. Text that did
// not go out (the socket is not connected) stays and is offered again, with a log line.
class ChatTextComposer {
public:
    ChatTextComposer(ClubChatClientMessageDispatcher<std::string>& dispatcher, const IClubChatMessageTextFilter& filter,
                     std::shared_ptr<pitlune::ILogger> logger)
        : m_dispatcher(dispatcher), m_filter(filter), m_logger(std::move(logger)) {}

    // The keyboard's text while it is open: answers the filtered text to write back.
    const std::string& OnTyped(const std::string& keyboardText);
    // The keyboard reported done: answers whether a message went out.
    bool OnDone(const std::string& keyboardText);
    const std::string& Text() const { return m_chatMessageText; }

    // Keeps only the characters whose category is allowed (UTF-8 in and out).
    static std::string FilterCharacters(const std::string& text);

private:
    ClubChatClientMessageDispatcher<std::string>& m_dispatcher;
    const IClubChatMessageTextFilter& m_filter;
    std::shared_ptr<pitlune::ILogger> m_logger;
    std::string m_chatMessageText;
};

}  // namespace Quarn::Clubs::Chat
