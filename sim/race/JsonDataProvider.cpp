/*
 * Reads a folder of JSON design data into memory in the constructor, then answers race set-up and
 * tools from those tables. Track data is indexed by id first, since the series table names tracks
 * by that id; each one is resolved there to its layout, so a series and track index later lead
 * straight to both. Cards of the six component families share one lookup by id, drivers have
 * another, and loadouts turn into car stats through them. The queries are const and take no lock;
 * layouts and track data are handed out shared, rules as copies.
 */
#include "sim/race/JsonDataProvider.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/race/DataService.h"
#include "sim/race/HDebug.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

namespace pitlune {

namespace {

using QZSimulation::HDebug;

struct TrackName {
    std::string_view guid;
    std::string_view name;
};

// Circuit names for tool output, by layout GUID (exact, lower-case text).
constexpr std::array<TrackName, 28> k_trackNames = {{
    {"17b99d8d-ab04-4bd7-b95c-b65a1c533e57", "Hockenheimring"},
    {"f70e11d4-1455-84af-bb51-f53a25dd5035", "Las Vegas"},
    {"3ffc7dc3-42f3-46b5-a1ba-62b79f552979", "Barcelona"},
    {"dde50d08-0afe-9422-99ee-2e200ecf2191", "Hungaroring"},
    {"19340b76-2eae-4b2d-ae9c-168f43748ffd", "Silverstone"},
    {"2576d621-b140-45b0-802a-917901980aa5", "Azerbaijan"},
    {"0bed1df1-73a0-4234-8118-aafbc343bfe6", "Monza"},
    {"18fc55b1-9419-44ba-8f9b-2047802fe7da", "Interlagos"},
    {"ac741e4e-c340-14b2-78b1-0eae9f13deb5", "Suzuka"},
    {"439e9bd1-dfbf-46fc-8c44-ac6e9a884e27", "Bahrain"},
    {"28110969-1063-4a2c-bf8d-0b925dafd7b1", "Melbourne"},
    {"f3660b52-d13f-7488-6be0-34bfe739521f", "LuneOval"},
    {"7c64e5eb-bed1-0384-a9c5-44ef6ceac38f", "Imola"},
    {"29c6317a-42f3-24aa-e9d6-01e08ca9916e", "Hermanos"},
    {"ae3cad6b-751a-4fbd-b0a8-f4db9c9acf2d", "Monaco"},
    {"9904b912-613f-4009-8d19-a506d02c8594", "CrescentPark"},
    {"ddf84f24-c7e6-4466-9fff-eb3dbb54de4e", "Hanoi"},
    {"4fecd24e-e2e9-64e4-da62-15151afda8da", "Americas"},
    {"805c8628-05b0-0414-9910-0b05f410696e", "Miami"},
    {"964169b9-d044-a4cf-1982-28b0270ee291", "YasMarina"},
    {"3de4de68-210d-4893-ba72-0d4606caa787", "Ridgeway"},
    {"70d7ff0b-63f8-6471-18a2-d8d3106be62a", "Jeddah"},
    {"b16e429b-fe13-c4a7-d862-40ac2a0a6981", "MarinaBay"},
    {"0e869685-b360-c438-7976-ae30dd0aac95", "Shanghai"},
    {"7f0a3448-47f5-02a4-9992-e07d807e9510", "Portimao"},
    {"a9f16b97-7ef9-745c-6969-c2010f349dd0", "Sochi"},
    {"f6b56e63-55a5-4d4c-a376-c4b4c71b0226", "Spa"},
    {"7579eb91-4d77-47d7-9a64-d1d50088617c", "Zandvoort"},
}};
// An array given fewer rows than its size fills the rest with empty views, and an empty last row
// would have a GUID of length 0 instead of 36. Adding or removing a circuit therefore means
// changing the 28 too.
static_assert(k_trackNames.back().guid.size() == 36, "every row of the track name table is filled");

// The number of series the distinct-circuit walk visits.
constexpr int32_t k_distinctTrackSeriesCount = 12;
// The series that the walk over "series 1 to 7" visits.
constexpr int32_t k_firstSevenSeriesCount = 7;

// Layouts are stored under a name made of this prefix and the layout GUID, so a lookup by bare
// GUID has to put the prefix in front first.
constexpr std::string_view k_layoutTablePrefix = "TrackLayout_";

std::string LayoutNotFound(const std::string& guid) {
    return "[JsonDataProvider] Track Layout with GUID (" + guid + ") not found!";
}

// Copies a file's cards into the lookup table by id and notes in sources where each id was first
// seen, such as "Brakes.json[3]" for the fourth card. Passing the same sources for several files
// makes ids unique across them, and a clash names both places. An empty id throws as well.
template <typename Card>
void AddCards(std::unordered_map<std::string, Card>& table, std::unordered_map<std::string, std::string>& sources,
              const std::vector<Card>& cards, const std::string& document) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card& card = cards[i];
        const std::string where = document + "[" + std::to_string(i) + "]";
        if (card.id.empty()) throw base::ArgumentException(where + ": the card \"" + card.name + "\" has no id.");
        const auto [taken, added] = sources.emplace(card.id, where);
        if (!added) {
            throw base::ArgumentException(where + ": the card id '" + card.id + "' is already taken by " +
                                          taken->second + ".");
        }
        table.emplace(card.id, card);
    }
}

