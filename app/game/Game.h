#pragma once
// The composition root: the one scene component that builds the client's object graph, owns
// every manager for the life of a session and runs the meta-game's frame, pause and request
// duties. Section index:
//   Waking (Game.cpp)              session state, resolver chain, request handler, the rows in
//                                  order (GameRows.h), quality level, singletons, subscriptions
//   Accessors (GameAccessors.cpp)  one static accessor per row, server time, derived values
//   Frame (GameFrame.cpp)          frame, fixed step, pause and resume, quit, frame rate
//   Requests (GameRequests.cpp)    the global request handler and the shared post-processing
//   Restart (GameRestart.cpp)      the session restart and the clearing of local data
// The central error handling, remote configuration, notices and session helpers stand beside
// it and attach through GameSetup's hooks (README.md).
//
// Main thread only. The process-wide setup (GameSetup) is filled once before the first
// `Game` wakes; a `Game` made after a restart reads it again.

#include "app/QuarnSingleton.h"
#include "app/game/GameBuildContext.h"
#include "app/game/GameRows.h"
#include "app/game/GameSetup.h"
#include "app/game/ICurrentTimeProvider.h"
#include "app/game/PlayerProfile.h"
#include "app/game/SeasonSchedule.h"
#include "app/game/UiSessionState.h"
#include "backend/request/Request.h"
#include "base/DateTime.h"
#include "base/Event.h"
#include "foundation/ICoroutineScheduler.h"
#include "foundation/RouterSubscription.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "wire/core/messages/QuarnResponse.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Asset;
class Prefab;
}

namespace pitlune {

namespace platform {
class HttpTransport;
struct HttpTransportSettings;
}  // namespace platform

struct GameParts;
class GameErrorHandler;
class GameNoticePopups;
class GameRemoteConfigApplier;
class CratesPaletteLoader;
class GameRemoteConfigHooks;
class GameSocialHooks;
class IGamePopups;
class ProfilePictureCache;
class QZRemoteConfig;
class SeasonRefreshHandler;
class SessionState;

class Game : public QuarnSingleton<Game>, public IRequestHandler {
public:
    using TargetFrameRate = GameDesignerValues::TargetFrameRate;

    static constexpr std::string_view k_fullTypeName = "Game";
    static constexpr std::string_view k_logSection = "Game";
    // Before the components it serves, so a frame's feature updates see this frame's state.
    static constexpr int kExecutionOrder = -1000;
    static constexpr double k_timeSyncIntervalSeconds = 30.0;
    static constexpr std::string_view k_threadCulture = "EN-US";
    // How long a frame's transport step may go on reading the content system's downloads.
    static constexpr int64_t k_contentStepBudgetMicroseconds = 8000;

    // The process-wide setup every `Game` reads when it wakes.
    static GameSetup& Setup();

    // Process-wide state (a restart resets what GameRestart.cpp says).
    static inline bool IsLoaded = false;
    static inline bool IsRestarting = false;
    static inline bool CratePaletteLoaded = false;
    static inline bool GPPaletteLoaded = false;
    static inline bool IsOnline = false;
    static inline bool AccountDeletionInProgress = false;
    static inline bool RemoteConfigCanChangeState = true;
    // The last app-services remote-config values recorded while RemoteConfigCanChangeState held,
    // and the local time they were recorded at (none before; the debug panel shows them).
    static inline std::shared_ptr<const std::map<std::string, std::string>> LastFirebaseRemoteConfigValues;
    static inline std::optional<base::DateTime> LastTimeFirebaseRemoteConfigSynced;
    // Asks the remote configuration for a new fetch (the debug panel, the series screen's
    // refresh); the result arrives through the remote config manager's data-fetched callback.
    static void RefreshKilnRemoteConfig();

