/*
 * Turns a host name into IPv4 text through the system resolver, and cuts a resource path down to
 * the part a resource look-up uses. Both give an empty string when there is nothing to return;
 * only a failed look-up throws.
 */
#include "backend/request/BackendUtility.h"

#include "base/AsciiCase.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace pitlune {

std::string BackendUtility::ResolveMatchmakingIp(const std::string& url) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int error = getaddrinfo(url.c_str(), nullptr, &hints, &results);
    if (error != 0) throw std::runtime_error("Couldn't resolve " + url + ": " + gai_strerror(error));
    std::string found;
    for (addrinfo* at = results; at != nullptr && found.empty(); at = at->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        if (at->ai_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr, text, sizeof text);
            found = text;
        } else if (at->ai_family == AF_INET6) {
            const in6_addr& address = reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr;
            if (IN6_IS_ADDR_V4MAPPED(&address)) {
                // A mapped address keeps its IPv4 form in the last four of its sixteen bytes.
                inet_ntop(AF_INET, &address.s6_addr[12], text, sizeof text);
                found = text;
            }
        }
    }
    freeaddrinfo(results);
    return found;
}

std::string FileNameHelper::ExtractResourcesPathFromAssetsPath(const std::string& path) {
    static const std::string marker = "resources/";
    const std::string lower = base::AsciiLowered(path);
    // ASCII lowering keeps every byte's position, so an offset found here also fits the original
    // path, whose letter case the result keeps.
    const size_t at = lower.find(marker);
    if (at == std::string::npos) return {};
    std::string rest = path.substr(at + marker.size());
    return rest.size() >= 4 ? rest.substr(0, rest.size() - 4) : std::string();
}

}  // namespace pitlune
