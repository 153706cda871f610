#pragma once
// The shared frame of every race message: protocol 2, its payload type, the shallow clone and
// the JSON text of its member table (base/Record.h) for diagnostics. A message derives from
// QZMessage<Self, UDPReliableMessageBase or UDPUnreliableMessageBase, type>; the base class
// alone decides delivery.

#include "base/Determinism.h"
#include "base/JsonWriter.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>
#include <string>

namespace QZSimulation::Messages {

using pitlune::ByteWriter;
using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::UDPMessageBase;
using Quarn::Core::UDP::UDPReliableMessageBase;
using Quarn::Core::UDP::UDPUnreliableMessageBase;

template <typename Self, typename Base, QZMessageTypes Type>
class QZMessage : public Quarn::Core::UDP::ClonableMessage<Self, Base> {
public:
    static constexpr QZMessageTypes k_messageType = Type;

    int32_t GetMessagePayloadType() const override { return static_cast<int32_t>(Type); }
    int32_t GetProtocolId() const override { return static_cast<int32_t>(Quarn::Core::UDP::ProtocolIds::QZ); }
    std::string ToJson() const override {
        if constexpr (base::Record<Self>) {
            return base::WriteJson(static_cast<const Self&>(*this));
        } else {
            return "{}";
        }
    }
};

// A message whose meaning is its type alone: no payload bytes.
template <typename Self, typename Base, QZMessageTypes Type>
class QZEmptyMessage : public QZMessage<Self, Base, Type> {
public:
    int32_t GetMessageSizeBytes() const override { return 0; }
    void Serialize(ByteWriter&) const override {}
    void Deserialize(ByteArrayReader&) override {}
};

}  // namespace QZSimulation::Messages
