#pragma once
// The first run's practice race in the program. The flow's race members are filled over the
// game's local race host and client race: the grid and start of the practice race (the host's
// tutorial script), its speed, the player's tyre and track distance the steps wait on, the server
// flags through the backend and the steps' analytics events.
//
// The practice race plays on the race flow's screens. Once the flow reaches a step that acts on
// the race (its grid or its start) with no race made, the stage below takes the player to the
// track loading screen, which makes the practice match as it loads its track
// (`MakeFirstRunPracticeMatch`, the flow's `CreateTrainingMatch`), readies the player and goes on
// to the race screen, where the grid step shows. The race's end goes through the results to the
// winnings, whose Continue ends the match and takes the player home.

#include "features/ftue/FTUEManager.h"

#include <functional>
#include <string>

namespace pitlune {

// The race, step-world and backend members of the game's first-run services.
void FillPracticeRaceServices(FTUEManagerServices& services);

class PracticeRaceStage {
public:
    // What the stage reaches; the game's are filled by MakeGamePracticeRaceStage.
    struct Services {
        // Whether the game holds a race (the practice match made, or another one).
        std::function<bool()> raceMade;
        // The way to the practice race: the track loading screen.
        std::function<void()> goToTrackLoading;
        std::function<void(const std::string&)> log;
    };
    explicit PracticeRaceStage(Services services) : m_services(std::move(services)) {}

    // Once per frame, before the flow's own update.
    void Update(FTUEManager& flow);
    // The step the player was last taken to the track loading screen at (once per step).
    const std::string& RequestedAtStep() const { return m_requestedAt; }

private:
    static bool ActsOnRace(EFTUELocalFlag flag) { return flag == EFTUELocalFlag::RaceSetup || flag == EFTUELocalFlag::RaceStarted; }

    Services m_services;
    std::string m_requestedAt;
};

// The track loading screen's practice match: the flow's training match for the player's season,
// made only while the first run runs in its practice race; false when none was made.
bool MakeFirstRunPracticeMatch();

PracticeRaceStage::Services MakeGamePracticeRaceStage();

}  // namespace pitlune
