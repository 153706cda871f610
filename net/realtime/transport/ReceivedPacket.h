#pragma once
// One accepted datagram on its way to a session: its own copy of the bytes, a reader standing
// at the first payload byte, the header read from it, and where it came from.

#include <cstdint>
#include <memory>
#include <vector>

#include "net/realtime/transport/ByteArrayReader.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

struct ReceivedPacket {
    // Shared by the copies of the packet, each with its own reader.
    std::shared_ptr<const std::vector<uint8_t>> datagram;
    ByteArrayReader bytes;
    QuarnUDPProtocolHeader header;
    UDPEndpoint endpoint;

    // Reads the header; a datagram under 42 bytes keeps the default header (protocol 255).
    static ReceivedPacket FromDatagram(std::vector<uint8_t> data, const UDPEndpoint& from) {
        ReceivedPacket packet;
        packet.datagram = std::make_shared<const std::vector<uint8_t>>(std::move(data));
        packet.bytes.SetBytes(*packet.datagram, -1);
        packet.header.DeSerialize(packet.bytes);
        packet.endpoint = from;
        return packet;
    }
};

}  // namespace Quarn::Core::UDP
