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
    // The requests queued before this update: a callback below may queue more (they wait for
    // the next update), and the finished ones are removed only at the end. Indexes, not a
    // copy of the list: a sender with a long queue updates many times a frame.
    const size_t queued = m_requests.size();
    const uint64_t generation = m_generation;
    // A callback that disposes of the processor ends this update.
    const auto alive = [&](size_t i) { return m_generation == generation && i < m_requests.size(); };
    size_t running = 0;
    bool pending = false;
    for (size_t i = 0; i < queued; ++i) {
        const RequestState state = m_requests[i]->GetState();
        if (counts(state)) ++running;
        if (state == RequestState::PendingRun) pending = true;
    }
    for (size_t i = 0; pending && i < queued && alive(i) && running < kMaxRunning; ++i) {
        const std::shared_ptr<BaseRequest> request = m_requests[i];
        if (request->GetState() != RequestState::PendingRun) continue;
        if (m_logHandler) request->SetLogHandler(m_logHandler.get());
        request->ExecuteRequest();
        ++running;
    }
    std::vector<std::shared_ptr<BaseRequest>> finished;
    for (size_t i = 0; i < queued && alive(i); ++i) {
        const std::shared_ptr<BaseRequest> request = m_requests[i];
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
    if (finished.empty() || m_generation != generation) return;
    for (const auto& request : finished) request->Dispose();
    std::erase_if(m_requests, [&](const std::shared_ptr<BaseRequest>& request) {
        return std::find(finished.begin(), finished.end(), request) != finished.end();
    });
}

void RequestProcessor::Dispose() {
    ++m_generation;
    for (const auto& request : m_requests) {
        request->Cancel();
        request->Dispose();
    }
    m_requests.clear();
    m_clients.Dispose();
}

}  // namespace Quarn::Networking::KDP
