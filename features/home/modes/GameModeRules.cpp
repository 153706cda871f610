/*
 * Two pure decisions over plain flags: the answers depend on the arguments alone, and nothing else
 * is read or changed.
 */
#include "features/home/modes/GameModeRules.h"

namespace pitlune {

GameModePanels DecideGameModePanels(const GameModePanelsInputs& in) {
    GameModePanels out;
    out.IsGPActive = !in.FtueInProgress && (in.RaceWeekendActive || in.RaceWeekendScheduled);
    const bool featureRaces = in.FeatureRacesEnabled && !in.FtueInProgress;
    out.FeatureRacesPanel = featureRaces;
    // The two panels exclude each other. With both flags on, only feature races show; during the
    // FTUE featureRaces is false, so SpinnersEnabled alone decides.
    out.SpinnersPanel = in.SpinnersEnabled && !featureRaces;
    return out;
}

RaceWeekendChoice DecideRaceWeekendChoice(const RaceWeekendChoiceInputs& in) {
    if (in.HasResultsToShow) return RaceWeekendChoice::ShowResults;
    if (in.ButtonEnabled) {
        if (in.Registered) return RaceWeekendChoice::RaceWeekendScreen;
        if (in.SeenRules && (in.SeenLoadoutChallengeRules || !in.HasLoadoutChallenges)) {
            return RaceWeekendChoice::DifficultyScreen;
        }
        return RaceWeekendChoice::RulesPopup;
    }
    return in.CurrentExistsAndNotFinished ? RaceWeekendChoice::NoEntryPopup : RaceWeekendChoice::Nothing;
}

}  // namespace pitlune
