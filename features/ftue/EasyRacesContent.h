#pragma once
// The easy races' authored content (data/client/ftue/easy_races.json): per season from the
// second, the default configuration, the named configurations the first-run A/B cases pick, the
// default race setup and the race setups the phases name. Read once; each easy-race manager made
// takes a copy of its tables.
//
//     {"seasons": [{"season": 2,
//        "defaultConfig": {"name": "EasyRaces_S2", "config": {"ConfigId": ..., "NumberOfRaces": 5,
//                          "EndSeries": 3, "Phases": [{"LocalRaceConfigName": ..., "VictoriesToProceed": 2,
//                          "Modifiers": {"AiDriverStatsModifier": 0.8, ...}}]}},
//        "configs": [{"name": ..., "config": {...}}],
//        "defaultRaceSetup": {"name": ..., "Season": ..., "gameRules": ..., "tracks": [...], "HasRival": ..., "playerLoadout": ..., "rivalLoadout": ..., "aiLoadout": ..., "aiLoadouts": [...]},
//        "raceSetups": [{...}]}]}

#include "features/ftue/EasyRacesManager.h"

#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct EasyRacesContent {
    // Indexed by the season number itself (entries below the first supported season are empty).
    std::vector<EasyRacesConfigWrapper> defaultConfigs;
    std::vector<EasyRacesConfigsCollection> configs;
    std::vector<LocalRaceConfig> defaultRaceSetups;
    std::vector<EasyRacesCollection> raceSetups;

    // The seasons the file gives, in file order.
    std::vector<int> seasons;

    void ApplyTo(EasyRacesManager& manager) const;
};

// The content of a file's text; none, with the reason (the season and the entry), when it does
// not read or an entry is unusable: a season below the first supported one or given twice, a
// configuration that is not valid, a phase naming no race setup of its season, a race setup
// without a name or a track.
std::optional<EasyRacesContent> ReadEasyRacesContent(const std::string& text, std::string& error);

}  // namespace pitlune
