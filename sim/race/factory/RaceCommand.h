#pragma once
// The command-line race: one race run headless from a design data folder, its classification
// and summary printed as a table or as JSON. Separate from the program's argument parsing so
// the tests can run it as the program does. Bad input (a missing folder, an unreadable
// document, an unknown series, track or loadout) ends with exit code 1 and one line on the
// error stream; stdout then stays empty.

#include "base/Determinism.h"
#include "sim/cars/ServerCar.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QZSimulation {

struct RaceCommandOptions {
    // The design data folder; empty: the first of DataFolderCandidates that exists.
    std::string DataFolder;
    std::vector<std::string> DataFolderCandidates;
    int32_t Series = 1;         // 1-based, as the design data names the series
    std::string Track = "1";    // a 1-based position in the series, a track data id or a circuit name
    int32_t Seed = 1;
    std::optional<int32_t> Laps;  // none: the track's lap count
    // Test loadout names: the player's, then optionally the rival's (else the series' bot).
    std::vector<std::string> Loadouts;
    // The AI teams: "auto" (the grand-prix field of the series' tier, ten teams), "duels"
    // (the track's duel field), or a grand-prix field by tier: "junior", "challenger",
    // "contender", "champion".
    std::string Field = "auto";
    bool Json = false;
    bool ShowProgress = false;  // progress lines on the error stream
    bool Verbose = false;       // the race's own log on the error stream
};

class RaceCommand {
public:
    // The most laps a race can end with.
    static constexpr int32_t k_maxLaps = ServerCar::k_mostRaceLaps;

    // The exit code: 0 after a race, 1 for bad input or a race that failed.
    static int Run(const RaceCommandOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace QZSimulation
