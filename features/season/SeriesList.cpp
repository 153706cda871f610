/*
 * Keeps the career ladder in one vector whose positions are the series indices that content,
 * selection and export use. A design file passes through ReadSeriesListFile and ToSeries into the
 * SeriesList constructor; SetDataFromServer then writes the values in force beside the designers'
 * numbers, which stay as they were for Export to write out as JSON. Track counts, strong stats and
 * flag totals are worked out on demand from what was applied last, so a series built from the file
 * gives 0 or Speed until content arrives. The recommended team scores at the end are a separate
 * table, replaced whole or not at all.
 */
#include "features/season/SeriesList.h"

#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace pitlune {

namespace {

// A missing record gives a default CardIdentifier, and a record without a card id gives an empty
// id with its level kept, so a gap in content costs one card and not the whole loadout.
CardIdentifier Card(const std::shared_ptr<CardRecordDTO>& record) {
    if (!record) return CardIdentifier();
    return CardIdentifier(record->cardId.value_or(""), record->level);
}

}  // namespace

TeamLoadoutData ToTeamLoadoutData(const TeamLoadoutDTO& r) {
    TeamLoadoutData d;
    d.m_driver1Component = Card(r.car1Driver);
    d.m_driver2Component = Card(r.car2Driver);
    d.m_frontWingComponent = Card(r.frontwing);
    d.m_rearWingComponent = Card(r.rearWing);
    d.m_suspensionComponent = Card(r.suspension);
    d.m_brakesComponent = Card(r.brakes);
    d.m_engineComponent = Card(r.engine);
    d.m_gearboxComponent = Card(r.gearbox);
    return d;
}

// Replaces both lists rather than adding to them, so applying the same content twice leaves the
// same tracks. Afterwards m_trackDatas is set even when no id was known: an empty list then, no
// longer "no tracks given yet".
void Series::SetTracks(const std::vector<std::string>& trackDataGuids, std::vector<std::string> comingSoonTrackDataGuids,
                       const SeriesTrackLookup& tracks, const SeriesLog& log) {
    std::vector<Track> kept;
    for (const std::string& id : trackDataGuids) {
        // Without a lookup function each id counts as unknown and is skipped with a log line.
        std::optional<std::vector<ECarStat>> stats = tracks.strongStats ? tracks.strongStats(id) : std::nullopt;
        if (!stats) {
            if (log.error) log.error("[Series] Skipping Track with GUID " + id);
            continue;
        }
        kept.push_back({id, std::move(*stats)});
    }
    m_trackDatas = std::move(kept);
    // These ids are stored as they come, without asking the lookup, so the list may name tracks
    // that m_trackDatas does not hold.
    m_comingSoonTrackIds = std::move(comingSoonTrackDataGuids);
}

bool Series::IsTrackComingSoon(const std::string& trackGuid) const {
    return std::find(m_comingSoonTrackIds.begin(), m_comingSoonTrackIds.end(), trackGuid) != m_comingSoonTrackIds.end();
}

int32_t Series::GetTotalTrackCount() const { return m_trackDatas ? static_cast<int32_t>(m_trackDatas->size()) : 0; }

int32_t Series::GetAvailableTrackCount() const {
    if (!m_trackDatas) return 0;
    // Counts from the known tracks instead of subtracting the list sizes, since a coming-soon id
    // need not be among them. With tracks a, b, c and coming-soon ids c, d the total is 3 and the
    // available count is 2, where subtracting would give 1.
    return static_cast<int32_t>(std::count_if(m_trackDatas->begin(), m_trackDatas->end(),
                                              [&](const Track& t) { return !IsTrackComingSoon(t.Id); }));
}

