#pragma once
// A qualifying run request (driver, tyres, aero and gearing). Decoded, but nothing in this
// system sends or handles it. 10 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class QualifyingSendOut final
    : public QZFixedMessage<QualifyingSendOut, UDPReliableMessageBase, QZMessageTypes::QualifyingSendOut> {
public:
    uint8_t DriverIndex = 0;
    uint8_t Tyres = 0;
    float Aero = 0.0f;
    float Gearing = 0.0f;

    QualifyingSendOut() = default;
    QualifyingSendOut(uint8_t driverIndex, uint8_t tyres, float aero, float gearing)
        : DriverIndex(driverIndex), Tyres(tyres), Aero(aero), Gearing(gearing) {}
    explicit QualifyingSendOut(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (10 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&QualifyingSendOut::DriverIndex),
                             Wire::Member<Wire::Byte>(&QualifyingSendOut::Tyres),
                             Wire::Member<Wire::Float>(&QualifyingSendOut::Aero),
                             Wire::Member<Wire::Float>(&QualifyingSendOut::Gearing));
    }

    BASE_RECORD(QualifyingSendOut, DriverIndex, Tyres, Aero, Gearing)
};

}  // namespace QZSimulation::Messages
