#pragma once
// One request of the platform layer's request stack, built fluently and handed to a
// RequestProcessor, which steps it:
//
//     QuarnRequest<Reply>::Create(PostEndpoint{"events", host})
//         ->SetEncodingPayload(DataEncoding::Json).WithJSONPayload(events)
//         .WithAuthHeaders("Bearer " + credential).WithSuccessCallback(onSent)
//         .WithFailureCallback(onFailed).QueueRequest(processor);
//
// Transport faults (no connection, reset, TLS refused, a time-out) are retried after the
// processor's delays; a reply with any status is final. The credential header is masked in
// everything handed to the log handler.

#include "platform/http/RequestProcessor.h"

#include "base/Guid.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace Quarn::Networking::KDP {

// A data-platform path with its host; the host is the processor's default when empty.
struct GetEndpoint {
    std::string Path;
    std::string Host;
};
struct PostEndpoint {
    std::string Path;
    std::string Host;
};

inline constexpr const char* kMaskedCredential = "Bearer ********";
inline constexpr int32_t kHttpExceptionResponseCode = -1000;
inline constexpr int32_t kRetryNoticeResponseCode = -1001;

template <class T>
class QuarnRequest final : public BaseRequest, public std::enable_shared_from_this<QuarnRequest<T>> {
public:
    static constexpr int32_t kDefaultTimeout = 30;

    static std::shared_ptr<QuarnRequest> Create(const GetEndpoint& endpoint) {
        return std::shared_ptr<QuarnRequest>(new QuarnRequest(RequestType::GET, endpoint.Host, endpoint.Path));
    }
    static std::shared_ptr<QuarnRequest> Create(const PostEndpoint& endpoint) {
        return std::shared_ptr<QuarnRequest>(new QuarnRequest(RequestType::POST, endpoint.Host, endpoint.Path));
    }

    QuarnRequest& SetEncodingPayload(DataEncoding encoding) { m_requestEncoding = encoding; return *this; }
    QuarnRequest& WithURLEncodedPayload(const Dictionary& payload) {
        const std::string query = UrlEncodePayload(payload);
        if (!query.empty()) m_url += "?" + query;
        m_payload.reset();
        return *this;
    }
    QuarnRequest& WithJSONPayload(const Dictionary& payload) {
        m_payload = payload.dump();
        m_headerContentType = "application/json";
        return *this;
    }
    template <class P>
    QuarnRequest& WithJSONPayload(const P& payload) {
        m_payload = JsonEncodeWithoutNulls(nlohmann::json(payload));
        m_headerContentType = "application/json";
        return *this;
    }
    QuarnRequest& WithNoPayload() { m_payload.reset(); return *this; }
    QuarnRequest& WithAuthHeaders(std::string value) { m_headerAuthBearer = std::move(value); return *this; }
    // A limit on one send in seconds; a send that runs past it ends as a retryable fault.
    QuarnRequest& WithCustomTimeout(int32_t seconds) { m_timeout = seconds; return *this; }
    QuarnRequest& WithErrorPromptOnFailureDisabled() { DisplayGameErrorOnFailure = false; return *this; }
    QuarnRequest& WithSuccessCallback(std::function<void(const std::optional<T>&)> cb) { SuccessCallback = std::move(cb); return *this; }
    QuarnRequest& WithSuccessBytesCallback(std::function<void(const std::string&)> cb) { SuccessBytesCallback = std::move(cb); return *this; }
    QuarnRequest& WithFailureCallback(std::function<void(const RequestFailedResponse&)> cb) { FailureCallback = std::move(cb); return *this; }
    QuarnRequest& WithAcceptsGzipResponseEncoding() { m_acceptsGzip = true; return *this; }

    void QueueRequest(RequestProcessor& processor) {
        if (!(m_url.starts_with("https://") || m_url.starts_with("http://"))) {
            throw std::invalid_argument("Invalid URI: The format of the URI could not be determined: " + m_url);
        }
        m_processor = &processor;
        const size_t hostStart = m_url.find("://") + 3;
        const std::string host = m_url.substr(0, m_url.find('/', hostStart));
        m_client = processor.Clients().GetHttpClientForHostAndAuth(host, m_acceptsGzip, m_headerAuthBearer);
        if (m_requestType == RequestType::POST && m_requestEncoding == DataEncoding::Json) {
            m_bodyHeaders = {{"Content-Type", m_headerContentType}};
        }
        processor.QueueRequest(this->shared_from_this());
    }

