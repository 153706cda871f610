#pragma once
// The statistics a profile shows: the twelve fields in display order with their label keys and
// values, and the cache a profile popup keeps while it is open (one race weekend for the whole
// cache: entries are reused only while that race weekend is still the current one).

#include "base/Guid.h"
#include "wire/core/messages/PlayerStatsMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace pitlune {

class RaceWeekendData;

enum class PlayerStatField : int32_t {
    CollectedSoftCurrency = 0,
    RacesCompleted = 1,
    RacePoints = 2,
    RacesWon = 3,
    WinRatio = 4,
    PolePositions = 5,
    Podiums = 6,
    SeasonsPlayed = 7,
    MaxWinStreak = 8,
    CurrentWinStreak = 9,
    CurrentExhibitionReputation = 10,
    LastExhibitionReputation = 11,
};

// A statistic's value: 64-bit for the coins and the reputations, a double for the win ratio,
// 32-bit for the rest.
using PlayerStatValue = std::variant<int32_t, int64_t, double>;

// Races won per race completed as a double; 0 before the first completed race.
double StatsWinRatio(const PlayerStatsDTO& stats);

// The field's value; an unknown field logs "Unsupported stats field: {0}" and gives none.
std::optional<PlayerStatValue> GetStatValueForField(const PlayerStatsDTO& stats, PlayerStatField field,
                                                    const std::function<void(const std::string&)>& logError = {});

// The field's label key ("PLAYER_STATS_RACES_WON", ...); an unknown field logs as above and
// gives "None".
std::string_view GetLocalisationKey(PlayerStatField field, const std::function<void(const std::string&)>& logError = {});

class PlayerStatsCache {
public:
    // Stores (or replaces) the player's statistics and takes the race weekend as the cache's.
    void UpdateCache(const base::Guid& playerId, std::shared_ptr<const PlayerStatsDTO> stats,
                     std::shared_ptr<const RaceWeekendData> raceWeekend);
    std::shared_ptr<const PlayerStatsDTO> TryGetCachedStats(const base::Guid& playerId) const;
    // The cached entry only while `current` is the race weekend the cache was filled under.
    std::shared_ptr<const PlayerStatsDTO> CachedFor(const base::Guid& playerId,
                                                    const std::shared_ptr<const RaceWeekendData>& current) const;
    void ClearCache();
    std::size_t Count() const { return m_playerStatsDictionary.size(); }
    const std::shared_ptr<const RaceWeekendData>& CurrentRaceWeekend() const { return m_currentRaceWeekend; }

private:
    std::unordered_map<base::Guid, std::shared_ptr<const PlayerStatsDTO>> m_playerStatsDictionary;
    std::shared_ptr<const RaceWeekendData> m_currentRaceWeekend;
};

}  // namespace pitlune
