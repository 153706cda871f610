/*
 * Holds the race screens' rules as functions of their arguments, so they can be worked out without
 * a running race or scene. Most take a set of facts and return a route, an order or a list of rows
 * for the caller to apply. PercentageTexts is the exception: it keeps prebuilt texts and one
 * shared buffer, and hands out references into them.
 */
#include "race/ui/RaceScreenRules.h"

#include "base/FloatToInt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pitlune {

float ReadOpponentFoundDelay(const std::optional<std::string>& jsonValue) {
    if (!jsonValue) return k_MatchmakingOpponentFoundDelayDefaultValue;
    // Parsing is told not to throw, so malformed text comes back as a discarded value and ends in
    // the default. The text 2.5 gives 2.5, while a quoted "2.5" is a string and gives the default.
    const nlohmann::json value = nlohmann::json::parse(*jsonValue, nullptr, false);
    if (value.is_discarded() || !value.is_number()) return k_MatchmakingOpponentFoundDelayDefaultValue;
    const double delay = value.get<double>();
    // Beyond single precision (or not a number) is no delay anyone meant: the default holds.
    if (!std::isfinite(delay) || std::fabs(delay) > 3.0e38) return k_MatchmakingOpponentFoundDelayDefaultValue;
    return static_cast<float>(delay);
}

int32_t RoundedPercentage(float value) {
    const float product = value * 100.0f;
    // Not-a-number and infinite products become 0 before the conversion to an integer, so such a
    // value reads as 0 percent.
    if (!std::isfinite(product)) return 0;
    return std::clamp(base::RoundToInt32(product), -2000000000, 2000000000);
}

namespace {

// Replaces the first "{0}" and leaves any later one as it is; the 3 is the placeholder's length. A
// format without it is returned unchanged.
std::string Format(const std::string& format, const std::string& number) {
    std::string text = format;
    const auto at = text.find("{0}");
    if (at == std::string::npos) return text;
    return text.replace(at, 3, number);
}

}  // namespace

// Fills all 101 percentages and 20 lap texts up front. Localise assigns to these entries by index,
// so the sizes here and its loops must stay equal.
PercentageTexts::PercentageTexts(std::string format) : m_format(std::move(format)) {
    m_cached.reserve(101);
    for (int32_t n = 0; n <= 100; ++n) m_cached.push_back(Format(m_format, std::to_string(n)));
    m_laps.reserve(20);
    for (int32_t lap = 0; lap < 20; ++lap) m_laps.push_back(std::to_string(lap + 1));
}

// 0.42 returns the cached entry 42, while 1.5 rounds to 150 and is built in the shared buffer.
[[gnu::hot]] const std::string& PercentageTexts::Get(float value) {
    const int32_t n = RoundedPercentage(value);
    m_lastCached = n >= 0 && n <= 100;
    if (m_lastCached) [[likely]]
        return m_cached[static_cast<std::size_t>(n)];
    return Spot(n);
}

std::string PercentageTexts::Number(int32_t n) const {
    return m_spacedNumbers ? "<mspace=0.75em>" + std::to_string(n) + "</mspace>" : std::to_string(n);
}

void PercentageTexts::Localise(std::string_view percentageFormat, std::string_view lapFormat) {
    if (percentageFormat.find("{0}") != std::string_view::npos) {
        m_format = std::string(percentageFormat);
        // Has to be set before the loop, because Number reads it; texts built later outside the
        // cache then get the same spacing.
        m_spacedNumbers = true;
        // Assigns into the existing strings instead of rebuilding the vector, which keeps
        // references from earlier Get calls valid and lets them show the new text.
        for (int32_t n = 0; n <= 100; ++n) m_cached[static_cast<std::size_t>(n)] = Format(m_format, Number(n));
    }
    if (lapFormat.find("{0}") != std::string_view::npos) {
        m_lapFormat = std::string(lapFormat);
        for (int32_t lap = 0; lap < 20; ++lap) m_laps[static_cast<std::size_t>(lap)] = Format(m_lapFormat, std::to_string(lap + 1));
    }
}

