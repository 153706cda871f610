/*
 * Turns failures into what the player sees: request failures arrive from the event router, get
 * unpacked and are sorted by HTTP status in HandleHttpError, while the backend's own events and
 * the match events each have a handler of their own. Collaborators are reached through m_services,
 * where an empty function usually means that a step is skipped or a default is used. The state
 * kept between calls is small: a count of failures shown, the handle of the one pending wait for
 * the main scene, and a flag that holds the sunset routine until its popup closes. Callbacks and
 * tasks started here capture the handler's address, so it must outlive them.
 */
#include "app/game/GameErrorHandler.h"

#include "backend/rest/QuarnBackend.h"
#include "app/QZEventCode.h"
#include "base/TimeFormat.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/ScreenPayloads.h"

#include <nlohmann/json.hpp>

#include <any>
#include <climits>

namespace pitlune {
// popups and settings are dereferenced without a null check throughout, so both must be set before
// any handler runs; the function members may stay empty.
GameErrorHandler::GameErrorHandler(Services services) : m_services(std::move(services)) {}

// The waiting task holds a raw pointer to this handler and reads it on each frame, so it has to be
// stopped before the members go away.
GameErrorHandler::~GameErrorHandler() {
    if (m_disconnectedWaitingToLoadMainSceneCoroutine) StopTask(*m_disconnectedWaitingToLoadMainSceneCoroutine);
}

void GameErrorHandler::SubscribeTo(EventRouter& router, std::vector<RouterSubscription>& subscriptions) {
    using H = EventRouter::Handler2;
    subscriptions.emplace_back(router, H(this, &GameErrorHandler::OnServerRequestFailed),
                               std::vector<EventValue>{GameEventCode::Network_RequestFailed});
    subscriptions.emplace_back(router, H(this, &GameErrorHandler::OnDisconnectedFromMatch),
                               std::vector<EventValue>{MultiplayerEventCode::DisconnectedFromMatch});
    subscriptions.emplace_back(router, H(this, &GameErrorHandler::OnMatchmakingFailed),
                               std::vector<EventValue>{MultiplayerEventCode::MatchmakingFailed});
}

// The lambdas capture this: the handles must be released before the handler is destroyed, or a
// later backend event would call into a dead object.
void GameErrorHandler::SubscribeTo(QuarnBackend& backend, std::vector<base::ScopedEventHandle>& handles) {
    handles.emplace_back(backend.UpgradeRequired.Subscribe([this] { OnUpgradeRequired(); }));
    handles.emplace_back(backend.AccountDeleted.Subscribe([this] { OnAccountDeleted(); }));
    handles.emplace_back(backend.MultideviceError.Subscribe(
        [this](MultiDeviceErrorType type, base::DateTime until) { OnMultideviceError(type, until); }));
}

void GameErrorHandler::OnServerRequestFailed(EventValue, const EventParameter& param) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
    // malformed payload ends in a log line.
    const auto* list = std::any_cast<std::vector<std::any>>(&param);
    if (list == nullptr) {
        LogError("A request-failed event arrived without its details.");
        return;
    }
    // Stays -1 when the first element is missing or is not exactly an int32_t. No case in
    // HandleHttpError matches -1, so such a failure gets the general error popup.
    int32_t status = -1;
    std::string message;
    std::string endpoint;
    if (!list->empty()) {
        if (const auto* value = std::any_cast<int32_t>(&(*list)[0])) status = *value;
    }
    if (list->size() > 1) {
        if (const auto* value = std::any_cast<std::string>(&(*list)[1])) message = *value;
    }
    if (list->size() > 2) {
        if (const auto* value = std::any_cast<std::string>(&(*list)[2])) endpoint = *value;
    }
    HandleHttpError(status, message, endpoint);
}

