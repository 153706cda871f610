#pragma once
// `pitlune-client race`: what the qualifying step's own parts (features/race's
// RaceQualifyingParts: the flow's qualifying hooks, the track loading globe, the qualifying
// cameras) showed, printed as their overlay closes or their screen leaves.

#include "features/race/module/RaceQualifyingParts.h"
#include "race/ui/RaceFlowScreens.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace kiln {
class CameraBrain;
}

namespace pitlune::client {

struct RaceRunQualifyingFacts {
    // The run's game time, `Game.Race` and the match's manager (its request holds the track).
    std::function<double()> now;
    std::function<QZSimulation::ClientRace*()> race;
    QZSimulation::MatchMakingManager* manager = nullptr;
    // On the booted game (its save and simulation data); else the program's own composition.
    bool booted = false;
    std::ostream* out = nullptr;
    bool quiet = false;
};

class RaceRunQualifying {
public:
    RaceRunQualifying(RaceFlowServices& flow, RaceRunQualifyingFacts facts);
    RaceRunQualifying(const RaceRunQualifying&) = delete;
    RaceRunQualifying& operator=(const RaceRunQualifying&) = delete;

    // The run's overlay hooks: the globe comes in and goes with its overlay.
    void OverlayOpened(OverlayNames overlay);
    void OverlayClosed(OverlayNames overlay);
    void LateUpdate() { m_parts.LateUpdate(); }
    // A screen has come in, or is about to leave (what its widgets showed is printed).
    void Entered(RaceFlowScreen& screen);
    void Leaving(RaceFlowScreen& screen);

    const UIMatchmakingGlobeOverlay* Globe() const { return m_parts.Globe(); }
    const kiln::CameraBrain* ShownCameras() const { return m_parts.ShownCameras(); }

private:
    void Print(std::string_view line) const;
    RaceFlowServices& m_flow;
    RaceRunQualifyingFacts m_facts;
    RaceQualifyingParts m_parts;
    // The screens while current (null otherwise).
    UITrackLoadingScreen* m_trackLoading = nullptr;
    UIAutoQualifyingScreen* m_qualifying = nullptr;
    UIRaceScreen* m_raceScreen = nullptr;
};

// Fills the flow's qualifying hooks and makes the globe; the result lives as long as the flow's screens.
std::unique_ptr<RaceRunQualifying> ComposeQualifyingHooks(RaceFlowServices& flow, RaceRunQualifyingFacts facts);

}  // namespace pitlune::client
