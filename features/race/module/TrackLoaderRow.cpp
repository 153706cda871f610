// Row 48: the track loader and the race scene's hub of the game, reporting to the collector.

#include "features/race/module/TrackLoaderRow.h"

#include "app/game/Game.h"
#include "app/game/ICurrentTimeProvider.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/QualitySettings.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race/module/RacePitCrews.h"
#include "features/race/module/RaceTrackDressing.h"
#include "features/season/SeriesList.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "media/rendering/MeshLod.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/scene/RaceCameraRouting.h"
#include "race/live/scene/RaceManager.h"
#include "race/live/scene/RaceSceneCameras.h"
#include "race/live/scene/SceneDressing.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "sim/cars/TrackLayout.h"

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
    // The director's handlers of the loaded race: qualifying over (the cameras are prepared), the
    // countdown, the start, the finish and the forfeit.
    base::ScopedEventHandle camerasQualifyingFinished;
    base::ScopedEventHandle camerasCountdown;
    base::ScopedEventHandle camerasRaceStarted;
    base::ScopedEventHandle camerasRaceFinished;
    base::ScopedEventHandle camerasRaceForfeit;
    // The loaded track's two garage crews (none between race scenes).
    std::unique_ptr<RacePitCrews> crews;
    // The loaded track's crowds, trees, ticker tapes, banners and marshal (none between race
    // scenes); its random values start from the same seed at each load.
    std::unique_ptr<RaceTrackDressing> dressing;
    uint32_t dressingRandom = 1u;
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
    m_state->camerasQualifyingFinished = {};
    m_state->camerasCountdown = {};
    m_state->camerasRaceStarted = {};
    m_state->camerasRaceFinished = {};
    m_state->camerasRaceForfeit = {};
    m_state->crews.reset();
    m_state->dressing.reset();
    m_state->race = nullptr;
    m_state->sceneLoaded = false;
    // The scene's hub goes with its scene: the next load makes a fresh one (and the instance
    // is free for it).
    m_hub->OnDisable();
    m_hub = MakeHub();
}