// Levels are zero-based: a card with MaxLevel() 11 offers 0 to 10, and asking for 11 throws. Both
// stats getters use the level as an array index straight after this call, so these two checks are
// what keeps that index within the levels the card reports.
template <typename Card>
const Card& FindCard(const std::unordered_map<std::string, Card>& table, const std::string& guid, int32_t level) {
    const auto found = table.find(guid);
    if (found == table.end()) throw base::ArgumentException("Unknown component guid " + guid);
    const Card& card = found->second;
    if (level >= card.MaxLevel()) {
        throw base::ArgumentOutOfRangeException(
            "level", base::Format("Level {0} card is not available for {1} ({2}). Max level is {3}", level, card.name,
                                  card.id, card.MaxLevel()));
    }
    // A negative level passes the test above, as -1 is below a maximum of 0 or more, and would
    // turn into a huge index once cast to size_t.
    if (level < 0) {
        throw base::ArgumentOutOfRangeException(
            "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    return card;
}

}  // namespace

// The order matters. The folder is set before the first read, because the reads that follow do not
// name it, and ReadSeries needs the track data and layouts already loaded to resolve its ids. An
// unknown reference or a card id taken twice throws out of the constructor, so no partly filled
// provider is left. Messages append folder names straight to jsonPath, so their paths read right
// only if it ends with a slash.
JsonDataProvider::JsonDataProvider(const std::string& jsonPath) : m_jsonPath(jsonPath) {
    DataService::SetJSONFolder(jsonPath);
    ReadTrackData();
    m_trackLayouts = DataService::GetAllWithFilenames<std::shared_ptr<TrackLayout>>("TrackLayout");
    ReadSeries();
    m_rules = DataService::GetRules();
    m_boosts = DataService::GetBoostData().Data;
    ReadCards();
    for (auto& [name, rules] : DataService::GetAllWithFilenames<std::shared_ptr<GameRules>>(
             std::string(DataService::k_gameRulesJSONFolderName))) {
        m_gameRulesLookupTable.emplace(name, std::move(rules));
    }
    _allTestTeamLoadouts = DataService::GetAllTestLoadouts();
}

// A record without an id, or with one already taken, is logged and dropped while loading goes on.
// ReadSeries is stricter: a track id it cannot find fails the load.
void JsonDataProvider::ReadTrackData() {
    const std::string folder = "ServerTrackData";
    const std::vector<DesignDocument> documents = DataService::ListDocuments(folder);
    std::vector<TrackDataPtr> records;
    records.reserve(documents.size());
    for (const DesignDocument& document : documents) {
        records.push_back(DataService::LoadListed<TrackDataPtr>(folder, document));
    }
    m_aiStatsConfig = DataService::GetAllWithFilenames<std::vector<CarStats>>("AiStatsConfig");

    std::unordered_map<std::string, std::string> sourceOfId;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TrackDataPtr& record = records[i];
        // records[i] was loaded from documents[i], so both lists must keep the same length and
        // order for the file named here to be right.
        const std::string file = m_jsonPath + folder + "/" + documents[i].FileName;
        if (record->id.empty()) {
            HDebug::LogWarning("[JsonDataProvider] " + file + " has no track data id and is left out");
            continue;
        }
        const auto [taken, added] = sourceOfId.emplace(record->id, file);
        if (!added) {
            HDebug::LogWarning("[JsonDataProvider] Duplicate track data id '" + record->id + "': " + file +
                               " is left out, " + taken->second + " keeps the id");
            continue;
        }
        // The three tables are filled together, so an id found in the GUID mapping is also in
        // m_serverTrackData; ReadSeries counts on that.
        m_serverTrackData.emplace(record->id, record);
        m_serverTrackDataInOrder.push_back(record);
        m_trackIdGuidMapping.emplace(record->id, record->trackGuid);
    }
}

