/*
 * Each concrete class here supplies just a type number and a delivery class. The shared template
 * answers the payload questions, ClonableMessage supplies Clone, and the base passed as the second
 * argument decides retrying, proof and the protocol version in the header. Ping takes the
 * unreliable base; the other three take the reliable one.
 */
#pragma once
// The base-protocol messages without payload: a serialised one is the 42-byte header alone.

#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

// Self must be the class being defined: Clone casts *this to it and copies that type, so naming
// another class would copy the wrong object.
template <typename Self, typename Base, UDPBaseMessageTypes Type>
class UDPBaseEmptyMessage : public ClonableMessage<Self, Base> {
public:
    int32_t GetMessagePayloadType() const override { return static_cast<int32_t>(Type); }
    int32_t GetMessageSizeBytes() const override { return 0; }
    void Serialize(pitlune::ByteWriter&) const override {}
    void Deserialize(ByteArrayReader&) override {}
};

class UDPBasePingMessage final
    : public UDPBaseEmptyMessage<UDPBasePingMessage, UDPBaseUnreliableMessageBase, UDPBaseMessageTypes::Ping> {
public:
    UDPBasePingMessage() = default;
    // The reader is left where it stood, so bytes after the header remain for the caller to
    // notice.
    explicit UDPBasePingMessage(ByteArrayReader&) {}
};

class UDPBaseMakeConnectionMessage final
    : public UDPBaseEmptyMessage<UDPBaseMakeConnectionMessage, UDPBaseReliableMessageBase,
                                 UDPBaseMessageTypes::MakeConnection> {
public:
    UDPBaseMakeConnectionMessage() = default;
    explicit UDPBaseMakeConnectionMessage(ByteArrayReader&) {}
};

class UDPBaseDisconnectMessage final
    : public UDPBaseEmptyMessage<UDPBaseDisconnectMessage, UDPBaseReliableMessageBase,
                                 UDPBaseMessageTypes::Disconnect> {
public:
    UDPBaseDisconnectMessage() = default;
    explicit UDPBaseDisconnectMessage(ByteArrayReader&) {}
};

class UDPBaseWrongServerMessage final
    : public UDPBaseEmptyMessage<UDPBaseWrongServerMessage, UDPBaseReliableMessageBase,
                                 UDPBaseMessageTypes::WrongServer> {
public:
    UDPBaseWrongServerMessage() = default;
    explicit UDPBaseWrongServerMessage(ByteArrayReader&) {}
};

}  // namespace Quarn::Core::UDP
