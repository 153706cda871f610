#pragma once
// The outside analytics data platform as the client's tests see it: an HTTPS server
// (cpp-httplib) on 127.0.0.1 with a port of the system's choice, presenting a certificate of
// a CA made at start. It takes events on POST /api_v2/postEvents and /api_v2/validate (the
// bearer credential checked: 401 without it) and answers GET /api_v2/schema.
//
// Per path a test scripts replies (status, delay, a dropped connection, a hold), used in order
// before the default (200 with an empty object). Every request is recorded with the virtual
// time the test's clock read when it arrived. The credential is registered with the issued
// secrets, so any log line or analytics payload that carries it fails the test.

#include "testing/backend/TestCertificates.h"

#include <condition_variable>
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

struct DataPlatformReply {
    int status = 200;
    std::string body = "{}";
    int delayMs = 0;
    // Announces the whole body, sends half and drops the connection: a transport fault.
    bool drop = false;
    // Waits until ReleaseHeld (or the fixture stops) before answering.
    bool hold = false;
};

struct DataPlatformRequest {
    std::string method;
    std::string path;  // with its leading slash
    std::map<std::string, std::string> headers;  // names as sent
    std::string body;
    double arrivedAt = 0.0;  // the test's clock when it came

    std::string Header(const std::string& name) const;  // case-insensitive; empty when absent
};

class FixtureDataPlatform {
public:
    // `credential` is the token the event paths accept; `clock` stamps each request (none: 0).
    explicit FixtureDataPlatform(std::string credential, std::function<double()> clock = {});
    ~FixtureDataPlatform();
    FixtureDataPlatform(const FixtureDataPlatform&) = delete;
    FixtureDataPlatform& operator=(const FixtureDataPlatform&) = delete;

    // "https://127.0.0.1:<port>", without a trailing slash.
    std::string BaseUrl() const;
    const std::string& CaFile() const { return m_certs.CaFile(); }
    const std::string& Credential() const { return m_credential; }

    void Script(const std::string& path, DataPlatformReply reply);
    void ScriptTimes(const std::string& path, int count, const DataPlatformReply& reply);
    void ReleaseHeld();

    std::vector<DataPlatformRequest> Requests() const;
    std::vector<DataPlatformRequest> RequestsTo(const std::string& path) const;
    size_t RequestCount() const;
    // Requests waiting in a hold now.
    size_t HeldCount() const;

private:
    void Serve(const void* request, void* response);

    TestCertificates m_certs;
    std::string m_credential;
    std::function<double()> m_clock;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    uint64_t m_releaseGeneration = 0;
    bool m_stopping = false;
    size_t m_held = 0;
    std::map<std::string, std::vector<DataPlatformReply>> m_scripts;
    std::vector<DataPlatformRequest> m_requests;
};

}  // namespace pitlune::testing
