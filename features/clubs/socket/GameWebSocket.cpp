#include "features/clubs/socket/GameWebSocket.h"

#include "features/clubs/socket/SocketHandlers.h"
#include "features/clubs/socket/SocketLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Quarn::SocketNetwork {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// A message is read in pieces of at most this size, so the read bound holds within one piece.
constexpr std::size_t kReadChunkBytes = 16 * 1024;

constexpr const char* kInterrupted = "An interruption has occurred while attempting to connect.";

// How often the I/O thread looks for a close the game asked for, while a connection is opening or
// open: the game's frame only raises a flag (waking the I/O thread would cost the frame a system
// call), so a close reaches the server within this period.
constexpr auto kCloseWatchPeriod = std::chrono::milliseconds(20);

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

bool CountdownTimer::Update(float dt) {
    if (!DoCountdown) return false;
    m_currentTime -= dt;
    if (m_currentTime > 0.0f) return false;
    m_currentTime = 0.0f;
    OnFinishCountdown();
    if (DoResetTimeOnFinish) m_currentTime = m_maxTime;
    return true;
}

std::optional<WebSocketUrl> WebSocketUrl::Parse(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    WebSocketUrl out;
    for (char c : url.substr(0, schemeEnd)) out.scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    std::string_view rest = url.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, pathStart);
    out.target = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (!out.target.empty() && out.target[0] == '?') out.target.insert(out.target.begin(), '/');
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        out.host = std::string(authority.substr(0, colon));
        out.port = std::string(authority.substr(colon + 1));
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    } else {
        out.host = std::string(authority);
        out.port = out.scheme == "wss" ? "443" : "80";
    }
    if (out.host.empty()) return std::nullopt;
    return out;
}

struct SocketIoThread::Impl {
    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    std::thread thread;
    std::thread::id id;
    bool orphaned = false;  // set and read on the I/O thread only
};

namespace {

// Every I/O thread of the process. A thread whose last owner let go on the thread itself frees
// its io_context when its run() returns and is joined later: when the next I/O thread is made,
// or at exit. At exit the process first waits (a bounded time) for the I/O threads still
// finishing a close, so none of them runs while the TLS library and the other statics are torn
// down: the wait is registered after the TLS library's own exit handler, so it runs before it.
// The registry itself is never freed: a thread that outlives the wait may still report to it.
class IoThreads {
public:
    static IoThreads& Get() {
        static IoThreads* const threads = [] {
            OPENSSL_init_ssl(0, nullptr);
            auto* made = new IoThreads;
            std::atexit([] { Get().WaitAtExit(); });
            return made;
        }();
        return *threads;
    }

    void Started() {
        std::lock_guard lock(m_mutex);
        ++m_live;
        JoinFinishedLocked();
    }
    // The owner joined the thread.
    void Joined() {
        std::lock_guard lock(m_mutex);
        --m_live;
        m_changed.notify_all();
    }
    // The owner let go on the thread itself: it ends alone.
    void Retire(std::thread thread, std::shared_ptr<std::atomic<bool>> done) {
        std::lock_guard lock(m_mutex);
        --m_live;
        m_retired.push_back({std::move(thread), std::move(done)});
    }
    // A retired thread's run() returned and its io_context is freed: it is marked done under the
    // lock, so a start that joins it (holding the lock) waits only for its return, never for this.
    void Finished(std::atomic<bool>& done) {
        std::lock_guard lock(m_mutex);
        done.store(true);
        m_changed.notify_all();
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinFinishedLocked() {
        std::erase_if(m_retired, [](Entry& entry) {
            if (!entry.done->load()) return false;
            entry.thread.join();
            return true;
        });
    }

    void WaitAtExit() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2), [this] {
            if (m_live > 0) return false;
            for (const auto& entry : m_retired) {
                if (!entry.done->load()) return false;
            }
            return true;
        });
        for (auto& entry : m_retired) {
            if (entry.done->load()) {
                entry.thread.join();
            } else {
                entry.thread.detach();
            }
        }
        m_retired.clear();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_live = 0;  // threads whose SocketIoThread exists
    std::vector<Entry> m_retired;
};

}  // namespace

