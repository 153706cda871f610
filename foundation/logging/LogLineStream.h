#pragma once
// One connection to the remote log service: a TCP socket, with TLS on top unless the settings
// ask for plain TCP, that takes whole lines. Connecting blocks (bounded by the connect
// time-out), so the remote log handler does it on a thread of its own; a line is written in
// one call that fails once the send time-out passes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

namespace pitlune {

// Where and how the remote log service is reached. The composition root fills it from the
// build's settings; nothing in the source holds a host or a token.
struct RemoteLogSettings {
    std::string host;   // host name of the service's TCP input; empty: the handler never connects
    uint16_t port = 10000;
    std::string token;  // the account token every line starts with; never logged
    std::string caFile; // certificates the service's must chain to; empty: the system's store
    bool plainTcp = false;  // send without TLS: only where the service cannot speak it
    std::chrono::milliseconds sendTimeout{5000};
    std::chrono::milliseconds connectTimeout{10000};
    // After three failed attempts a new one is made at most this often.
    std::chrono::seconds slowRetryInterval{300};
};

// Lets another thread stop a connect in progress: it sets the flag and shuts the socket down.
class ConnectAbort {
public:
    void Abort();
    bool Aborted() const { return m_aborted.load(); }
    // The socket being connected; the connecting thread publishes it before it blocks.
    void Publish(int fd);

private:
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_fd{-1};
};

class LogLineStream {
public:
    // A connected (and, with TLS, verified) stream, or null on any failure or abort.
    static std::unique_ptr<LogLineStream> Connect(const RemoteLogSettings& settings, ConnectAbort& abort);

    ~LogLineStream();
    LogLineStream(const LogLineStream&) = delete;
    LogLineStream& operator=(const LogLineStream&) = delete;

    // Writes the whole line; false on a failure or when the send time-out passes. Writers are
    // taken one at a time, each waiting for the one before at most the send time-out.
    bool WriteLine(std::string_view line);
    // Shuts the socket down from any thread, so that a blocked write returns.
    void Abort();

private:
    struct Tls;
    LogLineStream(int fd, std::unique_ptr<Tls> tls, std::chrono::milliseconds sendTimeout);

    int m_fd;
    std::unique_ptr<Tls> m_tls;
    std::chrono::milliseconds m_sendTimeout;
    // One writer at a time; the next waits for the gate at most the send time-out.
    std::mutex m_gate;
    std::condition_variable m_gateOpened;
    bool m_writing = false;
};

}  // namespace pitlune
