#include "platform/http/HttpTransport.h"

#include "base/AsciiCase.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pitlune::platform {
namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return base::EqualsIgnoreAsciiCase(a, b); }

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

}  // namespace

const std::string* HttpExchange::FindHeader(std::string_view name) const {
    for (const auto& [key, value] : m_responseHeaders) {
        if (EqualsIgnoreCase(key, name)) return &value;
    }
    return nullptr;
}

size_t HttpExchange::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& exchange = *static_cast<HttpExchange*>(self);
    const size_t length = size * count;
    std::string_view line = TrimLineEnd(std::string_view(data, length));
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after an interim 1xx reply): only the final one counts.
        exchange.m_statusLine.assign(line);
        exchange.m_responseHeaders.clear();
        exchange.m_sawHeaders = true;
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    exchange.m_responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    exchange.m_sawHeaders = true;
    return length;
}

size_t HttpExchange::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& exchange = *static_cast<HttpExchange*>(self);
    const size_t length = size * count;
    if (exchange.m_sink) {
        try {
            if (!exchange.m_sinkStarted) {
                exchange.m_sinkStarted = true;
                long status = 0;
                curl_easy_getinfo(static_cast<CURL*>(exchange.m_easy), CURLINFO_RESPONSE_CODE, &status);
                exchange.m_sink->OnReplyStart(status);
            }
            exchange.m_sink->OnBody(std::string_view(data, length));
        } catch (const HttpBodyTooLong& tooLong) {
            exchange.m_bodyTooLong = true;
            exchange.m_maxBody = tooLong.bound;
            return 0;
        } catch (...) {
            return 0;  // nothing may escape into libcurl: the transfer fails with a write error
        }
    } else {
        if (length > exchange.m_maxBody - std::min(exchange.m_maxBody, exchange.m_body.size())) {
            exchange.m_bodyTooLong = true;
            std::string().swap(exchange.m_body);
            return 0;  // the transfer fails with a write error; Finish names the bound
        }
        exchange.m_body.append(data, length);
    }
    exchange.m_received.fetch_add(length, std::memory_order_relaxed);
    return length;
}

// The receiving thread of a transport made with receiveOnWorker. It alone touches the multi
// handle (apart from curl_multi_wakeup) and the easy handles it was handed; the stepping thread
// hands work in and takes finished transfers out under `lock`. An exchange's reply fields are
// written here and read by the stepping thread only after Step took it from `finished`.
struct HttpTransport::Worker {
    // The poll's longest sleep; Start, Cancel and the destructor wake it at once.
    static constexpr int kPollMs = 100;

    explicit Worker(CURLM* multiHandle) : multi(multiHandle), thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        // Handed in after the last round: never added to the multi handle.
        for (auto& exchange : toAdd) Release(multi, *exchange);
    }

    void Hand(std::shared_ptr<HttpExchange> exchange) {
        {
            std::lock_guard<std::mutex> hold(lock);
            toAdd.push_back(std::move(exchange));
        }
        curl_multi_wakeup(multi);
    }
    void Drop(std::shared_ptr<HttpExchange> exchange) {
        {
            std::lock_guard<std::mutex> hold(lock);
            toDrop.push_back(std::move(exchange));
        }
        curl_multi_wakeup(multi);
    }
    std::vector<std::pair<std::shared_ptr<HttpExchange>, int>> TakeFinished() {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(finished, {});
    }

    void Run() {
        std::vector<std::shared_ptr<HttpExchange>> running;
        while (true) {
            std::vector<std::shared_ptr<HttpExchange>> adds, drops;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (stopping) break;
                adds.swap(toAdd);
                drops.swap(toDrop);
            }
            // Adds first: a transfer started and cancelled before this round is added, then dropped.
            for (auto& exchange : adds) {
                curl_multi_add_handle(multi, static_cast<CURL*>(exchange->m_easy));
                running.push_back(std::move(exchange));
            }
            for (const auto& exchange : drops) {
                auto found = std::find(running.begin(), running.end(), exchange);
                if (found == running.end()) continue;  // it had finished already; Step passes it over
                Release(multi, *exchange);
                running.erase(found);
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            std::vector<std::pair<std::shared_ptr<HttpExchange>, int>> ended;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto found = std::find_if(running.begin(), running.end(),
                                          [&](const auto& e) { return e->m_easy == message->easy_handle; });
                if (found == running.end()) continue;
                std::shared_ptr<HttpExchange> exchange = *found;
                running.erase(found);
                const int code = static_cast<int>(message->data.result);
                Finish(*exchange, code);
                Release(multi, *exchange);
                ended.emplace_back(std::move(exchange), code);
            }
            if (!ended.empty()) {
                std::lock_guard<std::mutex> hold(lock);
                for (auto& item : ended) finished.push_back(std::move(item));
            }
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        for (auto& exchange : running) Release(multi, *exchange);
    }

    CURLM* multi;
    std::mutex lock;
    std::vector<std::shared_ptr<HttpExchange>> toAdd;
    std::vector<std::shared_ptr<HttpExchange>> toDrop;
    std::vector<std::pair<std::shared_ptr<HttpExchange>, int>> finished;
    bool stopping = false;
    std::thread thread;  // last: starts once the members above exist
};