    static const std::shared_ptr<ISessionState>& SessionState() { return s_sessionState; }
    // The backend's session state behind SessionState() when this library made it (none when a
    // program installed a session state of its own).
    static pitlune::SessionState* BackendSessionState();
    // The game's configuration from every sync, one per process (GameParts.cpp).
    static QZRemoteConfig& RemoteConfig();
    static const std::shared_ptr<pitlune::UiSessionState>& UiSessionState() { return s_uiSessionState; }
    static pitlune::SeasonSchedule& SeasonSchedule() { return s_seasonSchedule; }
    // The current client race; none when no race exists.
    static IClientRace* Race() { return s_race.get(); }
    static void SetRace(std::shared_ptr<IClientRace> race) { s_race = std::move(race); }
    // Set by a host that steps the race on its own clock (the headless race run): while a race
    // exists, the engine's fixed steps leave the race, and the local race host's tick after it,
    // to that host, so the race is stepped once a step period and not twice.
    static void SetRaceSteppedByHost(bool byHost) { s_raceSteppedByHost = byHost; }
    static bool RaceSteppedByHost() { return s_raceSteppedByHost; }
    // The culture of the current thread, set to "EN-US" at every waking.
    static const std::string& ThreadCulture() { return s_threadCulture; }
    // The engine quality level chosen from the device's power class (0..2).
    static int32_t QualityLevel() { return s_qualityLevel; }
    // How many times the JSON resolver chain was registered in this process (once).
    static int32_t ResolverChainRegistrations() { return s_resolverChainRegistrations; }

    // The live instance, or none; never makes one.
    static Game* Instance() { return Exists() ? Get() : nullptr; }

    // Accessors, one per row (none when the row is empty or no game exists).
#define PITLUNE_GAME_ACCESSOR(n, accessor, type, making, disposable) \
    static GameRowInterface<n>* accessor() { return RowOfLive<n>(); }
    PITLUNE_GAME_ROWS(PITLUNE_GAME_ACCESSOR)
#undef PITLUNE_GAME_ACCESSOR
    static IClubChatManager* ClubChatManager();
    static ISocketManager* ClubChatSocketManager();

    template <int N>
    GameRowInterface<N>* Row() const {
        return static_cast<GameRowInterface<N>*>(m_rows[N - 1].get());
    }
    bool HasRow(int32_t number) const { return m_rows[number - 1] != nullptr; }

    // The transport a program's content-system factory (rows 5 and 53) hands the content system:
    // a step budget of k_contentStepBudgetMicroseconds.
    static platform::HttpTransportSettings ContentTransportSettings();
    static std::shared_ptr<platform::HttpTransport> MakeContentTransport();

    // The parts beside the rows, made at waking (GameParts.cpp); none before.
    IGamePopups* Popups() const;
    GameErrorHandler* ErrorHandler() const;
    GameNoticePopups* Notices() const;
    GameRemoteConfigApplier* RemoteConfigApplier() const;
    SeasonRefreshHandler* SeasonRefresh() const;
    // One per game: a restart forgets the pictures.
    ProfilePictureCache* ProfilePictures() const;
    // The social, support, club and flag hooks, and the A/B-test hooks of the remote configuration.
    GameSocialHooks* SocialHooks() const;
    GameRemoteConfigHooks* RemoteConfigHooks() const;

    // The crates palette around races (CratesPaletteLoader): released when the track loading
    // screen opens (while the flag CratesPaletteUnloadedForRaces is on), loaded again after a
    // race or a disconnection through the setup's content catalogue, onFinished running on a
    // later frame once the load has finished (succeeded or failed).
    void LoadCratesPalette(std::function<void()> onFinished);
    void UnloadCratesPalette();
    // The palette asset that load holds; none before it finished, when it failed or once released.
    // One load is held per process: a load after a restart replaces the earlier one.
    static std::shared_ptr<kiln::Asset> LoadedCratesPalette();
    // The palettes the screens read: the loaded asset, or its fallback while the palette counts as
    // loaded (CratePaletteLoaded, GPPaletteLoaded) without an asset; none before it loaded.
    static std::shared_ptr<kiln::Asset> CratesPalette();
    static std::shared_ptr<kiln::Asset> GrandPrixPalette();

    // The shared time provider and scheduler (made at rows 26 and 28).
    ICurrentTimeProvider* TimeProvider() const { return m_timeProvider.get(); }
    ICoroutineScheduler* Scheduler() const { return m_scheduler.get(); }

