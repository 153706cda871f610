#pragma once
// A benchmark: named run configurations over one list of tracks, each turned into one test
// per track. Both configurations are put together with their Builder: every With method sets
// one property and returns the builder; Build returns the configuration under construction
// (the same object until the next Reset).

#include "base/Determinism.h"
#include "sim/race/DrsConfig.h"
#include "sim/race/RaceEnums.h"
#include "sim/tools/ExportMetric.h"
#include "sim/tools/TestSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class BenchmarkRunConfig {
public:
    std::string Name;
    LoadoutInfo TargetLoadout;
    std::optional<LoadoutInfo> RivalLoadout;
    bool UseBotAiForPlayers = false;
    pitlune::WeatherType WeatherType = pitlune::WeatherType::None;
    MetricsTool::TrackAiType TrackAiType = TrackAiType::Duels;
    // Empty: no boost.
    std::string BoostName;
    // Empty: the races keep the DRS configuration of their rules.
    std::optional<pitlune::DrsConfig> DrsConfigOverride;

    class Builder {
    public:
        Builder() { Reset(); }
        Builder& WithName(std::string name);
        // The name with the current local time appended.
        Builder& WithTimestampedName(const std::string& name);
        Builder& WithTargetLoadout(LoadoutInfo loadout);
        Builder& WithRivalLoadout(LoadoutInfo loadout);
        Builder& WithBotAiForPlayers(bool useBotAi);
        Builder& WithWeather(pitlune::WeatherType weather);
        Builder& WithTrackAi(MetricsTool::TrackAiType type);
        Builder& WithBoost(std::string boostName);
        Builder& WithDrsConfigOverride(const pitlune::DrsConfig& config);
        std::shared_ptr<BenchmarkRunConfig> Build() const { return m_config; }
        void Reset() { m_config = std::make_shared<BenchmarkRunConfig>(); }

    private:
        std::shared_ptr<BenchmarkRunConfig> m_config;
    };
};

class BenchmarkConfig {
public:
    std::string Name;
    int32_t NumberOfRunsPerTrack = 0;
    std::vector<ExportMetric> Metrics;
    std::vector<TrackDataPtr> Tracks;
    std::vector<std::shared_ptr<BenchmarkRunConfig>> RunConfigs;

    class Builder {
    public:
        Builder() { Reset(); }
        Builder& WithName(std::string name);
        Builder& WithNumberOfRunsPerTrack(int32_t runs);
        Builder& WithMetrics(std::vector<ExportMetric> metrics);
        Builder& WithTracks(std::vector<TrackDataPtr> tracks);
        Builder& WithRunConfigs(std::vector<std::shared_ptr<BenchmarkRunConfig>> runConfigs);
        std::shared_ptr<BenchmarkConfig> Build() const { return m_config; }
        void Reset() { m_config = std::make_shared<BenchmarkConfig>(); }

    private:
        std::shared_ptr<BenchmarkConfig> m_config;
    };
};

}  // namespace QZSimulation::MetricsTool
