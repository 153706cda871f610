/*
 * Each opening raises a shared generation counter; the quote and purchase callbacks keep the
 * number they started with and compare it on return, so a late answer neither sets a price on a
 * newer opening nor closes it. Purchases are bracketed by BeginPurchase, which takes the pending
 * flag, and a token from EndPurchase, which frees it. A path that takes the flag must run such a
 * token or hand it on, or later presses are refused. The coin popup needs a quote before it can
 * sell, while the cash popup chooses its packs and offer on opening.
 */
#include "features/store/ui/MiniStorePopups.h"

#include "ui/widgets/QuarnButton.h"

#include <algorithm>
#include <map>

namespace pitlune::store {

std::vector<std::shared_ptr<StoreItem>> ChooseMiniStorePacks(std::vector<std::shared_ptr<StoreItem>> packs,
                                                             int64_t needed) {
    // Nulls go first because the sort and the threshold below dereference each pack.
    std::erase(packs, nullptr);
    std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a->Price() < b->Price(); });
    // The cheapest pack is never offered here, unless it is the only one there is.
    if (packs.size() >= 2) packs.erase(packs.begin());
    if (packs.empty()) return packs;
    // Capping the need at the dearest pack's amount keeps the list from ending up empty when no
    // pack covers it. With amounts 600, 1300 and 3000 left, a need of 1000 keeps 1300 and 3000; a
    // need of 5000 lowers the threshold to 3000 and keeps the last.
    const auto threshold = static_cast<float>(std::min(needed, packs.back()->Amount));
    std::vector<std::shared_ptr<StoreItem>> kept;
    for (const auto& pack : packs)
        if (static_cast<float>(pack->Amount) >= threshold && kept.size() < 3) kept.push_back(pack);
    return kept;
}

std::shared_ptr<OfferReceipt> ChooseMiniStoreOffer(const std::vector<std::shared_ptr<OfferReceipt>>& offers,
                                                   int64_t needed) {
    // Keyed by the cash granted, so the ordered map can answer with the smallest sufficient
    // amount. An offer counts with its first hard-currency reward alone, and one without such a
    // reward is left out.
    std::map<int64_t, std::shared_ptr<OfferReceipt>> byCash;
    for (const auto& receipt : offers) {
        if (!receipt || !receipt->Offer) continue;
        for (const auto& reward : receipt->Offer->Rewards) {
            if (!reward || reward->RewardType != RewardData::Type::HardCurrency) continue;
            byCash[reward->Amount] = receipt;
            break;
        }
    }
    // The first key not below the need: with offers of 500 and 1200, a need of 800 finds 1200 and
    // a need of 1200 finds it too.
    auto it = byCash.lower_bound(needed);
    return it == byCash.end() ? nullptr : it->second;
}

void UIMiniStorePopupBase::Open(UIMiniStorePopupBaseData data) {
    ++*m_generation;
    m_data = std::move(data);
    m_open = true;
    // A purchase still in flight from an earlier opening keeps the flag until its outcome.
}

void UIMiniStorePopupBase::GoToStore(StoreSectionTarget section) {
    if (m_data.onGoToStore) m_data.onGoToStore();
    if (m_services.closeAllPopups) m_services.closeAllPopups();
    m_open = false;
    if (m_services.showStore) m_services.showStore(section);
}

// Test and take in one step; a closed popup refuses as well. After a true result the caller owes a
// token from EndPurchase.
bool UIMiniStorePopupBase::BeginPurchase() {
    if (m_purchasing || !m_open) return false;
    m_purchasing = true;
    return true;
}

std::function<void()> UIMiniStorePopupBase::EndPurchase(bool closeAfter, std::string sound) {
    std::weak_ptr<int32_t> alive = m_generation;
    // Copied when the token is made, so make it during the opening that starts the purchase. If
    // that was generation 3 and the popup is now at 4, the token frees the flag but leaves the
    // popup open.
    const int32_t generation = *m_generation;
    return [this, alive, generation, closeAfter, sound = std::move(sound)] {
        auto g = alive.lock();
        // The counter dies with the popup, so a failed lock means that `this` must not be touched.
        if (!g) return;
        // The purchase has ended whichever opening is shown now; only the opening that started
        // it closes on its success.
        m_purchasing = false;
        if (*g != generation || !closeAfter) return;
        Sound(sound);
        Close();
    };
}

void UIMiniStorePopupCoins::OnDataReceived(UIMiniStorePopupBaseData data) {
    Open(std::move(data));
    // A new opening never shows (or buys at) the quote of the last one.
    m_purchasePrice = -1;
    m_purchasePriceText.clear();
    m_coinsAmountText = WidgetText::Amount(m_data.missingAmount);
    std::weak_ptr<int32_t> alive = m_generation;
    // Read after Open has raised the counter, so the quote requested below matches until the next
    // opening.
    const int32_t generation = *m_generation;
    if (m_services.getCoinsPurchasePrice)
        m_services.getCoinsPurchasePrice(m_data.missingAmount, [this, alive, generation](int64_t price) {
            auto g = alive.lock();
            if (g && *g == generation) OnReceivedPrice(price);
        });
    if (m_services.loadingPopup) m_services.loadingPopup("LoadingPopup", true);
}