SocketIoThread::SocketIoThread() : m_impl(std::make_unique<Impl>()) {
    IoThreads::Get().Started();
    m_done = std::make_shared<std::atomic<bool>>(false);
    m_impl->thread = std::thread([impl = m_impl.get(), done = m_done] {
        impl->ioc.run();
        // Stopped by an owner that let go here: the io_context is this thread's to free.
        if (impl->orphaned) {
            delete impl;
            IoThreads::Get().Finished(*done);
            return;
        }
        done->store(true);
    });
    m_impl->id = m_impl->thread.get_id();
}

SocketIoThread::~SocketIoThread() {
    m_impl->work.reset();
    m_impl->ioc.stop();
    if (m_impl->id == std::this_thread::get_id()) {
        // The last owner let go inside a handler: run() returns once it ends, and the thread
        // frees the io_context then.
        m_impl->orphaned = true;
        IoThreads::Get().Retire(std::move(m_impl->thread), m_done);
        static_cast<void>(m_impl.release());
        return;
    }
    if (m_impl->thread.joinable()) m_impl->thread.join();
    IoThreads::Get().Joined();
}

bool SocketIoThread::OnThisThread() const { return m_impl->id == std::this_thread::get_id(); }

void SocketIoThread::Post(std::function<void()> work) { net::post(m_impl->ioc, std::move(work)); }

struct GameWebSocket::Impl {
    explicit Impl(net::io_context& context)
        : ioc(context), resolver(context), pingTimer(context), closeTimer(context), closeWatch(context) {}

    using Stream = websocket::stream<net::ssl::stream<beast::tcp_stream>>;

    net::io_context& ioc;
    // Made on the I/O thread when the connection starts: a TLS context is costly to make (the
    // TLS library looks up its algorithms), and sockets are asked for on the main thread.
    std::optional<ssl::context> sslContext;
    std::unique_ptr<Stream> stream;
    tcp::resolver resolver;
    beast::flat_buffer buffer;
    websocket::response_type handshakeResponse;
    std::deque<std::pair<std::string, std::string>> writes;
    bool writing = false;
    net::steady_timer pingTimer;
    bool pinging = false;
    std::chrono::steady_clock::time_point pingStart;
    net::steady_timer closeTimer;
    // Looks for the game's close request every kCloseWatchPeriod while the connection is opening
    // or open; its wait holds the socket, and ends with the connection.
    net::steady_timer closeWatch;
    bool closeStarted = false;  // the close's work began (once)
    std::vector<std::function<void()>> closeWaiters;  // the blocking closes waiting for its end
    bool connectReported = false;
    bool limitHit = false;  // the handshake limit ended the attempt
    std::function<void()> connectDone;
    WebSocketUrl url;
    std::string urlForLog;
    int32_t sentBytes = 0;
    std::size_t queuedBytes = 0;  // bytes in writes
};

std::shared_ptr<GameWebSocket> GameWebSocket::Create(std::shared_ptr<SocketIoThread> io,
                                                     std::shared_ptr<const IWebsocketServerDetails> serverDetails,
                                                     float pingIntervalTimeSecs, GameWebSocketSettings settings) {
    // Two holds on one socket: the I/O work's (every operation in flight keeps it) and the game's,
    // handed out here. When the game's last handle goes, Release runs on that (the main) thread
    // and the handlers are freed there; the I/O work's hold ends with its last operation.
    std::shared_ptr<GameWebSocket> core(
        new GameWebSocket(std::move(io), std::move(serverDetails), pingIntervalTimeSecs, std::move(settings)));
    core->m_self = core;
    GameWebSocket* socket = core.get();
    return std::shared_ptr<GameWebSocket>(socket, [core = std::move(core)](GameWebSocket* released) mutable {
        released->Release();
        core.reset();
    });
}

