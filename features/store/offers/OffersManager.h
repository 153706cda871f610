#pragma once
// Every offer the server gives the player and which of them to show where. The manager holds
// the definitions of the last sync and the player's receipts, adds a receipt of its own for
// each store offer the player has none of, and rebuilds four lists on the server clock: the
// active offers (home screen, offer popups), the store offers (the store screen; grouped
// offers are shown as groups instead), the cash-bundle offers (extra currency on a store pack)
// and the driver-unlock offers. A rebuild also refreshes the real-money prices from the
// platform store, sets the coin and cash discount flags, announces `OffersChanged` and
// schedules the next rebuild for when a claim cooldown ends.
//
// A platform reference price that can't be read keeps the offer's previous price (logged) and
// the rebuild goes on, so one bad product text never leaves the flags, the announcement and the
// refresh schedule undone.

#include "base/DateTime.h"
#include "features/store/IStoreServices.h"
#include "features/store/StoreAnalyticsHooks.h"
#include "features/store/offers/Offer.h"
#include "features/store/store/StoreItem.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::store {

struct OffersManagerServices {
    // The server clock and the catalogues the offers' rewards name.
    OfferContext offers;
    // The platform's reference price text and display price of a product, none when unknown.
    std::function<std::optional<std::string>(const std::string& productId)> referencePrice;
    std::function<std::optional<std::string>(const std::string& productId)> displayPrice;
    // The store's coin and cash packs (the discount flags read them); empty: none.
    std::function<std::vector<std::shared_ptr<StoreItem>>()> softCurrencyPacks;
    std::function<std::vector<std::shared_ptr<StoreItem>>()> hardCurrencyPacks;
    // Runs `action` once after `seconds` of game time; the returned function cancels it.
    // Empty: no refresh after a claim cooldown is scheduled.
    std::function<std::function<void()>(double seconds, std::function<void()> action)> schedule;
    // Announces the rebuilt lists; empty: routes `OffersChanged` on the global event router.
    std::function<void()> offersChanged;
    // Whether the server grant of a platform purchase of the product is under way; empty: never.
    std::function<bool(const std::string& productId)> productGrantPending;
};

// The receipt found by `TryFindOfferWithReward` and its position in the searched list.
struct LocatedOffer {
    std::shared_ptr<OfferReceipt> Receipt;
    int32_t Index = -1;
    static LocatedOffer Invalid() { return {}; }
};

// The receipt of highest priority (the first of equals) with a reward the predicate accepts;
// `Invalid` and false when none has one.
bool TryFindOfferWithReward(const std::vector<std::shared_ptr<OfferReceipt>>& receipts,
                            const std::function<bool(const RewardData&)>& predicate, LocatedOffer& found);

// A reference price as the platform gives it in the "EN-US" culture: white space around, a
// leading sign, group separators, a decimal point and an exponent allowed. None when unreadable.
std::optional<double> ParseOfferReferencePrice(std::string_view text);

class OffersManager : public IOffersManager {
public:
    enum class OfferFilter : int32_t { AllNormal = 0, StoreOffers = 1, BucksOffers = 2, DriverUnlockOffers = 3 };
    using ReceiptList = std::vector<std::shared_ptr<OfferReceipt>>;

    static constexpr const char* k_logSection = "OffersManager";
    static constexpr const char* k_driverUnlockOfferTriggerPrefix = "driver_unlock_";

    explicit OffersManager(OffersManagerServices services);
    ~OffersManager() override;
    OffersManager(const OffersManager&) = delete;
    OffersManager& operator=(const OffersManager&) = delete;

    // Receiving offers.
    void ReplaceOffersFromServer(const std::vector<std::shared_ptr<OfferReceiptDTO>>& receipts,
                                 const std::vector<std::shared_ptr<OfferDTO>>& offers);
    void AddNewOffersReceipts(const std::vector<std::shared_ptr<OfferReceiptDTO>>& receipts) override;
    void UpdateOfferFromServer(const std::shared_ptr<OfferReceiptDTO>& receipt) override;
    // The same, returning the receipt's offer id (empty for a record without an offer).
    std::string UpdateOffer(const std::shared_ptr<OfferReceiptDTO>& receipt);
    void RebuildOfferData();
    void CheckForExpiredOffers();

    // Queries, on the server time taken once per call.
    const ReceiptList& GetCurrentOffers(OfferFilter filter) const;
    std::vector<OfferReceiptGroup> GetOfferReceiptCollections() const;
    ReceiptList GetStoreOffersFlatReceipts() const;
    std::vector<std::shared_ptr<OfferDTO>> GetStoreOffersFlatList() const override;
    ReceiptList GetAllPlayerCompensations() const;
    std::shared_ptr<OfferReceipt> GetValidOfferById(const std::string& id) const;
    std::string GetNewestOfferID(const std::vector<std::string>* triggers = nullptr) const;
    std::string GetOfferIdByIndex(int32_t index) const;
    bool HasUnseenDriverUnlockOffer() const;
    std::shared_ptr<OfferReceipt> GetValidOfferReceiptByIAPId(const std::string& iapId) const;
    std::shared_ptr<OfferReceipt> GetOfferReceiptByIAPId(const std::string& iapId) const;
    std::shared_ptr<OfferReceipt> CheckForBonus(const StoreItem* entry) const;
    std::shared_ptr<OfferReceipt> GetEarliestExpiringDiscountForItems(
        const std::vector<std::shared_ptr<StoreItem>>& entries) const;

    bool HardCurrencyDiscountAvailable() const { return m_hardCurrencyDiscountAvailable; }
    bool SoftCurrencyDiscountAvailable() const { return m_softCurrencyDiscountAvailable; }
    base::DateTime LastOfferBuildTime() const { return m_lastOfferBuildTime; }
    const ReceiptList& AllReceipts() const { return m_offerReceipts; }
    const std::vector<std::shared_ptr<Offer>>& Offers() const { return m_offers; }
    bool IsRefreshScheduled() const { return static_cast<bool>(m_offersRefreshTask); }

    // True while the server grant of a platform purchase of the offer's product is under way:
    // the offer widgets ask before buying.
    bool IsOfferCurrentlyBeingProcessed(const OfferReceipt& receipt) const;

    static bool IsDriverUnlockOffer(const OfferReceipt& receipt) {
        return receipt.Offer && receipt.Offer->IsDriverUnlockOffer();
    }

    // The analytics reports the offer widgets and purchases raise (the composition root's).
    void SetAnalyticsHooks(StoreAnalyticsHooks hooks) { m_analytics = std::move(hooks); }
    const StoreAnalyticsHooks& AnalyticsHooks() const { return m_analytics; }

private:
    base::DateTime Now() const { return m_services.offers.Now(); }
    void RebuildLookupTable();
    bool AddReceiptsForStoreOffers();
    void BuildLists();
    void RefreshRealMoneyPrices();
    void ScheduleRefresh();
    void CancelRefresh();

    OffersManagerServices m_services;
    StoreAnalyticsHooks m_analytics;
    ReceiptList m_allActiveOffers, m_allStoreOffers, m_bucksOffers, m_driverUnlockOffers;
    std::function<void()> m_offersRefreshTask;  // cancels the scheduled refresh
    std::vector<std::shared_ptr<Offer>> m_offers;
    ReceiptList m_offerReceipts;
    std::map<std::string, std::shared_ptr<OfferReceipt>> m_offerReceiptLookupTable;
    bool m_hardCurrencyDiscountAvailable = false;
    bool m_softCurrencyDiscountAvailable = false;
    base::DateTime m_lastOfferBuildTime = base::DateTime::MinValue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
