#pragma once
// The store catalogue: fetched from the server ("api/game/storecontent"), split into its
// sections, looked up by entry id and by in-app product id, completed with the platform
// store's prices, with the reference coin and cash packs and the best-value and most-popular
// cash packs. It refetches after the catalogue's rotation time.
//
// A catalogue request that fails (or that the request handler refuses) is tried again after
// 1, 2, 4, 8 and 16 s of game time; after the fifth retry fails the attempts stop (logged) until
// the next refetch. The boot waits on IsReady within its step limit, so the first catalogue
// holds IsReady back for at most `readyWithinSeconds` of game time: then the store counts as
// ready (logged), empty or without the platform's prices, the retries go on behind it, and a
// catalogue or prices that come later fill it in (storeItemsChanged is routed). The refetch delay
// grows by half on every request, at most 60 s, and starts again at 1 s once a catalogue with
// a rotation time in the future arrives.

#include "app/game/IDisposable.h"
#include "base/DateTime.h"
#include "features/store/IStoreServices.h"
#include "features/store/StoreAnalyticsHooks.h"
#include "features/store/store/StoreItem.h"
#include "features/store/store/StorePurchaseFlow.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune { class StoreContentResponse; }

namespace pitlune::store {

struct StoreManagerServices {
    // Requests the catalogue. False when the request was refused (no callback will run);
    // otherwise exactly one callback runs, within the REST time-out.
    std::function<bool(std::function<void(const std::shared_ptr<StoreContentResponse>&)> onReply,
                       std::function<void(int32_t status)> onFailure)>
        requestContent;
    std::function<base::DateTime()> serverTime;
    // The frame's duration in seconds of game time.
    std::function<double()> deltaTime;
    std::function<bool()> platformStoreSetup;
    // The platform's reference price text and display price of a product, none when unknown.
    std::function<std::optional<std::string>(const std::string& productId)> referencePrice;
    std::function<std::optional<std::string>(const std::string& productId)> displayPrice;
    // Routed after every catalogue change (the store's items changed).
    std::function<void()> storeItemsChanged;
    // The objectives store's fetch; empty: the objectives store is ready at once.
    std::function<void(std::function<void()> done)> fetchObjectivesStore;
    // What a store entry's purchase asks of the game (StorePurchaseFlow.h).
    StorePurchaseServices purchases;
    // The longest the first catalogue (its requests, retries and the platform's prices) may hold
    // IsReady back, in game time; empty: kDefaultReadyWithinSeconds. The program keeps it below
    // the boot's step limit.
    std::function<double()> readyWithinSeconds;
    // The save's list of the store cards the player has seen (none: no save). An empty list is
    // read as none recorded: a store with cards then has new cards either way.
    std::function<std::vector<std::string>*()> viewedStoreCards;
    // Writes the save, after the seen cards were recorded.
    std::function<void()> writeSave;
    // Routed after the seen cards were recorded (CardsNotificationsChange): the bottom bar's
    // store tab looks again.
    std::function<void()> cardsNotificationsChange;
};

class StoreManager : public IStoreManager {
public:
    static constexpr int kCatalogueRetries = 5;
    static constexpr double kMaxSyncDelaySeconds = 60.0;
    static constexpr double kDefaultReadyWithinSeconds = 20.0;
    static constexpr const char* kMostPopularProduct = "torvane_cashpack5";

    explicit StoreManager(StoreManagerServices services);
    // Its purchase flow reports through this manager's hooks: not copied.
    StoreManager(const StoreManager&) = delete;
    StoreManager& operator=(const StoreManager&) = delete;

    // A store entry's purchase: with the pre-season confirmation, without it, or opened from the
    // mini store; ignored while another of this manager's purchases runs.
    void PurchaseItem(const std::shared_ptr<StoreItem>& item, std::function<void()> onSuccess, std::function<void()> onFailure) {
        m_purchases.Purchase(item, true, std::nullopt, std::move(onSuccess), std::move(onFailure));
    }
    void PurchaseItemIgnoreSeasonConfirmation(const std::shared_ptr<StoreItem>& item, std::function<void()> onSuccess,
                                              std::function<void()> onFailure) {
        m_purchases.Purchase(item, false, std::nullopt, std::move(onSuccess), std::move(onFailure));
    }
    void PurchaseItemViaMiniStore(const std::shared_ptr<StoreItem>& item, const MiniStoreTriggerInfo& trigger,
                                  std::function<void()> onSuccess, std::function<void()> onFailure) {
        m_purchases.Purchase(item, true, trigger, std::move(onSuccess), std::move(onFailure));
    }
    void ConfirmSeasonPurchase(const StoreItem& item, std::function<void()> onConfirm, std::function<void()> onReject) {
        m_purchases.ConfirmSeasonPurchase(item, std::move(onConfirm), std::move(onReject));
    }
    bool IsPurchaseRunning() const { return m_purchases.IsRunning(); }

