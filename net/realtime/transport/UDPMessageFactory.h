#pragma once
// Turns a received payload of a protocol back into a message. The session handler holds one
// for every packet whose protocol is not the base protocol.

#include <cstdint>
#include <memory>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class UDPMessageFactory {
public:
    virtual ~UDPMessageFactory() = default;
    // A new message read from the reader (standing at the first payload byte), or null when
    // the type is unknown or the payload does not decode.
    virtual std::shared_ptr<UDPMessageBase> DeserializeMessage(int32_t messageType, ByteArrayReader& reader) const = 0;
};

}  // namespace Quarn::Core::UDP
