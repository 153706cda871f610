// The engine's calls into `Game`: every frame, every fixed step, pause and resume, quit; and
// the frame-rate rules. None of the per-frame work allocates.

#include "app/game/Game.h"
#include "app/game/IGamePopups.h"

#include "app/game/GameEventCodes.h"
#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Engine.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/logging/QZSystemUtil.h"
#include "ui/core/ScreenPayloads.h"
#include "wire/core/messages/LoginMessages.h"

namespace pitlune {

void Game::Update() {
    RunRequestedClearData();  // a wipe the save asked for outside a reply
    const GameSetup& setup = Setup();
    if (setup.analyticsCollector) setup.analyticsCollector->Update();
    CheckOnlineStatus();

    // The gate for the rest of the frame: the rows below run only once the sync manager exists and
    // has synced, and not while the account is being deleted. The calls above run in any case, so
    // the online check also works before the first sync.
    ISyncManager* sync = Row<11>();
    if (sync == nullptr || !sync->HasSynced() || AccountDeletionInProgress) return;

    const float dt = GetEngine().GetTime().GetUnscaledDeltaTime();
    // The leaderboards' cooldowns, the clubs' leaderboards, the race weekends, then the
    // matchmaking, the store and the ads.
    for (int32_t number : {14, 27, 12}) {
        if (IGameRow* row = RowSteps(number)) row->UpdateInGameFrame(dt);
    }
    if (auto* matchmaking = Row<13>()) matchmaking->UpdateMatchmaking();
    if (IGameRow* store = RowSteps(20)) store->UpdateInGameFrame(dt);
    if (auto* ads = Row<6>()) ads->UpdateAdProgress();
}

// Compares the connection with m_isOfflinePopupOpen and acts only when the two call for a change,
// so each change is reported once. Say the connection drops with no other popup in the way: that
// frame routes NetworkOffline and sets the flag, the next offline frames do nothing, and the first
// online frame routes NetworkOnline and clears it.
void Game::CheckOnlineStatus() {
    IsOnline = QZSystemUtil::InternetConnectionType() != ConnectionType::None;
    const GameSetup& setup = Setup();
    // The flag and the events do not depend on this: with no offline popup configured, only the
    // showing and closing are left out.
    const bool offlinePopupConfigured = setup.designers.offlinePopup.has_value();

    if (IsOnline && m_isOfflinePopupOpen) {
        EventRouter::Global().RouteEvent(MultiplayerEventCode::NetworkOnline);
        m_isOfflinePopupOpen = false;
        if (offlinePopupConfigured) QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
        if (IMatchMakingManager* matchmaking = Row<13>()) {
            Quarn::Core::UDP::SessionInfo* session = matchmaking->GetSessionInfo();
            // A match whose session is no longer Connected is ended and the player sent to the
            // home screen. No session, or one that is still Connected, leaves the current screen
            // alone.
            if (session != nullptr &&
                session->GetState() != Quarn::Core::UDP::SessionInfo::SessionConnectionState::Connected) {
                matchmaking->EndMatch(nullptr);
                QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            }
        }
        return;
    }
    if (!IsOnline && !m_isOfflinePopupOpen) {
        QuarnScreenManager* screens = Row<1>();
        // Returning before the flag is set makes the next frame try again. If the connection comes
        // back first, neither NetworkOffline nor NetworkOnline is routed for that gap.
        if (screens != nullptr && screens->IsPopupOpen(PopupNames::YesNoPopup)) return;  // waits behind it
        EventRouter::Global().RouteEvent(MultiplayerEventCode::NetworkOffline);
        m_isOfflinePopupOpen = true;
        if (offlinePopupConfigured) {
            const UIPopupSettings& settings = *setup.designers.offlinePopup;
            // Popups() is null until BuildParts has run; the setup's own function covers that
            // time.
            if (IGamePopups* popups = Popups()) {
                popups->ShowYesNo(settings, nullptr, nullptr, nullptr);
            } else if (setup.showYesNoPopup) {
                setup.showYesNoPopup(settings, nullptr, nullptr, nullptr);
            }
        }
    }
}

void Game::FixedUpdate() {
    if (s_race && !s_raceSteppedByHost) s_race->FixedUpdate();
}

void Game::LateUpdate() {
    if (m_restartAtEndOfFrame) {
        // Cleared before the restart, since a write afterwards would touch an instance that is no
        // longer to be used.
        m_restartAtEndOfFrame = false;
        Restart();  // the last use of this instance in the frame
    }
}

void Game::OnApplicationPause(bool paused) {
    const GameSetup& setup = Setup();
    if (setup.analyticsCollector) setup.analyticsCollector->OnApplicationPause(paused);
    if (!paused) {
        ISyncManager* sync = Row<11>();
        QuarnBackend* backend = Backend();
        const base::DateTime now = UtcNow();
        // The time is asked for only on resuming, and with no such request active or queued. The
        // comparison is strict: a resume exactly k_timeSyncIntervalSeconds after the last try
        // sends nothing.
        if (Row<2>() != nullptr && sync != nullptr && sync->HasSynced() &&
            m_lastTimeServerTriedSync.AddSeconds(k_timeSyncIntervalSeconds) < now && backend != nullptr &&
            !backend->IsRequestActiveOrQueued(EndPoints::k_timeSync.Url())) {
            // Noted when the request is sent, not when it is answered, so a failed try also starts
            // the interval anew.
            m_lastTimeServerTriedSync = now;
            Request<ProfileResponse>::Builder(EndPoints::k_timeSync)
                .WithQuietRequest(true)
                .WithFailureCallback([](int32_t status, const std::string& message) {
                    QZLogUtil::LogError(k_logSection, "Error syncing time from server " + std::to_string(status) + ": " +
                                                          message);
                })
                .Build()
                ->Execute(this);
        }
    }
    // The club chat opens its socket on resuming and closes an open one on pausing.
    if (IGameRow* chat = RowSteps(28)) chat->OnGamePaused(paused);
    EventRouter::Global().RouteEvent(QZEventCode::ApplicationPaused, paused);
}

void Game::OnApplicationQuit() {
    if (Setup().analyticsCollector) Setup().analyticsCollector->KDPDisconnect();
}

void Game::SetFramerate(TargetFrameRate frameRate) {
    kiln::Application& application = GetEngine().GetApplication();
    switch (frameRate) {
        case TargetFrameRate::ThirtyFramesPerSecond:
            application.SetTargetFrameRate(30);
            break;
        case TargetFrameRate::SixtyFramesPerSecond:
            application.SetTargetFrameRate(60);
            break;
        case TargetFrameRate::FiveFramesPerSecond:
            application.SetTargetFrameRate(5);
            application.SetVSyncCount(0);
            break;
        case TargetFrameRate::ALotFramesPerSecond:
            application.SetTargetFrameRate(120);
            application.SetVSyncCount(0);
            break;
        default:
            break;
    }
}

// The player's choice in the save wins; while there is no save, the designers' rate applies. The
// remote-configuration applier is also given this method as one of its steps.
void Game::ResetFrameRate() {
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
        SetFramerate(save->m_use60FPS ? TargetFrameRate::SixtyFramesPerSecond : TargetFrameRate::ThirtyFramesPerSecond);
    } else {
        SetFramerate(Setup().designers.targetFrameRate);
    }
}

}  // namespace pitlune
