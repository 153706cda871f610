#include "apps/pitlune-client/RaceRunQualifying.h"

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "features/race_weekends/ui/LoadoutChallengePanels.h"
#include "platform/data/ClientFolders.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "race/live/scene/QualifyingCameras.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/TrackLoadingGlobe.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "ui/widgets/WidgetServices.h"

#include <cstdio>
#include <sstream>

namespace pitlune::client {

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "t=%.2f s", seconds);
    return text;
}

// The track list the game's simulation data holds; the program's own composition reads the
// app's list as the game does.
std::shared_ptr<const QZSimulation::FullTrackList> TrackListOf(bool booted) {
    if (booted) {
        if (auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(pitlune::Game::SimDataManager()))
            if (simData->GetFullTrackList()) return simData->GetFullTrackList();
    }
    static const std::shared_ptr<const QZSimulation::FullTrackList> list =
        QZSimulation::FullTrackList::Load(clientfolders::InSource("/data/client/FullTrackList.json"));
    return list;
}

}  // namespace

RaceRunQualifying::RaceRunQualifying(RaceFlowServices& flow, RaceRunQualifyingFacts facts)
    : m_flow(flow), m_facts(std::move(facts)), m_tracks(TrackListOf(m_facts.booted)) {
    QualifyingFlowHooks& hooks = m_flow.qualifying;
    // The strong stats: the save's onboarding flag (no save: not seen), the match's track, the
    // stats' localised names and the HUD palette's stat icons.
    hooks.strongStats.hasSeenTrackProfilesOnboarding = [] {
        return SaveManager::HasInstance() && SaveManager::Current() != nullptr && SaveManager::Current()->m_hasSeenTrackProfilesOnboarding;
    };
    hooks.strongStats.trackData = [this]() -> const ServerTrackData* {
        const auto* request = m_facts.manager ? m_facts.manager->CurrentMatchRequest() : nullptr;
        return request && request->TrackData ? request->TrackData->ServerTrackData.get() : nullptr;
    };
    hooks.strongStats.statName = [this](ECarStat stat) {
        const std::string key = CarStatNameKey(stat);
        return m_flow.localise ? m_flow.localise(key) : key;
    };
    hooks.strongStats.palette = &hud::HudPalette();
    // The qualifying cameras of the race now qualifying (made as its screen comes in).
    hooks.cameras.cameras = [this] { return m_cameras.get(); };
    hooks.waitingForRival.ftueRunning = [] { return WidgetServices::IsFtueRunning(); };
    // The feature races' panels are the game row's, which sets them up and hears their progress
    // itself: the screen only shows them and refocuses the panel on a driver switch.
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

RaceRunQualifying::~RaceRunQualifying() = default;

void RaceRunQualifying::Print(std::string_view line) const {
    if (m_facts.out && !m_facts.quiet) *m_facts.out << line << "\n";
}

void RaceRunQualifying::OverlayOpened(OverlayNames overlay) {
    if (overlay != OverlayNames::MatchmakingGlobeOverlay || !m_globe || m_globeOpen) return;
    m_globeOpen = true;
    m_globe->TransitionIn();
}

void RaceRunQualifying::OverlayClosed(OverlayNames overlay) {
    if (overlay != OverlayNames::MatchmakingGlobeOverlay || !m_globe || !m_globeOpen) return;
    m_globeOpen = false;
    std::ostringstream line;
    char zoom[16];
    std::snprintf(zoom, sizeof zoom, "%.2f", static_cast<double>(m_globe->Zoom()));
    line << "track loading globe: " << m_globeMarkers << " country markers, turned to " << UIMatchmakingGlobeOverlay::CountryCode
         << ", marker shown " << m_globe->ShownMarker().value_or("none") << ", zoom " << zoom;
    m_globe->TransitionOut();
    Print(line.str());
    // The track loading screen closes the globe as it leaves, after its track-info marker's
    // "TransitionOut".
    if (!m_trackLoading) return;
    const UITrackLoadingTrackInfos* infos = m_trackLoading->TrackInfos();
    const auto* palette = m_flow.trackPalette ? m_flow.trackPalette() : nullptr;
    const std::string scene = palette ? palette->RaceScene() : std::string(UITrackLoadingTrackInfos::k_fallbackRaceScene);
    const auto* info = infos ? infos->Find(scene) : nullptr;
    std::ostringstream markers;
    markers << "track loading: " << (infos ? infos->Count() : 0) << " track info markers, " << scene << " "
            << (info && info->shown ? "shown" : "not shown") << ", triggers";
    if (info)
        for (const auto& trigger : info->triggers) markers << " " << trigger;
    Print(markers.str());
    m_trackLoading = nullptr;
}

const kiln::CameraBrain* RaceRunQualifying::ShownCameras() const {
    return m_qualifying && m_cameras && m_cameras->IsActive ? &m_cameras->m_qualifyCameraBrain : nullptr;
}

void RaceRunQualifying::LateUpdate() {
    if (m_globe && m_globeOpen) m_globe->LateUpdate();
    const double now = m_facts.now ? m_facts.now() : 0.0;
    if (m_qualifying && !m_bannerShownAt && m_qualifying->LapStartBanner().Shown()) m_bannerShownAt = now;
    if (m_raceScreen && !m_waitingForRivalAt && m_raceScreen->WaitingForRival() && m_raceScreen->WaitingForRival()->Shown())
        m_waitingForRivalAt = now;
}

void RaceRunQualifying::Entered(RaceFlowScreen& screen) {
    switch (screen.Name()) {
        case ScreenNames::TrackLoadingScreen: m_trackLoading = static_cast<UITrackLoadingScreen*>(&screen); break;
        case ScreenNames::QualifyingScreen: {
            m_qualifying = static_cast<UIAutoQualifyingScreen*>(&screen);
            m_bannerShownAt.reset();
            // The race's qualifying cameras on the run's clock, switched on as the screen is in.
            QZSimulation::ClientRace* race = m_facts.race ? m_facts.race() : nullptr;
            m_cameras.reset();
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

void RaceRunQualifying::Leaving(RaceFlowScreen& screen) {
    std::ostringstream line;
    switch (screen.Name()) {
        case ScreenNames::QualifyingScreen: {
            static constexpr const char* k_marks[] = {"none", "ready", "not ready"};
            const UIQualifyingStrongStatsDisplay* stats = m_qualifying ? m_qualifying->StrongStats() : nullptr;
            line << "qualifying: strong stats ";
            if (stats && stats->Shown()) line << "\"" << stats->StatA().text << "\" \"" << stats->StatB().text << "\"";
            else line << "hidden";
            line << ", rival marks " << (m_qualifying ? k_marks[static_cast<int32_t>(m_qualifying->RivalMarks().Visible())] : "none")
                 << ", flying-lap banner " << (m_bannerShownAt ? "shown at " + Seconds(*m_bannerShownAt) : std::string("not shown"));
            m_qualifying = nullptr;
            break;
        }
        case ScreenNames::RaceScreen: {
            const UIDebugToggle* toggle = m_raceScreen ? m_raceScreen->DebugToggle() : nullptr;
            line << "race screen: challenges panel " << (m_challengesPanelShown ? "shown" : "hidden") << ", mini ranking "
                 << (m_miniRankingShown ? "shown" : "hidden") << ", waiting for rival "
                 << (m_waitingForRivalAt ? "shown at " + Seconds(*m_waitingForRivalAt) : std::string("not shown")) << ", driver controls "
                 << (toggle && !toggle->IsUIEnabled() ? "switched off" : "on");
            m_raceScreen = nullptr;
            break;
        }
        default: return;
    }
    Print(line.str());
}

std::unique_ptr<RaceRunQualifying> ComposeQualifyingHooks(RaceFlowServices& flow, RaceRunQualifyingFacts facts) {
    return std::make_unique<RaceRunQualifying>(flow, std::move(facts));
}

}  // namespace pitlune::client