    void UpdateStore() override;
    void UpdateStoreItemFromServer(const std::shared_ptr<StoreItemDTO>& item) override;
    void UpdateObjectivesStoreItemFromServer(const std::shared_ptr<ObjectiveStoreItemDTO>& item) override;
    void InitialiseStore() override;
    void InitialiseObjectivesStore() override;
    bool IsReady() const override { return m_managerReady; }
    // Game seconds from the first catalogue request until the manager was ready (so far, while
    // it is not); the boot's analytics report it.
    double FetchSeconds() const { return m_fetchSeconds; }
    void CheckIfStoreContentExpired() override;

    // Whether the store holds a card the player has not seen on the store screen: false without
    // a save (a warning) or without cards, true when no seen list was recorded, else true when
    // some card's item is not in the list.
    bool HasNewCardsInStore() const;
    // The store screen shows the cards: records their items in order as seen, writes the save
    // and routes the cards notifications' change. Nothing without a save.
    void UpdateViewedCards();

    // The catalogue's reply (public for the composition root's own request path).
    void HandleStoreContent(const StoreContentResponse& reply);

    const std::vector<std::shared_ptr<StoreItem>>& Cards() const { return m_cards; }
    const std::vector<std::shared_ptr<StoreItem>>& Crates() const { return m_crates; }
    const std::vector<std::shared_ptr<StoreItem>>& Boosts() const { return m_boosts; }
    const std::vector<std::shared_ptr<StoreItem>>& SoftCurrency() const { return m_softCurrency; }
    const std::vector<std::shared_ptr<StoreItem>>& PremiumCurrency() const { return m_premiumCurrency; }
    const std::vector<std::shared_ptr<StoreItem>>& PowerUps() const { return m_powerUps; }
    const std::shared_ptr<StoreItem>& PremiumSpin() const { return m_premiumSpin; }
    size_t AllItemsCount() const { return m_allItems.size(); }
    std::shared_ptr<StoreItem> GetItemById(const std::string& id) const;
    std::shared_ptr<StoreItem> GetItemByIAPId(const std::string& iapId) const;
    const StoreItem* ReferenceSoftCurrencyPack() const { return m_referenceSoft.get(); }
    const StoreItem* ReferenceHardCurrencyPack() const { return m_referenceHard.get(); }
    base::DateTime CardsRefreshTime() const { return m_cardsRefreshTime; }
    double NextSyncDelay() const { return m_nextSyncDelay; }
    bool IsRequestInFlight() const { return m_requestInFlight; }

    std::vector<std::function<void()>> OnReady;

    // The analytics reports the purchase flow and the store screen raise (the composition root's).
    void SetAnalyticsHooks(StoreAnalyticsHooks hooks) { m_analytics = std::move(hooks); }
    const StoreAnalyticsHooks& AnalyticsHooks() const { return m_analytics; }

private:
    void RequestContent();
    void ContentFailed(int32_t status);
    void CompleteFromPlatform();
    void ReleaseHold();
    void ComputeReferences();
    void MarkMainReady();
    void MarkObjectivesReady();

    StoreManagerServices m_services;
    StorePurchaseFlow m_purchases{m_services.purchases};
    StoreAnalyticsHooks m_analytics;
    base::DateTime m_cardsRefreshTime = base::DateTime::MinValue;
    double m_nextSyncDelay = 1.0;
    double m_accumulated = 0.0;
    bool m_requestInFlight = false;
    bool m_catalogueArrived = false;
    bool m_mainStoreIsReady = false;
    bool m_objectiveStoreIsReady = false;
    bool m_managerReady = false;
    // Failed catalogue requests in a row, and the game time until the next retry (<0: none due).
    int m_failures = 0;
    double m_retryIn = -1.0;
    // Game time the first catalogue has held IsReady back (from the first request); the
    // platform's prices still to be laid over a catalogue that was made ready without them.
    bool m_holding = false;
    double m_heldFor = 0.0;
    bool m_pricesPending = false;
    bool m_fetching = false;
    double m_fetchSeconds = 0.0;

    std::vector<std::shared_ptr<StoreItem>> m_allItems;
    std::vector<std::shared_ptr<StoreItem>> m_cards, m_crates, m_boosts, m_softCurrency, m_premiumCurrency, m_powerUps;
    std::shared_ptr<StoreItem> m_premiumSpin;
    std::shared_ptr<StoreItem> m_referenceSoft, m_referenceHard;
    std::map<std::string, std::shared_ptr<StoreItem>> m_itemsIDTable;
    std::map<std::string, std::shared_ptr<StoreItem>> m_itemsIAPTable;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The catalogue request through the backend client: a quiet GET of "api/game/storecontent".
bool RequestStoreContent(std::function<void(const std::shared_ptr<StoreContentResponse>&)> onReply,
                         std::function<void(int32_t status)> onFailure);

}  // namespace pitlune::store
