#pragma once
// The rows of a race weekend bucket leaderboard (the race weekend and results screens) with the
// pass line at the promotion threshold, and the player profile's scoreboard table: its tabs, the
// score rows of a round and the tie-break values.

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/ui/RaceWeekendScoreGrid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// What one list row shows: the pass line, an entry of the bucket, or nothing (the row reports
// itself invalid to the scroller instead of showing stale data).
struct BoardRowSlot {
    bool valid = false;
    bool passLine = false;
    int32_t entryIndex = -1;
};
// Rows after the pass line show entry index - 1; the list has entries + 1 rows with a pass line.
BoardRowSlot ResolveBoardRow(int32_t rowIndex, int32_t entries, bool hasPassLine, int32_t threshold);
int32_t BoardRowCount(int32_t entries, bool hasPassLine, int32_t threshold);
// Every round but the all-out round has a pass line.
inline bool RoundHasPassLine(ERaceWeekendRoundType round) { return round != ERaceWeekendRoundType::AllOutRound; }

// The texts of an entry's row (the pass-line row shows "-", "----", "-", "-").
struct BoardRowTexts {
    std::string position;
    std::string name;
    std::string races;
    std::string points;
};
BoardRowTexts PassLineRowTexts();
// Position = Rank; races = the number of race scores; points "N0" followed by "PTS".
BoardRowTexts EntryRowTexts(const RaceWeekendLeaderboardEntry& entry, const std::string& displayName);
// Thousands separated by commas, as "N0" writes them (1234567 gives "1,234,567").
std::string FormatN0(int64_t value);

// The profile's scoreboard table.
enum class GPScoreTab : int32_t { Qualifying = 0, Opening = 1, AllOut = 2, Laps = 3 };
// Whether a tab button shows the tab: Laps always, a scoring tab only when a score record exists for it.
bool GPScoreTabSelectable(int32_t tabIndex, size_t scoreRecords);
// The tab of a round type: Opening, AllOut, else Qualifying.
GPScoreTab TabOfRound(ERaceWeekendRoundType round);
// The rows of a scoring tab: the round's race count (6 when the event lacks the round), the
// tab's record or the empty record.
ScoreGridLayout PopulateScoresTable(GPScoreTab tab, const std::vector<RaceWeekendHistoricalScoreData>& scores,
                                    const RaceWeekendData* event);

struct TieBreakValues {
    std::string allRoundsScore, allRoundsRaces, currentRoundRaces, currentRoundFastestLap, previousRoundFastestLap;
    // The rules of earlier rounds are shown only from the opening round on.
    bool showAllRoundsRules = false;
};
TieBreakValues TieBreakValuesOf(const RaceWeekendLeaderboardEntry& entry, ERaceWeekendState state);
// Milliseconds as "mm.ss.fff" (83456 gives "01.23.456"), minutes within the hour as a time span
// shows them; negative times show as 0.
std::string FormatLapTime(int64_t milliseconds);

}  // namespace pitlune
