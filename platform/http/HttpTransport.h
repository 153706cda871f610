#pragma once
// One libcurl multi handle that carries every HTTPS exchange of the client. Nothing here blocks:
// Start queues a transfer, Step (called once per frame by whoever waits on the transport) moves
// every transfer on without waiting, and an exchange reports when it is done. Connections are
// kept in the multi handle's cache, so exchanges to the same host reuse them.
//
// A transport made with `receiveOnWorker` drives the multi handle on a thread of its own, which
// sleeps in libcurl's poll (woken by Start, Cancel and the destructor) and so keeps receiving
// between frames. Exchanges still end only in Step, on the caller's thread: the worker hands
// finished transfers over under a lock and Step marks them done, in the order they finished.
//
// Every exchange speaks HTTP/1.1 (the REST client reads the three fields of the status line),
// asks for gzip once and gets the body decoded, and verifies the peer and its host name over
// TLS 1.2 or later against the configured CA bundle (the system's when none is set).

#include <atomic>
#include <cstddef>
#include <exception>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Takes a reply's body as it arrives instead of the exchange keeping it (a bulk download
// checked and written to a file while it comes in). Both calls come on the thread that
// receives: the transport's own thread when it receives on its worker, else the one in Step.
// What a sink throws from OnBody when the body passes its bound: the exchange then fails with
// the bound named in its error text, as an in-memory body past maxBodyBytes does.
struct HttpBodyTooLong : std::exception {
    explicit HttpBodyTooLong(std::size_t limit) : bound(limit) {}
    const char* what() const noexcept override { return "the reply body is longer than its bound"; }
    std::size_t bound;
};

class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;
    // The final reply's status code, once, just before its first body bytes (a resumed download
    // tells a partial reply from a whole one here, before it writes anything).
    virtual void OnReplyStart(long status) { (void)status; }
    // The next bytes of the body (of the final reply; an interim 1xx reply has none). Throwing
    // fails the transfer (as a write error).
    virtual void OnBody(std::string_view bytes) = 0;
    // The transfer ended: libcurl's result (0 when it completed) and the reply's status code
    // (0 without a reply). Called once, before the exchange is done; never for a transfer
    // that was cancelled.
    virtual void OnEnd(int curlCode, long status) = 0;
};

struct HttpRequestSpec {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;  // sent for POST (an empty text is an empty body)
    bool acceptGzip = true;
    // A limit on the whole transfer in real milliseconds; 0 leaves time-outs to the caller,
    // which measures them on its own clock and cancels.
    int64_t timeoutMs = 0;
    // When set, the body goes here and the exchange's Body() stays empty.
    std::shared_ptr<HttpBodySink> bodySink;
    // The most reply body kept in memory, counted after gzip decoding: a longer reply fails the
    // exchange with its reason and frees what it held. Each request kind sets its own; a body
    // that goes to a sink is the sink's to bound.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{16} << 20;
};

class HttpTransport;

class HttpExchange {
public:
    bool IsDone() const { return m_done; }
    // True when libcurl ended the transfer with an error (no connection, reset, TLS refused,
    // a body cut short); ErrorText then holds its description.
    bool Failed() const { return m_curlCode != 0; }
    // True when the transfer was stopped because the reply body passed its bound (Failed() too).
    bool BodyTooLong() const { return m_bodyTooLong; }
    const std::string& ErrorText() const { return m_errorText; }
    // The status line of the final reply as sent, without its line end; empty when none came.
    const std::string& StatusLine() const { return m_statusLine; }
    // The headers of the final reply, in arrival order.
    const HttpHeaders& ResponseHeaders() const { return m_responseHeaders; }
    bool HasResponseHeaders() const { return m_sawHeaders; }
    // The reply body, decoded when it came gzip-encoded. On a transport that receives on its
    // worker, the status line, headers and body are read once the exchange is done.
    const std::string& Body() const { return m_body; }
    // Moves the body out of a finished exchange (a large download handed to a worker).
    std::string TakeBody() { return std::move(m_body); }
    // Body bytes received so far, those handed to a body sink too (the progress of a download
    // while it runs); readable at any time from the thread that steps the transport.
    size_t BytesReceived() const { return m_received.load(std::memory_order_relaxed); }
    // The status code libcurl parsed (0 without a reply).
    long CurlStatus() const { return m_curlStatus; }
    // The first header of that name (case-insensitive), or null.
    const std::string* FindHeader(std::string_view name) const;

private:
    friend class HttpTransport;
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    void* m_easy = nullptr;
    void* m_headerList = nullptr;
    std::string m_requestBody;
    bool m_done = false;
    int m_curlCode = 0;
    long m_curlStatus = 0;
    std::string m_errorText;
    std::string m_statusLine;
    HttpHeaders m_responseHeaders;
    bool m_sawHeaders = false;
    std::string m_body;
    std::size_t m_maxBody = HttpRequestSpec::kDefaultMaxBodyBytes;
    bool m_bodyTooLong = false;  // the receiving thread's until the exchange is done
    std::shared_ptr<HttpBodySink> m_sink;
    bool m_sinkStarted = false;  // the receiving thread's: OnReplyStart has been called
    std::atomic<size_t> m_received{0};
    char m_errorBuffer[256] = {};
};

struct HttpTransportSettings {
    // PEM file of the CA certificates trusted for every peer; empty uses the system's bundle.
    std::string caFile;
    // 0: each Step moves the transfers on once. Above 0: Step goes on reading while transfers
    // run, for at most this many microseconds of the frame (bulk downloads at a low frame rate),
    // with larger receive buffers.
    int64_t stepBudgetMicroseconds = 0;
    // Drive the transfers on the transport's own thread, which keeps receiving between frames
    // (bulk downloads: the content system's bundles). Step then never waits; the step budget is
    // not used. Receive buffers are the larger ones.
    bool receiveOnWorker = false;
};

class HttpTransport {
public:
    explicit HttpTransport(HttpTransportSettings settings = {});
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Queues the exchange; it moves on with each Step. On a transport that receives on its own
    // thread, any thread may start an exchange (the content system's worker starts the bundles
    // it knows are wanted as soon as the catalogue is read); it still ends in a Step on the
    // stepping thread. Otherwise only the stepping thread starts them.
    std::shared_ptr<HttpExchange> Start(const HttpRequestSpec& spec);
    // Moves every transfer on without blocking and marks finished exchanges done.
    void Step();
    // Removes an unfinished transfer at once (its connection is dropped); it stays not done.
    void Cancel(const std::shared_ptr<HttpExchange>& exchange);
    size_t ActiveCount() const;
    // Exchanges started, and ended (done or cancelled), since the transport was made.
    uint64_t StartedCount() const;
    uint64_t EndedCount() const;
    const HttpTransportSettings& Settings() const { return m_settings; }

private:
    struct Worker;
    bool WorkDue();
    void CollectFinished();
    static void Finish(HttpExchange& exchange, int curlCode);
    static void Release(void* multi, HttpExchange& exchange);
    void MarkDone(HttpExchange& exchange);

    HttpTransportSettings m_settings;
    void* m_multi = nullptr;
    mutable std::mutex m_activeLock;  // guards m_active, m_started and m_ended (Start may come from another thread)
    std::vector<std::shared_ptr<HttpExchange>> m_active;  // started, not yet done or cancelled
    std::unique_ptr<Worker> m_worker;                     // with receiveOnWorker
    uint64_t m_started = 0;
    uint64_t m_ended = 0;
};

}  // namespace pitlune::platform
