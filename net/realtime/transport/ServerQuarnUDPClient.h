#pragma once
// The race server's UDP client: a receive thread hands every accepted packet at once to the
// connection manager, and sends from any thread are serialised by a one-permit semaphore
// that covers tracking, serialising and sending (the send buffer is shared).
//
// SendAsync completes its send before it returns: a datagram send does not wait for the
// peer, and sending in the caller's order keeps the packets in sequence order.

#include <mutex>
#include <thread>

#include "net/realtime/transport/QuarnUDPClientBase.h"

namespace Quarn::Core::UDP {

class ServerQuarnUDPClient final : public QuarnUDPClientBase {
public:
    using QuarnUDPClientBase::QuarnUDPClientBase;
    ~ServerQuarnUDPClient() override;

    // Binds and starts receiving.
    bool Init(int32_t protocolPort, ProtocolIds protocolId, IUDPConnectionManager* udpConnectionManager,
              uint8_t sessionId, uint16_t playerId, std::shared_ptr<IQuarnUDPLogger> logger) override;
    bool Start() override;
    // Waits for a send in progress, then closes the socket.
    void Stop() override;
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override;
    bool SendAndWait(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override;
    // Not supported: the server sends through SendAsync.
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override;
    // Not supported: packets go straight to the connection manager.
    std::vector<ReceivedPacket> GetMessages() override;

protected:
    std::string_view ClassName() const override { return "ServerQuarnUDPClient"; }
    // Exclusive address use and address reuse; on Linux that leaves the port unshared.
    SocketOptions SetSocketOptions() const override { return {.exclusiveAddressUse = true, .reuseAddress = true}; }

private:
    void ReceiveLoop();

    std::mutex m_writerSemaphore;
    std::thread m_receiveThread;
};

}  // namespace Quarn::Core::UDP
