/*
 * Turns a race setup's names into loadouts and rules, then builds the scaled stats and the teams
 * of the grid from them. Resolve fills the typed fields, which the caller may still change before
 * the stats are built. Loadouts fixes the order of the entries, and GetCarStats and GetTeamsData
 * both rely on it to match a loadout with its stats by index. FilledAiSlots reads the same AI
 * loadouts and field stats to tell how much of the AI grid has something to race.
 */
#include "race/live/local/LocalRaceConfig.h"

#include "base/Exceptions.h"
#include "race/live/ClientRaceTeamsData.h"

#include <algorithm>

namespace pitlune {
namespace {

void LocalRaceConfigScale(CarStats& stats, float driverModifier, float componentsModifier, const MinMaxStats& bounds) {
    stats.ApplyDriversModifier(driverModifier, bounds);
    stats.ApplyComponentsModifier(componentsModifier, bounds);
}

}  // namespace

bool LocalRaceConfig::Resolve(const LoadoutLookup& loadouts, const RulesLookup& rules, std::string* problem) {
    bool complete = true;
    auto note = [&](const std::string& what) {
        complete = false;
        if (problem) *problem += (problem->empty() ? "" : "; ") + what;
    };
    // An empty name counts as not found without a lookup, so a setup with no player loadout name
    // is reported and Resolve returns false.
    auto loadout = [&](const std::string& loadoutName, const char* side) {
        std::optional<TeamLoadoutData> found = loadouts && !loadoutName.empty() ? loadouts(loadoutName) : std::nullopt;
        if (!found) note("the race setup '" + name + "' names no known " + side + " loadout '" + loadoutName + "'");
        return found.value_or(TeamLoadoutData{});
    };
    CustomRules = rules && !gameRules.empty() ? rules(gameRules) : nullptr;
    if (!CustomRules) note("the race setup '" + name + "' names no known rules '" + gameRules + "'");
    // The surplus names are only reported: the loop below stops at the last AI slot and never
    // looks them up.
    if (aiLoadouts.size() > k_aiTeamCount) note("the race setup '" + name + "' names more than ten AI loadouts");
    Player = loadout(playerLoadout, "player");
    // The copy needs Player to be resolved first. An empty rival name is no problem in itself, so
    // nothing is noted for it.
    Rival = rivalLoadout.empty() ? Player : loadout(rivalLoadout, "rival");
    // A slot past its own names with no field loadout named is left to the race host's AI field.
    for (std::size_t slot = 0; slot < k_aiTeamCount; ++slot)
        AiTeams[slot] = slot < aiLoadouts.size() ? loadout(aiLoadouts[slot], "AI")
                        : aiLoadout.empty()      ? TeamLoadoutData{}
                                                 : loadout(aiLoadout, "AI");
    return complete;
}

// The result refers into `tracks`, so it is valid only while this setup lives and its list is
// unchanged. With 3 tracks, an answer of 3 is clamped to index 2.
const std::string& LocalRaceConfig::GetRandomTrack(const std::function<int32_t(int32_t)>& randomIndex) const {
    if (tracks.empty()) throw base::InvalidOperationException("The local race setup '" + name + "' names no track.");
    const int32_t count = static_cast<int32_t>(tracks.size());
    const int32_t pick = randomIndex ? std::clamp(randomIndex(count), 0, count - 1) : 0;
    return tracks[static_cast<std::size_t>(pick)];
}

std::vector<TeamLoadoutData> LocalRaceConfig::Loadouts() const {
    std::vector<TeamLoadoutData> all{Player};
    if (HasRival) all.push_back(Rival);
    all.insert(all.end(), AiTeams.begin(), AiTeams.end());
    return all;
}

std::vector<CarStats> LocalRaceConfig::GetCarStats(const Modifiers& modifiers, const CardStatsOf& cardStats) const {
    const CardStatsOf& statsOf = cardStats ? cardStats : QZSimulation::ClientRaceTeamEntry::CardStats;
    const MinMaxStats bounds = CustomRules ? CustomRules->MinMaxStats : MinMaxStats::Defaults();
    const std::size_t firstAi = HasRival ? 2 : 1;
    std::vector<CarStats> all;
    for (const TeamLoadoutData& loadout : Loadouts()) {
        const std::size_t at = all.size();
        // For entries before the first AI slot this unsigned subtraction wraps to a huge value;
        // `fromField` tests `at >= firstAi` first, so the wrapped value is never used as an index.
        const std::size_t aiSlot = at - firstAi;
        const bool fromField = at >= firstAi && aiSlot < AiFieldStats.size() && loadout == TeamLoadoutData{};
        CarStats stats = fromField ? AiFieldStats[aiSlot] : statsOf ? statsOf(loadout) : CarStats{};
        if (at == 0)
            LocalRaceConfigScale(stats, modifiers.PlayerDriverStatsModifier, modifiers.PlayerComponentsStatsModifier, bounds);
        else if (at == 1 && HasRival)
            LocalRaceConfigScale(stats, modifiers.RivalDriverStatsModifier, modifiers.RivalComponentsStatsModifier, bounds);
        else
            LocalRaceConfigScale(stats, modifiers.AiDriverStatsModifier, modifiers.AiComponentsStatsModifier, bounds);
        all.push_back(stats);
    }
    return all;
}

std::size_t LocalRaceConfig::FilledAiSlots() const {
    // Counting stops at the first slot with neither source. With no field stats and loadouts in
    // slots 0, 1 and 3 the result is 2; with five field entries it is 5.
    std::size_t filled = 0;
    while (filled < k_aiTeamCount && (!(AiTeams[filled] == TeamLoadoutData{}) || filled < AiFieldStats.size())) ++filled;
    return filled;
}

std::shared_ptr<QZSimulation::ClientRaceTeamsData> LocalRaceConfig::GetTeamsData(const CardStatsOf& cardStats) const {
    return GetTeamsData(m_modifiers, cardStats);
}

std::shared_ptr<QZSimulation::ClientRaceTeamsData> LocalRaceConfig::GetTeamsData(const Modifiers& modifiers,
                                                                                  const CardStatsOf& cardStats) const {
    const std::vector<TeamLoadoutData> loadouts = Loadouts();
    const std::vector<CarStats> stats = GetCarStats(modifiers, cardStats);
    auto teams = std::make_shared<QZSimulation::ClientRaceTeamsData>();
    for (std::size_t i = 0; i < loadouts.size(); ++i) {
        // Without a rival the entries after the player are the AI slots: they keep their Team
        // values, so the race host and the client race agree on which car is which.
        const std::size_t team = HasRival || i == 0 ? i : i + 1;
        // Without a rival, entry 1 becomes team 2 and entry 10 becomes team 11; with one, the
        // index is the team value.
        teams->AddTeam(static_cast<Team>(team), loadouts[i], stats[i]);
    }
    return teams;
}

}  // namespace pitlune
