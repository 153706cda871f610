#pragma once
// The career ladder: the designers' ordered list of series, each with its economy numbers, its
// tracks and the loadouts of the rival bot and the ten computer teams. Downloaded content
// overwrites, per series index, the numbers, the track lists and the loadouts; what is invalid
// in it is logged and skipped, the rest applied.

#include "base/Record.h"
#include "base/WireInt.h"
#include "features/season/ISeasonServices.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/SeriesExportData.h"
#include "sim/race/TeamLoadoutData.h"
#include "wire/core/messages/CardCatalogueRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

enum class SeriesType : uint8_t { Standard = 0, FTUE = 1 };

// What a series needs of the track data: whether an id is known, and its strong stats in order.
struct SeriesTrackLookup {
    std::function<std::optional<std::vector<ECarStat>>(const std::string& trackDataId)> strongStats;
};

struct SeriesLog {
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> error;
};

// The loadout of a content record: each card as its id and wire level.
TeamLoadoutData ToTeamLoadoutData(const TeamLoadoutDTO& record);

// A designers' colour of a series: red, green, blue and alpha from 0 to 1.
struct SeriesColour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    BASE_RECORD(SeriesColour, r, g, b, a)
    bool operator==(const SeriesColour&) const = default;
};

class Series {
public:
    static constexpr size_t k_aiTeamCount = 10;

    std::string m_seriesTitleKey;
    std::string m_seriesNumber;
    SeriesType m_seriesType = SeriesType::Standard;
    bool m_showInList = true;
    // The designers' look: the series' large image and the small icon other screens show (names
    // of sprites in the game's resources; empty: none), and its two colours (none: a panel keeps
    // the colours of its own layout).
    std::string m_seriesImage;
    std::string m_seriesPreviewImage;
    std::optional<SeriesColour> m_colour;
    std::optional<SeriesColour> m_secondaryColour;
    // The car the series' panel pictures: a livery design's id and the colour ids of its three
    // channels (empty: not set; the design's own paint shows there). Ids of the liveries database.
    std::string m_carLiverySettings;
    std::string m_carLiveryColour1, m_carLiveryColour2, m_carLiveryColour3;

    // The designers' values of the numbers below, and their brackets and payouts: read only by
    // the export.
    int32_t m_flagsGainedOnWin = 0;
    int32_t m_flagsLostOnLoss = 0;
    int32_t m_winRep = 0;
    int32_t m_wager = 0;
    int32_t m_maxFlags = 0;
    int32_t m_flagRequirement = 0;
    std::vector<int32_t> m_matchmakingBrackets;
    std::vector<int64_t> m_storeSoftCurrencyPayouts;

    // The values in force, from content.
    int32_t FlagsGainedOnWin = 0;
    int32_t FlagsLostOnLoss = 0;
    int32_t Wager = 0;
    int32_t MaxFlags = 0;
    int32_t WinRep = 0;
    int32_t FlagRequirement = 0;

    // Track-data ids in content order, with their strong stats.
    struct Track {
        std::string Id;
        std::vector<ECarStat> StrongStats;
    };
    std::optional<std::vector<Track>> m_trackDatas;
    std::vector<std::string> m_comingSoonTrackIds;
    TeamLoadoutData RivalLoadout;
    std::array<TeamLoadoutData, k_aiTeamCount> AiTeamLoadouts;

    int32_t Prize() const { return base::WireProduct(Wager, 2); }
    // An id the track data does not know is skipped and logged.
    void SetTracks(const std::vector<std::string>& trackDataGuids, std::vector<std::string> comingSoonTrackDataGuids,
                   const SeriesTrackLookup& tracks, const SeriesLog& log);
    bool IsTrackComingSoon(const std::string& trackGuid) const;
    int32_t GetTotalTrackCount() const;
    int32_t GetAvailableTrackCount() const;
    // The stat strong on every track, else the most frequent (a tie goes to the stat met later);
    // Speed without tracks or without any strong stat.
    ECarStat GetSeriesStrongStat() const;
    // The designers' record of the series: their numbers, the given track ids and the rival
    // loadout with every card level shifted down by one (the design tables count from 0).
    SeriesExportData ToExportData(int32_t seriesIndex, std::vector<std::string> trackIds) const;
};

// The game's series list (Game::SeriesList): each game wakes with its own copy of the designers'.
class SeriesList : public ISeriesList {
public:
    static constexpr const char* kLogSectionName = "SeriesList";

    SeriesList(std::vector<Series> series, SeriesTrackLookup tracks, SeriesLog log);
    std::shared_ptr<ISeriesList> Copy() const override { return std::make_shared<SeriesList>(*this); }

    const std::vector<Series>& AllSeries() const { return m_series; }
    int32_t FtueSeries() const { return m_ftueSeries; }
    int32_t CurrentSeriesIndex() const { return m_currentSeries; }
    bool IsRaceWeekend() const { return m_isRaceWeekend; }
    // The first-run series during the first-run practice race; else the selected one (none below 0).
    const Series* CurrentSeries(bool ftueInPracticeRace) const;
    // The index-th listed series.
    const Series* GetSeries(int32_t seriesIndex) const;
    void SelectSeries(int32_t index);
    void SetAsRaceWeekend();
    int32_t GetMaxFlags() const;
    const Series* TryGetSeriesForTrackData(const std::string& trackDataGuid) const;
    // The highest series reached when its unlock has not been seen yet, else 0.
    static int32_t NewSeriesUnlocked(int32_t highestSeriesReached, int32_t lastUnlockedSeries);

