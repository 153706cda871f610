#include "net/realtime/race/SetPitState.h"

#include "sim/race/ByteExtensions.h"

namespace QZSimulation::Messages {

using Helpers::ByteExtensions;

uint8_t SetPitState::TyreTypeSerialized::ToByte() const {
    return ByteExtensions::WithValue(0, 0, 3, static_cast<int32_t>(TyreType));
}

SetPitState::TyreTypeSerialized SetPitState::TyreTypeSerialized::FromByte(uint8_t serialized) {
    TyreTypeSerialized value;
    value.TyreType = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(serialized, 0, 3));
    return value;
}

void SetPitState::Serialize(ByteWriter& writer) const {
    const uint8_t tyres = m_TyreTypeSerialized.ToByte();
    writer.Write(DriverIndex);
    writer.Write(tyres);
    writer.Write(Nonce);
}

void SetPitState::Deserialize(ByteArrayReader& reader) {
    DriverIndex = reader.ReadByte();
    m_TyreTypeSerialized = TyreTypeSerialized::FromByte(reader.ReadByte());
    Nonce = reader.ReadUInt16();
}

}  // namespace QZSimulation::Messages
