#pragma once
// What the phone's and the server's UDP clients share: the socket, the bind rule (the
// "PODIP" setting), the accepting rule for received datagrams, the one reusable send buffer,
// the traffic counters and the log-line prefix "[Class][session,player]".

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/IQuarnUDPClient.h"

namespace Quarn::Core::UDP {

class QuarnUDPClientBase : public IQuarnUDPClient {
public:
    // Header and payload of one packet must fit: 4054 bytes of payload at most.
    static constexpr std::size_t k_sendBufferSize = 4096;
    // A receive wakes this often to see whether the client was stopped.
    static constexpr int32_t k_receivePollMilliseconds = 20;

    explicit QuarnUDPClientBase(std::shared_ptr<IDatagramSocketFactory> sockets = nullptr);
    ~QuarnUDPClientBase() override;

    bool Init(int32_t protocolPort, ProtocolIds protocolId, IUDPConnectionManager* udpConnectionManager,
              uint8_t sessionId, uint16_t playerId, std::shared_ptr<IQuarnUDPLogger> logger) override;
    void Stop() override;
    std::pair<uint8_t, uint16_t> GetId() const override { return {m_sessionId, m_playerId}; }
    uint8_t ProtocolId() const override { return m_protocolId; }
    std::optional<UDPEndpoint> IPEndPoint() const override;

    const std::shared_ptr<IDatagramSocketFactory>& SocketFactory() const { return m_sockets; }
    bool IsStopped() const { return m_forceQuit; }
    bool IsInitialised() const { return m_manager != nullptr; }

    int64_t BytesReceived() const { return m_bytesReceived.load(std::memory_order_acquire); }
    int64_t ValidBytesReceived() const { return m_validBytesReceived; }
    int64_t PacketsReceived() const { return m_packetsReceived; }
    int64_t BytesSent() const { return m_bytesSent; }
    int64_t PacketsSent() const { return m_packetsSent; }

    // The address to bind: the "PODIP" value when set and not blank (a malformed one fails
    // with FormatException), else the any-address.
    static UDPEndpoint ListenAddress(const char* podip, uint16_t port);

protected:
    virtual std::string_view ClassName() const = 0;
    // The options the socket gets before it is bound; none in the base.
    virtual SocketOptions SetSocketOptions() const { return {}; }
    // Whether the socket is connected to the session's address before it sends there (the
    // phone, which talks to one server); the server's socket serves many phones and is not.
    virtual bool ConnectsToRemote() const { return false; }
    std::string Prefix() const;

    // The accepting rule: the base protocol, the base version, or this client's protocol; a
    // rejected datagram is counted with the connection manager. The receive thread alone calls it.
    std::optional<ReceivedPacket> Accept(std::span<const uint8_t> datagram, const UDPEndpoint& from);
    // Counts a received datagram's bytes (accepted or not) once the receive thread has handed
    // the packet on: whoever sees BytesReceived cover a datagram can then take its packet (the
    // release pairs with the reading load). The receive thread alone calls it.
    void CountReceived(std::size_t bytes) {
        m_bytesReceived.store(m_bytesReceived.load(std::memory_order_relaxed) + static_cast<int64_t>(bytes),
                              std::memory_order_release);
    }
    // Tracks, serialises and sends one packet; false on a socket error (logged) or without a
    // remote address. The caller serialises calls.
    bool Transmit(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session);
    // Receives once into the receive buffer; the receive thread alone calls it.
    ReceiveResult ReceiveOnce();
    std::span<const uint8_t> Received(const ReceiveResult& r) const { return std::span(m_receiveBuffer).first(r.size); }

    void CloseSocket();
    IUDPConnectionManager& Manager() const { return *m_manager; }
    IQuarnUDPLogger& Logger() const { return *m_logger; }
    void MarkStopped() { m_forceQuit = true; }

private:
    std::shared_ptr<IDatagramSocketFactory> m_sockets;
    std::mutex m_lock;
    std::unique_ptr<IDatagramSocket> m_socket;
    IUDPConnectionManager* m_manager = nullptr;
    std::shared_ptr<IQuarnUDPLogger> m_logger;
    std::array<uint8_t, k_sendBufferSize> m_data{};
    pitlune::ByteWriter m_writer{m_data};
    std::array<uint8_t, 65536> m_receiveBuffer{};
    bool m_connectsToRemote = false;
    // The address the socket was last connected to (or failed to connect to), by Transmit.
    std::optional<UDPEndpoint> m_connectedTo;
    uint8_t m_sessionId = 0;
    uint16_t m_playerId = 0;
    uint8_t m_protocolId = 0;
    std::optional<UDPEndpoint> m_listenEndpoint;
    std::atomic<bool> m_forceQuit{false};
    std::atomic<bool> m_stopLogged{false};
    std::atomic<int64_t> m_bytesReceived{0};
    std::atomic<int64_t> m_validBytesReceived{0};
    std::atomic<int64_t> m_packetsReceived{0};
    std::atomic<int64_t> m_bytesSent{0};
    std::atomic<int64_t> m_packetsSent{0};
};

}  // namespace Quarn::Core::UDP
