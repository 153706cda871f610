// The matchmaking row's race reports to the game's collector: a race's end with its reason and
// result ("Race.Complete"), a live race lost before its finish ("Connection.Abort") and a race
// left unresolved ("Race.Unresolved"); and the race's match id, which "Race.Complete" names.
#include "app/game/Game.h"
#include "features/game_rows/MatchMakingRow.h"
#include "features/platform_rows/PlatformCollector.h"
#include "race/live/ClientRace.h"

#include <string>

namespace pitlune {

namespace {

Quarn::Analytics::RaceResult AnalyticsResult(RaceResult result) {
    switch (result) {
        case RaceResult::PlayerWon: return Quarn::Analytics::RaceResult::PlayerWon;
        case RaceResult::RivalWon: return Quarn::Analytics::RaceResult::RivalWon;
        case RaceResult::Draw: break;
    }
    return Quarn::Analytics::RaceResult::Draw;
}

}  // namespace

rows::MatchMakingAnalyticsHooks MakeMatchMakingAnalytics(CollectorLookup collector) {
    rows::MatchMakingAnalyticsHooks hooks;
    hooks.raceComplete = [collector](std::string_view reason, RaceResult result) {
        Quarn::Analytics::GameAnalyticsCollector* target = collector();
        if (target == nullptr) return;
        // The event reads why the race ended; a new search clears it.
        target->RaceEndReason = std::string(reason);
        target->RaceComplete(AnalyticsResult(result));
    };
    hooks.raceDisconnected = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->RaceDisconnect();
    };
    hooks.unresolvedRace = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->LogPlayerUnresolvedRace();
    };
    return hooks;
}

void ConnectMatchMakingAnalytics() { rows::SetMatchMakingAnalytics(MakeMatchMakingAnalytics(GameCollector)); }

std::optional<std::string> CurrentRaceMatchId() {
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (race == nullptr) return std::nullopt;
    return race->MatchID;
}

}  // namespace pitlune