GameWebSocket::GameWebSocket(std::shared_ptr<SocketIoThread> io,
                             std::shared_ptr<const IWebsocketServerDetails> serverDetails, float pingIntervalTimeSecs,
                             GameWebSocketSettings settings)
    : m_io(std::move(io)),
      m_serverDetails(std::move(serverDetails)),
      m_settings(std::move(settings)),
      m_impl(std::make_unique<Impl>(m_io->Get().ioc)),
      m_pingIntervalTimer(pingIntervalTimeSecs, true, [this] { TestSocketIsAlive(); }) {}

GameWebSocket::~GameWebSocket() {
    // The TLS stream and its context are freed on the I/O thread, which alone touches them:
    // freeing a context that holds the system's CA store is costly, and a socket with no I/O
    // work left goes with the game's last handle, on the main thread. The handlers went then.
    Impl& impl = *m_impl;
    if (!impl.stream && !impl.sslContext) return;
    if (m_io->OnThisThread()) return;
    try {
        net::post(m_io->Get().ioc, [io = m_io, stream = std::move(impl.stream), context = std::move(impl.sslContext)]() mutable {
            stream.reset();
            context.reset();
        });
    } catch (...) {
        // Not handed over: freed here with the rest.
    }
}

void GameWebSocket::SetConnectionHandlers(Handlers handlers) {
    std::lock_guard lock(m_handlersMutex);
    if (!m_callbacksRemoved) std::swap(m_handlers, handlers);
}  // the handlers replaced (or refused after the last call) are freed here, on the caller's thread

void GameWebSocket::Release() {
    Handlers released;
    {
        std::lock_guard lock(m_handlersMutex);
        // A socket let go before its close reached the handlers reports it now, as CloseAsync would.
        if (!m_callbacksRemoved && m_clientMade.load() && m_handlers.connection) {
            m_handlers.connection->OnClose(*this, NormalCloseMessage(), GameCloseStatusCode::Normal);
        }
        m_callbacksRemoved = true;
        released = std::exchange(m_handlers, {});
    }
    // The connection ends on the I/O thread (a close already started goes on); nothing waits here.
    StartClose({});
}

template <typename F>
void GameWebSocket::Notify(bool last, F&& call) {
    std::lock_guard lock(m_handlersMutex);
    if (m_callbacksRemoved) return;
    if (last) m_callbacksRemoved = true;
    call(m_handlers);
}

bool GameWebSocket::CallbacksRemoved() {
    std::lock_guard lock(m_handlersMutex);
    return m_callbacksRemoved;
}

void GameWebSocket::Connect() {
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    StartConnect([promise] { promise->set_value(); });
    future.wait_for(Seconds(m_settings.handshakeLimitSeconds));
}

void GameWebSocket::ConnectAsync() { StartConnect({}); }

