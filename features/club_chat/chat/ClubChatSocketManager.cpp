/*
 * Keeps the chat's socket open: it connects with growing waits, pings when the line is quiet and
 * reconnects after an unexpected close. Update drives everything once per frame, draining received
 * messages, then sending a due ping, then moving a running connection attempt on. Socket events
 * arrive through the event router; a close ends in HandleClose, which drops the socket and decides
 * whether to reconnect. m_attemptingConnection keeps attempts from overlapping, and
 * m_reconnectsInARow limits reconnects until a message is received. The update routine must be
 * running for an attempt to get past its first step.
 */
#include "features/club_chat/chat/ClubChatSocketManager.h"

#include "base/TimeSpan.h"
#include "engine/Task.h"

#include <any>
#include <vector>

namespace Quarn::Clubs::Chat {

using SocketNetwork::GameCloseStatusCode;
using SocketNetwork::GameSocketState;

namespace {

// to_string writes six decimals, so 2.5 arrives as "2.500000" and becomes "2.5", while 10 goes
// from "10.000000" to "10." and then "10". The point stops the trimming before the zeros of the
// whole part.
std::string Seconds(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// Reads the end of a chat block from a close reason of the form of a JSON object with an ISO time
// under "Blocked". Any other text gives nullopt, and HandleClose then announces no block.
std::optional<base::DateTime> ParseBlockedReason(const std::string& reason) {
    // The last argument turns exceptions off: a reason that is ordinary text or empty yields a
    // discarded value instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(reason, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    const auto blocked = root.find("Blocked");
    if (blocked == root.end() || !blocked->is_string()) return std::nullopt;
    const auto date = base::DateTime::TryParseIso(blocked->get<std::string>());
    if (!date) return std::nullopt;
    // A time without a zone is taken as UTC and keeps its digits, so 12:00 stays 12:00 UTC;
    // converting it like the others could shift it by the device's own offset.
    if (date->Kind() == base::DateTimeKind::Unspecified) {
        return base::DateTime::SpecifyKind(*date, base::DateTimeKind::Utc);
    }
    return date->ToUniversalTime();
}

ClubChatSocketManager::ClubChatSocketManager(CreationKey key, IMessageHandlerFactory& factory,
                                             SocketNetwork::IGameSocketProvider& sockets,
                                             QZ::Clubs::GameSocketEndpoint endpoint,
                                             pitlune::ICoroutineScheduler& scheduler,
                                             const pitlune::ICurrentTimeProvider& time, RealTime realTime,
                                             std::shared_ptr<pitlune::ILogger> logger, Settings settings)
    : EventSubscriberDisposable(key),
      AutoReconnect(settings.autoReconnect),
      m_messageHandlerFactory(factory),
      m_sockets(sockets),
      m_endpoint(endpoint),
      m_scheduler(scheduler),
      m_time(time),
      m_realTime(std::move(realTime)),
      m_logger(std::move(logger)),
      m_settings(settings) {}

ClubChatSocketManager::~ClubChatSocketManager() { Dispose(); }

void ClubChatSocketManager::Subscribe() {
    SubscribeTo(ChatEventCode::Network_ChatSocketOpen, pitlune::EventRouter::Handler0(this, &ClubChatSocketManager::OnOpen));
    SubscribeTo(ChatEventCode::Network_ChatSocketClosed,
                pitlune::EventRouter::Handler2(this, &ClubChatSocketManager::OnClosed));
    SubscribeTo(ChatEventCode::Network_ChatSocketConnectionFail,
                pitlune::EventRouter::Handler0(this, &ClubChatSocketManager::OnConnectionFail));
}

// The routine holds a raw pointer to this object, so it must be stopped before the object goes;
// the destructor calls this for that reason. Clearing the handle keeps a second call from stopping
// it again.
void ClubChatSocketManager::Dispose() {
    Unsubscribe();
    if (!m_updateRoutine.IsEmpty()) {
        m_scheduler.Stop(m_updateRoutine);
        m_updateRoutine = {};
    }
}

// With no socket the three tests are false, so this is true before the first connection and after
// HandleClose.
bool ClubChatSocketManager::ReadyToConnect() const {
    return !SocketConnected() && !SocketConnecting() && !SocketClosing();
}
bool ClubChatSocketManager::SocketClosed() const { return !m_socket || m_socket->State() == GameSocketState::CLOSED; }
bool ClubChatSocketManager::SocketConnected() const {
    return m_socket && m_socket->State() == GameSocketState::CONNECTED;
}
bool ClubChatSocketManager::SocketConnecting() const {
    return m_socket && m_socket->State() == GameSocketState::CONNECTING;
}
bool ClubChatSocketManager::SocketClosing() const { return m_socket && m_socket->State() == GameSocketState::CLOSING; }

kiln::Task ClubChatSocketManager::UpdateRoutine(ClubChatSocketManager* self) {
    while (true) {
        self->Update();
        co_await kiln::WaitForNextFrame();
    }
}

// An older routine is stopped first, as two of them would run Update twice per frame.
void ClubChatSocketManager::StartUpdateRoutine() {
    if (!m_updateRoutine.IsEmpty()) m_scheduler.Stop(m_updateRoutine);
    m_updateRoutine = m_scheduler.Start(UpdateRoutine(this));
}

void ClubChatSocketManager::Update() {
    // A close handled in Process may reconnect at once, which replaces the handler: the one
    // being drained stays alive until its queues are done.
    if (const auto handler = m_messageHandler) handler->Process();
    // m_nextPingTime is empty until the socket opens and again after a close. The waiting flag
    // allows one ping at a time: the next can go out after OnSocketMessageReceived has cleared the
    // flag and set a new time.
    if (!m_waitingForPingResponse && SocketConnected() && m_nextPingTime && *m_nextPingTime <= m_time.Now()) {
        SendSocketMessage(static_cast<int32_t>(ClubChatMessageHandler::ClientSocketMessageType::QuarnKeepAlive),
                          ChatPayload::object());
        m_waitingForPingResponse = true;
    }
    if (m_phase != Phase::Idle) StepConnect();
}

// Does nothing while an attempt is running. The first step is taken at once, so the socket may
// already be connecting on return; the remaining steps come from Update.
void ClubChatSocketManager::OpenSocketConnection() {
    if (m_attemptingConnection) return;
    m_attemptingConnection = true;
    m_try = 0;
    m_wait = m_settings.timeBetweenConnectionTriesSeconds;
    m_phase = Phase::Create;
    StepConnect();
}

// Walks Create, Connecting and Waiting, returning whenever it has to wait for the socket or the
// clock. The wait doubles after each failure: with 3 tries and a first wait of 2 s, the pauses are
// 2, 4 and 8 s, and after the last one Create finds the tries used up and finishes.
void ClubChatSocketManager::StepConnect() {
    for (;;) {
        switch (m_phase) {
            case Phase::Idle: return;
            case Phase::Create:
                if (m_try >= m_settings.maxConnectTries) return FinishConnect();
                CreateSocketConnection();
                m_phase = Phase::Connecting;
                m_phaseSince = m_realTime();
                [[fallthrough]];
            case Phase::Connecting:
                // Just a handshake still within its limit is waited for. Any other state short of
                // connected, including no socket at all, counts as a failed try.
                if (SocketConnecting() && m_realTime() - m_phaseSince < m_settings.handshakeLimitSeconds) return;
                if (SocketConnected()) return FinishConnect();
                m_logger->Log("Socket connection attempt #" + std::to_string(m_try + 1) + " failed. Trying again in " +
                              Seconds(m_wait) + " secs...");
                if (m_socket) {
                    // A stalled handshake may never report its close: the next try starts afresh.
                    m_socket->CloseAsync();
                    m_sockets.RemoveSocket(m_endpoint);
                    m_socket.reset();
                }
                m_phase = Phase::Waiting;
                m_phaseSince = m_realTime();
                return;
            case Phase::Waiting:
                if (m_realTime() - m_phaseSince < m_wait) return;
                m_wait *= 2.0;
                ++m_try;
                m_phase = Phase::Create;
                break;
        }
    }
}

// The failure event is routed while m_attemptingConnection is still set, so a listener that calls
// OpenSocketConnection from within it is ignored. Success routes nothing here.
void ClubChatSocketManager::FinishConnect() {
    m_phase = Phase::Idle;
    if (!SocketConnected()) {
        pitlune::EventRouter::Global().RouteEvent(
            ChatEventCode::Network_ChatSocketFailedToConnect,
            pitlune::EventParameter(std::vector<std::any>{std::string("Failed to connect to chat..."), 404}));
        m_logger->Log("Socket connection attempt failed " + std::to_string(m_settings.maxConnectTries) +
                      " times. Giving up.");
    }
    m_attemptingConnection = false;
}

void ClubChatSocketManager::CreateSocketConnection() {
    if (m_socket && m_socket->State() == GameSocketState::CLOSED) {
        // Clears the old socket so that the block below creates a new one. No second attempt can
        // start from here, because m_attemptingConnection is set while StepConnect runs and
        // Reconnect then returns at once.
        HandleClose("Socket already closed", GameCloseStatusCode::Normal);
        m_logger->LogWarning("CreateSocketConnect: GameSocket was present but closed, cleaning up");
    }
    if (!m_socket) {
        m_messageHandler = m_messageHandlerFactory.CreateMessageHandler();
        m_socket = m_sockets.GetSocket(m_endpoint, m_messageHandler);
        // StepConnect sees the missing socket as a failed try and goes on to the wait.
        if (!m_socket) return;
    }
    const GameSocketState state = m_socket->State();
    if (state != GameSocketState::CONNECTED && state != GameSocketState::CONNECTING) {
        pitlune::EventRouter::Global().RouteEvent(ChatEventCode::Network_ChatSocketAttemptingConnection);
        m_socket->ConnectAsync();
    } else {
        m_logger->LogError("CreateSocketConnection: GameSocket already " + std::string(SocketNetwork::StateName(state)));
    }
}

// Only asks for the close. The socket stays in m_socket until the closed event reaches
// HandleClose.
void ClubChatSocketManager::CloseSocketConnection() {
    if (m_socket) m_socket->CloseAsync();
}

// Wraps the payload with a running message id and its type. The id is raised after the connection
// test, so a refused message uses no number, and a close does not restart the count.
bool ClubChatSocketManager::SendSocketMessage(int32_t messageType, const ChatPayload& payload) {
    if (!SocketConnected()) return false;
    ChatPayload envelope = ChatPayload::object();
    envelope["MessageId"] = ++m_sentMessageId;
    envelope["MessageType"] = messageType;
    envelope["Message"] = payload;
    m_socket->SendText(SocketNetwork::MessageTypeNumber(messageType), envelope.dump());
    return true;
}

// Any received message proves the line alive: it postpones the ping and answers an outstanding
// one. The reconnect count is reset here and not in OnOpen, so a server that accepts and closes at
// once still reaches the limit.
void ClubChatSocketManager::OnSocketMessageReceived() {
    m_nextPingTime = m_time.Now() + base::TimeSpan::FromSeconds(m_settings.pingMessageWaitSeconds);
    m_waitingForPingResponse = false;
    m_reconnectsInARow = 0;
}

void ClubChatSocketManager::OnOpen() {
    m_connectionLostRetry = false;
    m_nextPingTime = m_time.Now() + base::TimeSpan::FromSeconds(m_settings.pingMessageWaitSeconds);
}

void ClubChatSocketManager::OnConnectionFail() {
    if (!SocketConnected()) return;
    // Set before the close is requested, so that HandleClose reconnects even if this close is
    // reported as Normal.
    m_connectionLostRetry = true;
    m_socket->CloseAsync();
    m_logger->Log("WebSocket Connection Lost - Closing socket connection.");
}

void ClubChatSocketManager::OnClosed(pitlune::EventValue, const pitlune::EventParameter& parameter) {
    std::string reason;
    GameCloseStatusCode code = GameCloseStatusCode::NoStatus;
    // The payload is a list of reason text and close code. Unless both have the expected types,
    // the reason stays empty and the code NoStatus, which HandleClose treats as an unexpected
    // close.
    const auto* args = std::any_cast<std::vector<std::any>>(&parameter);
    if (args && args->size() >= 2) {
        const auto* text = std::any_cast<std::string>(&(*args)[0]);
        const auto* number = std::any_cast<GameCloseStatusCode>(&(*args)[1]);
        if (text && number) {
            reason = *text;
            code = *number;
        }
    }
    HandleClose(reason, code);
}

// Clears the socket, ping and lost state before calling Reconnect, which may open a new socket at
// once; clearing afterwards would wipe the new connection's state. Without a lost connection,
// Normal and PolicyViolation closes are final and other codes reconnect.
void ClubChatSocketManager::HandleClose(const std::string& reason, GameCloseStatusCode code) {
    m_logger->Log("Socket closed with code " + SocketNetwork::CloseCodeName(code) + " and message: " + reason + ".");
    m_sockets.RemoveSocket(m_endpoint);
    m_socket.reset();
    m_waitingForPingResponse = false;
    m_nextPingTime.reset();
    const bool lost = m_connectionLostRetry;
    m_connectionLostRetry = false;
    if (lost || (code != GameCloseStatusCode::Normal && code != GameCloseStatusCode::PolicyViolation)) Reconnect();
    if (code != GameCloseStatusCode::PolicyViolation) return;
    if (const auto until = ParseBlockedReason(reason)) {
        pitlune::EventRouter::Global().RouteEvent(ChatEventCode::Network_ChatSocketBlocked, pitlune::EventParameter(*until));
    }
}

void ClubChatSocketManager::Reconnect() {
    if (!AutoReconnect || m_attemptingConnection) return;
    // With a limit of 3, the first three losses reconnect and the fourth is just logged, unless a
    // message arrived in between.
    if (m_reconnectsInARow >= m_settings.maxReconnectsInARow) {
        m_logger->Log("Socket lost " + std::to_string(m_reconnectsInARow) + " times in a row. Not reconnecting.");
        return;
    }
    ++m_reconnectsInARow;
    // When m_reconnect is set it takes over the reconnecting; otherwise the attempt starts here
    // directly.
    if (m_reconnect) {
        m_reconnect();
    } else {
        OpenSocketConnection();
    }
}

}  // namespace Quarn::Clubs::Chat
