// Row 48: the track loader and the race scene's hub of the game, reporting to the collector.

#include "features/platform_rows/TrackLoaderRow.h"

#include "app/game/Game.h"
#include "app/game/ICurrentTimeProvider.h"
#include "features/platform_rows/PlatformCollector.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/RaceManager.h"

#include <utility>
#include <vector>

namespace pitlune::rows {

namespace {
constexpr std::string_view k_raceSceneName = "RaceScene";
}  // namespace

struct GameTrackLoader::State {
    // The race the hub hands the track to, while a load runs.
    QZSimulation::ClientRace* race = nullptr;
    // The hub exists once the track is in (the race scene is in-process: at once).
    bool sceneLoaded = false;
    // The hub's race-start report, for the race of the last load.
    base::ScopedEventHandle raceStarted;
};

GameTrackLoader::GameTrackLoader() : m_state(std::make_unique<State>()) {
    const std::function<void(std::string_view)> analytics = MakeRaceSceneAnalytics(GameCollector);
    const auto logError = [](std::string_view text) { QZLogUtil::LogError(QZSimulation::TrackLoader::kLogSectionName, text); };
    State* state = m_state.get();

    QZSimulation::RaceManager::Services hub;
    hub.raceExists = [state] { return state->race != nullptr; };
    hub.onTrackLoaded = [state](std::shared_ptr<QZSimulation::ClientTrack> track) {
        if (state->race != nullptr) state->race->OnTrackLoaded(std::move(track));
    };
    hub.analytics = analytics;
    hub.logError = logError;
    // The scene's events reach the game on its router (the track loading steps hear TrackSet, the
    // HUD the race start and the drivers' switches and finishes).
    hub.route = [](QZSimulation::RaceSceneEvent event, std::vector<int32_t> payload) {
        QZSimulation::RouteRaceSceneEvent(EventRouter::Global(), event, payload);
    };
    m_hub = std::make_unique<QZSimulation::RaceManager>(std::move(hub));

    QZSimulation::TrackLoader::Services loader;
    QZSimulation::RaceManager* hubPointer = m_hub.get();
    loader.raceManager = [state, hubPointer]() -> QZSimulation::RaceManager* { return state->sceneLoaded ? hubPointer : nullptr; };
    loader.analytics = analytics;
    loader.logError = logError;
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
    m_state->race = &race;
    m_state->sceneLoaded = false;
    m_hub->m_clientTrack = std::move(track);
    bool ready = false;
    m_loader->Load(std::string(k_raceSceneName), [&ready] { ready = true; }, false);
    m_state->sceneLoaded = true;
    m_loader->Update();
    m_state->race = nullptr;
    m_state->raceStarted = race.OnRaceStarted.Subscribe([hub = m_hub.get()] { hub->OnRaceStarted(); });
    if (!ready) return false;
    if (done) done();
    return true;
}

void RegisterTrackLoaderRow(GameRowFactories& factories) {
    factories.Register<48>([](GameBuildContext&) { return std::make_shared<GameTrackLoader>(); });
}

GameTrackLoader* GameTrackLoaderRow() { return dynamic_cast<GameTrackLoader*>(Game::TrackLoader()); }

}  // namespace pitlune::rows