void GameWebSocket::StartConnect(std::function<void()> done) {
    if (m_clientMade.exchange(true)) {
        if (done) done();
        return;
    }
    // The URL is read once, here, so the connection carries the token of this moment.
    const std::string url = m_serverDetails ? m_serverDetails->Url() : std::string();
    m_hasError.store(false);
    m_state.store(GameSocketState::CONNECTING);
    m_connectingFor = 0.0;
    SocketLog::Log("GameWebSocket: attempting a connection to " + WithoutQuery(url));
    net::post(m_io->Get().ioc, [self = Self(), url, done = std::move(done)]() mutable {
        Impl& impl = *self->m_impl;
        impl.connectDone = std::move(done);
        impl.urlForLog = WithoutQuery(url);
        if (self->m_closeRequested.load()) {
            // Closed before the attempt began: it never starts.
            self->m_state.store(GameSocketState::CLOSED);
            impl.closeStarted = true;
            if (impl.connectDone) std::exchange(impl.connectDone, {})();
            return;
        }
        self->WatchForClose();
        auto fail = [self](const std::string& detail) {
            Impl& i = *self->m_impl;
            if (i.connectReported) return;
            i.connectReported = true;
            const std::string why = i.limitHit ? "the opening handshake did not complete within " +
                                                     std::to_string(self->m_settings.handshakeLimitSeconds) + " s"
                                               : detail;
            self->m_hasError.store(true);
            self->m_doCountdown.store(false);
            self->m_state.store(GameSocketState::CLOSED);
            i.closeWatch.cancel();
            self->Notify(true, [&](const Handlers& h) {
                if (h.error) {
                    h.error->OnError(*self, std::string(kInterrupted) + " Exception = " + why,
                                     GameSocketErrorCode::ISSUE_CONNECTING_TO_SERVER);
                }
                if (h.connection) h.connection->OnClose(*self, why, GameCloseStatusCode::Abnormal);
            });
            if (i.stream) {
                beast::error_code ignored;
                beast::get_lowest_layer(*i.stream).socket().close(ignored);
            }
            if (i.connectDone) std::exchange(i.connectDone, {})();
        };
        const auto parsed = WebSocketUrl::Parse(url);
        if (!parsed || parsed->scheme != SECURE_WEBSOCKET_SCHEME) {
            fail("the URL is no secure websocket URL: " + impl.urlForLog);
            return;
        }
        impl.url = *parsed;
        try {
            ssl::context& sslContext = impl.sslContext.emplace(ssl::context::tls_client);
            SSL_CTX_set_min_proto_version(sslContext.native_handle(), TLS1_2_VERSION);
            sslContext.set_verify_mode(ssl::verify_peer);
            if (!self->m_settings.caFile.empty()) {
                sslContext.load_verify_file(self->m_settings.caFile);
            } else {
                sslContext.set_default_verify_paths();
            }
            impl.stream = std::make_unique<Impl::Stream>(impl.ioc, sslContext);
            SSL* sslHandle = impl.stream->next_layer().native_handle();
            X509_VERIFY_PARAM* param = SSL_get0_param(sslHandle);
            beast::error_code addressError;
            net::ip::make_address(impl.url.host, addressError);
            if (!addressError) {
                X509_VERIFY_PARAM_set1_ip_asc(param, impl.url.host.c_str());
            } else {
                X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
                X509_VERIFY_PARAM_set1_host(param, impl.url.host.c_str(), 0);
                SSL_set_tlsext_host_name(sslHandle, impl.url.host.c_str());
            }
        } catch (const std::exception& e) {
            fail(std::string("TLS setup failed: ") + e.what());
            return;
        }
        impl.resolver.async_resolve(impl.url.host, impl.url.port, [self, fail](beast::error_code ec,
                                                                              tcp::resolver::results_type results) {
            Impl& i = *self->m_impl;
            if (ec || self->CallbacksRemoved()) return fail(ec ? ec.message() : "closed");
            beast::get_lowest_layer(*i.stream).async_connect(results, [self, fail](beast::error_code ec2,
                                                                                    const tcp::endpoint&) {
                Impl& j = *self->m_impl;
                if (ec2 || self->CallbacksRemoved()) return fail(ec2 ? ec2.message() : "closed");
                j.stream->next_layer().async_handshake(ssl::stream_base::client, [self, fail](beast::error_code ec3) {
                    Impl& k = *self->m_impl;
                    if (ec3 || self->CallbacksRemoved()) return fail(ec3 ? "TLS: " + ec3.message() : "closed");
                    websocket::stream_base::timeout timeouts{};
                    timeouts.handshake_timeout = std::chrono::seconds(30);
                    timeouts.idle_timeout = websocket::stream_base::none();
                    timeouts.keep_alive_pings = false;
                    k.stream->set_option(timeouts);
                    // The bound is kept by the read loop, which stops reading a message past it;
                    // the stream's own limit (twice the bound) only ends frames whose header
                    // already says they are larger, before any of their bytes are read.
                    k.stream->read_message_max(2 * self->m_settings.readMessageMaxBytes);
                    k.stream->control_callback([weak = std::weak_ptr<GameWebSocket>(self)](
                                                   websocket::frame_type kind, beast::string_view) {
                        auto s = weak.lock();
                        if (!s || kind != websocket::frame_type::pong) return;
                        Impl& p = *s->m_impl;
                        if (!p.pinging) return;
                        p.pinging = false;
                        p.pingTimer.cancel();
                        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - p.pingStart)
                                            .count();
                        s->m_currentPingTime.store(static_cast<int32_t>(ms / 2));
                        s->Notify(false, [&](const Handlers& h) {
                            if (auto* pingable = dynamic_cast<IGameSocketConnectionHandlerPingable*>(h.connection.get())) {
                                pingable->OnPingSuccess(*s, static_cast<int32_t>(ms / 2));
                            }
                        });
                        s->m_doCountdown.store(true);
                    });
                    const std::string host = k.url.host + ":" + k.url.port;
                    k.stream->async_handshake(k.handshakeResponse, host, k.url.target, [self, fail](beast::error_code ec4) {
                        Impl& h = *self->m_impl;
                        if (ec4 || self->CallbacksRemoved()) {
                            if (!ec4) return fail("closed");
                            const int status = static_cast<int>(h.handshakeResponse.result_int());
                            return fail(status ? "the server answered the upgrade with HTTP status " + std::to_string(status)
                                               : ec4.message());
                        }
                        h.connectReported = true;
                        self->m_state.store(GameSocketState::CONNECTED);
                        self->Notify(false, [&](const Handlers& hs) {
                            if (hs.connection) hs.connection->OnOpen(*self);
                        });
                        self->m_doCountdown.store(true);
                        if (h.connectDone) std::exchange(h.connectDone, {})();
                        // The read loop.
                        auto read = std::make_shared<std::function<void()>>();
                        *read = [self, read] {
                            Impl& r = *self->m_impl;
                            r.stream->async_read_some(r.buffer, kReadChunkBytes, [self, read](beast::error_code ec5, std::size_t) {
                                Impl& q = *self->m_impl;
                                if (ec5) {
                                    self->m_doCountdown.store(false);
                                    self->Notify(true, [&](const Handlers& h) {
                                        std::string reason = ec5.message();
                                        auto code = GameCloseStatusCode::Abnormal;  // dropped without a close frame
                                        if (ec5 == websocket::error::closed) {
                                            reason = std::string(q.stream->reason().reason.c_str());
                                            code = static_cast<GameCloseStatusCode>(q.stream->reason().code);
                                        }
                                        if (h.connection) h.connection->OnClose(*self, reason, code);
                                    });
                                    self->m_state.store(GameSocketState::CLOSED);
                                    q.pingTimer.cancel();
                                    q.closeTimer.cancel();
                                    q.closeWatch.cancel();
                                    beast::error_code ignored;
                                    beast::get_lowest_layer(*q.stream).socket().close(ignored);
                                    *read = nullptr;  // ends the loop's self-reference
                                    return;
                                }
                                if (q.buffer.size() > self->m_settings.readMessageMaxBytes) {
                                    // What was read of it goes unparsed; the connection ends here.
                                    SocketLog::Error("GameWebSocket: a message above " +
                                                     std::to_string(self->m_settings.readMessageMaxBytes) +
                                                     " bytes arrived from " + q.urlForLog + "; the socket closes.");
                                    q.buffer.clear();
                                    q.buffer.shrink_to_fit();
                                    self->Drop("The message is larger than " +
                                                   std::to_string(self->m_settings.readMessageMaxBytes) + " bytes",
                                               GameCloseStatusCode::TooBig);
                                    *read = nullptr;
                                    return;
                                }
                                if (!q.stream->is_message_done()) return (*read)();
                                const std::string data = beast::buffers_to_string(q.buffer.data());
                                const bool text = q.stream->got_text();
                                q.buffer.consume(q.buffer.size());
                                self->Notify(false, [&](const Handlers& h) {
                                    if (!h.receive) return;
                                    try {
                                        if (text) {
                                            h.receive->OnDataReceiveSuccess(*self, data, {});
                                        } else {
                                            h.receive->OnDataReceiveSuccess(
                                                *self, std::string(),
                                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()),
                                                                         data.size()));
                                        }
                                    } catch (const std::exception& e) {
                                        if (!h.error) return;
                                        h.error->OnError(*self, std::string("The receive handler failed. Exception = ") + e.what(),
                                                         GameSocketErrorCode::GENERAL_ERROR);
                                    }
                                });
                                (*read)();
                            });
                        };
                        (*read)();
                    });
                });
            });
        });
    });
}