    // Derived values.
    static std::shared_ptr<pitlune::PlayerProfile> PlayerProfile();
    static std::shared_ptr<pitlune::PlayerProfile> RivalProfile();
    static pitlune::RaceMode RaceMode();
    // The server's clock: the last reply's server time plus the real time since it arrived
    // (pauses included); the device's UTC time before any reply.
    static base::DateTime ServerTime();
    static int32_t ServerTimeUnix();
    static std::string DataPath();
    static bool IsFreeCrateAvailable();
    static bool HasActiveCrateTimeReduction();
    static bool PitPassInMaintenance() { return s_pitPassInMaintenance; }
    static void SetPitPassInMaintenance(bool inMaintenance);
    static bool TryGetRace(IClientRace*& race);
    // The current pit pass: none and false while the pit pass is in maintenance, without a pit
    // pass manager (row 36) or while the feature is not enabled and unlocked; otherwise the
    // manager's current pit pass, true when there is one.
    static bool TryGetCurrentPitPass(std::shared_ptr<PitPassDTO>& currentPitPass);
    // The designers' safety-car template of that model index; an index outside them logs
    // "Unknown safety car model: <index>" and gives the first (none without templates).
    static kiln::Prefab* GetSafetyCarPrefab(int32_t prefabIndex);
    // The live game's copy of the designers' series list (none without a game or a list).
    static ISeriesList* SeriesList();
    // A copy of the designers' production web-store settings, under which the remote
    // configuration lays its "WebStoreSettings".
    static WebStoreSettings DefaultWebStoreSettings() { return Setup().designers.productionWebStoreSettings; }
    // The text of a key in the current language: the server-delivered text of the dynamic
    // localisation (row 8) when it has one, else the localisation sheets'; composite-formatted
    // with the arguments ("{0}") when there are any. An empty key gives an empty text.
    static std::string Localise(std::string_view key, const std::vector<std::string>& args = {});
    static std::string Localise(LocalisationKeys key, const std::vector<std::string>& args = {});
    static std::string Localise(const LocalisationHandle& handle);
    static bool LocaliseKeyExists(std::string_view key);
    static bool CanUseAppleSignIn() { return false; }
    static bool ShouldShowInterstitials() { return false; }
    static void AddXPromoEvent(const std::string&) {}
    static void RemoveXPromoEvent(const std::string&) {}
    static bool HasXPromoEvent(const std::string&) { return false; }
    bool OpenedHomeScreen = false;
    // Forwarded to the season score calculator (row 22); the stage is `InProgress` and the
    // seasons 0 without it.
    pitlune::SeasonStage CurrentSeasonStage() const;
    int32_t HighestSupportedSeason() const;
    int32_t HighestAnnouncedSeasonYear() const;
    // Analytics cohort names; nothing in this build adds to them.
    static const std::vector<std::string>& Cohorts() { return Instance() ? Instance()->m_cohorts : s_noCohorts; }

    // Engine hooks.
    void Awake() override;
    // The first frame: hands the game to the start-up (GameHooks::onGameStart) when one is installed.
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Requests.
    void ExecuteRequest(const RequestCall& call) override;
    bool TryExecuteRequest(const RequestCall& call) override;
    static void ExecuteRequestStatic(const RequestCall& call);
    // True when the request was queued and no restart followed.
    bool NetworkRequest(const RequestCall& call);
    void HandleBaseResponse(const Quarn::ServerResponses::QuarnResponse* response,
                            std::shared_ptr<const ChangeContext> changeContext);
    void StoreLatestServerUtcDateTime(const std::string& latestServerUtcDateTime);
    bool CanSendRequests() const;
    bool RequiresRestart() const { return m_requiresRestart; }

    // Online status, frame rate.
    void CheckOnlineStatus();
    void SetFramerate(TargetFrameRate frameRate);
    void ResetFrameRate();
    void OnPlatformInitialized();
    void InitialiseLegacyPointsBalance();

    // Starts the session again: tears the game layer down and loads the boot scene. Nothing
    // after the game object's destruction touches the old instance; a second call before the
    // boot scene has loaded does nothing.
    static void Restart();
    // Wipes the player's local data; once the first sync has happened, `requiresRestart`
    // makes the session restart.
    static void ClearData(bool requiresRestart);
    // The save's wipe of another account's data (the save's clear-data service). The save asks
    // for it from inside its own member, and the wipe replaces the save object, so the request is
    // only noted: the game runs it once that member has returned (right after the reply's profile
    // has been applied, or at the next frame's start).
    static void RequestClearDataFromSave() { s_clearDataRequested = true; }
    static void RunRequestedClearData();
    // A restart is under way and the boot scene has not loaded yet.
    static bool RestartPending() { return s_restartPending; }

