#include "net/realtime/transport/DatagramSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Quarn::Core::UDP {

std::string_view ToString(SocketError error) {
    switch (error) {
        case SocketError::SocketError: return "SocketError";
        case SocketError::Success: return "Success";
        case SocketError::OperationAborted: return "OperationAborted";
        case SocketError::Interrupted: return "Interrupted";
        case SocketError::AccessDenied: return "AccessDenied";
        case SocketError::InvalidArgument: return "InvalidArgument";
        case SocketError::WouldBlock: return "WouldBlock";
        case SocketError::NotSocket: return "NotSocket";
        case SocketError::MessageSize: return "MessageSize";
        case SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
        case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
        case SocketError::AddressNotAvailable: return "AddressNotAvailable";
        case SocketError::NetworkDown: return "NetworkDown";
        case SocketError::NetworkUnreachable: return "NetworkUnreachable";
        case SocketError::ConnectionReset: return "ConnectionReset";
        case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
        case SocketError::NotConnected: return "NotConnected";
        case SocketError::Shutdown: return "Shutdown";
        case SocketError::TimedOut: return "TimedOut";
        case SocketError::ConnectionRefused: return "ConnectionRefused";
        case SocketError::HostUnreachable: return "HostUnreachable";
    }
    return "SocketError";
}

SocketError SocketErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0: return SocketError::Success;
        case ECANCELED: return SocketError::OperationAborted;
        case EINTR: return SocketError::Interrupted;
        case EACCES:
        case EPERM: return SocketError::AccessDenied;
        case EINVAL: return SocketError::InvalidArgument;
        case EAGAIN: return SocketError::WouldBlock;
        case EBADF:
        case ENOTSOCK: return SocketError::NotSocket;
        case EMSGSIZE: return SocketError::MessageSize;
        case EAFNOSUPPORT: return SocketError::AddressFamilyNotSupported;
        case EADDRINUSE: return SocketError::AddressAlreadyInUse;
        case EADDRNOTAVAIL: return SocketError::AddressNotAvailable;
        case ENETDOWN: return SocketError::NetworkDown;
        case ENETUNREACH: return SocketError::NetworkUnreachable;
        case ECONNRESET: return SocketError::ConnectionReset;
        case ENOBUFS:
        case ENOMEM: return SocketError::NoBufferSpaceAvailable;
        case ENOTCONN: return SocketError::NotConnected;
        case ESHUTDOWN: return SocketError::Shutdown;
        case ETIMEDOUT: return SocketError::TimedOut;
        case ECONNREFUSED: return SocketError::ConnectionRefused;
        case EHOSTUNREACH: return SocketError::HostUnreachable;
        default: return SocketError::SocketError;
    }
}

namespace {

[[noreturn]] void ThrowLastError(const char* what) {
    const int err = errno;
    throw SocketException(SocketErrorFromErrno(err), std::string(what) + ": " + std::strerror(err));
}

sockaddr_in ToSockaddr(const UDPEndpoint& endpoint) {
    const UDPEndpoint v4 = endpoint.MapToIPv4();
    if (!v4.IsIPv4())
        throw SocketException(SocketError::AddressFamilyNotSupported, "The UDP socket speaks IPv4 only.");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(v4.port);
    std::memcpy(&addr.sin_addr, v4.address.data(), 4);
    return addr;
}

UDPEndpoint FromSockaddr(const sockaddr_in& addr) {
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &addr.sin_addr, 4);
    return UDPEndpoint::IPv4(bytes, ntohs(addr.sin_port));
}

// The errors a connected socket's receive or send reports when the peer's host (or a router on
// the way) answered an earlier datagram with an ICMP error: port or protocol unreachable, host
// or network unreachable, administratively prohibited, a parameter problem, fragmentation
// needed. An unconnected socket never hears them.
bool IsPeerReport(int err) {
    switch (err) {
        case ECONNREFUSED:
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
        case ENONET:
        case ENOPROTOOPT:
        case EPROTO:
        case EACCES:
        case EOPNOTSUPP:
        case EMSGSIZE: return true;
        default: return false;
    }
}

// An IPv4 address and port in the low 48 bits of a word.
constexpr uint64_t k_endpointBits = (uint64_t{1} << 48) - 1;
uint64_t EndpointKey(const sockaddr_in& addr) {
    uint32_t address = 0;
    std::memcpy(&address, &addr.sin_addr, 4);
    return (uint64_t{address} << 16) | addr.sin_port;
}

UDPEndpoint FromEndpointKey(uint64_t key) {
    sockaddr_in addr{};
    const auto address = static_cast<uint32_t>(key >> 16);
    std::memcpy(&addr.sin_addr, &address, 4);
    addr.sin_port = static_cast<uint16_t>(key);
    return FromSockaddr(addr);
}