void GameWebSocket::SendText(std::string_view messageType, std::string data) {
    if (data.empty()) return;
    net::post(m_io->Get().ioc, [self = Self(), type = std::string(messageType), data = std::move(data)]() mutable {
        Impl& impl = *self->m_impl;
        impl.sentBytes = static_cast<int32_t>(data.size());
        // A send after the close was asked for is not written, though the close watch may not
        // have started the close yet.
        if (!impl.stream || self->m_state.load() != GameSocketState::CONNECTED || self->m_closeRequested.load()) {
            self->Notify(false, [&](const Handlers& h) {
                if (h.error) {
                    h.error->OnError(*self, "Trying to send while socket is not connected", GameSocketErrorCode::INVALID_OPERATION);
                }
            });
            return;
        }
        if (impl.queuedBytes + data.size() > self->m_settings.writeQueueMaxBytes) {
            // The server is not taking what is sent: the connection fails rather than grow.
            SocketLog::Error("GameWebSocket: more than " + std::to_string(self->m_settings.writeQueueMaxBytes) +
                             " bytes wait to be written to " + impl.urlForLog + "; the socket closes.");
            self->Notify(false, [&](const Handlers& h) {
                if (h.send) h.send->OnSendFailure(*self, type, FAILED_TO_SEND_DATA_MSG);
            });
            self->Drop("The write queue is full", GameCloseStatusCode::PolicyViolation);
            return;
        }
        impl.queuedBytes += data.size();
        impl.writes.emplace_back(type, std::move(data));
        const std::string& queued = impl.writes.back().second;
        self->Notify(false, [&](const Handlers& h) {
            if (h.send) {
                h.send->OnSendBegin(*self, type,
                                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(queued.data()), queued.size()));
            }
        });
        if (impl.writing) return;
        auto write = std::make_shared<std::function<void()>>();
        impl.writing = true;
        // One write at a time; the completion starts the next one.
        *write = [self, write] {
            Impl& w = *self->m_impl;
            w.stream->text(true);
            w.stream->async_write(net::buffer(w.writes.front().second), [self, write](beast::error_code ec, std::size_t) {
                Impl& c = *self->m_impl;
                if (c.writes.empty()) {  // dropped meanwhile (the queue was cleared)
                    c.writing = false;
                    *write = nullptr;
                    return;
                }
                const std::string type = c.writes.front().first;
                c.queuedBytes -= c.writes.front().second.size();
                c.writes.pop_front();
                self->Notify(false, [&](const Handlers& h) {
                    if (!h.send) return;
                    if (ec) {
                        h.send->OnSendFailure(*self, type, FAILED_TO_SEND_DATA_MSG);
                    } else {
                        h.send->OnSendSuccess(*self, type, c.sentBytes);
                    }
                });
                if (ec) {
                    c.writes.clear();
                    c.queuedBytes = 0;
                }
                if (c.writes.empty()) {
                    c.writing = false;
                    *write = nullptr;  // ends the loop's self-reference (not from inside it)
                    return;
                }
                (*write)();
            });
        };
        (*write)();
    });
}

