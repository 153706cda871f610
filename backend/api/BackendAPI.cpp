// The game API facade's calls other than the purchases (BackendAPIPurchases.cpp).

#include "backend/api/BackendAPI.h"

#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/QuarnBackend.h"
#include "foundation/logging/QZLogUtil.h"
#include "pitlune_config/DebugTools.h"

#include <fmt/format.h>

namespace pitlune {

namespace {

using Section = std::string_view;
constexpr Section kBackendAPISection = BackendAPI::k_logSectionName;

// Callers may pass an empty action, and calling an empty std::function throws, so the callbacks
// and early exits below go through this check rather than calling the action directly.
void Run(const BackendAPI::Action& action) {
    if (action) action();
}

}  // namespace

// Only a success callback is set, so onComplete does not run from here when the request fails; a
// caller must not rely on it to end a wait.
void BackendAPI::UnlockCrate(const std::string& crateRecordId,
                             std::function<void(const std::shared_ptr<CrateRecordChangeResponse>&)> onComplete) {
    Payload payload = Payload::object();
    payload["crateRecordId"] = crateRecordId;
    Request<CrateRecordChangeResponse>::Builder(EndPoints::k_UnlockCrateEndPoint)
        .WithPayload(std::move(payload))
        .WithSuccessCallback(std::move(onComplete))
        .Build()
        ->Execute();
}

void BackendAPI::OpenCrate(const std::string& crateId, const std::string& crateRecordId, bool usePremium,
                           std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete,
                           std::shared_ptr<const ChangeContext> changeContext) {
    // The spend is reported as the request is being made, not on its reply, and only for a premium
    // opening. RushCostOfRecord is asked about the record as it stands before the crate is opened.
    // When it gives no cost, or either service is not set, nothing is reported and the request
    // still goes out.
    if (usePremium && s_services.crates && s_services.analytics) {
        if (const auto rushCost = s_services.crates->RushCostOfRecord(crateRecordId)) {
            s_services.analytics->CurrencySpent(QZCurrencyType::HardCurrency, *rushCost, "CrateCooldownSkip");
        }
    }
    Payload payload = Payload::object();
    payload["crateId"] = crateId;
    payload["recordId"] = crateRecordId;
    payload["usePremium"] = usePremium;
    Request<OpenCrateResponse>::Builder(EndPoints::k_OpenCrateEndPoint)
        .WithPayload(std::move(payload))
        .WithSuccessCallback(std::move(onComplete))
        .WithChangeContext(std::move(changeContext))
        .Build()
        ->Execute();
}

// Shares its endpoint with OpenCrate. What marks the free crate is that both ids are null and
// usePremium is false, so there is no cost to look up and no spend to report.
void BackendAPI::OpenFreeCrate(std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete) {
    Payload payload = Payload::object();
    // Sent as explicit JSON nulls: the keys are present in the payload, with the same three names
    // that OpenCrate sends.
    payload["crateId"] = nullptr;
    payload["recordId"] = nullptr;
    payload["usePremium"] = false;
    Request<OpenCrateResponse>::Builder(EndPoints::k_OpenCrateEndPoint)
        .WithPayload(std::move(payload))
        .WithSuccessCallback(std::move(onComplete))
        .Build()
        ->Execute();
}

// Carries no payload, because no crate or record is chosen on this side; the endpoint alone says
// which crate is meant.
void BackendAPI::OpenRaceCrate(std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete) {
    Request<OpenCrateResponse>::Builder(EndPoints::k_openRaceCrateEndPoint)
        .WithSuccessCallback(std::move(onComplete))
        .Build()
        ->Execute();
}

void BackendAPI::OpenFTUECrate(std::function<void(const base::WireRecordArray<RewardDataDTO>&)> onSuccess,
                               Action onFailure) {
    Request<ClaimFTUECrateResponse>::Builder(EndPoints::k_openFTUECrate)
        .WithQuietRequest(true)
        .WithSuccessCallback([onSuccess](const std::shared_ptr<ClaimFTUECrateResponse>& reply) {
            // A null reply is turned into an empty reward list, so onSuccess gets a valid
            // reference either way. An empty list therefore does not prove that the server sent
            // one.
            if (onSuccess) onSuccess(reply ? reply->crateRewards : base::WireRecordArray<RewardDataDTO>{});
        })
        .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection, fmt::format("Failed to open FTUE Crate. Error code: {0}. Description: {1}.",
                                                      status, message));
            Run(onFailure);
        })
        .Build()
        ->Execute();
}

