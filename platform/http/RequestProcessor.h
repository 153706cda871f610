#pragma once
// The platform layer's small request stack: requests the processor steps once per update
// (from the owner's frame). It runs at most 50 at once, reads finished replies, calls back,
// and retries transport faults after growing delays (1, 3, 9, 27, then 60 s by default).

#include "platform/http/DataEncoding.h"
#include "platform/http/HttpTransport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Networking::KDP {

struct RequestFailedResponse {
    RequestFailedResponse() = default;
    RequestFailedResponse(int32_t code, std::string reason, std::string error)
        : ResponseCode(code), ResponseReason(std::move(reason)), ResponseError(std::move(error)) {}
    int32_t ResponseCode = 0;
    std::string ResponseReason;
    std::string ResponseError;
};

struct RequestProcessorSettings {
    int32_t MaxAttempts = 5;
    double InitialBackoff = 1.0;
    double MaxBackoff = 60.0;
    double BackoffMultiplier = 3.0;
};

using HeaderList = pitlune::platform::HttpHeaders;

// Optional logging callbacks; the nonce is the request's correlation id.
struct NetworkingLogHandler {
    std::function<void(const std::string& nonce, const std::string& url, const std::string& payload)> OnRequestSentPayload;
    std::function<void(const std::string& nonce, const std::string& url, const HeaderList& headers, const HeaderList* body)>
        OnRequestSentHeaders;
    std::function<void(const std::string& nonce, const std::string& url, const HeaderList& headers)> OnRequestReceivedHeaders;
    std::function<void(const std::string& nonce, const std::string& url, const std::string& body)> OnRequestSuccess;
    std::function<void(const std::string& nonce, const std::string& url, const RequestFailedResponse&)> OnRequestFailed;
    std::function<void(const std::string& nonce, const std::string& url)> OnRequestCancelled;
    std::function<void(const std::string& nonce, const std::string& url, const std::string& fault)> OnRequestException;
    std::function<void(const std::string&)> Log;
    std::function<void(const std::string&)> LogError;
};

// What requests with the same host, compression choice and credential share.
struct HttpClient {
    std::string baseAddress;
    bool gzip = false;
    HeaderList defaultHeaders;
};

class HttpClientFactory {
public:
    std::shared_ptr<HttpClient> GetHttpClientForHostAndAuth(const std::string& host, bool supportsGzip,
                                                            const std::string& authBearerToken);
    void Dispose() { m_clients.clear(); }

private:
    std::map<std::string, std::shared_ptr<HttpClient>> m_clients;
};

class BaseRequest {
public:
    virtual ~BaseRequest() = default;
    virtual RequestState GetState() const = 0;
    virtual void Cancel() = 0;
    virtual void ReadResponse() = 0;
    virtual void InvokeCallbacks() = 0;
    virtual void HandleFault() = 0;
    virtual void Dispose() = 0;
    virtual void ExecuteRequest() = 0;
    virtual void SetLogHandler(const NetworkingLogHandler* handler) = 0;
    virtual bool ShouldRetry() const = 0;
    virtual void PrepareForRetry() = 0;
    virtual void SetRetrySettings(const RequestProcessorSettings* settings) = 0;
};

class RequestProcessor {
public:
    static constexpr size_t kMaxRunning = 50;

    // `now` gives seconds on the clock retries are timed by (the engine's, in the client).
    RequestProcessor(std::shared_ptr<pitlune::platform::HttpTransport> transport, std::string defaultHost,
                     std::function<double()> now, RequestProcessorSettings settings = {},
                     std::shared_ptr<NetworkingLogHandler> logHandler = nullptr);
    ~RequestProcessor();

    void QueueRequest(std::shared_ptr<BaseRequest> request);
    void Update();
    void Dispose();

    size_t Count() const { return m_requests.size(); }
    const std::string& DefaultHost() const { return m_defaultHost; }
    pitlune::platform::HttpTransport& Transport() { return *m_transport; }
    HttpClientFactory& Clients() { return m_clients; }
    double Now() const { return m_now(); }
    // Where errors of the second pass go (the platform core's exception log in the client).
    std::function<void(const std::string&)> ExceptionLog;

private:
    std::shared_ptr<pitlune::platform::HttpTransport> m_transport;
    std::string m_defaultHost;
    std::function<double()> m_now;
    RequestProcessorSettings m_settings;
    std::shared_ptr<NetworkingLogHandler> m_logHandler;
    HttpClientFactory m_clients;
    std::vector<std::shared_ptr<BaseRequest>> m_requests;
    uint64_t m_generation = 0;  // counts the disposals: an update a callback disposed of stops
};

}  // namespace Quarn::Networking::KDP
