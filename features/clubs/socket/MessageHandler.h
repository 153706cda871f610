#pragma once
// From socket callbacks to main-thread work. A received text frame is one JSON envelope
// (MessagingContainer); the message handler checks the control messages' numbering, asks the
// server again for a missed control message and holds later messages until it comes, and
// queues messages and callbacks for the main thread, where Process runs them once per frame:
// every received message first, then the other callbacks.
//
// The wait for a missed message is bounded: when the replay does not come within the replay
// wait, or more messages than the held limit pile up behind it, the connection is reported
// lost (as a failed liveness check) and the messages held are dropped; the next connection
// starts with a new handler, and the server's first message on it is a full Sync.

#include "base/JsonText.h"
#include "features/clubs/socket/GameSocket.h"
#include "foundation/EventRouter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Quarn::SocketNetwork {

// One received envelope.
struct MessagingContainer {
    int64_t messageId = 0;
    int64_t lastControlMessageId = -1;  // -1: not a control message
    int32_t messageType = 0;
    std::optional<base::JsonText> messageJToken;  // none when the envelope has no "Message"

    bool IsControlMessage() const { return lastControlMessageId >= 0; }
};

// Reads one received text: "MessageId" and "MessageType" required numbers, "LastControlMessageId"
// optional, "Message" any value. None for a text that is no such envelope.
std::optional<MessagingContainer> CreateMessagingContainer(std::string_view text);

// The replay request for a missed message: {"MessageId":-1,"MessageType":10000,"Message":{"id":N}}.
std::string ReplayRequestText(int64_t messageId);

// A thread-safe first-in-first-out queue: any thread appends, the main thread drains it.
template <typename T>
class ConcurrentQueue {
public:
    void Enqueue(T item) {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    std::optional<T> TryDequeue() {
        std::lock_guard lock(m_mutex);
        if (m_items.empty()) return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    bool Empty() const {
        std::lock_guard lock(m_mutex);
        return m_items.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<T> m_items;
};

class MessageQueue {
public:
    void EnqueueMessage(MessagingContainer container) { m_messageProcessCommandQueue.Enqueue(std::move(container)); }
    // Takes every queued envelope out in order, those added meanwhile included, and calls the
    // delegate with each; nothing happens without a delegate.
    void CheckProcessing(const std::function<void(const MessagingContainer&)>& processing);
    bool Empty() const { return m_messageProcessCommandQueue.Empty(); }

private:
    ConcurrentQueue<MessagingContainer> m_messageProcessCommandQueue;
};

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual void OnOpen(IGameSocket& socket) = 0;
    virtual void OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) = 0;
    virtual void OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) = 0;
    virtual void OnMessageReceived(IGameSocket& socket, MessagingContainer message) = 0;
    virtual void OnMessageReceiveFailure(IGameSocket& socket, const std::string& errorMessage) = 0;
    virtual void OnSendBegin(IGameSocket& socket, const std::string& messageType) = 0;
    virtual void OnSendSuccess(IGameSocket& socket, const std::string& messageType) = 0;
    virtual void OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) = 0;
    virtual void OnConnectionFail(IGameSocket& socket) = 0;
    // Runs the queued work; the socket's owner calls it on the main thread once per frame.
    virtual void Process() = 0;
};

// The bounds of the wait for a missed message.
struct MessageHandlerSettings {
    double replayWaitSeconds = 10.0;
    std::size_t maxHeldMessages = 1000;
};

class MessageHandler : public IMessageHandler {
public:
    enum class State : int32_t { Normal = 0, MissedMessage = 1 };
    static constexpr int64_t NULL_MESSAGE_ID = -1;
    // Seconds on a monotonic clock; tests pass a virtual one.
    using Clock = std::function<double()>;

    explicit MessageHandler(pitlune::EventRouter& router, MessageHandlerSettings settings = {}, Clock clock = {});
    ~MessageHandler() override = default;

    void OnOpen(IGameSocket& socket) override;
    void OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) override;
    void OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) override;
    void OnMessageReceived(IGameSocket& socket, MessagingContainer message) override;
    void OnMessageReceiveFailure(IGameSocket& socket, const std::string& errorMessage) override;
    void OnSendBegin(IGameSocket& socket, const std::string& messageType) override;
    void OnSendSuccess(IGameSocket& socket, const std::string& messageType) override;
    void OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) override;
    void OnConnectionFail(IGameSocket& socket) override;
    void Process() override;

    State HandlerState() const;
    std::size_t HeldCount() const;

protected:
    virtual void OnSyncedOpen(IGameSocket& socket);
    virtual void OnSyncedClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode);
    virtual void OnSyncedError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode);
    virtual void OnSyncedMessageReceiveFailure(IGameSocket& socket, const std::string& errorMessage);
    virtual void OnSyncedSendBegin(IGameSocket& socket, const std::string& messageType);
    virtual void OnSyncedSendSuccess(IGameSocket& socket, const std::string& messageType);
    virtual void OnSyncedSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage);
    virtual void OnSyncedConnectionFail(IGameSocket& socket);
    virtual bool TryProcessMessage(const MessagingContainer& message) = 0;
    virtual void PreProcessMessage(const MessagingContainer& message);

    pitlune::EventRouter& Router() { return m_router; }

private:
    // Gap check and hold, under m_gapMutex.
    void ReceiveLocked(IGameSocket& socket, MessagingContainer message);
    void ProcessMissingMessageLocked(IGameSocket& socket, MessagingContainer message);
    void RequestMissingMessageLocked(IGameSocket& socket, int64_t messageId);
    void LoseConnectionLocked(IGameSocket& socket, const std::string& why);
    void EnqueueAction(std::function<void()> action) { m_syncActionQueue.Enqueue(std::move(action)); }

    pitlune::EventRouter& m_router;
    MessageHandlerSettings m_settings;
    Clock m_clock;

    MessageQueue m_messageQueue;
    ConcurrentQueue<std::function<void()>> m_syncActionQueue;
    std::function<void(const MessagingContainer&)> m_processingAction;

    mutable std::mutex m_gapMutex;
    int64_t m_receivedLastControlMessageId = 0;
    bool m_acceptedControlMessage = false;  // a control message has been accepted on this connection
    int64_t m_missingMessageId = 0;
    State m_handlerState = State::Normal;
    std::deque<MessagingContainer> m_heldMessageQueue;
    double m_missingSince = 0.0;
    IGameSocket* m_waitingSocket = nullptr;  // the socket the replay was asked of
    bool m_lost = false;                     // reported lost: later messages are dropped
};

}  // namespace Quarn::SocketNetwork