    RequestState GetState() const override {
        if (m_attemptCount > 0 && m_processor != nullptr && m_nextRetryTime > m_processor->Now()) return RequestState::RetryDelayed;
        if (m_read) return RequestState::Finished;
        if (m_cancelRequested && (!m_exchange || !m_exchange->IsDone())) return RequestState::Cancelled;
        if (!m_exchange) return RequestState::PendingRun;
        if (!m_exchange->IsDone()) return RequestState::RunningRequest;
        if (m_exchange->Failed()) return ShouldRetry() ? RequestState::RetryPending : RequestState::Failed;
        return RequestState::PendingRead;
    }

    void ExecuteRequest() override {
        if (m_exchange) throw std::logic_error("Error: Running a request twice.");
        const std::string nonce = Nonce();
        if (Has(&NetworkingLogHandler::OnRequestSentPayload)) m_logHandler->OnRequestSentPayload(nonce, m_url, m_payload.value_or(""));
        pitlune::platform::HttpRequestSpec spec;
        spec.method = m_requestType == RequestType::POST ? "POST" : "GET";
        spec.url = m_url;
        spec.headers = m_client->defaultHeaders;
        spec.headers.insert(spec.headers.end(), m_bodyHeaders.begin(), m_bodyHeaders.end());
        spec.acceptGzip = m_client->gzip;
        spec.timeoutMs = static_cast<int64_t>(m_timeout) * 1000;
        if (m_requestType == RequestType::POST) spec.body = m_payload.value_or("");
        if (Has(&NetworkingLogHandler::OnRequestSentHeaders)) {
            HeaderList shown = m_client->defaultHeaders;
            for (auto& [name, value] : shown) {
                if (name == "Authorization") value = kMaskedCredential;
            }
            m_logHandler->OnRequestSentHeaders(nonce, m_url, shown, m_requestType == RequestType::POST ? &m_bodyHeaders : nullptr);
        }
        m_exchange = m_processor->Transport().Start(spec);
    }

    void ReadResponse() override {
        const RequestState state = GetState();
        if (state != RequestState::PendingRead) {
            throw std::logic_error(std::string("ReadResponseAsString was called on an request in the incorrect state: ") +
                                   RequestStateName(state) + ".");
        }
        m_read = true;  // the transport has the whole body by the time the send completes
    }

    void InvokeCallbacks() override {
        if (GetState() != RequestState::Finished) {
            throw std::logic_error("Finish was called on an incomplete request to " + m_url + ", nonce:" + Nonce());
        }
        const std::string nonce = Nonce();
        if (Has(&NetworkingLogHandler::OnRequestReceivedHeaders)) m_logHandler->OnRequestReceivedHeaders(nonce, m_url, m_exchange->ResponseHeaders());
        const long status = m_exchange->CurlStatus();
        const std::string& body = m_exchange->Body();
        if (status >= 200 && status <= 299) {
            if (SuccessBytesCallback) SuccessBytesCallback(body);
            std::optional<T> decoded = DecodeResponse<T>(m_requestEncoding, body, "T");
            if (Has(&NetworkingLogHandler::OnRequestSuccess)) m_logHandler->OnRequestSuccess(nonce, m_url, body);
            if (SuccessCallback) SuccessCallback(decoded);
            return;
        }
        const std::string& line = m_exchange->StatusLine();
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        RequestFailedResponse failure(static_cast<int32_t>(status), second == std::string::npos ? "" : line.substr(second + 1), body);
        if (Has(&NetworkingLogHandler::OnRequestFailed)) m_logHandler->OnRequestFailed(nonce, m_url, failure);
        if (FailureCallback) FailureCallback(failure);
    }

