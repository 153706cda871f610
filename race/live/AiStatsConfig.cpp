/*
 * Turns AI team statistics, received from the server or taken from local data, into the CarStats
 * arrays that a track's races use. The manager keeps the configurations by name and answers
 * lookups. The per-track data resolves its configuration names once, in its constructor: first
 * through a lookup callback, then in local data, and last with a default field of medium loadouts.
 * Names that could not be resolved are collected in sets as this happens, and LogErrorMetrics
 * later reports them in one message.
 */
#include "race/live/AiStatsConfig.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientTrackData.h"
#include "sim/tools/Utils.h"

namespace QZSimulation {

// A log callback, when set, receives everything and the global log gets nothing. Without one,
// errors and warnings keep their level and every other level goes out as a plain log line.
void WriteSimDataLog(const SimDataLog& log, ClientRaceLogLevel level, std::string_view section, std::string_view text) {
    if (log) {
        log(level, section, text);
        return;
    }
    switch (level) {
        case ClientRaceLogLevel::Error: pitlune::QZLogUtil::LogError(section, text); break;
        case ClientRaceLogLevel::Warning: pitlune::QZLogUtil::LogWarning(section, text); break;
        default: pitlune::QZLogUtil::Log(section, text); break;
    }
}

namespace SimData {
namespace {

// A missing driver gives default statistics, so an incomplete loadout still yields a usable team.
pitlune::DriverStats Driver(const std::shared_ptr<pitlune::DriverStatsDTO>& dto) {
    pitlune::DriverStats stats;
    if (!dto) return stats;
    stats.Overtaking = dto->overtaking;
    stats.Blocking = dto->blocking;
    stats.Qualifying = dto->qualifying;
    stats.TyreUse = dto->tyreUse;
    stats.RaceStart = dto->raceStart;
    return stats;
}

pitlune::ComponentStats Component(const std::shared_ptr<pitlune::CarComponentStatsDTO>& dto) {
    return dto ? pitlune::ToComponentStats(*dto) : pitlune::ComponentStats{};
}

}  // namespace

AiLoadout AiLoadout::FromCarStats(const pitlune::CarStats& stats, std::string teamName) {
    AiLoadout loadout;
    loadout.TeamName = std::move(teamName);
    loadout.Driver1 = stats.m_driver1;
    loadout.Driver2 = stats.m_driver2;
    loadout.FrontWing = stats.m_frontWing;
    loadout.RearWing = stats.m_rearWing;
    loadout.Suspension = stats.m_suspension;
    loadout.Engine = stats.m_engine;
    loadout.Gearbox = stats.m_gearbox;
    loadout.Brakes = stats.m_brakes;
    // Must come last, because the sum is computed from the parts assigned above.
    loadout.SumOfAllComponentStats = loadout.GetComponentStatSum();
    return loadout;
}

// Overwrites every part, so nothing of an earlier loadout remains. A missing name becomes empty
// and missing parts become defaults, after which the sum is computed again.
void AiLoadout::SetData(const pitlune::AiLoadoutDTO& dto) {
    TeamName = dto.teamName.value_or("");
    Driver1 = Driver(dto.m_driver1);
    Driver2 = Driver(dto.m_driver2);
    FrontWing = Component(dto.m_frontWing);
    RearWing = Component(dto.m_rearWing);
    Suspension = Component(dto.m_suspension);
    Engine = Component(dto.m_engine);
    Gearbox = Component(dto.m_gearbox);
    Brakes = Component(dto.m_brakes);
    SumOfAllComponentStats = GetComponentStatSum();
}

pitlune::CarStats AiLoadout::ToCarStats() const {
    pitlune::CarStats stats;
    stats.m_driver1 = Driver1;
    stats.m_driver2 = Driver2;
    stats.m_frontWing = FrontWing;
    stats.m_rearWing = RearWing;
    stats.m_suspension = Suspension;
    stats.m_engine = Engine;
    stats.m_gearbox = Gearbox;
    stats.m_brakes = Brakes;
    // A loadout does not keep the team score, so CarStats that pass through FromCarStats and back
    // return with a score of 0.
    stats.m_teamScore = 0;
    return stats;
}

// Adds up the six car parts and leaves the drivers out: six parts with a Speed of 10 each give 60.
pitlune::ComponentStats AiLoadout::GetComponentStatSum() const {
    pitlune::ComponentStats sum;
    float pitStopTime = 0.0f;
    for (const pitlune::ComponentStats* part : {&FrontWing, &RearWing, &Suspension, &Engine, &Gearbox, &Brakes}) {
        sum.Speed += part->Speed;
        sum.Cornering += part->Cornering;
        sum.PowerUnit += part->PowerUnit;
        sum.Qualifying += part->Qualifying;
        pitStopTime += part->PitStopTime;
    }
    sum.PitStopTime = pitStopTime;
    // DRS is deliberately not summed, so a part's own DRS value does not show in the total.
    sum.DRS = 0;
    return sum;
}

AiStatsConfig::AiStatsConfig(const pitlune::AiStatsConfigDTO& dto) : Name(dto.name.value_or("")) {
    // Without a list the configuration keeps its name but has no loadouts, and ToCarStats then
    // returns an empty array.
    if (!dto.botLoadouts) return;
    // A null entry becomes a default loadout and is not skipped, so later teams keep their
    // position: of [A, null, C], C stays at index 2.
    for (const auto& loadout : *dto.botLoadouts) AiLoadouts.push_back(loadout ? AiLoadout(*loadout) : AiLoadout());
}

std::vector<pitlune::CarStats> AiStatsConfig::ToCarStats() const {
    std::vector<pitlune::CarStats> stats;
    stats.reserve(AiLoadouts.size());
    for (const AiLoadout& loadout : AiLoadouts) stats.push_back(loadout.ToCarStats());
    return stats;
}

std::vector<pitlune::CarStats> AiStatsConfig::GetDefaultAiLoadoutStat(const pitlune::GameRules& rules) {
    const pitlune::CarStats medium =
        MetricsTool::MetricsToolExtensions::ToCarStats(MetricsTool::LoadoutPreset::MediumLoadout, rules);
    // Every default team gets the same medium loadout, worked out once from the rules and then
    // copied.
    return std::vector<pitlune::CarStats>(kDefaultAITeamCount, medium);
}

}  // namespace SimData

void AiStatsConfigManager::SetDataFromServer(const std::vector<pitlune::AiStatsConfigDTO>& dtos) {
    std::vector<SimData::AiStatsConfig> configs;
    configs.reserve(dtos.size());
    for (const auto& dto : dtos) configs.emplace_back(dto);
    SetData(configs);
}

void AiStatsConfigManager::SetDataFromLocalSimData(const std::vector<SimData::AiStatsConfig>& configs) { SetData(configs); }

// Replaces the whole set of configurations. The default is kept apart from the map and changes
// only when the list contains the fallback name, so otherwise the one from an earlier call stays.
void AiStatsConfigManager::SetData(const std::vector<SimData::AiStatsConfig>& configs) {
    m_allAiStatsConfigs.clear();
    bool foundDefault = false;
    for (const SimData::AiStatsConfig& config : configs) {
        // The first configuration of a name wins. This holds for the fallback too, since a
        // duplicate is skipped before it can reach the default below.
        if (m_allAiStatsConfigs.contains(config.Name)) {
            WriteSimDataLog(m_log, ClientRaceLogLevel::Error, AiStatsConfigData::k_logSectionName,
                            "Ignoring duplicate AiStatsConfig [" + config.Name + "]");
            continue;
        }
        m_allAiStatsConfigs.emplace(config.Name, config);
        if (config.Name == k_defaultFallbackSettingsName) {
            m_defaultConfig = config;
            foundDefault = true;
        }
    }
    // Reported but not fatal: the configurations that were loaded can still be looked up.
    if (!foundDefault) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Error, AiStatsConfigData::k_logSectionName,
                        "Couldn't find default fallback AiStats config, this could lead to Exceptions in build!");
    }
}

