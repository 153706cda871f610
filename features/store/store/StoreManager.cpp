/*
 * Keeps the store's content and its readiness moving through timers that UpdateStore advances with
 * each call's delta. RequestContent sends a request, and its outcome lands in HandleStoreContent,
 * which rebuilds the sections and lookup tables, or in ContentFailed, which schedules a retry.
 * CompleteFromPlatform then lays the platform's prices over the items and marks the main store
 * ready. The manager itself becomes ready only when the objectives store has reported too,
 * whichever of the two comes last. The tables and sections share the same item objects, so a
 * change to one item shows in both.
 */
#include "features/store/store/StoreManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "engine/Log.h"
#include "features/store/store/StoreCatalogue.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <algorithm>

namespace pitlune::store {

namespace {
// 1, 2, 4, 8, 16 s for the first to the fifth retry.
double RetryDelay(int failures) { return static_cast<double>(1 << std::clamp(failures - 1, 0, 4)); }
}  // namespace

// The result is that of Execute, which RequestContent reads as refused when it is false. Both
// callbacks may be empty, and the failure text goes only to the log while the caller gets the
// status.
bool RequestStoreContent(std::function<void(const std::shared_ptr<StoreContentResponse>&)> onReply,
                         std::function<void(int32_t status)> onFailure) {
    return Request<StoreContentResponse>::Builder(GetEndpoint("api/game/storecontent"))
        .WithQuietRequest(true)
        .WithSuccessCallback([onReply](const std::shared_ptr<StoreContentResponse>& reply) {
            if (onReply) onReply(reply);
        })
        .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
            kiln::Debug::LogError("BackendAPI Store - Failed to get store items from the server: " + message);
            if (onFailure) onFailure(status);
        })
        .Build()
        ->Execute();
}

// m_purchases is built from m_services.purchases by its member initialiser, so m_services has to
// stay declared before it. The report maker takes a pointer to a hook member and returns a closure
// that reads m_analytics on every call, so hooks set later by SetAnalyticsHooks still take effect.
StoreManager::StoreManager(StoreManagerServices services) : m_services(std::move(services)) {
    m_cards.reserve(64);
    // The manager's purchases report to the hooks of the moment.
    const auto report = [this](auto StoreAnalyticsHooks::*member) {
        return [this, member](const StoreItem& item, const std::optional<MiniStoreTriggerInfo>& trigger) {
            const auto& hook = m_analytics.*member;
            if (!hook) return;
            const std::optional<MiniStorePurchaseTrigger> opened = trigger ? std::optional(PurchaseTriggerOf(*trigger)) : std::nullopt;
            // The hook gets a pointer to a local, valid only during the call, or null when the
            // purchase did not come through the mini store.
            hook(item, opened ? &*opened : nullptr);
        };
    };
    m_purchases.SetReports(report(&StoreAnalyticsHooks::purchaseStarted), report(&StoreAnalyticsHooks::purchaseCompleted));
}

// The timed refetch: it does nothing while a request runs, so the delay grows only for requests
// that are really made.
void StoreManager::InitialiseStore() {
    if (m_requestInFlight) return;
    m_accumulated = 0.0;
    // Starting at 1 s, the delays become 1.5, 2.25, 3.375 s and so on up to the cap.
    m_nextSyncDelay = std::min(m_nextSyncDelay * 1.5, kMaxSyncDelaySeconds);
    RequestContent();
}

// Shared by first fetches, retries and refetches. The hold and the fetch clock start here only
// while the store is not ready yet, so a later refetch cannot hold IsReady back again.
void StoreManager::RequestContent() {
    if (!m_mainStoreIsReady) m_holding = true;
    if (!m_managerReady) m_fetching = true;
    // Raised before the call, because a callback that runs at once lowers it again. Raised
    // afterwards it would stay up and block later requests.
    m_requestInFlight = true;
    m_retryIn = -1.0;
    if (!m_services.requestContent) {
        ContentFailed(-1);
        return;
    }
    // The callbacks capture a bare this. m_alive dies with the manager, so a reply that comes
    // after its destruction is dropped before any member is touched.
    std::weak_ptr<bool> alive = m_alive;
    const bool queued = m_services.requestContent(
        [this, alive](const std::shared_ptr<StoreContentResponse>& reply) {
            if (alive.expired()) return;
            if (!reply) {
                ContentFailed(-1);
                return;
            }
            HandleStoreContent(*reply);
        },
        [this, alive](int32_t status) {
            if (!alive.expired()) ContentFailed(status);
        });
    if (!queued) ContentFailed(-1);
}

