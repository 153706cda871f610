#pragma once
// The client's verdict on its connection, its packet loss in percent (-1 while nothing is
// counted) and its smoothed latency in ms. Wire: quality, loss, latency; 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class ConnectionQualityChangeMessage final
    : public QZFixedMessage<ConnectionQualityChangeMessage, UDPReliableMessageBase,
                       QZMessageTypes::ConnectionQualityChanged> {
public:
    pitlune::ConnectionQuality Quality = pitlune::ConnectionQuality::Bad;
    int16_t PacketLoss = 0;
    int16_t Latency = 0;

    ConnectionQualityChangeMessage() = default;
    ConnectionQualityChangeMessage(pitlune::ConnectionQuality quality, int16_t packetLoss, int16_t latency)
        : Quality(quality), PacketLoss(packetLoss), Latency(latency) {}
    explicit ConnectionQualityChangeMessage(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (5 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&ConnectionQualityChangeMessage::Quality),
                             Wire::Member<Wire::Int16>(&ConnectionQualityChangeMessage::PacketLoss),
                             Wire::Member<Wire::Int16>(&ConnectionQualityChangeMessage::Latency));
    }

    BASE_RECORD(ConnectionQualityChangeMessage, Quality, PacketLoss, Latency)
};

}  // namespace QZSimulation::Messages