// Out of line: a bar's value is between 0 and 1, so the HUD's refresh never builds a text.
[[gnu::noinline, gnu::cold]] const std::string& PercentageTexts::Spot(int32_t n) {
    // Get and Lap share this buffer, so a text built here lasts until the next one outside either
    // cache; a caller that needs both must copy the first.
    m_spot = Format(m_format, Number(n));
    return m_spot;
}

const std::string& PercentageTexts::Lap(int32_t lapIndex) {
    // Index 0 reads as lap 1. Index 20 and above, and negative ones, go through the shared buffer.
    if (lapIndex >= 0 && lapIndex < 20) return m_laps[static_cast<std::size_t>(lapIndex)];
    m_spot = Format(m_lapFormat, std::to_string(lapIndex + 1));
    return m_spot;
}

RaceFinishedRoute RouteFinishedRace(const RaceFinishedFacts& facts) {
    RaceFinishedRoute route;
    if (facts.inPracticeRace) {
        route.next = ScreenNames::RaceFinishedTransitionScreen;
    } else if (facts.localHostRunning) {
        route.next = ScreenNames::RaceFinishedScreen;
    } else if (!facts.hasMatchSession) {
        // Without a match session the next screen stays None and the popups and music are left
        // alone; the caller has the disconnection to route instead.
        route.routeDisconnected = true;
        return route;
    } else {
        route.next = facts.raceExists && !facts.isFeatureRace ? ScreenNames::RaceFinishedScreen
                                                              : ScreenNames::RaceFinishedTransitionScreen;
    }
    route.closePopupsAndPlayMusic = true;
    return route;
}

std::string_view LastMatchTypeName(LastMatchType type) {
    switch (type) {
        case LastMatchType::FTUE: return "FTUE";
        case LastMatchType::EasyRace: return "EasyRace";
        case LastMatchType::LocalMatch: return "LocalMatch";
        case LastMatchType::OnlineDuel: return "OnlineDuel";
        case LastMatchType::RaceWeekend: return "RaceWeekend";
    }
    // Reached when a number outside the enumeration was cast to the type.
    return "Unknown";
}

// The first matching case wins, so the order is the priority: a league position update comes
// before the race weekend's own screen, and pending sprint rewards before a newly unlocked series.
// First-run and easy races go home before any of these are looked at.
NextScreenChoice ChooseScreenAfterUnload(const TrackUnloadedFacts& facts) {
    NextScreenChoice choice;
    if (facts.matchType == LastMatchType::FTUE || facts.matchType == LastMatchType::EasyRace) {
        choice.screen = ScreenNames::HomeScreen;
    } else if (facts.leagueRunning && facts.leaguePosition >= 0) {
        choice.screen = ScreenNames::LeaderboardPositionUpdatedScreen;
        choice.withAwardedCrate = true;
    } else if (facts.matchType == LastMatchType::RaceWeekend) {
        choice.screen = facts.awardedCrate ? ScreenNames::HomeScreen : ScreenNames::RaceWeekendScreen;
        choice.withAwardedCrate = facts.awardedCrate;
    } else if (facts.sprintRewardsPending) {
        choice.screen = facts.sprintEventModel ? ScreenNames::WeeklyRacesScreen : ScreenNames::HomeScreen;
        choice.openSprintRewardsPopup = !facts.sprintEventModel;
    } else {
        choice.screen = facts.newSeriesUnlocked >= 1 ? ScreenNames::SeriesScreen : ScreenNames::HomeScreen;
    }
    return choice;
}

