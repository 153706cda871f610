#pragma once
// The enumerations shared by the race records, race messages, design documents and the
// layers above. Values and widths are fixed: 8-bit enumerations travel as one byte in race
// messages and design documents hold the numbers. Names are used only in text forms and
// log lines, so each enumeration has a name table (EnumName) and a text form (ToString)
// that falls back to the number for a value without a name, as the race server's logs
// and the backend's texts write it.

#include "base/Determinism.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace pitlune {

enum class ECarStat : int32_t {
    Speed = 0, Cornering = 1, PowerUnit = 2, PitStopTime = 3, Qualifying = 4,
    Overtaking = 5, Blocking = 6, TyreUse = 7, RaceStart = 8, Drs = 9,
};

enum class CardStatFlag : int32_t {
    None = 0, Speed = 1, Cornering = 2, PowerUnit = 4, PitStopTime = 8, Overtaking = 16,
    Blocking = 32, Qualifying = 64, RaceStart = 128, TyreUse = 256, DRS = 512,
};

enum class ETyreType : uint8_t { None = 0, Soft = 1, Hard = 2, Wet = 3, Medium = 4 };

enum class EDrivingStyle : uint8_t { None = 0, Conserve = 1, Neutral = 2, Attack = 3 };

enum class WeatherType : uint8_t {
    None = 0, Sunny = 1, PartlyCloudy = 2, Cloudy = 3, LightRain = 4, HeavyRain = 5,
};

enum class TrackWetness : uint8_t { Dry = 0, Damp = 1, Wet = 2 };

enum class WheelSurface : uint8_t { TrackDry = 0, TrackDamp = 1, TrackWet = 2, Gravel = 3, Grass = 4 };

enum class ECarType : uint8_t { None = 0, Player = 1, AIBot = 2, AI = 3, SafetyCar = 4, PlayerBot = 5 };

enum class Team : int32_t {
    Player = 0, Rival = 1,
    AITeam1 = 2, AITeam2 = 3, AITeam3 = 4, AITeam4 = 5, AITeam5 = 6,
    AITeam6 = 7, AITeam7 = 8, AITeam8 = 9, AITeam9 = 10, AITeam10 = 11,
    Safety = 12,
};

enum class EPitState : uint8_t { None = 0, Queueing = 1, TyreChange = 2, Repairing = 3 };

enum class ERetiredState : uint8_t { None = 0, Crashed = 1, RemovedFromTrack = 2 };

enum class ECrashType : int32_t { CarHit = 0, WallHit = 1, Stuck = 2 };

enum class ETeamOrders : uint8_t { Race = 0, AllowPast = 1 };

enum class ESafetyCarState : int32_t {
    NotInPlay = 0, WaitingInPit = 1, LeavingPit = 2, Racing = 3, ReturningToPit = 4,
};

enum class RaceMode : int32_t {
    None = -1, Matchmaking = 0, Qualifying = 1, QualifyingEndCountdown = 2, RaceCountdown = 3,
    Race = 4, Finished = 5, WaitingForConnection = 6, FeatureRace = 7,
};

enum class RaceType : int32_t { Regular = 0, FeatureRace = 1 };

enum class RaceStartGrade : int32_t { Perfect = 0, Fast = 1, Good = 2, Average = 3, Slow = 4, Poor = 5 };

enum class RaceResult : int32_t { PlayerWon = 0, RivalWon = 1, Draw = 2 };

enum class ConnectionQuality : int32_t { Bad = 0, Good = 1 };

enum class CarComponentType : int32_t {
    GEARBOX = 0, BRAKES = 1, ENGINE = 2, SUSPENSION = 3, FRONTWING = 4, REARWING = 5,
};

enum class Rarity : int32_t { Starter = 0, Common = 1, Rare = 2, Epic = 3, Legendary = 4 };

enum class EFeedbackId : uint8_t {
    LowFuel = 0, RainWarning = 1, TooMuchFuel = 2, SafetyCarOut = 3, LowTyres = 4,
    Breakdown = 5, OutOfFuel = 6, LowReliability = 7,
};

enum class EFeedbackActionId : uint8_t { SlowDown = 0, SpeedUp = 1, PitStop = 2, PitStopWet = 3, None = 4 };

enum class EFeedbackReappearanceType : uint8_t { Always = 0, OnlyIfDismissed = 1, OnlyIfConfirmed = 2, Never = 3 };

enum class ECommentId : uint8_t {
    RaceStart = 0, FinalLap = 1, NewBestLap = 2, Overtake = 3, SafetyCarIn = 4, CrashedOut = 5,
    LapStarts = 6, NewSectorRecord = 7, PlayerTakesLead = 8, OpponentTakesLead = 9,
    OvertakeMultiple = 10, FallBehind = 11, RivalPitting = 12, RivalFinished = 13,
    RivalComponentFailed = 14, RivalOutOfFuel = 15, RivalPittingTyreSwitch = 16,
};

