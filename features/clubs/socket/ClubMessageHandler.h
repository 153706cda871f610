#pragma once
// The club socket's message handler: on the main thread it reads each received message's
// body into its record and routes it as a club event; the club manager applies the events.
// A body that does not convert is logged and that one message dropped. Bodies are logged at
// debug level only.

#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/SocketLog.h"
#include "wire/clubs/ClubSocketBodies.h"
#include "wire/clubs/SocketBodyReader.h"

#include <any>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Clubs {

using ClubEventCode = pitlune::ClubEventCode;
using QZClubEventCode = pitlune::QZClubEventCode;

// The name of a club message type, or its number.
std::string ClubSocketMessageTypeName(int32_t messageType);
// The payload of the game's own close, [NormalCloseMessage(), Normal], made at its first use.
const pitlune::EventParameter& NormalClosePayload();

template <typename TClub, typename TClubMember, typename TClubSyncMessage>
class ClubMessageHandler : public SocketNetwork::MessageHandler {
public:
    using SocketNetwork::MessageHandler::MessageHandler;

protected:
    using IGameSocket = SocketNetwork::IGameSocket;
    using MessagingContainer = SocketNetwork::MessagingContainer;

    void OnSyncedOpen(IGameSocket& socket) override {
        MessageHandler::OnSyncedOpen(socket);
        Router().RouteEvent(ClubEventCode::Network_ClubSocketOpen);
    }
    void OnSyncedClose(IGameSocket& socket, const std::string& closeMessage,
                       SocketNetwork::GameCloseStatusCode closeCode) override {
        MessageHandler::OnSyncedClose(socket, closeMessage, closeCode);
        // The game's own close (the pause, the leave, the teardown) is routed with one payload
        // made once: the frame that closes builds nothing (the handlers read it, never keep it
        // but by copy).
        if (closeCode == SocketNetwork::GameCloseStatusCode::Normal && closeMessage == SocketNetwork::NormalCloseMessage()) {
            Router().RouteEvent(ClubEventCode::Network_ClubSocketClosed, NormalClosePayload());
            return;
        }
        // The payload built in place: the text is copied once, into its slot.
        std::vector<std::any> payload;
        payload.reserve(2);
        payload.emplace_back(closeMessage);
        payload.emplace_back(closeCode);
        Router().RouteEvent(ClubEventCode::Network_ClubSocketClosed, pitlune::EventParameter(std::move(payload)));
    }
    // Socket errors of the club socket route nothing (the socket's logging handler logs them).
    void OnSyncedError(IGameSocket&, const std::string&, SocketNetwork::GameSocketErrorCode) override {}
    void OnSyncedConnectionFail(IGameSocket& socket) override {
        MessageHandler::OnSyncedConnectionFail(socket);
        Router().RouteEvent(ClubEventCode::Network_ClubSocketConnectionFail);
    }

    bool TryProcessMessage(const MessagingContainer& message) override {
        const std::string name = ClubSocketMessageTypeName(message.messageType);
        SocketNetwork::SocketLog::Log("NormalProcessMessage : " + name);
        if (SocketNetwork::SocketLog::DebugLines()) {
            SocketNetwork::SocketLog::Debug("NormalProcessMessage : " + name + ", \njToken : \n" +
                                            (message.messageJToken ? message.messageJToken->Text() : std::string()));
        }
        if (message.messageType < 1000 || message.messageType > 1010) return TryProcessCustomMessage(message);
        try {
            Dispatch(message);
            return true;
        } catch (const std::exception& e) {
            SocketNetwork::SocketLog::Error(
                "ProcessMessage - Exception occurred (possibly while deserializing the data) with message: " + name +
                ". The error is: " + e.what());
            return false;
        }
    }

    virtual bool TryProcessCustomMessage(const MessagingContainer&) { return false; }

    template <typename T>
    std::shared_ptr<T> Body(const MessagingContainer& message) {
        return pitlune::clubs::ReadSocketBody<T>(message.messageJToken, ClubSocketMessageTypeName(message.messageType));
    }

private:
    template <typename T>
    void RouteBody(const MessagingContainer& message, ClubEventCode code) {
        if (auto body = Body<T>(message)) Router().RouteEvent(code, pitlune::EventParameter(body));
    }