// Ends in one of two ways before any request: a flag or state without wire text runs onFailure at
// once, inside this call, and nothing is sent. Otherwise the outcome arrives later through the
// request's callbacks. Callers must cope with onFailure running before this function returns.
void BackendAPI::SetServerFTUEFlag(EFTUEServerFlag serverFlag, EFTUEFlagState state, Action onSuccess,
                                   Action onFailure) {
    // The number is a fallback for the log only. A flag value of 42 without a name would be logged
    // as "42", but the check below turns it away, so a number never reaches the payload as a flag
    // name.
    const std::string flagName(FTUEServerFlagName(serverFlag).value_or(std::to_string(static_cast<int32_t>(serverFlag))));
    const std::string stateName(FTUEFlagStateName(state).value_or(std::to_string(static_cast<int32_t>(state))));
    const auto stateText = FTUEFlagStateWireText(state);
    if (!FTUEServerFlagName(serverFlag) || !stateText) {
        // The server knows only the member names and the states Started and Completed.
        QZLogUtil::LogError(kBackendAPISection, fmt::format("Failed to set FTUE flag {0} to state {1}: the state or flag has no "
                                                  "text on the wire; nothing was sent.",
                                                  flagName, stateName));
        Run(onFailure);
        return;
    }
    // From here flagName is sure to be a real member name. The state goes out as its wire text,
    // which is looked up separately from the stateName used in the logs.
    Payload payload = Payload::object();
    payload["flagName"] = flagName;
    payload["flagState"] = std::string(*stateText);
    Request<FTUEResponse>::Builder(EndPoints::k_ftueSetFlag)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccess](const std::shared_ptr<FTUEResponse>& reply) {
            // The local flags take the server's progress before onSuccess runs, so the callback
            // already sees the new state. With a null reply the flags stay as they were and
            // onSuccess still runs.
            if (s_services.ftue && reply) s_services.ftue->SetFlagsFromServer(reply->ftueProgress);
            Run(onSuccess);
        })
        .WithFailureCallback([onFailure, flagName, stateName](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection,
                                fmt::format("Failed to set FTUE flag {0} to state {1}. Error code: {2}. Description: {3}.",
                                            flagName, stateName, status, message));
            Run(onFailure);
        })
        .Build()
        ->Execute();
}

void BackendAPI::StartEasyRace(int32_t series, Action onSuccess, Action onFailure) {
    Payload payload = Payload::object();
    payload["series"] = series;
    // The same reason is given for both directions, so a currency change that comes with the reply
    // is labelled "RaceEntry" whether the balance rises or falls.
    auto context = ChangeContext::Builder().WithCurrencyIncreaseReason("RaceEntry").WithCurrencyDecreaseReason("RaceEntry").Build();
    Request<FTUEResponse>::Builder(EndPoints::k_ftueStartEasyRace_v2)
        .WithPayload(std::move(payload))
        .WithChangeContext(context)
        .WithSuccessCallback([onSuccess](const std::shared_ptr<FTUEResponse>& reply) {
            if (s_services.ftue && reply) s_services.ftue->SetFlagsFromServer(reply->ftueProgress);
            Run(onSuccess);
        })
        .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection, fmt::format("Failed to start an easy race. Error code: {0}. Description: {1}.",
                                                      status, message));
            Run(onFailure);
        })
        .Build()
        ->Execute();
}

