/*
 * Buys a card from the store behind a loading popup and orders the cards for display. The purchase
 * notes ownership first, sends the request, then reports or logs the outcome in a callback.
 */
#include "features/season/ui/SeasonCCStore.h"

#include <algorithm>

namespace pitlune {

void SeasonCCStore::BuyCCStoreItem(const CCStoreCard& card) {
    if (m_s.loadingPopup) m_s.loadingPopup(true);
    // Whether the card was owned before the purchase decides what the purchase brought.
    const bool ownedBefore = m_s.doesOwnCard && m_s.doesOwnCard(card.guid);
    // With nothing to send, no callback would ever close the popup, so it is closed here.
    if (!m_s.send) {
        if (m_s.loadingPopup) m_s.loadingPopup(false);
        return;
    }
    m_s.send(
        card.guid,
        [this, card, ownedBefore](const CCPurchaseResponse&) {
            if (m_s.log) m_s.log("BuyCard success!");
            // The response is not read: the amount comes from the card copied at purchase time, or
            // the default for a card not owned before.
            const int32_t amount = ownedBefore ? card.ccAmountAfterUnlock : k_defaultNewCardAmount;
            if (m_s.reportPurchase) m_s.reportPurchase(card, card.ccStorePrice, amount);
            if (m_s.loadingPopup) m_s.loadingPopup(false);
        },
        [this](int32_t status, const std::string& message) {
            if (m_s.logError) m_s.logError("BuyCard failed with error " + std::to_string(status) + ", msg: " + message);
            if (m_s.loadingPopup) m_s.loadingPopup(false);
        });
}

void SortCCStoreCards(std::vector<CCStoreCard>& cards) {
    // Higher rarity comes first, then higher card type; the stable sort keeps full ties in their
    // incoming order.
    std::stable_sort(cards.begin(), cards.end(), [](const CCStoreCard& a, const CCStoreCard& b) {
        if (a.rarity != b.rarity) return a.rarity > b.rarity;
        return a.cardType > b.cardType;
    });
}

}  // namespace pitlune