// Failures one to five each set a retry; the third, for example, waits 4 s. The sixth ends the
// series and clears the count, so the next refetch has its full set of retries again.
void StoreManager::ContentFailed(int32_t status) {
    m_requestInFlight = false;
    ++m_failures;
    if (m_failures <= kCatalogueRetries) {
        m_retryIn = RetryDelay(m_failures);
        kiln::Debug::LogWarning("StoreManager: the store content request failed (status " + std::to_string(status) +
                                "); retry " + std::to_string(m_failures) + " in " +
                                std::to_string(static_cast<int>(m_retryIn)) + " s");
        return;
    }
    m_retryIn = -1.0;
    m_failures = 0;
    if (!m_catalogueArrived) {
        kiln::Debug::LogError("StoreManager: the store content could not be fetched; the store stays empty");
        // An empty store counts as arrived here, so that the boot is let through. The retry waits
        // alone add up to 31 s, so with the default limit of 20 s ReleaseHold comes first.
        m_catalogueArrived = true;
        if (!m_mainStoreIsReady) MarkMainReady();
    }
}

// Ends the wait without the platform's help. With a catalogue in hand it leaves m_pricesPending
// set, so UpdateStore fills the prices in later; without one, HandleStoreContent does that work
// when the reply comes.
void StoreManager::ReleaseHold() {
    m_holding = false;
    if (m_catalogueArrived) {
        kiln::Debug::LogWarning("StoreManager: the platform store has not priced the catalogue in time; the store is ready "
                                "without its prices until it does");
        m_pricesPending = true;
    } else {
        kiln::Debug::LogError("StoreManager: the store content has not arrived in time; the store is ready and empty "
                              "while its requests go on");
    }
    MarkMainReady();
}

// MinValue is the state before a first catalogue, which has nothing to expire. Unlike
// InitialiseStore this asks at once and leaves the refetch delay as it is.
void StoreManager::CheckIfStoreContentExpired() {
    if (m_cardsRefreshTime == base::DateTime::MinValue || m_requestInFlight) return;
    if (!m_services.serverTime || m_cardsRefreshTime > m_services.serverTime()) return;
    RequestContent();
}

bool StoreManager::HasNewCardsInStore() const {
    const std::vector<std::string>* viewed = m_services.viewedStoreCards ? m_services.viewedStoreCards() : nullptr;
    if (viewed == nullptr) {
        kiln::Debug::LogWarning("Trying to check new cards in store without a Save instance?");
        return false;
    }
    if (m_cards.empty()) return false;
    if (viewed->empty()) return true;
    // With a and b seen and the cards a and c on sale, c is not found and the answer is true.
    return std::any_of(m_cards.begin(), m_cards.end(), [viewed](const std::shared_ptr<StoreItem>& card) {
        return card != nullptr && std::find(viewed->begin(), viewed->end(), card->ItemId) == viewed->end();
    });
}

void StoreManager::UpdateViewedCards() {
    std::vector<std::string>* viewed = m_services.viewedStoreCards ? m_services.viewedStoreCards() : nullptr;
    if (viewed == nullptr) {
        kiln::Debug::LogWarning("Trying to record the store's cards as seen without a Save instance?");
        return;
    }
    // The list is replaced, not extended: a card that leaves the store and returns after another
    // visit counts as new again. The notification goes out last, so a listener that asks
    // HasNewCardsInStore sees the new list.
    viewed->clear();
    viewed->reserve(m_cards.size());
    for (const std::shared_ptr<StoreItem>& card : m_cards) {
        if (card != nullptr) viewed->push_back(card->ItemId);
    }
    if (m_services.writeSave) m_services.writeSave();
    if (m_services.cardsNotificationsChange) m_services.cardsNotificationsChange();
}

