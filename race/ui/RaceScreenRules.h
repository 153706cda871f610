#pragma once
// The decisions of the race flow screens that stand on no scene object: the opponent reveal's
// delay from the remote configuration, the HUD's percentage texts, the start lights, where a
// finished race goes, where the winnings screen goes once the track is unloaded, and the order
// of the qualifying result rows. The screens (RaceFlowScreens.h) and the race command use them.

#include "sim/race/RaceEnums.h"
#include "ui/core/UIEnums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// The remote-configuration key of the delay before the opponent is revealed, and its default.
inline constexpr std::string_view k_MatchmakingOpponentFoundDelayRCKey = "MatchmakingOpponentFoundDelay";
inline constexpr float k_MatchmakingOpponentFoundDelayDefaultValue = 5.0f;

// The delay from the fetched value (its JSON text; none when the key is missing): a JSON number,
// else the default. A value of 0 or below reveals the opponent at once.
float ReadOpponentFoundDelay(const std::optional<std::string>& jsonValue);

// n = value x 100 in single precision, rounded to the nearest integer with halves to the even
// neighbour (0.025 gives 2, 0.035 gives 4).
int32_t RoundedPercentage(float value);
// The HUD's percentage texts: 0..100 from a cache built once, others built on the spot.
class PercentageTexts {
public:
    // `format` holds "{0}" where the number goes (the tyre bar's localised text).
    explicit PercentageTexts(std::string format = "{0}%");
    // The texts rewritten in place (a text handed out stays the same object) from the localised
    // formats: the percentages' (the tyre bar's, its number spaced as "<mspace=0.75em>N</mspace>")
    // and the laps' ("{0}" the lap number). A format without "{0}" (a text not localised) leaves
    // its texts as they were.
    void Localise(std::string_view percentageFormat, std::string_view lapFormat);
    const std::string& Get(float value);
    // The lap texts of zero-based lap indexes below 20 ("{0}" the lap number); others built on the spot.
    const std::string& Lap(int32_t lapIndex);
    // Whether the last Get was served from the cache (no text built).
    bool LastWasCached() const { return m_lastCached; }

private:
    // The text of a number outside 0..100, built in the spot's buffer.
    const std::string& Spot(int32_t n);
    std::string Number(int32_t n) const;
    std::string m_format;
    std::string m_lapFormat = "{0}";
    bool m_spacedNumbers = false;
    std::vector<std::string> m_cached;
    std::vector<std::string> m_laps;
    std::string m_spot;
    bool m_lastCached = false;
};

// The start lights: the pairs lit for countdown number n.
inline int32_t LitLightPairs(int32_t n) { return n >= 5 ? 0 : 5 - (n < 0 ? 0 : n); }

// Where the race screen goes when the race finishes.
struct RaceFinishedFacts {
    bool inPracticeRace = false;     // the first-run practice race
    bool localHostRunning = false;   // a local race host holds the race
    bool hasMatchSession = false;    // the match's session information exists
    bool raceExists = false;
    bool isFeatureRace = false;
};
struct RaceFinishedRoute {
    // None: stay (the disconnection was routed instead).
    ScreenNames next = ScreenNames::None;
    bool routeDisconnected = false;
    bool closePopupsAndPlayMusic = false;
};
RaceFinishedRoute RouteFinishedRace(const RaceFinishedFacts& facts);

// The match types of a results payload.
enum class LastMatchType : int32_t { FTUE = 0, EasyRace = 1, LocalMatch = 2, OnlineDuel = 3, RaceWeekend = 4 };
std::string_view LastMatchTypeName(LastMatchType type);

// What the winnings screen asks once the track is unloaded.
struct TrackUnloadedFacts {
    LastMatchType matchType = LastMatchType::OnlineDuel;
    bool leagueRunning = false;
    int32_t leaguePosition = -1;
    bool awardedCrate = false;
    bool sprintRewardsPending = false;
    bool sprintEventModel = false;
    int32_t newSeriesUnlocked = 0;
};
struct NextScreenChoice {
    ScreenNames screen = ScreenNames::HomeScreen;
    // The home screen carries the awarded crate; the weekly races' reward popup opens over home.
    bool withAwardedCrate = false;
    bool openSprintRewardsPopup = false;
};
NextScreenChoice ChooseScreenAfterUnload(const TrackUnloadedFacts& facts);

// The qualifying rows' sibling indexes: row i (a car with its qualifying rank, 1 = best; rank 0
// or below has none yet) goes after every active row of a better rank; an inactive row counts
// neither way and keeps its own place among the rest. Returns the rows in display order.
struct QualifyingRow {
    int32_t rank = 0;
    bool active = true;
};
std::vector<int32_t> QualifyingDisplayOrder(const std::vector<QualifyingRow>& rows);

// The debrief's table rule: the candidates are the cars whose time is above 0, ordered by time
// (stable: equal times keep the given order); row 0 shows the best time in full, row i > 0 the
// i-th candidate's gap to it; rows past the candidates are empty (none).
struct DebriefCarTime {
    int32_t carIndex = 0;
    float time = 0.0f;
};
struct DebriefTableRow {
    int32_t carIndex = 0;
    float shown = 0.0f;  // the full time in row 0, the gap in the others
};
std::vector<std::optional<DebriefTableRow>> BuildDebriefTable(const std::vector<DebriefCarTime>& cars, int32_t rowCount);
// The row texts: "##0.000" for row 0, "+##0.000;-##0.000;+0.000" for gaps, "-.---" for an empty row.
std::string DebriefTimeText(int32_t rowIndex, const std::optional<DebriefTableRow>& row);

// The debrief's pit wall: a car's stints (each tyre change: the tyre and the lap it was fitted on)
// as bars over the race's laps. A stint ends at the next change, else at the finish (or the lap
// the car retired on). The bar's anchors are fractions of the race's laps; a stint begun at or
// after the retirement is hidden; `extend` is whether the bar runs on past its end (the race
// went on after it, or the car retired within it).
struct TyreStint {
    ETyreType tyre = ETyreType::None;
    int32_t lap = 0;
};
struct TyreUsageBar {
    ETyreType tyre = ETyreType::None;
    int32_t lapCount = 0;
    float from = 0.0f;
    float to = 0.0f;
    bool shown = true;
    bool extend = false;
};
std::vector<TyreUsageBar> TyreUsageChart(const std::vector<TyreStint>& stints, int32_t totalLapCount, int32_t retiredOnLap);

}  // namespace pitlune
