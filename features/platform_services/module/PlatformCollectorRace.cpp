// The race flow's reports to the game's collector: from the matchmaking row the search
// ("Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load.Failed"), the
// qualifying end ("Qualifying.Complete"), a race's end with its reason and result
// ("Race.Complete"), a live race lost before its finish ("Connection.Abort") and a race left
// unresolved ("Race.Unresolved"), a race weekend round-up's crate ("Crate.Get"), a boost the player equips ("Boost.Equipped"); from the race scene the track load ("Track.Load") and the race
// start counters; from the matchmaking screen its timer; and the race's match id, which
// "Race.Complete" names.
#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateRecord.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"
#include "features/platform_services/module/PlatformCollector.h"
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
    hooks.ftueCompleted = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->FtueCompleted();
    };
    hooks.raceDisconnected = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->RaceDisconnect();
    };
    hooks.unresolvedRace = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->LogPlayerUnresolvedRace();
    };
    hooks.matchmakingStarted = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->MatchmakingStart();
    };
    hooks.matchmakingInQueue = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->MatchmakingInQueue();
    };
    hooks.opponentFound = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->MatchmakingFoundOpponent();
    };
    hooks.matchmakingFailed = [collector](const std::string& reason, float seconds, std::string_view state) {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->MatchmakingFailed(reason, seconds, std::string(state));
    };
    hooks.featureRaceMatchStart = [collector](const FeatureRace& race, const FeatureRaceDifficulty& tier) {
        if (collector() != nullptr) FeatureRaceAnalyticsCollector::OnFeatureRaceMatchStart(race, tier);
    };
    hooks.qualifyingComplete = [collector] {
        if (Quarn::Analytics::GameAnalyticsCollector* target = collector()) target->QualifyingComplete();
    };
    // A race weekend's round-up crate, with its "GPRace" change context ("Crate.Get").
    hooks.crateGained = [collector](const CrateRecord& record, const std::shared_ptr<const ChangeContext>& context) {
        Quarn::Analytics::GameAnalyticsCollector* target = collector();
        const Crate* crate = record.GetCrate();
        if (target != nullptr && crate != nullptr) target->CrateGet(CrateFactsOf(*crate), context);
    };
    hooks.boostEquipped = [collector](const std::string& guid) {
        Quarn::Analytics::GameAnalyticsCollector* target = collector();
        if (target == nullptr) return;
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        target->BoostEquipped(guid, cards != nullptr ? cards->GetNumOwnedBoosts(guid) : 0);
    };
    return hooks;
}

std::function<void(std::string_view)> MakeRaceSceneAnalytics(CollectorLookup collector) {
    return [collector](std::string_view what) {
        Quarn::Analytics::GameAnalyticsCollector* target = collector();
        if (target == nullptr) return;
        if (what == "track load started") {
            target->TrackLoadStart();
        } else if (what == "track load finished") {
            target->TrackLoadFinish();
        } else if (what == "race started") {
            target->RaceStarted();
        }
    };
}

std::function<void(bool)> MakeMatchmakingTimerAnalytics(CollectorLookup collector) {
    return [collector](bool running) {
        Quarn::Analytics::GameAnalyticsCollector* target = collector();
        if (target == nullptr) return;
        if (running) {
            target->MatchMakingStartTimer();
        } else {
            target->MatchmakingStopTimer();
        }
    };
}

void ConnectMatchMakingAnalytics() { rows::SetMatchMakingAnalytics(MakeMatchMakingAnalytics(GameCollector)); }

std::optional<std::string> CurrentRaceMatchId() {
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (race == nullptr) return std::nullopt;
    return race->MatchID;
}

}  // namespace pitlune
