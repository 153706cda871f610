// The global request handler: every typed request of the client passes here on its way to the
// backend client, and every reply has its shared parts applied here before the caller sees it.

#include "app/game/Game.h"

#include "backend/api/ReplyContexts.h"
#include "backend/persistence/GameContent.h"
#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Log.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/TimeUtils.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ResponseInterfaces.h"

#include <exception>
#include <typeinfo>

namespace pitlune {

namespace {

// An absent payload, a null one and an empty one all count as no body, which NetworkRequest takes
// as the mark of a GET in its duplicate check.
bool IsEmptyPayload(const std::optional<Payload>& payload) { return !payload || payload->is_null() || payload->empty(); }

// The reply's type without its namespaces, for log lines.
std::string ReplyTypeName(const Quarn::ServerResponses::QuarnResponse& response) {
    const std::string full = kiln::DemangledTypeName(typeid(response).name());
    // The search for "::" starts at the first '<' and runs backwards, so namespaces inside
    // template arguments are passed over: "a::Wrap<b::Item>" gives "Wrap<b::Item>", where an
    // unbounded search would give "Item>".
    const size_t angle = full.find('<');
    const size_t colon = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Handlers receive the three values by position, so the order status, message, path is part of the
// event's contract.
void RouteFailed(int32_t status, const std::string& message, const std::string& path) {
    EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                     std::vector<EventParameter>{status, message, path});
}

template <class T>
std::vector<std::shared_ptr<T>> Records(const base::WireRecordArray<T>& records) {
    // An absent array becomes an empty list, so a caller can pass the result on without a test.
    // The list is a copy, but its records are shared with the reply.
    return records ? *records : std::vector<std::shared_ptr<T>>{};
}

}  // namespace

// The result is dropped here. A caller that must know about a refusal needs TryExecuteRequest,
// because a refused request runs neither Succeed nor Fail.
void Game::ExecuteRequest(const RequestCall& call) { NetworkRequest(call); }

bool Game::TryExecuteRequest(const RequestCall& call) { return NetworkRequest(call); }

// Without a live game the request is dropped silently: no log line, no callback, no event.
void Game::ExecuteRequestStatic(const RequestCall& call) {
    if (Game* game = Instance()) game->NetworkRequest(call);
}

// Returns false in three cases: a duplicate GET, no logged-in backend, or a restart that was due.
// The first two leave before any event is routed; in the third the request had already been handed
// to the backend client.
bool Game::NetworkRequest(const RequestCall& call) {
    QuarnBackend* backend = Backend();
    // Requests are compared by URL alone, and only when this one has no body: a second call with a
    // payload to a busy URL still goes out.
    if (backend != nullptr && IsEmptyPayload(call.Payload) && backend->IsRequestActiveOrQueued(call.Url)) {
        QZLogUtil::LogError(k_logSection, "The client is making two simultaneous GET requests to " + call.Url +
                                              " unnecessarily and can cause weird race conditions on responses. "
                                              "Discarding this second request to avoid problems.");
        return false;
    }
    if (backend == nullptr || !backend->IsLoggedIn()) {
        QZLogUtil::LogError(k_logSection, "NetworkRequest - User is not currently logged in!");
        return false;
    }
    // Routed before the request is handed over, so listeners hear of the start ahead of any
    // success or failure event for it.
    if (!call.IsQuietRequest) EventRouter::Global().RouteEvent(GameEventCode::Network_RequestStarted, call.Url);

    // The closure the backend client holds until one of the two wrappers runs. It reaches the
    // game through the live instance, so a reply after a restart finds the new game or none.
    auto onReply = [call](const std::shared_ptr<void>& reply) {
        if (Game* game = Instance()) game->OnReply(call, reply);
    };
    auto onFailure = [call](int32_t status, const std::string& message) {
        if (Game* game = Instance()) game->OnFailure(call, status, message);
    };
    const std::string hash = ContentCacheManager::GlobalHash();
    backend->ExecuteRecord(call.Url, hash, call.Payload, call.MakeRecord(onReply, onFailure), call.MaxRetries);

    // Restart abandons the backend's requests without calling back, including the one just handed
    // over, and destroys this game object. No member may be touched after it, hence the immediate
    // return.
    if (m_requiresRestart) {
        Restart();
        return false;
    }
    return true;
}

// The order matters: the reply's shared parts go to the session and the modules first, then
// Succeed runs and can read the new state, and the success event comes last.
void Game::OnReply(const RequestCall& call, const std::shared_ptr<void>& reply) {
    // A null reply is turned into a failure with status -1. It leaves before HandleBaseResponse,
    // so the stored server time is not touched.
    if (!reply) {
        const std::string message =
            "NetworkRequest - received a null success response, expected a " + call.ReplyTypeName + ".";
        QZLogUtil::LogError(k_logSection, message);
        if (call.Fail) call.Fail(-1, message);
        if (!call.IsQuietRequest) RouteFailed(-1, message, call.Url);
        return;
    }
    // A call without AsResponse, or one whose reply is not a QuarnResponse, passes nullptr.
    // HandleBaseResponse then does nothing and the reply goes on to Succeed as it is.
    HandleBaseResponse(call.AsResponse ? call.AsResponse(reply) : nullptr, call.Context);
    // ClearData sets this flag, and HandleBaseResponse can reach it through RunRequestedClearData.
    // The request then ends without Succeed, Fail or a success event.
    if (m_requiresRestart) {
        // The reply belongs to another account whose data was just cleared: the caller must not
        // act on it, and the session starts again once this frame is done.
        QZLogUtil::LogWarning(k_logSection, "NetworkRequest - the reply to " + call.Url +
                                                " belongs to another account; restarting the session.");
        ScheduleRestartAtEndOfFrame();
        return;
    }
    // The caller may restart the session from its callback: nothing of this instance is used after it.
    const bool quiet = call.IsQuietRequest;
    if (call.Succeed) call.Succeed(reply);
    if (!quiet) EventRouter::Global().RouteEvent(GameEventCode::Network_RequestSucceeded);
}

void Game::OnFailure(const RequestCall& call, int32_t status, const std::string& message) {
    // A quiet request keeps its failures from the event router except for status 442: a quiet 500
    // reaches Fail alone, a quiet 442 reaches Fail and the router. Both values are taken before
    // Fail runs, since Fail may restart the session and `call` may go with it.
    const bool route = !call.IsQuietRequest || status == 442;
    const std::string path = call.Url;
    if (call.Fail) call.Fail(status, message);
    if (route) RouteFailed(status, message, path);
}

// Only a mark is set, because Restart tears down the backend client, whose reply callback is still
// on the stack at this point.
void Game::ScheduleRestartAtEndOfFrame() { m_restartAtEndOfFrame = true; }

// The blocks below are independent tests, not alternatives: one reply may implement several
// interfaces and feed several modules. changeContext is taken by value because a roundup replaces
// it, and the later blocks must see the replacement.
void Game::HandleBaseResponse(const Quarn::ServerResponses::QuarnResponse* response,
                              std::shared_ptr<const ChangeContext> changeContext) {
    using Quarn::ServerResponses::QuarnResponse;
    if (response == nullptr) return;
    // The reply's parts of the features' rows go to their modules' hooks, in this function's order.
    const GameFeatureHooks& features = Setup().features;
    // A reply without a time passes an empty string, which is logged as an error and answered with
    // the device time.
    StoreLatestServerUtcDateTime(response->serverTime.value_or(std::string()));

    if (const auto* framed = dynamic_cast<const IProfileFrameResponse*>(response); framed && framed->ProfileFrame()) {
        if (s_sessionState) s_sessionState->SetFrameId(*framed->ProfileFrame());
        if (auto player = PlayerProfile()) player->SetFrameID(*framed->ProfileFrame());
    }

    if (const auto* profile = dynamic_cast<const ProfileResponse*>(response)) {
        if (!profile->user) {
            QZLogUtil::LogWarning(k_logSection, "NetworkRequest - " + ReplyTypeName(*response) +
                                                    " derives from BaseResponse but user is NULL.");
        } else {
            // Cleared first, so that the test after RunRequestedClearData reports a wipe made
            // while handling this reply and not an earlier one.
            m_requiresRestart = false;
            if (Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
                save->UpdateProfileFromServer(profile->user->quarnId.value_or(std::string()), profile->user->currentSeries);
            }
            // Runs after the save has seen the reply's account, so a clear requested by then takes
            // effect before the profile is applied. ClearData leaves m_requiresRestart false when
            // the sync manager is missing or has not synced; the data is then wiped, but the reply
            // is still applied.
            RunRequestedClearData();
            // Leaving here also skips the record blocks below, so nothing more of this reply
            // reaches the modules.
            if (m_requiresRestart) return;
            if (const auto* roundup = dynamic_cast<const RaceRoundupResponse*>(response)) {
                // The loadout-challenge bonuses join the balance update's context (backend/api's rule).
                changeContext = ChangeContextForReply(roundup, std::move(changeContext));
                if (roundup->objectivesSync && features.progression.objectiveProgressFromServer) {
                    features.progression.objectiveProgressFromServer(Records(roundup->objectivesSync->playerObjectiveProgress));
                }
                if (roundup->featureRaces && features.raceEvents.featureRacesFromRoundup) {
                    features.raceEvents.featureRacesFromRoundup(roundup->featureRaces);
                }
            }
            // Must follow the roundup step, which may have added bonuses to changeContext. The
            // power-up and legacy point updates below receive the same context.
            if (s_sessionState) s_sessionState->UpdateProfileFromServer(*profile->user, changeContext);
        }
    }

    if (const auto* cards = dynamic_cast<const ICardRecordsResponse*>(response); cards && cards->CardRecords()) {
        if (features.collection.cardRecordsFromServer) features.collection.cardRecordsFromServer(*cards->CardRecords());
    }
    if (const auto* card = dynamic_cast<const ICardRecordResponse*>(response); card && card->CardRecord()) {
        if (features.collection.cardRecordFromServer) features.collection.cardRecordFromServer(card->CardRecord());
    }
    if (const auto* freeCrate = dynamic_cast<const IFreeCrateClaimTimeResponse*>(response)) {
        if (features.crates.freeCrateTimeFromServer) features.crates.freeCrateTimeFromServer(freeCrate->FreeCrateClaimTime());
    }
    if (const auto* reduction = dynamic_cast<const ICrateTimeReductionResponse*>(response); reduction && s_sessionState) {
        // The reduction is written each time, the expiry only when the reply has one; otherwise
        // the earlier expiry stays.
        s_sessionState->SetCrateTimeReduction(reduction->CrateTimeReduction());
        if (const auto expiry = reduction->CrateTimeReductionExpiry()) s_sessionState->SetCrateTimeReductionExpiry(*expiry);
    }
    if (const auto* entry = dynamic_cast<const IStoreEntryResponse*>(response); entry && entry->StoreEntry()) {
        if (features.store.storeItemFromServer) features.store.storeItemFromServer(entry->StoreEntry());
    }
    if (const auto* entry = dynamic_cast<const IObjectivesStoreEntryResponse*>(response);
        entry && entry->ObjectivesStoreEntry()) {
        // The points the purchase cost leave the balance. A price below 0 is no price (and the
        // lowest int64 has no negation): the balance keeps its points and the error is logged.
        const int64_t price = entry->ObjectivesStoreEntry()->objectivePointsPrice;
        if (price < 0) {
            QZLogUtil::LogError(k_logSection, "An objectives store entry's reply carries the price " + std::to_string(price) +
                                                  "; the objective points are left as they are.");
        } else if (features.progression.changeObjectivePoints) {
            // The hook takes a change, not a new balance: a price of 250 is passed as -250.
            features.progression.changeObjectivePoints(-price);
        }
        // Runs whatever the price was: a refused price holds back the points, not the store entry.
        if (features.store.objectivesStoreItemFromServer) features.store.objectivesStoreItemFromServer(entry->ObjectivesStoreEntry());
    }
    // The single receipt and the list are tested apart, so a reply with both calls both hooks, the
    // single one first.
    if (const auto* offers = dynamic_cast<const IOfferReceiptsResponse*>(response)) {
        if (offers->OfferReceipt() && features.store.offerReceiptFromServer) features.store.offerReceiptFromServer(offers->OfferReceipt());
        if (offers->OfferReceipts() && features.store.offerReceiptsFromServer) {
            features.store.offerReceiptsFromServer(*offers->OfferReceipts());
        }
    }
    if (const auto* powerUps = dynamic_cast<const IPowerUpEffectsResponse*>(response); powerUps && powerUps->PowerUpEffects()) {
        if (features.collection.powerUpEffectsFromServer) {
            features.collection.powerUpEffectsFromServer(*powerUps->PowerUpEffects(), changeContext);
        }
    }
    if (const auto* crates = dynamic_cast<const ICrateRecordsResponse*>(response); crates && crates->CrateRecords()) {
        if (features.crates.crateRecordsFromServer) features.crates.crateRecordsFromServer(*crates->CrateRecords());
    }
    if (const auto* legacy = dynamic_cast<const ILegacyPointsResponse*>(response); legacy && s_sessionState) {
        // Absent points leave the total alone, while a value of 0 is present and is applied.
        if (const auto points = legacy->LegacyPoints()) s_sessionState->UpdateLegacyPoints(*points, changeContext);
    }
    // A second route to the hook already used for a roundup's objectivesSync. A reply that carries
    // both calls it twice, with the sync's records first.
    if (const auto* progress = dynamic_cast<const Objectives::IObjectivesProgressUpdate*>(response);
        progress && progress->ObjectiveProgressUpdates()) {
        if (features.progression.objectiveProgressFromServer) {
            features.progression.objectiveProgressFromServer(*progress->ObjectiveProgressUpdates());
        }
    }
}

void Game::StoreLatestServerUtcDateTime(const std::string& latestServerUtcDateTime) {
    // Taken on every path, before any parsing, so this mark and m_latestServerDateTime belong to
    // the same reply even when the device time stands in.
    m_serverDateTimeReceived = RealtimeSinceStartup();
    if (latestServerUtcDateTime.empty()) {
        QZLogUtil::LogError(k_logSection, "StoreLatestServerUtcDateTime - received a null or empty server UTC date time string.");
        m_latestServerDateTime = UtcNow();
        return;
    }
    try {
        m_latestServerDateTime = TimeUtils::ParseJavaScriptISODateTimeString(latestServerUtcDateTime);
    } catch (const std::exception& e) {
        // A time in another form must not skip the rest of the reply's handling.
        QZLogUtil::LogError(k_logSection, "StoreLatestServerUtcDateTime - the server UTC date time \"" +
                                              latestServerUtcDateTime + "\" is not in the expected form (" + e.what() +
                                              "); using the device time.");
        m_latestServerDateTime = UtcNow();
    }
}

// NetworkRequest does not consult this, so a caller that wants to keep quiet during a race has to
// ask first.
bool Game::CanSendRequests() const {
    QuarnBackend* backend = Backend();
    // A reward claim that is active or queued answers true at once, even with a live race or a
    // connected session.
    if (backend != nullptr && (backend->IsRequestActiveOrQueued(EndPoints::k_matchWinningsEndPoint.Url()) ||
                               backend->IsRequestActiveOrQueued(EndPoints::k_featureRaceClaimRewards.Url()))) {
        return true;
    }
    const bool noLiveRace = !s_race || s_race->GetRaceMode() == pitlune::RaceMode::Finished;
    // Starts as true, so a missing matchmaking manager counts as no connection, as does a missing
    // session.
    bool noConnectedSession = true;
    if (IMatchMakingManager* matchmaking = Row<13>()) {
        Quarn::Core::UDP::SessionInfo* session = matchmaking->GetSessionInfo();
        noConnectedSession =
            session == nullptr || session->GetState() != Quarn::Core::UDP::SessionInfo::SessionConnectionState::Connected;
    }
    // Both must hold: a race in mode Finished whose session is still Connected gives false.
    return noLiveRace && noConnectedSession;
}

}  // namespace pitlune
