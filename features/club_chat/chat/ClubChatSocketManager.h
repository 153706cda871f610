#pragma once
// The chat's own websocket over the club socket layer (endpoint ClubChat): up to four
// connection tries with waits of 3, 6, 12 and 24 s of real time (a try still CONNECTING past
// the handshake limit has failed), the keep-alive {} 50 s after the last server message (one
// until a message arrives), the numbered envelopes ("MessageId" from 1, never reset), the
// close codes (1008 carries the ban's end as {"Blocked": date}) and the per-frame pump of the
// message handler. After a lost connection or a close other than 1000 and 1008 the socket is
// reopened through the reconnect hook (the chat manager's gated open), at most four times in a
// row; a server message resets the count. Main thread only.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "base/DateTime.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/GameSocket.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "foundation/EventSubscriberDisposable.h"
#include "foundation/ICoroutineScheduler.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Clubs::Chat {

using ChatPayload = nlohmann::ordered_json;

// The chat's socket manager as the chat manager and the overlay use it.
class IChatSocketManager : public pitlune::ISocketManager {
public:
    virtual bool ReadyToConnect() const = 0;
    virtual bool SocketConnected() const = 0;
    virtual void OpenSocketConnection() = 0;
    virtual void CloseSocketConnection() = 0;
    // One envelope when connected; answers whether it went out (nothing is sent, and the id
    // counter does not move, while not connected).
    virtual bool SendSocketMessage(int32_t messageType, const ChatPayload& payload) = 0;
    virtual void OnSocketMessageReceived() = 0;
    // What a reconnect calls: the chat manager's gated open.
    virtual void SetReconnectHook(std::function<void()> hook) = 0;
};

// The 1008 close reason: {"Blocked": <ISO 8601 date>} as a UTC instant (a date without a zone
// is UTC); none for any other reason.
std::optional<base::DateTime> ParseBlockedReason(const std::string& reason);

class ClubChatSocketManager final : public pitlune::EventSubscriberDisposable, public IChatSocketManager {
public:
    struct Settings {
        double pingMessageWaitSeconds = 50.0;
        double timeBetweenConnectionTriesSeconds = 3.0;
        int maxConnectTries = 4;
        double handshakeLimitSeconds = 10.0;
        bool autoReconnect = true;
        int maxReconnectsInARow = 4;
    };
    // Seconds of real (unscaled) time on a monotonic clock.
    using RealTime = std::function<double()>;

    ClubChatSocketManager(CreationKey key, IMessageHandlerFactory& factory, SocketNetwork::IGameSocketProvider& sockets,
                          QZ::Clubs::GameSocketEndpoint endpoint, pitlune::ICoroutineScheduler& scheduler,
                          const pitlune::ICurrentTimeProvider& time, RealTime realTime,
                          std::shared_ptr<pitlune::ILogger> logger, Settings settings);
    ~ClubChatSocketManager() override;

    bool ReadyToConnect() const override;
    bool SocketClosed() const override;
    bool SocketConnected() const override;
    bool SocketConnecting() const;
    bool SocketClosing() const;
    bool AttemptingConnection() const { return m_attemptingConnection; }
    bool AutoReconnect = true;

    void StartUpdateRoutine() override;
    void OpenSocketConnection() override;
    void CloseSocketConnection() override;
    bool SendSocketMessage(int32_t messageType, const ChatPayload& payload) override;
    void OnSocketMessageReceived() override;
    void SetReconnectHook(std::function<void()> hook) override { m_reconnect = std::move(hook); }
    void Dispose() override;

    // One frame: pumps the handler, sends a due keep-alive, steps the connection tries. The
    // update routine calls it; tests call it directly.
    void Update();

protected:
    void Subscribe() override;

private:
    enum class Phase { Idle, Create, Connecting, Waiting };
    void StepConnect();
    void FinishConnect();
    void CreateSocketConnection();
    void OnOpen();
    void OnClosed(pitlune::EventValue, const pitlune::EventParameter& parameter);
    void OnConnectionFail();
    void HandleClose(const std::string& reason, SocketNetwork::GameCloseStatusCode code);
    void Reconnect();
    static kiln::Task UpdateRoutine(ClubChatSocketManager* self);

    IMessageHandlerFactory& m_messageHandlerFactory;
    SocketNetwork::IGameSocketProvider& m_sockets;
    QZ::Clubs::GameSocketEndpoint m_endpoint;
    pitlune::ICoroutineScheduler& m_scheduler;
    const pitlune::ICurrentTimeProvider& m_time;
    RealTime m_realTime;
    std::shared_ptr<pitlune::ILogger> m_logger;
    Settings m_settings;
    std::shared_ptr<SocketNetwork::IGameSocket> m_socket;
    std::shared_ptr<SocketNetwork::IMessageHandler> m_messageHandler;
    kiln::Coroutine m_updateRoutine;
    std::optional<base::DateTime> m_nextPingTime;
    int32_t m_sentMessageId = 0;
    bool m_attemptingConnection = false;
    bool m_connectionLostRetry = false;
    bool m_waitingForPingResponse = false;
    int m_reconnectsInARow = 0;
    std::function<void()> m_reconnect;
    Phase m_phase = Phase::Idle;
    int m_try = 0;
    double m_wait = 0.0;
    double m_phaseSince = 0.0;
};

}  // namespace Quarn::Clubs::Chat
