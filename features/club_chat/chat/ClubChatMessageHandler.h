#pragma once
// Turns each received chat envelope into its payload record and routes it as a ChatEventCode
// network event (main thread, from the club socket layer's Process). Unknown types answer
// false and route nothing, so they do not re-arm the keep-alive. The payload itself is
// written to the log only as a debug line (off in release builds): it carries chat texts.

#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/MessageHandler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

class ClubChatMessageHandler final : public SocketNetwork::MessageHandler {
public:
    enum class SocketMessageType : int32_t {
        QuarnKeepAlive = 0,
        TextMessage = 1,
        BadClientRequestMessage = 2,
        ServerChat = 1000,
        ServerChatHistory = 1001,
        GameWideChat = 1002,
        ModeratedServerChat = 1003,
        MoreChatHistoryMessage = 1004,
    };
    enum class ClientSocketMessageType : int32_t {
        QuarnKeepAlive = 0,
        TextMessage = 1,
        ReplayMessage = 10000,
        ClientChat = 10001,
        MoreHistory = 10002,
    };

    using MessageHandler::MessageHandler;

    static std::string SocketMessageTypeName(int32_t type);
    // Reads and routes one envelope; public so that tests and the fuzz target reach it.
    bool TryProcessMessage(const SocketNetwork::MessagingContainer& message) override;

protected:
    void OnSyncedOpen(SocketNetwork::IGameSocket& socket) override;
    void OnSyncedClose(SocketNetwork::IGameSocket& socket, const std::string& closeMessage,
                       SocketNetwork::GameCloseStatusCode closeCode) override;
    void OnSyncedConnectionFail(SocketNetwork::IGameSocket& socket) override;

private:
    template <typename T>
    void RouteBody(const SocketNetwork::MessagingContainer& message, ChatEventCode event);
};

class ClubChatMessageHandlerFactory final : public IMessageHandlerFactory {
public:
    explicit ClubChatMessageHandlerFactory(pitlune::EventRouter& router, SocketNetwork::MessageHandlerSettings settings = {},
                                           SocketNetwork::MessageHandler::Clock clock = {})
        : m_router(router), m_settings(settings), m_clock(std::move(clock)) {}
    std::shared_ptr<SocketNetwork::IMessageHandler> CreateMessageHandler() override {
        return std::make_shared<ClubChatMessageHandler>(m_router, m_settings, m_clock);
    }

private:
    pitlune::EventRouter& m_router;
    SocketNetwork::MessageHandlerSettings m_settings;
    SocketNetwork::MessageHandler::Clock m_clock;
};

}  // namespace Quarn::Clubs::Chat