// Builds per-series tables that run parallel to m_seriesExportData and to each other: position t
// of series s is the same track in the GUID, layout and track data lists. CheckTrack measures only
// the track data list, yet GetTrack indexes the layouts by the same position, so each track must
// add to all three lists or throw.
void JsonDataProvider::ReadSeries() {
    m_seriesExportData = DataService::GetSeriesList();
    const std::string seriesFile = m_jsonPath + "Series/Series.json";
    for (const SeriesExportData& series : m_seriesExportData) {
        m_perSeriesBotLoadouts.push_back(series.botLoadout);
        m_perSeriesTrackDataIds.push_back(series.trackIds);
    }
    std::unordered_set<std::string> seen;
    for (std::size_t s = 0; s < m_seriesExportData.size(); ++s) {
        const std::vector<std::string>& trackIds = m_seriesExportData[s].trackIds;
        // One list per series is added even when it has no tracks, which keeps the series
        // positions aligned. The references stay valid through the inner loop because the outer
        // vectors grow only at the start of the next series.
        std::vector<std::string>& guids = m_perSeriesTrackLayoutGuids.emplace_back();
        std::vector<std::shared_ptr<TrackLayout>>& layouts = m_perSeriesTrackLayouts.emplace_back();
        std::vector<TrackDataPtr>& trackData = m_perSeriesTrackData.emplace_back();
        for (std::size_t t = 0; t < trackIds.size(); ++t) {
            const std::string& id = trackIds[t];
            const auto mapping = m_trackIdGuidMapping.find(id);
            if (mapping == m_trackIdGuidMapping.end()) {
                throw base::KeyNotFoundException(seriesFile + ": series " + std::to_string(s) + ", trackIds[" +
                                                 std::to_string(t) + "] names the track data id '" + id +
                                                 "', which no document of " + m_jsonPath +
                                                 "ServerTrackData/ has.");
            }
            const std::string& guid = mapping->second;
            guids.push_back(guid);
            if (seen.insert(guid).second) m_trackGuids.push_back(guid);
            const auto layout = m_trackLayouts.find(std::string(k_layoutTablePrefix) + guid);
            if (layout == m_trackLayouts.end()) throw base::KeyNotFoundException(LayoutNotFound(guid));
            // The layout object is shared, so one listed by three series is set up three times
            // here, each time on the same object. These are the only set-up calls in this class; a
            // layout that no series names gets none from it.
            layout->second->SetupSpans();
            layout->second->SetupFastSpans();
            layouts.push_back(layout->second);
            trackData.push_back(m_serverTrackData.at(id));
        }
    }
}

void JsonDataProvider::ReadCards() {
    m_brakes = DataService::GetBrakeComponents();
    m_engine = DataService::GetEngineComponents();
    m_suspension = DataService::GetSuspensionComponents();
    m_gearbox = DataService::GetGearBoxComponents();
    m_frontwing = DataService::GetFrontWingComponents();
    m_rearwing = DataService::GetRearWingComponents();
    const std::string list = m_jsonPath + "CarComponentList/";
    std::unordered_map<std::string, std::string> sources;
    AddCards(m_componentLookupTable, sources, m_brakes, list + "Brakes.json");
    AddCards(m_componentLookupTable, sources, m_engine, list + "Engine.json");
    AddCards(m_componentLookupTable, sources, m_suspension, list + "Suspension.json");
    AddCards(m_componentLookupTable, sources, m_gearbox, list + "Gearbox.json");
    AddCards(m_componentLookupTable, sources, m_frontwing, list + "Front Wing.json");
    AddCards(m_componentLookupTable, sources, m_rearwing, list + "Rear Wing.json");
    // Drivers have their own table, so a driver may carry the same id as a component; without the
    // clearing this would count as a clash.
    sources.clear();
    AddCards(m_driverLookupTable, sources, DataService::GetDrivers(), m_jsonPath + "Drivers/Drivers.json");
}

// ---- Index checks ----

