#pragma once
// The socket endpoint of one session and the receiver of the packets it accepts.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/ReceivedPacket.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

class SessionInfo;
class UDPMessageBase;

// Takes the packets a UDP client accepted and counts the datagrams it rejected. Called from
// the client's receive thread; it must outlive the client's receiving.
class IUDPConnectionManager {
public:
    virtual ~IUDPConnectionManager() = default;
    virtual void Receive(ReceivedPacket packet) = 0;
    virtual void IncrementInvalidMessages() = 0;
};

class IQuarnUDPClient {
public:
    virtual ~IQuarnUDPClient() = default;
    // Binds the socket. A null connection manager fails with ArgumentNullException.
    virtual bool Init(int32_t protocolPort, ProtocolIds protocolId, IUDPConnectionManager* udpConnectionManager,
                      uint8_t sessionId, uint16_t playerId, std::shared_ptr<IQuarnUDPLogger> logger) = 0;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Tracks the message in the session, serialises header and payload and sends them to the
    // session's remote address; false when stopped, without an address or on a socket error.
    virtual bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) = 0;
    virtual std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) = 0;
    // SendAsync for a caller that waits for the result anyway; a client may do it without
    // the future's shared state.
    virtual bool SendAndWait(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) {
        return SendAsync(message, session).get();
    }
    // The packets queued since the last call, in arrival order.
    virtual std::vector<ReceivedPacket> GetMessages() = 0;
    // The same into a list the caller keeps (emptied first); a client that queues may swap
    // its queue with it, so that neither list is allocated anew on every drain.
    virtual void TakeMessages(std::vector<ReceivedPacket>& into) { into = GetMessages(); }
    virtual std::pair<uint8_t, uint16_t> GetId() const = 0;
    virtual uint8_t ProtocolId() const = 0;
    // The socket's local endpoint, once bound.
    virtual std::optional<UDPEndpoint> IPEndPoint() const = 0;
};

}  // namespace Quarn::Core::UDP
