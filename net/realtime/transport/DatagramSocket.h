#pragma once
// The datagram socket under a UDP client, behind a small interface so that tests can put a
// lossy or failing socket under the real clients. Errors are SocketExceptions carrying the
// platform-neutral error codes that the session owners log and compare.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Exceptions.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

// Socket error codes with their conventional numbers (the session owners compare them).
enum class SocketError : int32_t {
    SocketError = -1,
    Success = 0,
    OperationAborted = 995,
    Interrupted = 10004,
    AccessDenied = 10013,
    InvalidArgument = 10022,
    WouldBlock = 10035,
    NotSocket = 10038,
    MessageSize = 10040,
    AddressFamilyNotSupported = 10047,
    AddressAlreadyInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    ConnectionReset = 10054,
    NoBufferSpaceAvailable = 10055,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostUnreachable = 10065,
};

std::string_view ToString(SocketError error);
// The code of an errno value; unknown values give SocketError::SocketError.
SocketError SocketErrorFromErrno(int errnoValue);

class SocketException : public base::Exception {
public:
    SocketException(SocketError error, const std::string& message) : base::Exception(message), m_error(error) {}
    SocketError SocketErrorCode() const { return m_error; }
    int32_t ErrorCode() const { return static_cast<int32_t>(m_error); }

private:
    SocketError m_error;
};

struct ReceiveResult {
    enum class Status { Datagram, TimedOut, Closed };
    Status status = Status::TimedOut;
    std::size_t size = 0;
    UDPEndpoint from;
    // With TimedOut: no datagram, but the connected peer's host reported (by ICMP) that an
    // earlier datagram could not be delivered, e.g. ConnectionRefused while no server listens
    // on the peer's port. Success otherwise. Only a connected socket hears these.
    SocketError peerReport = SocketError::Success;
};

// How a socket shares its port, set before it is bound. Linux has no exclusive-use option and
// its address reuse (SO_REUSEADDR) lets any other socket that sets it bind the same UDP port and
// take its datagrams, so exclusive use wins when both are asked for: neither SO_REUSEADDR nor
// SO_REUSEPORT is set and the port stays this socket's alone.
struct SocketOptions {
    bool exclusiveAddressUse = false;
    bool reuseAddress = false;
};

// One thread receives while another sends; Close must not race either (the clients stop
// their receive thread first).
class IDatagramSocket {
public:
    virtual ~IDatagramSocket() = default;
    virtual void Bind(const UDPEndpoint& local) = 0;
    virtual void SetOptions(const SocketOptions& options) {}
    // Ties the socket to one peer (the phone's to its server): the kernel then drops datagrams
    // from any other address, a send to the peer needs no route lookup, and a receive reports
    // the peer as the source without asking for it. The peer's host's reports of undeliverable
    // datagrams come back as ReceiveResult::peerReport. A later call moves it to another peer.
    // Called from the sending thread while another may receive. A socket that cannot connect
    // (a test's) ignores it; its sends still name their address and its receives their source.
    virtual void Connect(const UDPEndpoint& peer) {}
    virtual std::optional<UDPEndpoint> LocalEndpoint() const = 0;
    // Returns the bytes sent.
    virtual std::size_t SendTo(std::span<const uint8_t> datagram, const UDPEndpoint& to) = 0;
    // Waits at most `timeoutMilliseconds` for one datagram; a closed socket reports Closed.
    virtual ReceiveResult Receive(std::span<uint8_t> buffer, int32_t timeoutMilliseconds) = 0;
    virtual void Close() = 0;
};

class IDatagramSocketFactory {
public:
    virtual ~IDatagramSocketFactory() = default;
    // A new IPv4 datagram socket, not yet bound.
    virtual std::unique_ptr<IDatagramSocket> Create() = 0;
    // The operating system's sockets.
    static std::shared_ptr<IDatagramSocketFactory> System();
};

}  // namespace Quarn::Core::UDP