// Checks both boost lists, sends the result, then spreads the reply over the services before
// handing it to the caller. A list of the wrong length runs onFailure inside this call and sends
// nothing.
void BackendAPI::EndEasyRace(bool won, int32_t racePoints, const std::vector<std::string>& boostsEquipped,
                             const std::vector<int32_t>& boostsUsed, bool areEasyRacesOver, int32_t currentSeries,
                             bool hasBestLap, std::function<void(const std::shared_ptr<EndEasyRaceResponse>&)> onSuccess,
                             Action onFailure) {
    // Both lists need exactly two entries: one id with two used counts, for example, stops here.
    // An empty list is refused too, so a race without boosts still has to pass two entries.
    if (boostsEquipped.size() != 2) {
        QZLogUtil::LogError(kBackendAPISection, "boostsEquipped should have exactly 2 boosts");
        Run(onFailure);
        return;
    }
    if (boostsUsed.size() != 2) {
        QZLogUtil::LogError(kBackendAPISection, "boostsUsed should have exactly 2 boosts");
        Run(onFailure);
        return;
    }
    Payload payload = Payload::object();
    payload["won"] = won;
    payload["boostsEquipped"] = boostsEquipped;
    payload["boostsUsed"] = boostsUsed;
    payload["score"] = racePoints;
    payload["ftueOver"] = areEasyRacesOver;
    payload["series"] = currentSeries;
    payload["hasBestLap"] = hasBestLap;
    Request<EndEasyRaceResponse>::Builder(EndPoints::k_ftueFinishEasyRace_v2)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccess](const std::shared_ptr<EndEasyRaceResponse>& reply) {
            if (reply) {
                // The same ftueProgress feeds two services, the flags first and then the easy race
                // state. Each service is tested on its own, so one that is not set does not keep
                // the others from updating.
                if (s_services.ftue) s_services.ftue->SetFlagsFromServer(reply->ftueProgress);
                if (s_services.easyRaces) s_services.easyRaces->UpdateEasyRacesStateFromServer(reply->ftueProgress);
                if (s_services.leaderboards) {
                    s_services.leaderboards->SetWeeklyLeagueLeaderboardFromServer(reply->leaderboardEntries);
                    s_services.leaderboards->SetWeeklyLeaguePlayerDataFromServer(reply->weeklyEventPlayerData);
                }
                // The pass data is applied only when the reply carries it and a pass is active,
                // since the update is made to the active pass.
                if (s_services.pitPass && reply->pitPassPlayerData && s_services.pitPass->HasActivePitPass()) {
                    s_services.pitPass->UpdateActivePitPassPlayerData(reply->pitPassPlayerData);
                }
            }
            // Runs last, so the caller sees services that are already up to date. The reply is
            // passed on even when it is null, so the handler has to test it.
            if (onSuccess) onSuccess(reply);
        })
        .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection, fmt::format("Failed to finish an easy race. Error code: {0}. Description: {1}.",
                                                      status, message));
            Run(onFailure);
        })
        .Build()
        ->Execute();
}

void BackendAPI::PurchaseLivery(const std::string& guid, Action onSuccess, Action onFailure) {
    // A missing feature flag service counts as purchasing switched off. The null test must come
    // first, because the second half dereferences the pointer.
    if (!s_services.featureFlags || !s_services.featureFlags->InGameCurrencyPurchasingEnabled()) {
        QZLogUtil::Log(kBackendAPISection,
                       "Livery Purchasing prohibited due to InGameCurrencyPurchasingEnabled feature flag set to false.");
        Run(onFailure);
        return;
    }
    Payload payload = Payload::object();
    payload["liveryId"] = guid;
    Request<ProfileResponse>::Builder(EndPoints::k_PurchaseLivery)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccess](const std::shared_ptr<ProfileResponse>&) { Run(onSuccess); })
        .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection, fmt::format("Failed to purchase livery. Error code: {0}. Description: {1}.",
                                                      status, message));
            Run(onFailure);
        })
        .Build()
        ->Execute();
}

// A failure is logged and goes no further: itemsHandler is not called for it, so a caller showing
// a loading state needs its own way out.
void BackendAPI::GetLatestStoreContent(std::function<void(const std::shared_ptr<StoreContentResponse>&)> itemsHandler) {
    Request<StoreContentResponse>::Builder(EndPoints::k_storeItemsEndPoint)
        .WithQuietRequest(true)
        .WithSuccessCallback(std::move(itemsHandler))
        .WithFailureCallback([](int32_t, const std::string& message) {
            QZLogUtil::LogError(kBackendAPISection, "BackendAPI Store - Failed to get store items from the server: " + message);
        })
        .Build()
        ->Execute();
}

#ifdef PITLUNE_DEBUG_TOOLS

void BackendAPI::DebugAddCrateRecord(const std::string& crateId) {
    Payload payload = Payload::object();
    payload["crateId"] = crateId;
    Request<CrateRecordChangeResponse>::Builder(EndPoints::k_addCrateRecordEndPoint)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([](const std::shared_ptr<CrateRecordChangeResponse>& reply) {
            // A reply without a record is an expected outcome here, hence a warning and not an
            // error; the local crate slots are then left alone.
            if (!reply || !reply->crateRecord) {
                QZLogUtil::LogWarning(kBackendAPISection, "Null crate returned - slots full?");
                return;
            }
            if (s_services.crates) s_services.crates->SetCrateRecordFromServerRecordAndRefreshSlots(reply->crateRecord);
        })
        .Build()
        ->Execute();
}

