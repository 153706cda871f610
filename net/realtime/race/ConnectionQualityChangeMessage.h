#pragma once
// The client's verdict on its connection, its packet loss in percent (-1 while nothing is
// counted) and its smoothed latency in ms. Wire: quality, loss, latency; 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class ConnectionQualityChangeMessage final
    : public QZMessage<ConnectionQualityChangeMessage, UDPReliableMessageBase,
                       QZMessageTypes::ConnectionQualityChanged> {
public:
    pitlune::ConnectionQuality Quality = pitlune::ConnectionQuality::Bad;
    int16_t PacketLoss = 0;
    int16_t Latency = 0;

    ConnectionQualityChangeMessage() = default;
    ConnectionQualityChangeMessage(pitlune::ConnectionQuality quality, int16_t packetLoss, int16_t latency)
        : Quality(quality), PacketLoss(packetLoss), Latency(latency) {}
    explicit ConnectionQualityChangeMessage(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 5; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(static_cast<uint8_t>(Quality));
        writer.Write(PacketLoss);
        writer.Write(Latency);
    }
    void Deserialize(ByteArrayReader& reader) override {
        Quality = static_cast<pitlune::ConnectionQuality>(reader.ReadByte());
        PacketLoss = reader.ReadInt16();
        Latency = reader.ReadInt16();
    }

    BASE_RECORD(ConnectionQualityChangeMessage, Quality, PacketLoss, Latency)
};

}  // namespace QZSimulation::Messages
