/*
 * Holds the teams of one race in a map keyed by team slot, and builds that map for a server race.
 * CreateTeamsData picks the AI loadouts and stats by match type, makes the player's entry and,
 * outside feature races, the rival's, and hands them to the ClientRaceTeamsData constructor, which
 * puts them in through AddTeam. Entries are shared pointers, so subsets and lists handed out point
 * at the same teams, and custom stats set on one are seen through all of them.
 */
#include "race/live/ClientRaceTeamsData.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"

namespace QZSimulation {

// Worked out afresh on each call. CardStats is one static hook shared by all entries, so without
// custom stats the result follows the hook installed, and the loadout held, at that moment.
pitlune::CarStats ClientRaceTeamEntry::GetCarStats() const {
    if (m_customCarStats) return *m_customCarStats;
    return CardStats ? CardStats(LoadoutData) : pitlune::CarStats{};
}

// The logError hook cannot be set yet while this runs, so a slot clash here goes to the game log.
// A null player1 is dropped by AddTeam without a word, and a null player2 means a race with no
// rival. Too few AI stats throw from here, and no object is made.
ClientRaceTeamsData::ClientRaceTeamsData(EntryPtr player1, EntryPtr player2,
                                         const std::vector<pitlune::TeamLoadoutData>& aiLoadouts,
                                         const std::vector<pitlune::CarStats>& aiCarStats) {
    AddTeam(std::move(player1));
    if (player2) AddTeam(std::move(player2));
    AddAiTeams(aiLoadouts, aiCarStats);
}

bool ClientRaceTeamsData::AddTeam(EntryPtr entry) {
    if (!entry) return false;
    // The key is taken from TeamType once, on insertion. TeamType is a public field, but changing
    // it on a stored entry would leave the team under its old slot while AllTeamTypes reports the
    // new one.
    const auto slot = static_cast<int32_t>(entry->TeamType);
    if (m_allTeams.contains(slot)) {
        const std::string text = base::Format("Team '{0}' already exists in _allTeams!", pitlune::ToString(entry->TeamType));
        if (logError) {
            logError(text);
        } else {
            pitlune::QZLogUtil::LogError("ClientRace", text);
        }
        return false;
    }
    m_allTeams.emplace(slot, std::move(entry));
    return true;
}

bool ClientRaceTeamsData::AddTeam(pitlune::Team team, pitlune::TeamLoadoutData loadout,
                                  std::optional<pitlune::CarStats> stats) {
    auto entry = std::make_shared<ClientRaceTeamEntry>(team, std::move(loadout));
    entry->SetCarStats(std::move(stats));
    return AddTeam(std::move(entry));
}

void ClientRaceTeamsData::AddAiTeams(const std::vector<pitlune::TeamLoadoutData>& loadouts,
                                     const std::vector<pitlune::CarStats>& carStats) {
    // Checked before the first AI team is added, so a throw leaves the map as it was. Surplus
    // stats are allowed and ignored.
    if (carStats.size() < loadouts.size())
        throw base::ArgumentException("carStats must hold a stats entry for every AI loadout", "carStats");
    // Loadout i pairs with stats i: three loadouts take slots 2, 3 and 4. One whose slot is taken
    // is logged and skipped while the rest still go in.
    for (std::size_t i = 0; i < loadouts.size(); ++i)
        AddTeam(static_cast<pitlune::Team>(static_cast<int32_t>(k_firstAiTeam) + static_cast<int32_t>(i)), loadouts[i],
                carStats[i]);
}

std::vector<pitlune::Team> ClientRaceTeamsData::AllTeamTypes() const {
    std::vector<pitlune::Team> types;
    for (const auto& [slot, entry] : m_allTeams) types.push_back(entry->TeamType);
    return types;
}

std::vector<ClientRaceTeamsData::EntryPtr> ClientRaceTeamsData::AllTeams() const {
    std::vector<EntryPtr> entries;
    for (const auto& [slot, entry] : m_allTeams) entries.push_back(entry);
    return entries;
}

// Null means the slot is empty; AddTeam refuses null entries, so a found one is a real team.
ClientRaceTeamsData::EntryPtr ClientRaceTeamsData::TryGetTeam(pitlune::Team team) const {
    const auto found = m_allTeams.find(static_cast<int32_t>(team));
    return found == m_allTeams.end() ? nullptr : found->second;
}

ClientRaceTeamsData ClientRaceTeamsData::GetSubset(const std::vector<pitlune::Team>& teams) const {
    ClientRaceTeamsData subset;
    // Set before the loop so that a team listed twice in `teams`, whose second AddTeam is refused,
    // is reported to the same place.
    subset.logError = logError;
    // A slot without a team is left out silently, so the subset may hold fewer teams than were
    // asked for.
    for (pitlune::Team team : teams)
        if (auto entry = TryGetTeam(team)) subset.AddTeam(std::move(entry));
    return subset;
}

ClientRaceTeamsData ClientRaceTeamsData::GetPlayerTeams(int32_t playerCount) const {
    if (playerCount == 1) return GetSubset({pitlune::Team::Player});
    if (playerCount == 2) return GetSubset({pitlune::Team::Player, pitlune::Team::Rival});
    throw base::ArgumentException("playerCount must be 1 or 2", "playerCount");
}

ClientRaceTeamsData ClientRaceTeamsData::GetAiTeams(int32_t aiCount) const {
    std::vector<pitlune::Team> slots;
    // Asking for 3 when only two AI teams are present gives two, as GetSubset skips the empty
    // slot. Zero or a negative count gives an empty set.
    for (int32_t i = 0; i < aiCount; ++i)
        slots.push_back(static_cast<pitlune::Team>(static_cast<int32_t>(k_firstAiTeam) + i));
    return GetSubset(slots);
}

// Index k here and in GetLoadoutDatas is the same team, as both walk the map in slot order. It is
// a position and not a slot: with the player but no rival, the first AI team is at index 1.
std::vector<pitlune::CarStats> ClientRaceTeamsData::GetCarStats() const {
    std::vector<pitlune::CarStats> stats;
    for (const auto& [slot, entry] : m_allTeams) stats.push_back(entry->GetCarStats());
    return stats;
}

std::vector<pitlune::TeamLoadoutData> ClientRaceTeamsData::GetLoadoutDatas() const {
    std::vector<pitlune::TeamLoadoutData> loadouts;
    for (const auto& [slot, entry] : m_allTeams) loadouts.push_back(entry->LoadoutData);
    return loadouts;
}

}  // namespace QZSimulation