ECarStat Series::GetSeriesStrongStat() const {
    if (!m_trackDatas) return ECarStat::Speed;
    // Counts in the order the stats are first met.
    std::vector<std::pair<ECarStat, int32_t>> counts;
    // Builds one tally over the tracks. The vector keeps the order of first appearance, which
    // decides both the early return and the tie below; a map sorted by stat would change the
    // answers.
    for (const Track& track : *m_trackDatas) {
        for (ECarStat stat : track.StrongStats) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == stat; });
            if (it == counts.end()) counts.emplace_back(stat, 1); else ++it->second;
        }
    }
    const int32_t trackCount = static_cast<int32_t>(m_trackDatas->size());
    // A stat whose count equals the number of tracks wins at once, and of several such stats the
    // one met first is returned, the opposite of the tie rule further down.
    for (const auto& [stat, count] : counts) {
        if (count == trackCount) return stat;
    }
    // No track known (an empty list): no stat has a count; Speed, as without tracks.
    if (counts.empty()) return ECarStat::Speed;
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // With three tracks and the tally A 2, B 2, C 1 the scan moves from A to B, because 2 >=
        // 2, and stays there; a plain > would return A.
        if (it->second >= best->second) best = it;  // a tie goes to the stat met later
    }
    return best->first;
}

SeriesExportData Series::ToExportData(int32_t seriesIndex, std::vector<std::string> trackIds) const {
    SeriesExportData d;
    d.index = seriesIndex;
    // The numbers come from the designers' m_ members, which SetDataFromServer does not write. The
    // coming-soon ids and the rival loadout have just one member each, shared with content, so the
    // export shows the value set last.
    d.entryFee = m_wager;
    d.winFlags = m_flagsGainedOnWin;
    d.lossFlags = m_flagsLostOnLoss;
    d.winRep = m_winRep;
    d.flagsToUnlock = m_flagRequirement;
    d.maxFlags = m_maxFlags;
    d.trackIds = std::move(trackIds);
    d.comingSoonTrackIds = m_comingSoonTrackIds;
    // A card at level 1 is exported as level 0. The offset works on the result of
    // WithLevelsOffsetBy; this const method leaves the series' own loadout alone.
    d.botLoadout = RivalLoadout.WithLevelsOffsetBy(-1);
    d.matchmakingBrackets = m_matchmakingBrackets;
    d.storeSoftCurrencyPayouts = m_storeSoftCurrencyPayouts;
    return d;
}

SeriesList::SeriesList(std::vector<Series> series, SeriesTrackLookup tracks, SeriesLog log)
    : m_series(std::move(series)), m_tracks(std::move(tracks)), m_log(std::move(log)) {
    // Scans the member, as the parameter has been moved from by now. The first series of the
    // first-run type wins; when there is none, m_ftueSeries keeps its default 0.
    for (size_t i = 0; i < m_series.size(); ++i) {
        if (m_series[i].m_seriesType == SeriesType::FTUE) {
            m_ftueSeries = static_cast<int32_t>(i);
            break;
        }
    }
}

// The range test is what turns the -1 of a race weekend into a null result. The pointer refers
// into m_series and lives no longer than this list.
const Series* SeriesList::CurrentSeries(bool ftueInPracticeRace) const {
    const int32_t index = ftueInPracticeRace ? m_ftueSeries : m_currentSeries;
    if (index < 0 || static_cast<size_t>(index) >= m_series.size()) return nullptr;
    return &m_series[static_cast<size_t>(index)];
}

// The index counts listed series only, so it differs from the index SelectSeries takes once a
// hidden series comes earlier. If position 0 is hidden, GetSeries(0) returns the series at
// position 1. A negative index or one past the last listed series gives null.
const Series* SeriesList::GetSeries(int32_t seriesIndex) const {
    int32_t listed = 0;
    for (const Series& s : m_series) {
        if (!s.m_showInList) continue;
        if (listed++ == seriesIndex) return &s;
    }
    return nullptr;
}

void SeriesList::SelectSeries(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_series.size()) {
        if (m_log.error) m_log.error("Invalid series index " + std::to_string(index));
    }
    m_currentSeries = index;
    // Choosing a series ends the race weekend state, so the flag and the -1 index are set and left
    // together.
    m_isRaceWeekend = false;
    if (const Series* s = CurrentSeries(false); s && m_log.log) m_log.log("Selected series: " + s->m_seriesNumber);
}

