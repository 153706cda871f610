#pragma once
// A track as the phone knows it: the simulation's track record, the rules the track names, its
// AI fields and its presentation; and where those come from: the downloaded content (track
// records, rules and AI configurations, built lazily and cached) and the app's baked data
// (LocalSimData, read from the same design data folder the race server's host races on, and
// FullTrackList, the presentations in data/client/FullTrackList.json).

#include "base/Record.h"
#include "foundation/LRUCache.h"
#include "race/live/AiStatsConfig.h"
#include "race/live/SimDataLog.h"
#include "sim/race/GameRules.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/ServerTrackData.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/TrackDataDTO.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {

// One track layout's presentation (names are localisation keys; sprites are asset names).
struct TrackDataPalette {
    std::string m_trackLayoutGuid;
    std::string m_nameLocalisationKey;
    std::string m_prefabName;
    std::string m_raceScene;
    std::string m_countryFlag;
    std::string m_countryCode;
    std::string m_countryNameKey;
    std::string m_countryFlagButtonSprite;
    std::string m_trackSprite;
    std::string m_trackShadowSprite;
    std::string m_trackTintSprite;
    std::string m_trackPreviewThumbnailSprite;

    const std::string& TrackLayoutGuid() const { return m_trackLayoutGuid; }
    const std::string& AnalyticsTrackName() const { return m_nameLocalisationKey; }
    const std::string& CountryCode() const { return m_countryCode; }
    const std::string& RaceScene() const { return m_raceScene; }

    BASE_RECORD(TrackDataPalette, m_trackLayoutGuid, m_nameLocalisationKey, m_prefabName, m_raceScene, m_countryFlag,
                m_countryCode, m_countryNameKey, m_countryFlagButtonSprite, m_trackSprite, m_trackShadowSprite,
                m_trackTintSprite, m_trackPreviewThumbnailSprite)
};

struct FullTrackList {
    std::vector<std::shared_ptr<TrackDataPalette>> TrackDataPalettes;

    // The first presentation whose layout GUID equals the text exactly (case counts); none else.
    std::shared_ptr<const TrackDataPalette> GetTrackByLayoutGUIDString(const std::string& guid) const;
    // The app's list (data/client/FullTrackList.json).
    static std::shared_ptr<FullTrackList> Load(const std::string& path);

    BASE_RECORD(FullTrackList, TrackDataPalettes)
};

class ClientTrackData {
public:
    ClientTrackData(std::string trackName, std::shared_ptr<const pitlune::ServerTrackData> serverTrackData,
                    std::shared_ptr<const TrackDataPalette> palette, std::shared_ptr<const AiStatsConfigData> aiStats,
                    std::shared_ptr<const pitlune::GameRules> gameRules)
        : TrackName(std::move(trackName)), ServerTrackData(std::move(serverTrackData)), Palette(std::move(palette)),
          AiStats(std::move(aiStats)), GameRules(std::move(gameRules)) {}

    const std::string TrackName;
    // Shared by every race on the track: a race that changes it works on a copy.
    const std::shared_ptr<const pitlune::ServerTrackData> ServerTrackData;
    const std::shared_ptr<const TrackDataPalette> Palette;
    const std::shared_ptr<const AiStatsConfigData> AiStats;
    const std::shared_ptr<const pitlune::GameRules> GameRules;

    const std::string& TrackDataGuid() const { return ServerTrackData->id; }
    const std::string& TrackLayoutGuid() const { return ServerTrackData->trackGuid; }
    int32_t NumberOfLaps() const { return ServerTrackData->lapcount; }
    const std::shared_ptr<QZSimulation::Weather>& Weather() const { return ServerTrackData->weather; }
    const std::string& CountryCode() const { return Palette->CountryCode(); }
    // Seconds; another tyre type logs "Invalid tyre type <name>" and gives 0.
    float GetBestTrackTime(pitlune::ETyreType tyre, const SimDataLog& log = {}) const;
    float GetWorstTrackTime(pitlune::ETyreType tyre, const SimDataLog& log = {}) const;
};

// The baked data shipped with the app: the design data's track records, rules tables and AI
// configurations, and the twelve per-series configurations.
class LocalSimData {
public:
    static constexpr int32_t k_localSeriesCount = 12;

    struct BakedTrack {
        std::string trackname;
        std::shared_ptr<const pitlune::ServerTrackData> Data;
    };
    struct BakedRules {
        std::string name;
        std::shared_ptr<const pitlune::GameRules> Data;
    };

    std::vector<BakedTrack> AllBakedTrackDatas;
    std::vector<BakedRules> AllBakedGameRules;
    std::vector<SimData::AiStatsConfig> AllBakedAiStatsConfig;
    std::vector<std::optional<SimData::AiStatsConfig>> SeriesAiStatsConfig =
        std::vector<std::optional<SimData::AiStatsConfig>>(k_localSeriesCount);

