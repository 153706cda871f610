#pragma once
// The one owner of the simulation data on the phone: the rules, the tracks and the AI teams'
// stats of every race. Each content update replaces the downloaded rules, AI configurations
// and track records (tracks are built on first request and the last eight stay built); the
// baked data stands in where the content lacks an AI configuration, and for the first-run and
// local races. Main thread only.

#include "race/live/AiStatsConfig.h"
#include "race/live/ClientTrackData.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/SimDataLog.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {

class SimDataManager final : public pitlune::ISimDataManager {
public:
    SimDataManager(std::shared_ptr<const FullTrackList> fullTrackList, std::shared_ptr<const LocalSimData> localSimData,
                   std::shared_ptr<const pitlune::GameRules> localDefaultRules, SimDataLog log = {});

    // The content reply's three race arrays; `aiStats` none: every baked configuration instead.
    void SetDataFromServer(const std::vector<pitlune::TrackDataDTO>& trackData,
                           const std::vector<pitlune::GameRulesDTO>& gameRules,
                           const std::optional<std::vector<pitlune::AiStatsConfigDTO>>& aiStats);
    // The sync's remote configuration value; none (no configuration or no value) is false.
    void SetAiTrackLoadoutFeatureFlagFromServer(std::optional<bool> trackAiLoadoutsEnabled) {
        IsTrackAILoadoutsEnabled = trackAiLoadoutsEnabled.value_or(false);
    }
    void SetAiStatsToLocalFallbacks();

    bool TryGetTrackData(const std::string& guid, std::shared_ptr<ClientTrackData>& track) {
        return m_trackDataManager.TryGetTrackData(guid, track);
    }
    std::shared_ptr<ClientTrackData> GetClientBakedTrackData(const std::string& guid) const;
    bool TryGetGameRules(const std::string& name, std::shared_ptr<const pitlune::GameRules>& rules) const {
        return m_gameRulesManager.TryGetGameRules(name, rules);
    }
    bool TryGetBaseGameRules(pitlune::GameRules::RulesType type, std::shared_ptr<const pitlune::GameRules>& rules) const {
        return m_gameRulesManager.TryGetGameRules(type, rules);
    }
    std::shared_ptr<const pitlune::GameRules> DefaultGameRules() const override { return m_gameRulesManager.DefaultGameRules(); }
    bool TryGetAiStatsConfig(const std::string& name, std::vector<pitlune::CarStats>& stats) const {
        return m_aiStatsConfigDataManager.TryGetAiStatsConfigData(name, stats);
    }
    const std::optional<SimData::AiStatsConfig>& DefaultAiStatsConfig() const {
        return m_aiStatsConfigDataManager.DefaultConfig();
    }

    // The AI field of one match (copies: a race may change its own).
    std::vector<pitlune::CarStats> GetAIStatsForDuelMatch(int32_t seriesIndex, const ClientTrackData& track) const;
    std::vector<pitlune::CarStats> GetAIStatsForRaceWeekendMatch(RaceWeekendEventDifficultyTierIndex tier,
                                                                 const ClientTrackData& track) const;
    std::vector<pitlune::CarStats> GetAIStatsForFeatureRaceMatch(FeatureRaceDifficultyType type,
                                                                 const ClientTrackData& track) const;
    bool TryGetLocalSeriesAiStatsConfig(int32_t seriesIndex, std::vector<pitlune::CarStats>& stats) const;

    const std::shared_ptr<const FullTrackList>& GetFullTrackList() const { return m_fullTrackList; }
    const std::shared_ptr<const LocalSimData>& GetLocalSimData() const { return m_localSimData; }
    ClientTrackDataManager& TrackDataManager() { return m_trackDataManager; }
    // The current content's track records, by id.
    const std::map<std::string, pitlune::TrackDataDTO>& TrackDTOs() const { return *m_trackDtos; }

    bool IsTrackAILoadoutsEnabled = false;

private:
    SimDataLog m_log;
    GameRulesManager m_gameRulesManager;
    ClientTrackDataManager m_trackDataManager;
    AiStatsConfigManager m_aiStatsConfigDataManager;
    std::shared_ptr<const FullTrackList> m_fullTrackList;
    std::shared_ptr<const LocalSimData> m_localSimData;
    // The records the current factory reads; replaced, never changed, by a content update.
    std::shared_ptr<const std::map<std::string, pitlune::TrackDataDTO>> m_trackDtos =
        std::make_shared<const std::map<std::string, pitlune::TrackDataDTO>>();
};

}  // namespace QZSimulation
