/*
 * SetReceipt turns an offer into the price layout and slot count, and PurchaseOffer starts the buy
 * flow. For an offer with a currency price the flow runs through nested callbacks, confirmation
 * and then currency check, before BuyOffer makes the last checks and hands the receipt over. Each
 * answer tests m_alive before using the widget.
 */
#include "features/store/ui/OfferItem.h"

#include "ui/widgets/QuarnButton.h"

#include <algorithm>

namespace pitlune::store {

void UIBaseOfferItem::SetReceipt(std::shared_ptr<OfferReceipt> receipt) {
    m_receipt = std::move(receipt);
    m_price = {};
    m_slots = 0;
    if (!m_receipt || !m_receipt->Offer) return;
    const Offer& offer = *m_receipt->Offer;
    // An offer with six rewards is logged and shown with four slots; without a logger it is still
    // cut to four.
    if (offer.Rewards.size() > kMaxItems && m_services.logError)
        m_services.logError("Offer " + offer.Id + " has " + std::to_string(offer.Rewards.size()) +
                            " rewards; only the first " + std::to_string(kMaxItems) + " are shown.");
    m_slots = std::min(offer.Rewards.size(), kMaxItems);
    // The order decides which layout wins: compensation hides any price, an in-app price comes
    // before coins and cash, and free is what remains.
    if (offer.IsPlayerCompensation) {
        m_price.claimButton = true;
    } else if (offer.IsIAP()) {
        m_price.iap = true;
        m_price.price = offer.FormattedPrice;
    } else if (offer.SoftCurrencyPrice > 0 || offer.HardCurrencyPrice > 0) {
        const int64_t price = offer.SoftCurrencyPrice > 0 ? offer.SoftCurrencyPrice : offer.HardCurrencyPrice;
        m_price.price = WidgetText::Amount(price);
        // A price of 80 against a cost of 100 shows both; an equal or higher price shows no old
        // price.
        if (price < offer.NonDiscountedCost) {
            m_price.discounted = true;
            m_price.oldPrice = WidgetText::Amount(offer.NonDiscountedCost);
        }
    } else {
        m_price.free = true;
    }
}

void UIBaseOfferItem::PurchaseOffer() {
    if (!m_receipt || !m_receipt->Offer) return;
    const auto currency = m_receipt->Offer->TryGetCurrencyType();
    // Without a currency there is nothing to confirm or check here, so the buy starts at once.
    if (!currency) {
        BuyOffer();
        return;
    }
    // Captured by value, so the amount confirmed is also the amount checked.
    const int64_t price = m_receipt->Offer->GetCurrencyPrice(*currency);
    if (!m_services.confirmPurchase) return;
    const std::weak_ptr<bool> alive = m_alive;
    m_services.confirmPurchase(*currency, price, [this, alive, currency = *currency, price] {
        if (alive.expired() || !m_services.validateCurrency) return;
        m_services.validateCurrency(currency, price, [this, alive] {
            if (!alive.expired()) BuyOffer();
        });
    });
}

void UIBaseOfferItem::BuyOffer() {
    // Checked at the buy itself: the offer may have ended while the confirmation was open.
    if (m_services.serverTime && m_receipt->OfferEnd() < m_services.serverTime()) {
        if (m_services.routeOffersChanged) m_services.routeOffersChanged();
        if (m_services.showOfferExpired) m_services.showOfferExpired();
        return;
    }
    // Only the last remaining copy is blocked while a purchase is being processed; with two or
    // more left, another may start.
    if (m_services.isBeingProcessed && m_services.isBeingProcessed(*m_receipt) && m_receipt->Offer->LeftToBuy() == 1) {
        if (m_services.showPurchaseError) m_services.showPurchaseError("PURCHASE_IN_PROGRESS_ERROR");
        return;
    }
    if (!m_services.purchaseOffer) return;
    m_services.purchaseOffer(m_receipt, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired()) return;
        for (const char* popup : {"HomeScreenOffersPopup", "CrateInfoPopup", "BuyBoostPopup", "NewSpecialOfferPopup",
                                  "BuyPowerUpPopup", "MiniStorePopupCoins", "RaceWeekendJoinPopup",
                                  "RaceWeekendEntryFeePopup"})
            if (m_services.closePopup) m_services.closePopup(popup);
        if (m_services.onPurchaseComplete) m_services.onPurchaseComplete();
    });
}

}  // namespace pitlune::store