    void Dispatch(const MessagingContainer& message) {
        using namespace Quarn::Clubs::ServerResponses;
        switch (static_cast<ClubSocketMessageType>(message.messageType)) {
            case ClubSocketMessageType::Sync:
                RouteBody<TClubSyncMessage>(message, ClubEventCode::Network_ReceivedUserClubSync);
                break;
            case ClubSocketMessageType::MemberStatusUpdate:
                RouteBody<MemberStatusUpdateMessage>(message, ClubEventCode::Network_ReceivedMemberStatusUpdate);
                break;
            case ClubSocketMessageType::MemberLeaveClub:
            case ClubSocketMessageType::MemberKicked:
                RouteBody<MemberLeaveClubMessage>(message, ClubEventCode::Network_ReceivedMemberLeaveClub);
                break;
            case ClubSocketMessageType::ChannelSubscribeAck:
                if (auto body = Body<ChannelJoinedMessage>(message)) {
                    Router().RouteEvent(ClubEventCode::Network_ClubSocketChannelJoined,
                                        pitlune::EventParameter(body->channelId));
                }
                break;
            case ClubSocketMessageType::ChannelUnsubscribeAck:
                if (auto body = Body<ChannelLeftMessage>(message)) {
                    Router().RouteEvent(ClubEventCode::Network_ClubSocketChannelLeft,
                                        pitlune::EventParameter(body->channelId));
                }
                break;
            case ClubSocketMessageType::ClubUpdate:
                if (auto body = Body<ClubUpdateMessage<TClub>>(message)) {
                    Router().RouteEvent(ClubEventCode::Network_ReceivedUserClub, pitlune::EventParameter(body->club));
                }
                break;
            case ClubSocketMessageType::ClubsLeaderboardDeltas:
                RouteBody<ClubLeaderboardDeltasMessage>(message, ClubEventCode::Network_ReceivedClubLeaderboardDeltas);
                break;
            case ClubSocketMessageType::MemberJoinMessage:
                RouteBody<MemberJoinMessage<TClubMember>>(message, ClubEventCode::Network_ReceivedMemberJoin);
                break;
            case ClubSocketMessageType::MemberRoleChanged:
                RouteBody<MemberRoleChangedMessage<TClubMember>>(message, ClubEventCode::Network_ReceivedMemberRoleChanged);
                break;
            case ClubSocketMessageType::MoreNotificationHistoryMessage:
                RouteBody<NotificationHistoryMessage>(message, ClubEventCode::Network_ReceivedMoreNotificationHistory);
                break;
        }
    }
};

// The game's club handler: it also takes the pit-pass activation message (10000).
class QZClubMessageHandler : public ClubMessageHandler<QZ::Clubs::QZClub, QZ::Clubs::QZClubMember, QZ::Clubs::QZClubSyncMessage> {
public:
    using ClubMessageHandler::ClubMessageHandler;

protected:
    bool TryProcessCustomMessage(const MessagingContainer& message) override;
};

class IMessageHandlerFactory {
public:
    virtual ~IMessageHandlerFactory() = default;
    virtual std::shared_ptr<SocketNetwork::IMessageHandler> CreateMessageHandler() = 0;
};

class QZClubMessageHandlerFactory : public IMessageHandlerFactory {
public:
    explicit QZClubMessageHandlerFactory(pitlune::EventRouter& router, SocketNetwork::MessageHandlerSettings settings = {},
                                         SocketNetwork::MessageHandler::Clock clock = {})
        : m_router(router), m_settings(settings), m_clock(std::move(clock)) {}
    std::shared_ptr<SocketNetwork::IMessageHandler> CreateMessageHandler() override {
        return std::make_shared<QZClubMessageHandler>(m_router, m_settings, m_clock);
    }

private:
    pitlune::EventRouter& m_router;
    SocketNetwork::MessageHandlerSettings m_settings;
    SocketNetwork::MessageHandler::Clock m_clock;
};

}  // namespace Quarn::Clubs
