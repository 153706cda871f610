/*
 * Holds the numbers that identify race messages, and one constexpr table that pairs each number
 * with its member name. IsDefined and EnumName both scan that table, not the enum, so a new
 * enumerator counts as unknown until it has a row there. The message classes take their payload
 * type from the enum, and the factory asks IsDefined before it casts a received number and decodes
 * it. Adding a message that can be received therefore takes an enumerator, a row with the array
 * size raised, and a case in the factory's Decode.
 */
#pragma once
// The payload types of the race protocol (protocol 2, version 6). 1 to 21 are client
// commands (with the server-sent 9 and 15 to 18 mixed in), 50 to 62 server race-flow
// messages, 90 and above late additions and debug commands, 110 and above feature races.

#include "base/Determinism.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace QZSimulation {

// Both ends must agree on these values, so they are written out and an existing one must not be
// renumbered. The fixed int32_t underlying type lets a variable hold a number without an
// enumerator, such as 22, which is why EnumName and ToString can be handed one and still give a
// defined answer.
enum class QZMessageTypes : int32_t {
    QualifyingPlayerLoaded = 1,
    QualifyingSendOut = 2,
    QualifyingPlayerReadyUp = 3,
    SetPitState = 4,
    SetDrivingStyle = 5,
    SetBoost = 6,
    SetStartingTyres = 7,
    ForfeitRace = 8,
    PlayerSwappedForBot = 9,
    // Has a name but no case in the factory's Decode, like 52, 92, 99 and 101: a received one
    // passes IsDefined, yields no message and is logged as an error.
    Redirect = 10,
    DebugMakeThisFinalLap = 11,
    DebugEndMatch = 12,
    DebugCrashCar = 13,
    PurchaseBoosts = 14,
    BoostPurchased = 15,
    UpdateTeamLivery = 16,
    UpdateOpponentBoosts = 17,
    RaceTickSlow = 18,
    SendEmote = 19,
    PlayerRaceReadyReceived = 20,
    ConnectionQualityChanged = 21,
    QualifyingResults = 50,
    QualifyingFinishCountdown = 51,
    OtherPlayerReadyUp = 52,
    RaceReady = 53,
    RaceCountdown = 54,
    RaceStarted = 55,
    RaceFinished = 56,
    RaceTickFast = 57,
    CarHasFinishedLap = 58,
    TyresChangeStart = 59,
    CarHasFinishedSector = 60,
    ScheduleWeatherChange = 61,
    RaceInitTick = 62,
    RaceModeSync = 90,
    QualifyingPlayerFinishedAnim = 91,
    DebugBreakdownCar = 92,
    DebugSetPowerUnitBattery = 93,
    DebugSetTyres = 94,
    DebugMakePenultimateLap = 95,
    DebugSetBotStatBuff = 96,
    DebugSetWeather = 97,
    DebugWinBestLap = 98,
    DebugDisableReliabilityBreakdowns = 99,
    DebugDisableCollisionBreakdowns = 100,
    DebugSetReliability = 101,
    DebugForceOvertake = 102,
    DebugTemporarilySetMaxStats = 103,
    DebugTemporarilySetMinStats = 104,
    TryOpenDrs = 105,
    // The numbers 106 to 109 and 112 to 114 have no name, so IsDefined is false for them, as it is
    // for 22 to 49 and 63 to 89.
    FeatureRaceInit = 110,
    RaceChallengesUpdate = 111,
    DebugSetFeatureRaceProgressOverride = 115,
    DebugEndFeatureRace = 116,
};

// One row of the table. The name is a view onto a string literal, which lives as long as the
// program, so EnumName can return it without a copy.
struct QZMessageTypeInfo {
    QZMessageTypes type;
    std::string_view name;
};