// The order matters: the hold is checked first, so prices left pending by ReleaseHold can be laid
// on in the same call. Then a due retry takes precedence over the timed refetch, and the last
// branch serves a first catalogue still waiting for the platform store.
void StoreManager::UpdateStore() {
    const double delta = m_services.deltaTime ? m_services.deltaTime() : 0.0;
    if (m_fetching && !m_managerReady) m_fetchSeconds += delta;
    if (m_holding && !m_mainStoreIsReady) {
        m_heldFor += delta;
        const double limit = m_services.readyWithinSeconds ? m_services.readyWithinSeconds() : kDefaultReadyWithinSeconds;
        if (m_heldFor >= limit) ReleaseHold();
    }
    if (m_pricesPending && m_services.platformStoreSetup && m_services.platformStoreSetup()) {
        CompleteFromPlatform();
        if (m_services.storeItemsChanged) m_services.storeItemsChanged();
    }
    // Returning here keeps the refetch delay from building up while a retry is waiting.
    if (m_retryIn >= 0.0 && !m_requestInFlight) {
        m_retryIn -= delta;
        if (m_retryIn <= 0.0) RequestContent();
        return;
    }
    if (m_managerReady) {
        if (m_requestInFlight || !m_services.serverTime || m_cardsRefreshTime > m_services.serverTime()) return;
        // Time adds up only once the rotation time has passed and no request runs. After a fresh
        // catalogue the first refetch therefore comes about 1 s past its rotation, and 1.5 s more
        // are waited if the reply is expired as well.
        if (m_accumulated >= m_nextSyncDelay) {
            InitialiseStore();
        } else {
            m_accumulated += delta;
        }
        return;
    }
    if (m_catalogueArrived && !m_mainStoreIsReady && m_services.platformStoreSetup && m_services.platformStoreSetup()) {
        CompleteFromPlatform();
    }
}

void StoreManager::HandleStoreContent(const StoreContentResponse& reply) {
    m_failures = 0;
    m_retryIn = -1.0;
    // When this time is already past, the grown delay is kept, so a server that goes on sending an
    // expired catalogue is asked less and less often, down to once per cap.
    m_cardsRefreshTime = reply.refreshTime;
    // A catalogue that rotates in the future starts the refetch delay again.
    if (m_services.serverTime && m_cardsRefreshTime > m_services.serverTime()) m_nextSyncDelay = 1.0;
    m_softCurrency.clear();
    m_premiumCurrency.clear();
    m_boosts.clear();
    m_cards.clear();
    m_crates.clear();
    m_powerUps.clear();
    // A default spin entry, replaced below when the catalogue brings its own, so PremiumSpin is
    // not null once a reply was handled.
    m_premiumSpin = std::make_shared<StoreItem>("gold_spin", "GOLDEN_SPIN_TITLE", StoreItemType::PremiumSpin, "gold_spin");
    m_allItems = BuildStoreItems(reply.entries);
    m_itemsIDTable.clear();
    m_itemsIAPTable.clear();
    for (const auto& item : m_allItems) {
        // emplace keeps the first entry of a repeated id, while the sections below take both.
        m_itemsIDTable.emplace(item->Id, item);
        if (item->IsIAP()) m_itemsIAPTable.emplace(item->IAPId, item);
        const int32_t type = item->TypeValue();
        switch (type) {
            case StoreItemType::None: kiln::Debug::LogError("Store Item of type is invalid"); break;
            case StoreItemType::SoftCurrency: m_softCurrency.push_back(item); break;
            case StoreItemType::HardCurrency: m_premiumCurrency.push_back(item); break;
            case StoreItemType::Boost: m_boosts.push_back(item); break;
            case StoreItemType::Driver:
            case StoreItemType::CarPart: m_cards.push_back(item); break;
            case StoreItemType::Crate: m_crates.push_back(item); break;
            // Offers and pit passes belong to no section; they are reached through the lookups by
            // id.
            case StoreItemType::Offer:
            case StoreItemType::PitPass: break;
            case StoreItemType::PremiumSpin: m_premiumSpin = item; break;
            default:
                // Relies on the power-up types being numbered without foreign types between these
                // two ends, both included.
                if (type >= StoreItemType::DoubleCoinsPowerUp && type <= StoreItemType::CrateTimeReductionPowerUp) {
                    m_powerUps.push_back(item);
                } else {
                    kiln::Debug::LogError("Store Item of type " + std::to_string(type) + " was not parsed");
                }
        }
    }
    m_catalogueArrived = true;
    m_requestInFlight = false;
    // A first catalogue without the platform store changes nothing here: it stays held until
    // UpdateStore finds the store set up or the hold runs out.
    if (m_services.platformStoreSetup && m_services.platformStoreSetup()) {
        CompleteFromPlatform();
    } else if (m_mainStoreIsReady) {
        m_pricesPending = true;  // a catalogue after the hold: priced once the platform store is
    }
    if (m_services.storeItemsChanged) m_services.storeItemsChanged();
}

