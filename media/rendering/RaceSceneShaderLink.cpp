/*
 * Feeds the live race's state into the shared shader values, and hands the rain a set of getters
 * onto the same race. Router events drive it first: a begin event finds the race of the moment,
 * subscribes to its own events and gives the shader values getters for wetness and weather. Camera
 * switches arrive separately, through a callback chained into the director's services. A finish,
 * forfeit or disconnection resets the values and drops both groups of subscriptions.
 */
#include "media/rendering/RaceSceneShaderLink.h"

#include "app/QZEventCode.h"
#include "media/rendering/ShaderConsts.h"
#include "race/live/ClientRace.h"

namespace pitlune {

using QZSimulation::CameraController;
using QZSimulation::ClientRace;

// The handlers capture this link and the values are held by reference, so the link must stay at
// one address and the values must outlive it.
RaceSceneShaderLink::RaceSceneShaderLink(ShaderConsts& consts, EventRouter& router, Scene scene)
    : m_consts(consts), m_scene(std::move(scene)) {
    using H = EventRouter::Handler0;
    m_routerSubscriptions.emplace_back(router, H([this] { OnRaceBegun(); }),
                                       std::vector<EventValue>{MultiplayerEventCode::RaceQualifyingReceived, MultiplayerEventCode::FTUEStartRace});
    m_routerSubscriptions.emplace_back(router, H([this] { OnRaceFinished(); }), std::vector<EventValue>{MultiplayerEventCode::DisconnectedFromMatch});
    m_routerSubscriptions.emplace_back(router, H([this] { OnPlayerToggledCamera(); }), std::vector<EventValue>{MultiplayerEventCode::PlayerToggledCamera});
}

RaceSceneShaderLink::~RaceSceneShaderLink() {
    m_raceHandles.clear();
    for (RouterSubscription& subscription : m_routerSubscriptions) subscription.Cancel();
}

// The earlier callback is moved into the new one and runs first; an empty one is skipped. The
// services then hold a pointer to this link, which DropSubscriptions does not remove.
void RaceSceneShaderLink::JoinCameraDirector(CameraController::Services& services) {
    services.setCameraTypeAll = [this, before = std::move(services.setCameraTypeAll)](CameraController::CameraType type) {
        if (before) before(type);
        OnCameraSwitched(type);
    };
}

void RaceSceneShaderLink::OnCameraSwitched(CameraController::CameraType type) {
    m_consts.SetEntireTrackCameraActive(type == CameraController::CameraType::entireTrack);
    m_consts.SetPitStopCameraActive(type == CameraController::CameraType::pitStop);
}

// The getters share a copy of the race lookup, not this link, and look the race up on each call.
// Only exists tests for null, so callers must ask it before the others.
PostEffectsRace RaceSceneShaderLink::RainRace() const {
    const auto race = m_scene.currentRace;
    PostEffectsRace rain;
    rain.exists = [race] { return race && race() != nullptr; };
    rain.mode = [race] { return race()->GetRaceMode(); };
    rain.currentWeather = [race] { return race()->CurrentWeather(); };
    rain.qualifyingWeather = [race] { return race()->QualifyingWeather; };
    rain.timeInCurrentWeather = [race] { return race()->TimeInCurrentWeather(); };
    return rain;
}

void RaceSceneShaderLink::OnRaceBegun() {
    ClientRace* race = m_scene.currentRace ? m_scene.currentRace() : nullptr;
    // A second begin event while joined is ignored, which keeps each race event from being handled
    // twice.
    if (!race || !m_raceHandles.empty()) return;
    m_raceHandles.emplace_back(race->OnRaceFinished.Subscribe([this] { OnRaceFinished(); }));
    m_raceHandles.emplace_back(race->OnRaceForfeit.Subscribe([this] { OnRaceFinished(); }));
    m_raceHandles.emplace_back(race->OnWeatherChanged.Subscribe([this](WeatherType) { OnWeatherChanged(); }));
    m_consts.OnRaceBegun({[race] { return race->TrackWetness; }, [race] { return race->CurrentWeather(); }});
}

void RaceSceneShaderLink::OnWeatherChanged() { m_consts.OnWeatherChanged(); }

void RaceSceneShaderLink::OnPlayerToggledCamera() {
    ClientRace* race = m_scene.currentRace ? m_scene.currentRace() : nullptr;
    const CameraController* director = m_scene.cameraDirector ? m_scene.cameraDirector() : nullptr;
    // Overview implies a director, so the aerial query below cannot reach a null one.
    const bool overview = race && race->GetRaceMode() != RaceMode::Finished && director && director->IsEntireTrackCameraActive();
    m_consts.OnCameraChanged(overview, overview && director->IsAerialCameraActive());
}

void RaceSceneShaderLink::OnRaceFinished() {
    m_consts.OnRaceFinished();
    DropSubscriptions();
}

void RaceSceneShaderLink::DropSubscriptions() {
    // Called from inside the race's or the router's dispatch: the subscriptions are disposed in
    // place (the one being dispatched stays alive until its dispatch returns).
    for (RouterSubscription& subscription : m_routerSubscriptions) subscription.Dispose();
    m_raceHandles.clear();
}

}  // namespace pitlune
