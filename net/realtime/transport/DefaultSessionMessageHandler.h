#pragma once
// The reliability engine of one session, the same at both ends: it turns received packets
// into messages (version, decoding, id, proof and source checks, de-duplication, latest-only
// unreliable delivery, acknowledgements) and queued messages into send passes (paced to the
// session's interval, with resends, keep-alives and message handles). The client and server
// handlers derive from it.
//
// Locks, always taken in this order: the receive lock (received collections) -> the session's
// receive and sent locks; the receive lock -> the send lock (outgoing queues and handles);
// the send lock -> the session's locks.
//
// A peer's address is set, or moved, only by a packet whose proof of identity was checked
// (any valid packet when the session has no secret, since nothing can be checked); every
// other packet from an address that is not the session's is counted and dropped before its
// proof is even looked at.

#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <span>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/realtime/transport/IQuarnUDPClient.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/MessageHandle.h"
#include "net/realtime/transport/ReceivedPacket.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageFactory.h"

namespace Quarn::Core::UDP {

class IBackendSessionMessageHandler {
public:
    virtual ~IBackendSessionMessageHandler() = default;
    virtual std::shared_ptr<SessionInfo> GetSessionInfo() const = 0;
};

class ISessionMessageHandler : public IBackendSessionMessageHandler {};

class DefaultSessionMessageHandler : public ISessionMessageHandler {
public:
    using DeserializeMessageFunc = std::function<std::shared_ptr<UDPMessageBase>(int32_t, ByteArrayReader&)>;
    using MessageList = std::vector<std::shared_ptr<UDPMessageBase>>;

    DefaultSessionMessageHandler(std::shared_ptr<SessionInfo> info, std::shared_ptr<UDPMessageFactory> factory,
                                 std::shared_ptr<IQuarnUDPClient> client, std::shared_ptr<IQuarnUDPLogger> logger);
    ~DefaultSessionMessageHandler() override;
    DefaultSessionMessageHandler(const DefaultSessionMessageHandler&) = delete;
    DefaultSessionMessageHandler& operator=(const DefaultSessionMessageHandler&) = delete;

    // The current session; a redirect replaces it.
    std::shared_ptr<SessionInfo> GetSessionInfo() const override;

    virtual void ReceivePacket(ReceivedPacket packet);
    // Queues a copy of the message (its payload serialised now); false for a null message,
    // a force-disconnected session or a payload too large for one packet.
    virtual bool QueueSendMessage(const std::shared_ptr<UDPMessageBase>& message);
    std::shared_ptr<MessageHandle> QueueSendMessageWithHandle(const std::shared_ptr<UDPMessageBase>& message);
    // Every reliable message received (arrival order), then the newest unreliable message of
    // each type (in the order the types first arrived); the collections start afresh.
    virtual MessageList GetReceivedMessages();
    // The same into a list the caller keeps and reuses (emptied first), so that a drain
    // allocates nothing once the list has its room.
    void GetReceivedMessages(MessageList& into);
    // Drains the received messages into the receiver one by one. A receiver that throws is
    // logged and the remaining messages are still delivered. Returns the number drained.
    std::size_t DeliverReceivedMessages(const std::function<void(const std::shared_ptr<UDPMessageBase>&)>& receiver);
    // The packets of one send pass, or nothing when no pass is due.
    MessageList GetMessagesToSend();
    // The same into a list the caller keeps and reuses (emptied first), so that a pass
    // allocates only what it sends.
    virtual void GetMessagesToSend(MessageList& pass);
    virtual void Stop();
    virtual bool InitSessionHandler(int32_t port, ProtocolIds protocolId, IUDPConnectionManager* manager,
                                    uint8_t sessionId, uint16_t playerId) = 0;
    virtual void Start() {}

