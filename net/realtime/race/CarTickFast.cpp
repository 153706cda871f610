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

void CarTickFastWire::Write(pitlune::ByteWriter& writer, const CarTickFast& r) {
    // Every bit field is packed before the first byte goes out, so a value that does not fit
    // leaves nothing half-written.
    const uint8_t condition = ByteExtensions::WithBit(r.TyreCondition, 7, r.Skidding);
    uint8_t tyres = ByteExtensions::WithValue(0, 0, 3, Value(r.CurrentTyres));
    tyres = ByteExtensions::WithValue(tyres, 3, 3, Value(r.NextTyres));
    tyres = ByteExtensions::WithValue(tyres, 6, 2, Value(r.DrivingStyle));
    uint8_t state = ByteExtensions::WithValue(0, 0, 2, Value(r.PitState));
    state = ByteExtensions::WithBit(state, 2, r.ComponentBreakdown);
    state = ByteExtensions::WithBit(state, 3, r.FinishedRace);
    state = ByteExtensions::WithValue(state, 4, 2, Value(r.RetiredState));
    state = ByteExtensions::WithBit(state, 7, r.IsStartOfRaceBonusActive);
    uint8_t duel = ByteExtensions::WithValue(0, 0, 2, Value(r.DuelRole));
    duel = ByteExtensions::WithValue(duel, 2, 3, Value(r.DuelLastOutcome));
    const uint8_t drs = ByteExtensions::WithValue(0, 0, 3, Value(r.DrsState));

    writer.Write(MathHelpers::RemapToByte(MathHelpers::WrapYaw(r.Yaw), k_yawRange));
    writer.Write(condition);
    writer.Write(r.NextSpan);
    WritePair(writer, r.WorldPosX, r.WorldPosY, k_positionRange);
    WritePair(writer, r.VelocityX, r.VelocityY, k_velocityRange);
    writer.Write(r.ElapsedSectors);
    writer.Write(tyres);
    writer.Write(state);
    writer.Write(duel);
    writer.Write(r.RaceRank);
    writer.Write(r.PitProgress);
    writer.Write(drs);
}

void CarTickFastWire::Read(Quarn::Core::UDP::ByteArrayReader& reader, CarTickFast& r) {
    r.Yaw = MathHelpers::RemapToFloat(reader.ReadByte(), k_yawRange);
    const uint8_t condition = reader.ReadByte();
    r.TyreCondition = ByteExtensions::ReadValue(condition, 0, 7);
    r.Skidding = ByteExtensions::IsBitSet(condition, 7);
    r.NextSpan = reader.ReadInt16();
    const uint16_t x = reader.ReadUInt16();
    const uint16_t y = reader.ReadUInt16();
    r.WorldPosX = MathHelpers::RemapToFloat(x, k_positionRange);
    r.WorldPosY = MathHelpers::RemapToFloat(y, k_positionRange);
    const uint16_t vx = reader.ReadUInt16();
    const uint16_t vy = reader.ReadUInt16();
    r.VelocityX = MathHelpers::RemapToFloat(vx, k_velocityRange);
    r.VelocityY = MathHelpers::RemapToFloat(vy, k_velocityRange);
    r.ElapsedSectors = reader.ReadByte();
    const uint8_t tyres = reader.ReadByte();
    r.CurrentTyres = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(tyres, 0, 3));
    r.NextTyres = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(tyres, 3, 3));
    r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(ByteExtensions::ReadValue(tyres, 6, 2));
    const uint8_t state = reader.ReadByte();
    r.PitState = static_cast<pitlune::EPitState>(ByteExtensions::ReadValue(state, 0, 2));
    r.ComponentBreakdown = ByteExtensions::IsBitSet(state, 2);
    r.FinishedRace = ByteExtensions::IsBitSet(state, 3);
    r.RetiredState = static_cast<pitlune::ERetiredState>(ByteExtensions::ReadValue(state, 4, 2));
    r.IsStartOfRaceBonusActive = ByteExtensions::IsBitSet(state, 7);
    const uint8_t duel = reader.ReadByte();
    r.DuelRole = static_cast<EDuelRole>(ByteExtensions::ReadValue(duel, 0, 2));
    r.DuelLastOutcome = static_cast<EDuelOutcome>(ByteExtensions::ReadValue(duel, 2, 3));
    r.RaceRank = reader.ReadByte();
    r.PitProgress = reader.ReadUInt16();
    r.DrsState = static_cast<pitlune::ServerCarDrsState>(ByteExtensions::ReadValue(reader.ReadByte(), 0, 3));
    r.Braking = false;
}

}  // namespace QZSimulation::Messages
