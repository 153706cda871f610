#pragma once
// The websocket client wrapper: one TLS websocket connection, reported to its four handlers.
//
// Threads: every network operation runs on the socket's I/O thread (SocketIoThread, one per
// socket manager), and so does every handler call but the close the game asks for, which is
// reported on the game's thread when it asks. The main thread only posts work there (connect,
// send, a blocking close, and the liveness check that the frame-driven ping countdown starts) or
// raises the close request that the I/O thread's close watch takes up. Handlers are
// called under the socket's handler lock and swapped under it by the thread that sets them, so
// a handler is never called after it was replaced, nor freed while it runs; and they are freed
// on the thread that sets or lets go of them (the game's main thread), never by the I/O work.
//
// Ownership: the socket the game holds is a handle. When its last copy goes, the handlers are
// taken off and freed on that thread (a close not yet reported reaches them first), and the
// connection is closed on the I/O thread, which keeps what it still needs until its last
// operation ends: the game never waits for the server, and the I/O thread never frees the
// game's objects.
//
// TLS: 1.2 or later, the chain verified against the CA file of the settings (the system's
// store without one), the name (or IP address) of the URL's host checked, SNI sent for names.
// The URL is read once, when the client is made; it is logged without its query (the query
// carries the bearer token).

#include "features/clubs/socket/GameSocket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace Quarn::SocketNetwork {

// The server details of one endpoint: the full websocket URL, computed at each read.
class IWebsocketServerDetails {
public:
    virtual ~IWebsocketServerDetails() = default;
    virtual std::string Url() const = 0;
};

struct GameWebSocketSettings {
    std::string caFile;                  // the CA to trust; empty: the system's store
    double handshakeLimitSeconds = 10.0;  // frame time a connect may take before it fails
    double pingTimeoutSeconds = 5.0;      // wait for the pong, on the I/O thread's clock
    double closeWaitSeconds = 1.0;        // how long a close waits for the server's answer before dropping TCP
    // The largest message read: a 50-member Sync or a page of chat history is a few tens of KiB.
    // A larger one closes the socket (1009) before its body reaches the main thread.
    std::size_t readMessageMaxBytes = 256 * 1024;
    // The most bytes waiting to be written; a send beyond it closes the socket. Outgoing messages
    // are a chat line or a channel request (well under 4 KiB each).
    std::size_t writeQueueMaxBytes = 256 * 1024;
};

// A countdown in frame time; the socket's ping interval.
class CountdownTimer {
public:
    CountdownTimer(float maxTime, bool startAtMaxTime)
        : m_maxTime(maxTime), m_currentTime(startAtMaxTime ? maxTime : 0.0f) {}
    virtual ~CountdownTimer() = default;

    // True when a period finished in this call (at most one; an overshoot is not carried).
    bool Update(float dt);
    void ResetCurrentTime() { m_currentTime = m_maxTime; }
    void SetMaxTime(float maxTime) { m_maxTime = maxTime; }
    bool HasFinishedCountdown() const { return m_currentTime <= 0.0f; }
    float CurrentTime() const { return m_currentTime; }

    bool DoCountdown = false;
    bool DoResetTimeOnFinish = true;

protected:
    virtual void OnFinishCountdown() {}

private:
    float m_maxTime;
    float m_currentTime;
};

class ActionCountdownTimer : public CountdownTimer {
public:
    ActionCountdownTimer(float maxTime, bool startAtMaxTime, std::function<void()> action)
        : CountdownTimer(maxTime, startAtMaxTime), m_action(std::move(action)) {}

protected:
    void OnFinishCountdown() override {
        if (m_action) m_action();
    }

private:
    std::function<void()> m_action;
};

// The I/O thread that runs the sockets of one socket manager. Sockets and the work posted for
// them hold it, so the last owner may let go on the I/O thread itself (a close finishing after
// its manager went): the thread then stops and frees its io_context once run() returned, and is
// joined by the next I/O thread made or at exit.
class SocketIoThread {
public:
    SocketIoThread();
    ~SocketIoThread();
    SocketIoThread(const SocketIoThread&) = delete;
    SocketIoThread& operator=(const SocketIoThread&) = delete;

    struct Impl;
    Impl& Get() { return *m_impl; }
    bool OnThisThread() const;
    // Runs the work on the I/O thread.
    void Post(std::function<void()> work);

private:
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<std::atomic<bool>> m_done;  // set by the thread as it ends
};

