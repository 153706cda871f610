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
// fail the serialisation with "Can't fit {0} into {1} bits"; positions and velocities outside
// their ranges wrap.

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "sim/cars/TickRecords.h"

#include <cstdint>

namespace QZSimulation::Messages {

// The fast record's wire form.
struct CarTickFastWire {
    static constexpr float k_yawRange = 6.28318548f;  // 2 pi
    static constexpr float k_positionRange = 2000.0f;
    static constexpr float k_velocityRange = 1000.0f;
    static constexpr int32_t k_sizeInBytes = 20;
    static constexpr int32_t Size = k_sizeInBytes;  // as a record coder

    // Fails as Write would on a bit-field value too large for its bits, writing nothing: the
    // fast tick checks every record this way before its first byte.
    static void Check(const CarTickFast& record, const char* name = nullptr);
    static void Write(pitlune::ByteWriter& writer, const CarTickFast& record);
    // Reads one record; `index` is left as it is.
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, CarTickFast& record);
};

}  // namespace QZSimulation::Messages
