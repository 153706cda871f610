/*
 * Draws a form for a player id and region, and below it the last statistics fetched, as plain text
 * lines. The fetch answers through a callback that stores the result in m_playerStats, and draw
 * reads it from there on each pass. Medals and scores are printed by field, one bracketed list per
 * line, through ArrayToString.
 */
#include "debug/meta/collection/DebugPlayerStats.h"

#include "features/store/spin/SpinnerState.h"

namespace pitlune {
namespace {

// Returns std::string, which lets the lambdas below pair it with "" in one conditional expression.
template <typename T>
std::string Number(T value) {
    return std::to_string(value);
}

}  // namespace

DebugPlayerStats::DebugPlayerStats(DebugGui& gui, DebugPlayerStatsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Player Stats";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// Each line holds one field across all medals, so the same position in every line belongs to the
// same medal. A null medal or missing text gives an empty entry instead of being skipped, which
// keeps the positions aligned: ids "a", none and "b" print as "[a, , b]".
void DebugPlayerStats::DrawMedals(const PlayerStatsDTO& stats) {
    if (!stats.medals || stats.medals->empty()) {
        m_gui.Label("Medals array is empty");
        return;
    }
    const auto& medals = *stats.medals;
    using M = std::shared_ptr<MedalItemDTO>;
    m_gui.Label("Medals:");
    m_gui.Label("IDs: " + ArrayToString(medals, [](const M& m) { return m ? m->grandPrixId.value_or("") : ""; }));
    m_gui.Label("Difficulties: " + ArrayToString(medals, [](const M& m) { return m ? Number(m->difficulty) : ""; }));
    m_gui.Label("Themes: " + ArrayToString(medals, [](const M& m) { return m ? m->icon.value_or("") : ""; }));
    m_gui.Label("Seasons: " + ArrayToString(medals, [](const M& m) { return m ? Number(m->season) : ""; }));
    m_gui.Label("Tiers: " + ArrayToString(medals, [](const M& m) { return m ? Number(m->tier) : ""; }));
    m_gui.Label("Dates Awarded: " + ArrayToString(medals, [](const M& m) {
                    return m ? store::SpinnerState::FormatGeneralDateTime(m->dateAwarded) : "";
                }));
}

// Follows the same layout as the medals: position n in each line is the same score entry.
void DebugPlayerStats::DrawScores(const PlayerStatsDTO& stats) {
    if (!stats.gpScores || stats.gpScores->empty()) {
        m_gui.Label("GP scores array is empty");
        return;
    }
    const auto& scores = *stats.gpScores;
    using S = std::shared_ptr<RaceWeekendHistoricalScoreDataDTO>;
    m_gui.Label("GP Scores:");
    m_gui.Label("TotalScores: " + ArrayToString(scores, [](const S& s) { return s ? Number(s->roundScore) : ""; }));
    m_gui.Label("Leaderboard Pos: " +
                ArrayToString(scores, [](const S& s) { return s ? Number(s->leaderboardPosition) : ""; }));
    // Lists inside a list: an entry with race scores 10 and 20 followed by a null one prints as
    // "[[10, 20], []]".
    m_gui.Label("Scores: " + ArrayToString(scores, [](const S& s) {
                    // Stands in for a null entry or a missing score list, so that entry prints as
                    // "[]".
                    const std::vector<int64_t> none;
                    return ArrayToString(s && s->raceScores ? *s->raceScores : none,
                                         [](int64_t v) { return Number(v); });
                }));
}

void DebugPlayerStats::draw() {
    // Filled once, while the optional has no value. A field the user empties holds an empty
    // string, which counts as a value, so the own id does not come back over it.
    if (!m_playerId) m_playerId = m_services.ownPlayerId ? m_services.ownPlayerId() : std::string();
    if (!m_region) m_region = "we";
    m_gui.Label("Player ID:");
    m_gui.TextField("Player ID field", *m_playerId);
    m_gui.Label("Region:");
    m_gui.TextField("Region field", *m_region);
    if (m_gui.Button("Fetch stats") && m_services.fetchPlayerStats) {
        // The answer may arrive after the page is destroyed. m_alive goes with the page, so the
        // weak pointer expires, and it must be tested before the callback touches any member. A
        // null answer leaves the earlier statistics on screen.
        std::weak_ptr<bool> alive = m_alive;
        m_services.fetchPlayerStats(*m_playerId, *m_region, [this, alive](const std::shared_ptr<PlayerStatsDTO>& stats) {
            if (!alive.expired() && stats) m_playerStats = stats;
        });
    }
    // Editing the id or region does not clear the statistics: the previous player's values stay
    // until a new answer replaces them.
    if (!m_playerStats) {
        m_gui.Label("Player stats object is not fetched");
        return;
    }
    // Bound after the fetch button, so an answer delivered during that call is already the one
    // drawn.
    const PlayerStatsDTO& s = *m_playerStats;
    m_gui.Label("Collected Soft Currency: " + Number(s.collectedSoftCurrency));
    m_gui.Label("Races Completed: " + Number(s.racesCompleted));
    m_gui.Label("Race Points: " + Number(s.racePoints));
    m_gui.Label("Skill Points: " + Number(s.skillPoints));
    m_gui.Label("Races Won: " + Number(s.racesWon));
    m_gui.Label("Pole Positions: " + Number(s.polePositions));
    m_gui.Label("Podiums: " + Number(s.podiums));
    m_gui.Label("Seasons Played: " + Number(s.seasonsPlayed));
    m_gui.Label("Max Win Streak: " + Number(s.maxWinStreak));
    m_gui.Label("Current Win Streak: " + Number(s.currentWinStreak));
    m_gui.Label("Current Exhibition Reputation: " + Number(s.currentExhibitionReputation));
    m_gui.Label("Last Exhibition Reputation: " + Number(s.lastExhibitionReputation));
    DrawMedals(s);
    DrawScores(s);
    m_gui.Label("Highest Flags: " + Number(s.flags.highestFlags));
    m_gui.Label("Current Flags: " + Number(s.flags.currentFlags));
    // Takes a pointer to the member to read, so the four livery lines share one rule: no livery,
    // or no value in the field, gives empty text.
    const auto text = [&s](const base::WireText LiverySettingsDTO::*field) {
        return s.livery ? ((*s.livery).*field).value_or("") : std::string();
    };
    m_gui.Label("Livery ID: " + text(&LiverySettingsDTO::liveryId));
    m_gui.Label("Livery Colour 1 ID: " + text(&LiverySettingsDTO::liveryColourId));
    m_gui.Label("Livery Colour 2 ID: " + text(&LiverySettingsDTO::liveryColourId2));
    m_gui.Label("Livery Colour 3 ID: " + text(&LiverySettingsDTO::liveryColourId3));
}

}  // namespace pitlune
