#pragma once
// The AI teams' car stats on the phone: named configurations (one loadout per AI team) from the
// downloaded content or the app's baked data, the manager that holds them by name, a track's
// resolved AI fields (duels and the four race-weekend tiers) with the process-wide record of
// configurations that were missing, and the two difficulty scales that pick a tier.

#include "race/live/SimDataEnums.h"
#include "race/live/SimDataLog.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/TrackDataDTO.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QZSimulation {

class LocalSimData;

namespace SimData {

// One AI team: two drivers and six components.
class AiLoadout {
public:
    AiLoadout() = default;
    explicit AiLoadout(const pitlune::AiLoadoutDTO& dto) { SetData(dto); }
    // From a simulation stats record (the baked design data holds those).
    static AiLoadout FromCarStats(const pitlune::CarStats& stats, std::string teamName = {});

    void SetData(const pitlune::AiLoadoutDTO& dto);
    pitlune::CarStats ToCarStats() const;
    // Speed, cornering, power unit and qualifying summed over the components; the pit-stop
    // time as a float sum from 0 in component order; DRS is not summed (0).
    pitlune::ComponentStats GetComponentStatSum() const;

    std::string TeamName;
    pitlune::DriverStats Driver1;
    pitlune::DriverStats Driver2;
    pitlune::ComponentStats FrontWing;
    pitlune::ComponentStats RearWing;
    pitlune::ComponentStats Suspension;
    pitlune::ComponentStats Engine;
    pitlune::ComponentStats Gearbox;
    pitlune::ComponentStats Brakes;
    pitlune::ComponentStats SumOfAllComponentStats;
};

class AiStatsConfig {
public:
    static constexpr int32_t kDefaultAITeamCount = 10;

    AiStatsConfig() = default;
    explicit AiStatsConfig(const pitlune::AiStatsConfigDTO& dto);
    AiStatsConfig(std::string name, std::vector<AiLoadout> loadouts) : Name(std::move(name)), AiLoadouts(std::move(loadouts)) {}

    // One stats record per loadout, team score 0; a new array every call.
    std::vector<pitlune::CarStats> ToCarStats() const;
    // Ten equal medium loadouts of the rules (every stat half-way between its bounds, no buffs).
    static std::vector<pitlune::CarStats> GetDefaultAiLoadoutStat(const pitlune::GameRules& rules);

    std::string Name;
    std::vector<AiLoadout> AiLoadouts;
};

}  // namespace SimData

class AiStatsConfigManager {
public:
    static constexpr const char* k_seriesNamePrefix = "Series {0}";
    static constexpr const char* k_defaultFallbackSettingsName = "Default Fallback";

    explicit AiStatsConfigManager(SimDataLog log = {}) : m_log(std::move(log)) {}

    // Replace the loaded set; the first configuration of a name stays.
    void SetDataFromServer(const std::vector<pitlune::AiStatsConfigDTO>& dtos);
    void SetDataFromLocalSimData(const std::vector<SimData::AiStatsConfig>& configs);
    // False and an empty array for an empty or unknown name.
    bool TryGetAiStatsConfigData(const std::string& name, std::vector<pitlune::CarStats>& stats) const;
    // The "Default Fallback" configuration of the latest load that had one; none before.
    const std::optional<SimData::AiStatsConfig>& DefaultConfig() const { return m_defaultConfig; }
    std::size_t Count() const { return m_allAiStatsConfigs.size(); }

private:
    void SetData(const std::vector<SimData::AiStatsConfig>& configs);

    SimDataLog m_log;
    std::map<std::string, SimData::AiStatsConfig> m_allAiStatsConfigs;
    std::optional<SimData::AiStatsConfig> m_defaultConfig;
};

// One built track's AI fields, fixed at construction.
class AiStatsConfigData {
public:
    static constexpr const char* k_logSectionName = "AiStatsConfigManager";
    using AiStatsConfigDelegate = std::function<bool(const std::string&, std::vector<pitlune::CarStats>&)>;
    using StatsArray = std::vector<pitlune::CarStats>;

    // A baked track's fields as given; `defaultRules` gives the field for an invalid tier.
    AiStatsConfigData(StatsArray duelsAiStats, std::vector<StatsArray> raceweekendAiStats,
                      std::shared_ptr<const pitlune::GameRules> defaultRules, SimDataLog log = {});
    // A downloaded track's fields resolved by name: the loaded configurations, then the baked
    // data, then the default field; what was missing is recorded in the process-wide sets.
    AiStatsConfigData(const pitlune::TrackDataDTO& dto, const AiStatsConfigDelegate& lookup, const LocalSimData* localSimData,
                      std::shared_ptr<const pitlune::GameRules> defaultRules, SimDataLog log = {});

    const StatsArray& GetDuelsAiStats() const { return _duelsAiStats; }
    // The tier's field; an index outside the list logs and gives the default field.
    const StatsArray& GetRaceWeekendAiStats(int32_t index) const;
    const StatsArray& GetRaceWeekendAiStats(RaceWeekendEventDifficultyTierIndex tier) const {
        return GetRaceWeekendAiStats(static_cast<int32_t>(tier));
    }

    static void ClearErrorMetrics();
    // The summary text of the three sets, none when all are empty (then nothing is logged).
    static std::optional<std::string> LogErrorMetrics(const SimDataLog& log = {});
    static const std::set<std::string>& TracksWithMissingConfigs() { return _tracksWithMissingConfigs; }
    static const std::set<std::string>& AiConfigsMissingInContentLatest() { return _aiConfigsMissingInContentLatest; }
    static const std::set<std::string>& AiConfigsMissingInLocalData() { return _aiConfigsMissingInLocalData; }

private:
    StatsArray Resolve(const std::string& trackLabel, const std::string& name, const AiStatsConfigDelegate& lookup,
                       const LocalSimData* localSimData) const;

    StatsArray _duelsAiStats;
    std::vector<StatsArray> _raceweekendAiStats;
    StatsArray m_defaultStats;
    SimDataLog m_log;

    // Shared by every track for the process; main thread only, as every caller is.
    static inline std::set<std::string> _tracksWithMissingConfigs;
    static inline std::set<std::string> _aiConfigsMissingInContentLatest;
    static inline std::set<std::string> _aiConfigsMissingInLocalData;
};

}  // namespace QZSimulation
