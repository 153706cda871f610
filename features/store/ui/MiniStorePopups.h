#pragma once
// The mini stores that a refused coin or cash purchase opens: the coin mini store sells exactly
// the missing coins for cash at the server's quote; the cash mini store offers up to three cash
// packs that cover the missing cash and the smallest current offer that grants enough. After a
// successful purchase the popup closes; the refused purchase is not resumed.
//
// One purchase runs at a time in each popup (a second press while one is pending buys nothing),
// and every opening starts without a price, so a quote of an earlier opening is never bought.

#include "features/store/offers/Offer.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

// The payload both mini stores open with.
struct UIMiniStorePopupBaseData {
    int64_t missingAmount = 0;
    MiniStoreTriggerInfo triggerInfo;
    std::function<void()> onGoToStore;  // may be empty
};

// What a mini store reports once it shows its prices: the currency and amount the player is
// short of, what opened it, the currency its purchases are paid in, the covering offer's in-app
// product (empty without one) and the price of each purchase it shows.
struct MiniStorePopupDetails {
    QZCurrencyType missingCurrency = QZCurrencyType::SoftCurrency;
    int64_t missingAmount = 0;
    MiniStoreTriggerInfo triggerInfo;
    std::string purchaseCurrency;
    std::string offerIAPId;
    std::vector<float> purchaseCurrencyAmounts;
};

// The mini stores' analytics reports. The coin purchase's carry its cash price, the coins and
// what opened the mini store; the purchase of a cash pack's bonus offer carries that offer and
// what opened the mini store.
struct MiniStoreReports {
    std::function<void(const MiniStorePopupDetails&)> popupOpened;
    std::function<void(int64_t price, int64_t coins, const MiniStoreTriggerInfo&)> coinsPurchaseStarted;
    std::function<void(int64_t price, int64_t coins, const MiniStoreTriggerInfo&)> coinsPurchaseCompleted;
    std::function<void(const OfferReceipt&, const MiniStoreTriggerInfo&)> bonusOfferPurchaseStarted;
    std::function<void(const OfferReceipt&, const MiniStoreTriggerInfo&)> bonusOfferPurchaseCompleted;
};

enum class StoreSectionTarget { SoftCurrency = 6, PremiumCurrency = 7 };

struct MiniStoreServices {
    using Done = std::function<void()>;
    // "api/game/currencyprice": the cash price of a number of coins (failure: no call).
    std::function<void(int64_t coins, std::function<void(int64_t cashPrice)> onPrice)> getCoinsPurchasePrice;
    // The currency check that opens the cash mini store when the cash is short.
    std::function<void(QZCurrencyType, int64_t price, const MiniStoreTriggerInfo&, Done onAffordable)> validateCurrency;
    std::function<void(int64_t coins, const std::string& source, const std::string& reason, Done onDone,
                       Done onFailure)>
        purchaseCoins;
    std::function<std::vector<std::shared_ptr<StoreItem>>()> premiumCurrencyPacks;
    // The offers manager's current normal offers, in its order.
    std::function<std::vector<std::shared_ptr<OfferReceipt>>()> currentOffers;
    std::function<std::shared_ptr<OfferReceipt>(const StoreItem&)> checkForBonus;
    std::function<void(const std::shared_ptr<OfferReceipt>&, Done onSuccess, Done onFailure)> purchaseOffer;
    std::function<void(const std::shared_ptr<StoreItem>&, const MiniStoreTriggerInfo&, Done onSuccess, Done onFailure)>
        purchaseItemViaMiniStore;
    std::function<void(const std::string& popupName, bool open)> loadingPopup;
    std::function<void()> closeAllPopups;
    std::function<void(StoreSectionTarget)> showStore;
    std::function<void(const std::string& clip)> playSound;
    MiniStoreReports reports;
};

// The packs the cash mini store shows for the missing cash: ordered by price (stable), the
// cheapest dropped, then those whose amount reaches min(needed, the dearest pack's amount), at
// most three. With fewer than two packs nothing is dropped: what there is, is shown.
std::vector<std::shared_ptr<StoreItem>> ChooseMiniStorePacks(std::vector<std::shared_ptr<StoreItem>> packs,
                                                             int64_t needed);
// The offer granting the least cash that still covers the need (a later offer of the same
// amount replaces an earlier one); none when no offer covers it.
std::shared_ptr<OfferReceipt> ChooseMiniStoreOffer(const std::vector<std::shared_ptr<OfferReceipt>>& offers,
                                                   int64_t needed);

class UIMiniStorePopupBase {
public:
    explicit UIMiniStorePopupBase(MiniStoreServices services) : m_services(std::move(services)) {}
    virtual ~UIMiniStorePopupBase() = default;
    bool IsOpen() const { return m_open; }
    bool PurchasePending() const { return m_purchasing; }
    void Close() { m_open = false; }

protected:
    void Open(UIMiniStorePopupBaseData data);
    void GoToStore(StoreSectionTarget section);
    void Sound(const std::string& clip) const {
        if (m_services.playSound) m_services.playSound(clip);
    }
    // Starts a purchase unless one is pending; the token ends it (or is dropped with the popup).
    bool BeginPurchase();
    std::function<void()> EndPurchase(bool closeAfter, std::string sound);

    MiniStoreServices m_services;
    UIMiniStorePopupBaseData m_data;
    bool m_open = false;
    bool m_purchasing = false;
    // Callbacks of an earlier opening find a newer generation and do nothing.
    std::shared_ptr<int32_t> m_generation = std::make_shared<int32_t>(0);
};

class UIMiniStorePopupCoins : public UIMiniStorePopupBase {
public:
    using UIMiniStorePopupBase::UIMiniStorePopupBase;
    void OnDataReceived(UIMiniStorePopupBaseData data);
    void PurchaseCoins();
    void GoToStore() { UIMiniStorePopupBase::GoToStore(StoreSectionTarget::SoftCurrency); }
    int64_t PurchasePrice() const { return m_purchasePrice; }
    const std::string& CoinsAmountText() const { return m_coinsAmountText; }
    const std::string& PurchasePriceText() const { return m_purchasePriceText; }

private:
    void OnReceivedPrice(int64_t price);
    int64_t m_purchasePrice = -1;
    std::string m_coinsAmountText, m_purchasePriceText;
};

class UIMiniStorePopupBucks : public UIMiniStorePopupBase {
public:
    static constexpr const char* k_analyticsSourceName = "MiniStorePopUp";
    // Where the offers' analytics place a pack's bonus offer bought here.
    static constexpr const char* k_bonusOfferSourceName = "MiniStore:PurchasePremiumCurrency";
    using UIMiniStorePopupBase::UIMiniStorePopupBase;
    void OnDataReceived(UIMiniStorePopupBaseData data);
    // The buy press of the i-th shown pack.
    void PurchasePack(std::size_t index);
    void GoToStore() { UIMiniStorePopupBase::GoToStore(StoreSectionTarget::PremiumCurrency); }
    const std::vector<std::shared_ptr<StoreItem>>& ShownPacks() const { return m_packs; }
    bool AlwaysHideTag() const { return m_packs.size() < 2; }
    const std::vector<float>& PurchaseAmounts() const { return m_purchaseAmounts; }
    const std::shared_ptr<OfferReceipt>& ShownOffer() const { return m_offer; }
    const std::string& OfferIAPId() const { return m_offerIAPId; }

private:
    std::vector<std::shared_ptr<StoreItem>> m_packs;
    std::vector<float> m_purchaseAmounts;
    std::shared_ptr<OfferReceipt> m_offer;
    std::string m_offerIAPId;
};

}  // namespace pitlune::store
