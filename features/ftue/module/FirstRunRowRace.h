#pragma once
// The first run's practice race in the program. The flow's race members are filled over the
// game's local race host and client race: the grid and start of the practice race (the host's
// tutorial script), its speed, the player's tyre and track distance the steps wait on, the server
// flags through the backend and the steps' analytics events.
//
// The program's screen manager holds no race screens, so the stage below does for the practice
// race what the track loading screen and the race scene do in a game that has them: once the
// flow reaches a step that acts on the race (its grid or its start) with no race made, it asks
// the flow for the practice match (`CreateTrainingMatch`, the track loading screen's call), hands
// the client race its track and readies the player; once the race has finished and the flow has
// left it, it ends the match and takes the player home, as the race screens do on the way back.

#include "features/ftue/FTUEManager.h"

#include <functional>
#include <memory>
#include <string>

namespace QZSimulation {
class ClientRace;
class FakeServer;
class MatchMakingManager;
}  // namespace QZSimulation

namespace pitlune {

// The race, step-world and backend members of the game's first-run services.
void FillPracticeRaceServices(FTUEManagerServices& services);

class PracticeRaceStage {
public:
    // What the stage reaches; the game's are filled by MakeGamePracticeRaceStage.
    struct Services {
        std::function<QZSimulation::MatchMakingManager*()> matchMaking;
        std::function<int()> userSeason;
        // The way back from the finished race: the home screen, unless it is current already.
        std::function<void()> goHome;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };
    explicit PracticeRaceStage(Services services) : m_services(std::move(services)) {}

    // Once per frame, before the flow's own update.
    void Update(FTUEManager& flow);
    // The step the last practice match was asked for (one request per step), for the dump.
    const std::string& RequestedAtStep() const { return m_requestedAt; }
    bool Ended() const { return m_ended; }

private:
    static bool ActsOnRace(EFTUELocalFlag flag) { return flag == EFTUELocalFlag::RaceSetup || flag == EFTUELocalFlag::RaceStarted; }
    void MakeRace(FTUEManager& flow, QZSimulation::MatchMakingManager& matchMaking);

    Services m_services;
    std::string m_requestedAt;
    std::shared_ptr<QZSimulation::ClientRace> m_race;
    bool m_ended = false;
};

PracticeRaceStage::Services MakeGamePracticeRaceStage();

}  // namespace pitlune
