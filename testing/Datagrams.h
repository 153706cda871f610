#pragma once
// The bytes of one datagram as a UDP client puts it on the wire: header, then payload.

#include <cstdint>
#include <vector>

#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace pitlune::testing {

// The message with the header it carries (it must have one).
inline std::vector<uint8_t> DatagramOf(const Quarn::Core::UDP::UDPMessageBase& message) {
    std::vector<uint8_t> bytes(Quarn::Core::UDP::QuarnUDPClientBase::k_sendBufferSize);
    ByteWriter writer(bytes);
    message.SerializeHeader(writer);
    message.Serialize(writer);
    bytes.resize(static_cast<std::size_t>(writer.Count()));
    return bytes;
}

// A copy of the message with a fresh header from the sender's session, as that session's
// next packet.
inline std::vector<uint8_t> DatagramFrom(Quarn::Core::UDP::SessionInfo& sender,
                                         const Quarn::Core::UDP::UDPMessageBase& message) {
    auto copy = message.Clone();
    sender.CreateHeaderFor(*copy);
    return DatagramOf(*copy);
}

}  // namespace pitlune::testing
