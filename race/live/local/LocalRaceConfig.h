#pragma once
// A local race setup as the practice race and the easy races use it: the asset's name, the
// design data's rules and loadouts and the circuits it may run on (track data GUIDs), and the
// stat scaling an easy-race phase applies. It lives beside the local race host, which builds
// the race from it; the first-run flow authors and picks the setups.

#include "base/Record.h"

#include <string>
#include <vector>

namespace pitlune {

struct LocalRaceConfig {
    struct Modifiers {
        float aiStatsMultiplier = 1.0f;
        float rivalStatsMultiplier = 1.0f;
        float playerStatsMultiplier = 1.0f;
        // Scales above 0: a scale of 0 or less would give cars that never move.
        bool IsValid() const {
            return aiStatsMultiplier > 0.0f && rivalStatsMultiplier > 0.0f && playerStatsMultiplier > 0.0f;
        }
        BASE_RECORD(Modifiers, aiStatsMultiplier, rivalStatsMultiplier, playerStatsMultiplier)
    };

    std::string name;                 // the asset name phases refer to
    std::string gameRules;            // design data's rules
    std::string playerLoadout;        // design data's loadout for the player
    std::string aiLoadout;            // design data's loadout for the field
    std::vector<std::string> tracks;  // circuits; the race picks one
    BASE_RECORD(LocalRaceConfig, name, gameRules, playerLoadout, aiLoadout, tracks)
};

}  // namespace pitlune