GameTrackLoader::GameTrackLoader()
    : m_state(std::make_unique<State>()), m_shots(std::make_unique<QZSimulation::RaceSceneCameras>()) {
    const std::function<void(std::string_view)> analytics = MakeRaceSceneAnalytics(GameCollector);
    const auto logError = [](std::string_view text) { QZLogUtil::LogError(QZSimulation::TrackLoader::kLogSectionName, text); };
    State* state = m_state.get();
    state->analytics = analytics;
    state->logError = logError;

    // The race scene's cameras keep the mode the race screen chooses; a tap on the race view
    // toggles the whole-track view. Every switch is broadcast to the scene.
    QZSimulation::CameraController::Services cameras;
    cameras.raceMode = [] {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? race->GetRaceMode() : RaceMode::None;
    };
    cameras.now = [] {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr ? race->RaceTime : 0.0f;
    };
    cameras.selectedCar = []() -> std::optional<QZSimulation::CameraController::ShotCar> {
        const QZSimulation::ClientRace* race = GameClientRace();
        const QZSimulation::ClientCar* car =
            race != nullptr ? race->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver) : nullptr;
        if (car == nullptr) return std::nullopt;
        QZSimulation::CameraController::ShotCar shot;
        shot.id = car->CarIndex();
        shot.inPitLane = car->InPitLane();
        shot.pittingThisLap = car->PittingThisLap();
        shot.finishedRace = car->FinishedRace();
        shot.lapProgress = car->LapProgress();
        shot.nextSpan = car->NextSpan;
        return shot;
    };
    // The cars stand where the server last placed them, on the ground.
    cameras.carPosition = [](int32_t carIndex) -> std::optional<kiln::Vector3> {
        const QZSimulation::ClientRace* race = GameClientRace();
        const QZSimulation::ClientCar* car = race != nullptr ? race->Cars.TryGetCar(carIndex) : nullptr;
        if (car == nullptr) return std::nullopt;
        const auto p = car->ServerPosition();
        return kiln::Vector3{p.x, 0.0f, p.y};
    };
    cameras.rivalInPitLane = [] {
        const QZSimulation::ClientRace* race = GameClientRace();
        if (race == nullptr) return false;
        for (int32_t driver = 0; driver < 2; ++driver)
            if (const QZSimulation::ClientCar* rival = race->Cars.GetRivalCar(driver); rival != nullptr && rival->InPitLane()) return true;
        return false;
    };
    cameras.raceLayout = []() -> const QZSimulation::TrackLayout* {
        const QZSimulation::ClientRace* race = GameClientRace();
        return race != nullptr && race->Track() ? race->Track()->Layout().get() : nullptr;
    };
    cameras.setCameraTypeAll = [this](QZSimulation::CameraController::CameraType type) {
        // The scene dressing first (crews, crowds, ticker tapes, trees), then the race scene's
        // own detail and silhouettes.
        QZSimulation::SetDressingCameraType(type);
        MeshLod::SetCameraTypeAll(type);
        OccludedSilhouette::SetCameraTypeAll(type);
        CameraSwitched.Invoke(type);
    };
    cameras.enableEntireTrackCameraGroup = [this](bool enable) {
        if (m_hub && m_hub->m_clientTrack) m_hub->m_clientTrack->EnableEntireTrackCameraGroup(enable);
    };
    // The player crew's state for the selected car, and its intro for the pit-stop ticker tape.
    cameras.pitAnimation = [this]() -> std::pair<bool, QZSimulation::PitStopCameraController::AnimationState> {
        const QZSimulation::ClientRace* race = GameClientRace();
        const QZSimulation::ClientCar* car =
            race != nullptr ? race->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver) : nullptr;
        if (car == nullptr || !m_state->crews) return {false, QZSimulation::PitStopCameraController::AnimationState::None};
        return m_state->crews->ForCar(car->CarIndex());
    };
    // The pit shots' clocks: the player crew's time in its state and its release of the car.
    cameras.pitClock = [this]() -> std::optional<QZSimulation::PitStopCameraController::ShotClock> {
        const QZSimulation::ClientRace* race = GameClientRace();
        const QZSimulation::ClientCar* car =
            race != nullptr ? race->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver) : nullptr;
        const RacePitCrews::Crew* crew = m_state->crews ? m_state->crews->Player() : nullptr;
        if (car == nullptr || crew == nullptr) return std::nullopt;
        const QZSimulation::PitStopAnimationController& controller = crew->controller;
        QZSimulation::PitStopCameraController::ShotClock clock;
        clock.playerCar = car->CarIndex() == controller.Car1() || car->CarIndex() == controller.Car2();
        clock.released = controller.TimeReleased(car->CarIndex());
        clock.stateTime = controller.CurrentStateTime(race->RaceTime);
        return clock;
    };
    cameras.onPitStopIntro = [] { QZSimulation::TickerTapeController::SetPitStopAnimationTypeIntro(); };
    QZSimulation::RouteCameraEvents(cameras, EventRouter::Global());
    cameras.logError = [](std::string_view text) { QZLogUtil::LogError("CameraController", text); };
    cameras.log = [](std::string_view text) { QZLogUtil::Log("CameraController", std::string(text)); };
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
    // The circuit's meshes are imported beside the design layout the race runs on.
    m_imported.reset();
    if (track && track->Layout()) {
        std::string error;
        m_imported = ImportLayoutMeshes(*track->Layout(), &error);
        if (!m_imported) QZLogUtil::LogError(QZSimulation::TrackLoader::kLogSectionName, "Track mesh import: " + error);
    }
    m_hub->m_clientTrack = std::move(track);
    // The garage crews at the loaded track's bays, serving the race's pit stops, in the crew
    // mesh of the engine's quality level. The program's player livery has no built material: the
    // crews keep their designed colours.
    if (m_hub->m_clientTrack && m_hub->m_clientTrack->Layout()) {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        const int32_t quality = engine != nullptr ? kiln::QualitySettings::Of(*engine).GetQualityLevel() : 2;
        m_state->crews = std::make_unique<RacePitCrews>(race, *m_hub->m_clientTrack, quality, nullptr,
                                                        [](std::string_view text) { QZLogUtil::LogWarning(text); });
        // The track's dressing, placed from its layout; the pit-stop tape over the player's bay.
        std::optional<kiln::Vector3> bay;
        if (const RacePitCrews::Crew* player = m_state->crews->Player()) bay = player->carLocator;
        const auto* series = dynamic_cast<const SeriesList*>(Game::SeriesList());
        const std::optional<bool> raceWeekend = series != nullptr ? std::optional<bool>(series->IsRaceWeekend()) : std::nullopt;
        m_state->dressingRandom = 1u;
        m_state->dressing = std::make_unique<RaceTrackDressing>(*m_hub->m_clientTrack->Layout(), bay, quality, raceWeekend,
                                                                [state = m_state.get()] {
                                                                    state->dressingRandom = state->dressingRandom * 1664525u + 1013904223u;
                                                                    return static_cast<float>(state->dressingRandom >> 8) / 16777216.0f;
                                                                });
    }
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
    // The race scene's director starts afresh on the loaded circuit's shot sets; its cameras are
    // prepared once qualifying is over (or at the countdown, when qualifying ended unheard).
    m_cameras->ResetForRace();
    const std::shared_ptr<QZSimulation::ClientTrack>& loaded = m_hub->m_clientTrack;
    const QZSimulation::TrackLayout* layout = loaded ? loaded->Layout().get() : nullptr;
    if (layout != nullptr && !layout->TrackPoints.empty() && layout->NumSpans() > 0) m_shots->Build(*m_cameras, *layout, race.PlayerTeamIndex());
    QZSimulation::CameraController* director = m_cameras.get();
    const auto prepare = [director] {
        if (director->CamerasPrepared()) return;
        director->PrepareCameras([] { return 0.0f; });
        const QZSimulation::ClientRace* game = GameClientRace();
        const QZSimulation::ClientCar* selected =
            game != nullptr ? game->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver) : nullptr;
        if (selected != nullptr) director->OnSwitchDrivers(selected->CarIndex());
    };
    m_state->camerasQualifyingFinished = race.OnQualifyingFinished.Subscribe(prepare);
    m_state->camerasCountdown = race.OnRaceCountDown.Subscribe([director, prepare](int32_t count) {
        prepare();
        director->OnRaceCountdown(count);
    });
    m_state->camerasRaceStarted = race.OnRaceStarted.Subscribe([director, prepare] {
        prepare();
        director->OnRaceStarted();
    });
    // A race left before its cameras were prepared (a forfeit during qualifying) has no finish
    // shots to cut to.
    m_state->camerasRaceFinished = race.OnRaceFinished.Subscribe([director] {
        if (director->CamerasPrepared()) director->OnRaceFinished();
    });
    m_state->camerasRaceForfeit = race.OnRaceForfeit.Subscribe([director] {
        if (director->CamerasPrepared()) director->OnRaceFinished();
    });
    // The race may go with its match before the unload: the hub reads it through Game.Race from here on.
    m_state->race = nullptr;
    if (!ready) return false;
    // The circuit's meshes are in: the race scene is drawn from them.
    if (m_imported) TrackImported.Invoke(*m_imported);
    if (done) done();
    return true;
}

