#pragma once
// Where every failed request that is not quiet ends: the request-failed event is unpacked and
// its HTTP status decides whether to ignore it, start a season refresh, or show a notice popup
// with a way out (restart, support page, store page). Also the failures the backend client
// raises as events of its own (upgrade required, locked on another device, account deleted),
// the live-match failures, asset-loading exceptions and the region sunset warning.
//
// A 442 (new season) reads the error body of the last failed response only when that
// response's URL ends with the failed endpoint: a body left by another request says nothing
// about this one.
//
// Everything runs on the main thread. The composition root builds one and wires its seams;
// an empty function is a manager this build does not have, and its step is skipped.

#include "app/content/AddressablesRuntimeUtilities.h"
#include "app/game/GamePopupSettings.h"
#include "app/game/IGamePopups.h"
#include "backend/rest/BackendTypes.h"
#include "base/DateTime.h"
#include "engine/Task.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

class QuarnBackend;

// The payload of the race-lock popup: until when the race stays locked on the other device.
class RaceLockErrorPopupData : public QuarnPopupData {
public:
    explicit RaceLockErrorPopupData(base::DateTime lockedUntil) : m_lockedUntil(lockedUntil) {}
    base::DateTime m_lockedUntil;
};

class GameErrorHandler {
public:
    static constexpr std::string_view k_logSection = "Game";
    static constexpr const char* k_unsupportedRegionFaq = "1278";

    // The steps of an account deletion, run in this order.
    struct AccountDeletionSteps {
        std::function<void()> resetLocalSave;    // QuarnSaveManager.ResetLocal("save")
        std::function<void()> writeSave;         // SaveManager.Save
        std::function<void()> deleteGamePrefs;   // QuarnPlayerPrefs.DeleteAll, saved at once
        std::function<void()> deleteEnginePrefs;
        std::function<void()> clearAnalyticsStats;
        std::function<void()> deleteTokens;      // QuarnBackend_RESTAPI.DeleteTokens
        std::function<void()> setDefaultLoadouts;
        std::function<void()> equipDefaultCardsAndHideFtue;
    };

    struct Services {
        IGamePopups* popups = nullptr;
        GamePopupSettings* settings = nullptr;
        EventRouter* router = nullptr;  // the process-wide one when none
        std::function<bool()> isLoaded;           // Game.IsLoaded
        std::function<void()> restart;            // Game.Restart
        std::function<void()> clearContentCache;  // ContentCacheManager.ClearCache
        // URL and raw body of the last response that carried an error (QuarnBackend).
        std::function<std::pair<std::optional<std::string>, std::optional<std::string>>()> lastErrorResponse;
        std::function<int32_t()> userSeason;              // SessionState.UserSeason
        std::function<int32_t()> highestSupportedSeason;  // SeasonScoreCalculator.HighestSupportedSeason
        // Creates a SeasonTransitionService wired to the season refresh outcomes and starts it.
        std::function<void()> startSeasonRefresh;
        // Game.Localise of a key name with arguments.
        std::function<std::string(std::string_view key, const std::vector<std::string>& args)> localise;
        std::function<std::string()> playerId;  // the save's m_quarnId
        std::function<void(int32_t status, const std::string& message)> logHttpErrorPopup;  // analytics
        std::function<void(const std::string& faq)> showFaqQuestion;                        // QuarnSupport
        std::function<void()> openPlatformStorePage;
        AccountDeletionSteps accountDeletion;
        // Live matches.
        std::function<void()> stopAmbientAudio;  // QuarnAudioEventCode.StopAmbient
        std::function<std::string()> activeSceneName;
        std::string mainSceneName;
        std::function<void()> clearOfflinePopupFlag;  // Game.m_isOfflinePopupOpen = false
        // Asset loading: the current settings (Game.m_addressablesRuntimeLogSettings).
        std::function<AddressablesRuntimeLogSettings()> addressablesLogSettings;
        // Tasks run frame by frame on the game's runner (QZStaticCoroutine when empty).
        std::function<kiln::Coroutine(kiln::Task)> startTask;
        std::function<void(kiln::Coroutine)> stopTask;
        // Log lines; the logging hub under "Game" when empty.
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };

    explicit GameErrorHandler(Services services);
    GameErrorHandler(const GameErrorHandler&) = delete;
    GameErrorHandler& operator=(const GameErrorHandler&) = delete;
    ~GameErrorHandler();

    // The router events this handler answers (request failed, disconnected from a match,
    // matchmaking failed), added to the owner's subscriptions (Game.m_subscriptions).
    void SubscribeTo(EventRouter& router, std::vector<RouterSubscription>& subscriptions);
    // The backend facade's own failure events (upgrade required, multi-device, account
    // deleted); the handles end them.
    void SubscribeTo(QuarnBackend& backend, std::vector<base::ScopedEventHandle>& handles);

    // The request-failed event's payload: an array of [status (int32), message, endpoint];
    // what it lacks defaults to -1, "" and "".
    void OnServerRequestFailed(EventValue enumValue, const EventParameter& param);
    void HandleHttpError(int32_t statusCode, const std::string& errorMessage, const std::string& endpoint);
    // Request failures handled so far with a notice to the player (not those only logged, 499,
    // nor a new season turned into a refresh): the boot stops a step only for these.
    uint64_t FailuresShown() const { return m_failuresShown; }
    const UIPopupSettings& GetErrorPopupSettings(int32_t statusCode) const;

    void OnUpgradeRequired();
    void OnUpgradeRequiredAction();
    void OnMultideviceError(MultiDeviceErrorType errorType, base::DateTime lockedUntil);
    void OnAccountDeleted();
    // The account-deleted handling without its restart (the deletion popup wipes at once and
    // restarts on the player's tap).
    void WipeDeletedAccount();
    void OnMatchmakingFailed(EventValue, const EventParameter&);
    void OnDisconnectedFromMatch(EventValue, const EventParameter&);
    void ResourceManagerExceptionHandler(const kiln::content::ContentFailure* failure);
    // Shows the sunset notice and goes on frame by frame until the player closes it.
    kiln::Task ShowSunsetWarningPopupRoutine(base::DateTime expiry);
    void OpenUnsupportedRegionURL();

    bool IsWaitingForMainScene() const { return m_disconnectedWaitingToLoadMainSceneCoroutine.has_value(); }

private:
    static kiln::Task WaitForMainSceneLoad(GameErrorHandler* self);
    void OnMainSceneLoaded();
    bool NewSeasonBodyAllowsRefresh(const std::string& endpoint) const;
    std::string Localise(std::string_view key, const std::vector<std::string>& args = {}) const;
    void Log(const std::string& message) const;
    void LogError(const std::string& message) const;
    EventRouter& Router() const;
    kiln::Coroutine StartTask(kiln::Task task);
    void StopTask(kiln::Coroutine task);

    Services m_services;
    uint64_t m_failuresShown = 0;
    std::optional<kiln::Coroutine> m_disconnectedWaitingToLoadMainSceneCoroutine;
    bool m_showingSunsetWarning = false;
};

}  // namespace pitlune