    void ReceiveMessage(const std::shared_ptr<UDPMessageBase>& message, const UDPEndpoint& endpoint);
    void ConfirmMessageHandlesForReceivedSequenceIds(std::span<const uint32_t> sequences);
    std::vector<std::shared_ptr<MessageHandle>> RegisterRetriedHandles(
        const std::map<uint32_t, std::shared_ptr<UDPMessageBase>>& resent);

    std::shared_ptr<IQuarnUDPClient> Client() const;
    // Handles waiting for an acknowledgement.
    std::size_t PendingHandleCount() const;

protected:
    // Called for a packet that passed the id checks, the reader standing after the payload.
    virtual void HandleRemainingBytes(const ReceivedPacket& packet) {}
    virtual bool ValidateMessage(const UDPMessageBase& message) = 0;
    virtual void ProccessBaseCommand(const UDPMessageBase& message);
    virtual bool ShouldSetRemoteAddress() const { return false; }
    virtual std::string_view ClassName() const = 0;

    // "[Class][session,player]"
    std::string Prefix() const;
    IQuarnUDPLogger& Logger() const { return *m_logger; }
    const std::shared_ptr<IQuarnUDPLogger>& LoggerPtr() const { return m_logger; }
    void ReplaceClient(std::shared_ptr<IQuarnUDPClient> client);
    // A copy of the client kept by one caller for its repeated passes (a send loop, the phone's
    // sends and receives), taken again only after ReplaceClient: a pass then takes no lock and
    // moves no reference count. The copy holds a replaced client until its next refresh.
    struct ClientCopy {
        std::shared_ptr<IQuarnUDPClient> client;
        uint64_t generation = 0;
    };
    IQuarnUDPClient* CurrentClient(ClientCopy& copy) const;

    // The shared proof check: a failure is counted in the session's statistics and logged
    // after `linePrefix` when its count doubles (as every other rejection), so forged
    // traffic cannot flood the log.
    bool CheckProof(const UDPMessageBase& message, std::string_view linePrefix);
    // The same with the line beginning "[Class][session,player] ", put together only when
    // a line is written.
    bool CheckProofWithPrefix(const UDPMessageBase& message);
    // Counts a dropped packet; logs the first drop of a kind and then each time the count
    // doubles, so a flood cannot flood the log.
    void Reject(NetworkStats::Counter& counter, std::string_view reason);
    // The same with a reason that is only put together when the line is written.
    template <typename Describe>
    void RejectWith(NetworkStats::Counter& counter, Describe&& describe) {
        const int32_t count = ++counter;
        if (IsLoggedCount(count)) LogRejection(count, describe());
    }
    // The log line of the count-th drop of a kind, written only when the count doubles.
    void LogRejection(int32_t count, std::string_view reason);
    static bool IsLoggedCount(int32_t count);
    // The session of the packet this thread is receiving for this handler, else the current
    // one; `keep` is left empty (every session the handler had lives as long as the handler).
    SessionInfo& ReceivingSession(std::shared_ptr<SessionInfo>& keep) const;
    // The current session, valid as long as the handler: no lock and no reference taken.
    SessionInfo& CurrentSession() const { return *m_currentSession.load(std::memory_order_acquire); }

