/*
 * Keeps the rules, track records and AI stats for races and picks the AI field of a match.
 * SetDataFromServer fills the rules and AI managers first, then sets up the track manager with a
 * factory that reads from both. The three match getters choose between the stats attached to the
 * track and a per-series configuration, steered by IsTrackAILoadoutsEnabled for duels and race
 * weekends. A series configuration is looked up in the AI stats manager first and in the baked
 * data second.
 */
#include "race/live/SimDataManager.h"

#include "base/Format.h"

namespace QZSimulation {

// The track manager gets no factory here; SetDataFromServer supplies it. Either data pointer may
// be null, which the methods below check before reading baked data.
SimDataManager::SimDataManager(std::shared_ptr<const FullTrackList> fullTrackList,
                               std::shared_ptr<const LocalSimData> localSimData,
                               std::shared_ptr<const pitlune::GameRules> localDefaultRules, SimDataLog log)
    : m_log(log), m_gameRulesManager(std::move(localDefaultRules), log), m_trackDataManager(log),
      m_aiStatsConfigDataManager(log), m_fullTrackList(std::move(fullTrackList)), m_localSimData(std::move(localSimData)) {}

// Rules and AI stats are replaced before Setup, so the new factory never works with new tracks
// beside the previous rules.
void SimDataManager::SetDataFromServer(const std::vector<pitlune::TrackDataDTO>& trackData,
                                       const std::vector<pitlune::GameRulesDTO>& gameRules,
                                       const std::optional<std::vector<pitlune::AiStatsConfigDTO>>& aiStats) {
    m_gameRulesManager.SetDataFromServer(gameRules);
    if (aiStats) {
        m_aiStatsConfigDataManager.SetDataFromServer(*aiStats);
    } else {
        SetAiStatsToLocalFallbacks();
    }
    // Of two records with one id the first stays.
    auto dtos = std::make_shared<std::map<std::string, pitlune::TrackDataDTO>>();
    // Records without an id share one fallback key, so only the first of them is kept.
    for (const pitlune::TrackDataDTO& dto : trackData) dtos->emplace(dto.id.value_or(""), dto);
    m_trackDtos = dtos;
    std::shared_ptr<const std::map<std::string, pitlune::TrackDataDTO>> held = dtos;
    // The lambda shares ownership of the map, so the pointers it returns stay valid while the
    // factory holds it, even after a later update has replaced m_trackDtos.
    auto lookup = [held](const std::string& guid) -> const pitlune::TrackDataDTO* {
        const auto found = held->find(guid);
        return found == held->end() ? nullptr : &found->second;
    };
    // This lambda and the rules pointer passed below refer to this object's own members, so the
    // object must outlive the factory and stay at its address. Stats are read when the lambda is
    // called, not captured now.
    auto aiLookup = [this](const std::string& name, std::vector<pitlune::CarStats>& stats) {
        return m_aiStatsConfigDataManager.TryGetAiStatsConfigData(name, stats);
    };
    m_trackDataManager.Setup(std::make_unique<ClientTrackDataFactory>(std::move(lookup), &m_gameRulesManager,
                                                                      std::move(aiLookup), m_localSimData,
                                                                      m_fullTrackList, m_log));
}

// Without baked data the AI manager is given an empty list.
void SimDataManager::SetAiStatsToLocalFallbacks() {
    m_aiStatsConfigDataManager.SetDataFromLocalSimData(m_localSimData ? m_localSimData->GetAllBakedAiStats()
                                                                      : std::vector<SimData::AiStatsConfig>{});
}

// Throws when the baked data or the track list is absent, so callers can't treat a null result as
// the sign of that. The track gets the default rules current at the time of the call.
std::shared_ptr<ClientTrackData> SimDataManager::GetClientBakedTrackData(const std::string& guid) const {
    if (!m_localSimData || !m_fullTrackList) throw base::InvalidOperationException("No baked data");
    return m_localSimData->GetBakedTrackData(guid, *m_fullTrackList, DefaultGameRules());
}

// With the flag on, the track's own duel stats win. Otherwise the series configuration is used,
// and the track's duel stats serve only when there is none.
std::vector<pitlune::CarStats> SimDataManager::GetAIStatsForDuelMatch(int32_t seriesIndex, const ClientTrackData& track) const {
    if (seriesIndex < 0) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Warning, AiStatsConfigData::k_logSectionName,
                        "Series Index < 0, Game.SeriesList.IsRaceWeekend was probably set! Using 0 as series index.");
        // Clamped before the lookup, so -1 selects the first series instead of finding nothing.
        seriesIndex = 0;
    }
    if (IsTrackAILoadoutsEnabled) return track.AiStats->GetDuelsAiStats();
    std::vector<pitlune::CarStats> stats;
    if (TryGetLocalSeriesAiStatsConfig(seriesIndex, stats)) return stats;
    return track.AiStats->GetDuelsAiStats();
}

