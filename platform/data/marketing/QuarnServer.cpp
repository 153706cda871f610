/*
 * Builds an endpoint's address from the selected environment and the header from the stored
 * credential, both anew at each call, so a changed selection applies from the next address built.
 */
#include "platform/data/marketing/QuarnServer.h"

#include "foundation/utilities/Base64.h"

#include <cstdint>
#include <span>

namespace pitlune::marketing {

std::string QuarnServer::GetEndpointServerUrl(const std::string& endpoint) const {
    const std::string* base = &m_settings.devServer;
    switch (m_selectedServer) {
        case ServerEnvironments::Local: base = &m_settings.localServer; break;
        case ServerEnvironments::Sandbox: base = &m_settings.sandboxServer; break;
        case ServerEnvironments::Production: base = &m_settings.productionServer; break;
        default: break;
    }
    // The slash is added unconditionally, so origins are given without a trailing one and
    // endpoints without a leading one.
    return *base + "/" + endpoint;
}

std::map<std::string, std::string> QuarnServer::FormatAuthHeader() const {
    const std::string& credential = m_settings.authUser;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(credential.data()), credential.size());
    return {{"Authorization", " Basic " + pitlune::Base64::Encode(bytes)}};
}

}  // namespace pitlune::marketing