const UIPopupSettings& GameErrorHandler::GetErrorPopupSettings(int32_t statusCode) const {
    const GamePopupSettings& s = *m_services.settings;
    switch (statusCode) {
        case 0: return s.m_maxAttemptsPopup;
        case 403: return s.m_userBannedPopup;
        case 423: return s.m_multiDeviceSessionErrorPopup;
        case 451: return s.m_unsupportedInRegionPopup;
        case 503: return s.m_serverDownPopup;
        case 504: return s.m_gatewayTimeoutPopup;
        default: break;
    }
    // Statuses without a popup of their own depend on the loading state: a 500 gives the boot
    // popup before the game has loaded and the server error popup afterwards, while a 503 gives
    // the server-down popup in both. With isLoaded empty the game counts as not loaded.
    const bool loaded = m_services.isLoaded && m_services.isLoaded();
    return loaded ? s.m_serverErrorPopup : s.m_serverErrorBootPopup;
}

// Decides whether a 442 can be answered by a season refresh. The season named in the error body
// can only veto the refresh; when it can't be read, the local comparison decides alone.
bool GameErrorHandler::NewSeasonBodyAllowsRefresh(const std::string& endpoint) const {
    std::optional<int32_t> serverSeason;
    if (m_services.lastErrorResponse) {
        const auto [url, body] = m_services.lastErrorResponse();
        // The body belongs to this failure only when it came from the same endpoint.
        if (url && body && !endpoint.empty() && std::string_view(*url).ends_with(endpoint)) {
            // The last argument turns exceptions off: invalid JSON comes back as a discarded
            // value, which the next check filters out.
            const auto json = nlohmann::json::parse(*body, nullptr, false);
            // The order matters: each key is confirmed before it is indexed, because operator[] on
            // a const json object requires the key to exist.
            if (!json.is_discarded() && json.is_object() && json.contains("responseData") &&
                json["responseData"].is_object() && json["responseData"].contains("currentGlobalSeason") &&
                json["responseData"]["currentGlobalSeason"].is_number_integer()) {
                const int64_t season = json["responseData"]["currentGlobalSeason"].get<int64_t>();
                // Checked as 64-bit before narrowing, so an out-of-range number is treated as
                // absent instead of wrapping into a plausible season.
                if (season >= INT32_MIN && season <= INT32_MAX) serverSeason = static_cast<int32_t>(season);
            }
        }
    }
    const int32_t highest = m_services.highestSupportedSeason ? m_services.highestSupportedSeason() : 0;
    const int32_t user = m_services.userSeason ? m_services.userSeason() : 0;
    // With user 4 and highest 5, a server season of 5 or none at all allows the refresh, while 6
    // refuses it because this build does not support that season. With user 5 and highest 5 it is
    // refused too. If both season functions are empty, 0 < 0 also refuses.
    return user < highest && (!serverSeason || *serverSeason <= highest);
}

// How a case leaves the switch matters: break means a notice was shown and leads to the count and
// the analytics call at the end, while return skips both.
void GameErrorHandler::HandleHttpError(int32_t statusCode, const std::string& errorMessage, const std::string& endpoint) {
    const std::string status = std::to_string(statusCode);
    IGamePopups& popups = *m_services.popups;
    GamePopupSettings& settings = *m_services.settings;
    switch (statusCode) {
        case 406: {
            Log("Ignored an error caused by an invalid asset hash (" + status + ") - " + endpoint + ".");
            if (popups.IsPopupOpen(PopupNames::NewContentPopup)) {
                // Several requests can fail on the same stale hash. Each one is counted, but only
                // the first opens the popup and reaches logHttpErrorPopup.
                ++m_failuresShown;  // its notice is up already
                return;
            }
            popups.ShowNewContent(settings.m_assetHashRebootPopup, [this] {
                // The cache is cleared before the restart, so the content is not loaded again from
                // the entries that were just rejected.
                if (m_services.clearContentCache) m_services.clearContentCache();
                if (m_services.restart) m_services.restart();
            });
            break;
        }
        case 442: {
            Log("Ignored an error caused by a new season available (" + status + ") - " + endpoint + ".");
            if (NewSeasonBodyAllowsRefresh(endpoint) && m_services.startSeasonRefresh) {
                m_services.startSeasonRefresh();
                // Leaves without counting, since the player saw no error notice. If the refresh is
                // refused or not wired, the season popup below is shown and counted.
                return;
            }
            popups.OpenPopup(PopupNames::SeasonChangeServerDown, nullptr);
            break;
        }
        case 451: {
            LogError("Request failed due to an error caused by an unsupported region (" + status + ") - " + endpoint +
                     " - " + errorMessage + ".");
            UIPopupSettings& region = settings.m_unsupportedInRegionPopup;
            // Writes into the shared settings, but replaces the whole text each time, so a
            // repeated 451 does not append the user ID twice.
            region.Content = LocalisedString(Localise("GAME_NOT_AVAILABLE_IN_YOUR_AREA_BODY") + "\n\n" +
                                             Localise("USER_ID") + " " +
                                             (m_services.playerId ? m_services.playerId() : std::string()));
            popups.ShowYesNo(region, [this] { OpenUnsupportedRegionURL(); }, nullptr, nullptr);
            break;
        }
        case 499:
            Log("Ignored an error caused by cancelling a request (" + status + ") - " + endpoint + ".");
            return;
        default: {
            LogError("Request failed due to an unknown error (" + status + ") - " + endpoint + " - " + errorMessage + ".");
            // A copy: the shared settings keep their placeholders for the next failure.
            const UIPopupSettings formatted = GetErrorPopupSettings(statusCode).FormatContent({status, errorMessage});
            popups.ShowYesNo(formatted, m_services.restart, nullptr, nullptr);
            break;
        }
    }
    ++m_failuresShown;
    if (m_services.logHttpErrorPopup) m_services.logHttpErrorPopup(statusCode, errorMessage);
}

