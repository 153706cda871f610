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
#include "net/realtime/transport/TailAllocator.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

struct ReceivedPacket {
    // Shared by the copies of the packet, each with its own reader; null once the header taken
    // first holds the datagram instead.
    std::shared_ptr<const uint8_t[]> datagram;
    ByteArrayReader bytes;
    QuarnUDPProtocolHeader header;
    UDPEndpoint endpoint;

    // Copies the datagram (one allocation, which also holds room for the header of the message
    // decoded from it) and reads the header; a datagram under 42 bytes keeps the default header
    // (protocol 255).
    static ReceivedPacket FromDatagram(std::span<const uint8_t> data, const UDPEndpoint& from) {
        ReceivedPacket packet;
        uint8_t* room = nullptr;
        auto block = std::allocate_shared<HeaderRoom>(TailAllocator<HeaderRoom>(data.size(), &room));
        std::copy(data.begin(), data.end(), room);
        packet.m_headerRoom = &block->header;
        packet.datagram = std::shared_ptr<const uint8_t[]>(std::move(block), room);
        packet.bytes.SetBytes(std::span<const uint8_t>(packet.datagram.get(), data.size()), -1);
        packet.header.DeSerialize(packet.bytes);
        packet.endpoint = from;
        return packet;
    }
    static ReceivedPacket FromDatagram(const std::vector<uint8_t>& data, const UDPEndpoint& from) {
        return FromDatagram(std::span<const uint8_t>(data), from);
    }

    // A header for the message decoded from this packet, holding a copy of `header`. The first
    // one taken while no other copy of the packet shares the datagram lives in the datagram's
    // own allocation and takes over the packet's hold on it (no count moves): from then on the
    // packet's reader stays valid as long as that header lives. Any other is allocated on its own.
    std::shared_ptr<QuarnUDPProtocolHeader> TakeHeader() {
        if (m_headerRoom && datagram.use_count() == 1) {
            QuarnUDPProtocolHeader* const room = m_headerRoom;
            m_headerRoom = nullptr;
            *room = header;
            return std::shared_ptr<QuarnUDPProtocolHeader>(std::move(datagram), room);
        }
        return std::make_shared<QuarnUDPProtocolHeader>(header);
    }

private:
    struct HeaderRoom {
        QuarnUDPProtocolHeader header;
    };
    // In the datagram's allocation, until a header is taken from it.
    QuarnUDPProtocolHeader* m_headerRoom = nullptr;
};

}  // namespace Quarn::Core::UDP