// Set operations on the stat flags.
constexpr CardStatFlag operator|(CardStatFlag a, CardStatFlag b) {
    return static_cast<CardStatFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr CardStatFlag operator&(CardStatFlag a, CardStatFlag b) {
    return static_cast<CardStatFlag>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr CardStatFlag operator~(CardStatFlag a) { return static_cast<CardStatFlag>(~static_cast<int32_t>(a)); }
constexpr CardStatFlag& operator|=(CardStatFlag& a, CardStatFlag b) { return a = a | b; }
constexpr CardStatFlag& operator&=(CardStatFlag& a, CardStatFlag b) { return a = a & b; }
// True when every flag of `flags` is set in `value` (so HasFlag(v, None) is true).
constexpr bool HasFlag(CardStatFlag value, CardStatFlag flags) { return (value & flags) == flags; }

namespace enum_names {

// Names of the enumerations whose values run 0, 1, 2, ... without gaps, in value order.
template <typename E>
struct Dense;

}  // namespace enum_names

// Gives an enumeration with values 0, 1, 2, ... its member names, in value order, for
// EnumName and ToString. Use it in namespace pitlune or at global scope.
#define PITLUNE_ENUM_NAMES(E, ...)                                   \
    template <>                                                      \
    struct pitlune::enum_names::Dense<E> {                           \
        static constexpr std::string_view k_names[] = {__VA_ARGS__}; \
    };

PITLUNE_ENUM_NAMES(ECarStat, "Speed", "Cornering", "PowerUnit", "PitStopTime", "Qualifying",
                   "Overtaking", "Blocking", "TyreUse", "RaceStart", "Drs")
PITLUNE_ENUM_NAMES(ETyreType, "None", "Soft", "Hard", "Wet", "Medium")
PITLUNE_ENUM_NAMES(EDrivingStyle, "None", "Conserve", "Neutral", "Attack")
PITLUNE_ENUM_NAMES(WeatherType, "None", "Sunny", "PartlyCloudy", "Cloudy", "LightRain", "HeavyRain")
PITLUNE_ENUM_NAMES(TrackWetness, "Dry", "Damp", "Wet")
PITLUNE_ENUM_NAMES(WheelSurface, "TrackDry", "TrackDamp", "TrackWet", "Gravel", "Grass")
PITLUNE_ENUM_NAMES(ECarType, "None", "Player", "AIBot", "AI", "SafetyCar", "PlayerBot")
PITLUNE_ENUM_NAMES(Team, "Player", "Rival", "AITeam1", "AITeam2", "AITeam3", "AITeam4", "AITeam5",
                   "AITeam6", "AITeam7", "AITeam8", "AITeam9", "AITeam10", "Safety")
PITLUNE_ENUM_NAMES(EPitState, "None", "Queueing", "TyreChange", "Repairing")
PITLUNE_ENUM_NAMES(ERetiredState, "None", "Crashed", "RemovedFromTrack")
PITLUNE_ENUM_NAMES(ECrashType, "CarHit", "WallHit", "Stuck")
PITLUNE_ENUM_NAMES(ETeamOrders, "Race", "AllowPast")
PITLUNE_ENUM_NAMES(ESafetyCarState, "NotInPlay", "WaitingInPit", "LeavingPit", "Racing", "ReturningToPit")
PITLUNE_ENUM_NAMES(RaceType, "Regular", "FeatureRace")
PITLUNE_ENUM_NAMES(RaceStartGrade, "Perfect", "Fast", "Good", "Average", "Slow", "Poor")
PITLUNE_ENUM_NAMES(RaceResult, "PlayerWon", "RivalWon", "Draw")
PITLUNE_ENUM_NAMES(ConnectionQuality, "Bad", "Good")
PITLUNE_ENUM_NAMES(CarComponentType, "GEARBOX", "BRAKES", "ENGINE", "SUSPENSION", "FRONTWING", "REARWING")
PITLUNE_ENUM_NAMES(Rarity, "Starter", "Common", "Rare", "Epic", "Legendary")
PITLUNE_ENUM_NAMES(EFeedbackId, "LowFuel", "RainWarning", "TooMuchFuel", "SafetyCarOut", "LowTyres",
                   "Breakdown", "OutOfFuel", "LowReliability")
PITLUNE_ENUM_NAMES(EFeedbackActionId, "SlowDown", "SpeedUp", "PitStop", "PitStopWet", "None")
PITLUNE_ENUM_NAMES(EFeedbackReappearanceType, "Always", "OnlyIfDismissed", "OnlyIfConfirmed", "Never")
PITLUNE_ENUM_NAMES(ECommentId, "RaceStart", "FinalLap", "NewBestLap", "Overtake", "SafetyCarIn",
                   "CrashedOut", "LapStarts", "NewSectorRecord", "PlayerTakesLead", "OpponentTakesLead",
                   "OvertakeMultiple", "FallBehind", "RivalPitting", "RivalFinished",
                   "RivalComponentFailed", "RivalOutOfFuel", "RivalPittingTyreSwitch")

namespace enum_names {

template <typename E>
concept HasDenseNames = requires { Dense<E>::k_names; };

}  // namespace enum_names

// The member name of a value, or an empty view for a value without one.
template <typename E>
    requires enum_names::HasDenseNames<E>
constexpr std::string_view EnumName(E value) {
    const auto number = static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
    constexpr auto count = static_cast<int64_t>(std::size(enum_names::Dense<E>::k_names));
    return number >= 0 && number < count ? enum_names::Dense<E>::k_names[number] : std::string_view{};
}

constexpr std::string_view EnumName(RaceMode value) {
    constexpr std::string_view k_names[] = {"None", "Matchmaking", "Qualifying", "QualifyingEndCountdown",
                                            "RaceCountdown", "Race", "Finished", "WaitingForConnection",
                                            "FeatureRace"};
    const auto index = static_cast<int64_t>(value) + 1;
    return index >= 0 && index < static_cast<int64_t>(std::size(k_names)) ? k_names[index] : std::string_view{};
}

// A single flag's name; combinations have no single name.
std::string_view EnumName(CardStatFlag value);

// The text form: the member name, or the number for a value without a name.
template <typename E>
    requires(enum_names::HasDenseNames<E> || std::is_same_v<E, RaceMode>)
std::string ToString(E value) {
    const std::string_view name = EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

// Flags as the race server's logs and the backend write them: "None" for 0, else the set flags' names joined by ", "
// in ascending value order; the number when a set bit has no name.
std::string ToString(CardStatFlag value);

}  // namespace pitlune