// The index -1 makes CurrentSeries(false) give null, while the first-run series can still be asked
// for with true.
void SeriesList::SetAsRaceWeekend() {
    m_currentSeries = -1;
    m_isRaceWeekend = true;
}

int32_t SeriesList::GetMaxFlags() const {
    int32_t total = 0;
    // Sums the values in force, hidden series included, so the total is 0 until content has set
    // them.
    for (const Series& s : m_series) total += s.MaxFlags;
    return total;
}

// The first series in ladder order that holds the track wins when several share it. Hidden series
// and coming-soon tracks are searched too; a series that never had its tracks set is passed over.
const Series* SeriesList::TryGetSeriesForTrackData(const std::string& trackDataGuid) const {
    for (const Series& s : m_series) {
        if (!s.m_trackDatas) continue;
        for (const Series::Track& t : *s.m_trackDatas) {
            if (t.Id == trackDataGuid) return &s;
        }
    }
    return nullptr;
}

int32_t SeriesList::NewSeriesUnlocked(int32_t highestSeriesReached, int32_t lastUnlockedSeries) {
    // With 5 reached and 4 seen it gives 5; with 5 and 5 it gives 0.
    return lastUnlockedSeries < highestSeriesReached ? highestSeriesReached : 0;
}

// The two halves are independent: a bad set of computer teams does not keep the rival's loadout
// from being applied, nor the other way round. Whatever is refused leaves the loadout already in
// localSeries in place.
void SeriesList::ParseAiLoadouts(const SeriesDTO& seriesData, Series& localSeries) {
    const size_t count = seriesData.aiCarLoadouts ? seriesData.aiCarLoadouts->size() : 0;
    // The teams are taken only as a complete set, which also keeps k within the fixed-size array.
    // A null entry inside a complete set resets that team to an empty loadout.
    if (count == Series::k_aiTeamCount) {
        for (size_t k = 0; k < count; ++k) {
            const auto& loadout = (*seriesData.aiCarLoadouts)[k];
            localSeries.AiTeamLoadouts[k] = loadout ? ToTeamLoadoutData(*loadout) : TeamLoadoutData();
        }
    } else if (m_log.error) {
        m_log.error("Unable to parse ai loadouts, required: 10 AI loadouts, received n: " + std::to_string(count));
    }
    // Only the first entry of the bot list is used. The tests run from the list to its first
    // element because front() on an empty list is undefined.
    if (!seriesData.botLoadout || seriesData.botLoadout->empty() || !seriesData.botLoadout->front()) {
        if (m_log.error) m_log.error("Expected a bot loadout from seriesData but found none.");
        return;
    }
    localSeries.RivalLoadout = ToTeamLoadoutData(*seriesData.botLoadout->front());
}

// Series are matched by the index in each record, not by the record's place in the list. A series
// that content does not name keeps its values, and if two records carry the same index the later
// one stands.
void SeriesList::SetDataFromServer(const base::WireRecordArray<SeriesDTO>& seriesDtos) {
    if (!seriesDtos || seriesDtos->empty()) {
        if (m_log.error) m_log.error("Server content response should contain series data.");
        return;
    }
    if (m_log.log) {
        m_log.log("Update series list from server: " + std::to_string(seriesDtos->size()) + " (local: " +
                  std::to_string(m_series.size()) + ")");
    }
    if (seriesDtos->size() < m_series.size() && m_log.error) m_log.error("Series list received from server is less than client ");
    for (const auto& record : *seriesDtos) {
        if (!record) continue;
        const int32_t index = record->index;
        if (index < 0 || static_cast<size_t>(index) >= m_series.size()) {
            if (m_log.log) m_log.log("Ignoring series " + std::to_string(index) + " as it doesn't exist on the client...");
            continue;
        }
        Series& series = m_series[static_cast<size_t>(index)];
        ParseAiLoadouts(*record, series);
        // From here the members without the m_ prefix are written, the ones in force in play;
        // their m_ namesakes keep the designers' numbers for the export.
        series.Wager = record->entryFee;
        series.FlagsGainedOnWin = record->winFlags;
        series.FlagsLostOnLoss = record->lossFlags;
        series.WinRep = record->winRep;
        series.FlagRequirement = record->flagsToUnlock;
        series.MaxFlags = record->maxFlags;
        // A missing list becomes an empty one and a null id an empty string, which SetTracks then
        // puts to the lookup like any other id.
        auto texts = [](const base::WireArray<base::WireText>& ids) {
            std::vector<std::string> out;
            if (ids) {
                for (const auto& id : *ids) out.push_back(id.value_or(""));
            }
            return out;
        };
        series.SetTracks(texts(record->trackIds), texts(record->comingSoonTrackIds), m_tracks, m_log);
    }
}

