#pragma once
// The qualifying step's own parts beside its screens: the flow's `qualifying` hooks (the track's
// strong stats from the save's onboarding flag and the match's track, the qualifying cameras made
// for each race as its qualifying screen comes in, the tutorial's state, the feature races' race
// panels of the race events row, the track-info markers of the track list), and the track loading
// step's world map: a globe with a marker for every country the track list races in, in and out
// with its overlay. What the widgets showed is kept for their readers. The game's race flow
// (RaceFlowInGame) and `pitlune-client race` compose them alike.
//
//     RaceQualifyingParts parts(flow, facts);   // after the flow's screens are made
//     parts.OverlayOpened(name);                // the flow's openOverlay / closeOverlay
//     parts.Entered(screen); parts.Leaving(screen);
//     parts.LateUpdate();                       // each frame, after all frame updates

#include "race/ui/RaceFlowScreens.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class CameraBrain;
}

namespace QZSimulation {
class ClientRace;
class MatchMakingManager;
class QualifyingCameraManager;
class QualifyingViewpoints;
struct FullTrackList;
}  // namespace QZSimulation

namespace pitlune {

class UIMatchmakingGlobeOverlay;

class RaceQualifyingParts {
public:
    struct Facts {
        // The game time of the flow's frames, `Game.Race` and the match's manager (its request
        // holds the track).
        std::function<double()> now;
        std::function<QZSimulation::ClientRace*()> race;
        std::function<const QZSimulation::MatchMakingManager*()> manager;
        // The track list: the game's simulation data's (else, or without one, the app's file).
        bool gameTracks = false;
    };
    // What the globe showed as its overlay last closed.
    struct GlobeShown {
        std::size_t markers = 0;
        std::string country;
        std::string marker;  // empty: none shown
        float zoom = 0.0f;
    };

    RaceQualifyingParts(RaceFlowServices& flow, Facts facts);
    ~RaceQualifyingParts();
    RaceQualifyingParts(const RaceQualifyingParts&) = delete;
    RaceQualifyingParts& operator=(const RaceQualifyingParts&) = delete;

    // The flow's overlay hooks: the globe comes in and goes with its overlay.
    void OverlayOpened(OverlayNames overlay);
    void OverlayClosed(OverlayNames overlay);
    // After all frame updates: the globe's spin and turn while it is open; when the flying-lap
    // banner and the waiting-for-rival indicator first showed.
    void LateUpdate();
    // A screen has come in (the qualifying screen: its cameras made for the race and switched
    // on), or is about to leave.
    void Entered(RaceFlowScreen& screen);
    void Leaving(RaceFlowScreen& screen);

    const UIMatchmakingGlobeOverlay* Globe() const { return m_globe.get(); }
    bool GlobeOpen() const { return m_globeOpen; }
    std::size_t GlobeMarkers() const { return m_globeMarkers; }
    const std::optional<GlobeShown>& LastGlobe() const { return m_lastGlobe; }
    // The qualifying cameras' brain while the qualifying screen is in and shows them (none otherwise).
    const kiln::CameraBrain* ShownCameras() const;
    // Since the qualifying screen, or the race screen, last came in: when the banner, or the
    // waiting indicator, first showed (game time); whether the feature race's panels showed.
    const std::optional<double>& BannerShownAt() const { return m_bannerShownAt; }
    const std::optional<double>& WaitingForRivalAt() const { return m_waitingForRivalAt; }
    bool ChallengesPanelShown() const { return m_challengesPanelShown; }
    bool MiniRankingShown() const { return m_miniRankingShown; }

private:
    RaceFlowServices& m_flow;
    Facts m_facts;
    std::shared_ptr<const QZSimulation::FullTrackList> m_tracks;
    std::unique_ptr<UIMatchmakingGlobeOverlay> m_globe;
    bool m_globeOpen = false;
    std::size_t m_globeMarkers = 0;
    std::optional<GlobeShown> m_lastGlobe;
    std::unique_ptr<QZSimulation::QualifyingCameraManager> m_cameras;
    const QZSimulation::ClientRace* m_camerasOf = nullptr;
    std::unique_ptr<QZSimulation::QualifyingViewpoints> m_viewpoints;
    // The screens while current (null otherwise).
    UIAutoQualifyingScreen* m_qualifying = nullptr;
    UIRaceScreen* m_raceScreen = nullptr;
    std::optional<double> m_bannerShownAt;
    std::optional<double> m_waitingForRivalAt;
    bool m_challengesPanelShown = false;
    bool m_miniRankingShown = false;
};

}  // namespace pitlune
