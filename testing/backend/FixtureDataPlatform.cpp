#include "testing/backend/FixtureDataPlatform.h"

#include "testing/backend/IssuedSecrets.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace pitlune::testing {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string DataPlatformRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return {};
}

FixtureDataPlatform::FixtureDataPlatform(std::string credential, std::function<double()> clock)
    : m_credential(std::move(credential)), m_clock(std::move(clock)) {
    IssuedSecrets::Issue(m_credential);
    m_server = std::make_unique<httplib::SSLServer>(m_certs.ServerCertFile().c_str(), m_certs.ServerKeyFile().c_str());
    if (!m_server->is_valid()) throw std::runtime_error("data platform fixture: TLS server not valid");
    // Up to 64 requests answered at once, so a full batch of held requests does not starve the rest.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    m_server->set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Serve(&request, &response); };
    m_server->Get(R"(/.*)", handler);
    m_server->Post(R"(/.*)", handler);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("data platform fixture: bind failed");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureDataPlatform::~FixtureDataPlatform() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string FixtureDataPlatform::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }

void FixtureDataPlatform::Script(const std::string& path, DataPlatformReply reply) {
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(reply));
}

void FixtureDataPlatform::ScriptTimes(const std::string& path, int count, const DataPlatformReply& reply) {
    for (int i = 0; i < count; ++i) Script(path, reply);
}

void FixtureDataPlatform::ReleaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

std::vector<DataPlatformRequest> FixtureDataPlatform::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<DataPlatformRequest> FixtureDataPlatform::RequestsTo(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<DataPlatformRequest> out;
    for (const auto& request : m_requests) {
        if (request.path == path) out.push_back(request);
    }
    return out;
}

size_t FixtureDataPlatform::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

size_t FixtureDataPlatform::HeldCount() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

void FixtureDataPlatform::Serve(const void* requestPtr, void* responsePtr) {
    const auto& request = *static_cast<const httplib::Request*>(requestPtr);
    auto& response = *static_cast<httplib::Response*>(responsePtr);
    DataPlatformRequest record{request.method, request.path, {}, request.body, m_clock ? m_clock() : 0.0};
    for (const auto& [name, value] : request.headers) record.headers[name] = value;

    DataPlatformReply reply;
    bool scripted = false;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(record);
        auto found = m_scripts.find(record.path);
        if (found != m_scripts.end() && !found->second.empty()) {
            reply = found->second.front();
            found->second.erase(found->second.begin());
            scripted = true;
        }
    }
    const bool eventPath = record.path == "/api_v2/postEvents" || record.path == "/api_v2/validate";
    if (!eventPath && record.path != "/api_v2/schema") {
        response.status = 404;
        response.set_content(R"({"error":"no such path"})", "application/json");
        return;
    }
    if (eventPath && request.method != "POST") {
        response.status = 405;
        return;
    }
    if (!scripted && record.path == "/api_v2/schema") reply.body = R"({"events":["LOGIN","REGISTRATION","DISCONNECT","PROGRESS_FINISH"]})";
    if (eventPath && record.Header("Authorization") != "Bearer " + m_credential) {
        response.status = 401;
        response.set_content(R"({"error":"unauthorised"})", "application/json");
        return;
    }
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    if (reply.hold) {
        std::unique_lock lock(m_mutex);
        const uint64_t generation = m_releaseGeneration;
        ++m_held;
        m_released.wait(lock, [&] { return m_stopping || m_releaseGeneration != generation; });
        --m_held;
    }
    response.status = reply.status;
    if (reply.drop) {
        auto shared = std::make_shared<std::string>(reply.body.size() < 2 ? std::string(64, ' ') : reply.body);
        response.set_content_provider(shared->size(), "application/json", [shared](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) sink.write(shared->data(), shared->size() / 2);
            return offset == 0;
        });
        return;
    }
    response.set_content(reply.body, "application/json");
}

}  // namespace pitlune::testing