void JsonDataProvider::CheckSeries(int32_t seriesIndex) const {
    if (seriesIndex < 0 || static_cast<std::size_t>(seriesIndex) >= m_seriesExportData.size()) {
        throw base::IndexOutOfRangeException(
            base::Format("[JsonDataProvider] Series index {0} is outside the series table of {1} ({2} series)",
                         seriesIndex, m_jsonPath + "Series/Series.json", m_seriesExportData.size()));
    }
}

// The series is checked first, because the track count is read from that series' list without a
// bounds check. A series without tracks rejects every track index.
void JsonDataProvider::CheckTrack(int32_t seriesIndex, int32_t trackIndex) const {
    CheckSeries(seriesIndex);
    const std::size_t count = m_perSeriesTrackData[static_cast<std::size_t>(seriesIndex)].size();
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= count) {
        throw base::IndexOutOfRangeException(
            base::Format("[JsonDataProvider] Track index {0} is outside series {1}, which has {2} tracks", trackIndex,
                         seriesIndex, count));
    }
}

// ---- The race factory's queries ----

std::shared_ptr<QZSimulation::TrackLayout> JsonDataProvider::GetTrack(int32_t seriesIndex, int32_t trackIndex) const {
    // The caller gets the stored layout, not a copy, so a change made through it shows in every
    // series that races on it.
    CheckTrack(seriesIndex, trackIndex);
    return m_perSeriesTrackLayouts[static_cast<std::size_t>(seriesIndex)][static_cast<std::size_t>(trackIndex)];
}

std::shared_ptr<QZSimulation::TrackLayout> JsonDataProvider::GetTrack(const std::string& trackLayoutGuid) const {
    const auto found = m_trackLayouts.find(std::string(k_layoutTablePrefix) + trackLayoutGuid);
    if (found == m_trackLayouts.end()) throw base::KeyNotFoundException(LayoutNotFound(trackLayoutGuid));
    return found->second;
}

// The reference points into this provider's own table and must not outlive the provider.
const std::vector<CarStats>& JsonDataProvider::GetAILoadoutStats(const std::string& aiStatsConfigName) const {
    const auto found = m_aiStatsConfig.find(aiStatsConfigName);
    if (found == m_aiStatsConfig.end()) {
        throw base::KeyNotFoundException("[JsonDataProvider] No AI stats configuration named '" + aiStatsConfigName +
                                         "' (" + m_jsonPath + "AiStatsConfig/" + aiStatsConfigName + ".json)");
    }
    return found->second;
}

// Worked out from the cards on each call. A bot loadout that names an unknown card or level is
// therefore noticed here, not while loading.
CarStats JsonDataProvider::GetBotStats(int32_t series) const {
    CheckSeries(series);
    return GetCarStatsFromLoadout(m_perSeriesBotLoadouts[static_cast<std::size_t>(series)]);
}

JsonDataProvider::TrackDataPtr JsonDataProvider::GetTrackData(int32_t series, int32_t track) const {
    CheckTrack(series, track);
    return m_perSeriesTrackData[static_cast<std::size_t>(series)][static_cast<std::size_t>(track)];
}

std::shared_ptr<GameRules> JsonDataProvider::GetRules() const { return std::make_shared<GameRules>(*m_rules); }

std::shared_ptr<GameRules> JsonDataProvider::GetRules(int32_t series, int32_t track) const {
    const TrackDataPtr trackData = GetTrackData(series, track);
    // The call below would throw for a missing table as well; checking here first lets the message
    // name the track data and the key that hold the bad name.
    if (m_gameRulesLookupTable.find(trackData->gameRules) == m_gameRulesLookupTable.end()) {
        throw base::KeyNotFoundException("[JsonDataProvider] Track data '" + trackData->id + "' (key gameRules) names the rules table '" +
                                         trackData->gameRules + "', which " + m_jsonPath +
                                         std::string(DataService::k_gameRulesJSONFolderName) + "/ does not hold");
    }
    return GetRules(trackData->gameRules);
}

std::shared_ptr<GameRules> JsonDataProvider::GetRules(const std::string& gameRulesName) const {
    const auto found = m_gameRulesLookupTable.find(gameRulesName);
    if (found == m_gameRulesLookupTable.end()) {
        throw base::KeyNotFoundException("[JsonDataProvider] No rules table named '" + gameRulesName + "' (" +
                                         m_jsonPath + std::string(DataService::k_gameRulesJSONFolderName) + "/" +
                                         gameRulesName + ".json)");
    }
    return std::make_shared<GameRules>(*found->second);
}

