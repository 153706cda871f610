// Starting the session over, and wiping the player's local data before it.

#include "app/game/Game.h"

#include "app/game/GameEventCodes.h"
#include "app/game/GameRestarts.h"
#include "app/game/GameSessionState.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Engine.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

// Clears the pending restart once the boot scene has loaded, whether or not it makes a game.
base::ScopedEventHandle& BootSceneWatch() {
    static base::ScopedEventHandle handle;
    return handle;
}

int32_t& RestartsBegun() {
    static int32_t restarts = 0;
    return restarts;
}

}  // namespace

int32_t GameRestartsSoFar() { return RestartsBegun(); }

void Game::Restart() {
    if (s_restartPending) {
        QZLogUtil::LogWarning(k_logSection, "Restart - a restart is already under way; ignored.");
        return;
    }
    s_restartPending = true;
    ++RestartsBegun();
    GameSetup& setup = Setup();
    Game* game = Instance();
    QuarnBackend* backend = setup.backend ? setup.backend() : nullptr;
    kiln::Engine* engine = game ? &game->GetEngine() : kiln::Engine::TryCurrent();

    // 1. A race under way is recorded as lost to the reboot.
    const pitlune::RaceMode mode = RaceMode();
    if (game && mode != pitlune::RaceMode::None && mode != pitlune::RaceMode::Finished) {
        if (IMatchMakingManager* matchmaking = game->Row<13>()) matchmaking->HandleRebootDuringRace();
    }
    // 2.
    if (backend) backend->ClearRequestBlockingLogic();
    if (game) {
        // 3, 4.
        for (RouterSubscription& subscription : game->m_subscriptions) subscription.Dispose();
        game->m_subscriptions.clear();
        for (const Disposable& disposable : game->m_disposables) disposable.dispose();
        game->m_disposables.clear();
    }
    // 5.
    if (setup.features.collection.resetPlayerLiveryDecal) setup.features.collection.resetPlayerLiveryDecal();
    if (game) {
        // 6, 7.
        if (IFeatureFlagsManager* flags = game->Row<35>()) flags->ClearOnFeatureFlagChangedCallbacks();
        if (IRemoteConfigManager* remoteConfig = game->Row<34>(); remoteConfig && game->m_remoteConfigCallback >= 0) {
            remoteConfig->RemoveOnDataFetchedCallback(game->m_remoteConfigCallback);
            game->m_remoteConfigCallback = -1;
        }
    }
    // 8, 9.
    if (setup.unhookPlatformLogEvents) setup.unhookPlatformLogEvents();
    if (setup.resetAnalytics) setup.resetAnalytics();
    // 10. Requests under way are dropped without calling back.
    if (backend) backend->AbandonAllRequests(false);
    if (setup.destroyBackend) setup.destroyBackend();
    // 11, 12.
    if (QZLogUtil::HasInstance()) QZLogUtil::Get().Cleanup();
    QZLogUtil::Destroy();
    if (setup.destroyAds) setup.destroyAds();
    // 13. The next boot routes its milestones again.
    EventRouter::Global().ClearPersistentValues();
    // 14.
    if (s_sessionState) {
        if (auto player = s_sessionState->PlayerUserData()) player->ClearCallbacks();
        if (auto rival = s_sessionState->RivalUserData()) rival->ClearCallbacks();
    }
    // 15.
    if (setup.features.firstRun.destroyRunningFlowUi) setup.features.firstRun.destroyRunningFlowUi();
    // 16. The engine frees the destroyed object at the end of the frame, so a caller further up
    // the stack (a handler of this game) returns safely; nothing below uses the instance.
    if (game) QuarnSingleton<Game>::Destroy();
    game = nullptr;
    if (setup.destroyLiveriesManager) setup.destroyLiveriesManager();
    // 17.
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    // 18, 19. A new session that keeps the culture.
    const std::string culture = s_sessionState ? s_sessionState->CultureInfo() : std::string();
    s_sessionState = nullptr;
    auto player = std::make_shared<pitlune::PlayerProfile>(true);
    auto rival = std::make_shared<pitlune::PlayerProfile>(false);
    if (!culture.empty()) {
        const SessionStateFactory& make = setup.makeSessionState ? setup.makeSessionState : GameSessionState::Factory();
        s_sessionState = make(player, rival, culture);
    }
    s_uiSessionState = std::make_shared<pitlune::UiSessionState>();
    // 20.
    IsLoaded = false;
    CratePaletteLoaded = false;
    GPPaletteLoaded = false;
    IsRestarting = true;
    // 21.
    if (engine == nullptr) {
        s_restartPending = false;
        return;
    }
    kiln::SceneManager& scenes = engine->GetSceneManager();
    BootSceneWatch() = scenes.SceneLoaded.Subscribe([](kiln::Scene scene, kiln::LoadSceneMode) {
        if (scene.buildIndex == 0) s_restartPending = false;
    });
    scenes.LoadScene(0);
}

void Game::RunRequestedClearData() {
    if (!s_clearDataRequested) return;
    s_clearDataRequested = false;
    ClearData(true);
}

void Game::ClearData(bool requiresRestart) {
    // The reset save is written at once: the boot after a restart loads the save from the disk,
    // and the one there is the wiped account's (an account taken over would boot on the other
    // account's save until its sync saw the mismatch). The boot's load waits for the write.
    if (SaveManager::HasInstance()) {
        SaveManager::ResetLocal(SaveManager::k_saveName);
        try {
            SaveManager::SaveLocal();
        } catch (const std::exception& error) {
            QZLogUtil::LogError(k_logSection, std::string("ClearData - the reset save was not written: ") + error.what());
        }
    }
    QuarnPlayerPrefs::DeleteAll(true);
    if (Prefs* prefs = QuarnPlayerPrefs::LocalPrefs()) prefs->Save(true);
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetPrefs().DeleteAll();
    if (const auto& collector = Setup().analyticsCollector) collector->ClearStats();

    Game* game = Instance();
    ISyncManager* sync = game ? game->Row<11>() : nullptr;
    if (sync == nullptr || !sync->HasSynced()) return;
    if (const auto& restartFirstRun = Setup().features.firstRun.restartHidden) restartFirstRun();
    game->m_requiresRestart = requiresRestart;
}

}  // namespace pitlune