HttpTransport::HttpTransport(HttpTransportSettings settings) : m_settings(std::move(settings)) {
    GlobalInitOnce();
    m_multi = curl_multi_init();
    if (m_multi == nullptr) throw std::runtime_error("curl_multi_init failed");
    if (m_settings.receiveOnWorker) m_worker = std::make_unique<Worker>(static_cast<CURLM*>(m_multi));
}

HttpTransport::~HttpTransport() {
    if (m_worker) {
        m_worker.reset();  // joined; it released every transfer it held
    } else {
        for (auto& exchange : m_active) Release(m_multi, *exchange);
    }
    m_active.clear();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::shared_ptr<HttpExchange> HttpTransport::Start(const HttpRequestSpec& spec) {
    auto exchange = std::make_shared<HttpExchange>();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) throw std::runtime_error("curl_easy_init failed");
    exchange->m_easy = easy;
    exchange->m_sink = spec.bodySink;
    exchange->m_maxBody = spec.maxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, spec.url.c_str());
    // The path goes out as the caller built it: no dot segment is folded into another endpoint.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
    if (!m_settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_settings.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, exchange->m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpExchange::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, exchange.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpExchange::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());
    // curl sends its own Accept-Encoding once and decodes; a caller's header of that name is dropped.
    if (spec.acceptGzip) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    if (m_settings.stepBudgetMicroseconds > 0 || m_settings.receiveOnWorker) {
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    }
    if (spec.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(spec.timeoutMs));

    curl_slist* list = nullptr;
    for (const auto& [name, value] : spec.headers) {
        if (EqualsIgnoreCase(name, "Accept-Encoding")) continue;
        list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    // curl would otherwise add "Expect: 100-continue" to larger bodies.
    list = curl_slist_append(list, "Expect:");
    exchange->m_headerList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (spec.method == "POST") {
        exchange->m_requestBody = spec.body.value_or(std::string());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange->m_requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange->m_requestBody.size()));
    } else if (spec.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
    }
    {
        std::lock_guard hold(m_activeLock);
        m_active.push_back(exchange);
        ++m_started;
    }
    if (m_worker) {
        m_worker->Hand(exchange);
    } else {
        curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    }
    return exchange;
}

size_t HttpTransport::ActiveCount() const {
    std::lock_guard hold(m_activeLock);
    return m_active.size();
}

uint64_t HttpTransport::StartedCount() const {
    std::lock_guard hold(m_activeLock);
    return m_started;
}

uint64_t HttpTransport::EndedCount() const {
    std::lock_guard hold(m_activeLock);
    return m_ended;
}