std::vector<std::shared_ptr<BoostRaceData>> JsonDataProvider::GetBoosts() const {
    std::vector<std::shared_ptr<BoostRaceData>> boosts;
    boosts.reserve(m_boosts.size());
    for (const ServerBoostData& boost : m_boosts) boosts.push_back(boost.Convert());
    return boosts;
}

// ---- Series and tracks ----

int32_t JsonDataProvider::GetTrackCountInSeries(int32_t seriesIndex) const {
    return static_cast<int32_t>(GetAllTracksInSeries(seriesIndex).size());
}

const std::vector<JsonDataProvider::TrackDataPtr>& JsonDataProvider::GetAllTracksInSeries(int32_t seriesIndex) const {
    CheckSeries(seriesIndex);
    return m_perSeriesTrackData[static_cast<std::size_t>(seriesIndex)];
}

// Joins the lists in the order of the indexes given: {2, 0} puts the tracks of series 2 first, and
// a repeated index repeats its tracks. One bad index throws and nothing is returned.
std::vector<JsonDataProvider::TrackDataPtr> JsonDataProvider::GetAllTracksInSeries(
    std::span<const int32_t> seriesIndexes) const {
    std::vector<TrackDataPtr> tracks;
    for (const int32_t series : seriesIndexes) {
        const std::vector<TrackDataPtr>& inSeries = GetAllTracksInSeries(series);
        tracks.insert(tracks.end(), inSeries.begin(), inSeries.end());
    }
    return tracks;
}

// Takes a track data id, not a layout GUID. An id listed by series 2 and 5 gives 2, the first
// match; an id listed nowhere gives -1 instead of an exception.
int32_t JsonDataProvider::GetTrackSeriesIndex(const std::string& trackId) const {
    for (std::size_t s = 0; s < m_perSeriesTrackDataIds.size(); ++s) {
        const std::vector<std::string>& ids = m_perSeriesTrackDataIds[s];
        if (std::find(ids.begin(), ids.end(), trackId) != ids.end()) return static_cast<int32_t>(s);
    }
    return -1;
}

JsonDataProvider::TrackDataPtr JsonDataProvider::GetTrackData(const std::string& trackDataId) const {
    const auto found = m_serverTrackData.find(trackDataId);
    if (found == m_serverTrackData.end()) {
        throw base::KeyNotFoundException("[JsonDataProvider] No track data with the id '" + trackDataId + "' in " +
                                         m_jsonPath + "ServerTrackData/");
    }
    return found->second;
}

// The bot's stats fill places 0 and 1 and the AI entries follow in their configured order: 20 AI
// entries give 22 results, with the first AI at index 2.
std::vector<CarStats> JsonDataProvider::GetCarStats(int32_t series, const std::string& aiStatsConfigName) const {
    const CarStats bot = GetBotStats(series);
    const std::vector<CarStats>& ai = GetAILoadoutStats(aiStatsConfigName);
    std::vector<CarStats> stats;
    stats.reserve(ai.size() + 2);
    stats.push_back(bot);
    stats.push_back(bot);
    stats.insert(stats.end(), ai.begin(), ai.end());
    return stats;
}

// An unknown name gives a null pointer, unlike the rules, AI stats and test loadout lookups, which
// throw. The comparison is exact and the first match wins.
std::shared_ptr<BoostRaceData> JsonDataProvider::GetBoost(const std::string& name) const {
    for (const ServerBoostData& boost : m_boosts) {
        if (boost.Internalname == name) return boost.Convert();
    }
    return nullptr;
}

// ---- Cards ----

ComponentStats JsonDataProvider::GetComponentStats(const CardIdentifier& identifier) const {
    return GetComponentStats(identifier.Guid, identifier.Level);
}

DriverStats JsonDataProvider::GetDriverStats(const CardIdentifier& identifier) const {
    return GetDriverStats(identifier.Guid, identifier.Level);
}

ComponentStats JsonDataProvider::GetComponentStats(const std::string& guid, int32_t level) const {
    const CarComponentExportData& card = FindCard(m_componentLookupTable, guid, level);
    return card.carPartStatsPerLevel[static_cast<std::size_t>(level)].Convert();
}