bool AiStatsConfigManager::TryGetAiStatsConfigData(const std::string& name, std::vector<pitlune::CarStats>& stats) const {
    // Cleared before any test, so on false the caller holds an empty array and not its old
    // contents. True means only that the name exists; a configuration without loadouts gives true
    // and an empty array.
    stats.clear();
    if (name.empty()) return false;
    const auto found = m_allAiStatsConfigs.find(name);
    if (found == m_allAiStatsConfigs.end()) return false;
    stats = found->second.ToCarStats();
    return true;
}

// Takes arrays that are already resolved, so no lookup runs and no missing name is recorded. The
// defaults are still needed for an index out of range.
AiStatsConfigData::AiStatsConfigData(StatsArray duelsAiStats, std::vector<StatsArray> raceweekendAiStats,
                                     std::shared_ptr<const pitlune::GameRules> defaultRules, SimDataLog log)
    : _duelsAiStats(std::move(duelsAiStats)), _raceweekendAiStats(std::move(raceweekendAiStats)), m_log(std::move(log)) {
    m_defaultStats = SimData::AiStatsConfig::GetDefaultAiLoadoutStat(defaultRules ? *defaultRules : pitlune::GameRules{});
}

AiStatsConfigData::AiStatsConfigData(const pitlune::TrackDataDTO& dto, const AiStatsConfigDelegate& lookup,
                                     const LocalSimData* localSimData, std::shared_ptr<const pitlune::GameRules> defaultRules,
                                     SimDataLog log)
    : m_log(std::move(log)) {
    // Has to be set before the first Resolve, which returns these defaults when a name is empty or
    // found nowhere.
    m_defaultStats = SimData::AiStatsConfig::GetDefaultAiLoadoutStat(defaultRules ? *defaultRules : pitlune::GameRules{});
    const std::string label = dto.name.value_or("") + "[" + dto.id.value_or("") + "]";
    _duelsAiStats = Resolve(label, dto.aiStatsConfigDuels.value_or(""), lookup, localSimData);
    // The order of this list fixes the index for GetRaceWeekendAiStats: 0 is Junior, 1 Challenger,
    // 2 Contender and 3 Champion. Each name adds an array even when it is unresolved, so the
    // positions never shift.
    for (const base::WireText* name : {&dto.aiStatsConfigJunior, &dto.aiStatsConfigChallenger, &dto.aiStatsConfigContender,
                                       &dto.aiStatsConfigChampion}) {
        _raceweekendAiStats.push_back(Resolve(label, name->value_or(""), lookup, localSimData));
    }
}

