#pragma once
// The match data provider over the design data folder. The constructor reads every table
// once through the design data service, checks that each series' tracks resolve to a track
// data record and a layout, prepares every referenced layout for racing and keeps it all;
// afterwards every query answers from memory and nothing changes, so queries may run on
// several threads at once (the balancing tools call it from parallel race workers).
//
// Layouts, track data records and arrays handed out are the provider's own and shared by
// every caller; conversions (boosts, stats, loadout summaries) and rules objects are new on
// every call. Rules are copied because a race set-up may change the ones it is given, and
// the provider's tables must stay as read for every later race.
//
// Failures name what was asked for and where it would have come from: an index outside the
// series or track tables is a base::IndexOutOfRangeException, an unknown name or id a
// base::KeyNotFoundException, an unknown card or level the argument errors below.

#include "base/Determinism.h"
#include "sim/race/CarComponentExportData.h"
#include "sim/race/DriverExportData.h"
#include "sim/race/IMatchDataProvider.h"
#include "sim/race/LoadoutInfo.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/SeriesExportData.h"
#include "sim/race/ServerBoostData.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pitlune {

class JsonDataProvider : public IMatchDataProvider {
public:
    using TrackLayout = QZSimulation::TrackLayout;
    using TrackDataPtr = std::shared_ptr<ServerTrackData>;
    using TrackPosition = std::pair<int32_t, int32_t>;  // (series index, track index)

    // Sets the process-wide design data folder to jsonPath (the folder with its trailing
    // "/"), then reads every table. Any missing document, id or layout, or a duplicate card
    // id, fails the construction.
    explicit JsonDataProvider(const std::string& jsonPath);

    // ---- The race factory's queries ----
    std::shared_ptr<TrackLayout> GetTrack(int32_t seriesIndex, int32_t trackIndex) const override;
    // Among all layout documents, also those no series names. None: base::KeyNotFoundException
    // "[JsonDataProvider] Track Layout with GUID (<guid>) not found!".
    std::shared_ptr<TrackLayout> GetTrack(const std::string& trackLayoutGuid) const override;
    const std::vector<CarStats>& GetAILoadoutStats(const std::string& aiStatsConfigName) const override;
    CarStats GetBotStats(int32_t series) const override;
    TrackDataPtr GetTrackData(int32_t series, int32_t track) const override;
    std::shared_ptr<GameRules> GetRules() const override;
    std::shared_ptr<GameRules> GetRules(int32_t series, int32_t track) const override;
    std::shared_ptr<GameRules> GetRules(const std::string& gameRulesName) const override;
    std::vector<std::shared_ptr<BoostRaceData>> GetBoosts() const override;

    // ---- Series and tracks ----
    // Each layout GUID some series names, once, in order of first reference.
    const std::vector<std::string>& GetAllTrackGuids() const { return m_trackGuids; }
    int32_t GetTrackCountInSeries(int32_t seriesIndex) const;
    const std::vector<TrackDataPtr>& GetAllTracksInSeries(int32_t seriesIndex) const;
    // The series' track data arrays appended in the order given, repeats included.
    std::vector<TrackDataPtr> GetAllTracksInSeries(std::span<const int32_t> seriesIndexes) const;
    // The lowest series index whose trackIds hold trackId, else -1.
    int32_t GetTrackSeriesIndex(const std::string& trackId) const;
    TrackDataPtr GetTrackData(const std::string& trackDataId) const;

    // The series' bot stats twice, then the configuration's stats in order.
    std::vector<CarStats> GetCarStats(int32_t series, const std::string& aiStatsConfigName) const;
    // The first boost in table order with that internal name, converted; none: empty.
    std::shared_ptr<BoostRaceData> GetBoost(const std::string& name) const;

    // ---- Cards ----
    // An unknown id fails with base::ArgumentException "Unknown component guid <id>" (drivers
    // too); a level not below the card's level count with base::ArgumentOutOfRangeException
    // for "level": "Level {0} card is not available for {1} ({2}). Max level is {3}".
    ComponentStats GetComponentStats(const CardIdentifier& identifier) const;
    DriverStats GetDriverStats(const CardIdentifier& identifier) const;
    ComponentStats GetComponentStats(const std::string& guid, int32_t level) const;
    DriverStats GetDriverStats(const std::string& guid, int32_t level) const;
    // Starts from all-zero stats; the first card that fails (brakes, engine, suspension,
    // gearbox, rear wing, front wing, driver 1, driver 2) decides the failure.
    CarStats GetCarStatsFromLoadout(const TeamLoadoutData& loadoutData) const;
    // A value outside 0 to 5 fails with base::ArgumentOutOfRangeException for "type".
    const std::vector<CarComponentExportData>& GetComponentsOfType(CarComponentType type) const;

