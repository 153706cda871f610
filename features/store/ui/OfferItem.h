#pragma once
// The offer widget every offer list shows: up to four rewards, the price (a discounted layout
// with the old price when the price is below the offer's undiscounted cost), and the buy flow:
// the confirmation for coin and cash prices, the currency check with the mini store, the
// expiry check at the moment of buying (an offer that ended is not bought; the lists refresh
// and the player is told), and the hand-off to the offers manager.

#include "features/store/offers/Offer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

struct OfferItemServices {
    using Done = std::function<void()>;
    std::function<base::DateTime()> serverTime;
    std::function<void(QZCurrencyType, int64_t price, Done onYes)> confirmPurchase;
    std::function<void(QZCurrencyType, int64_t price, Done onAffordable)> validateCurrency;
    std::function<bool(const OfferReceipt&)> isBeingProcessed;
    std::function<void(const std::shared_ptr<OfferReceipt>&, Done onSuccess)> purchaseOffer;
    std::function<void()> routeOffersChanged;
    std::function<void()> showOfferExpired;
    std::function<void(const std::string& key)> showPurchaseError;
    std::function<void(const std::string& popupName)> closePopup;
    std::function<void()> onPurchaseComplete;
    std::function<void(const std::string&)> logError;
};

class UIBaseOfferItem {
public:
    static constexpr std::size_t kMaxItems = 4;
    struct PriceView {
        bool discounted = false;
        std::string price, oldPrice;
        bool free = false, iap = false, claimButton = false;
    };
    explicit UIBaseOfferItem(OfferItemServices services) : m_services(std::move(services)) {}
    // A copy shows the same offer with a buy flow of its own.
    UIBaseOfferItem(const UIBaseOfferItem& other)
        : m_services(other.m_services), m_receipt(other.m_receipt), m_price(other.m_price), m_slots(other.m_slots) {}
    UIBaseOfferItem& operator=(const UIBaseOfferItem&) = delete;

    void SetReceipt(std::shared_ptr<OfferReceipt> receipt);
    void PurchaseOffer();

    const PriceView& Price() const { return m_price; }
    std::size_t RewardSlotsShown() const { return m_slots; }

private:
    void BuyOffer();
    OfferItemServices m_services;
    std::shared_ptr<OfferReceipt> m_receipt;
    PriceView m_price;
    std::size_t m_slots = 0;
    // The flow's answers (a confirmation, the currency check, the purchase) reach a widget only
    // while it lives: a widget destroyed meanwhile is not touched.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