// Ranks 3, 0, 1, 2, all active, give the order 2, 1, 3, 0: row 1 has no rank and stays put, while
// the other places are filled by rising rank.
std::vector<int32_t> QualifyingDisplayOrder(const std::vector<QualifyingRow>& rows) {
    // Active rows with a rank are placed by rank (ties keep their order); rows without a rank
    // and inactive rows keep their own places in between.
    std::vector<int32_t> ranked;
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)].active && rows[static_cast<std::size_t>(i)].rank > 0) ranked.push_back(i);
    std::stable_sort(ranked.begin(), ranked.end(), [&rows](int32_t a, int32_t b) {
        return rows[static_cast<std::size_t>(a)].rank < rows[static_cast<std::size_t>(b)].rank;
    });
    std::vector<int32_t> order;
    order.reserve(rows.size());
    std::size_t next = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        // The condition must match the one that filled the ranked list; then there is exactly one
        // entry for each such place and next cannot run past the end.
        order.push_back(row.active && row.rank > 0 ? ranked[next++] : i);
    }
    return order;
}

// Times 62.5, 0 and 61.0 with four rows give car 61.0 in full, then a gap of 1.5, then two empty
// rows.
std::vector<std::optional<DebriefTableRow>> BuildDebriefTable(const std::vector<DebriefCarTime>& cars, int32_t rowCount) {
    std::vector<DebriefCarTime> candidates;
    for (const auto& car : cars)
        if (car.time > 0.0f) candidates.push_back(car);
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    // A negative row count is raised to 0 first, as it would otherwise convert to a huge size.
    std::vector<std::optional<DebriefTableRow>> rows(static_cast<std::size_t>(std::max(0, rowCount)));
    for (std::size_t i = 0; i < rows.size() && i < candidates.size(); ++i) {
        const float best = candidates[0].time;
        rows[i] = DebriefTableRow{candidates[i].carIndex, i == 0 ? best : candidates[i].time - best};
    }
    return rows;
}

std::string DebriefTimeText(int32_t rowIndex, const std::optional<DebriefTableRow>& row) {
    if (!row) return "-.---";
    char text[32];
    if (rowIndex == 0) {
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(row->shown));
    } else {
        const double gap = static_cast<double>(row->shown);
        const double rounded = std::round(gap * 1000.0) / 1000.0;
        // Catches gaps that round to zero from below: -0.0004 would otherwise print as "-0.000".
        if (rounded == 0.0) return "+0.000";
        std::snprintf(text, sizeof text, "%+.3f", gap);
    }
    return text;
}

// With stints from laps 0 and 12 in a 20-lap race, the bars run from 0 to 0.6 and from 0.6 to 1,
// with 12 and 8 laps. If the car retires on lap 15, the second ends at 0.75 with 3 laps. A
// retirement lap below 1 means the car did not retire.
std::vector<TyreUsageBar> TyreUsageChart(const std::vector<TyreStint>& stints, int32_t totalLapCount, int32_t retiredOnLap) {
    const bool notRetired = retiredOnLap < 1;
    // A race of no laps has nothing to lay the bars over: each bar spans nothing.
    const float laps = totalLapCount > 0 ? static_cast<float>(totalLapCount) : 0.0f;
    const auto fraction = [laps](int32_t lap) { return laps > 0.0f ? static_cast<float>(lap) / laps : 0.0f; };
    std::vector<TyreUsageBar> bars;
    for (std::size_t i = 0; i < stints.size(); ++i) {
        const int32_t start = stints[i].lap;
        int32_t end = i + 1 < stints.size() ? stints[i + 1].lap : notRetired ? totalLapCount : retiredOnLap;
        TyreUsageBar bar;
        bar.tyre = stints[i].tyre;
        bar.lapCount = end - start;
        if (notRetired) {
            bar.extend = end < totalLapCount;
        } else if (start < retiredOnLap) {
            bar.extend = end < retiredOnLap;
            end = std::min(end, retiredOnLap);
        } else {
            // The hidden bar is still added, so the bars keep the same indexes as the stints.
            bar.shown = false;
            bar.extend = true;
        }
        bar.from = fraction(start);
        bar.to = fraction(end);
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace pitlune
