#pragma once
// The tick records the car and the car manager fill each tick and the predictor applies: one
// car's fast state (pose, velocity, discrete race state), its slow state (battery, DRS timers,
// gap) and its race-start record. Plain values: their wire forms live with the race messages
// (net/realtime/race), which carry them to the phone.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrsBuff.h"
#include "sim/race/DuelEnums.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation::Messages {

struct CarTickFast {
    uint8_t index = 0;  // not on the wire: the tick's car mask gives it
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

    bool operator==(const CarTickFast&) const = default;

    BASE_RECORD(CarTickFast, index, Yaw, TyreCondition, NextSpan, WorldPosX, WorldPosY, VelocityX, VelocityY,
                ElapsedSectors, CurrentTyres, NextTyres, DrivingStyle, PitState, RetiredState, Braking, Skidding,
                ComponentBreakdown, FinishedRace, DuelRole, DuelLastOutcome, IsStartOfRaceBonusActive, RaceRank,
                PitProgress, DrsState)
};

struct CarTickSlow {
    uint8_t Index = 0;  // not on the wire
    // Fractions 0 to 1 in the normalised 16-bit form (MathHelpers::NormalisedFloatToUShort).
    uint16_t PowerUnitBattery = 0;
    uint16_t DrsBoostTimeProgress = 0;
    uint16_t DrsCooldownProgress = 0;
    float GapTime = 0.0f;  // seconds

    bool operator==(const CarTickSlow&) const = default;

    BASE_RECORD(CarTickSlow, Index, PowerUnitBattery, DrsBoostTimeProgress, DrsCooldownProgress, GapTime)
};

struct CarInitTick {
    uint8_t Index = 0;  // not on the wire
    float TrackProfileScore = 0.0f;
    uint8_t RaceStartIndex = 0;

    bool operator==(const CarInitTick&) const = default;

    BASE_RECORD(CarInitTick, Index, TrackProfileScore, RaceStartIndex)
};

}  // namespace QZSimulation::Messages
