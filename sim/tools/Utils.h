#pragma once
// Small helpers of the balancing tools: test names, AI statistics names, default rivals,
// distinct tracks, usable boost copies, loadout presets and grid slots.

#include "base/DateTime.h"
#include "base/Determinism.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/GameRules.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/ServerTrackData.h"
#include "sim/tools/TestSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation::MetricsTool {

class Utils {
public:
    static constexpr int32_t k_seriesCount = 12;

    // "<name>_<yyyy-dd-M--HH-mm-ss>" at the given local time (now when none is given).
    static std::string FormatTestName(const std::string& name);
    static std::string FormatTestName(const std::string& name, const base::DateTime& localTime);
    // The time-stamp text of names and exports.
    static std::string FormatTimeStamp(const base::DateTime& localTime);
    // A test or benchmark name the exports can put into a file or folder name and stay inside
    // their folder: not empty, no '/' or '\\', no "..", no control character.
    static bool IsPlainFileNamePart(std::string_view name);
    static const std::string& GetAiConfigName(const pitlune::ServerTrackData& trackData, TrackAiType type);
    // "Series <index + 1> Bot" with the series' bot stats.
    static LoadoutInfo GetDefaultRivalLoadoutForSeries(const pitlune::JsonDataProvider& data, int32_t seriesIndex);
    static LoadoutInfo GetDefaultRivalLoadoutForTrack(const pitlune::JsonDataProvider& data,
                                                      const std::string& trackDataId);
    // One track per circuit name over series 1 to 11 (series 0 is never visited), in order of
    // first appearance; the hardest series first when asked.
    static std::vector<TrackDataPtr> GetUniqueTracks(const pitlune::JsonDataProvider& data, bool hardestSeriesFirst);
    // A boost a car can use at once: the given boost's modifiers, active, 999 owned, none used.
    static std::shared_ptr<pitlune::BoostRaceData> GetUsableBoostCopy(const pitlune::BoostRaceData& boost);
};

class MetricsToolExtensions {
public:
    static pitlune::CarStats ToCarStats(LoadoutPreset preset, const pitlune::GameRules& rules);
    // The two grid slots of the test cars.
    static std::array<int32_t, 2> ToRankArray(GridPosition position);
};

}  // namespace QZSimulation::MetricsTool
