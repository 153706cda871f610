#pragma once
// `pitlune-client race`: the qualifying step's own widgets as the run composes them. It fills
// the flow's `qualifying` hooks (the track's strong stats from the save's onboarding flag and the
// match's track, the qualifying cameras made for each race as its qualifying screen comes in, the
// tutorial's state, the feature races' race panels of the game's row, the track-info markers of
// the track list), lays out the world map's globe from the track list's countries and brings it
// in and out with its overlay, and prints what each of these showed as its screen leaves.

#include "race/ui/RaceFlowScreens.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace kiln {
class CameraBrain;
}

namespace QZSimulation {
class QualifyingCameraManager;
class QualifyingViewpoints;
struct FullTrackList;
}

namespace pitlune {
class UIMatchmakingGlobeOverlay;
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
    ~RaceRunQualifying();
    RaceRunQualifying(const RaceRunQualifying&) = delete;
    RaceRunQualifying& operator=(const RaceRunQualifying&) = delete;

    // The run's overlay hooks: the globe comes in and goes with its overlay.
    void OverlayOpened(OverlayNames overlay);
    void OverlayClosed(OverlayNames overlay);
    // After all frame updates: the globe's spin and turn while it is open.
    void LateUpdate();
    // A screen has come in (the qualifying screen: its cameras made for the race and switched
    // on), or is about to leave (what its widgets showed is printed).
    void Entered(RaceFlowScreen& screen);
    void Leaving(RaceFlowScreen& screen);

    const UIMatchmakingGlobeOverlay* Globe() const { return m_globe.get(); }
    // The qualifying cameras' brain while the qualifying screen is in and shows them (none otherwise).
    const kiln::CameraBrain* ShownCameras() const;

private:
    void Print(std::string_view line) const;
    RaceFlowServices& m_flow;
    RaceRunQualifyingFacts m_facts;
    std::shared_ptr<const QZSimulation::FullTrackList> m_tracks;
    std::unique_ptr<UIMatchmakingGlobeOverlay> m_globe;
    bool m_globeOpen = false;
    std::size_t m_globeMarkers = 0;
    std::unique_ptr<QZSimulation::QualifyingCameraManager> m_cameras;
    std::unique_ptr<QZSimulation::QualifyingViewpoints> m_viewpoints;
    // The screens while current (null otherwise), and what their widgets showed meanwhile.
    UITrackLoadingScreen* m_trackLoading = nullptr;
    UIAutoQualifyingScreen* m_qualifying = nullptr;
    UIRaceScreen* m_raceScreen = nullptr;
    std::optional<double> m_bannerShownAt;
    std::optional<double> m_waitingForRivalAt;
    bool m_challengesPanelShown = false;
    bool m_miniRankingShown = false;
};

// Fills the flow's qualifying hooks and makes the globe; the result lives as long as the flow's screens.
std::unique_ptr<RaceRunQualifying> ComposeQualifyingHooks(RaceFlowServices& flow, RaceRunQualifyingFacts facts);

}  // namespace pitlune::client