class PosixDatagramSocket final : public IDatagramSocket {
public:
    PosixDatagramSocket() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        if (m_fd < 0) ThrowLastError("socket");
    }
    ~PosixDatagramSocket() override { Close(); }

    void Bind(const UDPEndpoint& local) override {
        const sockaddr_in addr = ToSockaddr(local);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ThrowLastError("bind");
    }

    void SetOptions(const SocketOptions& options) override {
        const int share = !options.exclusiveAddressUse && options.reuseAddress ? 1 : 0;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &share, sizeof share) != 0) ThrowLastError("setsockopt");
        const int off = 0;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEPORT, &off, sizeof off) != 0) ThrowLastError("setsockopt");
    }

    std::optional<UDPEndpoint> LocalEndpoint() const override {
        if (m_fd < 0) return std::nullopt;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
            return std::nullopt;
        return FromSockaddr(addr);
    }

    void Connect(const UDPEndpoint& peer) override {
        if (m_fd < 0) throw SocketException(SocketError::NotSocket, "The socket is closed.");
        const sockaddr_in addr = ToSockaddr(peer);
        // Until the new peer is in place, receives ask for the source again.
        m_peer.store(0, std::memory_order_release);
        m_connections = m_connections % 0xFFFF + 1;
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            const int err = errno;
            // Whatever the kernel kept, the socket hears every address again.
            sockaddr unspecified{};
            unspecified.sa_family = AF_UNSPEC;
            ::connect(m_fd, &unspecified, sizeof unspecified);
            throw SocketException(SocketErrorFromErrno(err), std::string("connect: ") + std::strerror(err));
        }
        // The connection's number beside the address: a receiving thread that found the socket
        // empty under an earlier connection to the same address cannot vouch for this one.
        const uint64_t key = (uint64_t{m_connections} << 48) | EndpointKey(addr);
        m_peer.store(key, std::memory_order_release);
        // Nothing queued now: whatever comes later is the peer's. (A peek takes nothing away
        // from the receiving thread; an empty datagram queued earlier is never accepted, from
        // whomever it came.)
        uint8_t none = 0;
        if (::recv(m_fd, &none, 0, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            m_emptiedSince.store(key, std::memory_order_relaxed);
    }

    std::size_t SendTo(std::span<const uint8_t> datagram, const UDPEndpoint& to) override {
        if (m_fd < 0) throw SocketException(SocketError::NotSocket, "The socket is closed.");
        const sockaddr_in addr = ToSockaddr(to);
        // Only this thread connects, so the peer read here is the one in place.
        const uint64_t peer = m_peer.load(std::memory_order_relaxed);
        const bool toPeer = peer != 0 && EndpointKey(addr) == (peer & k_endpointBits);
        for (int attempt = 0;; ++attempt) {
            const ssize_t sent =
                toPeer ? ::send(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL)
                       : ::sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
            if (sent >= 0) return static_cast<std::size_t>(sent);
            // A connected socket's send fails, without sending, on a report of the peer's host
            // still waiting to be read; the report is gone with that failure, so it is sent again.
            if (attempt == 0 && peer != 0 && IsPeerReport(errno)) continue;
            ThrowLastError("sendto");
        }
    }

    ReceiveResult Receive(std::span<uint8_t> buffer, int32_t timeoutMilliseconds) override {
        ReceiveResult result;
        if (m_fd < 0) {
            result.status = ReceiveResult::Status::Closed;
            return result;
        }
        // A datagram already waiting is taken at once; only an empty socket is waited on.
        if (TryReceive(buffer, result)) return result;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMilliseconds);
        if (ready < 0 && errno != EINTR) ThrowLastError("poll");
        if (ready > 0) TryReceive(buffer, result);
        return result;
    }

    void Close() override {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    // One datagram without waiting, or a report of the peer's host; false when none is there.
    bool TryReceive(std::span<uint8_t> buffer, ReceiveResult& result) {
        // Once the socket was found empty after it was connected, everything it holds came
        // from the peer and the source need not be asked for. Until then, a datagram queued
        // before the connection may be from anyone, and gives its own source.
        const uint64_t peer = m_peer.load(std::memory_order_acquire);
        const bool fromPeer = peer != 0 && peer == m_emptiedSince.load(std::memory_order_relaxed);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = fromPeer ? ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT)
                                     : ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                                  reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) {
            const int err = errno;
            if (err == EAGAIN || err == EWOULDBLOCK) {
                if (peer != 0) m_emptiedSince.store(peer, std::memory_order_relaxed);
                return false;
            }
            if (err == EINTR) return false;
            if (IsPeerReport(err)) {
                result.status = ReceiveResult::Status::TimedOut;
                result.peerReport = SocketErrorFromErrno(err);
                return true;
            }
            ThrowLastError("recvfrom");
        }
        result.status = ReceiveResult::Status::Datagram;
        result.size = static_cast<std::size_t>(got);
        result.from = fromPeer ? FromEndpointKey(peer & k_endpointBits) : FromSockaddr(from);
        return true;
    }

    int m_fd;
    // The connected peer: the connection's number (1 to 65535, over the top bits) and the
    // address; 0 when not connected. Written by the sending thread, read by the receiving one.
    std::atomic<uint64_t> m_peer{0};
    uint16_t m_connections = 0;  // sending thread only
    // The peer since whose connection the socket was found empty, by either thread.
    std::atomic<uint64_t> m_emptiedSince{0};
};

class PosixDatagramSocketFactory final : public IDatagramSocketFactory {
public:
    std::unique_ptr<IDatagramSocket> Create() override { return std::make_unique<PosixDatagramSocket>(); }
};

}  // namespace

std::shared_ptr<IDatagramSocketFactory> IDatagramSocketFactory::System() {
    static const std::shared_ptr<IDatagramSocketFactory> factory = std::make_shared<PosixDatagramSocketFactory>();
    return factory;
}

}  // namespace Quarn::Core::UDP
