#pragma once
// The newsletter's submission service as the opt-in popup's tests see it, over HTTPS on
// loopback: POST "dev/submissions", "test/submissions" and "prod/submissions", each checking its
// environment's "Authorization" (Basic, "pitlune:" and the password) and "x-api-key" (401 and
// 403 otherwise) and answering 200 with an empty object. Replies (200, 4xx, 5xx, held) are
// scripted per path; every request is recorded.

#include "testing/marketing/LoopbackTlsServer.h"

#include <map>
#include <string>

namespace pitlune::testing {

class NewsletterFixture {
public:
    struct Environment {
        std::string password, apiKey;
    };
    // By environment name ("dev", "test", "prod").
    explicit NewsletterFixture(std::map<std::string, Environment> environments, const TestCertificates* shared = nullptr);

    // The submission URL of an environment.
    std::string SubmissionUrl(const std::string& environment) const { return m_server.Origin() + "/" + environment + "/submissions"; }
    const std::string& CaFile() const { return m_server.CaFile(); }
    LoopbackTlsServer& Server() { return m_server; }

private:
    ScriptedReply Answer(const RecordedRequest& request) const;

    std::map<std::string, Environment> m_environments;
    LoopbackTlsServer m_server;
};

}  // namespace pitlune::testing
