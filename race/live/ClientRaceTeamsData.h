#pragma once
// The teams of a race on the phone, keyed by team slot: each slot's loadout and the car stats
// it races with. The client track spawns one pair of cars per entry in slot order, and the
// predictor's initialisation object takes the player and AI teams from here.

#include "base/Determinism.h"
#include "net/realtime/race/RaceReady.h"
#include "race/live/ClientRaceServices.h"
#include "race/live/matchmaking/MatchmakeType.h"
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

// ---- the teams of a server race, once its race-ready message is known ----

namespace QZSimulation {

class ClientTrackData;
class SimDataManager;

// What the teams of a server race are made from, as the game's neighbours answer it.
struct ServerRaceTeamsServices {
    SimDataManager* simData = nullptr;
    // The series list's current series index (negative in a race weekend).
    std::function<int32_t()> currentSeriesIndex;
    // The AI loadouts of a series by index (the current one for duels, the first listed otherwise).
    std::function<std::vector<pitlune::TeamLoadoutData>(int32_t seriesIndex)> seriesAiLoadouts;
    // The player's active loadout of the current season, and the feature-race loadout.
    std::function<pitlune::TeamLoadoutData()> activeLoadout;
    std::function<pitlune::TeamLoadoutData()> featureRaceLoadout;
    // The race weekend player's difficulty tier; none without race-weekend player data.
    std::function<std::optional<RaceWeekendEventDifficultyTierIndex>()> raceWeekendTier;
    // The loadout-challenge stats a loadout earns this round; none when it meets no challenge.
    std::function<std::optional<pitlune::CarStats>(const pitlune::TeamLoadoutData&)> loadoutChallengeStats;
    // The logged-in user id, and the match's networking-client log.
    std::function<std::string()> userId;
    std::function<void(std::string_view)> networkLog;
    std::function<void(ClientRaceLogLevel, std::string_view)> log;
};

struct ServerRaceTeamsRequest {
    MatchmakeType type = MatchmakeType::Duel;
    const Messages::RaceReady* raceReady = nullptr;
    const ClientTrackData* track = nullptr;
    // Feature races only.
    const FeatureRaceSelection* featureRace = nullptr;
    FeatureRaceDifficultyType difficulty = FeatureRaceDifficultyType::Open;
};

// The player's entry in the slot of the race's own team index (Rival when the message's player
// team index is not 0), the rival's in the other; AI teams from slot 2 in list order.
std::shared_ptr<ClientRaceTeamsData> CreateTeamsData(const ServerRaceTeamsRequest& request,
                                                     const ServerRaceTeamsServices& services);

}  // namespace QZSimulation