class IGameSocketUpdateable : public IGameSocket {
public:
    virtual void Update(float dt) = 0;
};

class GameWebSocket : public IGameSocketUpdateable {
public:
    static constexpr const char* FAILED_TO_SEND_DATA_MSG = "Failed to send data.";
    static constexpr const char* SECURE_WEBSOCKET_SCHEME = "wss";

    struct Handlers {
        std::shared_ptr<IGameSocketConnectionHandler> connection;
        std::shared_ptr<IGameSocketDataReceiveHandler> receive;
        std::shared_ptr<IGameSocketDataSendHandler> send;
        std::shared_ptr<IGameSocketErrorHandler> error;
    };

    static std::shared_ptr<GameWebSocket> Create(std::shared_ptr<SocketIoThread> io,
                                                 std::shared_ptr<const IWebsocketServerDetails> serverDetails,
                                                 float pingIntervalTimeSecs, GameWebSocketSettings settings = {});
    ~GameWebSocket() override;

    // Missing handlers are not called. Applied at once; ignored once the socket's last call (its
    // close) was made. The handlers replaced are freed on the calling thread.
    void SetConnectionHandlers(Handlers handlers);

    GameSocketState State() const override { return m_state.load(); }
    bool HasError() const override { return m_hasError.load(); }
    // Connect blocks until the opening handshake has succeeded or failed (bounded by the
    // handshake limit in real time); ConnectAsync returns at once.
    void Connect() override;
    void ConnectAsync() override;
    // Both report "Normal close" to the handlers on the calling thread, as their last call.
    // Close then waits at most the close wait while the I/O thread closes the connection;
    // CloseAsync only raises the close request, which the I/O thread's close watch takes up
    // within its period (the game's frame thread uses only CloseAsync: it makes no system call
    // and wakes no thread). A second close is ignored.
    void Close() override;
    void CloseAsync() override;
    void SendText(std::string_view messageType, std::string data) override;
    // Main thread, once per frame: the ping countdown and the handshake limit, in frame time.
    void Update(float dt) override;

    int32_t CurrentPingTime() const { return m_currentPingTime.load(); }

    struct Impl;

private:
    GameWebSocket(std::shared_ptr<SocketIoThread> io, std::shared_ptr<const IWebsocketServerDetails> serverDetails,
                  float pingIntervalTimeSecs, GameWebSocketSettings settings);
    std::shared_ptr<GameWebSocket> Self() { return m_self.lock(); }
    // The game's last handle went: the handlers go on this thread, the connection on the I/O thread.
    void Release();
    // Calls the handlers under the handler lock unless the last call was made; `last` makes it the last.
    template <typename F>
    void Notify(bool last, F&& call);
    bool CallbacksRemoved();
    void StartConnect(std::function<void()> done);
    // Raises the close request and reports the close; `done` (a waiting caller) hands it over at once.
    void StartClose(std::function<void()> done);
    void WatchForClose();
    void RunClose(std::function<void()> done);
    void Drop(const std::string& reason, GameCloseStatusCode code);
    void TestSocketIsAlive();

    std::shared_ptr<SocketIoThread> m_io;
    std::shared_ptr<const IWebsocketServerDetails> m_serverDetails;
    GameWebSocketSettings m_settings;
    std::unique_ptr<Impl> m_impl;  // touched on the I/O thread only
    std::weak_ptr<GameWebSocket> m_self;  // the I/O work's hold, which its operations copy

    std::recursive_mutex m_handlersMutex;
    Handlers m_handlers;               // under m_handlersMutex
    bool m_callbacksRemoved = false;   // under m_handlersMutex: the last call was made

    ActionCountdownTimer m_pingIntervalTimer;  // main thread
    std::atomic<bool> m_doCountdown{false};    // switched by the I/O thread, read by the main thread
    std::atomic<GameSocketState> m_state{GameSocketState::NOT_CONNECTED};
    std::atomic<bool> m_hasError{false};
    std::atomic<bool> m_clientMade{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<int32_t> m_currentPingTime{0};
    double m_connectingFor = 0.0;  // main thread: frame time spent connecting
    bool m_handshakeLimitHit = false;
};

// A websocket URL's parts.
struct WebSocketUrl {
    std::string scheme;  // lower case
    std::string host;
    std::string port;
    std::string target;  // path and query
    static std::optional<WebSocketUrl> Parse(std::string_view url);
};

}  // namespace Quarn::SocketNetwork
