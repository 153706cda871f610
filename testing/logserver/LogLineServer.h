#pragma once
// A stand-in for the remote log service: accepts TLS (or plain TCP) connections on
// 127.0.0.1 at a port the system picks, and records every line it is sent. It can also
// refuse connections (reset at once), drop them (close right after the handshake) or stall
// them (complete the handshake, then never read), or hold them before the handshake, as a
// troubled service would.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::testing {

class LogLineServer {
public:
    // Hold keeps new connections waiting before the handshake until the mode changes.
    enum class Mode { Accept, Refuse, Drop, Stall, Hold };

    struct Options {
        bool tls = true;
        std::string certFile;
        std::string keyFile;
        // A small receive buffer makes a stalled connection fill up quickly.
        int receiveBuffer = 0;
    };

    explicit LogLineServer(Options options);
    ~LogLineServer();
    LogLineServer(const LogLineServer&) = delete;
    LogLineServer& operator=(const LogLineServer&) = delete;

    uint16_t Port() const { return m_port; }
    void SetMode(Mode mode) { m_mode.store(mode); }

    // Every complete line received, each with its line feed, in order of arrival.
    std::vector<std::string> Lines() const;
    // Waits (bounded) until at least `count` lines have arrived.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const;
    // Connections that were accepted (and, with TLS, completed their handshake).
    int Connections() const { return m_connections.load(); }
    // TCP connections that reached the listener, whatever became of them.
    int Attempts() const { return m_attempts.load(); }
    bool WaitForAttempts(int count, std::chrono::milliseconds timeout) const;
    // Closes every open connection.
    void DropConnections();

private:
    struct Connection;
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    void AddBytes(Connection& connection, const char* data, std::size_t size);

    Options m_options;
    void* m_context = nullptr;  // SSL_CTX
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<Mode> m_mode{Mode::Accept};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_attempts{0};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<std::shared_ptr<Connection>> m_open;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

}  // namespace pitlune::testing
