#pragma once
// Tells the peer the send interval, resend delay and time-out to use, in milliseconds.

#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class UDPBaseAdjustRateMessage final
    : public ClonableMessage<UDPBaseAdjustRateMessage, UDPBaseReliableMessageBase> {
public:
    static constexpr int32_t k_payloadSize = 12;

    uint32_t newSendRateInMilliseconds = 0;
    uint32_t newRetryDelayInMilliseconds = 0;
    uint32_t newTimeoutDelayInMilliseconds = 0;

    UDPBaseAdjustRateMessage(uint32_t sendRate, uint32_t retryDelay, uint32_t timeoutDelay)
        : newSendRateInMilliseconds(sendRate), newRetryDelayInMilliseconds(retryDelay),
          newTimeoutDelayInMilliseconds(timeoutDelay) {}
    explicit UDPBaseAdjustRateMessage(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessagePayloadType() const override {
        return static_cast<int32_t>(UDPBaseMessageTypes::AdjustRateMessage);
    }
    int32_t GetMessageSizeBytes() const override { return k_payloadSize; }
    void Serialize(pitlune::ByteWriter& writer) const override {
        writer.Write(newSendRateInMilliseconds);
        writer.Write(newRetryDelayInMilliseconds);
        writer.Write(newTimeoutDelayInMilliseconds);
    }
    void Deserialize(ByteArrayReader& reader) override {
        newSendRateInMilliseconds = reader.ReadUInt32();
        newRetryDelayInMilliseconds = reader.ReadUInt32();
        newTimeoutDelayInMilliseconds = reader.ReadUInt32();
    }
};

}  // namespace Quarn::Core::UDP
