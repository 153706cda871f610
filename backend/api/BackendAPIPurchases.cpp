// Store and offer purchases: the currency branch (one server request whose change context says
// why the balances moved) and the real-money branch (the platform store, with one purchase
// waiting for its outcome at a time).

#include "backend/api/BackendAPI.h"

#include "app/QZEventCode.h"
#include "base/Guid.h"
#include "backend/api/QuarnStore.h"
#include "backend/request/EndPoints.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/RewardData.h"

#include <fmt/format.h>

#include <map>

namespace pitlune {

namespace {

constexpr std::string_view kBackendAPIPurchasesSection = BackendAPI::k_logSectionName;

// Calling an empty std::function throws std::bad_function_call, so the callbacks a caller may
// leave empty go through this check.
void Run(const BackendAPI::Action& action) {
    if (action) action();
}

}  // namespace

// Takes the body by value, so the caller's copy stays as it was, and replaces a key already
// present. Call it once per purchase, before the request is built: a second call makes a different
// key, and the server could no longer match the two sends as one purchase.
Payload BackendAPI::WithIdempotencyKey(Payload payload) {
    payload["idempotencyKey"] = base::Guid::NewGuid().ToString();
    return payload;
}

// Returns the builder unfinished so that each purchase path adds its own source and source info
// before Build().
ChangeContext::Builder BackendAPI::MakeBaseCurrencyChangeContextFor(const StoreItem& item, bool viaMiniStore) {
    ChangeContext::Builder builder;
    std::string increase = viaMiniStore ? "MiniStore" : item.AnalyticStoreSource();
    // The parentheses matter: + binds tighter than ?:, so without them a mini store purchase would
    // yield just "MiniStore_". With a store source of "Daily", the decrease reason is
    // "MiniStore_Daily" from the mini store and "Daily" elsewhere, while the increase reason is
    // plain "MiniStore" or "Daily".
    const std::string decrease = (viaMiniStore ? "MiniStore_" : "") + item.AnalyticStoreSource();
    std::string rewardSource = (viaMiniStore ? "MiniStore_" : "") + item.AnalyticRewardSourceInfo();
    if (item.Type == EStoreItemServerEnum::Offer) {
        const auto* offer = dynamic_cast<const Offer*>(&item);
        // Offers replace two of the three reasons and keep the decrease reason from above. "Offer"
        // is the fallback for an item whose Type says offer but whose object is not an Offer; the
        // mini store wins over both. The reward source becomes the bare id, without the
        // "MiniStore_" prefix.
        increase = viaMiniStore ? "MiniStore" : offer ? GetClaimOfferCurrencyChangeReason(*offer) : "Offer";
        rewardSource = item.Id;
    }
    builder.WithCurrencyIncreaseReason(increase).WithCurrencyDecreaseReason(decrease).WithRewardSource(rewardSource);
    return builder;
}

std::string BackendAPI::DescribeReply(const ProfileResponse& reply) {
    return "requestId " + reply.requestId.ToString() + (reply.serverId ? ", serverId " + *reply.serverId : std::string());
}

// Shared by the currency purchase and the real-money grant. The grant passes no priceBefore, which
// switches the price check off. For example, with a price of 100 before and 100 now the check logs
// an error, and with 120 now it stays quiet; either way the rewards below are still handled.
void BackendAPI::OnPurchaseStoreItemSuccess(const StoreItem& item, std::optional<int64_t> priceBefore,
                                            const ProfileResponse& reply,
                                            const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                            std::optional<int64_t> hardCurrencyIncreasedChance) {
    // A card bought again must cost more: the store raises its price with each purchase.
    if (item.IsCard() && !item.IsObjectiveStoreItem() && item.NumberPurchased >= 2 && item.LeftToBuy() >= 1 &&
        priceBefore && item.Price() <= static_cast<float>(*priceBefore)) {
        QZLogUtil::LogError(kBackendAPIPurchasesSection, fmt::format("OnPurchaseStoreItemSuccess: Bought Card but value was same or lower "
                                                  "after purchase (Now: {0}, Was: {1}). Response: {2}",
                                                  item.Price(), *priceBefore, DescribeReply(reply)));
    }
    // The kinds are tested in order and the first match wins. Only a crate hands rewards to a
    // manager here; cards and boosts are just reported to analytics, and any other kind passes
    // through untouched.
    if (item.IsCrate()) {
        if (s_services.crates) {
            auto context = ChangeContext::Builder()
                               .WithSource(item.AnalyticItemSource())
                               .WithSourceInfo(item.AnalyticRewardSourceInfo())
                               .Build();
            s_services.crates->OpenCrateRewardsFromServerResponse(item.ItemId, crateRewards, hardCurrencyIncreasedChance,
                                                                  context);
        }
    } else if (item.IsCard()) {
        if (s_services.analytics) s_services.analytics->AwardCard(item.ItemId, item.Amount, item.AnalyticStoreSource());
    } else if (item.IsBoost()) {
        // A boost is reported as a card award first, and then as a gained boost if the cards
        // manager knows a localisation key for its id.
        if (s_services.analytics) {
            s_services.analytics->AwardCard(item.ItemId, item.Amount, item.AnalyticStoreSource());
            if (s_services.cards) {
                if (const auto key = s_services.cards->TryGetBoostLocKey(item.ItemId)) {
                    s_services.analytics->BoostGained(*key, item.Amount, item.AnalyticStoreSource(), "None");
                }
            }
        }
    }
    // Stands outside the chain above, so an objective store entry is reported here in addition to
    // whatever its kind triggered.
    if (item.IsObjectiveStoreItem() && s_services.analytics) s_services.analytics->LogObjectivesCurrencySpent(item);
}

// Logs and nothing more. PurchaseStoreItem runs the caller's onFailure right after it, both for a
// failed request and for one refused before sending, which arrives here with
// kRequestRefusedStatus.
void BackendAPI::OnPurchaseStoreItemFailed(const StoreItem& item, int32_t status, const std::string& message) {
    QZLogUtil::LogError(kBackendAPIPurchasesSection, fmt::format("OnPurchaseStoreItemFailed: ID {0}, iapID: {1}. Error code: {2}. "
                                              "Description: {3}",
                                              item.Id, item.IAPId, status, message));
}

bool BackendAPI::PurchaseOfferItem(const std::shared_ptr<OfferReceipt>& receipt, bool viaMiniStore, Action onSuccess,
                                   Action onFailure) {
    if (!receipt || !receipt->Offer) {
        QZLogUtil::LogError(kBackendAPIPurchasesSection, "PurchaseOfferItem: the receipt holds no offer.");
        Run(onFailure);
        return false;
    }
    std::shared_ptr<StoreItem> offer = receipt->Offer;
    if (offer->IsIAP()) {
        BeginRealMoneyPurchase(offer->IAPId, std::move(onSuccess), std::move(onFailure),
                               "Purchase aborted for offer with IAPId: " + offer->IAPId + ". Probably not a valid IAP.");
        // True says only that the purchase took the real-money path. If the store did not start
        // it, onFailure has already run by this point, so callers must rely on the callbacks for
        // the outcome.
        return true;
    }
    QuarnStore* store = QuarnStore::Instance();
    Payload payload = Payload::object();
    payload["offerId"] = offer->Id;
    // The soft price decides alone: 500 gives "softCurrency", while 0 gives "hardCurrency" without
    // the hard price being looked at.
    payload["currencyType"] = offer->SoftCurrencyPrice > 0 ? "softCurrency" : "hardCurrency";
    // Without a store instance the country and currency are still sent, as empty strings, and the
    // claim goes ahead.
    payload["clientCountry"] = store ? store->CountryCode() : std::string();
    payload["clientCurrency"] = store ? store->CurrencyCode() : std::string();
    payload = WithIdempotencyKey(std::move(payload));
    // WithSource and WithSourceInfo complete the shared builder; the increase, decrease and reward
    // reasons were set by MakeBaseCurrencyChangeContextFor.
    auto context = MakeBaseCurrencyChangeContextFor(*offer, viaMiniStore).WithSource("Offer").WithSourceInfo(offer->Id).Build();
    // Set by the first outcome, as for a store entry's purchase.
    auto answered = std::make_shared<bool>(false);
    auto request = Request<ClaimOfferResponse>::Builder(EndPoints::k_claimOfferEndPoint)
                       .WithPayload(std::move(payload))
                       .WithChangeContext(context)
                       .WithSuccessCallback([offer, onSuccess, answered](const std::shared_ptr<ClaimOfferResponse>& reply) {
                           if (*answered) return;
                           *answered = true;
                           // The lambda holds its own shared_ptr to the offer, so the offer
                           // outlives the receipt until the reply comes. The offer is updated
                           // before onSuccess runs, so the caller's callback already sees the new
                           // NumberPurchased.
                           OnPurchaseStoreOfferSuccess(offer, reply.get());
                           Run(onSuccess);
                       })
                       .WithFailureCallback([offer, onFailure, answered](int32_t status, const std::string& message) {
                           if (*answered) return;
                           *answered = true;
                           OnPurchaseStoreOfferFailed(*offer, status, message);
                           Run(onFailure);
                       })
                       .Build();
    // Also true when Execute returned false but a callback ran during the call, which keeps
    // onFailure from running twice. Past this line nobody has answered, so the flag is set first
    // and any late reply is then ignored by both lambdas.
    if (ExecuteCounted(request, answered)) return true;
    *answered = true;
    OnPurchaseStoreOfferFailed(*offer, kRequestRefusedStatus, "the request handler refused the claim (not logged in?)");
    Run(onFailure);
    return false;
}

// Reached from the currency claim and from ApplyGrantedOffer. The offer must not be null, since
// its counter is written whatever the reply holds. A null reply skips rewards and spinner values
// but still counts the claim.
void BackendAPI::OnPurchaseStoreOfferSuccess(const std::shared_ptr<StoreItem>& offer, const ClaimOfferResponse* reply) {
    if (reply) {
        GetRewardsFromOfferResponse(offer, *reply);
        if (s_services.spinner) s_services.spinner->ParseSpinnerValuesFromResponse(reply->spinnerInfo);
    }
    offer->NumberPurchased += 1;
}

void BackendAPI::OnPurchaseStoreOfferFailed(const StoreItem& offer, int32_t status, const std::string& message) {
    QZLogUtil::LogError(kBackendAPIPurchasesSection, fmt::format("OnPurchaseStoreOfferFailed: ID {0}, iapID: {1}. Error code: {2}. "
                                              "Description: {3}",
                                              offer.Id, offer.IAPId, status, message));
}

// Works in two passes: the reward list is first sorted into cards, boosts, crates and liveries,
// then each group is applied or reported. Collecting first lets repeated ids be summed and all
// crates be opened in one call.
void BackendAPI::GetRewardsFromOfferResponse(const std::shared_ptr<StoreItem>& item, const ClaimOfferResponse& reply) {
    if (!item || item->Type != EStoreItemServerEnum::Offer) return;
    const auto* offer = dynamic_cast<const Offer*>(item.get());
    if (offer == nullptr) {
        QZLogUtil::LogError(kBackendAPIPurchasesSection, "Unable to cast item " + item->Id + " as an offer");
        return;
    }

    // One amount per id: an id listed twice under the card or boost types adds up.
    std::map<std::string, int64_t> boosts;
    std::map<std::string, int64_t> cards;
    // std::map iterates by key, so these vectors remember the order in which ids first appeared in
    // the reply, and analytics reports follow it.
    std::vector<std::string> boostOrder;
    std::vector<std::string> cardOrder;
    std::vector<std::string> crates;
    std::vector<std::string> liveries;
    const auto add = [](std::map<std::string, int64_t>& map, std::vector<std::string>& order, const std::string& id,
                        int64_t amount) {
        // emplace leaves an existing entry alone, so only a new id starts at 0 and joins the order
        // list. Rewards of A 2, B 1, A 3 end as A 5, B 1, with the order A, B.
        auto [it, inserted] = map.emplace(id, 0);
        if (inserted) order.push_back(id);
        it->second += amount;
    };
    if (reply.rewards) {
        for (const auto& reward : *reply.rewards) {
            if (!reward) continue;
            const std::string id = reward->itemGUID.value_or(std::string());
            // The wire carries the type as a plain value. One that matches no case here falls to
            // default and is skipped.
            switch (static_cast<RewardData::Type>(reward->type)) {
                case RewardData::Type::Boost: add(boosts, boostOrder, id, reward->amount); break;
                case RewardData::Type::Driver:
                case RewardData::Type::CarPart: add(cards, cardOrder, id, reward->amount); break;
                case RewardData::Type::Crate:
                    // One entry per crate: an amount of 3 lists the id three times, and an amount
                    // of zero or less lists nothing.
                    for (int64_t i = 0; i < reward->amount; ++i) crates.push_back(id);
                    break;
                case RewardData::Type::Livery: liveries.push_back(id); break;
                default: break;  // balances: applied with the reply's profile
            }
        }
    }

    // The source labels the crate context and the card and livery reports. Compensation offers get
    // their own label so that they are not counted as ordinary offers.
    std::string source = "Offer";
    if (offer->IsPlayerCompensation) {
        source = offer->OfferAnalyticsCategory == "CommunityChampionship" ? "CommunityChampionship" : "Compensation";
    }
    if (!crates.empty() && s_services.crates) {
        auto context = ChangeContext::Builder().WithSource(source).WithSourceInfo(offer->AnalyticRewardSourceInfo()).Build();
        s_services.crates->OpenCrateRewardsFromServerResponse(crates, reply.crateRewards, context,
                                                              reply.hardCurrencyIncreasedChance);
    }
    IPurchaseAnalytics* analytics = s_services.analytics;
    std::string sourceInfo = offer->Id;
    if (analytics) {
        // The name analytics finds for the offer replaces the offer id as source info in the
        // reports below; without analytics or without such a name the id stays.
        if (auto name = analytics->TryGetUnlockDriverItemName(*offer)) sourceInfo = *name;
    }
    if (analytics) {
        for (const auto& id : cardOrder) analytics->AwardCard(id, cards[id], source, sourceInfo);
        for (const auto& id : boostOrder) {
            analytics->AwardCard(id, boosts[id], source, sourceInfo);
            if (s_services.cards) {
                if (const auto key = s_services.cards->TryGetBoostLocKey(id)) {
                    analytics->BoostGained(*key, boosts[id], "Offer", offer->AnalyticRewardSourceInfo());
                }
            }
        }
    }
    if (!liveries.empty()) {
        for (const auto& id : liveries) {
            // MarkOwned returning false means an unknown livery: it is logged and gets no
            // analytics report, and the loop goes on with the next one. With no livery manager
            // nothing is marked, yet the award is still reported, with 0 locked liveries seen.
            if (s_services.liveries && !s_services.liveries->MarkOwned(id)) {
                QZLogUtil::LogError(kBackendAPIPurchasesSection, "Offer " + offer->Id + " granted livery " + id +
                                                  ", which the client does not know.");
                continue;
            }
            if (analytics) {
                analytics->AwardLivery(id, source, sourceInfo,
                                       s_services.liveries ? s_services.liveries->GetNumLockedLiveriesSeen() : 0);
            }
        }
        // Sent once after the loop, so listeners run when the whole list has been processed rather
        // than once per livery.
        EventRouter::Global().RouteEvent(QZEventCode::NewLiveryAvailable);
    }
}

// ---- the real-money relay ----

std::optional<std::string> BackendAPI::PendingIAPProductId() {
    return s_pending ? std::optional<std::string>(s_pending->productId) : std::nullopt;
}

void BackendAPI::BeginRealMoneyPurchase(const std::string& iapId, Action onSuccess, Action onFailure,
                                        const std::string& abortMessage) {
    if (s_pending) {
        // One purchase waits at a time: the earlier caller hears that its purchase will not be
        // reported to it, before the new one takes the slot.
        PendingPurchase earlier = std::move(*s_pending);
        // Moving the value out leaves the optional engaged, so it must be reset by hand. This
        // happens before the earlier caller's callback runs, so that callback finds no purchase
        // waiting.
        s_pending.reset();
        QZLogUtil::LogWarning(kBackendAPIPurchasesSection, "Store - purchase of " + earlier.productId +
                                            " was still waiting for the store when " + iapId +
                                            " started; it is reported as failed.");
        Run(earlier.onFailure);
    }
    // The ticket tells two purchases of the same product apart, which the product id cannot. If a
    // callback run during the start below begins a new purchase, the slot then holds a higher
    // ticket and the check at the end leaves it alone.
    const uint64_t ticket = ++s_nextTicket;
    // The slot must be filled before the store is called, because the store may report an outcome
    // from inside StartIAPPurchase. The callbacks are copied, not moved, as onFailure is needed
    // again below.
    s_pending = PendingPurchase{iapId, onSuccess, onFailure, ticket};
    const bool started = s_services.iap != nullptr && s_services.iap->StartIAPPurchase(iapId);
    if (started) return;
    QZLogUtil::LogError(kBackendAPIPurchasesSection, abortMessage);
    // The slot is cleared so that no later store outcome calls this caller a second time; an
    // outcome the store reported while starting has already answered it.
    if (s_pending && s_pending->ticket == ticket) {
        s_pending.reset();
        Run(onFailure);
    }
}

// Ends the waiting purchase. The slot is emptied before the callback runs, so the callback can
// start another purchase without it being wiped afterwards, and a second outcome for the same
// purchase finds nothing to run.
void BackendAPI::InvokeIAPCallbacks(bool isSuccess) {
    if (!s_pending) return;
    PendingPurchase pending = std::move(*s_pending);
    s_pending.reset();
    Run(isSuccess ? pending.onSuccess : pending.onFailure);
}

void BackendAPI::OnQuarnStorePurchaseSuccess(const std::string& productId, bool isSale) {
    QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - OnQuarnStorePurchaseSuccess");
    if (s_pending && s_pending->productId != productId) {
        // A restored purchase, or another product finishing late: not the waiting caller's.
        QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - purchase of " + productId + " completed while " + s_pending->productId +
                                     " waits; nothing runs for it.");
        return;
    }
    // With no purchase waiting, the id check above is skipped and this call returns without
    // running anything.
    InvokeIAPCallbacks(true);
}

