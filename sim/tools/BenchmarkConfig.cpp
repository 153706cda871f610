/*
 * Fills in the configuration object a builder holds, one property per call, and returns the
 * builder so that calls chain. The setters write straight into the shared object that Build hands
 * out, so a call made after Build also changes the configuration already received, until Reset
 * starts another. Values are stored as given: a boost name, for example, is looked up only when
 * BenchmarkRunner runs the configuration.
 */
#include "sim/tools/BenchmarkConfig.h"

#include "sim/tools/DeepCopy.h"
#include "sim/tools/Utils.h"

namespace QZSimulation::MetricsTool {

using RunBuilder = BenchmarkRunConfig::Builder;

RunBuilder& RunBuilder::WithName(std::string name) {
    m_config->Name = std::move(name);
    return *this;
}
// The time is taken at this call, not at Build or when the benchmark starts.
RunBuilder& RunBuilder::WithTimestampedName(const std::string& name) { return WithName(Utils::FormatTestName(name)); }
RunBuilder& RunBuilder::WithTargetLoadout(LoadoutInfo loadout) {
    m_config->TargetLoadout = std::move(loadout);
    return *this;
}
// Without this call the optional stays empty; once set, only Reset empties it again.
RunBuilder& RunBuilder::WithRivalLoadout(LoadoutInfo loadout) {
    m_config->RivalLoadout = std::move(loadout);
    return *this;
}
RunBuilder& RunBuilder::WithBotAiForPlayers(bool useBotAi) {
    m_config->UseBotAiForPlayers = useBotAi;
    return *this;
}
RunBuilder& RunBuilder::WithWeather(pitlune::WeatherType weather) {
    m_config->WeatherType = weather;
    return *this;
}
RunBuilder& RunBuilder::WithTrackAi(MetricsTool::TrackAiType type) {
    m_config->TrackAiType = type;
    return *this;
}
RunBuilder& RunBuilder::WithBoost(std::string boostName) {
    m_config->BoostName = std::move(boostName);
    return *this;
}
// The temporary shared pointer from DeepCopy lives until the end of the statement, long enough for
// the assignment to copy the record out of it.
RunBuilder& RunBuilder::WithDrsConfigOverride(const pitlune::DrsConfig& config) {
    // A copy of its own: the caller's ranges may change afterwards.
    m_config->DrsConfigOverride = *DeepCopy(config);
    return *this;
}

using ConfigBuilder = BenchmarkConfig::Builder;

ConfigBuilder& ConfigBuilder::WithName(std::string name) {
    m_config->Name = std::move(name);
    return *this;
}
ConfigBuilder& ConfigBuilder::WithNumberOfRunsPerTrack(int32_t runs) {
    m_config->NumberOfRunsPerTrack = runs;
    return *this;
}
ConfigBuilder& ConfigBuilder::WithMetrics(std::vector<ExportMetric> metrics) {
    m_config->Metrics = std::move(metrics);
    return *this;
}
ConfigBuilder& ConfigBuilder::WithTracks(std::vector<TrackDataPtr> tracks) {
    m_config->Tracks = std::move(tracks);
    return *this;
}
// The vector is owned, but its elements are shared: a later change to a run configuration shows in
// the benchmark too.
ConfigBuilder& ConfigBuilder::WithRunConfigs(std::vector<std::shared_ptr<BenchmarkRunConfig>> runConfigs) {
    m_config->RunConfigs = std::move(runConfigs);
    return *this;
}

}  // namespace QZSimulation::MetricsTool
