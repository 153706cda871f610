#include "platform/http/RequestProcessor.h"

#include <algorithm>

namespace Quarn::Networking::KDP {

std::shared_ptr<HttpClient> HttpClientFactory::GetHttpClientForHostAndAuth(const std::string& host, bool supportsGzip,
                                                                           const std::string& authBearerToken) {
    const std::string key = host + "_" + (supportsGzip ? "gzip" : "") + "_" + authBearerToken;
    auto& slot = m_clients[key];
    if (!slot) {
        slot = std::make_shared<HttpClient>();
        slot->baseAddress = host.starts_with("http://") || host.starts_with("https://") ? host : "https://" + host;
        slot->gzip = supportsGzip;
        slot->defaultHeaders = {{"Cache-Control", "no-cache"}, {"Connection", "close"}};
        if (!authBearerToken.empty()) slot->defaultHeaders.emplace_back("Authorization", authBearerToken);
    }
    return slot;
}

RequestProcessor::RequestProcessor(std::shared_ptr<pitlune::platform::HttpTransport> transport, std::string defaultHost,
                                   std::function<double()> now, RequestProcessorSettings settings,
                                   std::shared_ptr<NetworkingLogHandler> logHandler)
    : m_transport(std::move(transport)),
      m_defaultHost(std::move(defaultHost)),
      m_now(std::move(now)),
      m_settings(settings),
      m_logHandler(std::move(logHandler)) {}

RequestProcessor::~RequestProcessor() { Dispose(); }

void RequestProcessor::QueueRequest(std::shared_ptr<BaseRequest> request) {
    request->SetRetrySettings(&m_settings);
    m_requests.push_back(std::move(request));
}

void RequestProcessor::Update() {
    m_transport->Step();
    auto counts = [](RequestState s) {
        return s == RequestState::RunningRequest || s == RequestState::PendingRead || s == RequestState::ReadingResponse ||
               s == RequestState::RetryDelayed;
    };
    size_t running = static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(),
                                                       [&](const auto& r) { return counts(r->GetState()); }));
    for (const auto& request : std::vector(m_requests)) {
        if (running >= kMaxRunning) break;
        if (request->GetState() != RequestState::PendingRun) continue;
        if (m_logHandler) request->SetLogHandler(m_logHandler.get());
        request->ExecuteRequest();
        ++running;
    }
    std::vector<std::shared_ptr<BaseRequest>> finished;
    for (const auto& request : std::vector(m_requests)) {
        try {
            switch (request->GetState()) {
                case RequestState::PendingRead: request->ReadResponse(); break;
                case RequestState::Finished: request->InvokeCallbacks(); finished.push_back(request); break;
                case RequestState::Cancelled: request->Cancel(); finished.push_back(request); break;
                case RequestState::Failed: request->HandleFault(); finished.push_back(request); break;
                case RequestState::RetryPending: request->PrepareForRetry(); break;
                default: break;
            }
        } catch (const std::exception& error) {
            if (ExceptionLog) ExceptionLog(error.what());
            finished.push_back(request);
        }
    }
    for (const auto& request : finished) {
        request->Dispose();
        std::erase(m_requests, request);
    }
}

void RequestProcessor::Dispose() {
    for (const auto& request : m_requests) {
        request->Cancel();
        request->Dispose();
    }
    m_requests.clear();
    m_clients.Dispose();
}

}  // namespace Quarn::Networking::KDP
