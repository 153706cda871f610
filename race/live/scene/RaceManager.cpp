/*
 * Connects race happenings to scene events and carries a track scene from load to ready and back.
 * TrackLoader only starts a scene swap; its Update then polls until the new scene's RaceManager
 * appears, prepares that manager through Setup and calls the ready callback. RaceManager turns
 * switched drivers, removed cars and finished laps into camera focus and routed events. Services
 * are optional callbacks tested before use, and a missing one usually skips its step.
 */
#include "race/live/scene/RaceManager.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"

#include "sim/cars/TrackLayout.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <string>

namespace QZSimulation {

using pitlune::RaceMode;

RaceManager* RaceManager::s_instance = nullptr;
// Static, so the selection outlives any one RaceManager and carries over to the next race scene.
int32_t RaceManager::SelectedDriver = 0;

RaceManager::RaceManager(Services services) : m_services(std::move(services)) {}

RaceManager::~RaceManager() {
    OnDisable();
    // Only the registered instance clears the pointer, so destroying another one leaves it intact.
    if (s_instance == this) s_instance = nullptr;
}

void RaceManager::LogError(std::string_view text) const {
    if (m_services.logError) m_services.logError(text);
}

void RouteRaceSceneEvent(pitlune::EventRouter& router, RaceSceneEvent event, const std::vector<int32_t>& payload) {
    // Events that carry a single number take the first payload entry, or 0 when the payload is
    // empty.
    const int32_t first = payload.empty() ? 0 : payload.front();
    switch (event) {
        case RaceSceneEvent::TrackSet: router.RouteEvent(pitlune::QZEventCode::TrackSet); break;
        case RaceSceneEvent::RaceStarted: router.RouteEvent(pitlune::MultiplayerEventCode::RaceStarted); break;
        case RaceSceneEvent::SwitchDriver: router.RouteEvent(pitlune::MultiplayerEventCode::SwitchDriver, first); break;
        case RaceSceneEvent::EndDriverFeedback: router.RouteEvent(pitlune::MultiplayerEventCode::EndDriverFeedback, first); break;
        case RaceSceneEvent::ImportantDriverFinished: router.RouteEvent(pitlune::QZEventCode::ImportantDriverFinished, payload); break;
        case RaceSceneEvent::DriverFinished: router.RouteEvent(pitlune::QZEventCode::DriverFinished, payload); break;
    }
}

void RaceManager::Route(RaceSceneEvent event, std::vector<int32_t> payload) const {
    if (m_services.route) m_services.route(event, std::move(payload));
}

void RaceManager::OnEnable() {
    // The first enabled manager keeps the slot. It is registered even when the race check below
    // fails, but is then not subscribed.
    if (!s_instance) s_instance = this;
    if (!m_services.raceExists || !m_services.raceExists()) {
        LogError("Track has been loaded but Game.Race is null");
        return;
    }
    m_subscribed = true;
}

void RaceManager::OnDisable() { m_subscribed = false; }

// Bakes the layout before applying the custom splines and reports the track last, also when there
// is no layout to bake. m_setupLog records the order of the steps taken. An override of 0 still
// counts as given, because the optional is tested and not its value.
void RaceManager::Setup(std::optional<float> overrideSpans) {
    m_setupLog.clear();
    m_carsSpawnParent = "Cars";
    m_setupLog.emplace_back("Cars");
    if (m_track && m_track->layout) {
        if (overrideSpans) {
            m_track->layout->BakeWithCustomSpans(*overrideSpans);
            m_setupLog.emplace_back("BakeWithCustomSpans");
        } else {
            m_track->layout->Bake();
            m_setupLog.emplace_back("Bake");
        }
        m_track->ApplyCustomSplines();
        m_setupLog.emplace_back("ApplyCustomSplines");
    }
    if (m_services.onTrackLoaded) m_services.onTrackLoaded(m_clientTrack);
    m_setupLog.emplace_back("OnTrackLoaded");
}

void RaceManager::SetCameraMode(CameraController::CameraMode mode) {
    // A call before the controller exists is logged and dropped; the mode is not kept for later.
    if (!m_cameraController) {
        LogError("SetCameraMode called too early! Instance: " + std::string(s_instance ? "RaceManager" : "null") +
                 ", CameraController: null");
        return;
    }
    m_cameraController->SetCameraMode(mode, -1);
    m_cameraController->SwitchToAerialCamera(false);
}

void RaceManager::OnSwitchDriver(int32_t driverIndex) {
    if (driverIndex == SelectedDriver) return;
    // Stored before the mode check, so a driver chosen outside a race is remembered although the
    // camera does not move.
    SelectedDriver = driverIndex;
    const RaceMode mode = m_services.raceMode ? m_services.raceMode() : RaceMode::None;
    if (!Helpers::ETyreTypeExtensions::IsInRaceOrStartingRace(mode)) return;
    const std::optional<CarInfo> car = m_services.localPlayerCar ? m_services.localPlayerCar(driverIndex) : std::nullopt;
    if (car && focusCar) focusCar(car->carIndex);
}

// When the selected driver's car leaves the track, asks for a switch to the team-mate if that one
// is still running. SelectedDriver itself changes only when OnSwitchDriver is called.
void RaceManager::OnCarRemovedFromTrack(const CarInfo& car) {
    if (!car.localPlayer || car.driverIndex != SelectedDriver) return;
    // Relies on the driver indices being 0 and 1: 0 gives 1, and 1 gives 0.
    const int32_t other = 1 - car.driverIndex;
    const std::optional<CarInfo> otherCar = m_services.localPlayerCar ? m_services.localPlayerCar(other) : std::nullopt;
    if (otherCar && !otherCar->retired) Route(RaceSceneEvent::SwitchDriver, {otherCar->driverIndex});
}

void RaceManager::OnRaceStarted() {
    if (m_services.analytics) m_services.analytics("race started");
    Route(RaceSceneEvent::RaceStarted);
}

void RaceManager::OnCarHasFinishedLap(int32_t carIndex) {
    const std::optional<CarInfo> car = m_services.carByIndex ? m_services.carByIndex(carIndex) : std::nullopt;
    if (!car) return;
    const RaceMode mode = m_services.raceMode ? m_services.raceMode() : RaceMode::None;
    // This is called for every finished lap, so finishedRace filters out all but those that end a
    // car's race.
    if (!Helpers::ETyreTypeExtensions::IsInRace(mode) || !car->finishedRace) return;
    // Listeners read this by position: driver 1 with rank 3 in car 7 gives {1, 3, 7}.
    const std::vector<int32_t> payload{car->driverIndex, car->raceRank, car->carIndex};
    Route(RaceSceneEvent::EndDriverFeedback, {car->driverIndex});
    Route(RaceSceneEvent::DriverFinished, payload);
    if (car->playerOrRival) Route(RaceSceneEvent::ImportantDriverFinished, payload);
}

// ---- loader ----

void TrackLoader::LogError(std::string_view text) const {
    if (m_services.logError) m_services.logError(text);
}

void TrackLoader::Load(const std::string& raceSceneName, std::function<void()> onReady, bool useEditorAPI,
                       std::optional<float> overrideSpans) {
    RaceManager* old = m_services.raceManager ? m_services.raceManager() : nullptr;
    // The old manager has to go first, because Update takes any manager it finds as proof that the
    // new scene is ready.
    if (old && m_services.destroyRaceManager) m_services.destroyRaceManager();
    if (m_services.analytics) m_services.analytics("track load started");
    m_onReady = std::move(onReady);
    m_raceSceneName = raceSceneName;
    m_overrideSpans = overrideSpans;
    if (m_services.loadSceneSwap) m_services.loadSceneSwap(raceSceneName, true, useEditorAPI);
    m_loading = true;
    m_loadStarted = m_services.now ? m_services.now() : 0.0;
}

void TrackLoader::UnloadRace(std::function<void()> onTrackUnloaded, bool useEditorAPI) {
    m_onTrackUnloaded = std::move(onTrackUnloaded);
    const std::string active = m_services.activeSceneName ? m_services.activeSceneName() : std::string();
    if (active != m_services.mainSceneName && m_services.loadSceneSwap) {
        m_services.loadSceneSwap(m_services.mainSceneName, false, useEditorAPI);
    }
    // Set even when the main scene is already active and no swap is needed. The callback therefore
    // comes from Update and never from inside this call.
    m_unloading = true;
}

void TrackLoader::Update() {
    if (m_loading) {
        RaceManager* manager = m_services.raceManager ? m_services.raceManager() : nullptr;
        if (!manager) {
            if (m_services.isSceneLoaded && m_services.isSceneLoaded(m_raceSceneName) && m_services.setActiveScene) {
                m_services.setActiveScene(m_raceSceneName);
            }
            const double now = m_services.now ? m_services.now() : 0.0;
            if (now - m_loadStarted >= LoadLimitSeconds) {
                // The scene never provided its hub: leave the loading screen through the
                // disconnection path instead of waiting for ever.
                m_loading = false;
                // On a timeout the ready callback is dropped without being called; the
                // disconnection service takes over.
                m_onReady = nullptr;
                LogError("Race scene " + m_raceSceneName + " provided no RaceManager within " +
                         std::to_string(LoadLimitSeconds) + " s");
                if (m_services.endMatchByDisconnection) m_services.endMatchByDisconnection();
            }
        } else {
            m_loading = false;
            manager->m_hasTrackData = true;
            // Runs before Setup, so whatever it reaches acts before the layout is baked.
            manager->RouteTrackSet();
            manager->Setup(m_overrideSpans);
            if (m_services.analytics) m_services.analytics("track load finished");
            // Comes after Setup, so the host receives the baked layout with its custom splines.
            if (m_services.hostHasRace && m_services.hostHasRace() && m_services.overwriteHostLayout && manager->m_track) {
                m_services.overwriteHostLayout(manager->m_track->layout);
            }
            // The callback is moved out and the member cleared before the call, so a callback that
            // starts another Load does not have its new state wiped afterwards.
            auto onReady = std::move(m_onReady);
            m_onReady = nullptr;
            if (onReady) onReady();
        }
    }
    // Tested after the loading part, so an unload requested by the ready callback is already
    // polled in this same Update.
    if (m_unloading) {
        const std::string& main = m_services.mainSceneName;
        if (m_services.isSceneLoaded && m_services.isSceneLoaded(main)) {
            m_unloading = false;
            if (m_services.setActiveScene) m_services.setActiveScene(main);
            auto callback = std::move(m_onTrackUnloaded);
            m_onTrackUnloaded = nullptr;
            if (callback) callback();
        }
    }
}

}  // namespace QZSimulation