std::vector<SeriesExportData> SeriesList::ToExportDataList(
    const std::vector<std::vector<std::string>>& allSeriesTrackGuids) const {
    std::vector<SeriesExportData> list;
    for (size_t i = 0; i < m_series.size(); ++i) {
        // The track ids are paired with the series by position; a series beyond the end of the
        // given list is exported with no tracks.
        list.push_back(m_series[i].ToExportData(static_cast<int32_t>(i), i < allSeriesTrackGuids.size()
                                                                             ? allSeriesTrackGuids[i]
                                                                             : std::vector<std::string>{}));
    }
    return list;
}

bool SeriesList::Export(const std::string& folder, const std::vector<std::vector<std::string>>& allSeriesTrackGuids,
                        std::string& error) const {
    try {
        const std::string compact = base::WriteJson(ToExportDataList(allSeriesTrackGuids));
        // Parses the compact text again only to indent it. The ordered_json type keeps the keys in
        // the order they were written, whereas plain nlohmann::json would sort them by name.
        const std::string text = nlohmann::ordered_json::parse(compact).dump(2) + "\n";
        const std::filesystem::path dir = std::filesystem::path(folder) / "JSON" / "Series";
        // Succeeds when the folders already exist; a real failure throws and ends in the handler
        // below, like a failed conversion or write.
        std::filesystem::create_directories(dir);
        base::WriteFileDurably((dir / "Series.json").string(), text);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Leaves m_trackDatas unset, because the strong stats need a lookup that the file does not have;
// the ids themselves go out through TrackIds. The computer teams and the values in force also keep
// their defaults.
std::vector<Series> SeriesListFile::ToSeries() const {
    std::vector<Series> series;
    for (const SeriesDesignRecord& record : m_series) {
        Series s;
        s.m_seriesTitleKey = record.m_seriesTitleKey;
        s.m_seriesNumber = record.m_seriesNumber;
        s.m_seriesType = record.m_seriesType;
        s.m_showInList = record.m_showInList;
        s.m_seriesImage = record.m_seriesImage;
        s.m_seriesPreviewImage = record.m_seriesPreviewImage;
        s.m_colour = record.m_colour;
        s.m_secondaryColour = record.m_secondaryColour;
        s.m_carLiverySettings = record.m_carLiverySettings;
        s.m_carLiveryColour1 = record.m_carLiveryColour1;
        s.m_carLiveryColour2 = record.m_carLiveryColour2;
        s.m_carLiveryColour3 = record.m_carLiveryColour3;
        s.m_flagsGainedOnWin = record.m_flagsGainedOnWin;
        s.m_flagsLostOnLoss = record.m_flagsLostOnLoss;
        s.m_winRep = record.m_winRep;
        s.m_wager = record.m_wager;
        s.m_maxFlags = record.m_maxFlags;
        s.m_flagRequirement = record.m_flagRequirement;
        s.m_matchmakingBrackets = record.m_matchmakingBrackets;
        s.m_storeSoftCurrencyPayouts = record.m_storeSoftCurrencyPayouts;
        s.m_comingSoonTrackIds = record.m_comingSoonTrackIds;
        s.RivalLoadout = record.RivalLoadout;
        series.push_back(std::move(s));
    }
    return series;
}

// Row n belongs to series n of ToSeries, the pairing ToExportDataList relies on, so the two must
// keep walking the records in the same order without leaving any out.
std::vector<std::vector<std::string>> SeriesListFile::TrackIds() const {
    std::vector<std::vector<std::string>> ids;
    for (const SeriesDesignRecord& record : m_series) ids.push_back(record.m_trackIds);
    return ids;
}

SeriesListFile ReadSeriesListFile(std::string_view text, std::string_view documentName) {
    SeriesListFile file = base::ReadJson<SeriesListFile>(text, documentName);
    // Always throws, so the checks below need no return after it and the first problem found ends
    // the reading.
    const auto refuse = [&](const std::string& path, const std::string& problem) {
        throw base::FormatException(std::string(documentName) + ": " + path + ": " + problem);
    };
    for (size_t i = 0; i < file.m_series.size(); ++i) {
        const SeriesDesignRecord& record = file.m_series[i];
        const std::string path = "m_series[" + std::to_string(i) + "]";
        // Compared as a number because an enum read from a file can hold a value that has no
        // enumerator.
        const auto type = static_cast<int32_t>(record.m_seriesType);
        if (type != static_cast<int32_t>(SeriesType::Standard) && type != static_cast<int32_t>(SeriesType::FTUE)) {
            refuse(path + ".m_seriesType", std::to_string(type) + " is no series type (0 standard, 1 first run)");
        }
        if (record.m_trackIds.empty()) refuse(path + ".m_trackIds", "a series needs its tracks");
        const std::pair<const char*, const CardIdentifier*> cards[] = {
            {"m_driver1Component", &record.RivalLoadout.m_driver1Component},
            {"m_driver2Component", &record.RivalLoadout.m_driver2Component},
            {"m_frontWingComponent", &record.RivalLoadout.m_frontWingComponent},
            {"m_rearWingComponent", &record.RivalLoadout.m_rearWingComponent},
            {"m_suspensionComponent", &record.RivalLoadout.m_suspensionComponent},
            {"m_brakesComponent", &record.RivalLoadout.m_brakesComponent},
            {"m_engineComponent", &record.RivalLoadout.m_engineComponent},
            {"m_gearboxComponent", &record.RivalLoadout.m_gearboxComponent},
        };
        for (const auto& [name, card] : cards) {
            if (card->Guid.empty()) refuse(path + ".RivalLoadout." + name, "the rival's card has no GUID");
            // The export lowers each level by one, so level 1 is the least that still comes out as
            // 0 or more.
            if (card->Level < 1) refuse(path + ".RivalLoadout." + name, "level " + std::to_string(card->Level) + " is below 1");
        }
    }
    return file;
}

RecommendedTeamScoreSettings& RecommendedTeamScoreSettings::Instance() {
    // Created on the first call, already filled with DefaultTable, so readers find a table even if
    // no configuration arrives.
    static RecommendedTeamScoreSettings settings;
    return settings;
}

bool RecommendedTeamScoreSettings::SetConfigFromJson(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    // The order matters: operator[] on a const json value requires the key to exist, so contains
    // has to come first.
    if (!document.is_object() || !document.contains("RecommendedTeamScorePerSeriesData") ||
        !document["RecommendedTeamScorePerSeriesData"].is_array()) {
        error = "RecommendedTeamScoreSettings: no RecommendedTeamScorePerSeriesData list; the table in force stays";
        return false;
    }
    try {
        // SetConfig runs only once the whole text has been read, so a bad row throws before the
        // table in force is touched.
        SetConfig(base::ReadJson<RecommendedTeamScoreSettingsData>(text, "RecommendedTeamScoreSettings"));
    } catch (const std::exception& e) {
        error = std::string(e.what()) + "; the table in force stays";
        return false;
    }
    return true;
}

std::vector<RecommendedTeamScoreData> RecommendedTeamScoreSettings::DefaultTable() {
    // The row is the series index, so series 3 gets 450 to 700. Neighbouring ranges overlap: a
    // score of 500 lies in row 2 (350 to 600) as well as row 3.
    return {{0, 350},    {250, 450},  {350, 600},  {450, 700},   {550, 800},   {650, 900},
            {750, 1000}, {850, 1100}, {950, 1200}, {1050, 1300}, {1250, 1550}, {1450, 1799}};
}

}  // namespace pitlune