    // What the restart disposes, in order (name and the call); for checks and the debug panel.
    struct Disposable {
        std::string name;
        std::function<void()> dispose;
    };
    const std::vector<Disposable>& Disposables() const { return m_disposables; }
    const std::vector<RouterSubscription>& Subscriptions() const { return m_subscriptions; }

private:
    friend class GameBuildContext;

    template <int N>
    static GameRowInterface<N>* RowOfLive() {
        Game* game = Instance();
        return game ? game->Row<N>() : nullptr;
    }

    base::DateTime UtcNow() const;
    double RealtimeSinceStartup() const;
    QuarnBackend* Backend() const;
    void RecordBootMilestone(std::string_view name, std::string_view context) const;

    // Waking steps.
    void CreateSessionState();
    static void RegisterResolverChain();
    void InstallSaveServices();
    void HookAnalyticsCurrencyEvents();
    void CreateGameSystems();
    void BuildRow(int32_t number, GameBuildContext& context);
    void WireRow(int32_t number);
    void WireFlagSwitchedWrapper(int32_t number);
    void CollectDisposables();
    void SetQualityLevel();
    void CreateKnownSingletons();
    void SubscribeToEvents();
    void BuildParts();

    // Requests.
    void OnReply(const RequestCall& call, const std::shared_ptr<void>& reply);
    void OnFailure(const RequestCall& call, int32_t status, const std::string& message);
    void ScheduleRestartAtEndOfFrame();

    static inline std::shared_ptr<ISessionState> s_sessionState;
    static inline std::shared_ptr<pitlune::UiSessionState> s_uiSessionState = std::make_shared<pitlune::UiSessionState>();
    static inline pitlune::SeasonSchedule s_seasonSchedule;
    static inline std::shared_ptr<IClientRace> s_race;
    static inline bool s_raceSteppedByHost = false;
    static inline bool s_pitPassInMaintenance = false;
    static inline std::string s_threadCulture;
    static inline int32_t s_qualityLevel = 0;
    static inline int32_t s_resolverChainRegistrations = 0;
    static inline bool s_restartPending = false;
    static inline bool s_clearDataRequested = false;

    static inline const std::vector<std::string> s_noCohorts;
    std::vector<std::string> m_cohorts;
    std::array<std::shared_ptr<void>, k_gameRowCount> m_rows;
    // Each row's faces (IGameRow, IDisposable), taken when it was made.
    std::array<GameRowFaces, k_gameRowCount> m_rowFaces{};
    IGameRow* RowSteps(int32_t number) const { return m_rowFaces[number - 1].row; }
    std::shared_ptr<ICurrentTimeProvider> m_timeProvider;
    std::shared_ptr<ICoroutineScheduler> m_scheduler;
    std::shared_ptr<ISeriesList> m_seriesList;
    std::vector<RouterSubscription> m_subscriptions;
    std::vector<Disposable> m_disposables;
    std::shared_ptr<GameParts> m_parts;
    std::vector<base::ScopedEventHandle> m_eventHandles;
    base::ScopedEventHandle m_abTestHandle;
    base::ScopedEventHandle m_supportMetadataHandle;
    base::ScopedEventHandle m_firebaseRemoteConfigHandle;
    base::ScopedEventHandle m_appOpenAttributionHandle;
    base::ScopedEventHandle m_conversionDataHandle;
    int m_remoteConfigCallback = -1;

    base::DateTime m_latestServerDateTime = base::DateTime::MinValue;
    double m_serverDateTimeReceived = -1.0;
    base::DateTime m_lastTimeServerTriedSync = base::DateTime::MinValue;
    bool m_requiresRestart = false;
    bool m_restartAtEndOfFrame = false;
    bool m_isOfflinePopupOpen = false;
};

template <int N>
GameRowInterface<N>* GameBuildContext::Row() const {
    CheckEarlier(N);
    return m_game.Row<N>();
}

}  // namespace pitlune
