#include "net/realtime/race/CarTickFast.h"

#include "sim/race/ByteExtensions.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation::Messages {

using Helpers::ByteExtensions;
using Helpers::MathHelpers;

namespace {

template <typename E>
int32_t Value(E e) {
    return static_cast<int32_t>(e);
}

void WritePair(pitlune::ByteWriter& writer, float x, float y, float range) {
    writer.Write(MathHelpers::RemapToUShort(x, range));
    writer.Write(MathHelpers::RemapToUShort(y, range));
}

}  // namespace

uint8_t CarTickFast::GetYawAsByte() const { return MathHelpers::RemapToByte(MathHelpers::WrapYaw(Yaw), k_yawRange); }

void CarTickFast::SetYawFromByte(uint8_t yaw) { Yaw = MathHelpers::RemapToFloat(yaw, k_yawRange); }

void CarTickFast::WriteWorldPos(pitlune::ByteWriter& writer) const {
    WritePair(writer, WorldPosX, WorldPosY, k_positionRange);
}

void CarTickFast::SetWorldPosFromUShorts(uint16_t x, uint16_t y) {
    WorldPosX = MathHelpers::RemapToFloat(x, k_positionRange);
    WorldPosY = MathHelpers::RemapToFloat(y, k_positionRange);
}

void CarTickFast::WriteVelocity(pitlune::ByteWriter& writer) const {
    WritePair(writer, VelocityX, VelocityY, k_velocityRange);
}

void CarTickFast::SetVelocityFromUShorts(uint16_t x, uint16_t y) {
    VelocityX = MathHelpers::RemapToFloat(x, k_velocityRange);
    VelocityY = MathHelpers::RemapToFloat(y, k_velocityRange);
}

void CarTickFast::Serialize(pitlune::ByteWriter& writer) const {
    // Every bit field is packed before the first byte goes out, so a value that does not fit
    // leaves nothing half-written.
    const uint8_t condition = ByteExtensions::WithBit(TyreCondition, 7, Skidding);
    uint8_t tyres = ByteExtensions::WithValue(0, 0, 3, Value(CurrentTyres));
    tyres = ByteExtensions::WithValue(tyres, 3, 3, Value(NextTyres));
    tyres = ByteExtensions::WithValue(tyres, 6, 2, Value(DrivingStyle));
    uint8_t state = ByteExtensions::WithValue(0, 0, 2, Value(PitState));
    state = ByteExtensions::WithBit(state, 2, ComponentBreakdown);
    state = ByteExtensions::WithBit(state, 3, FinishedRace);
    state = ByteExtensions::WithValue(state, 4, 2, Value(RetiredState));
    state = ByteExtensions::WithBit(state, 7, IsStartOfRaceBonusActive);
    uint8_t duel = ByteExtensions::WithValue(0, 0, 2, Value(DuelRole));
    duel = ByteExtensions::WithValue(duel, 2, 3, Value(DuelLastOutcome));
    const uint8_t drs = ByteExtensions::WithValue(0, 0, 3, Value(DrsState));

    writer.Write(GetYawAsByte());
    writer.Write(condition);
    writer.Write(NextSpan);
    WriteWorldPos(writer);
    WriteVelocity(writer);
    writer.Write(ElapsedSectors);
    writer.Write(tyres);
    writer.Write(state);
    writer.Write(duel);
    writer.Write(RaceRank);
    writer.Write(PitProgress);
    writer.Write(drs);
}

void CarTickFast::Deserialize(Quarn::Core::UDP::ByteArrayReader& reader) {
    SetYawFromByte(reader.ReadByte());
    const uint8_t condition = reader.ReadByte();
    TyreCondition = ByteExtensions::ReadValue(condition, 0, 7);
    Skidding = ByteExtensions::IsBitSet(condition, 7);
    NextSpan = reader.ReadInt16();
    const uint16_t x = reader.ReadUInt16();
    const uint16_t y = reader.ReadUInt16();
    SetWorldPosFromUShorts(x, y);
    const uint16_t vx = reader.ReadUInt16();
    const uint16_t vy = reader.ReadUInt16();
    SetVelocityFromUShorts(vx, vy);
    ElapsedSectors = reader.ReadByte();
    const uint8_t tyres = reader.ReadByte();
    CurrentTyres = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(tyres, 0, 3));
    NextTyres = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(tyres, 3, 3));
    DrivingStyle = static_cast<pitlune::EDrivingStyle>(ByteExtensions::ReadValue(tyres, 6, 2));
    const uint8_t state = reader.ReadByte();
    PitState = static_cast<pitlune::EPitState>(ByteExtensions::ReadValue(state, 0, 2));
    ComponentBreakdown = ByteExtensions::IsBitSet(state, 2);
    FinishedRace = ByteExtensions::IsBitSet(state, 3);
    RetiredState = static_cast<pitlune::ERetiredState>(ByteExtensions::ReadValue(state, 4, 2));
    IsStartOfRaceBonusActive = ByteExtensions::IsBitSet(state, 7);
    const uint8_t duel = reader.ReadByte();
    DuelRole = static_cast<EDuelRole>(ByteExtensions::ReadValue(duel, 0, 2));
    DuelLastOutcome = static_cast<EDuelOutcome>(ByteExtensions::ReadValue(duel, 2, 3));
    RaceRank = reader.ReadByte();
    PitProgress = reader.ReadUInt16();
    DrsState = static_cast<pitlune::ServerCarDrsState>(ByteExtensions::ReadValue(reader.ReadByte(), 0, 3));
    Braking = false;
}

}  // namespace QZSimulation::Messages
