#include "testing/marketing/NewsletterFixture.h"

namespace pitlune::testing {

NewsletterFixture::NewsletterFixture(std::map<std::string, Environment> environments, const TestCertificates* shared)
    : m_environments(std::move(environments)),
      m_server(shared, [this](const RecordedRequest& request) { return Answer(request); }) {}

ScriptedReply NewsletterFixture::Answer(const RecordedRequest& request) const {
    const size_t slash = request.path.find('/');
    const std::string environment = request.path.substr(0, slash);
    auto found = m_environments.find(environment);
    if (request.method != "POST" || found == m_environments.end() || request.path.substr(slash + 1) != "submissions")
        return Replying(404, R"({"error":"no such service"})");
    // The popup writes "Basic ..." without the campaigns service's leading blank.
    std::string authorization = request.Header("Authorization");
    authorization.erase(0, authorization.find_first_not_of(' '));
    if (authorization != BasicAuthorization("pitlune:" + found->second.password).substr(1))
        return Replying(401, R"({"error":"unauthorized"})");
    if (request.Header("x-api-key") != found->second.apiKey) return Replying(403, R"({"error":"forbidden"})");
    return Replying(200, "{}");
}

}  // namespace pitlune::testing
