/*
 * Turns what a socket reports into work for the frame loop. A received message first passes a gap
 * check under m_gapMutex: a control message names the one before it, and when that one was not
 * accepted, a replay is requested and messages are held until it arrives. The other callbacks skip
 * the check and are queued as closures that call the matching OnSynced hook. Process drains both
 * queues after releasing the mutex, so hooks and message processing do not hold up reception. Once
 * m_lost is set nothing here clears it, so the handler serves one connection.
 */
#include "features/clubs/socket/MessageHandler.h"

#include "base/JsonDocument.h"
#include "features/clubs/socket/SocketLog.h"

#include <any>
#include <chrono>
#include <exception>
#include <limits>
#include <vector>

namespace Quarn::SocketNetwork {

namespace {

// Gives none for a value that is not of an integer kind, and for an unsigned one above the int64
// maximum: 9223372036854775808 is refused, where a plain cast would turn it into a negative id.
std::optional<int64_t> IntegerOf(const base::JsonValue& value) {
    switch (value.Kind()) {
        case base::JsonKind::Int64: return value.Int64();
        case base::JsonKind::Uint64:
            if (value.Uint64() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(value.Uint64());
        default: return std::nullopt;
    }
}

// The default clock. It is steady, so a change of the system time neither shortens nor stretches
// the replay wait; its start point is arbitrary, so only differences between two readings mean
// anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Bad input comes back as none and not as an exception: the parser's exceptions are caught below,
// and a wrong kind or range returns early. Keys it does not know are ignored.
std::optional<MessagingContainer> CreateMessagingContainer(std::string_view text) {
    try {
        const base::JsonDocument document = base::JsonDocument::Parse(text, "socket message");
        const base::JsonValue root = document.Root();
        if (root.Kind() != base::JsonKind::Object) return std::nullopt;
        std::optional<int64_t> messageId;
        std::optional<int64_t> messageType;
        std::optional<int64_t> lastControl;
        // Keeps an absent key apart from an unusable one: without the key the envelope is an
        // ordinary message, while a key holding a text or null rejects the whole envelope.
        bool lastControlPresent = false;
        MessagingContainer container;
        for (const base::JsonValue member : root) {
            const std::string_view key = member.Key();
            if (key == "MessageId") {
                messageId = IntegerOf(member);
                if (!messageId) return std::nullopt;
            } else if (key == "MessageType") {
                messageType = IntegerOf(member);
                // The range is checked before the narrowing cast further down; 2147483648 would
                // otherwise become a different, negative type.
                if (!messageType || *messageType < std::numeric_limits<int32_t>::min() ||
                    *messageType > std::numeric_limits<int32_t>::max())
                    return std::nullopt;
            } else if (key == "LastControlMessageId") {
                lastControlPresent = true;
                lastControl = IntegerOf(member);
                if (!lastControl) return std::nullopt;
            } else if (key == "Message") {
                container.messageJToken = base::JsonText::FromValue(member);
            }
        }
        if (!messageId || !messageType) return std::nullopt;
        container.messageId = *messageId;
        container.messageType = static_cast<int32_t>(*messageType);
        // The -1 makes IsControlMessage false, which keeps the message out of the gap check. A
        // value of 0 still counts as a control message.
        container.lastControlMessageId = lastControlPresent ? *lastControl : -1;
        return container;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The id is the only variable part and is an integer, so the JSON can be joined by hand without
// escaping.
std::string ReplayRequestText(int64_t messageId) {
    return "{\"MessageId\":-1,\"MessageType\":10000,\"Message\":{\"id\":" + std::to_string(messageId) + "}}";
}

void MessageQueue::CheckProcessing(const std::function<void(const MessagingContainer&)>& processing) {
    if (!processing) return;
    while (auto item = m_messageProcessCommandQueue.TryDequeue()) processing(*item);
}

// An empty clock selects SteadySeconds, so m_clock can be called without a check.
MessageHandler::MessageHandler(pitlune::EventRouter& router, MessageHandlerSettings settings, Clock clock)
    : m_router(router), m_settings(settings), m_clock(clock ? std::move(clock) : Clock(SteadySeconds)) {}

// Like the callbacks below, this only queues. The closure holds the socket's address, not a share
// in it, so the socket must still exist when Process runs the action; texts are copied because the
// caller's references may be gone by then.
void MessageHandler::OnOpen(IGameSocket& socket) {
    EnqueueAction([this, &socket] { OnSyncedOpen(socket); });
}
void MessageHandler::OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) {
    // The game's own close (the pause, the leave, the teardown) is reported in the frame that asks
    // for it: its action holds no copy of the text, small enough to be queued without allocating.
    if (closeCode == GameCloseStatusCode::Normal && closeMessage == NormalCloseMessage()) {
        EnqueueAction([this, &socket] { OnSyncedClose(socket, NormalCloseMessage(), GameCloseStatusCode::Normal); });
        return;
    }
    EnqueueAction([this, &socket, closeMessage, closeCode] { OnSyncedClose(socket, closeMessage, closeCode); });
}
void MessageHandler::OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) {
    EnqueueAction([this, &socket, errorMessage, errorCode] { OnSyncedError(socket, errorMessage, errorCode); });
}
void MessageHandler::OnMessageReceiveFailure(IGameSocket& socket, const std::string& errorMessage) {
    EnqueueAction([this, &socket, errorMessage] { OnSyncedMessageReceiveFailure(socket, errorMessage); });
}
void MessageHandler::OnSendBegin(IGameSocket& socket, const std::string& messageType) {
    EnqueueAction([this, &socket, messageType] { OnSyncedSendBegin(socket, messageType); });
}
void MessageHandler::OnSendSuccess(IGameSocket& socket, const std::string& messageType) {
    EnqueueAction([this, &socket, messageType] { OnSyncedSendSuccess(socket, messageType); });
}
void MessageHandler::OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) {
    EnqueueAction([this, &socket, messageType, errorMessage] { OnSyncedSendFailure(socket, messageType, errorMessage); });
}
void MessageHandler::OnConnectionFail(IGameSocket& socket) {
    EnqueueAction([this, &socket] { OnSyncedConnectionFail(socket); });
}

// The mutex is held for the whole pass, since the gap state, the awaited id and the held messages
// must change together while Process checks the same fields for a timeout.
void MessageHandler::OnMessageReceived(IGameSocket& socket, MessagingContainer message) {
    std::lock_guard lock(m_gapMutex);
    if (m_lost) return;
    ReceiveLocked(socket, std::move(message));
}

// Also called for each held message when a gap closes, so a released message meets the same checks
// as a new one.
void MessageHandler::ReceiveLocked(IGameSocket& socket, MessagingContainer message) {
    if (message.IsControlMessage() && m_handlerState == State::Normal) {
        // A control message the server sends again after it was accepted is dropped.
        if (m_acceptedControlMessage && message.messageId <= m_receivedLastControlMessageId) {
            SocketLog::Log("Dropping repeated control message " + std::to_string(message.messageId) +
                           " - LastRecievedControlMessageId " + std::to_string(m_receivedLastControlMessageId));
            return;
        }
        const int64_t last = message.lastControlMessageId;
        // With 7 accepted last, message 9 naming 8 reveals a gap and 8 is requested; message 8
        // naming 7 is simply accepted. A message naming 0 is accepted whatever came before it.
        const bool missed = last != 0 && m_receivedLastControlMessageId != NULL_MESSAGE_ID &&
                            last != m_receivedLastControlMessageId;
        if (last != 0 && m_receivedLastControlMessageId != NULL_MESSAGE_ID) {
            SocketLog::Log("HasMissedMessage -  LastRecievedControlMessageId " +
                           std::to_string(m_receivedLastControlMessageId) +
                           " - CurrentMessageId: " + std::to_string(message.messageId) +
                           " - HasMissedMessage?? " + (missed ? "True" : "False"));
        }
        if (missed) {
            m_handlerState = State::MissedMessage;
            RequestMissingMessageLocked(socket, last);
        } else {
            m_receivedLastControlMessageId = message.messageId;
            m_acceptedControlMessage = true;
        }
    }
    // Not an else of the block above: the message that has just revealed the gap must itself be
    // held here. Ordinary messages are held too, so they do not overtake the missing one.
    if (m_handlerState == State::MissedMessage) {
        ProcessMissingMessageLocked(socket, std::move(message));
        return;
    }
    m_messageQueue.EnqueueMessage(std::move(message));
}

void MessageHandler::ProcessMissingMessageLocked(IGameSocket& socket, MessagingContainer message) {
    if (message.messageId != m_missingMessageId) {
        m_heldMessageQueue.push_back(std::move(message));
        // With the default limit of 1000, the 1001st held message ends the connection.
        if (m_heldMessageQueue.size() > m_settings.maxHeldMessages) {
            LoseConnectionLocked(socket, std::to_string(m_heldMessageQueue.size()) + " messages held");
        }
        return;
    }
    // The awaited message goes through the gap check too: when the control message before it
    // is missing as well, it heads the held messages and that one is asked for.
    const int64_t last = message.lastControlMessageId;
    // Say 7 was accepted and 9 is awaited. If 9 arrives naming 8, it goes to the front of the held
    // messages, ahead of those that followed it, and 8 is requested; once 8 is accepted, 9 is
    // released first.
    if (message.IsControlMessage() && last != 0 && last != m_receivedLastControlMessageId) {
        m_heldMessageQueue.push_front(std::move(message));
        RequestMissingMessageLocked(socket, last);
        return;
    }
    // The state must be normal and the last id updated before the held messages are released, or
    // they would be held again or judged against the old id.
    m_handlerState = State::Normal;
    m_missingMessageId = 0;
    m_waitingSocket = nullptr;
    m_receivedLastControlMessageId = message.messageId;
    m_acceptedControlMessage = true;
    m_messageQueue.EnqueueMessage(std::move(message));
    std::deque<MessagingContainer> held;
    // Emptied into a local queue because ReceiveLocked may find another gap and refill the member
    // while this loop runs; the remaining messages are then held again in their order.
    held.swap(m_heldMessageQueue);
    for (auto& next : held) {
        if (m_lost) return;
        ReceiveLocked(socket, std::move(next));
    }
}

// Each request restarts the wait, so in a chain of gaps every missing message gets the full replay
// time.
void MessageHandler::RequestMissingMessageLocked(IGameSocket& socket, int64_t messageId) {
    m_missingMessageId = messageId;
    m_missingSince = m_clock();
    m_waitingSocket = &socket;
    SocketLog::Log("Requesting Missing Message -  Message ID " + std::to_string(messageId));
    socket.SendAsync(SocketSendMessageType::ReplayMessage, ReplayRequestText(messageId));
}

// Needs m_gapMutex held. The failure is only queued here, so its hook runs later from Process
// without the mutex. Messages already in m_messageQueue are still processed.
void MessageHandler::LoseConnectionLocked(IGameSocket& socket, const std::string& why) {
    SocketLog::Error("Missing message " + std::to_string(m_missingMessageId) + " was not replayed (" + why +
                     "): the connection is lost");
    m_lost = true;
    m_heldMessageQueue.clear();
    OnConnectionFail(socket);
}

void MessageHandler::Process() {
    {
        std::lock_guard lock(m_gapMutex);
        // The state stays MissedMessage after a loss, so m_lost is what stops the same timeout
        // from being reported again each frame. A loss found here is reported in this same call,
        // as the actions are drained below.
        if (!m_lost && m_handlerState == State::MissedMessage && m_waitingSocket &&
            m_clock() - m_missingSince >= m_settings.replayWaitSeconds) {
            LoseConnectionLocked(*m_waitingSocket, "no replay within " + std::to_string(m_settings.replayWaitSeconds) + " s");
        }
    }
    // Built on the first call and kept, so later frames do not make the delegate again.
    if (!m_processingAction) {
        m_processingAction = [this](const MessagingContainer& message) { TryProcessMessage(message); };
    }
    // Messages go first, so those queued before a close are processed before the close hook runs.
    // One that arrives while the actions run waits for the next call.
    m_messageQueue.CheckProcessing(m_processingAction);
    while (auto action = m_syncActionQueue.TryDequeue()) (*action)();
}

// Takes m_gapMutex, which is not recursive, so code that already holds it must read the field
// directly.
MessageHandler::State MessageHandler::HandlerState() const {
    std::lock_guard lock(m_gapMutex);
    return m_handlerState;
}

std::size_t MessageHandler::HeldCount() const {
    std::lock_guard lock(m_gapMutex);
    return m_heldMessageQueue.size();
}

void MessageHandler::OnSyncedOpen(IGameSocket&) {}
void MessageHandler::OnSyncedClose(IGameSocket&, const std::string&, GameCloseStatusCode) {}
// Listeners get the values in this order: an IGameSocket pointer, a std::string and a
// GameSocketErrorCode. Each std::any must be read back as exactly that type.
void MessageHandler::OnSyncedError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) {
    m_router.RouteEvent(SocketEventCode::Network_SocketRequestFailed,
                        pitlune::EventParameter(std::vector<std::any>{&socket, errorMessage, errorCode}));
}
void MessageHandler::OnSyncedMessageReceiveFailure(IGameSocket&, const std::string&) {}
void MessageHandler::OnSyncedSendBegin(IGameSocket&, const std::string&) {}
void MessageHandler::OnSyncedSendSuccess(IGameSocket&, const std::string&) {}
void MessageHandler::OnSyncedSendFailure(IGameSocket&, const std::string&, const std::string&) {}
void MessageHandler::OnSyncedConnectionFail(IGameSocket&) { m_router.RouteEvent(SocketEventCode::Network_SocketConnectionFail); }
void MessageHandler::PreProcessMessage(const MessagingContainer&) {}

}  // namespace Quarn::SocketNetwork