void GameWebSocket::Close() {
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    StartClose([promise] { promise->set_value(); });
    // The close itself gives up after the close wait; this adds a margin for the I/O thread.
    future.wait_for(Seconds(m_settings.closeWaitSeconds + 0.5));
}

void GameWebSocket::CloseAsync() { StartClose({}); }

void GameWebSocket::StartClose(std::function<void()> done) {
    if (!m_clientMade.load() || m_closeRequested.exchange(true)) {
        if (done) done();
        return;
    }
    m_doCountdown.store(false);
    // An open connection reads as closing from now on, so the game sees its socket closing in the
    // frame that asked (the pause, the leave); the close handshake itself runs on the I/O thread.
    GameSocketState open = GameSocketState::CONNECTED;
    m_state.compare_exchange_strong(open, GameSocketState::CLOSING);
    // The close is reported here, on the caller's thread, and is the handlers' last call; the
    // connection itself ends on the I/O thread.
    Notify(true, [&](const Handlers& h) {
        if (h.connection) h.connection->OnClose(*this, NormalCloseMessage(), GameCloseStatusCode::Normal);
    });
    // A caller that waits hands the close over at once; the game's frame (no one waits) leaves
    // it to the I/O thread's close watch, which sees the flag within its period.
    if (!done) return;
    net::post(m_io->Get().ioc, [self = Self(), done = std::move(done)]() mutable { self->RunClose(std::move(done)); });
}

