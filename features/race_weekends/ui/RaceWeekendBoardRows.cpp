/*
 * Maps list rows to leaderboard entries around an inserted pass line, and builds the texts and
 * score grid of the profile's scoreboard. BoardRowCount gives the list its length and
 * ResolveBoardRow says what a given row holds; both must be given the same entries, pass-line flag
 * and threshold. The tab functions treat a GPScoreTab value as an index into the score records, so
 * the enum's numbering matters.
 */
#include "features/race_weekends/ui/RaceWeekendBoardRows.h"

#include <algorithm>
#include <cstdio>

namespace pitlune {

namespace {
bool PassLineIn(int32_t entries, bool hasPassLine, int32_t threshold) {
    // The upper bound is inclusive: a threshold equal to entries puts the line below the last
    // entry.
    return hasPassLine && threshold >= 0 && threshold <= entries;
}
}  // namespace

BoardRowSlot ResolveBoardRow(int32_t rowIndex, int32_t entries, bool hasPassLine, int32_t threshold) {
    BoardRowSlot slot;
    if (rowIndex < 0) return slot;
    int32_t entry = rowIndex;
    // With 5 entries and threshold 3, rows 0 to 2 show entries 0 to 2, row 3 is the pass line, and
    // rows 4 and 5 show entries 3 and 4. Row 6 maps to entry 5, which is out of range, so the slot
    // stays invalid.
    if (hasPassLine) {
        if (rowIndex == threshold) {
            slot.valid = true;
            slot.passLine = true;
            return slot;
        }
        if (rowIndex > threshold) entry = rowIndex - 1;
    }
    if (entry >= entries) return slot;
    slot.valid = true;
    slot.entryIndex = entry;
    return slot;
}

int32_t BoardRowCount(int32_t entries, bool hasPassLine, int32_t threshold) {
    return std::max(entries, 0) + (PassLineIn(entries, hasPassLine, threshold) ? 1 : 0);
}

BoardRowTexts PassLineRowTexts() { return {"-", "----", "-", "-"}; }

std::string FormatN0(int64_t value) {
    const bool negative = value < 0;
    // Digits of the magnitude without overflowing on the smallest value.
    std::string digits;
    uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Digits come out lowest first, so commas can be counted from the right and the sign appended
    // last before the final reverse: -1234 builds "432,1-" and becomes "-1,234". The do-while
    // makes 0 yield "0" instead of an empty string.
    do {
        digits.push_back(static_cast<char>('0' + v % 10));
        v /= 10;
    } while (v != 0);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && i % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    if (negative) out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

BoardRowTexts EntryRowTexts(const RaceWeekendLeaderboardEntry& entry, const std::string& displayName) {
    return {std::to_string(entry.Rank), displayName, std::to_string(entry.RaceScores.size()),
            FormatN0(entry.CurrentRoundScore) + "PTS"};
}

bool GPScoreTabSelectable(int32_t tabIndex, size_t scoreRecords) {
    if (tabIndex == static_cast<int32_t>(GPScoreTab::Laps)) return true;
    // The sign check must precede the cast to size_t, which would turn a negative index into a
    // huge one. With 2 records, tabs 0 and 1 are selectable and tab 2 is not.
    return tabIndex >= 0 && tabIndex < static_cast<int32_t>(GPScoreTab::Laps) &&
           static_cast<size_t>(tabIndex) < scoreRecords;
}

GPScoreTab TabOfRound(ERaceWeekendRoundType round) {
    if (round == ERaceWeekendRoundType::OpeningRound) return GPScoreTab::Opening;
    if (round == ERaceWeekendRoundType::AllOutRound) return GPScoreTab::AllOut;
    return GPScoreTab::Qualifying;
}

ScoreGridLayout PopulateScoresTable(GPScoreTab tab, const std::vector<RaceWeekendHistoricalScoreData>& scores,
                                    const RaceWeekendData* event) {
    // The first qualifying round supplies the race count for the qualifying tab, as TabOfRound
    // folds every other round type into that one tab.
    ERaceWeekendRoundType round = ERaceWeekendRoundType::QualifyingRound1;
    if (tab == GPScoreTab::Opening) round = ERaceWeekendRoundType::OpeningRound;
    if (tab == GPScoreTab::AllOut) round = ERaceWeekendRoundType::AllOutRound;
    const auto* r = event ? event->GetRound(round) : nullptr;
    const int32_t races = r ? r->NumberOfRaces : k_ScoreGridCellsPerRow;
    const auto index = static_cast<size_t>(tab);
    // Built once and kept for the program's lifetime, so the reference below can bind to it
    // without a copy.
    static const RaceWeekendHistoricalScoreData empty = RaceWeekendHistoricalScoreData::MakeEmptyScoreData();
    const auto& score = index < scores.size() ? scores[index] : empty;
    ScoreGridLayout layout = LayoutScoreGrid(races, score.Scores);
    // The table's total is the round's score as the server summed it.
    layout.total = score.RoundScore;
    return layout;
}

std::string FormatLapTime(int64_t milliseconds) {
    // Hours are dropped, not carried into minutes: 3661005 ms gives "01.01.005".
    const int64_t ms = std::max<int64_t>(milliseconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld.%02lld.%03lld", static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

namespace {
int64_t MinOrZero(const std::vector<int64_t>& values) {
    // The empty check is required, since min_element would return end() and dereferencing that is
    // undefined. A driver with no laps therefore shows "00.00.000".
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}
}  // namespace

TieBreakValues TieBreakValuesOf(const RaceWeekendLeaderboardEntry& entry, ERaceWeekendState state) {
    TieBreakValues v;
    v.allRoundsScore = std::to_string(entry.TotalEventScore);
    v.allRoundsRaces = std::to_string(entry.NumEventRacesPlayed);
    v.currentRoundRaces = std::to_string(entry.NumRoundRacesPlayed());
    v.currentRoundFastestLap = FormatLapTime(MinOrZero(entry.BestLapTimes));
    v.previousRoundFastestLap = FormatLapTime(MinOrZero(entry.EventBestLapTimesPreviousRounds));
    // Depends on the declared order of ERaceWeekendState: states after PostQualifying3 count as
    // past qualifying.
    v.showAllRoundsRules = state > ERaceWeekendState::PostQualifying3;
    return v;
}

}  // namespace pitlune
