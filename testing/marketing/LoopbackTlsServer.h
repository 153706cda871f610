#pragma once
// An HTTPS server (cpp-httplib) on 127.0.0.1 with a port of the system's choice, for the
// marketing fixtures: it records every request, plays the replies a test scripted per path
// (status, body, delay, hold) before the fixture's own answers, and presents the server
// certificate of a test CA (its own, or one it is given, so a client trusting that CA reaches
// several fixtures).

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/TestCertificates.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class SSLServer; }

namespace pitlune::testing {

class LoopbackTlsServer {
public:
    // The fixture's own answer to a request no script covers.
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    // `shared`: the certificates to present (they must outlive the server); none makes its own CA.
    LoopbackTlsServer(const TestCertificates* shared, Handler handler);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    // "https://127.0.0.1:<port>" (no trailing slash: the services' origins are written so).
    std::string Origin() const;
    const std::string& CaFile() const { return m_certs->CaFile(); }
    // Replies for one path (no leading slash), used in the order queued.
    void Script(const std::string& path, ScriptedReply reply);
    // Lets every held reply go (also done when the server stops).
    void ReleaseHeld();
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;

private:
    void Serve(const void* request, void* response);

    std::unique_ptr<TestCertificates> m_ownCerts;
    const TestCertificates* m_certs;
    Handler m_handler;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    uint64_t m_releaseGeneration = 0;
    std::map<std::string, std::deque<ScriptedReply>> m_scripts;
    std::vector<RecordedRequest> m_requests;
};

// A reply of that status and body, sent at once.
ScriptedReply Replying(int status, std::string body, std::string contentType = "application/json");

// " Basic " plus the standard Base64 (padded) of the credential, as the clients send it.
std::string BasicAuthorization(const std::string& credential);

}  // namespace pitlune::testing
