#pragma once
// The game API facade: one operation per server call that no feature keeps in a handler of its
// own (crates, store content, store and offer purchases, liveries, the server's first-run flags,
// the first-run crate, easy races and the developer panel's calls). Each builds its payload and a
// Request<T> and executes it through the game's request handler; the success handlers apply
// the parts of the reply the facade owns to the game's managers (BackendAPIServices) and then
// run the caller's callback. Every callback a caller hands in may be empty.
//
// A real-money purchase is handed to the platform store; the facade keeps the one waiting
// purchase (its product id and callbacks) until the store reports the outcome for that product.
// Main thread only.

#include "backend/api/BackendAPIServices.h"
#include "backend/api/FTUEFlags.h"
#include "backend/api/PurchaseMessages.h"
#include "backend/api/StoreItem.h"
#include "backend/request/Request.h"
#include "engine/Task.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QuarnStore;

class BackendAPI {
public:
    using Action = std::function<void()>;
    static constexpr const char* k_logSectionName = "BackendAPI";
    static constexpr int32_t kPurchaseRetries = 3;

    // The managers the success handlers reach (the composition root sets them; tests too).
    static void SetServices(BackendAPIServices services) { s_services = services; }
    static const BackendAPIServices& Services() { return s_services; }

    // Crates.
    static void UnlockCrate(const std::string& crateRecordId,
                            std::function<void(const std::shared_ptr<CrateRecordChangeResponse>&)> onComplete);
    static void OpenCrate(const std::string& crateId, const std::string& crateRecordId, bool usePremium,
                          std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete,
                          std::shared_ptr<const ChangeContext> changeContext);
    static void OpenFreeCrate(std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete);
    static void OpenRaceCrate(std::function<void(const std::shared_ptr<OpenCrateResponse>&)> onComplete);

    // First run and easy races.
    static void OpenFTUECrate(std::function<void(const base::WireRecordArray<RewardDataDTO>&)> onSuccess,
                              Action onFailure);
    // NotStarted has no wire text: nothing is sent and onFailure runs.
    static void SetServerFTUEFlag(EFTUEServerFlag serverFlag, EFTUEFlagState state, Action onSuccess, Action onFailure);
    static void StartEasyRace(int32_t series, Action onSuccess, Action onFailure);
    static void EndEasyRace(bool won, int32_t racePoints, const std::vector<std::string>& boostsEquipped,
                            const std::vector<int32_t>& boostsUsed, bool areEasyRacesOver, int32_t currentSeries,
                            bool hasBestLap, std::function<void(const std::shared_ptr<EndEasyRaceResponse>&)> onSuccess,
                            Action onFailure);

    // Liveries.
    static void PurchaseLivery(const std::string& guid, Action onSuccess, Action onFailure);

    // Store content (quiet GET).
    static void GetLatestStoreContent(std::function<void(const std::shared_ptr<StoreContentResponse>&)> itemsHandler);

    // Store and offer purchases. A coin or cash purchase carries an idempotency key in its body
    // ("idempotencyKey", a fresh GUID per purchase, kept by the request's retries), so a retry of
    // a purchase the server applied before its reply was lost is answered without a second charge.
    // Exactly one callback runs for each purchase. A request the game's handler refuses (not
    // logged in, a restart under way) fails at once: false is returned after `onFailure` ran, so
    // the caller can tell the player the purchase was never sent.
    template <class T>
    static bool PurchaseStoreItem(const std::shared_ptr<StoreItem>& item, bool viaMiniStore, Action onSuccess,
                                  Action onFailure);
    static bool PurchaseOfferItem(const std::shared_ptr<OfferReceipt>& receipt, bool viaMiniStore, Action onSuccess,
                                  Action onFailure);
    // The status a refused purchase request is logged with (no server status exists for it).
    static constexpr int32_t kRequestRefusedStatus = -2;
    // A real-money purchase's grant reply, after the shared reply handling, applied as the
    // currency purchase of the same kind applies its own: a store entry's opens a bought crate
    // and reports cards and boosts; an offer's claim applies the offer's rewards (crates opened,
    // liveries owned, analytics) and the spin game's values, and counts the claim on `offer`.
    static void ApplyGrantedStoreEntry(const StoreItem& item, const ProfileResponse& reply,
                                       const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                       std::optional<int64_t> hardCurrencyIncreasedChance) {
        OnPurchaseStoreItemSuccess(item, std::nullopt, reply, crateRewards, hardCurrencyIncreasedChance);
    }
    static void ApplyGrantedOffer(const std::shared_ptr<StoreItem>& offer, const ClaimOfferResponse* reply) {
        OnPurchaseStoreOfferSuccess(offer, reply);
    }
    static void SubscribeEvents(QuarnStore* store);
    static void SubscribeEvents();  // the process's store (QuarnStore::Instance)
    static void UnsubscribeEvents();
    static bool HasSubscribedEvents() { return s_hasSubscribedEvents; }
    // The product id of the purchase waiting for the store's outcome; none when none waits.
    static std::optional<std::string> PendingIAPProductId();
    static ChangeContext::Builder MakeBaseCurrencyChangeContextFor(const StoreItem& item, bool viaMiniStore);