    // ---- Names for reports ----
    // The circuit name of a layout GUID; one not in the table fails with
    // base::ArgumentException "Unknown track guid <guid>".
    static std::string TrackNameFromGUID(const std::string& guid);
    // "[S01]Monza": the series number (index + 1, two digits at least) and the circuit name.
    std::string GetTrackName(int32_t seriesIndex, int32_t trackIndex) const;
    std::vector<std::string> GetAllTrackNames(int32_t seriesIndex) const;

    // ---- Walks over the tables ----
    // Every track data record by id, in the order the folder listed them.
    std::vector<TrackDataPtr> AllTrackDatas() const { return m_serverTrackDataInOrder; }
    // One record per circuit name over the first twelve series (fewer fail).
    std::vector<TrackDataPtr> AllDistinctTrackDatas() const;
    // Every layout document, in the order of their table names.
    std::vector<std::shared_ptr<TrackLayout>> AllTrackLayouts() const;
    std::vector<TrackPosition> AllTrackAndSeriesIndices() const;
    // Series indexes 0 to 6 (fewer than seven series fail).
    std::vector<TrackPosition> AllTrackSeries1to7() const;
    // Every series index, ascending, that the array holds; each once.
    std::vector<TrackPosition> AllTrackForSeries(std::span<const int32_t> series) const;

    // ---- Loadouts ----
    // A missing name fails with base::Exception "Couldn't find test loadout data '<name>'!!!".
    TeamLoadoutData GetTestLoadout(const std::string& loadoutName) const;
    // The loadout's stats with every card level moved by offset.
    LoadoutInfo GetLoadoutInfo(const std::string& name, const TeamLoadoutData& data, int32_t offset) const;
    LoadoutInfo GetLoadoutInfo(const std::string& name, const CarStats& carStats) const;
    // The configuration "Series <index + 1>".
    std::vector<LoadoutInfo> GetAILoadoutInfos(int32_t seriesIndex) const;
    // One summary per configuration entry, named "AI_01", "AI_02", ...
    std::vector<LoadoutInfo> GetAILoadoutInfos(const std::string& aiStatsConfigName) const;
    // "Rival BOT" with the series' bot loadout.
    LoadoutInfo GetRivalBotLoadoutInfo(int32_t seriesIndex) const;

private:
    void ReadTrackData();
    void ReadSeries();
    void ReadCards();

    void CheckSeries(int32_t seriesIndex) const;
    void CheckTrack(int32_t seriesIndex, int32_t trackIndex) const;
    const std::vector<CarComponentExportData>& ComponentFamily(CarComponentType type) const;

    std::string m_jsonPath;
    std::map<std::string, std::shared_ptr<TrackLayout>> m_trackLayouts;  // by "TrackLayout_" + GUID
    std::unordered_map<std::string, TrackDataPtr> m_serverTrackData;      // by id
    std::vector<TrackDataPtr> m_serverTrackDataInOrder;
    std::map<std::string, std::vector<CarStats>> m_aiStatsConfig;
    std::vector<SeriesExportData> m_seriesExportData;
    std::vector<TeamLoadoutData> m_perSeriesBotLoadouts;
    std::vector<std::vector<TrackDataPtr>> m_perSeriesTrackData;
    std::vector<std::vector<std::string>> m_perSeriesTrackDataIds;
    std::vector<std::vector<std::string>> m_perSeriesTrackLayoutGuids;
    std::vector<std::vector<std::shared_ptr<TrackLayout>>> m_perSeriesTrackLayouts;
    std::unordered_map<std::string, std::string> m_trackIdGuidMapping;
    std::shared_ptr<const GameRules> m_rules;
    std::vector<ServerBoostData> m_boosts;
    std::vector<std::string> m_trackGuids;
    std::vector<CarComponentExportData> m_brakes;
    std::vector<CarComponentExportData> m_engine;
    std::vector<CarComponentExportData> m_suspension;
    std::vector<CarComponentExportData> m_gearbox;
    std::vector<CarComponentExportData> m_frontwing;
    std::vector<CarComponentExportData> m_rearwing;
    std::unordered_map<std::string, CarComponentExportData> m_componentLookupTable;
    std::unordered_map<std::string, DriverExportData> m_driverLookupTable;
    std::map<std::string, std::shared_ptr<const GameRules>> m_gameRulesLookupTable;
    std::map<std::string, TeamLoadoutData> _allTestTeamLoadouts;
};

}  // namespace pitlune
