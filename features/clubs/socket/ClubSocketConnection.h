#pragma once
// The club socket as the club manager runs it: connecting with up to four attempts and
// growing waits (3, 6, 12, 24 s), the club's numbered envelopes, channel subscriptions with
// acknowledged and repeated requests, and the reactions to a close and to a lost connection.
// Main thread only: Update runs once per frame with the unscaled frame time, drains the
// message handler and steps the tasks; socket callbacks arrive as routed club events.
//
// A connection attempt that stays CONNECTING past the handshake limit counts as failed, so
// the connection task always ends.

#include "backend/request/Payload.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/GameSocket.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/ServerDetails.h"
#include "foundation/EventRouter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs {

using SocketNetwork::IGameSocketProvider;

class ClubSocketConnection {
public:
    static constexpr int kMaxWebSocketConnectTries = 4;
    static constexpr double kTimeBetweenConnectionTries = 3.0;
    static constexpr int kMaxJoinChannelTries = 3;
    static constexpr double kMaxJoinChannelTimeBetweenTries = 3.0;
    static constexpr int kMaxLeaveChannelTries = 3;
    static constexpr double kMaxLeaveChannelTimeBetweenTries = 3.0;
    static constexpr double kWaitForSyncTimeout = 10.0;

    // What the connection asks of the club manager.
    struct Club {
        std::function<bool()> hasUserClub;   // a user club object exists
        std::function<bool()> isUserInClub;  // ... and it has a club
        std::function<bool()> userClubSynced;
        std::function<void()> clearUserClubSynced;
    };

    struct Settings {
        double handshakeLimitSeconds = 10.0;
    };

    ClubSocketConnection(pitlune::EventRouter& router, IGameSocketProvider& sockets, IMessageHandlerFactory& factory,
                         Club club, Settings settings);
    ~ClubSocketConnection();
    ClubSocketConnection(const ClubSocketConnection&) = delete;
    ClubSocketConnection& operator=(const ClubSocketConnection&) = delete;

    void OpenSocketConnection();
    void CloseSocketConnection();

    bool SocketConnected() const;
    bool SocketConnecting() const;
    bool SocketClosed() const;
    bool SocketClosing() const;
    bool ReadyToConnect() const;
    bool AttemptingConnection() const { return m_attemptingConnection; }
    bool AutoReconnect = false;

    // Sends one club envelope when the socket is connected; otherwise nothing, silently.
    void SendSocketMessage(ClubSendMessageType messageType, const pitlune::Payload& payload);

    void JoinChannel(const std::vector<int32_t>& channels);
    void LeaveChannel(const std::vector<int32_t>& channels);
    bool IsJoiningChannel(int32_t channel) const;
    bool IsChannelActive(int32_t channel) const;
    std::vector<int32_t> ActiveChannels() const { return m_activeChannels; }

    // Once per frame, unscaled frame time.
    void Update(float dt);

private:
    struct Task;
    void CreateSocketConnection();
    void OnClubSocketOpen();
    void OnClubSocketClosed(const pitlune::EventParameter& parameter);
    void OnClubSocketConnectionFail();
    void OnClubSocketChannelJoined(const pitlune::EventParameter& parameter);
    void OnClubSocketChannelLeft(const pitlune::EventParameter& parameter);
    bool StepConnect(Task& task);
    bool StepChannels(Task& task);

    pitlune::EventRouter& m_router;
    IGameSocketProvider& m_sockets;
    IMessageHandlerFactory& m_messageHandlerFactory;
    Club m_club;
    Settings m_settings;
    QZ::Clubs::GameSocketEndpoint m_clubSocketEndpoint = QZ::Clubs::GameSocketEndpoint::Club;
    std::shared_ptr<SocketNetwork::IGameSocket> m_clubGameSocket;
    std::shared_ptr<SocketNetwork::IMessageHandler> m_messageHandler;
    int32_t m_sentMessageId = 0;
    bool m_attemptingConnection = false;
    std::vector<int32_t> m_activeChannels;
    std::vector<int32_t> m_joiningChannels;
    bool m_attemptingToJoinChannels = false;
    bool m_attemptingToLeaveChannels = false;
    bool m_connectionLostRetry = false;
    double m_now = 0.0;  // frame time since creation
    std::vector<std::unique_ptr<Task>> m_tasks;
    // Which of the frame's tasks finished; kept between frames so a frame with a task waiting
    // (a connect retrying) allocates nothing.
    std::vector<char> m_tasksDone;
    std::vector<std::pair<pitlune::EventValue, pitlune::EventRouter::Handler2>> m_subscriptions;
};

}  // namespace Quarn::Clubs