void GameErrorHandler::OnUpgradeRequired() {
    m_services.popups->ShowYesNo(m_services.settings->m_upgradeRequiredPopup, [this] { OnUpgradeRequiredAction(); },
                                 nullptr, nullptr);
}

void GameErrorHandler::OnUpgradeRequiredAction() {
    if (m_services.openPlatformStorePage) m_services.openPlatformStorePage();
}

void GameErrorHandler::OnMultideviceError(MultiDeviceErrorType errorType, base::DateTime lockedUntil) {
    IGamePopups& popups = *m_services.popups;
    // A session conflict offers a restart and ignores lockedUntil; other types are shown as a race
    // lock that carries the time.
    if (errorType == MultiDeviceErrorType::Session) {
        popups.ShowYesNo(m_services.settings->m_multiDeviceSessionErrorPopup, m_services.restart, nullptr, nullptr);
        return;
    }
    popups.OpenPopup(PopupNames::RaceLockErrorPopup, std::make_shared<RaceLockErrorPopupData>(lockedUntil));
    // A loading popup must not stay over the lock notice.
    popups.TryClosePopup(PopupNames::LoadingPopup);
}

void GameErrorHandler::OnAccountDeleted() {
    WipeDeletedAccount();
    if (m_services.restart) m_services.restart();
}

void GameErrorHandler::WipeDeletedAccount() {
    const AccountDeletionSteps& steps = m_services.accountDeletion;
    // Pointers avoid copying the functions. The order is part of the behaviour: the local save is
    // reset before it is written, so the written save is the reset one.
    const std::function<void()>* const order[] = {
        &steps.resetLocalSave, &steps.writeSave, &steps.deleteGamePrefs, &steps.deleteEnginePrefs,
          &steps.clearAnalyticsStats, &steps.deleteTokens, &steps.setDefaultLoadouts, &steps.equipDefaultCardsAndHideFtue};
    for (const std::function<void()>* step : order) {
        if (*step) (*step)();
    }
}

void GameErrorHandler::OnMatchmakingFailed(EventValue, const EventParameter&) {
    m_services.popups->GoToScreen(ScreenNames::HomeScreen);
    m_services.popups->ShowYesNo(m_services.settings->m_matchmakingFailedPopup, nullptr, nullptr, nullptr);
}

void GameErrorHandler::OnDisconnectedFromMatch(EventValue, const EventParameter&) {
    if (m_services.stopAmbientAudio) m_services.stopAmbientAudio();
    // A second disconnect replaces the pending wait, so the two don't each finish with a notice of
    // their own.
    if (m_disconnectedWaitingToLoadMainSceneCoroutine) StopTask(*m_disconnectedWaitingToLoadMainSceneCoroutine);
    m_disconnectedWaitingToLoadMainSceneCoroutine.reset();
    m_disconnectedWaitingToLoadMainSceneCoroutine = StartTask(WaitForMainSceneLoad(this));
}

