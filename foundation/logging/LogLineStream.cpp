/*
 * Opens a TCP connection to the log service, adds TLS unless the settings ask for plain TCP, and
 * sends lines over it under a time limit. Connect blocks its caller through look-up, connect and
 * handshake, and publishes the socket in a ConnectAbort so that another thread can cut the last
 * two short. The finished stream owns the socket and the TLS state. WriteLine lets one writer
 * through at a time, and Abort shuts the socket down so that a waiting write fails.
 */
#include "foundation/logging/LogLineStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace pitlune {

namespace {

using Clock = std::chrono::steady_clock;

// TLS writes go through write(2), which raises SIGPIPE on a closed peer. The signal is held
// back on this thread for the call and a pending one is taken, so the process never sees it.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE pending before the guard belongs to someone else, so the destructor must leave
        // it in place.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeGuard() {
        if (!m_wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec zero{0, 0};
                // The zero time-out takes the signal without waiting. It has to go before the old
                // mask returns, or unblocking would deliver it.
                while (sigtimedwait(&m_pipe, nullptr, &zero) == -1 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_wasPending = false;
};

// The socket options the service expects: no coalescing of small writes, keep-alive and a
// 64 KiB send buffer. (The send time-out is kept by the writer's deadline.)
void ConfigureSocket(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    const int sendBuffer = 65536;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
}

// Waits for a non-blocking connect in slices, so an abort is noticed within one slice.
bool FinishConnect(int fd, Clock::time_point deadline, const ConnectAbort& abort) {
    while (!abort.Aborted()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        // With 250 ms left this waits at most 100 ms, then checks the abort flag again; with 40 ms
        // left it waits 40.
        const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            // A socket turns writable when its connect fails too, so only SO_ERROR tells the
            // outcome.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            return error == 0;
        }
    }
    return false;
}

int ConnectTcp(const RemoteLogSettings& settings, ConnectAbort& abort) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(settings.port);
    if (getaddrinfo(settings.host.c_str(), port.c_str(), &hints, &found) != 0) {
        return -1;
    }
    // One deadline covers all the addresses together and starts after the look-up: with a 5 s
    // limit, a first address that fails after 3 s leaves 2 s for the rest.
    const auto deadline = Clock::now() + settings.connectTimeout;
    int connected = -1;
    for (addrinfo* a = found; a != nullptr && connected < 0 && !abort.Aborted(); a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            continue;
        }
        abort.Publish(fd);
        ConfigureSocket(fd);
        // Non-blocking from here on: the connect, the handshake and every write wait in poll
        // with a deadline.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
        const int result = connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect normally reports EINPROGRESS and is finished by polling; any
        // other error moves on to the next address.
        const bool ok = result == 0 || (errno == EINPROGRESS && FinishConnect(fd, deadline, abort));
        // Withdrawn before the close below, because the system may give a closed descriptor's
        // number to an unrelated file.
        abort.Publish(-1);
        if (ok && !abort.Aborted()) {
            connected = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    return connected;
}

// Runs the TLS handshake on the non-blocking socket, waiting in slices until the deadline.
bool Handshake(SSL* ssl, int fd, Clock::time_point deadline, const ConnectAbort& abort) {
    SigpipeGuard guard;
    while (!abort.Aborted()) {
        const int result = SSL_connect(ssl);
        if (result == 1) {
            return true;
        }
        const int error = SSL_get_error(ssl, result);
        // On a non-blocking socket these two errors mean the handshake is waiting for the peer or
        // for buffer space; others end it.
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
    }
    return false;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

// Frees whatever was created, so Connect can give up after any step. SSL_set_fd does not pass on
// ownership of the socket, which is closed separately.
struct LogLineStream::Tls {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    ~Tls() {
        if (ssl != nullptr) SSL_free(ssl);
        if (context != nullptr) SSL_CTX_free(context);
    }
};

void ConnectAbort::Publish(int fd) { m_fd.store(fd); }

void ConnectAbort::Abort() {
    // The flag is set before the descriptor is read, while the connecting thread publishes first
    // and checks the flag afterwards. Whichever comes first, either the socket is shut down here
    // or the flag is seen there.
    m_aborted.store(true);
    const int fd = m_fd.load();
    if (fd >= 0) {
        shutdown(fd, SHUT_RDWR);
    }
}

std::unique_ptr<LogLineStream> LogLineStream::Connect(const RemoteLogSettings& settings, ConnectAbort& abort) {
    if (settings.host.empty()) {
        return nullptr;
    }
    const int fd = ConnectTcp(settings, abort);
    if (fd < 0) {
        return nullptr;
    }
    if (settings.plainTcp) {
        return std::unique_ptr<LogLineStream>(new LogLineStream(fd, nullptr, settings.sendTimeout));
    }
    // The peer's certificate must chain to the CA file (or the system's store) and name the host.
    auto tls = std::make_unique<Tls>();
    tls->context = SSL_CTX_new(TLS_client_method());
    bool ok = tls->context != nullptr;
    if (ok) {
        SSL_CTX_set_min_proto_version(tls->context, TLS1_2_VERSION);
        // With peer verification on, a certificate that fails the check makes SSL_connect itself
        // fail.
        SSL_CTX_set_verify(tls->context, SSL_VERIFY_PEER, nullptr);
        ok = settings.caFile.empty() ? SSL_CTX_set_default_verify_paths(tls->context) == 1
                                     : SSL_CTX_load_verify_locations(tls->context, settings.caFile.c_str(), nullptr) == 1;
    }
    if (ok) {
        tls->ssl = SSL_new(tls->context);
        ok = tls->ssl != nullptr && SSL_set_fd(tls->ssl, fd) == 1;
    }
    if (ok) {
        // An address is matched against the certificate's IP entries. A name is also sent to the
        // server as SNI, which carries host names only, so the server can choose its certificate.
        if (IsIpLiteral(settings.host)) {
            ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls->ssl), settings.host.c_str()) == 1;
        } else {
            ok = SSL_set_tlsext_host_name(tls->ssl, settings.host.c_str()) == 1 &&
                 SSL_set1_host(tls->ssl, settings.host.c_str()) == 1;
        }
    }
    if (ok) {
        // Partial writes let SSL_write_ex return after part of a line: if 16384 of 40000 bytes
        // went out, WriteLine continues at offset 16384.
        SSL_set_mode(tls->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        abort.Publish(fd);
        ok = Handshake(tls->ssl, fd, Clock::now() + settings.sendTimeout, abort) &&
             SSL_get_verify_result(tls->ssl) == X509_V_OK;
        abort.Publish(-1);
    }
    // OpenSSL's error queue belongs to the thread, and a leftover entry could make a later
    // SSL_get_error misreport.
    ERR_clear_error();
    // An abort may land just after the handshake succeeds; the flag is checked again so that a
    // shut-down socket is not returned as a connection.
    if (!ok || abort.Aborted()) {
        tls.reset();
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<LogLineStream>(new LogLineStream(fd, std::move(tls), settings.sendTimeout));
}

LogLineStream::LogLineStream(int fd, std::unique_ptr<Tls> tls, std::chrono::milliseconds sendTimeout)
    : m_fd(fd), m_tls(std::move(tls)), m_sendTimeout(sendTimeout) {}

LogLineStream::~LogLineStream() {
    if (m_tls && m_tls->ssl != nullptr) {
        SigpipeGuard guard;
        // Called once, this sends the closing notice without waiting for the peer's answer. It
        // needs the socket, so the close comes last.
        SSL_shutdown(m_tls->ssl);
    }
    m_tls.reset();
    close(m_fd);
}

// Shutting down wakes a writer waiting in poll and makes its next send fail, yet keeps the
// descriptor reserved until the destructor closes it.
void LogLineStream::Abort() { shutdown(m_fd, SHUT_RDWR); }

// False can mean that part of the line was already sent, so the stream should then be dropped, as
// RunSender does. An empty line succeeds without sending anything.
bool LogLineStream::WriteLine(std::string_view line) {
    // The send time-out bounds the whole line, however many sends it takes.
    const auto deadline = Clock::now() + m_sendTimeout;
    {
        std::unique_lock gate(m_gate);
        // Waiting for another writer uses up the same deadline. The mutex guards only the flag and
        // is not held during the sends.
        if (!m_gateOpened.wait_until(gate, deadline, [this] { return !m_writing; })) {
            return false;
        }
        m_writing = true;
    }
    struct GateRelease {
        LogLineStream& stream;
        ~GateRelease() {
            {
                std::lock_guard gate(stream.m_gate);
                stream.m_writing = false;
            }
            // Runs on every return path, and notifies after unlocking so that the woken writer can
            // take the mutex at once.
            stream.m_gateOpened.notify_one();
        }
    } release{*this};
    SigpipeGuard guard;
    std::size_t sent = 0;
    while (sent < line.size()) {
        bool wouldBlock = false;
        if (m_tls) {
            std::size_t written = 0;
            const int result = SSL_write_ex(m_tls->ssl, line.data() + sent, line.size() - sent, &written);
            if (result == 1) {
                sent += written;
                continue;
            }
            wouldBlock = SSL_get_error(m_tls->ssl, result) == SSL_ERROR_WANT_WRITE;
            ERR_clear_error();
        } else {
            const ssize_t n = send(m_fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            wouldBlock = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!wouldBlock || left.count() <= 0) {
            return false;
        }
        pollfd p{m_fd, POLLOUT, 0};
        // No short slices are needed here, since Abort's shutdown ends the poll early.
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace pitlune