void GameWebSocket::WatchForClose() {
    // I/O thread, while the connection opens and while it is open.
    Impl& impl = *m_impl;
    impl.closeWatch.expires_after(kCloseWatchPeriod);
    impl.closeWatch.async_wait([self = Self()](beast::error_code ec) {
        if (ec == net::error::operation_aborted) return;
        Impl& w = *self->m_impl;
        if (w.closeStarted) return;
        if (self->m_closeRequested.load()) return self->RunClose({});
        const GameSocketState state = self->m_state.load();
        // Closing without the flag seen yet: the close was asked between the two reads above.
        if (state == GameSocketState::CONNECTING || state == GameSocketState::CONNECTED || state == GameSocketState::CLOSING) {
            self->WatchForClose();
        }
    });
}

void GameWebSocket::RunClose(std::function<void()> done) {
    // I/O thread: the close's work, once; the handlers heard it when it was asked for.
    Impl& impl = *m_impl;
    if (done) impl.closeWaiters.push_back(std::move(done));
    auto finish = [self = Self()] {
        for (auto& waiter : std::exchange(self->m_impl->closeWaiters, {})) waiter();
    };
    if (impl.closeStarted) {
        // Begun already (by the close watch): a waiting caller hears its end.
        if (m_state.load() == GameSocketState::CLOSED) finish();
        return;
    }
    impl.closeStarted = true;
    impl.closeWatch.cancel();
    impl.pinging = false;
    impl.pingTimer.cancel();
    const GameSocketState state = m_state.load();
    if (!impl.stream || state == GameSocketState::CLOSED) {
        m_state.store(GameSocketState::CLOSED);
        finish();
        return;
    }
    auto drop = [self = Self()] {
        beast::error_code ignored;
        beast::get_lowest_layer(*self->m_impl->stream).socket().close(ignored);
        self->m_state.store(GameSocketState::CLOSED);
    };
    if (state != GameSocketState::CONNECTED && state != GameSocketState::CLOSING) {
        impl.resolver.cancel();
        drop();  // a connect in progress ends here; its callbacks are gone
        finish();
        return;
    }
    m_state.store(GameSocketState::CLOSING);
    impl.closeTimer.expires_after(Seconds(m_settings.closeWaitSeconds));
    impl.closeTimer.async_wait([drop, finish](beast::error_code ec) {
        if (ec == net::error::operation_aborted) return;
        drop();  // the server did not answer the close in time
        finish();
    });
    impl.stream->async_close(websocket::close_code::normal, [self = Self(), drop, finish](beast::error_code) {
        self->m_impl->closeTimer.cancel();
        drop();
        finish();
    });
}