kiln::Task GameErrorHandler::WaitForMainSceneLoad(GameErrorHandler* self) {
    // The scene is checked before the first wait, so no frame is spent if the main scene is
    // already active. While activeSceneName is empty, the loop runs until the task is stopped.
    while (!self->m_services.activeSceneName || self->m_services.activeSceneName() != self->m_services.mainSceneName) {
        co_await kiln::WaitForNextFrame();
    }
    self->OnMainSceneLoaded();
}

void GameErrorHandler::OnMainSceneLoaded() {
    // Dropped first, because the task is about to finish: IsWaitingForMainScene turns false and
    // the destructor has nothing left to stop.
    m_disconnectedWaitingToLoadMainSceneCoroutine.reset();
    IGamePopups& popups = *m_services.popups;
    popups.GoToScreen(ScreenNames::HomeScreen);
    // Closed before the disconnection notice opens; in the reverse order, this call could take
    // down the new notice.
    popups.TryClosePopup(PopupNames::YesNoPopup);
    if (m_services.clearOfflinePopupFlag) m_services.clearOfflinePopupFlag();
    popups.ShowYesNo(m_services.settings->m_matchDisconnectionPopup, nullptr, nullptr, nullptr);
}

void GameErrorHandler::ResourceManagerExceptionHandler(const kiln::content::ContentFailure* failure) {
    const AddressablesRuntimeLogSettings settings = m_services.addressablesLogSettings
                                                        ? m_services.addressablesLogSettings()
                                                        : AddressablesRuntimeLogSettings::Default();
    // Sorted by kind: the remote provider's failures, an unknown address, anything else (or none).
    AddressablesRuntimeUtilities::Handle(failure != nullptr ? *failure : kiln::content::ContentFailure{}, settings);
}

kiln::Task GameErrorHandler::ShowSunsetWarningPopupRoutine(base::DateTime expiry) {
    UIPopupSettings& sunset = m_services.settings->m_regionSunsetWarningPopup;
    sunset.Content = LocalisedString(Localise("GAME_SUNSET_IN_YOUR_AREA_BODY", {base::time_format::FormatDateTime(expiry, "dd/MM/yyyy")}));
    // Set before the popup is shown, so a close callback that runs during ShowYesNo is not
    // overwritten and the loop below still ends.
    m_showingSunsetWarning = true;
    m_services.popups->ShowYesNo(sunset, [this] { OpenUnsupportedRegionURL(); }, nullptr,
                                 [this] { m_showingSunsetWarning = false; });
    while (m_showingSunsetWarning) co_await kiln::WaitForNextFrame();
}

void GameErrorHandler::OpenUnsupportedRegionURL() {
    if (m_services.showFaqQuestion) m_services.showFaqQuestion(k_unsupportedRegionFaq);
}

std::string GameErrorHandler::Localise(std::string_view key, const std::vector<std::string>& args) const {
    // Without a localiser the key itself is returned and the arguments are dropped, so popups show
    // the raw key.
    return m_services.localise ? m_services.localise(key, args) : std::string(key);
}

void GameErrorHandler::Log(const std::string& message) const {
    if (m_services.log) {
        m_services.log(message);
    } else {
        QZLogUtil::Log(k_logSection, message);
    }
}

void GameErrorHandler::LogError(const std::string& message) const {
    if (m_services.logError) {
        m_services.logError(message);
    } else {
        QZLogUtil::LogError(k_logSection, message);
    }
}

EventRouter& GameErrorHandler::Router() const {
    return m_services.router != nullptr ? *m_services.router : EventRouter::Global();
}

// startTask and stopTask must be wired together: a handle given out by one runner would otherwise
// be passed to the other to stop.
kiln::Coroutine GameErrorHandler::StartTask(kiln::Task task) {
    return m_services.startTask ? m_services.startTask(std::move(task)) : QZStaticCoroutine::Start(std::move(task));
}

void GameErrorHandler::StopTask(kiln::Coroutine task) {
    if (m_services.stopTask) {
        m_services.stopTask(task);
    } else {
        QZStaticCoroutine::Stop(task);
    }
}

}  // namespace pitlune
