#pragma once
// The base of the platform's small HTTPS JSON services: the environment's origin, the
// endpoint URL and the Basic credential header every request carries. The credential is a
// setting; it goes only into the header and never into a log.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pitlune::marketing {

enum class ServerEnvironments : int32_t { Dev = 0, Local = 1, Sandbox = 2, Production = 3 };

struct ServerSettings {
    std::string devServer, sandboxServer, productionServer;
    std::string localServer = "http://127.0.0.1:1114";
    // "user:" and the password.
    std::string authUser;
};

class QuarnServer {
public:
    explicit QuarnServer(ServerSettings settings) : m_settings(std::move(settings)) {}

    ServerEnvironments SelectedServer() const { return m_selectedServer; }
    void SetSelectedServer(ServerEnvironments env) { m_selectedServer = env; }

    // Base address, "/", endpoint; out-of-range environments use the Dev address.
    std::string GetEndpointServerUrl(const std::string& endpoint) const;
    // {"Authorization": " Basic " + Base64(credential)}: the leading blank is what the service reads.
    std::map<std::string, std::string> FormatAuthHeader() const;

private:
    ServerSettings m_settings;
    ServerEnvironments m_selectedServer = ServerEnvironments::Dev;
};

}  // namespace pitlune::marketing