DriverStats JsonDataProvider::GetDriverStats(const std::string& guid, int32_t level) const {
    const DriverExportData& card = FindCard(m_driverLookupTable, guid, level);
    return card.driverStatsPerLevel[static_cast<std::size_t>(level)].Convert();
}

CarStats JsonDataProvider::GetCarStatsFromLoadout(const TeamLoadoutData& loadoutData) const {
    CarStats stats;
    stats.m_brakes = GetComponentStats(loadoutData.m_brakesComponent);
    stats.m_engine = GetComponentStats(loadoutData.m_engineComponent);
    stats.m_suspension = GetComponentStats(loadoutData.m_suspensionComponent);
    stats.m_gearbox = GetComponentStats(loadoutData.m_gearboxComponent);
    stats.m_rearWing = GetComponentStats(loadoutData.m_rearWingComponent);
    stats.m_frontWing = GetComponentStats(loadoutData.m_frontWingComponent);
    stats.m_driver1 = GetDriverStats(loadoutData.m_driver1Component);
    stats.m_driver2 = GetDriverStats(loadoutData.m_driver2Component);
    return stats;
}

const std::vector<CarComponentExportData>& JsonDataProvider::GetComponentsOfType(CarComponentType type) const {
    return ComponentFamily(type);
}

const std::vector<CarComponentExportData>& JsonDataProvider::ComponentFamily(CarComponentType type) const {
    switch (type) {
        case CarComponentType::GEARBOX: return m_gearbox;
        case CarComponentType::BRAKES: return m_brakes;
        case CarComponentType::ENGINE: return m_engine;
        case CarComponentType::SUSPENSION: return m_suspension;
        case CarComponentType::FRONTWING: return m_frontwing;
        case CarComponentType::REARWING: return m_rearwing;
    }
    // Reached by a value that matches none of the cases, such as an arbitrary number cast to the
    // enum.
    throw base::ArgumentOutOfRangeException(
        "type", "Specified argument was out of the range of valid values. Actual value was " +
                    std::to_string(static_cast<int32_t>(type)) + ".");
}

// ---- Names for reports ----

std::string JsonDataProvider::TrackNameFromGUID(const std::string& guid) {
    // Compares the text exactly, so a GUID in upper case is not found. A circuit has to be in the
    // table above before reports can name its tracks.
    for (const TrackName& entry : k_trackNames) {
        if (entry.guid == guid) return std::string(entry.name);
    }
    throw base::ArgumentException("Unknown track guid " + guid);
}

std::string JsonDataProvider::GetTrackName(int32_t seriesIndex, int32_t trackIndex) const {
    const TrackDataPtr trackData = GetTrackData(seriesIndex, trackIndex);
    // The series is shown one-based with two digits: series index 0 at Monza gives "[S01]Monza".
    return base::Format("[S{0:00}]{1}", seriesIndex + 1, TrackNameFromGUID(trackData->trackGuid));
}

std::vector<std::string> JsonDataProvider::GetAllTrackNames(int32_t seriesIndex) const {
    const int32_t count = GetTrackCountInSeries(seriesIndex);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int32_t t = 0; t < count; ++t) names.push_back(GetTrackName(seriesIndex, t));
    return names;
}

// ---- Walks over the tables ----

std::vector<JsonDataProvider::TrackDataPtr> JsonDataProvider::AllDistinctTrackDatas() const {
    // Keeps the first record of each circuit name over series 0 to 11. Later records on the same
    // circuit are skipped even if other fields, such as their rules, differ. A table with fewer
    // than 12 series makes this throw, as GetAllTracksInSeries checks the index.
    std::vector<TrackDataPtr> records;
    std::unordered_set<std::string> names;
    for (int32_t s = 0; s < k_distinctTrackSeriesCount; ++s) {
        for (const TrackDataPtr& record : GetAllTracksInSeries(s)) {
            if (names.insert(TrackNameFromGUID(record->trackGuid)).second) records.push_back(record);
        }
    }
    return records;
}

// Covers the loaded layouts, including those no series uses, in whatever order the map yields
// them.
std::vector<std::shared_ptr<QZSimulation::TrackLayout>> JsonDataProvider::AllTrackLayouts() const {
    std::vector<std::shared_ptr<TrackLayout>> layouts;
    layouts.reserve(m_trackLayouts.size());
    for (const auto& [name, layout] : m_trackLayouts) layouts.push_back(layout);
    return layouts;
}

