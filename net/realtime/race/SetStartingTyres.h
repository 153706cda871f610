#pragma once
// The tyres one of the sending team's drivers starts the race on (taken only in the first
// 10 s). Wire: driver, tyre type (whole byte), nonce; 4 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class SetStartingTyres final
    : public QZMessage<SetStartingTyres, UDPReliableMessageBase, QZMessageTypes::SetStartingTyres> {
public:
    uint8_t DriverIndex = 0;
    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    uint16_t Nonce = 0;

    SetStartingTyres() = default;
    SetStartingTyres(uint8_t driverIndex, pitlune::ETyreType tyreType) : DriverIndex(driverIndex), TyreType(tyreType) {}
    explicit SetStartingTyres(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 4; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(DriverIndex);
        writer.Write(static_cast<uint8_t>(TyreType));
        writer.Write(Nonce);
    }
    void Deserialize(ByteArrayReader& reader) override {
        DriverIndex = reader.ReadByte();
        TyreType = static_cast<pitlune::ETyreType>(reader.ReadByte());
        Nonce = reader.ReadUInt16();
    }

    BASE_RECORD(SetStartingTyres, DriverIndex, TyreType, Nonce)
};

}  // namespace QZSimulation::Messages
