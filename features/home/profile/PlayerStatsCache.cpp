/*
 * Turns a player's statistics record into single values and label keys by field, and keeps fetched
 * records by player id. The two field lookups cover the same twelve fields, and both report any
 * other value through the optional logger before returning a fallback. The cache holds one race
 * weekend beside its records: an update sets both, a lookup for a weekend compares against it
 * first, and clearing drops both.
 */
#include "features/home/profile/PlayerStatsCache.h"

#include <cmath>
#include <string>

namespace pitlune {

namespace {

// The field is logged as its number. An empty `logError` is skipped, since calling an empty
// `std::function` throws.
void Unsupported(PlayerStatField field, const std::function<void(const std::string&)>& logError) {
    if (logError) logError("Unsupported stats field: " + std::to_string(static_cast<int32_t>(field)));
}

}  // namespace

// Gives a fraction, not a percentage: 3 wins in 12 completed races give 0.25. A player with no
// completed races gets 0 before the division is reached.
double StatsWinRatio(const PlayerStatsDTO& stats) {
    if (stats.racesCompleted == 0) return 0.0;
    const double ratio = static_cast<double>(stats.racesWon) / static_cast<double>(stats.racesCompleted);
    return std::isnan(ratio) ? 0.0 : ratio;
}

std::optional<PlayerStatValue> GetStatValueForField(const PlayerStatsDTO& stats, PlayerStatField field,
                                                    const std::function<void(const std::string&)>& logError) {
    switch (field) {
        case PlayerStatField::CollectedSoftCurrency: return stats.collectedSoftCurrency;
        case PlayerStatField::RacesCompleted: return stats.racesCompleted;
        case PlayerStatField::RacePoints: return stats.racePoints;
        case PlayerStatField::RacesWon: return stats.racesWon;
        case PlayerStatField::WinRatio: return StatsWinRatio(stats);
        case PlayerStatField::PolePositions: return stats.polePositions;
        case PlayerStatField::Podiums: return stats.podiums;
        case PlayerStatField::SeasonsPlayed: return stats.seasonsPlayed;
        case PlayerStatField::MaxWinStreak: return stats.maxWinStreak;
        case PlayerStatField::CurrentWinStreak: return stats.currentWinStreak;
        case PlayerStatField::CurrentExhibitionReputation: return stats.currentExhibitionReputation;
        case PlayerStatField::LastExhibitionReputation: return stats.lastExhibitionReputation;
    }
    // Reached only by a value outside the cases above, such as an integer cast to the enum; the
    // caller gets no value rather than a zero.
    Unsupported(field, logError);
    return std::nullopt;
}

// The returned views point at string literals, so they stay valid after the call. An unsupported
// field yields the text "None", not an empty view.
std::string_view GetLocalisationKey(PlayerStatField field, const std::function<void(const std::string&)>& logError) {
    switch (field) {
        case PlayerStatField::CollectedSoftCurrency: return "PLAYER_STATS_COLLECTED_SOFT_CURRENCY";
        case PlayerStatField::RacesCompleted: return "PLAYER_STATS_RACES_COMPLETED";
        case PlayerStatField::RacePoints: return "PLAYER_STATS_RACE_POINTS";
        case PlayerStatField::RacesWon: return "PLAYER_STATS_RACES_WON";
        case PlayerStatField::WinRatio: return "PLAYER_STATS_WIN_RATIO";
        case PlayerStatField::PolePositions: return "PLAYER_STATS_POLE_POSITIONS";
        case PlayerStatField::Podiums: return "PLAYER_STATS_PODIUMS";
        case PlayerStatField::SeasonsPlayed: return "PLAYER_STATS_SEASONS_PLAYED";
        case PlayerStatField::MaxWinStreak: return "PLAYER_STATS_MAX_WIN_STREAK";
        case PlayerStatField::CurrentWinStreak: return "PLAYER_STATS_CURRENT_WIN_STREAK";
        case PlayerStatField::CurrentExhibitionReputation: return "PLAYER_STATS_CURRENT_EXHIBITION_REP";
        case PlayerStatField::LastExhibitionReputation: return "PLAYER_STATS_LAST_EXHIBITION_REP";
    }
    Unsupported(field, logError);
    return "None";
}

void PlayerStatsCache::UpdateCache(const base::Guid& playerId, std::shared_ptr<const PlayerStatsDTO> stats,
                                   std::shared_ptr<const RaceWeekendData> raceWeekend) {
    m_playerStatsDictionary[playerId] = std::move(stats);
    m_currentRaceWeekend = std::move(raceWeekend);
}

// Uses `find`, so asking for an unknown player adds no entry. The stored race weekend is not
// looked at here.
std::shared_ptr<const PlayerStatsDTO> PlayerStatsCache::TryGetCachedStats(const base::Guid& playerId) const {
    const auto it = m_playerStatsDictionary.find(playerId);
    return it == m_playerStatsDictionary.end() ? nullptr : it->second;
}

std::shared_ptr<const PlayerStatsDTO> PlayerStatsCache::CachedFor(const base::Guid& playerId,
                                                                  const std::shared_ptr<const RaceWeekendData>& current) const {
    // Compares the pointers, not the contents: a reloaded weekend with equal data is still a
    // different object and gives a miss.
    if (current != m_currentRaceWeekend) return nullptr;
    return TryGetCachedStats(playerId);
}

// Drops only the cache's own references; a record someone else still holds stays alive.
void PlayerStatsCache::ClearCache() {
    m_playerStatsDictionary.clear();
    m_currentRaceWeekend.reset();
}

}  // namespace pitlune
