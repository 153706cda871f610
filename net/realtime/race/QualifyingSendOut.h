#pragma once
// A qualifying run request (driver, tyres, aero and gearing). Decoded, but nothing in this
// system sends or handles it. 10 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

class QualifyingSendOut final
    : public QZMessage<QualifyingSendOut, UDPReliableMessageBase, QZMessageTypes::QualifyingSendOut> {
public:
    uint8_t DriverIndex = 0;
    uint8_t Tyres = 0;
    float Aero = 0.0f;
    float Gearing = 0.0f;

    QualifyingSendOut() = default;
    QualifyingSendOut(uint8_t driverIndex, uint8_t tyres, float aero, float gearing)
        : DriverIndex(driverIndex), Tyres(tyres), Aero(aero), Gearing(gearing) {}
    explicit QualifyingSendOut(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 10; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(DriverIndex);
        writer.Write(Tyres);
        writer.Write(Aero);
        writer.Write(Gearing);
    }
    void Deserialize(ByteArrayReader& reader) override {
        DriverIndex = reader.ReadByte();
        Tyres = reader.ReadByte();
        Aero = reader.ReadFloat();
        Gearing = reader.ReadFloat();
    }

    BASE_RECORD(QualifyingSendOut, DriverIndex, Tyres, Aero, Gearing)
};

}  // namespace QZSimulation::Messages
