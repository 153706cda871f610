// Row 48: the track loader and the race scene's hub of the game, reporting to the collector.

#include "features/race/module/TrackLoaderRow.h"

#include "app/game/Game.h"
#include "app/game/ICurrentTimeProvider.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/RaceManager.h"

#include <utility>
#include <vector>

namespace pitlune::rows {

namespace {
constexpr std::string_view k_raceSceneName = "RaceScene";
}  // namespace

struct GameTrackLoader::State {
    // The race the hub hands the track to, while a load runs (none after it).
    QZSimulation::ClientRace* race = nullptr;
    // The hub exists once the track is in (the race scene is in-process: at once).
    bool sceneLoaded = false;
    // The hub's handlers of the loaded race (race start, lap finished, car removed), kept while
    // the hub is enabled.
    base::ScopedEventHandle raceStarted;
    base::ScopedEventHandle carFinishedLap;
    base::ScopedEventHandle carRemoved;
    std::function<void(std::string_view)> analytics;
    std::function<void(std::string_view)> logError;
};

namespace {

// The game's race, which the hub reads its cars and mode from (none once the match dropped it).
QZSimulation::ClientRace* GameClientRace() { return dynamic_cast<QZSimulation::ClientRace*>(Game::Race()); }

QZSimulation::RaceManager::CarInfo HubCarInfo(const QZSimulation::ClientCar& car) {
    QZSimulation::RaceManager::CarInfo info;
    info.carIndex = car.CarIndex();
    info.driverIndex = car.DriverIndex();
    info.raceRank = car.RaceRank();
    info.finishedRace = car.FinishedRace();
    // The finishing lap's record reaches the race before the tick that flags the car finished:
    // a car with every lap of the race recorded has finished it.
    const QZSimulation::ClientRace* race = GameClientRace();
    if (race != nullptr && race->LapCount > 0 && static_cast<int32_t>(car.AllLaptimes().size()) >= race->LapCount)
        info.finishedRace = true;
    info.playerOrRival = car.IsPlayerOrRival();
    info.retired = car.Retired();
    info.localPlayer = car.IsLocalPlayer();
    return info;
}

std::optional<QZSimulation::RaceManager::CarInfo> HubCar(const QZSimulation::ClientCar* car) {
    if (car == nullptr) return std::nullopt;
    return HubCarInfo(*car);
}

}  // namespace

std::unique_ptr<QZSimulation::RaceManager> GameTrackLoader::MakeHub() {
    State* state = m_state.get();
    QZSimulation::RaceManager::Services hub;
    hub.raceExists = [state] { return state->race != nullptr; };
    hub.raceMode = [] {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? race->GetRaceMode() : RaceMode::None;
    };
    hub.onTrackLoaded = [state](std::shared_ptr<QZSimulation::ClientTrack> track) {
        if (state->race != nullptr) state->race->OnTrackLoaded(std::move(track));
    };
    hub.localPlayerCar = [](int32_t driverIndex) -> std::optional<QZSimulation::RaceManager::CarInfo> {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? HubCar(race->Cars.GetLocalPlayerCar(driverIndex)) : std::nullopt;
    };
    hub.carByIndex = [](int32_t carIndex) -> std::optional<QZSimulation::RaceManager::CarInfo> {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? HubCar(race->Cars.TryGetCar(carIndex)) : std::nullopt;
    };
    hub.analytics = state->analytics;
    hub.logError = state->logError;
    // The scene's events reach the game on its router (the track loading steps hear TrackSet, the
    // HUD the race start and the drivers' switches and finishes).
    hub.route = [](QZSimulation::RaceSceneEvent event, std::vector<int32_t> payload) {
        QZSimulation::RouteRaceSceneEvent(EventRouter::Global(), event, payload);
    };
    auto made = std::make_unique<QZSimulation::RaceManager>(std::move(hub));
    // The race screen's camera-mode choice reaches the scene's cameras through the hub.
    made->m_cameraController = m_cameras.get();
    return made;
}

void GameTrackLoader::DisableHub() {
    m_state->raceStarted = {};
    m_state->carFinishedLap = {};
    m_state->carRemoved = {};
    m_state->race = nullptr;
    m_state->sceneLoaded = false;
    // The scene's hub goes with its scene: the next load makes a fresh one (and the instance
    // is free for it).
    m_hub->OnDisable();
    m_hub = MakeHub();
}

GameTrackLoader::GameTrackLoader() : m_state(std::make_unique<State>()) {
    const std::function<void(std::string_view)> analytics = MakeRaceSceneAnalytics(GameCollector);
    const auto logError = [](std::string_view text) { QZLogUtil::LogError(QZSimulation::TrackLoader::kLogSectionName, text); };
    State* state = m_state.get();
    state->analytics = analytics;
    state->logError = logError;

    // The race scene's cameras: the program has no rendered race camera, so they keep the mode
    // the race screen chooses.
    QZSimulation::CameraController::Services cameras;
    cameras.raceMode = [] {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? race->GetRaceMode() : RaceMode::None;
    };
    cameras.logError = [](std::string_view text) { QZLogUtil::LogError("CameraController", text); };
    m_cameras = std::make_unique<QZSimulation::CameraController>(std::move(cameras));
    // Without shots of its own the set starts on the aerial camera.
    m_cameras->PrepareCameras([] { return 0.0f; });
    m_hub = MakeHub();

    QZSimulation::TrackLoader::Services loader;
    loader.raceManager = [this]() -> QZSimulation::RaceManager* { return m_state->sceneLoaded ? m_hub.get() : nullptr; };
    loader.analytics = analytics;
    loader.logError = logError;
    // The main scene never leaves the process: the unload's return to it is at once.
    loader.isSceneLoaded = [](const std::string&) { return true; };
    loader.now = [] {
        // The game's clock: the load watch counts on the same time as the rest of the game.
        Game* game = Game::Instance();
        if (game == nullptr) return 0.0;
        ICurrentTimeProvider* time = game->TimeProvider();
        return time != nullptr ? static_cast<double>(time->Now().Ticks()) / 1e7 : 0.0;
    };
    m_loader = std::make_unique<QZSimulation::TrackLoader>(std::move(loader));
}

GameTrackLoader::~GameTrackLoader() = default;

bool GameTrackLoader::LoadRaceTrack(QZSimulation::ClientRace& race, std::shared_ptr<QZSimulation::ClientTrack> track,
                                    std::function<void()> done) {
    if (m_loader->IsLoading()) return false;
    // A race scene still in from an earlier race goes before the new one comes.
    DisableHub();
    m_state->race = &race;
    m_hub->m_clientTrack = std::move(track);
    bool ready = false;
    m_loader->Load(std::string(k_raceSceneName), [&ready] { ready = true; }, false);
    // The scene is in: its hub is enabled (the instance, the race's handlers) before the load
    // watch sets the race up.
    m_state->sceneLoaded = true;
    m_hub->OnEnable();
    QZSimulation::RaceManager* hub = m_hub.get();
    m_state->raceStarted = race.OnRaceStarted.Subscribe([hub] { hub->OnRaceStarted(); });
    m_state->carFinishedLap = race.OnCarHasFinishedLap.Subscribe([hub](int32_t carIndex) { hub->OnCarHasFinishedLap(carIndex); });
    m_state->carRemoved =
        race.OnCarRemovedFromTrack.Subscribe([hub](QZSimulation::ClientCar& car) { hub->OnCarRemovedFromTrack(HubCarInfo(car)); });
    m_loader->Update();
    // The race may go with its match before the unload: the hub reads it through Game.Race from here on.
    m_state->race = nullptr;
    if (!ready) return false;
    if (done) done();
    return true;
}

void GameTrackLoader::UnloadRaceTrack(std::function<void()> done) {
    // The hub leaves with the race scene: its handlers go and it is the instance no more.
    DisableHub();
    bool unloaded = false;
    m_loader->UnloadRace([&unloaded] { unloaded = true; }, false);
    m_loader->Update();
    if (unloaded && done) done();
}

void RegisterTrackLoaderRow(GameRowFactories& factories) {
    factories.Register<48>([](GameBuildContext&) { return std::make_shared<GameTrackLoader>(); });
}

GameTrackLoader* GameTrackLoaderRow() { return dynamic_cast<GameTrackLoader*>(Game::TrackLoader()); }

}  // namespace pitlune::rows
