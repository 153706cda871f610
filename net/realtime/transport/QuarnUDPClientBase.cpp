#include "net/realtime/transport/QuarnUDPClientBase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

namespace {

// A traffic counter that one thread at a time writes (the receive thread, or a send the caller
// serialises): a plain load and store instead of a locked read-modify-write on every packet;
// readers on other threads still see whole values.
void Add(std::atomic<int64_t>& counter, int64_t amount) {
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

}  // namespace

QuarnUDPClientBase::QuarnUDPClientBase(std::shared_ptr<IDatagramSocketFactory> sockets)
    : m_sockets(sockets ? std::move(sockets) : IDatagramSocketFactory::System()) {}

QuarnUDPClientBase::~QuarnUDPClientBase() = default;

UDPEndpoint QuarnUDPClientBase::ListenAddress(const char* podip, uint16_t port) {
    const std::string_view text = podip ? std::string_view(podip) : std::string_view();
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? UDPEndpoint::Any(port) : UDPEndpoint::Parse(text, port);
}

bool QuarnUDPClientBase::Init(int32_t protocolPort, ProtocolIds protocolId,
                              IUDPConnectionManager* udpConnectionManager, uint8_t sessionId, uint16_t playerId,
                              std::shared_ptr<IQuarnUDPLogger> logger) {
    if (!udpConnectionManager) throw base::ArgumentNullException("udpConnectionManager");
    if (protocolPort < 0 || protocolPort > 65535) throw base::ArgumentOutOfRangeException("protocolPort");
    std::lock_guard lock(m_lock);
    // A second socket under a running receive loop would be read and closed from two threads.
    if (m_socket) throw base::InvalidOperationException("The UDP client is already initialised.");
    m_sessionId = sessionId;
    m_playerId = playerId;
    m_protocolId = static_cast<uint8_t>(protocolId);
    auto socket = m_sockets->Create();
    socket->SetOptions(SetSocketOptions());
    const UDPEndpoint listen = ListenAddress(std::getenv("PODIP"), static_cast<uint16_t>(protocolPort));
    socket->Bind(listen);
    m_listenEndpoint = listen;
    m_socket = std::move(socket);
    m_manager = udpConnectionManager;
    m_logger = std::move(logger);
    m_forceQuit = false;
    m_writer.Reset();
    m_connectsToRemote = ConnectsToRemote();
    m_connectedTo.reset();
    return true;
}

std::optional<UDPEndpoint> QuarnUDPClientBase::IPEndPoint() const {
    return m_socket ? m_socket->LocalEndpoint() : std::nullopt;
}

std::string QuarnUDPClientBase::Prefix() const {
    return base::Format("[{0}][{1},{2}]", ClassName(), m_sessionId, m_playerId);
}

void QuarnUDPClientBase::CloseSocket() {
    std::lock_guard lock(m_lock);
    if (m_socket) m_socket->Close();
}

void QuarnUDPClientBase::Stop() {
    m_forceQuit = true;
    CloseSocket();
    if (!m_stopLogged.exchange(true) && m_logger) m_logger->Log(Prefix() + " UDP CLIENT Stopped");
}

std::optional<ReceivedPacket> QuarnUDPClientBase::Accept(std::span<const uint8_t> datagram, const UDPEndpoint& from) {
    // The header is read in place; only an accepted datagram is copied out of the buffer.
    ByteArrayReader reader(datagram, -1);
    const QuarnUDPProtocolHeader h(reader);
    // A datagram too short for a header is never accepted, whatever protocol it would claim.
    const bool readable = datagram.size() >= static_cast<std::size_t>(QuarnUDPProtocolHeader::GetSize());
    const bool accepted = readable && (h.protocolId == static_cast<uint8_t>(ProtocolIds::UDPBase) ||
                                       h.version == 1 || h.protocolId == m_protocolId);
    if (!accepted) {
        m_manager->IncrementInvalidMessages();
        return std::nullopt;
    }
    Add(m_validBytesReceived, static_cast<int64_t>(datagram.size()));
    Add(m_packetsReceived, 1);
    return ReceivedPacket::FromDatagram(datagram, from);
}

ReceiveResult QuarnUDPClientBase::ReceiveOnce() { return m_socket->Receive(m_receiveBuffer, k_receivePollMilliseconds); }

bool QuarnUDPClientBase::Transmit(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) {
    const UDPEndpoint* remote = session.RemoteAddressPointer();
    if (!remote || !m_socket) return false;
    if (m_connectsToRemote && (!m_connectedTo || !(*m_connectedTo == *remote))) {
        // Once per address: a socket that could not connect sends with the address, as before.
        m_connectedTo = *remote;
        try {
            m_socket->Connect(*remote);
        } catch (const SocketException& e) {
            m_logger->LogError(base::Format("{0} - Could not connect the UDP socket to {1} ({2}: {3}); it sends "
                                            "with the address instead.",
                                            Prefix(), remote->ToString(), e.ErrorCode(), e.what()));
        }
    }
    m_writer.Reset();
    session.TrackSent(session.Now(), message);
    message->SerializeHeader(m_writer);
    message->Serialize(m_writer);
    try {
        const std::size_t sent = m_socket->SendTo(m_writer.Written(), *remote);
        Add(m_bytesSent, static_cast<int64_t>(sent));
        Add(m_packetsSent, 1);
        return true;
    } catch (const SocketException& e) {
        // No stack text is available here; the line keeps the four-field shape log readers expect.
        m_logger->LogError(base::Format("{0} - UDP socket exception {1}: {2} | {3}.", Prefix(), e.ErrorCode(),
                                        e.what(), ""));
        return false;
    }
}

}  // namespace Quarn::Core::UDP
