#pragma once
// What a batch of races is made of: a test (loadouts x tracks x runs, with an optional rival,
// rule overrides, forced tyres and driving style, race-length limits and cheats) and the
// settings of one simulated race, into which a test expands.

#include "base/Determinism.h"
#include "sim/race/DrsConfig.h"
#include "sim/race/GameRules.h"
#include "sim/race/LoadoutInfo.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/ServerTrackData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
class Table;
}

namespace QZSimulation::MetricsTool {

using pitlune::LoadoutInfo;

enum class GridPosition : int32_t { QualifierResult = 0, Back = 1, Middle = 2, Front = 3 };
enum class TrackAiType : int32_t { Duels = 0, GpJunior = 1, GpChallenger = 2, GpContender = 3, GpChampion = 4 };
enum class LoadoutPreset : int32_t {
    None = 0,
    MinimumLoadout = 1,
    MediumLoadout = 2,
    MaximumLoadout = 3,
    MaximumLoadoutWithBuffs = 4,
    BeyondMaximumTest = 5,
};

using TrackDataPtr = std::shared_ptr<pitlune::ServerTrackData>;
using RulesPtr = std::shared_ptr<const pitlune::GameRules>;

class TestSettings {
public:
    TestSettings(std::string testName, RulesPtr gameRules, std::vector<LoadoutInfo> loadouts,
                 std::vector<TrackDataPtr> tracks);
    TestSettings(std::string testName, RulesPtr gameRules, LoadoutInfo loadout, std::vector<TrackDataPtr> tracks);
    TestSettings(std::string testName, RulesPtr gameRules, LoadoutInfo loadout, TrackDataPtr track);

    std::string TestName;
    RulesPtr GameRules;
    bool OverrideTrackCustomGameRules = false;
    std::vector<LoadoutInfo> TestLoadouts;
    std::vector<TrackDataPtr> Tracks;
    bool HasRival = true;
    std::optional<LoadoutInfo> CustomRivalLoadout;
    std::vector<LoadoutInfo> CustomAILoadouts;
    MetricsTool::GridPosition GridPosition = GridPosition::QualifierResult;
    pitlune::WeatherType OverrideWeather = pitlune::WeatherType::None;
    bool UseBotAiForPlayer = false;
    int32_t StartingSeed = 0;
    int32_t NumberOfRuns = 1;
    TrackAiType DefaultAiType = TrackAiType::Duels;
    bool InfiniteTyres = false;
    bool InfinitePowerUnitBattery = false;
    // Shown in the settings table only; no race behaviour is attached to it.
    bool InfiniteReliability = false;
    bool DisableCarCrashes = false;
    bool ForceTestLoadoutTyres = false;
    pitlune::ETyreType TestLoadoutTyres = pitlune::ETyreType::None;
    bool ForceAiTyres = false;
    pitlune::ETyreType AITyres = pitlune::ETyreType::None;
    bool ForceAIDrivingStyle = false;
    pitlune::EDrivingStyle AIDrivingStyle = pitlune::EDrivingStyle::None;
    float RunForSeconds = 0.0f;
    int32_t RunForLaps = 0;
    bool DisplayMetricDetailedCount = false;
    // Written into each race's own copy of its rules (a benchmark run configuration's DRS
    // override); the rules the data provider holds stay as loaded.
    std::optional<pitlune::DrsConfig> DrsConfigOverride;

    std::string RaceDuration() const;
    // The settings table written beside every CSV export.
    QZSimulation::Table ToTable() const;
};

// The settings of one simulated race; every field not set by the expansion is the test's.
struct RaceSettings {
    RulesPtr GameRules;
    bool OverrideTrackCustomGameRules = false;
    LoadoutInfo TestLoadout;
    std::optional<LoadoutInfo> RivalLoadout;
    std::vector<LoadoutInfo> CustomAILoadouts;
    MetricsTool::GridPosition GridPosition = GridPosition::QualifierResult;
    pitlune::WeatherType OverrideWeather = pitlune::WeatherType::None;
    bool UseBotAiForPlayer = false;
    int32_t TrackIndex = 0;
    int32_t SeriesIndex = -1;
    TrackDataPtr TrackData;
    TrackAiType AiType = TrackAiType::Duels;
    bool InfiniteTyres = false;
    bool InfinitePowerUnitBattery = false;
    bool InfiniteReliability = false;
    bool DisableCarCrashes = false;
    float RunForSeconds = 0.0f;
    int32_t RunForLaps = 0;
    bool ForceTestLoadoutTyres = false;
    pitlune::ETyreType TestLoadoutTyres = pitlune::ETyreType::None;
    bool ForceAiTyres = false;
    pitlune::ETyreType AITyres = pitlune::ETyreType::None;
    bool ForceAIDrivingStyle = false;
    pitlune::EDrivingStyle AIDrivingStyle = pitlune::EDrivingStyle::None;
    int32_t Seed = 0;
    std::optional<pitlune::DrsConfig> DrsConfigOverride;

    // "<loadout> on <track id> seed <seed>": names the race in error reports.
    std::string Describe() const;
};

}  // namespace QZSimulation::MetricsTool

PITLUNE_ENUM_NAMES(QZSimulation::MetricsTool::GridPosition, "QualifierResult", "Back", "Middle", "Front")
PITLUNE_ENUM_NAMES(QZSimulation::MetricsTool::TrackAiType, "Duels", "GpJunior", "GpChallenger", "GpContender",
                   "GpChampion")
PITLUNE_ENUM_NAMES(QZSimulation::MetricsTool::LoadoutPreset, "None", "MinimumLoadout", "MediumLoadout",
                   "MaximumLoadout", "MaximumLoadoutWithBuffs", "BeyondMaximumTest")
