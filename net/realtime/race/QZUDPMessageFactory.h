#pragma once
// Turns a received race payload back into its message object. Stateless; callable from any
// thread. It never throws: an undefined type, a type without a decoder and a payload that
// does not decode each give no message and one log line.

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageFactory.h"

#include <cstdint>
#include <memory>

namespace QZSimulation {

class QZUDPMessageFactory final : public Quarn::Core::UDP::UDPMessageFactory {
public:
    static constexpr uint8_t c_ProtocolVersion = 6;

    // The reader stands at the first payload byte and is limited to the datagram; the caller
    // attaches the received header to the message.
    std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> DeserializeMessage(
        int32_t messageType, Quarn::Core::UDP::ByteArrayReader& reader) const override;

    static constexpr uint8_t GetProtocolVersion() { return c_ProtocolVersion; }
};

}  // namespace QZSimulation