// Every named value, in enumeration order.
inline constexpr std::array<QZMessageTypeInfo, 54> k_allMessageTypes = {{
    {QZMessageTypes::QualifyingPlayerLoaded, "QualifyingPlayerLoaded"},
    {QZMessageTypes::QualifyingSendOut, "QualifyingSendOut"},
    {QZMessageTypes::QualifyingPlayerReadyUp, "QualifyingPlayerReadyUp"},
    {QZMessageTypes::SetPitState, "SetPitState"},
    {QZMessageTypes::SetDrivingStyle, "SetDrivingStyle"},
    {QZMessageTypes::SetBoost, "SetBoost"},
    {QZMessageTypes::SetStartingTyres, "SetStartingTyres"},
    {QZMessageTypes::ForfeitRace, "ForfeitRace"},
    {QZMessageTypes::PlayerSwappedForBot, "PlayerSwappedForBot"},
    {QZMessageTypes::Redirect, "Redirect"},
    {QZMessageTypes::DebugMakeThisFinalLap, "DebugMakeThisFinalLap"},
    {QZMessageTypes::DebugEndMatch, "DebugEndMatch"},
    {QZMessageTypes::DebugCrashCar, "DebugCrashCar"},
    {QZMessageTypes::PurchaseBoosts, "PurchaseBoosts"},
    {QZMessageTypes::BoostPurchased, "BoostPurchased"},
    {QZMessageTypes::UpdateTeamLivery, "UpdateTeamLivery"},
    {QZMessageTypes::UpdateOpponentBoosts, "UpdateOpponentBoosts"},
    {QZMessageTypes::RaceTickSlow, "RaceTickSlow"},
    {QZMessageTypes::SendEmote, "SendEmote"},
    {QZMessageTypes::PlayerRaceReadyReceived, "PlayerRaceReadyReceived"},
    {QZMessageTypes::ConnectionQualityChanged, "ConnectionQualityChanged"},
    {QZMessageTypes::QualifyingResults, "QualifyingResults"},
    {QZMessageTypes::QualifyingFinishCountdown, "QualifyingFinishCountdown"},
    {QZMessageTypes::OtherPlayerReadyUp, "OtherPlayerReadyUp"},
    {QZMessageTypes::RaceReady, "RaceReady"},
    {QZMessageTypes::RaceCountdown, "RaceCountdown"},
    {QZMessageTypes::RaceStarted, "RaceStarted"},
    {QZMessageTypes::RaceFinished, "RaceFinished"},
    {QZMessageTypes::RaceTickFast, "RaceTickFast"},
    {QZMessageTypes::CarHasFinishedLap, "CarHasFinishedLap"},
    {QZMessageTypes::TyresChangeStart, "TyresChangeStart"},
    {QZMessageTypes::CarHasFinishedSector, "CarHasFinishedSector"},
    {QZMessageTypes::ScheduleWeatherChange, "ScheduleWeatherChange"},
    {QZMessageTypes::RaceInitTick, "RaceInitTick"},
    {QZMessageTypes::RaceModeSync, "RaceModeSync"},
    {QZMessageTypes::QualifyingPlayerFinishedAnim, "QualifyingPlayerFinishedAnim"},
    {QZMessageTypes::DebugBreakdownCar, "DebugBreakdownCar"},
    {QZMessageTypes::DebugSetPowerUnitBattery, "DebugSetPowerUnitBattery"},
    {QZMessageTypes::DebugSetTyres, "DebugSetTyres"},
    {QZMessageTypes::DebugMakePenultimateLap, "DebugMakePenultimateLap"},
    {QZMessageTypes::DebugSetBotStatBuff, "DebugSetBotStatBuff"},
    {QZMessageTypes::DebugSetWeather, "DebugSetWeather"},
    {QZMessageTypes::DebugWinBestLap, "DebugWinBestLap"},
    {QZMessageTypes::DebugDisableReliabilityBreakdowns, "DebugDisableReliabilityBreakdowns"},
    {QZMessageTypes::DebugDisableCollisionBreakdowns, "DebugDisableCollisionBreakdowns"},
    {QZMessageTypes::DebugSetReliability, "DebugSetReliability"},
    {QZMessageTypes::DebugForceOvertake, "DebugForceOvertake"},
    {QZMessageTypes::DebugTemporarilySetMaxStats, "DebugTemporarilySetMaxStats"},
    {QZMessageTypes::DebugTemporarilySetMinStats, "DebugTemporarilySetMinStats"},
    {QZMessageTypes::TryOpenDrs, "TryOpenDrs"},
    {QZMessageTypes::FeatureRaceInit, "FeatureRaceInit"},
    {QZMessageTypes::RaceChallengesUpdate, "RaceChallengesUpdate"},
    {QZMessageTypes::DebugSetFeatureRaceProgressOverride, "DebugSetFeatureRaceProgressOverride"},
    {QZMessageTypes::DebugEndFeatureRace, "DebugEndFeatureRace"},
}};

// True for the 54 named values.
constexpr bool IsDefined(int32_t value) {
    // A scan and not a range test, because the numbers have gaps: 21 and 50 are found, 22 is not.
    // The array size must equal the number of rows: a spare element would be zero-filled, and 0
    // would then pass as defined.
    for (const auto& info : k_allMessageTypes)
        if (static_cast<int32_t>(info.type) == value) return true;
    return false;
}

// The member name, or an empty view for a number without one.
constexpr std::string_view EnumName(QZMessageTypes type) {
    for (const auto& info : k_allMessageTypes)
        if (info.type == type) return info.name;
    // ToString tests for this empty view to fall back on the number, so type 22 becomes the text
    // 22.
    return {};
}

// The member name, or the number.
std::string ToString(QZMessageTypes type);

}  // namespace QZSimulation