// A deferred purchase counts as failed for the waiting caller. If the store completes it later,
// the success handler finds the slot empty and runs no callback, unless the same product has been
// started again meanwhile.
void BackendAPI::OnQuarnStorePurchaseDeferred(const std::string& productId) {
    QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - OnQuarnStorePurchaseDeferred");
    if (s_pending && s_pending->productId != productId) {
        QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - purchase of " + productId + " was deferred while " + s_pending->productId +
                                     " waits; nothing runs for it.");
        return;
    }
    InvokeIAPCallbacks(false);
}

void BackendAPI::OnQuarnStorePurchaseFailed() {
    QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - OnQuarnStorePurchaseFailed");
    // This outcome carries no product id, so it ends whichever purchase is waiting.
    InvokeIAPCallbacks(false);
}

void BackendAPI::OnQuarnStorePurchaseCancelled() {
    QZLogUtil::Log(kBackendAPIPurchasesSection, "Store - OnQuarnStorePurchaseCancelled");
    // Cancelling runs the same onFailure as a failed purchase, so the caller cannot tell the two
    // apart.
    InvokeIAPCallbacks(false);
}

void BackendAPI::SubscribeEvents() { SubscribeEvents(QuarnStore::Instance()); }

void BackendAPI::SubscribeEvents(QuarnStore* store) {
    // A second subscription would run every handler twice per outcome. A null store leaves the
    // flag unset, so a later call with a real store still subscribes.
    if (s_hasSubscribedEvents || store == nullptr) return;
    s_storeHandles.push_back(store->PurchaseComplete.Subscribe(&BackendAPI::OnQuarnStorePurchaseSuccess));
    s_storeHandles.push_back(store->PurchaseHasFailed.Subscribe(&BackendAPI::OnQuarnStorePurchaseFailed));
    s_storeHandles.push_back(store->PurchaseIsCancelled.Subscribe(&BackendAPI::OnQuarnStorePurchaseCancelled));
    s_storeHandles.push_back(store->PurchaseDeferred.Subscribe(&BackendAPI::OnQuarnStorePurchaseDeferred));
    s_hasSubscribedEvents = true;
}

void BackendAPI::UnsubscribeEvents() {
    if (!s_hasSubscribedEvents) return;
    for (auto& handle : s_storeHandles) handle.Unsubscribe();  // harmless when the store is gone
    // The old handles are dropped so that a new SubscribeEvents starts with an empty list.
    s_storeHandles.clear();
    s_hasSubscribedEvents = false;
}

}  // namespace pitlune
