#pragma once
// The game-mode screen's decisions: which panels show and where the race weekend button leads.

#include <cstdint>

namespace pitlune {

struct GameModePanelsInputs {
    bool FtueInProgress = false;
    bool RaceWeekendActive = false;
    bool RaceWeekendScheduled = false;
    bool FeatureRacesEnabled = false;
    bool SpinnersEnabled = false;
};

struct GameModePanels {
    bool IsGPActive = false;
    bool FeatureRacesPanel = false;
    bool SpinnersPanel = false;
};

GameModePanels DecideGameModePanels(const GameModePanelsInputs& in);

enum class RaceWeekendChoice : int32_t {
    ShowResults, RaceWeekendScreen, DifficultyScreen, RulesPopup, NoEntryPopup, Nothing
};

struct RaceWeekendChoiceInputs {
    bool HasResultsToShow = false;
    bool ButtonEnabled = false;
    bool Registered = false;
    bool SeenRules = false;
    bool SeenLoadoutChallengeRules = false;
    bool HasLoadoutChallenges = false;
    bool CurrentExistsAndNotFinished = false;
};

// The matchmaking mode turns Remote for every choice but ShowResults.
RaceWeekendChoice DecideRaceWeekendChoice(const RaceWeekendChoiceInputs& in);

}  // namespace pitlune
