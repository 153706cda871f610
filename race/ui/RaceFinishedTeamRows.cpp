/*
 * Fills a scroller's race hooks with lambdas that fetch the race anew at each call, so rows built
 * after the race has gone come out empty instead of reading a kept pointer.
 */
#include "race/ui/RaceFinishedTeamRows.h"

#include "race/live/ClientRace.h"

#include <utility>

namespace pitlune {

TeamScrollerServices RaceTeamScrollerServices(std::function<QZSimulation::ClientRace*()> race, TeamScrollerServices looks) {
    // Each hook holds its own copy of this getter; an empty function reads as no race.
    auto get = [race = std::move(race)]() -> QZSimulation::ClientRace* { return race ? race() : nullptr; };
    looks.raceExists = [get] { return get() != nullptr; };
    looks.numTeams = [get] {
        const QZSimulation::ClientRace* r = get();
        return r ? r->Cars.NumTeams() : 0;
    };
    looks.teamAtRank = [get](int32_t position) -> std::optional<TeamScrollerTeam> {
        const QZSimulation::ClientRace* r = get();
        const auto team = r ? r->Cars.GetTeamAtRank(position) : nullptr;
        if (!team) return std::nullopt;
        TeamScrollerTeam row;
        row.team = team->Team();
        row.teamIndex = team->Index();
        row.isPlayer = team->Index() == r->PlayerTeamIndex();
        // A negative rival index means no rival, so no row is marked.
        row.isRival = r->RivalTeamIndex >= 0 && team->Index() == r->RivalTeamIndex;
        row.liveScore = team->Score();
        return row;
    };
    // The finish message's scores are by team index; a message without scores, or without one at
    // that index, answers none (the row then shows the live score).
    looks.finishTeamScore = [get](int32_t teamIndex) -> std::optional<int32_t> {
        const QZSimulation::ClientRace* r = get();
        if (!r || !r->RaceFinished || !r->RaceFinished->teamScores) return std::nullopt;
        const auto& scores = *r->RaceFinished->teamScores;
        // The sign is tested before the cast, which would turn -1 into a huge index; with two
        // scores, index 2 answers none.
        if (teamIndex < 0 || static_cast<size_t>(teamIndex) >= scores.size()) return std::nullopt;
        return static_cast<int32_t>(scores[static_cast<size_t>(teamIndex)]);
    };
    return looks;
}

}  // namespace pitlune