void HttpTransport::Step() {
    if (m_worker) {
        for (auto& [exchange, code] : m_worker->TakeFinished()) {
            {
                std::lock_guard hold(m_activeLock);
                auto found = std::find(m_active.begin(), m_active.end(), exchange);
                if (found == m_active.end()) continue;  // cancelled meanwhile
                m_active.erase(found);
                ++m_ended;
            }
            exchange->m_done = true;
        }
        return;
    }
    if (m_active.empty()) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(m_settings.stepBudgetMicroseconds);
    while (true) {
        if (WorkDue()) {
            int running = 0;
            curl_multi_perform(static_cast<CURLM*>(m_multi), &running);
            CollectFinished();
        }
        if (m_settings.stepBudgetMicroseconds <= 0 || m_active.empty()) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        int ready = 0;
        curl_multi_wait(static_cast<CURLM*>(m_multi), nullptr, 0, static_cast<int>(std::min<int64_t>(left.count(), 1)), &ready);
    }
}

// Whether a perform would move anything on: a libcurl timer is due (a new transfer, a time-out,
// data already read into the TLS layer), or a socket of a transfer is ready. One poll over
// every socket costs far less than a perform, which steps every transfer through its TLS
// layer's reads; a caller that steps many times a frame (a sender draining its queue) spends
// its time on the transfers that can move.
bool HttpTransport::WorkDue() {
    auto* multi = static_cast<CURLM*>(m_multi);
    long dueInMs = -1;
    if (curl_multi_timeout(multi, &dueInMs) != CURLM_OK || dueInMs == 0) return true;
    int ready = 0;
    if (curl_multi_wait(multi, nullptr, 0, 0, &ready) != CURLM_OK) return true;
    return ready > 0;
}

void HttpTransport::CollectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        std::shared_ptr<HttpExchange> exchange;
        {
            std::lock_guard hold(m_activeLock);
            auto found = std::find_if(m_active.begin(), m_active.end(),
                                      [&](const auto& e) { return e->m_easy == message->easy_handle; });
            if (found == m_active.end()) continue;
            exchange = *found;
            m_active.erase(found);
        }
        Finish(*exchange, static_cast<int>(message->data.result));
        Release(m_multi, *exchange);
        MarkDone(*exchange);
    }
}

void HttpTransport::Cancel(const std::shared_ptr<HttpExchange>& exchange) {
    {
        std::lock_guard hold(m_activeLock);
        auto found = std::find(m_active.begin(), m_active.end(), exchange);
        if (found == m_active.end()) return;
        m_active.erase(found);
        ++m_ended;
    }
    if (m_worker) {
        m_worker->Drop(exchange);
    } else {
        Release(m_multi, *exchange);
    }
}

void HttpTransport::Finish(HttpExchange& exchange, int curlCode) {
    exchange.m_curlCode = curlCode;
    if (curlCode != CURLE_OK) {
        exchange.m_errorText = exchange.m_errorBuffer[0] != '\0'
                                   ? std::string(exchange.m_errorBuffer)
                                   : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
    if (exchange.m_bodyTooLong) {
        exchange.m_errorText = "the reply is longer than its bound of " + std::to_string(exchange.m_maxBody) + " bytes";
        std::string().swap(exchange.m_body);
    }
    curl_easy_getinfo(static_cast<CURL*>(exchange.m_easy), CURLINFO_RESPONSE_CODE, &exchange.m_curlStatus);
    if (exchange.m_sink) {
        try {
            exchange.m_sink->OnEnd(curlCode, exchange.m_curlStatus);
        } catch (...) {
            // A sink reports its own failures; the exchange still ends as libcurl ended it.
        }
    }
}

void HttpTransport::MarkDone(HttpExchange& exchange) {
    exchange.m_done = true;
    std::lock_guard hold(m_activeLock);
    ++m_ended;
}

void HttpTransport::Release(void* multi, HttpExchange& exchange) {
    if (exchange.m_easy != nullptr) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(exchange.m_easy));
        curl_easy_cleanup(static_cast<CURL*>(exchange.m_easy));
        exchange.m_easy = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(exchange.m_headerList));
    exchange.m_headerList = nullptr;
    exchange.m_sink.reset();  // it heard the end (or the transfer was cancelled): no more calls
}

}  // namespace pitlune::platform