void BackendAPI::Debug_ChangeFreeCrates(int32_t numberOfCrates) {
    Payload payload = Payload::object();
    payload["crateCount"] = numberOfCrates;
    Request<DebugSetFreeCratesResponse>::Builder(EndPoints::k_changeFreeCratesEndPoint)
        .WithPayload(std::move(payload))
        .WithQuietRequest(true)
        .Build()
        ->Execute();
}

namespace {

// Held by both callbacks of a stat request: when the request is dropped without either having
// run (the REST client ends statuses such as 418, 423 and 426 without a callback), it logs the
// failure and runs `onDone`, so whoever waits for the request stops waiting.
struct SilentEndGuard {
    // Shared with the request's callbacks and with SendSetStat. Whoever sets it to true has taken
    // over ending the wait, and the destructor then does nothing.
    std::shared_ptr<bool> answered;
    std::string statKey;
    BackendAPI::Action onDone;
    SilentEndGuard(std::shared_ptr<bool> a, std::string key, BackendAPI::Action done)
        : answered(std::move(a)), statKey(std::move(key)), onDone(std::move(done)) {}
    // A copy would have its own destructor and could report the same request twice, so the guard
    // is shared through one shared_ptr instead.
    SilentEndGuard(const SilentEndGuard&) = delete;
    SilentEndGuard& operator=(const SilentEndGuard&) = delete;
    // Runs when the last holder lets go, which is once both callbacks and SendSetStat's local
    // pointer are gone. If no one has answered by then, no callback can run any more.
    ~SilentEndGuard() {
        if (*answered) return;
        // Destructors are noexcept by default, so a standard exception from onDone that left this
        // one would end the program; it is logged instead.
        try {
            QZLogUtil::LogError(kBackendAPISection, "SetStatAsync: the request to change " + statKey +
                                                  " ended without an answer; taken as failed.");
            if (onDone) onDone();
        } catch (const std::exception& e) {
            QZLogUtil::LogError(kBackendAPISection, std::string("SetStatAsync: ") + e.what());
        }
    }
};

}  // namespace

// Sends one stat change and returns whether it was queued. onSuccess runs on success only, while
// onDone means "over" and runs on success, on failure and, through the guard, when the request is
// dropped. If the result is false neither has been run by this function, and the caller must end
// its own wait.
bool BackendAPI::SendSetStat(const std::string& statKey, int64_t delta, Action onDone, Action onSuccess) {
    Payload payload = Payload::object();
    // The endpoint takes two lists matched by position, here with one entry each: changing
    // "softCurrency" by -50 sends stats ["softCurrency"] and deltas [-50].
    payload["stats"] = std::vector<std::string>{statKey};
    payload["deltas"] = std::vector<int64_t>{delta};
    auto answered = std::make_shared<bool>(false);
    auto request = Request<SetStatsResponse>::Builder(EndPoints::k_updateStats)
                       .WithPayload(std::move(payload))
                       .Build();
    std::shared_ptr<SilentEndGuard> guard;
    // Without onDone nobody is waiting, so no guard is made and a dropped request passes without
    // this log line.
    if (onDone) guard = std::make_shared<SilentEndGuard>(answered, statKey, onDone);
    if (onDone || onSuccess) {
        // The flag is set before either action runs, so if one of them throws, the guard will not
        // run onDone a second time. Capturing guard is what ties its life to the callback.
        request->SuccessCallback = [answered, onDone, onSuccess, guard](const std::shared_ptr<SetStatsResponse>&) {
            *answered = true;
            // onSuccess goes first, so its work is finished by the time onDone releases a waiter.
            Run(onSuccess);
            Run(onDone);
        };
    }
    if (onDone) {
        request->FailureCallback = [answered, onDone, guard](int32_t, const std::string&) {
            *answered = true;
            Run(onDone);
        };
    }
    const bool queued = ExecuteCounted(request, answered);
    // Refused before the queue: the caller ends its own wait, and the guard stays quiet.
    if (!queued) *answered = true;
    // The local guard pointer lives until this return, so the flag is already set when the guard's
    // destructor reads it.
    return queued;
}

void BackendAPI::SetStat(const std::string& statKey, int64_t delta) { SendSetStat(statKey, delta, nullptr, nullptr); }

