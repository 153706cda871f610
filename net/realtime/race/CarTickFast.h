#pragma once
// One car's state in a fast race tick: pose, velocity, heading and the discrete race state,
// 20 bytes on the wire. The car index is not in the record; the tick's car mask gives it.
//
//   0  yaw, wrapped into -pi..pi, quantised to a byte over 2 pi
//   1  bits 0-6 tyre condition, bit 7 skidding
//   2  next span (signed 16-bit)
//   4  world x, world y: 16 bits each over 2000 m (-1000..1000)
//   8  velocity x, y: 16 bits each over 1000 m/s (-500..500)
//   12 elapsed sectors
//   13 bits 0-2 current tyres, 3-5 next tyres, 6-7 driving style
//   14 bits 0-1 pit state, 2 breakdown, 3 finished, 4-5 retired state, 7 race-start bonus
//   15 bits 0-1 duel role, 2-4 last duel outcome
//   16 race rank
//   17 pit progress (16-bit)
//   19 bits 0-2 DRS state
//
// Braking is not carried: it reads back false. Bit-field values too large for their bits
// fail the serialisation with "Can't fit {0} into {1} bits" (tyre condition keeps its low 7
// bits); positions and velocities outside their ranges wrap (see Wire::Remapped16).

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/cars/TickRecords.h"

#include <cstdint>

namespace QZSimulation::Messages {

// The fast record's wire form: its member table, moved as one 20-byte block.
struct CarTickFastWire {
    struct PositionRange {
        static constexpr float value = 2000.0f;
    };
    struct VelocityRange {
        static constexpr float value = 1000.0f;
    };
    static constexpr float k_yawRange = Wire::TwoPi::value;
    static constexpr float k_positionRange = PositionRange::value;
    static constexpr float k_velocityRange = VelocityRange::value;
    static constexpr int32_t k_sizeInBytes = 20;

    static constexpr auto WireMembers() {
        using R = CarTickFast;
        return Wire::Members(
            Wire::Member<Wire::Angle8>(&R::Yaw),
            Wire::PackedByte(Wire::LowBits<0, 7>(&R::TyreCondition), Wire::Bit<7>(&R::Skidding)),
            Wire::Member<Wire::Int16>(&R::NextSpan),
            Wire::RemappedPair<PositionRange>(&R::WorldPosX, &R::WorldPosY),
            Wire::RemappedPair<VelocityRange>(&R::VelocityX, &R::VelocityY),
            Wire::Member<Wire::Byte>(&R::ElapsedSectors),
            Wire::PackedByte(Wire::Bits<0, 3>(&R::CurrentTyres), Wire::Bits<3, 3>(&R::NextTyres),
                             Wire::Bits<6, 2>(&R::DrivingStyle)),
            Wire::PackedByte(Wire::Bits<0, 2>(&R::PitState), Wire::Bit<2>(&R::ComponentBreakdown),
                             Wire::Bit<3>(&R::FinishedRace), Wire::Bits<4, 2>(&R::RetiredState),
                             Wire::Bit<7>(&R::IsStartOfRaceBonusActive)),
            Wire::PackedByte(Wire::Bits<0, 2>(&R::DuelRole), Wire::Bits<2, 3>(&R::DuelLastOutcome)),
            Wire::Member<Wire::Byte>(&R::RaceRank),
            Wire::Member<Wire::UInt16>(&R::PitProgress),
            Wire::PackedByte(Wire::Bits<0, 3>(&R::DrsState)),
            Wire::Member<Wire::NotSent>(&R::Braking));
    }
    // The record coder of the fast tick's table, which checks every record before writing any.
    using Coder = Wire::Block<CarTickFastWire>;

    // Fails as Write would on a bit-field value too large for its bits, writing nothing: the
    // fast tick checks every record this way before its first byte.
    static void Check(const CarTickFast& record, const char* name = nullptr) { Coder::Check(record, name); }
    // One record, checked whole before its first byte.
    static void Write(pitlune::ByteWriter& writer, const CarTickFast& record) {
        Check(record);
        Coder::Write(writer, record);
    }
    // Reads one record; `index` is left as it is.
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, CarTickFast& record) { Coder::Read(reader, record); }
};
static_assert(CarTickFastWire::Coder::Size == CarTickFastWire::k_sizeInBytes);

}  // namespace QZSimulation::Messages
