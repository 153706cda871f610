#pragma once
// A network endpoint: an IPv4 or IPv6 address and a UDP port. The session layer speaks IPv4;
// IPv6 appears only as the IPv4-mapped form some platforms report for IPv4 senders.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Quarn::Core::UDP {

struct UDPEndpoint {
    enum class Family : uint8_t { IPv4, IPv6 };

    Family family = Family::IPv4;
    // IPv4 uses the first four bytes; network byte order.
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;

    static UDPEndpoint IPv4(std::array<uint8_t, 4> bytes, uint16_t port);
    static UDPEndpoint IPv6(const std::array<uint8_t, 16>& bytes, uint16_t port);
    static UDPEndpoint Loopback(uint16_t port) { return IPv4({127, 0, 0, 1}, port); }
    static UDPEndpoint Any(uint16_t port) { return IPv4({0, 0, 0, 0}, port); }
    // Dotted IPv4 or textual IPv6; anything else fails with FormatException.
    static UDPEndpoint Parse(std::string_view address, uint16_t port);

    bool IsIPv4() const { return family == Family::IPv4; }
    bool IsIPv4MappedToIPv6() const;
    // The plain IPv4 endpoint of an IPv4-mapped IPv6 one (same port); others unchanged.
    UDPEndpoint MapToIPv4() const;

    std::string AddressText() const;
    std::string ToString() const;  // address ":" port

    // Every member, as a defaulted comparison would, with the address read as two 8-byte words:
    // every received packet compares its source with the session's address, and the array's
    // own comparison is a call to memcmp.
    bool operator==(const UDPEndpoint& other) const {
        uint64_t mine[2], theirs[2];
        std::memcpy(mine, address.data(), sizeof mine);
        std::memcpy(theirs, other.address.data(), sizeof theirs);
        return family == other.family && port == other.port && mine[0] == theirs[0] && mine[1] == theirs[1];
    }
};

}  // namespace Quarn::Core::UDP