// Takes the key by value because a coroutine can outlive the caller's string; the copy lives in
// its frame. The task finishes on success and failure alike and does not tell which it was.
kiln::Task BackendAPI::SetStatAsync(std::string statKey, int64_t delta) {
    // Held by shared_ptr because the callback may still run after the coroutine's frame is gone,
    // and it must then write to memory that exists.
    auto done = std::make_shared<bool>(false);
    if (!SendSetStat(statKey, delta, [done] { *done = true; }, nullptr)) {
        // Refused before it reached the queue (not logged in, no request handler): no callback
        // will ever run, so the task ends here instead of waiting for ever.
        QZLogUtil::LogError(kBackendAPISection, "SetStatAsync: the request to change " + statKey +
                                          " was refused before it was queued; not waiting for it.");
        co_return;
    }
    auto isDone = [done] { return *done; };
    co_await kiln::WaitUntil(isDone);
}

kiln::Task BackendAPI::Debug_ChangeSoftCurrencyAsync(int64_t delta) { co_await SetStatAsync("softCurrency", delta); }

kiln::Task BackendAPI::Debug_ChangeLegacyPointsAsync(int64_t delta) { co_await SetStatAsync("legacyPoints", delta); }

// The stat endpoint takes a change and not a new value, so the target is turned into a difference:
// with 5 in the save and 3 wanted, -2 is sent. Without a save the start counts as 0 and newSeries
// itself goes out as the change.
void BackendAPI::Debug_ChangeCurrentSeries(int32_t newSeries) {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    const int32_t highest = save ? save->GetCurrentSeries() : 0;
    // Widened before subtracting, so the difference cannot overflow 32 bits.
    SetStat("currentSeries", static_cast<int64_t>(newSeries) - highest);
}

// Each series has its own stat, so series 4 gives the key "seriesFlags4". The flags value travels
// in the delta field, and the callback takes the onSuccess place, so it does not run on a failure.
void BackendAPI::Debug_ChangeSeriesFlags(int32_t series, int32_t flags, Action callback) {
    SendSetStat("seriesFlags" + std::to_string(series), flags, nullptr, std::move(callback));
}

void BackendAPI::Debug_ChangeCrateTimeReduction(int32_t crateTimeReductionPercent) {
    Payload payload = Payload::object();
    payload["crateTimeReduction"] = crateTimeReductionPercent;
    Request<DebugChangeCrateTimeReductionResponse>::Builder(EndPoints::k_changeCrateTimeReduction)
        .WithPayload(std::move(payload))
        .Build()
        ->Execute();
}

void BackendAPI::Debug_ChangePlayerProfileFrame(const std::string& newFrame) {
    Payload payload = Payload::object();
    payload["profileFrame"] = newFrame;
    Request<DebugChangeProfileFrameResponse>::Builder(EndPoints::k_debugChangeProfileFrames)
        .WithPayload(std::move(payload))
        .Build()
        ->Execute();
}

void BackendAPI::Debug_UnlockAllOffers() {
    Request<ProfileResponse>::Builder(EndPoints::k_debugUnlockOffers)
        .WithSuccessCallback([](const std::shared_ptr<ProfileResponse>&) {
            // The profile in the reply is not read here; the game is restarted instead, and only
            // after a success.
            if (s_services.game) s_services.game->Restart();
        })
        .Build()
        ->Execute();
}

// Only the fact of success is used and the reply's content is ignored. A failed request does not
// run the callback.
void BackendAPI::Debug_SetRacesCompleted(int32_t count, Action onSuccessCallback) {
    Payload payload = Payload::object();
    payload["racesCompleted"] = count;
    Request<Quarn::ServerResponses::QuarnResponse>::Builder(EndPoints::k_debugSetRacesCompleted)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccessCallback](const std::shared_ptr<Quarn::ServerResponses::QuarnResponse>&) {
            Run(onSuccessCallback);
        })
        .Build()
        ->Execute();
}

void BackendAPI::Debug_SetRacesWon(int32_t count, Action onSuccessCallback) {
    Payload payload = Payload::object();
    payload["racesWon"] = count;
    Request<Quarn::ServerResponses::QuarnResponse>::Builder(EndPoints::k_debugSetRacesWon)
        .WithPayload(std::move(payload))
        .WithSuccessCallback([onSuccessCallback](const std::shared_ptr<Quarn::ServerResponses::QuarnResponse>&) {
            Run(onSuccessCallback);
        })
        .Build()
        ->Execute();
}

#endif  // PITLUNE_DEBUG_TOOLS

}  // namespace pitlune
