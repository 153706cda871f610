#include "race/live/ClientRaceTeamsData.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

namespace QZSimulation {

pitlune::CarStats ClientRaceTeamEntry::GetCarStats() const {
    if (m_customCarStats) return *m_customCarStats;
    return CardStats ? CardStats(LoadoutData) : pitlune::CarStats{};
}

ClientRaceTeamsData::ClientRaceTeamsData(EntryPtr player1, EntryPtr player2,
                                         const std::vector<pitlune::TeamLoadoutData>& aiLoadouts,
                                         const std::vector<pitlune::CarStats>& aiCarStats) {
    AddTeam(std::move(player1));
    if (player2) AddTeam(std::move(player2));
    AddAiTeams(aiLoadouts, aiCarStats);
}

bool ClientRaceTeamsData::AddTeam(EntryPtr entry) {
    if (!entry) return false;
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
    if (carStats.size() < loadouts.size())
        throw base::ArgumentException("carStats must hold a stats entry for every AI loadout", "carStats");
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

ClientRaceTeamsData::EntryPtr ClientRaceTeamsData::TryGetTeam(pitlune::Team team) const {
    const auto found = m_allTeams.find(static_cast<int32_t>(team));
    return found == m_allTeams.end() ? nullptr : found->second;
}

ClientRaceTeamsData ClientRaceTeamsData::GetSubset(const std::vector<pitlune::Team>& teams) const {
    ClientRaceTeamsData subset;
    subset.logError = logError;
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
    for (int32_t i = 0; i < aiCount; ++i)
        slots.push_back(static_cast<pitlune::Team>(static_cast<int32_t>(k_firstAiTeam) + i));
    return GetSubset(slots);
}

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