    // The store's outcomes (the store facade's events call these).
    static void OnQuarnStorePurchaseSuccess(const std::string& productId, bool isSale);
    static void OnQuarnStorePurchaseFailed();
    static void OnQuarnStorePurchaseCancelled();
    static void OnQuarnStorePurchaseDeferred(const std::string& productId);

    // Developer panel: the server's test paths, left out of the shipped client.
    static void DebugAddCrateRecord(const std::string& crateId);
    static void Debug_ChangeFreeCrates(int32_t numberOfCrates);
    static void SetStat(const std::string& statKey, int64_t delta);
    // Ends when the request has succeeded or failed, or at once when the request handler
    // refused it (logged as an error).
    static kiln::Task SetStatAsync(std::string statKey, int64_t delta);
    static void Debug_ChangeCrateTimeReduction(int32_t crateTimeReductionPercent);
    static void Debug_ChangePlayerProfileFrame(const std::string& newFrame);
    static void Debug_UnlockAllOffers();
    static void Debug_SetRacesCompleted(int32_t count, Action onSuccessCallback);
    static void Debug_SetRacesWon(int32_t count, Action onSuccessCallback);
    static void Debug_ChangeSoftCurrency(int64_t delta) { SetStat("softCurrency", delta); }
    static kiln::Task Debug_ChangeSoftCurrencyAsync(int64_t delta);
    static void Debug_ChangeCCPoints(int64_t delta) { SetStat("softCurrency2", delta); }
    static void Debug_ChangeHardCurrency(int64_t delta) { SetStat("hardCurrency", delta); }
    static void Debug_ChangeLegacyPoints(int64_t delta) { SetStat("legacyPoints", delta); }
    static kiln::Task Debug_ChangeLegacyPointsAsync(int64_t delta);
    static void Debug_ChangeUserSeason(int32_t delta) { SetStat("season", delta); }
    static void Debug_ChangeCurrentLeague(int32_t delta) { SetStat("currentDivision", delta); }
    static void Debug_ChangeHighestLeague(int32_t delta) { SetStat("highestDivision", delta); }
    static void Debug_ChangeRacePoints(int32_t delta) { SetStat("racePoints", delta); }
    // The delta is the new series minus the highest series reached that the save holds.
    static void Debug_ChangeCurrentSeries(int32_t newSeries);
    static void Debug_ChangeSeriesFlags(int32_t series, int32_t flags, Action callback);

private:
    struct PendingPurchase {
        std::string productId;
        Action onSuccess;
        Action onFailure;
        uint64_t ticket = 0;
    };

    // Executes the request; false when the request handler did not take it (no handler, or the
    // handler refused it: not logged in, or a body-less request already on its path) and no
    // callback ran, so nobody will answer it.
    template <class T>
    static bool ExecuteCounted(const std::shared_ptr<Request<T>>& request, const std::shared_ptr<bool>& answered);
    static bool SendSetStat(const std::string& statKey, int64_t delta, Action onDone, Action onSuccess);

