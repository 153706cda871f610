#include "net/realtime/transport/DatagramSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

    std::size_t SendTo(std::span<const uint8_t> datagram, const UDPEndpoint& to) override {
        if (m_fd < 0) throw SocketException(SocketError::NotSocket, "The socket is closed.");
        const sockaddr_in addr = ToSockaddr(to);
        const ssize_t sent = ::sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (sent < 0) ThrowLastError("sendto");
        return static_cast<std::size_t>(sent);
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
    // One datagram without waiting; false when none is there.
    bool TryReceive(std::span<uint8_t> buffer, ReceiveResult& result) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
            ThrowLastError("recvfrom");
        }
        result.status = ReceiveResult::Status::Datagram;
        result.size = static_cast<std::size_t>(got);
        result.from = FromSockaddr(from);
        return true;
    }

    int m_fd;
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
