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

// A field value as unsigned: a negative one comes out too large for any field.
template <typename E>
uint32_t Bits(E e) {
    return static_cast<uint32_t>(static_cast<int32_t>(e));
}

// The packed bytes of a record (offsets 1, 13, 14, 15 and 19).
struct PackedBytes {
    uint8_t condition;
    uint8_t tyres;
    uint8_t state;
    uint8_t duel;
    uint8_t drs;
};

// True when every bit-field value fits its bits: the 3-bit tyres, duel outcome and DRS state
// and the 2-bit driving style, pit state, retired state and duel role.
bool FieldsFit(const CarTickFast& r) {
    const uint32_t threeBits = Bits(r.CurrentTyres) | Bits(r.NextTyres) | Bits(r.DuelLastOutcome) | Bits(r.DrsState);
    const uint32_t twoBits = Bits(r.DrivingStyle) | Bits(r.PitState) | Bits(r.RetiredState) | Bits(r.DuelRole);
    return threeBits < 8u && twoBits < 4u;
}

// The packed bytes through the checked bit operations, field by field in wire order: the first
// value that does not fit throws "Can't fit {0} into {1} bits".
[[gnu::noinline, gnu::cold]] PackedBytes PackChecked(const CarTickFast& r) {
    PackedBytes p;
    p.condition = ByteExtensions::WithBit(r.TyreCondition, 7, r.Skidding);
    p.tyres = ByteExtensions::WithValue(0, 0, 3, Value(r.CurrentTyres));
    p.tyres = ByteExtensions::WithValue(p.tyres, 3, 3, Value(r.NextTyres));
    p.tyres = ByteExtensions::WithValue(p.tyres, 6, 2, Value(r.DrivingStyle));
    p.state = ByteExtensions::WithValue(0, 0, 2, Value(r.PitState));
    p.state = ByteExtensions::WithBit(p.state, 2, r.ComponentBreakdown);
    p.state = ByteExtensions::WithBit(p.state, 3, r.FinishedRace);
    p.state = ByteExtensions::WithValue(p.state, 4, 2, Value(r.RetiredState));
    p.state = ByteExtensions::WithBit(p.state, 7, r.IsStartOfRaceBonusActive);
    p.duel = ByteExtensions::WithValue(0, 0, 2, Value(r.DuelRole));
    p.duel = ByteExtensions::WithValue(p.duel, 2, 3, Value(r.DuelLastOutcome));
    p.drs = ByteExtensions::WithValue(0, 0, 3, Value(r.DrsState));
    return p;
}

// The same bytes by plain shifts, for a record whose fields all fit (FieldsFit).
PackedBytes PackFitting(const CarTickFast& r) {
    PackedBytes p;
    p.condition = static_cast<uint8_t>((r.TyreCondition & 0x7Fu) | (r.Skidding ? 0x80u : 0u));
    p.tyres = static_cast<uint8_t>(Bits(r.CurrentTyres) | Bits(r.NextTyres) << 3 | Bits(r.DrivingStyle) << 6);
    p.state = static_cast<uint8_t>(Bits(r.PitState) | (r.ComponentBreakdown ? 1u << 2 : 0u) |
                                   (r.FinishedRace ? 1u << 3 : 0u) | Bits(r.RetiredState) << 4 |
                                   (r.IsStartOfRaceBonusActive ? 1u << 7 : 0u));
    p.duel = static_cast<uint8_t>(Bits(r.DuelRole) | Bits(r.DuelLastOutcome) << 2);
    p.drs = static_cast<uint8_t>(Bits(r.DrsState));
    return p;
}

void WritePair(pitlune::ByteWriter& writer, float x, float y, float range) {
    writer.Write(MathHelpers::RemapToUShort(x, range));
    writer.Write(MathHelpers::RemapToUShort(y, range));
}

}  // namespace

void CarTickFastWire::Check(const CarTickFast& record, const char*) {
    if (!FieldsFit(record)) [[unlikely]]
        PackChecked(record);
}

void CarTickFastWire::Write(pitlune::ByteWriter& writer, const CarTickFast& r) {
    // Every bit field is packed before the first byte goes out, so a value that does not fit
    // leaves nothing half-written.
    const PackedBytes p = FieldsFit(r) ? PackFitting(r) : PackChecked(r);
    writer.Write(MathHelpers::RemapToByte(MathHelpers::WrapYaw(r.Yaw), k_yawRange));
    writer.Write(p.condition);
    writer.Write(r.NextSpan);
    WritePair(writer, r.WorldPosX, r.WorldPosY, k_positionRange);
    WritePair(writer, r.VelocityX, r.VelocityY, k_velocityRange);
    writer.Write(r.ElapsedSectors);
    writer.Write(p.tyres);
    writer.Write(p.state);
    writer.Write(p.duel);
    writer.Write(r.RaceRank);
    writer.Write(r.PitProgress);
    writer.Write(p.drs);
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