std::vector<JsonDataProvider::TrackPosition> JsonDataProvider::AllTrackAndSeriesIndices() const {
    std::vector<TrackPosition> positions;
    for (std::size_t s = 0; s < m_perSeriesTrackData.size(); ++s) {
        for (std::size_t t = 0; t < m_perSeriesTrackData[s].size(); ++t) {
            positions.emplace_back(static_cast<int32_t>(s), static_cast<int32_t>(t));
        }
    }
    return positions;
}

// Indexes 0 to 6 stand for series 1 to 7. With fewer than seven series in the table the track
// count lookup throws instead of giving a shorter list.
std::vector<JsonDataProvider::TrackPosition> JsonDataProvider::AllTrackSeries1to7() const {
    std::vector<TrackPosition> positions;
    for (int32_t s = 0; s < k_firstSevenSeriesCount; ++s) {
        const int32_t count = GetTrackCountInSeries(s);
        for (int32_t t = 0; t < count; ++t) positions.emplace_back(s, t);
    }
    return positions;
}

// Walks the table and uses the argument only as a filter, so results come in table order whatever
// order was asked for. With 12 series, {5, 1, 1, 99} gives the tracks of series 1 and then 5, once
// each: repeats have no effect and an index outside the table is ignored, not rejected.
std::vector<JsonDataProvider::TrackPosition> JsonDataProvider::AllTrackForSeries(std::span<const int32_t> series) const {
    std::vector<TrackPosition> positions;
    for (std::size_t s = 0; s < m_perSeriesTrackData.size(); ++s) {
        const int32_t index = static_cast<int32_t>(s);
        if (std::find(series.begin(), series.end(), index) == series.end()) continue;
        for (std::size_t t = 0; t < m_perSeriesTrackData[s].size(); ++t) {
            positions.emplace_back(index, static_cast<int32_t>(t));
        }
    }
    return positions;
}

// ---- Loadouts ----

TeamLoadoutData JsonDataProvider::GetTestLoadout(const std::string& loadoutName) const {
    const auto found = _allTestTeamLoadouts.find(loadoutName);
    if (found == _allTestTeamLoadouts.end()) {
        throw base::Exception("Couldn't find test loadout data '" + loadoutName + "'!!!");
    }
    return found->second;
}

// The offset moves the levels before the cards are looked up, so FindCard's level check applies to
// the shifted values.
LoadoutInfo JsonDataProvider::GetLoadoutInfo(const std::string& name, const TeamLoadoutData& data,
                                             int32_t offset) const {
    LoadoutInfo info;
    info.LoadoutName = name;
    info.CarStats = GetCarStatsFromLoadout(data.WithLevelsOffsetBy(offset));
    return info;
}

LoadoutInfo JsonDataProvider::GetLoadoutInfo(const std::string& name, const CarStats& carStats) const {
    LoadoutInfo info;
    info.LoadoutName = name;
    info.CarStats = carStats;
    return info;
}

// Relies on the stats configurations being named by one-based series number: index 0 asks for
// "Series 1". The index is not checked against the series table, so a bad one ends as a failed
// name lookup unless a configuration of that name exists.
std::vector<LoadoutInfo> JsonDataProvider::GetAILoadoutInfos(int32_t seriesIndex) const {
    return GetAILoadoutInfos(base::Format("Series {0}", seriesIndex + 1));
}

std::vector<LoadoutInfo> JsonDataProvider::GetAILoadoutInfos(const std::string& aiStatsConfigName) const {
    const std::vector<CarStats>& configuration = GetAILoadoutStats(aiStatsConfigName);
    std::vector<LoadoutInfo> infos;
    infos.reserve(configuration.size());
    for (std::size_t i = 0; i < configuration.size(); ++i) {
        // Numbers from 1 and pads to two digits: AI_01, AI_10, and AI_100 for the hundredth.
        infos.push_back(GetLoadoutInfo(base::Format("AI_{0:D2}", static_cast<int32_t>(i) + 1), configuration[i]));
    }
    return infos;
}

LoadoutInfo JsonDataProvider::GetRivalBotLoadoutInfo(int32_t seriesIndex) const {
    // Needed because the loadout list is indexed directly below. m_perSeriesBotLoadouts has one
    // entry per series, so the check against the series table fits it.
    CheckSeries(seriesIndex);
    return GetLoadoutInfo("Rival BOT", m_perSeriesBotLoadouts[static_cast<std::size_t>(seriesIndex)], 0);
}

}  // namespace pitlune
