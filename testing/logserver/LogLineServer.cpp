/*
 * Accepts connections on one thread and serves each on a thread of its own, which passes the bytes
 * it reads to AddBytes to be cut into lines. The mode decides how far a connection gets:
 * AcceptLoop handles Refuse, Serve the others. m_mutex guards the lines, the open connections and
 * the thread list, while m_changed wakes the waiting test methods. The destructor has to end the
 * accept thread before the connection threads, since the former creates the latter.
 */
#include "testing/logserver/LogLineServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pitlune::testing {

// The ssl pointer stays null for plain TCP. The partial text is what followed the last line feed,
// and only the connection's own thread touches it.
struct LogLineServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    std::string partial;
};

namespace {

SSL_CTX* Context(void* context) { return static_cast<SSL_CTX*>(context); }

// Waits for the socket to be readable in short slices, so a stopping server is noticed.
bool WaitReadable(int fd, const std::atomic<bool>& stopping) {
    // A stop is noticed within about 50 ms. An error or hang-up on the socket also counts as
    // readable; the accept or read that follows then finds it out.
    while (!stopping.load()) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, 50);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

// The server's threads hold SIGPIPE back for their whole life (a peer that went away must
// not end the test process); a signal left pending goes with the thread.
void BlockSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace

LogLineServer::LogLineServer(Options options) : m_options(std::move(options)) {
    if (m_options.tls) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (context == nullptr ||
            SSL_CTX_use_certificate_file(context, m_options.certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, m_options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            // A constructor that throws gets no destructor call, so the context is freed by hand
            // here, and again with the listener below.
            if (context != nullptr) SSL_CTX_free(context);
            throw std::runtime_error("log line server: cannot load its certificate");
        }
        m_context = context;
    }
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Set on the listener because accepted sockets inherit its buffer size.
    if (m_options.receiveBuffer > 0) {
        setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &m_options.receiveBuffer, sizeof m_options.receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so bind lets the system choose one, and getsockname writes the
    // choice back into the same structure.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listener);
        if (m_context != nullptr) SSL_CTX_free(Context(m_context));
        throw std::runtime_error("log line server: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread(&LogLineServer::AcceptLoop, this);
}

// Once the accept thread is joined, no connection can be added. DropConnections then wakes threads
// blocked in a handshake or read. The thread list is swapped out so that the joins run without the
// lock: Serve takes it to finish, and joining under it would deadlock.
LogLineServer::~LogLineServer() {
    m_stopping.store(true);
    m_acceptThread.join();
    DropConnections();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
    close(m_listener);
    if (m_context != nullptr) SSL_CTX_free(Context(m_context));
}

void LogLineServer::AcceptLoop() {
    BlockSigpipe();
    while (WaitReadable(m_listener, m_stopping)) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            // The counter is atomic, yet it is raised under the lock so that it cannot change
            // between a waiter's check and its sleep, which would lose the wake-up.
            std::lock_guard lock(m_mutex);
            ++m_attempts;
        }
        m_changed.notify_all();
        if (m_mode.load() == Mode::Refuse) {
            // Lingering with a time of zero makes close send a reset instead of an orderly end.
            const linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(fd);
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        // The connection is listed before its thread starts, so the erase at the end of Serve
        // finds it.
        std::lock_guard lock(m_mutex);
        m_open.push_back(connection);
        m_threads.emplace_back(&LogLineServer::Serve, this, connection);
    }
}

void LogLineServer::Serve(std::shared_ptr<Connection> connection) {
    BlockSigpipe();
    // Bounds each blocking receive, so a client that connects and stays silent cannot hold
    // SSL_accept for good.
    const timeval handshakeTimeout{5, 0};
    setsockopt(connection->fd, SOL_SOCKET, SO_RCVTIMEO, &handshakeTimeout, sizeof handshakeTimeout);
    while (m_mode.load() == Mode::Hold && !m_stopping.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool ok = !m_stopping.load();
    if (ok && m_context != nullptr) {
        connection->ssl = SSL_new(Context(m_context));
        SSL_set_fd(connection->ssl, connection->fd);
        ok = SSL_accept(connection->ssl) == 1;
        ERR_clear_error();
    }
    if (ok) {
        std::lock_guard lock(m_mutex);
        ++m_connections;
    }
    m_changed.notify_all();
    // Read once: a later SetMode does not affect a connection past this point. Drop matches
    // neither loop below and falls straight through to the close.
    const Mode mode = m_mode.load();
    if (ok && mode == Mode::Stall) {
        while (!m_stopping.load()) {
            // Asks only for the peer's closing, not for input, so unread data piles up in the
            // socket without waking the loop.
            pollfd p{connection->fd, POLLRDHUP, 0};
            if (poll(&p, 1, 50) > 0) break;
        }
    }
    while (ok && mode == Mode::Accept && WaitReadable(connection->fd, m_stopping)) {
        // 16384 bytes is the most plaintext a TLS record carries, so one SSL_read empties a record
        // and leaves nothing decrypted that poll could not see.
        char buffer[16384];
        const int n = connection->ssl != nullptr ? SSL_read(connection->ssl, buffer, sizeof buffer)
                                                 : static_cast<int>(read(connection->fd, buffer, sizeof buffer));
        if (n <= 0) break;
        AddBytes(*connection, buffer, static_cast<std::size_t>(n));
    }
    ERR_clear_error();
    // Closing under the lock keeps DropConnections from shutting down a descriptor number that has
    // already been closed and given to another socket.
    std::lock_guard lock(m_mutex);
    if (connection->ssl != nullptr) SSL_free(connection->ssl);
    connection->ssl = nullptr;
    close(connection->fd);
    connection->fd = -1;
    std::erase(m_open, connection);
}

void LogLineServer::AddBytes(Connection& connection, const char* data, std::size_t size) {
    connection.partial.append(data, size);
    std::lock_guard lock(m_mutex);
    std::size_t start = 0;
    // With "ab\ncd" held, "ab\n" is recorded and "cd" stays; a following "e\n" then completes
    // "cde\n".
    for (std::size_t end; (end = connection.partial.find('\n', start)) != std::string::npos; start = end + 1) {
        m_lines.push_back(connection.partial.substr(start, end + 1 - start));
    }
    connection.partial.erase(0, start);
    m_changed.notify_all();
}

std::vector<std::string> LogLineServer::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogLineServer::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Returns at once if the lines are already there; at the timeout the result is the condition's
    // last value.
    return m_changed.wait_for(lock, timeout, [&] { return m_lines.size() >= count; });
}

bool LogLineServer::WaitForAttempts(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_attempts.load() >= count; });
}

// Only shuts the sockets down; each Serve thread sees the end of its stream and closes its own
// descriptor.
void LogLineServer::DropConnections() {
    std::lock_guard lock(m_mutex);
    for (const auto& connection : m_open) {
        if (connection->fd >= 0) shutdown(connection->fd, SHUT_RDWR);
    }
}

}  // namespace pitlune::testing
