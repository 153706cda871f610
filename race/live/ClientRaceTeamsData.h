#pragma once
// The teams of a race on the phone, keyed by team slot: each slot's loadout and the car stats
// it races with. The client track spawns one pair of cars per entry in slot order, and the
// predictor's initialisation object takes the player and AI teams from here.

#include "base/Determinism.h"
#include "sim/race/CarStats.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace QZSimulation {

class ClientRaceTeamEntry {
public:
    ClientRaceTeamEntry(pitlune::Team team, pitlune::TeamLoadoutData loadoutData)
        : TeamType(team), LoadoutData(std::move(loadoutData)) {}

    void SetCarStats(std::optional<pitlune::CarStats> stats) { m_customCarStats = std::move(stats); }
    // The custom stats when set, else the loadout's stats from the card collection.
    pitlune::CarStats GetCarStats() const;

    pitlune::Team TeamType;
    pitlune::TeamLoadoutData LoadoutData;

    // The card collection's stats of a loadout without bonuses; empty: default stats.
    static inline std::function<pitlune::CarStats(const pitlune::TeamLoadoutData&)> CardStats;

private:
    std::optional<pitlune::CarStats> m_customCarStats;
};

class ClientRaceTeamsData {
public:
    static constexpr pitlune::Team k_firstAiTeam = pitlune::Team::AITeam1;
    static constexpr int32_t PossibleTeamsCount = 13;
    using EntryPtr = std::shared_ptr<ClientRaceTeamEntry>;

    ClientRaceTeamsData() = default;
    ClientRaceTeamsData(EntryPtr player1, EntryPtr player2, const std::vector<pitlune::TeamLoadoutData>& aiLoadouts,
                        const std::vector<pitlune::CarStats>& aiCarStats);

    // The first entry of a slot stays; a second is logged and dropped. Returns whether added.
    bool AddTeam(EntryPtr entry);
    bool AddTeam(pitlune::Team team, pitlune::TeamLoadoutData loadout, std::optional<pitlune::CarStats> stats);
    // Slots 2 + i; `carStats` must hold at least as many entries (else ArgumentException).
    void AddAiTeams(const std::vector<pitlune::TeamLoadoutData>& loadouts, const std::vector<pitlune::CarStats>& carStats);

    int32_t Count() const { return static_cast<int32_t>(m_allTeams.size()); }
    std::vector<pitlune::Team> AllTeamTypes() const;
    // The entries in slot order.
    std::vector<EntryPtr> AllTeams() const;
    EntryPtr TryGetTeam(pitlune::Team team) const;
    ClientRaceTeamsData GetSubset(const std::vector<pitlune::Team>& teams) const;
    // 1: the player's; 2: the player's and the rival's; else ArgumentException.
    ClientRaceTeamsData GetPlayerTeams(int32_t playerCount) const;
    ClientRaceTeamsData GetAiTeams(int32_t aiCount) const;
    std::vector<pitlune::CarStats> GetCarStats() const;
    std::vector<pitlune::TeamLoadoutData> GetLoadoutDatas() const;

    // Where a dropped duplicate is reported; empty: the game log.
    std::function<void(std::string_view)> logError;

private:
    std::map<int32_t, EntryPtr> m_allTeams;
};

}  // namespace QZSimulation
