#pragma once
// Debug: sets a car's tyres and their condition. 6 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class DebugSetTyres final : public QZMessage<DebugSetTyres, UDPReliableMessageBase, QZMessageTypes::DebugSetTyres> {
public:
    uint8_t CarIndex = 0;
    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    float TyreCondition = 0.0f;

    DebugSetTyres() = default;
    DebugSetTyres(int32_t carIndex, pitlune::ETyreType tyreType, float tyreCondition)
        : CarIndex(Wire::ToByte(carIndex)), TyreType(tyreType), TyreCondition(tyreCondition) {}
    explicit DebugSetTyres(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 6; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(CarIndex);
        writer.Write(static_cast<uint8_t>(TyreType));
        writer.Write(TyreCondition);
    }
    void Deserialize(ByteArrayReader& reader) override {
        CarIndex = reader.ReadByte();
        TyreType = static_cast<pitlune::ETyreType>(reader.ReadByte());
        TyreCondition = reader.ReadFloat();
    }

    BASE_RECORD(DebugSetTyres, CarIndex, TyreType, TyreCondition)
};

}  // namespace QZSimulation::Messages
