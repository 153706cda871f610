#pragma once
// The search for a race weekend race, started when the entry-fee popup confirms a race: the
// game's matchmaking manager asks the backend's race weekend matchmaking path for a race of the
// event (the wager is the player's tier's race price); the race it finds then runs like any race
// the manager found. The program composes no matchmaking screen, so the popup starts the search
// itself where the screen would start it on showing.

#include <cstdint>
#include <optional>

namespace pitlune::rows {

// The searches started this process and how the last one ended (none while it runs).
struct RaceWeekendRaceSearches {
    int32_t started = 0;
    int32_t refused = 0;  // no matchmaking manager, or it could not start one
    std::optional<bool> lastFound;
};

// Starts the search; false (and counted as refused) without a manager that may start one.
bool StartRaceWeekendRaceSearch();
const RaceWeekendRaceSearches& RaceWeekendRaceSearchesSoFar();

}  // namespace pitlune::rows
