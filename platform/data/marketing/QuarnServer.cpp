#include "platform/data/marketing/QuarnServer.h"

namespace pitlune::marketing {

std::string Base64(std::string_view bytes) {
    static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
    }
    return out;
}

std::string QuarnServer::GetEndpointServerUrl(const std::string& endpoint) const {
    const std::string* base = &m_settings.devServer;
    switch (m_selectedServer) {
        case ServerEnvironments::Local: base = &m_settings.localServer; break;
        case ServerEnvironments::Sandbox: base = &m_settings.sandboxServer; break;
        case ServerEnvironments::Production: base = &m_settings.productionServer; break;
        default: break;
    }
    return *base + "/" + endpoint;
}

std::map<std::string, std::string> QuarnServer::FormatAuthHeader() const {
    return {{"Authorization", " Basic " + Base64(m_settings.authUser)}};
}

}  // namespace pitlune::marketing