    // The body with a fresh "idempotencyKey".
    static Payload WithIdempotencyKey(Payload payload);
    static void OnPurchaseStoreItemSuccess(const StoreItem& item, std::optional<int64_t> priceBefore,
                                           const ProfileResponse& reply,
                                           const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                           std::optional<int64_t> hardCurrencyIncreasedChance);
    static void OnPurchaseStoreItemFailed(const StoreItem& item, int32_t status, const std::string& message);
    static void OnPurchaseStoreOfferSuccess(const std::shared_ptr<StoreItem>& offer, const ClaimOfferResponse* reply);
    static void OnPurchaseStoreOfferFailed(const StoreItem& offer, int32_t status, const std::string& message);
    static void GetRewardsFromOfferResponse(const std::shared_ptr<StoreItem>& item, const ClaimOfferResponse& reply);
    static std::string DescribeReply(const ProfileResponse& reply);

    static void BeginRealMoneyPurchase(const std::string& iapId, Action onSuccess, Action onFailure,
                                       const std::string& abortMessage);
    static void InvokeIAPCallbacks(bool isSuccess);

    static inline BackendAPIServices s_services;
    static inline std::optional<PendingPurchase> s_pending;
    static inline uint64_t s_nextTicket = 0;
    static inline bool s_hasSubscribedEvents = false;
    static inline std::vector<base::EventHandle> s_storeHandles;
};

template <class T>
bool BackendAPI::ExecuteCounted(const std::shared_ptr<Request<T>>& request, const std::shared_ptr<bool>& answered) {
    IRequestHandler* handler = RequestHandlerWrapper::GlobalRequestHandler;
    if (handler == nullptr) return false;
    return request->Execute(handler) || *answered;
}

template <class T>
bool BackendAPI::PurchaseStoreItem(const std::shared_ptr<StoreItem>& item, bool viaMiniStore, Action onSuccess,
                                   Action onFailure) {
    if (!item) {
        if (onFailure) onFailure();
        return false;
    }
    if (item->IsIAP()) {
        BeginRealMoneyPurchase(item->IAPId, std::move(onSuccess), std::move(onFailure),
                               "Purchase aborted for store item with IAPId: " + item->IAPId +
                                   ". Probably not a valid IAP.");
        return true;
    }
    const Payload payload = WithIdempotencyKey(item->GetPayload());
    const PostEndpoint path = item->GetPurchaseEndPoint();
    const std::optional<int64_t> priceBefore = item->PurchasePrice();
    auto context = MakeBaseCurrencyChangeContextFor(*item, viaMiniStore)
                       .WithSource(item->AnalyticItemSource())
                       .WithSourceInfo(item->ItemId)
                       .Build();
    using Reply = PurchaseStoreItemResponse<T>;
    // Set by the first outcome: a reply after a refusal (a request the handler queued and then
    // refused for a restart) finds the purchase ended.
    auto answered = std::make_shared<bool>(false);
    auto request = typename Request<Reply>::Builder(path)
                       .WithPayload(payload)
                       .WithChangeContext(context)
                       .WithMaxRetries(kPurchaseRetries)
                       .WithSuccessCallback([item, priceBefore, onSuccess, answered](const std::shared_ptr<Reply>& reply) {
                           if (*answered) return;
                           *answered = true;
                           if (reply) OnPurchaseStoreItemSuccess(*item, priceBefore, *reply, reply->crateRewards,
                                                                 reply->hardCurrencyIncreasedChance);
                           if (onSuccess) onSuccess();
                       })
                       .WithFailureCallback([item, onFailure, answered](int32_t status, const std::string& message) {
                           if (*answered) return;
                           *answered = true;
                           OnPurchaseStoreItemFailed(*item, status, message);
                           if (onFailure) onFailure();
                       })
                       .Build();
    if (ExecuteCounted(request, answered)) return true;
    *answered = true;
    OnPurchaseStoreItemFailed(*item, kRequestRefusedStatus, "the request handler refused the purchase (not logged in?)");
    if (onFailure) onFailure();
    return false;
}

}  // namespace pitlune
