#include "features/race/module/RaceQualifyingParts.h"

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "features/collection/cards/CarStatNames.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "platform/data/ClientFolders.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/QualifyingCameras.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

namespace {

// The track list the game's simulation data holds; without it the app's list, read as the game
// reads it.
std::shared_ptr<const QZSimulation::FullTrackList> TrackListOf(bool gameTracks) {
    if (gameTracks) {
        if (auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager()))
            if (simData->GetFullTrackList()) return simData->GetFullTrackList();
    }
    static const std::shared_ptr<const QZSimulation::FullTrackList> list =
        QZSimulation::FullTrackList::Load(clientfolders::InSource("/data/client/FullTrackList.json"));
    return list;
}

}  // namespace

RaceQualifyingParts::RaceQualifyingParts(RaceFlowServices& flow, Facts facts)
    : m_flow(flow), m_facts(std::move(facts)), m_tracks(TrackListOf(m_facts.gameTracks)) {
    QualifyingFlowHooks& hooks = m_flow.qualifying;
    // The strong stats: the save's onboarding flag (no save: not seen), the match's track, the
    // stats' localised names and the HUD palette's stat icons.
    hooks.strongStats.hasSeenTrackProfilesOnboarding = [] {
        return SaveManager::HasInstance() && SaveManager::Current() != nullptr && SaveManager::Current()->m_hasSeenTrackProfilesOnboarding;
    };
    hooks.strongStats.trackData = [this]() -> const ServerTrackData* {
        const QZSimulation::MatchMakingManager* manager = m_facts.manager ? m_facts.manager() : nullptr;
        const auto* request = manager ? manager->CurrentMatchRequest() : nullptr;
        return request && request->TrackData ? request->TrackData->ServerTrackData.get() : nullptr;
    };
    hooks.strongStats.statName = [this](ECarStat stat) {
        const std::string key = CarStatNameKey(stat);
        return m_flow.localise ? m_flow.localise(key) : key;
    };
    hooks.strongStats.palette = &hud::HudPalette();
    // The qualifying cameras of the race now qualifying (made as its screen comes in).
    // The cameras of a race that has gone are none (they hold their race).
    hooks.cameras.cameras = [this]() -> QZSimulation::QualifyingCameraManager* {
        const QZSimulation::ClientRace* race = m_facts.race ? m_facts.race() : nullptr;
        return race != nullptr && race == m_camerasOf ? m_cameras.get() : nullptr;
    };
    hooks.waitingForRival.ftueRunning = [] { return WidgetServices::IsFtueRunning(); };
    // The feature races' panels are the race events row's, which sets them up and hears their
    // progress itself: the screen only shows them and refocuses the panel on a driver switch.
    auto& panels = hooks.featureRacePanels;
    panels.hasChallengesPanel = [] { return rows::ShownFeatureRaceRacePanels() != nullptr; };
    panels.showChallengesPanel = [this](bool shown) { m_challengesPanelShown = shown; };
    panels.showMiniRanking = [this](bool shown) { m_miniRankingShown = shown; };
    panels.updateFocusedDriver = [](int32_t driver) {
        if (auto* shown = rows::ShownFeatureRaceRacePanels()) shown->SelectDriver(driver);
    };
    panels.selectedDriver = [] { return QZSimulation::RaceManager::SelectedDriver; };
    hooks.trackInfos = [this]() -> std::unique_ptr<UITrackLoadingTrackInfos> {
        if (!m_tracks) return nullptr;
        return std::make_unique<UITrackLoadingTrackInfos>(UITrackLoadingTrackInfos::Services{m_flow.logError, m_flow.log},
                                                          TrackInfosOf(*m_tracks));
    };
    // The world map: a marker for every country the track list races in.
    if (m_tracks) {
        const TrackLoadingGlobeComposition composition = ComposeTrackLoadingGlobe(GlobeCountriesOf(*m_tracks));
        m_globeMarkers = composition.markers.size();
        m_globe = MakeTrackLoadingGlobe({m_facts.now, m_flow.logError, m_flow.logError}, composition);
    }
}

RaceQualifyingParts::~RaceQualifyingParts() = default;

void RaceQualifyingParts::OverlayOpened(OverlayNames overlay) {
    if (overlay != OverlayNames::MatchmakingGlobeOverlay || !m_globe || m_globeOpen) return;
    m_globeOpen = true;
    m_globe->TransitionIn();
}

void RaceQualifyingParts::OverlayClosed(OverlayNames overlay) {
    if (overlay != OverlayNames::MatchmakingGlobeOverlay || !m_globe || !m_globeOpen) return;
    m_globeOpen = false;
    m_lastGlobe = GlobeShown{m_globeMarkers, UIMatchmakingGlobeOverlay::CountryCode, m_globe->ShownMarker().value_or(""), m_globe->Zoom()};
    m_globe->TransitionOut();
}

const kiln::CameraBrain* RaceQualifyingParts::ShownCameras() const {
    const QZSimulation::ClientRace* race = m_facts.race ? m_facts.race() : nullptr;
    if (race == nullptr || race != m_camerasOf) return nullptr;
    return m_qualifying && m_cameras && m_cameras->IsActive ? &m_cameras->m_qualifyCameraBrain : nullptr;
}

void RaceQualifyingParts::LateUpdate() {
    if (m_globe && m_globeOpen) m_globe->LateUpdate();
    const double now = m_facts.now ? m_facts.now() : 0.0;
    if (m_qualifying && !m_bannerShownAt && m_qualifying->LapStartBanner().Shown()) m_bannerShownAt = now;
    if (m_raceScreen && !m_waitingForRivalAt && m_raceScreen->WaitingForRival() && m_raceScreen->WaitingForRival()->Shown())
        m_waitingForRivalAt = now;
}

void RaceQualifyingParts::Entered(RaceFlowScreen& screen) {
    switch (screen.Name()) {
        case ScreenNames::QualifyingScreen: {
            m_qualifying = static_cast<UIAutoQualifyingScreen*>(&screen);
            m_bannerShownAt.reset();
            // The race's qualifying cameras on the flow's clock, switched on as the screen is in.
            QZSimulation::ClientRace* race = m_facts.race ? m_facts.race() : nullptr;
            m_cameras.reset();
            m_camerasOf = race;
            if (race) {
                QZSimulation::QualifyingCameraManager::Services services;
                services.unscaledNow = [this] { return static_cast<float>(m_facts.now ? m_facts.now() : 0.0); };
                m_cameras = std::make_unique<QZSimulation::QualifyingCameraManager>(*race, std::move(services));
                // Its viewpoints: the overview of the start line and the trackside view.
                if (!m_viewpoints) m_viewpoints = std::make_unique<QZSimulation::QualifyingViewpoints>();
                m_viewpoints->Attach(*m_cameras);
            }
            m_qualifying->EnableQualifyingCamera();
            break;
        }
        case ScreenNames::RaceScreen:
            m_raceScreen = static_cast<UIRaceScreen*>(&screen);
            m_waitingForRivalAt.reset();
            break;
        default: break;
    }
}

void RaceQualifyingParts::Leaving(RaceFlowScreen& screen) {
    if (&screen == m_qualifying) m_qualifying = nullptr;
    if (&screen == m_raceScreen) m_raceScreen = nullptr;
}

}  // namespace pitlune
