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

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DuelEnums.h"
#include "net/realtime/transport/ByteArrayReader.h"
#include "net/realtime/transport/ByteWriter.h"
#include "sim/race/DrsBuff.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation::Messages {

struct CarTickFast {
    static constexpr float k_yawRange = 6.28318548f;  // 2 pi
    static constexpr float k_positionRange = 2000.0f;
    static constexpr float k_velocityRange = 1000.0f;

    uint8_t index = 0;
    float Yaw = 0.0f;
    uint8_t TyreCondition = 0;
    int16_t NextSpan = 0;
    float WorldPosX = 0.0f;
    float WorldPosY = 0.0f;
    float VelocityX = 0.0f;
    float VelocityY = 0.0f;
    uint8_t ElapsedSectors = 0;
    pitlune::ETyreType CurrentTyres = pitlune::ETyreType::None;
    pitlune::ETyreType NextTyres = pitlune::ETyreType::None;
    pitlune::EDrivingStyle DrivingStyle = pitlune::EDrivingStyle::None;
    pitlune::EPitState PitState = pitlune::EPitState::None;
    pitlune::ERetiredState RetiredState = pitlune::ERetiredState::None;
    bool Braking = false;
    bool Skidding = false;
    bool ComponentBreakdown = false;
    bool FinishedRace = false;
    EDuelRole DuelRole = EDuelRole::None;
    EDuelOutcome DuelLastOutcome = EDuelOutcome::None;
    bool IsStartOfRaceBonusActive = false;
    uint8_t RaceRank = 0;
    uint16_t PitProgress = 0;
    pitlune::ServerCarDrsState DrsState = pitlune::ServerCarDrsState::Inactive;

    static constexpr int32_t GetMessageSizeBytes() { return 20; }

    void Serialize(pitlune::ByteWriter& writer) const;
    // Reads one record; `index` is left as it is.
    void Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);

    // The pieces of the encoding on their own.
    uint8_t GetYawAsByte() const;
    void SetYawFromByte(uint8_t yaw);
    void WriteWorldPos(pitlune::ByteWriter& writer) const;
    void SetWorldPosFromUShorts(uint16_t x, uint16_t y);
    void WriteVelocity(pitlune::ByteWriter& writer) const;
    void SetVelocityFromUShorts(uint16_t x, uint16_t y);

    bool operator==(const CarTickFast&) const = default;

    BASE_RECORD(CarTickFast, index, Yaw, TyreCondition, NextSpan, WorldPosX, WorldPosY, VelocityX, VelocityY,
                ElapsedSectors, CurrentTyres, NextTyres, DrivingStyle, PitState, RetiredState, Braking, Skidding,
                ComponentBreakdown, FinishedRace, DuelRole, DuelLastOutcome, IsStartOfRaceBonusActive, RaceRank,
                PitProgress, DrsState)
};

}  // namespace QZSimulation::Messages