void GameWebSocket::Drop(const std::string& reason, GameCloseStatusCode code) {
    // I/O thread: the connection fails at once, reported like a server's drop.
    Impl& impl = *m_impl;
    m_doCountdown.store(false);
    Notify(true, [&](const Handlers& h) {
        if (h.connection) h.connection->OnClose(*this, reason, code);
    });
    m_state.store(GameSocketState::CLOSED);
    impl.pinging = false;
    impl.pingTimer.cancel();
    impl.closeTimer.cancel();
    impl.closeWatch.cancel();
    // A write in flight keeps its buffer until it completes (it fails on the closed socket).
    const std::size_t keep = impl.writing && !impl.writes.empty() ? 1 : 0;
    impl.writes.erase(impl.writes.begin() + static_cast<std::ptrdiff_t>(keep), impl.writes.end());
    impl.queuedBytes = keep ? impl.writes.front().second.size() : 0;
    if (impl.stream) {
        beast::error_code ignored;
        beast::get_lowest_layer(*impl.stream).socket().close(ignored);
    }
}

void GameWebSocket::TestSocketIsAlive() {
    if (!m_clientMade.load()) return;
    m_doCountdown.store(false);
    net::post(m_io->Get().ioc, [self = Self()] {
        Impl& impl = *self->m_impl;
        const GameSocketState state = self->m_state.load();
        if (!impl.stream || self->m_closeRequested.load() ||
            (state != GameSocketState::CONNECTED && state != GameSocketState::CLOSING))
            return;
        impl.pinging = true;
        impl.pingStart = std::chrono::steady_clock::now();
        impl.stream->async_ping({}, [](beast::error_code) {});
        impl.pingTimer.expires_after(Seconds(self->m_settings.pingTimeoutSeconds));
        impl.pingTimer.async_wait([self](beast::error_code ec) {
            Impl& p = *self->m_impl;
            if (ec == net::error::operation_aborted || !p.pinging) return;
            p.pinging = false;
            self->Notify(false, [&](const Handlers& h) {
                if (auto* pingable = dynamic_cast<IGameSocketConnectionHandlerPingable*>(h.connection.get())) {
                    pingable->OnPingFail(*self, self->m_currentPingTime.load());
                } else if (h.error) {
                    h.error->OnError(*self, "Ping timeout", GameSocketErrorCode::PING_TIMEOUT);
                }
            });
            self->m_doCountdown.store(true);
        });
    });
}

void GameWebSocket::Update(float dt) {
    const GameSocketState state = m_state.load();
    if (state == GameSocketState::CONNECTING && m_clientMade.load()) {
        m_connectingFor += dt;
        if (!m_handshakeLimitHit && m_connectingFor >= m_settings.handshakeLimitSeconds) {
            m_handshakeLimitHit = true;
            // The attempt fails like a refused connection: error, then an abnormal close.
            net::post(m_io->Get().ioc, [self = Self()] {
                Impl& impl = *self->m_impl;
                if (self->m_state.load() != GameSocketState::CONNECTING || !impl.stream) return;
                impl.limitHit = true;
                impl.resolver.cancel();
                beast::error_code ignored;
                beast::get_lowest_layer(*impl.stream).socket().close(ignored);
            });
        }
        return;
    }
    if (state != GameSocketState::CONNECTED && state != GameSocketState::CLOSING) return;
    m_pingIntervalTimer.DoCountdown = m_doCountdown.load();
    m_pingIntervalTimer.Update(dt);
}

}  // namespace Quarn::SocketNetwork
