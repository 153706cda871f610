/*
 * Builds, parses and prints endpoints over one 16-byte address array. IPv4 fills the first four
 * bytes and leaves the other twelve zero; the header's comparison reads the whole array, so it
 * relies on those zeros. MapToIPv4 rebuilds a mapped address in that layout, which lets it equal a
 * plain IPv4 endpoint.
 */
#include "net/realtime/transport/UDPEndpoint.h"

#include <arpa/inet.h>

#include <algorithm>

#include "base/Exceptions.h"

namespace Quarn::Core::UDP {

UDPEndpoint UDPEndpoint::IPv4(std::array<uint8_t, 4> bytes, uint16_t port) {
    UDPEndpoint e;
    std::copy(bytes.begin(), bytes.end(), e.address.begin());
    e.port = port;
    return e;
}

UDPEndpoint UDPEndpoint::IPv6(const std::array<uint8_t, 16>& bytes, uint16_t port) {
    UDPEndpoint e;
    e.family = Family::IPv6;
    e.address = bytes;
    e.port = port;
    return e;
}

UDPEndpoint UDPEndpoint::Parse(std::string_view address, uint16_t port) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string text(address);
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return IPv4({bytes[0], bytes[1], bytes[2], bytes[3]}, port);
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) return IPv6(bytes, port);
    throw base::FormatException("An invalid IP address was specified.");
}

bool UDPEndpoint::IsIPv4MappedToIPv6() const {
    if (family != Family::IPv6) return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (address[i] != 0) return false;
    return address[10] == 0xFF && address[11] == 0xFF;
}

UDPEndpoint UDPEndpoint::MapToIPv4() const {
    if (!IsIPv4MappedToIPv6()) return *this;
    return IPv4({address[12], address[13], address[14], address[15]}, port);
}

std::string UDPEndpoint::AddressText() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(IsIPv4() ? AF_INET : AF_INET6, address.data(), text, sizeof text);
    return text;
}

std::string UDPEndpoint::ToString() const { return AddressText() + ":" + std::to_string(port); }

}  // namespace Quarn::Core::UDP
