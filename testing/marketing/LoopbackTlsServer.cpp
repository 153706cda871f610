#include "testing/marketing/LoopbackTlsServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace pitlune::testing {

LoopbackTlsServer::LoopbackTlsServer(const TestCertificates* shared, Handler handler)
    : m_ownCerts(shared == nullptr ? std::make_unique<TestCertificates>() : nullptr),
      m_certs(shared != nullptr ? shared : m_ownCerts.get()),
      m_handler(std::move(handler)) {
    m_server = std::make_unique<httplib::SSLServer>(m_certs->ServerCertFile().c_str(), m_certs->ServerKeyFile().c_str());
    if (!m_server->is_valid()) throw std::runtime_error("marketing fixture: TLS server not valid");
    auto serve = [this](const httplib::Request& request, httplib::Response& response) { Serve(&request, &response); };
    m_server->set_tcp_nodelay(true);
    m_server->Get(R"(/.*)", serve);
    m_server->Post(R"(/.*)", serve);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("marketing fixture: bind failed");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackTlsServer::~LoopbackTlsServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackTlsServer::Origin() const { return "https://127.0.0.1:" + std::to_string(m_port); }

void LoopbackTlsServer::Script(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(reply));
}

void LoopbackTlsServer::ReleaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releaseGeneration;
    }
    m_released.notify_all();
}

std::vector<RecordedRequest> LoopbackTlsServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> LoopbackTlsServer::RequestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& request : Requests())
        if (request.path == path) out.push_back(std::move(request));
    return out;
}

void LoopbackTlsServer::Serve(const void* requestPtr, void* responsePtr) {
    const auto& request = *static_cast<const httplib::Request*>(requestPtr);
    auto& response = *static_cast<httplib::Response*>(responsePtr);
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path.size() > 1 ? request.path.substr(1) : std::string();
    for (const auto& [key, value] : request.headers) record.headers[key] = value;
    record.body = request.body;
    std::optional<ScriptedReply> scripted;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(record);
        auto found = m_scripts.find(record.path);
        if (found != m_scripts.end() && !found->second.empty()) {
            scripted = std::move(found->second.front());
            found->second.pop_front();
        }
    }
    ScriptedReply reply = scripted ? *scripted : m_handler(record);
    if (scripted && !scripted->body) {
        // A scripted status or delay over the fixture's own body.
        ScriptedReply own = m_handler(record);
        reply.body = own.body;
        reply.contentType = own.contentType;
    }
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    if (reply.hold) {
        std::unique_lock lock(m_mutex);
        const uint64_t generation = m_releaseGeneration;
        m_released.wait(lock, [&] { return m_stopping || m_releaseGeneration != generation; });
    }
    response.status = reply.status;
    for (const auto& [key, value] : reply.headers) response.set_header(key, value);
    response.set_content(reply.body.value_or(std::string()), reply.contentType);
}

ScriptedReply Replying(int status, std::string body, std::string contentType) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

std::string BasicAuthorization(const std::string& credential) {
    static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < credential.size(); i += 3) {
        const uint32_t n = (uint8_t(credential[i]) << 16) | (uint8_t(credential[i + 1]) << 8) | uint8_t(credential[i + 2]);
        out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], k[n & 63]};
    }
    if (const size_t rest = credential.size() - i; rest > 0) {
        uint32_t n = uint8_t(credential[i]) << 16;
        if (rest == 2) n |= uint8_t(credential[i + 1]) << 8;
        out += {k[n >> 18], k[(n >> 12) & 63], rest == 2 ? k[(n >> 6) & 63] : '=', '='};
    }
    return " Basic " + out;
}

}  // namespace pitlune::testing