// Only the cash packs and the premium spin take platform prices. An unknown display price becomes
// empty text, whereas a reference price that is missing or cannot be parsed leaves RealMoneyPrice
// as it was. The references are computed after the prices, and the readiness callbacks run last,
// on finished items.
void StoreManager::CompleteFromPlatform() {
    auto complete = [this](StoreItem& item) {
        item.FormattedPrice = m_services.displayPrice ? m_services.displayPrice(item.IAPId).value_or("") : "";
        if (!m_services.referencePrice) return;
        if (auto text = m_services.referencePrice(item.IAPId)) {
            if (auto price = ParseReferencePrice(*text)) item.RealMoneyPrice = *price;
        }
    };
    for (const auto& pack : m_premiumCurrency) complete(*pack);
    if (m_premiumSpin) complete(*m_premiumSpin);
    ComputeReferences();
    m_pricesPending = false;
    m_holding = false;
    MarkMainReady();
}

// The reference pack is the dearest per unit and the best value the cheapest. With cash rates of
// 0.010, 0.008 and 0.005, the first becomes the reference and the last the best value. On equal
// rates the earlier pack stays chosen.
void StoreManager::ComputeReferences() {
    m_referenceSoft.reset();
    m_referenceHard.reset();
    // Packs without amount or price have no price per unit: they take no part.
    auto reference = [](const std::vector<std::shared_ptr<StoreItem>>& packs) {
        std::shared_ptr<StoreItem> chosen;
        float chosenRate = 0.0f;
        for (const auto& pack : packs) {
            const std::optional<float> rate = pack->PricePerUnit();
            if (!rate || !(*rate > 0.0f)) continue;
            if (!chosen || *rate > chosenRate) {
                chosen = pack;
                chosenRate = *rate;
            }
        }
        return chosen;
    };
    m_referenceSoft = reference(m_softCurrency);
    m_referenceHard = reference(m_premiumCurrency);
    std::shared_ptr<StoreItem> best;
    float bestRate = 0.0f;
    for (const auto& pack : m_premiumCurrency) {
        const std::optional<float> rate = pack->PricePerUnit();
        if (rate && *rate > 0.0f && (!best || *rate < bestRate)) {
            best = pack;
            bestRate = *rate;
        }
        if (pack->IAPId == kMostPopularProduct) pack->IsMostPopular = true;
    }
    if (best) best->IsBestValue = true;
}

// Called again for each completed catalogue, but OnReady runs once, since m_managerReady guards
// it. The flag is set before the callbacks, so IsReady is already true inside them.
void StoreManager::MarkMainReady() {
    m_mainStoreIsReady = true;
    if (m_objectiveStoreIsReady && !m_managerReady) {
        m_managerReady = true;
        for (const auto& callback : OnReady)
            if (callback) callback();
    }
}

void StoreManager::InitialiseObjectivesStore() {
    if (!m_services.fetchObjectivesStore) {
        MarkObjectivesReady();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_services.fetchObjectivesStore([this, alive] {
        if (!alive.expired()) MarkObjectivesReady();
    });
}

// The mirror of MarkMainReady: whichever half finishes second runs the callbacks.
void StoreManager::MarkObjectivesReady() {
    m_objectiveStoreIsReady = true;
    if (m_mainStoreIsReady && !m_managerReady) {
        m_managerReady = true;
        for (const auto& callback : OnReady)
            if (callback) callback();
    }
}

void StoreManager::UpdateStoreItemFromServer(const std::shared_ptr<StoreItemDTO>& item) {
    if (!item) return;
    auto found = m_itemsIDTable.find(item->id.value_or(""));
    if (found == m_itemsIDTable.end()) {
        kiln::Debug::LogWarning("Trying to update a non-existent store item? " + item->id.value_or(""));
        return;
    }
    // Changes the shared object in place, so the sections and both lookups see it. The prices and
    // references are then worked out again, as the update may have touched what they rest on.
    found->second->UpdateFromServer(*item);
    if (m_services.platformStoreSetup && m_services.platformStoreSetup()) CompleteFromPlatform();
    if (m_services.storeItemsChanged) m_services.storeItemsChanged();
}

void StoreManager::UpdateObjectivesStoreItemFromServer(const std::shared_ptr<ObjectiveStoreItemDTO>& item) {
    if (item) kiln::Debug::LogWarning("Trying to update a non-existent objective store item? " + item->id.value_or(""));
}

// Null for an unknown id. The returned pointer keeps its item alive after a new catalogue, but
// that catalogue's updates go to new objects.
std::shared_ptr<StoreItem> StoreManager::GetItemById(const std::string& id) const {
    auto found = m_itemsIDTable.find(id);
    return found == m_itemsIDTable.end() ? nullptr : found->second;
}

std::shared_ptr<StoreItem> StoreManager::GetItemByIAPId(const std::string& iapId) const {
    auto found = m_itemsIAPTable.find(iapId);
    return found == m_itemsIAPTable.end() ? nullptr : found->second;
}

}  // namespace pitlune::store
