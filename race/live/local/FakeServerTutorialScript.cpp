// The practice race's script: the first-run race has no connection or qualifying modes, so the
// steps that reach the grid and the start move it. The host keeps ticking it from its start; the
// countdown is held by the host's pause until the guide lets the race go.

#include "race/live/local/FakeServer.h"

#include <algorithm>
#include <numeric>

namespace QZSimulation {

bool FakeServer::SetUpTutorialRace() {
    if (!m_race || !m_race->IsFtue()) {
        Log(ClientRaceLogLevel::Error, "[FTUE] No practice race to set up on the grid.");
        return false;
    }
    if (m_race->Mode() != pitlune::RaceMode::None) {
        Log(ClientRaceLogLevel::Warning, "[FTUE] The practice race is already past its grid; the set-up is ignored.");
        return false;
    }
    // Car 0 is the safety car: the grid is every other car in car order.
    std::vector<int32_t> grid(static_cast<std::size_t>(std::max(m_race->Cars->NumCars() - 1, 0)));
    std::iota(grid.begin(), grid.end(), 1);
    m_race->OverrideGridPositions(grid);
    m_race->ChangeMode(pitlune::RaceMode::RaceCountdown);
    DebugPause = true;
    return true;
}

bool FakeServer::StartTutorialRace() {
    if (!m_race || !m_race->IsFtue()) {
        Log(ClientRaceLogLevel::Error, "[FTUE] No practice race to start.");
        return false;
    }
    if (m_race->Mode() == pitlune::RaceMode::None) {
        Log(ClientRaceLogLevel::Warning, "[FTUE] The practice race was started before its grid was set up; setting it up now.");
        if (!SetUpTutorialRace()) return false;
    }
    DebugPause = false;
    return true;
}

}  // namespace QZSimulation
