// The objectives manager's and screens' analytics reports, handed to the game's collector.
#include "features/progression/module/ObjectiveScreensRow.h"

#include "app/game/Game.h"
#include "features/progression/objectives/ObjectivesManager.h"

namespace pitlune {

namespace {

// A value outside the three cases leaves the switch and is reported as "Daily", so the result is
// never null.
const char* RefreshName(Objectives::RefreshType refresh) {
    switch (refresh) {
        case Objectives::RefreshType::Daily: return "Daily";
        case Objectives::RefreshType::Weekly: return "Weekly";
        case Objectives::RefreshType::Special: return "Special";
    }
    return "Daily";
}

}  // namespace

// Copies the objective into plain fields for the collector. Title and description go as their
// localisation keys, not as the text the player reads.
Quarn::Analytics::ObjectiveFacts ObjectiveFactsOf(const Objectives::Objective& objective) {
    Quarn::Analytics::ObjectiveFacts facts;
    facts.id = objective.ObjectiveId.ToString();
    facts.refreshType = RefreshName(objective.Refresh);
    facts.title = objective.TitleLocKey;
    facts.description = objective.DescriptionLocKey;
    facts.points = objective.ObjectivePoints;
    facts.trophies = objective.GetNumPitPassTrophiesRewarded();
    facts.target = objective.RequiredProgress;
    // An objective without a progress record is reported with progress 0; the test keeps the null
    // pointer from being read.
    facts.progress = objective.Progress ? objective.Progress->Current : 0;
    return facts;
}

// Each hook keeps its own copy of the lookup and calls it when the event happens, not here. The
// hooks can therefore be made before a collector exists, and an event that finds none is dropped
// rather than queued.
Objectives::ObjectivesAnalyticsHooks MakeObjectivesAnalytics(CollectorLookup collector) {
    Objectives::ObjectivesAnalyticsHooks hooks;
    hooks.objectiveCompleted = [collector](const Objectives::Objective& objective, Objectives::ClaimMethod method) {
        if (auto* target = collector()) target->LogObjectiveCompleted(ObjectiveFactsOf(objective), Objectives::ClaimMethodName(method));
    };
    hooks.currencyClaimed = [collector](const Objectives::Objective& objective, Objectives::ClaimMethod method) {
        if (auto* target = collector())
            target->LogObjectivesCurrencyClaimed(ObjectiveFactsOf(objective), Objectives::ClaimMethodName(method));
    };
    hooks.pointsToCoins = [collector](const base::Guid& campaignId, int64_t points, int64_t coins) {
        if (auto* target = collector()) target->LogObjectivesPointsToCoins(campaignId, points, coins);
    };
    hooks.narrativePopupOpened = [collector](const Objectives::Objective& objective) {
        if (auto* target = collector()) target->LogObjectivesNarrativePopupOpened(ObjectiveFactsOf(objective));
    };
    return hooks;
}

// Sets the hooks once, on the manager present at the call. If there is none, or it is of another
// type, the cast gives null and nothing is connected, so call this after the manager is in place.
void ConnectObjectivesAnalytics() {
    if (auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager()))
        objectives->SetAnalyticsHooks(MakeObjectivesAnalytics(GameCollector));
}

}  // namespace pitlune