    // The shortest send interval a peer may set here (through adjust-rate or redirect).
    void SetSendIntervalFloor(int32_t milliseconds) { m_sendIntervalFloor = milliseconds; }
    int64_t ClampSendInterval(int64_t milliseconds) const;

private:
    // Confirms the handles of the sequences a received header acknowledges.
    void ConfirmMessageHandles(const AckList& acknowledged);
    void ConfirmMessageHandlesLocked(std::span<const uint32_t> sequences);
    template <typename LinePrefix>
    bool CheckProofLogged(const UDPMessageBase& message, LinePrefix&& linePrefix);
    // Keeps the message (moved in) for the next drain; under the receive lock.
    void HoldReceived(std::shared_ptr<UDPMessageBase>&& message, SessionInfo& session);
    void DrainReceivedLocked(MessageList& all);
    void ReceiveMessage(std::shared_ptr<UDPMessageBase> message, const UDPEndpoint& endpoint, SessionInfo& session);
    void Enqueue(std::shared_ptr<UDPMessageBase> message, SessionInfo& session,
                 const std::shared_ptr<MessageHandle>& handle);
    void AddPendingUnreliable(MessageList& list, SessionInfo& session);
    std::size_t PendingUnreliableCount() const;
    void RegisterRetriedHandlesLocked(const std::map<uint32_t, std::shared_ptr<UDPMessageBase>>& resent,
                                      std::vector<std::shared_ptr<MessageHandle>>* created);
    void ApplyRedirect(const UDPMessageBase& message, SessionInfo& session);
    void TrackHandle(const std::shared_ptr<MessageHandle>& handle, bool unreliable, int64_t now);
    void ForgetLostHandles(SessionInfo& session, int64_t now);
    bool Queue(const std::shared_ptr<UDPMessageBase>& message, const std::shared_ptr<MessageHandle>& handle);

    struct TrackedHandle {
        std::shared_ptr<MessageHandle> handle;
        // Handles of unreliable messages are forgotten once their message can no longer be
        // acknowledged (it was lost); reliable ones live until some resend is acknowledged.
        bool unreliable = false;
        int64_t since = 0;
    };

    // One pending unreliable message per payload type; entries stay (with their handle lists'
    // room) once a type has been queued, and `order` says when it was queued for this pass.
    struct PendingUnreliable {
        int32_t type = 0;
        uint64_t order = 0;
        std::shared_ptr<UDPMessageBase> message;  // null: nothing of this type waits
        std::vector<std::shared_ptr<MessageHandle>> handles;
    };
    // The newest unreliable message received per type, in the order the types first arrived.
    struct HeldUnreliable {
        int32_t type = 0;
        uint32_t sequence = 0;
        std::shared_ptr<UDPMessageBase> message;
    };

    std::shared_ptr<UDPMessageFactory> m_messageFactory;
    std::shared_ptr<IQuarnUDPLogger> m_logger;
    std::shared_ptr<ISessionClock> m_clock;

    mutable std::mutex m_sessionLock;  // guards the pointers below
    std::shared_ptr<SessionInfo> m_sessionInfo;
    // The sessions a redirect replaced stay alive with the handler, so that the handler's
    // own paths read the current one through m_currentSession without the lock or a
    // reference count; only a peer's proved redirect adds one.
    std::vector<std::shared_ptr<SessionInfo>> m_replacedSessions;
    std::atomic<SessionInfo*> m_currentSession{nullptr};
    std::shared_ptr<IQuarnUDPClient> m_client;
    // Moves on (under the lock) each time the client is replaced; a ClientCopy of another
    // generation is taken again.
    std::atomic<uint64_t> m_clientGeneration{1};

    mutable std::mutex m_sendLock;
    int64_t m_accumulatedWait = 0;
    Stopwatch m_sendTimer;
    std::pmr::unsynchronized_pool_resource m_handlePool;  // recycles the nodes of m_messageHandles
    std::pmr::map<uint32_t, TrackedHandle> m_messageHandles{&m_handlePool};
    // Its size, so that a received packet takes the send lock only when it may confirm a handle.
    std::atomic<std::size_t> m_messageHandleCount{0};
    std::vector<PendingUnreliable> m_unreliableMessagesToSend;
    uint64_t m_unreliableQueueCount = 0;
    MessageList m_reliableMessagesToSend;

    std::mutex m_messageReceiveLock;
    std::vector<HeldUnreliable> m_unreliableMessagesReceived;
    MessageList m_reliableMessagesReceived;
    AckList m_acknowledged;  // used under m_messageReceiveLock
    MessageList m_spareDelivery;  // the room of DeliverReceivedMessages' list between drains; under the lock

    std::atomic<int32_t> m_sendIntervalFloor{1};
};

}  // namespace Quarn::Core::UDP