    void HandleFault() override {
        if (GetState() != RequestState::Failed || !m_exchange || !m_exchange->Failed()) return;
        RequestFailedResponse failure(kHttpExceptionResponseCode, m_exchange->ErrorText(), "transport fault");
        if (Has(&NetworkingLogHandler::OnRequestException)) m_logHandler->OnRequestException(Nonce(), m_url, m_exchange->ErrorText());
        if (FailureCallback) FailureCallback(failure);
    }

    bool ShouldRetry() const override {
        if (m_retrySettings == nullptr || m_attemptCount >= m_retrySettings->MaxAttempts || m_cancelRequested || !m_exchange) {
            return false;
        }
        return m_exchange->Failed();
    }

    void PrepareForRetry() override {
        if (m_retrySettings == nullptr) return;
        ++m_attemptCount;
        const double delay = std::min(m_retrySettings->InitialBackoff *
                                          std::pow(m_retrySettings->BackoffMultiplier, m_attemptCount - 1),
                                      m_retrySettings->MaxBackoff);
        m_nextRetryTime = m_processor->Now() + delay;
        m_exchange.reset();
        if (Has(&NetworkingLogHandler::OnRequestFailed)) {
            char text[64];
            std::snprintf(text, sizeof text, "Scheduling retry in %.1f seconds", delay);
            m_logHandler->OnRequestFailed(Nonce(), m_url, RequestFailedResponse(kRetryNoticeResponseCode,
                                                                               "Retry attempt " + std::to_string(m_attemptCount), text));
        }
    }

    void Cancel() override {
        if (!m_cancelRequested && Has(&NetworkingLogHandler::OnRequestCancelled)) m_logHandler->OnRequestCancelled(Nonce(), m_url);
        m_cancelRequested = true;
        if (m_exchange && !m_exchange->IsDone() && m_processor != nullptr) m_processor->Transport().Cancel(m_exchange);
    }

    void Dispose() override {
        if (m_exchange && !m_exchange->IsDone() && !m_cancelRequested && m_logHandler && m_logHandler->LogError) {
            m_logHandler->LogError(std::string("Dispose called on incomplete ") +
                                   (m_requestType == RequestType::POST ? "POST" : "GET") + " Request, GUID: " + Nonce() +
                                   ", url: " + m_url);
        }
        if (m_exchange && !m_exchange->IsDone() && m_processor != nullptr) m_processor->Transport().Cancel(m_exchange);
        m_client.reset();
    }

    void SetLogHandler(const NetworkingLogHandler* handler) override { m_logHandler = handler; }
    void SetRetrySettings(const RequestProcessorSettings* settings) override { m_retrySettings = settings; }

    const std::string& Url() const { return m_url; }
    int32_t AttemptCount() const { return m_attemptCount; }
    const std::shared_ptr<HttpClient>& Client() const { return m_client; }

    std::function<void(const std::optional<T>&)> SuccessCallback;
    std::function<void(const std::string&)> SuccessBytesCallback;
    std::function<void(const RequestFailedResponse&)> FailureCallback;
    bool DisplayGameErrorOnFailure = true;

private:
    QuarnRequest(RequestType type, const std::string& host, const std::string& path)
        : m_url(host + path), m_requestType(type), m_requestNonceGuid(base::Guid::NewGuid().ToString()) {}

    template <class M>
    bool Has(M member) const { return m_logHandler != nullptr && static_cast<bool>(m_logHandler->*member); }
    const std::string& Nonce() const { return m_requestNonceGuid; }

    const NetworkingLogHandler* m_logHandler = nullptr;
    std::string m_url;
    std::optional<std::string> m_payload;
    DataEncoding m_requestEncoding = DataEncoding::MultiPartFormData;
    int32_t m_timeout = kDefaultTimeout;
    RequestType m_requestType;
    std::string m_requestNonceGuid;
    std::string m_headerContentType;
    bool m_acceptsGzip = false;
    std::string m_headerAuthBearer;
    HeaderList m_bodyHeaders;

    RequestProcessor* m_processor = nullptr;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<pitlune::platform::HttpExchange> m_exchange;
    bool m_read = false;
    bool m_cancelRequested = false;
    int32_t m_attemptCount = 0;
    double m_nextRetryTime = -std::numeric_limits<double>::infinity();
    const RequestProcessorSettings* m_retrySettings = nullptr;
};

}  // namespace Quarn::Networking::KDP
