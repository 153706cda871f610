#pragma once
// One accepted datagram on its way to a session: its own copy of the bytes, a reader standing
// at the first payload byte, the header read from it, and where it came from.

#include <algorithm>
#include <cstdint>
#include <span>
#include <memory>
#include <vector>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

struct ReceivedPacket {
    // Shared by the copies of the packet, each with its own reader.
    std::shared_ptr<const uint8_t[]> datagram;
    ByteArrayReader bytes;
    QuarnUDPProtocolHeader header;
    UDPEndpoint endpoint;

    // Copies the datagram (one allocation) and reads the header; a datagram under 42 bytes
    // keeps the default header (protocol 255).
    static ReceivedPacket FromDatagram(std::span<const uint8_t> data, const UDPEndpoint& from) {
        ReceivedPacket packet;
        auto copy = std::make_shared_for_overwrite<uint8_t[]>(data.size());
        std::copy(data.begin(), data.end(), copy.get());
        packet.datagram = std::move(copy);
        packet.bytes.SetBytes(std::span<const uint8_t>(packet.datagram.get(), data.size()), -1);
        packet.header.DeSerialize(packet.bytes);
        packet.endpoint = from;
        return packet;
    }
    static ReceivedPacket FromDatagram(const std::vector<uint8_t>& data, const UDPEndpoint& from) {
        return FromDatagram(std::span<const uint8_t>(data), from);
    }
};

}  // namespace Quarn::Core::UDP