    // Reads the design data folder (ending in "/"): every ServerTrackData, QZGameRulesData and
    // AiStatsConfig document; the track name is the record id after its series prefix
    // ("S01_CopseHollow" -> "CopseHollow"); then fills the series slots.
    static std::shared_ptr<LocalSimData> LoadFromDesign(const std::string& designFolder, const SimDataLog& log = {});

    // Fills slot n - 1 with the configuration named "Series n"; a missing one is logged.
    void UpdateLocalSeriesData(const SimDataLog& log = {});
    bool TryGetBakedAiStats(const std::string& name, SimData::AiStatsConfig& config) const;
    std::vector<SimData::AiStatsConfig> GetAllBakedAiStats() const { return AllBakedAiStatsConfig; }
    // Fails with base::InvalidOperationException carrying the missing piece.
    std::shared_ptr<ClientTrackData> GetBakedTrackData(const std::string& trackGuid, const FullTrackList& trackList,
                                                       std::shared_ptr<const pitlune::GameRules> defaultRules) const;
};

// Rules by name and by kind; the first of each kind stays, Custom rules only by name, and a
// Default always exists.
class GameRulesManager {
public:
    GameRulesManager(std::shared_ptr<const pitlune::GameRules> defaultLocalGameRules, SimDataLog log = {});

    void SetDataFromServer(const std::vector<pitlune::GameRulesDTO>& dtos);
    // True with the rules, or false with the Default rules.
    bool TryGetGameRules(const std::string& name, std::shared_ptr<const pitlune::GameRules>& rules) const;
    bool TryGetGameRules(pitlune::GameRules::RulesType type, std::shared_ptr<const pitlune::GameRules>& rules) const;
    std::shared_ptr<const pitlune::GameRules> DefaultGameRules() const;
    std::size_t NamedCount() const { return _allGameRules.size(); }

private:
    SimDataLog m_log;
    std::map<std::string, std::shared_ptr<const pitlune::GameRules>> _allGameRules;
    std::map<pitlune::GameRules::RulesType, std::shared_ptr<const pitlune::GameRules>> _baseGameRules;
    std::shared_ptr<const pitlune::GameRules> _defaultLocalGameRules;
};

class ClientTrackDataFactory {
public:
    static constexpr const char* LogSectionName = "ClientTrackDataFactory";
    using TrackDataDTODelegate = std::function<const pitlune::TrackDataDTO*(const std::string&)>;

    ClientTrackDataFactory(TrackDataDTODelegate trackDataDTODelegate, const GameRulesManager* gameRulesManager,
                           AiStatsConfigData::AiStatsConfigDelegate aiStatsConfigDelegate,
                           std::shared_ptr<const LocalSimData> localSimData, std::shared_ptr<const FullTrackList> fullTrackList,
                           SimDataLog log = {});
    // The built track, or none (logged) when the record or its presentation is missing.
    std::shared_ptr<ClientTrackData> Make(const std::string& guid) const;

private:
    TrackDataDTODelegate _trackDataDTODelegate;
    const GameRulesManager* _gameRulesManager;
    AiStatsConfigData::AiStatsConfigDelegate _aiStatsConfigDelegate;
    std::shared_ptr<const LocalSimData> _localSimData;
    std::shared_ptr<const FullTrackList> _fullTrackList;
    SimDataLog m_log;
};

class ClientTrackDataManager {
public:
    static constexpr const char* LogSectionName = "ClientTrackDataManager";
    static constexpr int32_t DefaultCacheSize = 8;

    explicit ClientTrackDataManager(SimDataLog log = {}) : m_log(std::move(log)) {}

    // A new factory over the new content; the cache is emptied.
    void Setup(std::unique_ptr<ClientTrackDataFactory> factory);
    // Before the first content update there is no factory: not found.
    bool TryGetTrackData(const std::string& guid, std::shared_ptr<ClientTrackData>& track);
    // Builds every given record's track with the current factory (not the cache) and logs the
    // AI configuration summary; the ids that could not be built.
    std::vector<std::string> Debug_CheckTrackDataIntegrity(const std::vector<pitlune::TrackDataDTO>& dtos);
    // Tracks built since start-up (a cache hit builds nothing).
    int32_t BuildCount() const { return m_buildCount; }

private:
    SimDataLog m_log;
    std::unique_ptr<ClientTrackDataFactory> _clientTrackDataFactory;
    pitlune::LRUCache<std::string, std::shared_ptr<ClientTrackData>> _trackDataCache{DefaultCacheSize};
    int32_t m_buildCount = 0;
};

}  // namespace QZSimulation
