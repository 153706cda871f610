/*
 * Starts the matchmaking search for a race weekend race and keeps process-wide counts of started
 * and refused tries; the search's answer later writes found or not found into the same record,
 * which callers read through RaceWeekendRaceSearchesSoFar.
 */
#include "features/race_weekends/module/RaceWeekendRaceSearch.h"

#include "app/game/Game.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/matchmaking/MatchmakeType.h"

namespace pitlune::rows {

namespace race_weekend_race_search {

constexpr const char* kRaceWeekendRaceSearchSection = "RaceWeekendRaceSearch";

RaceWeekendRaceSearches& Searches() {
    static RaceWeekendRaceSearches searches;
    return searches;
}

}  // namespace race_weekend_race_search

bool StartRaceWeekendRaceSearch() {
    RaceWeekendRaceSearches& searches = race_weekend_race_search::Searches();
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    // The cast gives null both without matchmaking and for a manager of another type, so either
    // case counts as refused.
    if (manager == nullptr || !manager->CanStartMatchmaking()) {
        ++searches.refused;
        QZLogUtil::LogError(race_weekend_race_search::kRaceWeekendRaceSearchSection, "The race weekend race's search could not start.");
        return false;
    }
    ++searches.started;
    // Cleared before FindMatch, so an answer given during that call is not wiped.
    searches.lastFound.reset();
    // The answer may come after the popup has gone: it lands in the process-wide record.
    manager->FindMatch(QZSimulation::MatchmakeType::GP, [](bool found) { race_weekend_race_search::Searches().lastFound = found; });
    return true;
}

const RaceWeekendRaceSearches& RaceWeekendRaceSearchesSoFar() { return race_weekend_race_search::Searches(); }

}  // namespace pitlune::rows