AiStatsConfigData::StatsArray AiStatsConfigData::Resolve(const std::string& trackLabel, const std::string& name,
                                                         const AiStatsConfigDelegate& lookup,
                                                         const LocalSimData* localSimData) const {
    if (name.empty()) {
        // The label goes into a set, so a track that lacks several of its five names is listed
        // once.
        _tracksWithMissingConfigs.insert(trackLabel);
        return m_defaultStats;
    }
    StatsArray stats;
    if (lookup && lookup(name, stats)) return stats;
    // Recorded even if the local data has the name. The second set below gets it only when both
    // sources fail, so such a name appears in both.
    _aiConfigsMissingInContentLatest.insert(name);
    SimData::AiStatsConfig baked;
    if (localSimData != nullptr && localSimData->TryGetBakedAiStats(name, baked)) return baked.ToCarStats();
    _aiConfigsMissingInLocalData.insert(name);
    return m_defaultStats;
}

const AiStatsConfigData::StatsArray& AiStatsConfigData::GetRaceWeekendAiStats(int32_t index) const {
    // The sign is tested before the cast, as -1 would turn into a huge unsigned index. With four
    // arrays, an index of 4 logs an error and gives the defaults.
    if (index >= 0 && index < static_cast<int32_t>(_raceweekendAiStats.size()))
        return _raceweekendAiStats[static_cast<std::size_t>(index)];
    WriteSimDataLog(m_log, ClientRaceLogLevel::Error, k_logSectionName,
                    base::Format("Invalid Ai Stats index ({0}) actual size: {1}! Returning default stats", index,
                                 static_cast<int32_t>(_raceweekendAiStats.size())));
    return m_defaultStats;
}

// Nothing else here empties these sets, so until this is called, names from earlier tracks appear
// again in each report.
void AiStatsConfigData::ClearErrorMetrics() {
    _tracksWithMissingConfigs.clear();
    _aiConfigsMissingInContentLatest.clear();
    _aiConfigsMissingInLocalData.clear();
}

namespace {

// Shows at most three names, in the set's sorted order, and counts the rest: five entries a to e
// give "(a, b, c) + 2".
std::string Examples(const std::set<std::string>& set) {
    std::string joined;
    int32_t shown = 0;
    for (const std::string& entry : set) {
        if (shown == 3) break;
        // Tests and counts in one step: the first name gets no comma before it, the later ones do.
        if (shown++ > 0) joined += ", ";
        joined += entry;
    }
    if (set.size() <= 3) return "(" + joined + ")";
    return base::Format("({0}) + {1}", joined, static_cast<int32_t>(set.size()) - 3);
}

}  // namespace

// Returns the same text that it logs, or nullopt without logging when all three sets are empty.
// The sets are left as they are, so a second call reports the same again.
std::optional<std::string> AiStatsConfigData::LogErrorMetrics(const SimDataLog& log) {
    if (_tracksWithMissingConfigs.empty() && _aiConfigsMissingInContentLatest.empty() && _aiConfigsMissingInLocalData.empty())
        return std::nullopt;
    std::string text = "Errors in AiStatsConfigs:";
    if (!_tracksWithMissingConfigs.empty())
        text += "\nTrack(s) with missing configurations: " + Examples(_tracksWithMissingConfigs);
    if (!_aiConfigsMissingInContentLatest.empty())
        text += "\nMissing AiConfig(s) in ContentLatest: " + Examples(_aiConfigsMissingInContentLatest);
    if (!_aiConfigsMissingInLocalData.empty())
        text += "\nMissing AiConfig(s) in ContentLatest and LocalSimData: " + Examples(_aiConfigsMissingInLocalData);
    WriteSimDataLog(log, ClientRaceLogLevel::Error, k_logSectionName, text);
    return text;
}

}  // namespace QZSimulation