// With the flag off, the tier is mapped to a series index and resolved as for a duel. Difficulty2
// gives index 6, whose configuration name carries the number 7. If that is not found, the fallback
// is the track's duel stats, not its stats for the tier.
std::vector<pitlune::CarStats> SimDataManager::GetAIStatsForRaceWeekendMatch(RaceWeekendEventDifficultyTierIndex tier,
                                                                             const ClientTrackData& track) const {
    if (IsTrackAILoadoutsEnabled) return track.AiStats->GetRaceWeekendAiStats(tier);
    int32_t seriesIndex = 0;
    switch (tier) {
        case RaceWeekendEventDifficultyTierIndex::Difficulty1: seriesIndex = 3; break;
        case RaceWeekendEventDifficultyTierIndex::Difficulty2: seriesIndex = 6; break;
        case RaceWeekendEventDifficultyTierIndex::Difficulty3: seriesIndex = 9; break;
        case RaceWeekendEventDifficultyTierIndex::Difficulty4: seriesIndex = 11; break;
        default: seriesIndex = 0; break;
    }
    std::vector<pitlune::CarStats> stats;
    if (TryGetLocalSeriesAiStatsConfig(seriesIndex, stats)) return stats;
    return track.AiStats->GetDuelsAiStats();
}

std::vector<pitlune::CarStats> SimDataManager::GetAIStatsForFeatureRaceMatch(FeatureRaceDifficultyType type,
                                                                             const ClientTrackData& track) const {
    // Open has the value 4, beyond the four weekend tiers, so it must be handled before the cast
    // below. Junior to Champion are 0 to 3 and serve directly as tier indexes. The flag plays no
    // part for feature races.
    if (type == FeatureRaceDifficultyType::Open) return track.AiStats->GetDuelsAiStats();
    return track.AiStats->GetRaceWeekendAiStats(static_cast<int32_t>(type));
}

// The index counts from 0 while the name counts from 1, so index 2 looks up series 3. When false
// is returned, stats is empty.
bool SimDataManager::TryGetLocalSeriesAiStatsConfig(int32_t seriesIndex, std::vector<pitlune::CarStats>& stats) const {
    const std::string name = base::Format(AiStatsConfigManager::k_seriesNamePrefix, seriesIndex + 1);
    if (m_aiStatsConfigDataManager.TryGetAiStatsConfigData(name, stats)) return true;
    stats.clear();
    if (m_localSimData && seriesIndex >= 0 && seriesIndex < static_cast<int32_t>(m_localSimData->SeriesAiStatsConfig.size())) {
        const auto& slot = m_localSimData->SeriesAiStatsConfig[static_cast<std::size_t>(seriesIndex)];
        // A series inside the range may still have no baked configuration; it then counts as not
        // found.
        if (slot) {
            stats = slot->ToCarStats();
            return true;
        }
    }
    return false;
}

}  // namespace QZSimulation