void GameTrackLoader::CamerasFrame(float dt) {
    m_cameras->Update(dt);
    m_cameras->LateUpdate();
    CamerasFramed.Invoke(dt);
}

bool GameTrackLoader::RaceTrackIn() const { return m_state->sceneLoaded; }

const RacePitCrews* GameTrackLoader::PitCrews() const { return m_state->crews.get(); }

RaceTrackDressing* GameTrackLoader::Dressing() const { return m_state->dressing.get(); }

void GameTrackLoader::CrewsFrame(float dt) {
    if (m_state->crews) m_state->crews->Frame(dt);
    if (m_state->dressing) {
        // The pit-stop tape's pieces go to the car the player's crew services.
        std::optional<kiln::Vector3> serviced;
        if (const RacePitCrews::Crew* player = m_state->crews ? m_state->crews->Player() : nullptr)
            if (player->controller.ActiveCar()) serviced = player->carLocator;
        m_state->dressing->Frame(dt, serviced, [](int32_t clip) {
            EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(static_cast<SoundClipNames>(clip)));
        });
    }
}

void GameTrackLoader::UnloadRaceTrack(std::function<void()> done) {
    // The hub leaves with the race scene: its handlers go and it is the instance no more.
    DisableHub();
    bool unloaded = false;
    m_loader->UnloadRace([&unloaded] { unloaded = true; }, false);
    m_loader->Update();
    if (unloaded && done) done();
}

namespace {

// On the game's object: the race scene's frame in every rendered frame while a race track is in,
// after every screen's frame (the race flow's screens run theirs in Update): the garage crews'
// animations first (in every frame, whoever steps the race), then the director's shot. A host
// that steps the race itself runs the director's frame after its own step.
class RaceSceneFrames final : public kiln::Component {
public:
    void LateUpdate() override {
        GameTrackLoader* loader = GameTrackLoaderRow();
        if (loader == nullptr || !loader->RaceTrackIn()) return;
        const float dt = GetEngine().GetTime().GetDeltaTime();
        loader->CrewsFrame(dt);
        if (Game::RaceSteppedByHost()) return;
        loader->CamerasFrame(dt);
    }
};

}  // namespace

void RegisterTrackLoaderRow(GameRowFactories& factories) {
    factories.Register<48>([](GameBuildContext& context) {
        kiln::GameObject& game = context.GameObject();
        if (game.GetComponent<RaceSceneFrames>() == nullptr) game.AddComponent<RaceSceneFrames>();
        return std::make_shared<GameTrackLoader>();
    });
}

GameTrackLoader* GameTrackLoaderRow() { return dynamic_cast<GameTrackLoader*>(Game::TrackLoader()); }

}  // namespace pitlune::rows
