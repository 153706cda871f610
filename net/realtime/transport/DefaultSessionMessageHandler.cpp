/*
 * Carries a session between raw packets and typed messages in both directions. An arriving packet
 * passes version, decoding, identity, address and proof checks, and is then held for the owner to
 * drain or run as a base command; its acknowledgements confirm the handles of messages sent
 * earlier. Queued messages are serialized at once and leave in timed passes, together with resends
 * or, on an idle pass, a ping. Receive state and send state have a lock each; a receive takes the
 * send lock while holding its own, so code that holds the send lock must not take the receive
 * lock.
 */
#include "net/realtime/transport/DefaultSessionMessageHandler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "base/Format.h"
#include "net/realtime/transport/ProofCheck.h"
#include "net/realtime/transport/SerializedMessage.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"

namespace Quarn::Core::UDP {

namespace {

// The handler and session of the packet the current thread is receiving: the checks that
// ReceivePacket runs read this one session instead of taking the session lock again.
struct PinnedSession {
    const DefaultSessionMessageHandler* handler = nullptr;
    // Not owning: a session replaced by a redirect is kept in m_replacedSessions, so the pointer
    // stays valid across the swap.
    SessionInfo* session = nullptr;
};
thread_local PinnedSession t_pinned;

// Pins for the length of a receive and puts back what was pinned before, so a receive nested
// inside another on the same thread leaves the outer one with its own session.
class PinFor {
public:
    PinFor(const DefaultSessionMessageHandler* handler, SessionInfo& session) : m_saved(t_pinned) {
        t_pinned = PinnedSession{handler, &session};
    }
    ~PinFor() { t_pinned = m_saved; }
    PinFor(const PinFor&) = delete;
    PinFor& operator=(const PinFor&) = delete;

private:
    PinnedSession m_saved;
};

}  // namespace

// m_clock reads info before m_sessionInfo takes it by move, and m_currentSession reads
// m_sessionInfo after that. Members are initialized in the order the class declares them, not in
// the order of this list, so that declaration order must be kept.
DefaultSessionMessageHandler::DefaultSessionMessageHandler(std::shared_ptr<SessionInfo> info,
                                                           std::shared_ptr<UDPMessageFactory> factory,
                                                           std::shared_ptr<IQuarnUDPClient> client,
                                                           std::shared_ptr<IQuarnUDPLogger> logger)
    : m_messageFactory(std::move(factory)),
      m_logger(std::move(logger)),
      m_clock(info->Clock()),
      m_sessionInfo(std::move(info)),
      m_currentSession(m_sessionInfo.get()),
      m_client(std::move(client)),
      m_sendTimer(*m_clock) {
    // The thread that makes a handler as a rule receives its packets too (the phone's frame).
    UDPBaseMessageFactory::FillPingSpares();
}

DefaultSessionMessageHandler::~DefaultSessionMessageHandler() = default;

std::shared_ptr<SessionInfo> DefaultSessionMessageHandler::GetSessionInfo() const {
    std::lock_guard lock(m_sessionLock);
    return m_sessionInfo;
}

std::shared_ptr<IQuarnUDPClient> DefaultSessionMessageHandler::Client() const {
    std::lock_guard lock(m_sessionLock);
    return m_client;
}

// The relaxed load is enough because writers hold the lock. The release store publishes the new
// generation to CurrentClient, which looks at it without the lock.
void DefaultSessionMessageHandler::ReplaceClient(std::shared_ptr<IQuarnUDPClient> client) {
    std::lock_guard lock(m_sessionLock);
    m_client = std::move(client);
    m_clientGeneration.store(m_clientGeneration.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Gives the client without locking as long as it was not replaced since the last call. A copy must
// be used by one thread at a time, and the returned pointer is good until the next call with the
// same copy.
IQuarnUDPClient* DefaultSessionMessageHandler::CurrentClient(ClientCopy& copy) const {
    if (m_clientGeneration.load(std::memory_order_acquire) != copy.generation) {
        std::lock_guard lock(m_sessionLock);
        copy.client = m_client;
        // Read again under the lock so that it matches the client just copied: if the check saw
        // generation 2 and another replacement made it 3, both the client and the number stored
        // are those of 3.
        copy.generation = m_clientGeneration.load(std::memory_order_relaxed);
    }
    return copy.client.get();
}

std::string DefaultSessionMessageHandler::Prefix() const {
    const SessionInfo& session = CurrentSession();
    return base::Format("[{0}][{1},{2}]", ClassName(), session.sessionID, session.playerId);
}

// True for 1, 2, 4, 8 and so on, so 1000 drops write ten lines. Zero and negative counts are
// refused before the cast, which would otherwise turn INT32_MIN into a power of two.
bool DefaultSessionMessageHandler::IsLoggedCount(int32_t count) {
    return count > 0 && std::has_single_bit(static_cast<uint32_t>(count));
}

void DefaultSessionMessageHandler::Reject(NetworkStats::Counter& counter, std::string_view reason) {
    LogRejection(++counter, reason);
}

void DefaultSessionMessageHandler::LogRejection(int32_t count, std::string_view reason) {
    if (IsLoggedCount(count))
        m_logger->LogWarning(base::Format("{0} Dropped packet: {1} ({2} so far)", Prefix(), reason, count));
}

// Within a receive the answer is the session it began with, even if another has become current
// since. The handler is compared because one thread may receive for several handlers.
SessionInfo& DefaultSessionMessageHandler::ReceivingSession(std::shared_ptr<SessionInfo>& keep) const {
    (void)keep;
    if (t_pinned.handler == this && t_pinned.session) return *t_pinned.session;
    return CurrentSession();
}

bool DefaultSessionMessageHandler::CheckProof(const UDPMessageBase& message, std::string_view linePrefix) {
    return CheckProofLogged(message, [linePrefix] { return std::string(linePrefix); });
}

bool DefaultSessionMessageHandler::CheckProofWithPrefix(const UDPMessageBase& message) {
    return CheckProofLogged(message, [this] { return Prefix() + " "; });
}

template <typename LinePrefix>
bool DefaultSessionMessageHandler::CheckProofLogged(const UDPMessageBase& message, LinePrefix&& linePrefix) {
    std::shared_ptr<SessionInfo> keep;
    SessionInfo& session = ReceivingSession(keep);
    const ProofCheck check = ProofCheck::Of(message, session);
    if (check.outcome == ProofCheck::Outcome::Valid) return true;
    const int32_t count = ++(check.outcome == ProofCheck::Outcome::ZeroLength
                                 ? session.debugStats.packetsDroppedAESZeroLength
                                 : session.debugStats.packetsDroppedAESProofFailure);
    if (IsLoggedCount(count))
        m_logger->LogError(check.Describe(linePrefix(), message, session) + base::Format(" ({0} so far)", count));
    return false;
}

// Applies the checks that need only the packet and the session's identity; ReceiveMessage goes on
// with address and proof. Each refusal raises the counter of its own reason and returns before a
// message is held.
void DefaultSessionMessageHandler::ReceivePacket(ReceivedPacket packet) {
    SessionInfo& session = CurrentSession();
    const PinFor pin(this, session);
    NetworkStats& stats = session.debugStats;
    const QuarnUDPProtocolHeader& h = packet.header;
    const bool baseProtocol = h.protocolId == static_cast<uint8_t>(ProtocolIds::UDPBase);
    // Base messages have a version of their own, independent of the session's: a session at
    // version 5 still expects udpBaseProtocolVersion on a ping.
    const uint8_t expectedVersion = baseProtocol ? UDPBaseMessageFactory::udpBaseProtocolVersion : session.version;
    if (h.version != expectedVersion) return Reject(stats.packetsDroppedInvalidVersion, "invalid version");

    std::shared_ptr<UDPMessageBase> message;
    try {
        message = baseProtocol ? UDPBaseMessageFactory::StaticDeserializeMessage(h.messageType, packet.bytes)
                               : m_messageFactory->DeserializeMessage(h.messageType, packet.bytes);
    } catch (const std::exception&) {
        message = nullptr;  // a payload that ends early is a message that failed to decode
    }
    if (!message)
        return RejectWith(stats.packetsDroppedFailedDeserialize,
                          [&] { return base::Format("undecodable message type {0}", h.messageType); });
    message->SetHeader(packet.TakeHeader());

    if (h.sessionID != session.sessionID) return Reject(stats.packetsDroppedIncorrectSessionId, "incorrect session id");
    if (h.playerId != session.playerId) return Reject(stats.packetsDroppedIncorrectPlayerId, "incorrect player id");
    if (!SessionInfo::ServerIdEquals(h.serverId, session.sessionServerId))
        return Reject(stats.packetsDroppedIncorrectServerId, "incorrect server id");
    HandleRemainingBytes(packet);
    ReceiveMessage(std::move(message), packet.endpoint, session);
}

// Called with the receive lock held and before TrackReceive is given the header. Reliable messages
// are kept in arrival order, apart from duplicates; of the unreliable ones only the newest of each
// type is kept. A message that is dropped is not moved from, so the caller still owns it.
void DefaultSessionMessageHandler::HoldReceived(std::shared_ptr<UDPMessageBase>&& message, SessionInfo& session) {
    const uint32_t sequence = message->Header()->sequence;
    if (message->GetUDPMessageType() == UDPMessageBase::UDPMessageBaseType::Reliable) {
        if (session.CheckMessageWasReceived(*message))
            m_logger->Log("Deduplicated message with sqn: " + std::to_string(sequence));
        else
            m_reliableMessagesReceived.push_back(std::move(message));
        return;
    }
    const int32_t type = message->GetMessagePayloadType();
    const auto held = std::find_if(m_unreliableMessagesReceived.begin(), m_unreliableMessagesReceived.end(),
                                   [type](const HeldUnreliable& h) { return h.type == type; });
    if (held == m_unreliableMessagesReceived.end()) {
        m_unreliableMessagesReceived.push_back(HeldUnreliable{type, sequence, std::move(message)});
        return;
    }
    // With sequence 12 held, 10 and a second 12 are dropped and 15 takes the slot over. Draining
    // empties the list, so the next message of the type is held whatever its number.
    if (sequence <= held->sequence) return;  // stale
    held->sequence = sequence;
    held->message = std::move(message);
}

void DefaultSessionMessageHandler::ReceiveMessage(const std::shared_ptr<UDPMessageBase>& message,
                                                  const UDPEndpoint& endpoint) {
    if (!message || !message->Header()) return;  // only received messages carry a header
    SessionInfo& session = CurrentSession();
    const PinFor pin(this, session);
    ReceiveMessage(std::shared_ptr<UDPMessageBase>(message), endpoint, session);
}

void DefaultSessionMessageHandler::ReceiveMessage(std::shared_ptr<UDPMessageBase> message, const UDPEndpoint& endpoint,
                                                  SessionInfo& session) {
    const UDPEndpoint source = endpoint.MapToIPv4();
    const UDPEndpoint* remote = session.RemoteAddressPointer();
    const bool fromPeer = remote && *remote == source;
    // Only a message whose proof is checked can claim the session for a new address; with no
    // secret nothing can be checked, so any message may.
    const bool mayMove = ShouldSetRemoteAddress() && source.IsIPv4() &&
                         (message->RequiresProofOfIdentity() || session.Secret().empty());
    // Packets from other addresses are dropped here, before the work of checking a proof. While
    // the session has no address, even the first packet has to pass mayMove.
    if (!fromPeer && !mayMove)
        return RejectWith(session.debugStats.packetsDroppedWrongSourceAddress,
                          [&] { return "from " + source.ToString() + ", not the session's address"; });
    if (!ValidateMessage(*message)) return;
    if (session.forceDisconnect) return;
    // A proved datagram captured and replayed from elsewhere still checks; only a packet newer
    // than any the session has had may move an established session to a new address.
    const bool replayed = remote && !fromPeer &&
                          static_cast<int32_t>(message->Header()->sequence - session.remoteSequenceNumber.load()) <= 0;
    // The difference is taken as signed so that it survives the wrap: after 4294967295, sequence 1
    // gives 2 and counts as newer, while after 100 both 100 and 90 are refused. A session without
    // an address skips this test.
    if (replayed)
        return RejectWith(session.debugStats.packetsDroppedWrongSourceAddress, [&] {
            return "from " + source.ToString() + ", an old packet replayed from a new address";
        });
    // The address is set first so that whatever Start does finds it in the session. Start runs
    // again at each such move, and before the receive lock is taken.
    if (!fromPeer) {
        session.SetIPAddress(source);
        Start();
    }

    // Held to the end, so ProccessBaseCommand and its overrides run under this lock and must not
    // drain messages from there.
    std::lock_guard lock(m_messageReceiveLock);
    // A held message is moved into the collections, where it stays alive under this lock.
    const UDPMessageBase& received = *message;
    const bool baseProtocol = received.Header()->protocolId == static_cast<uint8_t>(ProtocolIds::UDPBase);
    if (!baseProtocol) HoldReceived(std::move(message), session);
    session.TrackReceive(session.Now(), *received.Header(), m_acknowledged);
    ConfirmMessageHandles(m_acknowledged);
    // Comes last so that the packet is tracked in the session it arrived for before a redirect can
    // replace that session.
    if (baseProtocol) ProccessBaseCommand(received);
}

void DefaultSessionMessageHandler::ConfirmMessageHandles(const AckList& acknowledged) {
    if (acknowledged.Empty() || m_messageHandleCount.load(std::memory_order_acquire) == 0) return;
    const uint32_t newest = acknowledged.Newest();
    // For newest 10, newest - 31 would wrap to 4294967275 and the range walk below would find
    // nothing.
    if (newest < 31) {
        // The window reaches back across the wrap of the sequence numbers: sequence by sequence.
        ConfirmMessageHandlesForReceivedSequenceIds(acknowledged.View());
        return;
    }
    // The handles are few: walk those inside the window instead of looking up all 32 sequences.
    // Confirming is the same in any order (a resend's chain is confirmed and removed with it).
    std::array<uint32_t, 32> waiting;
    std::size_t count = 0;
    std::lock_guard lock(m_sendLock);
    // For newest 100 the walk covers 69 to 100: 32 keys at most, since map keys are unique, so
    // waiting cannot overflow. They are gathered first because confirming erases from the map
    // being walked.
    const auto end = m_messageHandles.upper_bound(newest);
    for (auto it = m_messageHandles.lower_bound(newest - 31); it != end; ++it)
        if (acknowledged.Contains(it->first)) waiting[count++] = it->first;
    if (count != 0) ConfirmMessageHandlesLocked(std::span(waiting).first(count));
}

void DefaultSessionMessageHandler::ConfirmMessageHandlesForReceivedSequenceIds(std::span<const uint32_t> sequences) {
    // A handle is tracked before its message is sent, so one that an acknowledgement can
    // confirm is counted by then.
    if (sequences.empty() || m_messageHandleCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard lock(m_sendLock);
    ConfirmMessageHandlesLocked(sequences);
}

// Needs the send lock. One acknowledgement settles the attempts linked behind it: a message sent
// as 5, resent as 9 and then as 14, has all three handles confirmed when 14 is acknowledged. If
// only 5 is, the handles of 9 and 14 stay until one of those is acknowledged.
void DefaultSessionMessageHandler::ConfirmMessageHandlesLocked(std::span<const uint32_t> sequences) {
    if (m_messageHandles.empty()) return;
    for (const uint32_t sequence : sequences) {
        const auto it = m_messageHandles.find(sequence);
        if (it == m_messageHandles.end()) continue;
        it->second.handle->OnConfirmReceived();
        int64_t older = it->second.handle->RetriedMessageSequence();
        while (older >= 0) {
            const auto chain = m_messageHandles.find(static_cast<uint32_t>(older));
            if (chain == m_messageHandles.end()) break;
            chain->second.handle->OnConfirmReceived();
            older = chain->second.handle->RetriedMessageSequence();
            m_messageHandles.erase(chain);
        }
        m_messageHandles.erase(sequence);
    }
    m_messageHandleCount.store(m_messageHandles.size(), std::memory_order_release);
}

DefaultSessionMessageHandler::MessageList DefaultSessionMessageHandler::GetReceivedMessages() {
    MessageList all;
    GetReceivedMessages(all);
    return all;
}

void DefaultSessionMessageHandler::GetReceivedMessages(MessageList& all) {
    // The messages of the last drain are freed before the lock, which the receive thread wants.
    all.clear();
    std::lock_guard lock(m_messageReceiveLock);
    DrainReceivedLocked(all);
}

// Needs the receive lock. Reliable messages come first in arrival order, then at most one
// unreliable message per type, whatever order the packets came in.
void DefaultSessionMessageHandler::DrainReceivedLocked(MessageList& all) {
    all.clear();
    // The collections keep their room for the next packets.
    all.reserve(m_reliableMessagesReceived.size() + m_unreliableMessagesReceived.size());
    for (auto& message : m_reliableMessagesReceived) all.push_back(std::move(message));
    for (auto& held : m_unreliableMessagesReceived) all.push_back(std::move(held.message));
    m_reliableMessagesReceived.clear();
    m_unreliableMessagesReceived.clear();
}

// Calls the receiver without the lock, so packets can arrive meanwhile and the receiver may drain
// again. An exception costs that one message and not the rest; the message still counts as
// delivered.
std::size_t DefaultSessionMessageHandler::DeliverReceivedMessages(
    const std::function<void(const std::shared_ptr<UDPMessageBase>&)>& receiver) {
    MessageList messages;
    {
        std::lock_guard lock(m_messageReceiveLock);
        messages.swap(m_spareDelivery);
        DrainReceivedLocked(messages);
    }
    for (const auto& message : messages) {
        try {
            receiver(message);
        } catch (const std::exception& e) {
            m_logger->LogError(base::Format("{0} Receiver failed on message type {1}: {2}", Prefix(),
                                            message->GetMessagePayloadType(), e.what()));
        }
    }
    const std::size_t delivered = messages.size();
    messages.clear();
    // A receiver that drained again from inside may have left a list of its own there.
    std::lock_guard lock(m_messageReceiveLock);
    if (messages.capacity() > m_spareDelivery.capacity()) m_spareDelivery.swap(messages);
    return delivered;
}

// A reliable message gets its sequence now, so its handle can be tracked at once. An unreliable
// one gets it in AddPendingUnreliable, so a message replaced before the pass uses up no number.
void DefaultSessionMessageHandler::Enqueue(std::shared_ptr<UDPMessageBase> message, SessionInfo& session,
                                           const std::shared_ptr<MessageHandle>& handle) {
    std::lock_guard lock(m_sendLock);
    if (message->GetUDPMessageType() == UDPMessageBase::UDPMessageBaseType::Reliable) {
        session.CreateHeaderFor(*message);
        if (handle) {
            handle->SetMessageSequence(message->Header()->sequence);
            TrackHandle(handle, false, session.Now());
        }
        m_reliableMessagesToSend.push_back(std::move(message));
        return;
    }
    const int32_t type = message->GetMessagePayloadType();
    auto pending = std::find_if(m_unreliableMessagesToSend.begin(), m_unreliableMessagesToSend.end(),
                                [type](const PendingUnreliable& p) { return p.type == type; });
    if (pending == m_unreliableMessagesToSend.end())
        pending = m_unreliableMessagesToSend.insert(m_unreliableMessagesToSend.end(), PendingUnreliable{type, 0, nullptr, {}});
    // A replacement keeps the place of the message it replaces: types 4, 9, 4 queued in turn send
    // the second 4 first, then 9.
    if (!pending->message) pending->order = ++m_unreliableQueueCount;
    pending->message = std::move(message);
    if (handle) pending->handles.push_back(handle);
}

// Needs the send lock, and the handle's sequence must be set already, as it is the key. The stored
// count is what lets the receive side skip the lock when no handle waits.
void DefaultSessionMessageHandler::TrackHandle(const std::shared_ptr<MessageHandle>& handle, bool unreliable,
                                               int64_t now) {
    m_messageHandles[handle->MessageSequence()] = TrackedHandle{handle, unreliable, now};
    m_messageHandleCount.store(m_messageHandles.size(), std::memory_order_release);
}

// Drops handles of unreliable messages that are no longer expected to be confirmed; those of
// reliable ones stay, since a resend may still settle them. Needs the send lock.
void DefaultSessionMessageHandler::ForgetLostHandles(SessionInfo& session, int64_t now) {
    const uint32_t lastAck = session.lastAckSequenceNumber;
    const int64_t timeout = session.timeoutMilliseconds;
    std::erase_if(m_messageHandles, [&](const auto& entry) {
        if (!entry.second.unreliable) return false;
        // With lastAck 100, sequence 68 is 32 behind and is dropped, while 69 is kept. Sequence
        // 105 gives 4294967291, above 0x7FFFFFFF, so it counts as newer and stays. A lastAck of 0
        // is taken as no acknowledgement yet, which leaves only the age test.
        const uint32_t behind = lastAck - entry.first;
        return (lastAck != 0 && behind >= 32 && behind <= 0x7FFFFFFFu) || entry.second.since + timeout < now;
    });
    m_messageHandleCount.store(m_messageHandles.size(), std::memory_order_release);
}

bool DefaultSessionMessageHandler::QueueSendMessage(const std::shared_ptr<UDPMessageBase>& message) {
    return Queue(message, nullptr);
}

std::shared_ptr<MessageHandle> DefaultSessionMessageHandler::QueueSendMessageWithHandle(
    const std::shared_ptr<UDPMessageBase>& message) {
    auto handle = std::make_shared<MessageHandle>();
    return Queue(message, handle) ? handle : nullptr;
}

bool DefaultSessionMessageHandler::Queue(const std::shared_ptr<UDPMessageBase>& message,
                                         const std::shared_ptr<MessageHandle>& handle) {
    if (!message) return false;
    SessionInfo& session = CurrentSession();
    if (session.forceDisconnect) return false;
    // Works on a serialized copy, so the caller may change or reuse its message afterwards.
    auto copy = SerializedMessage::From(*message);
    if (!copy) {
        m_logger->LogError(base::Format("{0} Message of type {1} does not fit one packet and was not queued", Prefix(),
                                        message->GetMessagePayloadType()));
        return false;
    }
    Enqueue(std::move(copy), session, handle);
    return true;
}

// Needs the send lock. Each resent message already has a new header; its new handle stores the old
// sequence, and ConfirmMessageHandlesLocked follows that link back to the handle of the earlier
// attempt.
void DefaultSessionMessageHandler::RegisterRetriedHandlesLocked(
    const std::map<uint32_t, std::shared_ptr<UDPMessageBase>>& resent,
    std::vector<std::shared_ptr<MessageHandle>>* created) {
    if (resent.empty()) return;
    const int64_t now = m_clock->UnixTimeMilliseconds();
    for (const auto& [oldSequence, message] : resent) {
        auto handle = std::make_shared<MessageHandle>();
        handle->SetRetriedMessageSequence(oldSequence);
        handle->SetMessageSequence(message->Header()->sequence);
        TrackHandle(handle, false, now);
        if (created) created->push_back(handle);
    }
}

std::vector<std::shared_ptr<MessageHandle>> DefaultSessionMessageHandler::RegisterRetriedHandles(
    const std::map<uint32_t, std::shared_ptr<UDPMessageBase>>& resent) {
    std::vector<std::shared_ptr<MessageHandle>> created;
    std::lock_guard lock(m_sendLock);
    RegisterRetriedHandlesLocked(resent, &created);
    return created;
}

void DefaultSessionMessageHandler::AddPendingUnreliable(MessageList& list, SessionInfo& session) {
    // In the order in which their types were first queued since the last pass (one type, the
    // usual pass, is in order as it is).
    if (m_unreliableMessagesToSend.size() > 1)
        std::sort(m_unreliableMessagesToSend.begin(), m_unreliableMessagesToSend.end(),
                  [](const PendingUnreliable& a, const PendingUnreliable& b) {
                      // Filled slots sort before empty ones, then by order of queueing; the loop
                      // below relies on this when it stops at the first empty slot.
                      return (a.message != nullptr) != (b.message != nullptr) ? a.message != nullptr
                                                                              : a.order < b.order;
                  });
    for (PendingUnreliable& pending : m_unreliableMessagesToSend) {
        if (!pending.message) break;
        const auto& message = pending.message;
        if (!message->Header()) session.CreateHeaderFor(*message);
        // Every handle queued for this type before the pass refers to the one message sent.
        for (const auto& handle : pending.handles) {
            handle->SetMessageSequence(message->Header()->sequence);
            TrackHandle(handle, true, session.Now());
        }
        list.push_back(std::move(pending.message));
        pending.message = nullptr;
        pending.handles.clear();
    }
}

// Counts filled slots, because emptied ones stay in the vector for the next message of their type.
std::size_t DefaultSessionMessageHandler::PendingUnreliableCount() const {
    return static_cast<std::size_t>(std::count_if(m_unreliableMessagesToSend.begin(), m_unreliableMessagesToSend.end(),
                                                  [](const PendingUnreliable& p) { return p.message != nullptr; }));
}

DefaultSessionMessageHandler::MessageList DefaultSessionMessageHandler::GetMessagesToSend() {
    MessageList pass;
    GetMessagesToSend(pass);
    return pass;
}

// Leaves the list empty when no pass is due or the session has no address; queued messages then
// stay for a later pass. While timeLastUpdateSent is 0, a pass goes out without waiting for the
// interval.
void DefaultSessionMessageHandler::GetMessagesToSend(MessageList& list) {
    list.clear();
    SessionInfo* const session = &CurrentSession();
    std::lock_guard lock(m_sendLock);
    if (!session->RemoteAddressPointer()) return;
    const int64_t interval = session->updateFrequencyInMilliseconds;
    const int64_t elapsed = m_sendTimer.ElapsedMilliseconds();
    if (session->timeLastUpdateSent.load(std::memory_order_relaxed) != 0) {
        // With an interval of 50, a pass after 60 ms leaves 10 in m_accumulatedWait, so the next
        // is due after 40. A stall of 500 leaves 50: the next pass is due at once, and if taken at
        // once it brings the wait back to 0.
        if (elapsed + m_accumulatedWait < interval) return;
        // The lateness of this pass brings the next one forward; after a long stall it is at
        // most one interval, so the session catches up by one pass instead of a burst.
        m_accumulatedWait = std::min(interval, std::abs(interval - elapsed - m_accumulatedWait));
    }
    const int64_t now = session->Now();
    ForgetLostHandles(*session, now);
    list.reserve(m_reliableMessagesToSend.size() + PendingUnreliableCount() + 2);
    for (auto& message : m_reliableMessagesToSend) list.push_back(std::move(message));
    m_reliableMessagesToSend.clear();
    RegisterRetriedHandlesLocked(session->ConcatSentMessagesWithToSendList(list, now), nullptr);
    AddPendingUnreliable(list, *session);
    if (list.empty()) {
        // An idle pass still sends something: the first unacknowledged reliable message, if there
        // is one, and in either case a ping.
        if (auto repeat = session->GetFirstUnackedReliableMessage()) list.push_back(repeat);
        // A queued copy of the ping: one allocation with room for its header, the same bytes.
        auto ping = SerializedMessage::From(UDPBasePingMessage());
        session->CreateHeaderFor(*ping);
        list.push_back(ping);
    }
    // Read and written under the send lock: a plain release store, where an assignment would be
    // a locked exchange on every pass.
    session->timeLastUpdateSent.store(now, std::memory_order_release);
    // Only a pass that sends restarts the timer; an early return lets the elapsed time go on
    // growing.
    m_sendTimer.Restart();
}

std::size_t DefaultSessionMessageHandler::PendingHandleCount() const {
    std::lock_guard lock(m_sendLock);
    return m_messageHandles.size();
}

void DefaultSessionMessageHandler::Stop() {
    if (auto client = Client()) client->Stop();
}

// The floor is at least 1, so a request of 0 or less cannot switch the pacing off. The upper bound
// is raised to the floor where needed, because std::clamp requires that its bounds are not
// reversed.
int64_t DefaultSessionMessageHandler::ClampSendInterval(int64_t milliseconds) const {
    const int64_t floor = std::max<int64_t>(1, m_sendIntervalFloor);
    return std::clamp<int64_t>(milliseconds, floor, std::max<int64_t>(floor, SessionInfo::k_slowestUpdateFrequencyInMilliseconds));
}

void DefaultSessionMessageHandler::ApplyRedirect(const UDPMessageBase& message, SessionInfo& session) {
    const auto* redirect = dynamic_cast<const UDPBaseRedirectMessage*>(&message);
    if (!redirect) return;
    // A repeated redirect names the ids already in use and must not start the session over.
    if (SessionInfo::ServerIdEquals(session.sessionServerId, redirect->serverId) &&
        redirect->instanceId == session.sessionID && redirect->playerId == session.playerId)
        return;
    // Built completely before the lock is taken, so other threads see either the old session or
    // the finished new one.
    auto moved = std::make_shared<SessionInfo>(session.requiredProtocolId, session.version,
                                               ProofOfIdentity::ServerIdFromText(redirect->serverId),
                                               redirect->instanceId, redirect->playerId, true, session.Clock());
    if (const auto remote = session.RemoteAddress()) moved->SetIPAddress(*remote);
    moved->SetSecret(session.Secret());
    moved->updateFrequencyInMilliseconds = static_cast<int32_t>(ClampSendInterval(redirect->newMillisecondSendRate));
    std::lock_guard lock(m_sessionLock);
    m_currentSession.store(moved.get(), std::memory_order_release);
    // The old session is kept, not freed: code that got it from CurrentSession holds a plain
    // reference without a share in it.
    m_replacedSessions.push_back(std::move(m_sessionInfo));
    m_sessionInfo = std::move(moved);
}

void DefaultSessionMessageHandler::ProccessBaseCommand(const UDPMessageBase& message) {
    const auto session = GetSessionInfo();
    switch (static_cast<UDPBaseMessageTypes>(message.GetMessagePayloadType())) {
        case UDPBaseMessageTypes::Redirect:
            ApplyRedirect(message, *session);
            break;
        case UDPBaseMessageTypes::AdjustRateMessage:
            if (const auto* adjust = dynamic_cast<const UDPBaseAdjustRateMessage*>(&message)) {
                // What a peer asks for is kept inside the bounds this side's own rate control uses.
                session->updateFrequencyInMilliseconds =
                    static_cast<int32_t>(ClampSendInterval(adjust->newSendRateInMilliseconds));
                // The defaults are the lower bounds here, so a peer can lengthen the retry delay
                // and the timeout but not shorten them below the defaults.
                session->retryTimeout = std::clamp<int64_t>(adjust->newRetryDelayInMilliseconds,
                                                            SessionInfo::k_defaultRetryTimeout, SessionInfo::k_maxRetryTimeout);
                session->timeoutMilliseconds =
                    std::clamp<int64_t>(adjust->newTimeoutDelayInMilliseconds, SessionInfo::k_defaultTimeoutMilliseconds,
                                        SessionInfo::k_maxTimeoutMilliseconds);
                session->ResizeNetworkStatBuffers();
            }
            break;
        case UDPBaseMessageTypes::Disconnect:
            m_logger->Log("Remote disconnection message");
            // Once forceDisconnect is set, Queue refuses new messages and ReceiveMessage drops
            // arriving ones.
            session->ForceDisconnect();
            break;
        case UDPBaseMessageTypes::WrongServer:
            m_logger->Log(
                "WrongServer message received. \nThis is for informational purposes only in the base implementation - "
                "the server should never respond to this, the ClientSessionMessageHandler implementation should "
                "attempt to open a new socket on a different port");
            break;
        default:
            break;
    }
}

}  // namespace Quarn::Core::UDP
