#pragma once
// A local race setup: the authored description of one race that runs on the phone's local race
// host instead of the race server. The practice race takes one per season from the first-run
// configuration, the easy races take theirs from the easy-race collections, and matchmaking
// builds the race from it.
//
// The authored part (a record read from the first-run files) names the design data: the rules,
// the loadouts of the player, the rival and the ten AI teams, and the circuits (track data
// GUIDs). `Resolve` fills the typed part from the design data; the teams and car stats are built
// from the typed part.

#include "base/Record.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/TeamLoadoutData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
class ClientRaceTeamsData;
}

namespace pitlune {

struct LocalRaceConfig {
    static constexpr std::size_t k_aiTeamCount = 10;  // AI slots 2 to 11

    // Each scales the driver or component stats of one side of the race within the rules' stat
    // bounds; 1 leaves them as they are.
    struct Modifiers {
        float AiDriverStatsModifier = 1.0f;
        float AiComponentsStatsModifier = 1.0f;
        float PlayerDriverStatsModifier = 1.0f;
        float PlayerComponentsStatsModifier = 1.0f;
        float RivalDriverStatsModifier = 1.0f;
        float RivalComponentsStatsModifier = 1.0f;
        // Scales above 0: a scale of 0 or less would give cars that never move.
        bool IsValid() const {
            return AiDriverStatsModifier > 0.0f && AiComponentsStatsModifier > 0.0f && PlayerDriverStatsModifier > 0.0f &&
                   PlayerComponentsStatsModifier > 0.0f && RivalDriverStatsModifier > 0.0f && RivalComponentsStatsModifier > 0.0f;
        }
        BASE_RECORD(Modifiers, AiDriverStatsModifier, AiComponentsStatsModifier, PlayerDriverStatsModifier,
                    PlayerComponentsStatsModifier, RivalDriverStatsModifier, RivalComponentsStatsModifier)
    };

    // ---- authored ----
    std::string name;                 // the asset name phases refer to
    int Season = 0;                   // the season it was made for
    std::string gameRules;            // design data's rules: `CustomRules`
    std::vector<std::string> tracks;  // circuits (track data GUIDs); the race picks one
    bool HasRival = false;
    std::string playerLoadout;            // design data's loadout for the player
    std::string rivalLoadout;             // for the rival; empty: the player's
    std::string aiLoadout;                // for every AI slot without one of its own; empty: those
                                          // slots race the race host's AI field
    std::vector<std::string> aiLoadouts;  // per AI slot 2, 3, ... (at most ten)
    Modifiers m_modifiers;                // default stat modifiers
    BASE_RECORD(LocalRaceConfig, name, Season, gameRules, tracks, HasRival, playerLoadout, rivalLoadout, aiLoadout, aiLoadouts,
                m_modifiers)

    // ---- typed, from the design data (see Resolve) ----
    std::shared_ptr<const GameRules> CustomRules;  // its stat bounds bound the modifiers
    TeamLoadoutData Player;
    TeamLoadoutData Rival;
    std::array<TeamLoadoutData, k_aiTeamCount> AiTeams{};  // AI slots 2 to 11 in Team order
    // The stats an AI slot races when it has no loadout (a name the design data does not hold,
    // a series without AI loadouts): entry i for AI slot 2 + i, the race host's AI field. A slot
    // with neither gets the card stats of its empty loadout.
    std::vector<CarStats> AiFieldStats;

    const Modifiers& StatsModifiers() const { return m_modifiers; }

    // Fills the typed part from the authored names. A loadout name the design data does not know
    // leaves that loadout empty and is reported; unknown rules leave `CustomRules` empty (the
    // default stat bounds apply). Returns whether every name was found.
    using LoadoutLookup = std::function<std::optional<TeamLoadoutData>(const std::string& name)>;
    using RulesLookup = std::function<std::shared_ptr<const GameRules>(const std::string& name)>;
    bool Resolve(const LoadoutLookup& loadouts, const RulesLookup& rules, std::string* problem = nullptr);

    // A uniformly random entry of `tracks`: `randomIndex(count)` picks, its answer kept within
    // the list; without a picker the first. Throws base::InvalidOperationException without tracks.
    const std::string& GetRandomTrack(const std::function<int32_t(int32_t)>& randomIndex) const;

    // With a rival 12 entries: player, rival, AI slots 2 to 11; without, 11: player, AI slots.
    std::vector<TeamLoadoutData> Loadouts() const;

    // One CarStats per entry of Loadouts() from the card collection (`cardStats`; empty: the
    // race's card stats hook), entry 0 scaled by the player modifiers, entry 1 by the rival
    // modifiers when there is a rival, every other entry by the AI modifiers: the driver
    // modifier first, then the component modifier, within the custom rules' stat bounds. An AI
    // slot without a loadout starts from its `AiFieldStats` entry instead of the card stats.
    using CardStatsOf = std::function<CarStats(const TeamLoadoutData&)>;
    std::vector<CarStats> GetCarStats(const Modifiers& modifiers, const CardStatsOf& cardStats = {}) const;

    // The race's teams with their scaled stats as custom stats. The AI slots keep their Team
    // values 2 to 11 with or without a rival; without one, slot 1 stays empty (the race host is
    // told the race has no rival).
    std::shared_ptr<QZSimulation::ClientRaceTeamsData> GetTeamsData(const CardStatsOf& cardStats = {}) const;
    std::shared_ptr<QZSimulation::ClientRaceTeamsData> GetTeamsData(const Modifiers& modifiers,
                                                                     const CardStatsOf& cardStats = {}) const;

    // How many AI slots, from slot 2 on, have a loadout or a field entry: the race host races
    // those and leaves the rest of the grid empty.
    std::size_t FilledAiSlots() const;
};

}  // namespace pitlune