// The opening is reported here because the report carries the price; a quote that belongs to an
// earlier opening is dropped before it gets this far.
void UIMiniStorePopupCoins::OnReceivedPrice(int64_t price) {
    if (m_services.loadingPopup) m_services.loadingPopup("LoadingPopup", false);
    m_purchasePrice = price;
    m_purchasePriceText = WidgetText::Amount(price);
    if (m_services.reports.popupOpened)
        m_services.reports.popupOpened(MiniStorePopupDetails{QZCurrencyType::SoftCurrency, m_data.missingAmount, m_data.triggerInfo,
                                                             "HardCurrency", "", {static_cast<float>(price)}});
}

// A price of -1 means that no quote has arrived yet, so the press does nothing.
void UIMiniStorePopupCoins::PurchaseCoins() {
    if (m_purchasePrice == -1 || m_purchasing || !m_open) return;
    // The purchase is checked (and, short of it, a mini store opened) in cash.
    MiniStoreTriggerInfo trigger{"MiniStore_CoinsPurchase", "MiniStore_CoinsPurchase", m_data.missingAmount, "",
                                 m_purchasePrice, QZCurrencyType::HardCurrency};
    // The flag is taken only after the currency check passes, so two presses may both reach the
    // check; BeginPurchase then lets one of them buy.
    auto buy = [this, trigger] {
        if (!BeginPurchase()) return;
        // Reported with what opened this mini store; the completion at the price of the start.
        const int64_t price = m_purchasePrice, coins = m_data.missingAmount;
        if (m_services.reports.coinsPurchaseStarted) m_services.reports.coinsPurchaseStarted(price, coins, m_data.triggerInfo);
        // Success plays the sound and closes the popup; failure just frees the flag, leaving the
        // popup open for another try.
        auto done = EndPurchase(true, "Currency_Soft_Purchased");
        auto failed = EndPurchase(false, "");
        // The coins are bought even when the popup was closed or reopened meanwhile: the report
        // does not depend on the popup.
        auto complete = [done, price, coins, opened = m_data.triggerInfo, report = m_services.reports.coinsPurchaseCompleted] {
            if (report) report(price, coins, opened);
            done();
        };
        if (m_services.purchaseCoins)
            m_services.purchaseCoins(m_data.missingAmount, trigger.itemType, "MiniStore", complete, failed);
        else
            failed();
    };
    if (m_services.validateCurrency)
        m_services.validateCurrency(QZCurrencyType::HardCurrency, m_purchasePrice, trigger, buy);
}

void UIMiniStorePopupBucks::OnDataReceived(UIMiniStorePopupBaseData data) {
    Open(std::move(data));
    const int64_t needed = m_data.missingAmount;
    m_packs = ChooseMiniStorePacks(m_services.premiumCurrencyPacks ? m_services.premiumCurrencyPacks()
                                                                   : std::vector<std::shared_ptr<StoreItem>>{},
                                   needed);
    m_purchaseAmounts.clear();
    // Kept in the order of m_packs, so the reported prices line up with the packs shown.
    for (const auto& pack : m_packs) m_purchaseAmounts.push_back(pack->Price());
    m_offer = ChooseMiniStoreOffer(
        m_services.currentOffers ? m_services.currentOffers() : std::vector<std::shared_ptr<OfferReceipt>>{}, needed);
    // A chosen receipt has its Offer set, since ChooseMiniStoreOffer skips those without one.
    m_offerIAPId = m_offer ? m_offer->Offer->IAPId : std::string();
    if (m_services.reports.popupOpened)
        m_services.reports.popupOpened(MiniStorePopupDetails{QZCurrencyType::HardCurrency, needed, m_data.triggerInfo,
                                                             m_packs.empty() ? std::string() : m_packs.front()->AnalyticPriceName(),
                                                             m_offerIAPId, m_purchaseAmounts});
}

void UIMiniStorePopupBucks::PurchasePack(std::size_t index) {
    // The index is tested first, so a bad one never takes the flag.
    if (index >= m_packs.size() || !BeginPurchase()) return;
    // Holds its own reference, because a reopening during the purchase replaces m_packs.
    const auto pack = m_packs[index];
    auto done = EndPurchase(true, "Currency_Hard_Purchased");
    auto failed = EndPurchase(false, "");
    // A bonus offer is bought in place of the plain pack. Without one, or without a way to buy
    // offers, the pack itself is bought, and if that is not possible either, the failure token
    // frees the flag.
    auto bonus = m_services.checkForBonus ? m_services.checkForBonus(*pack) : nullptr;
    if (bonus && m_services.purchaseOffer) {
        if (m_services.reports.bonusOfferPurchaseStarted) m_services.reports.bonusOfferPurchaseStarted(*bonus, m_data.triggerInfo);
        // Reported as bought even when the popup was reopened or closed meanwhile.
        auto complete = [done, bonus, opened = m_data.triggerInfo, report = m_services.reports.bonusOfferPurchaseCompleted] {
            if (report) report(*bonus, opened);
            done();
        };
        m_services.purchaseOffer(bonus, complete, failed);
    } else if (m_services.purchaseItemViaMiniStore) {
        m_services.purchaseItemViaMiniStore(pack, m_data.triggerInfo, done, failed);
    } else {
        failed();
    }
}

}  // namespace pitlune::store