    void SetDataFromServer(const base::WireRecordArray<SeriesDTO>& seriesDtos);
    std::vector<SeriesExportData> ToExportDataList(const std::vector<std::vector<std::string>>& allSeriesTrackGuids) const;
    // Writes the export list as indented JSON to "<folder>/JSON/Series/Series.json", creating
    // the folders; false (and the reason in error) when it cannot be written.
    bool Export(const std::string& folder, const std::vector<std::vector<std::string>>& allSeriesTrackGuids,
                std::string& error) const;
    void ParseAiLoadouts(const SeriesDTO& seriesData, Series& localSeries);

private:
    std::vector<Series> m_series;
    int32_t m_ftueSeries = 0;
    int32_t m_currentSeries = 0;
    bool m_isRaceWeekend = false;
    SeriesTrackLookup m_tracks;
    SeriesLog m_log;
};

// One series of the designers' series-list file as the client ships it
// (data/client/series_list.json, {"m_series": [...]}; keys the member names, any letter case):
// the designers' values of a series, its track-data ids (what the export lists) and the rival
// bot's loadout at the client's card levels.
struct SeriesDesignRecord {
    std::string m_seriesTitleKey;
    std::string m_seriesNumber;
    SeriesType m_seriesType = SeriesType::Standard;
    bool m_showInList = true;
    // The look (optional in the file: a series without them shows the panels' own).
    std::string m_seriesImage;
    std::string m_seriesPreviewImage;
    std::optional<SeriesColour> m_colour;
    std::optional<SeriesColour> m_secondaryColour;
    std::string m_carLiverySettings;
    std::string m_carLiveryColour1, m_carLiveryColour2, m_carLiveryColour3;
    int32_t m_flagsGainedOnWin = 0;
    int32_t m_flagsLostOnLoss = 0;
    int32_t m_winRep = 0;
    int32_t m_wager = 0;
    int32_t m_maxFlags = 0;
    int32_t m_flagRequirement = 0;
    std::vector<int32_t> m_matchmakingBrackets;
    std::vector<int64_t> m_storeSoftCurrencyPayouts;
    std::vector<std::string> m_trackIds;
    std::vector<std::string> m_comingSoonTrackIds;
    TeamLoadoutData RivalLoadout;

    BASE_RECORD(SeriesDesignRecord, m_seriesTitleKey, m_seriesNumber, m_seriesType, m_showInList, m_seriesImage, m_seriesPreviewImage,
                m_colour, m_secondaryColour, m_carLiverySettings, m_carLiveryColour1, m_carLiveryColour2, m_carLiveryColour3,
                m_flagsGainedOnWin, m_flagsLostOnLoss, m_winRep, m_wager, m_maxFlags, m_flagRequirement,
                m_matchmakingBrackets, m_storeSoftCurrencyPayouts, m_trackIds, m_comingSoonTrackIds, RivalLoadout)
};

struct SeriesListFile {
    std::vector<SeriesDesignRecord> m_series;
    BASE_RECORD(SeriesListFile, m_series)

    // The series in file order (the values in force wait for content), and per series its
    // track-data ids for the export.
    std::vector<Series> ToSeries() const;
    std::vector<std::vector<std::string>> TrackIds() const;
};

// Reads the series-list file. Malformed JSON, a value of the wrong kind, an unknown series
// type, a series without tracks or a rival card without its GUID or below level 1 (the design
// tables count levels from 0) fails with a base::FormatException naming the document and the
// field ("m_series[3].RivalLoadout.m_engineComponent").
SeriesListFile ReadSeriesListFile(std::string_view text, std::string_view documentName);

struct RecommendedTeamScoreData {
    int32_t MinTeamScore = 0;
    int32_t MaxTeamScore = 0;
    BASE_RECORD(RecommendedTeamScoreData, MinTeamScore, MaxTeamScore)
};

// The remote configuration's "RecommendedTeamScoreSettings" object: row n for series index n.
struct RecommendedTeamScoreSettingsData {
    std::vector<RecommendedTeamScoreData> RecommendedTeamScorePerSeriesData;
    BASE_RECORD(RecommendedTeamScoreSettingsData, RecommendedTeamScorePerSeriesData)
};

// The recommended team score per series index; the default table ends at 1799. One table per
// process (Instance), which the remote configuration replaces and the series panels read.
class RecommendedTeamScoreSettings {
public:
    static RecommendedTeamScoreSettings& Instance();
    static std::vector<RecommendedTeamScoreData> DefaultTable();
    const std::vector<RecommendedTeamScoreData>& Data() const { return m_data; }
    void SetConfig(std::vector<RecommendedTeamScoreData> data) { m_data = std::move(data); }
    void SetConfig(const RecommendedTeamScoreSettingsData& data) { m_data = data.RecommendedTeamScorePerSeriesData; }
    // The remote object's JSON text. Text that is no such object (malformed, no
    // "RecommendedTeamScorePerSeriesData" list, a row of the wrong kind) keeps the table in force
    // and gives false with the reason.
    bool SetConfigFromJson(std::string_view text, std::string& error);

private:
    std::vector<RecommendedTeamScoreData> m_data = DefaultTable();
};

}  // namespace pitlune