// ---- the teams of a server race ----

namespace QZSimulation {

namespace {

// Without a log hook only Error keeps its level; a Warning comes out as a plain log line.
void TeamsLog(const ServerRaceTeamsServices& services, ClientRaceLogLevel level, std::string_view text) {
    if (services.log) {
        services.log(level, text);
    } else if (level == ClientRaceLogLevel::Error) {
        pitlune::QZLogUtil::LogError("MatchMakingManager", text);
    } else {
        pitlune::QZLogUtil::Log("MatchMakingManager", text);
    }
}

void LogLoadout(const ServerRaceTeamsServices& services, const std::string& identifier, const pitlune::TeamLoadoutData& loadout) {
    if (!services.networkLog) return;
    services.networkLog("(" + identifier + ") [" + loadout.m_driver1Component.Guid + "] [Driver 1]");
    services.networkLog("(" + identifier + ") [" + loadout.m_driver2Component.Guid + "] [Driver 2]");
}

}  // namespace

std::shared_ptr<ClientRaceTeamsData> CreateTeamsData(const ServerRaceTeamsRequest& request,
                                                     const ServerRaceTeamsServices& services) {
    if (request.raceReady == nullptr || request.track == nullptr || services.simData == nullptr)
        throw base::ArgumentNullException("request", "A server race's teams need its race-ready message, track and data.");
    const Messages::RaceReady& ready = *request.raceReady;
    // The two slots are always opposite, so the player and the rival cannot collide in AddTeam.
    // With a team index of 1 the player sits in Rival and the opponent in Player.
    const pitlune::Team playerSlot = ready.PlayerTeamIndex != 0 ? pitlune::Team::Rival : pitlune::Team::Player;
    const pitlune::Team rivalSlot = playerSlot == pitlune::Team::Player ? pitlune::Team::Rival : pitlune::Team::Player;
    const int32_t seriesIndex = services.currentSeriesIndex ? services.currentSeriesIndex() : 0;
    auto loadouts = [&](int32_t index) {
        return services.seriesAiLoadouts ? services.seriesAiLoadouts(index) : std::vector<pitlune::TeamLoadoutData>{};
    };

    std::vector<pitlune::TeamLoadoutData> aiLoadouts;
    std::vector<pitlune::CarStats> aiStats;
    ClientRaceTeamsData::EntryPtr player;
    ClientRaceTeamsData::EntryPtr rival;
    switch (request.type) {
        case MatchmakeType::Duel:
            aiLoadouts = loadouts(seriesIndex);
            aiStats = services.simData->GetAIStatsForDuelMatch(seriesIndex, *request.track);
            break;
        case MatchmakeType::GP: {
            aiLoadouts = loadouts(0);
            const auto tier = services.raceWeekendTier ? services.raceWeekendTier() : std::nullopt;
            if (tier) {
                aiStats = services.simData->GetAIStatsForRaceWeekendMatch(*tier, *request.track);
            } else {
                TeamsLog(services, ClientRaceLogLevel::Error,
                         "Trying to race in a RaceWeekend race but RaceWeekendPlayerData is null! Using duels AIs as fallback...");
                // Only the stats fall back; the loadouts stay those read above. There must still
                // be at least one stats entry per loadout, or the constructor throws.
                aiStats = services.simData->GetAIStatsForDuelMatch(seriesIndex, *request.track);
            }
            break;
        }
        case MatchmakeType::FeatureRace:
            aiLoadouts = loadouts(0);
            aiStats = services.simData->GetAIStatsForFeatureRaceMatch(request.difficulty, *request.track);
            break;
    }

    // A feature race has no rival: the pointer stays null through to the constructor, which then
    // adds only the player and the AI teams.
    if (request.type == MatchmakeType::FeatureRace) {
        pitlune::TeamLoadoutData loadout = services.featureRaceLoadout ? services.featureRaceLoadout() : pitlune::TeamLoadoutData{};
        if (request.featureRace != nullptr && request.featureRace->IsOneDriverRace) {
            const std::string second = request.featureRace->SecondDriverId(request.difficulty);
            // An empty id keeps the loadout's own second driver.
            if (!second.empty()) {
                TeamsLog(services, ClientRaceLogLevel::Log, "ClientRace instancing: Overriding second driver to: [" + second + "]");
                loadout.m_driver2Component = pitlune::CardIdentifier(second, 1);
            }
        }
        player = std::make_shared<ClientRaceTeamEntry>(playerSlot, std::move(loadout));
    } else {
        player = std::make_shared<ClientRaceTeamEntry>(playerSlot,
                                                       services.activeLoadout ? services.activeLoadout() : pitlune::TeamLoadoutData{});
        rival = std::make_shared<ClientRaceTeamEntry>(rivalSlot, ready.Rival.Loadout.WithLevelsOffsetBy(1));
    }

    if (request.type == MatchmakeType::GP && services.loadoutChallengeStats) {
        // Both pointers are set here, since only feature races leave the rival null. The braced
        // list copies the pointers and not the entries, so SetCarStats reaches the teams used
        // below. An entry with no challenge stats keeps using the card stats.
        for (const auto& entry : {player, rival}) {
            if (const auto buffed = services.loadoutChallengeStats(entry->LoadoutData)) {
                TeamsLog(services, ClientRaceLogLevel::Log, "Using stats buffed by Loadout Challenge");
                entry->SetCarStats(*buffed);
            }
        }
    }

    // Logged before the teams are put together, so the drivers are on record even when the
    // constructor throws over missing AI stats.
    LogLoadout(services, services.userId ? services.userId() : std::string(), player->LoadoutData);
    if (rival) LogLoadout(services, "Rival", rival->LoadoutData);
    return std::make_shared<ClientRaceTeamsData>(player, rival, aiLoadouts, aiStats);
}

}  // namespace QZSimulation
