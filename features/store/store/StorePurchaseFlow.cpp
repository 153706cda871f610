/*
 * Takes a purchase through its gates and reports how it ended. Purchase and PurchaseOffer check
 * the balance first, then ask for the season confirmation, and both end in Launch, which checks
 * the feature flag, waits and calls the backend. Finish closes every purchase that got as far as
 * raising m_running. Before that point a purchase can end without any callback, so callers cannot
 * count on hearing back.
 */
#include "features/store/store/StorePurchaseFlow.h"

#include "features/store/store/CurrencyValidationHandler.h"

#include <algorithm>
#include <typeinfo>

namespace pitlune::store {

// The steps are built from the last to the first as closures, each holding the item by shared
// pointer so that it outlives an open popup and the wait. Nothing runs until the balance check has
// passed. An entry without a payload currency skips that check.
void StorePurchaseFlow::Purchase(const std::shared_ptr<StoreItem>& item, bool seasonConfirmation,
                                 std::optional<MiniStoreTriggerInfo> miniStore, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    if (m_running || !item) return;
    const bool viaMiniStore = miniStore.has_value();
    auto sent = [this, item, miniStore] {
        if (m_started) m_started(*item, miniStore);
    };
    auto succeeded = [this, item, miniStore, onSuccess] {
        if (m_completed) m_completed(*item, miniStore);
        if (onSuccess) onSuccess();
    };
    auto launch = [this, item, viaMiniStore, succeeded, onFailure, sent] { Launch(item, viaMiniStore, succeeded, onFailure, sent); };
    auto next = [this, item, seasonConfirmation, launch, onFailure] {
        if (seasonConfirmation) {
            ConfirmSeasonPurchase(*item, launch, onFailure);
        } else {
            launch();
        }
    };
    // Checked in the currency the server charges (cash first for an entry priced in both).
    if (const std::optional<QZCurrencyType> currency = item->PayloadCurrencyType(); currency && !CoversPrice(*item, *currency)) return;
    next();
}

// Returns false for a short balance even when there is no mini store to open, and the purchase
// then ends silently.
bool StorePurchaseFlow::CoversPrice(const StoreItem& item, QZCurrencyType currency) {
    const int64_t price = item.GetCurrencyPrice(currency);
    // The one affordability rule of the game (the card, crate, pit pass and club popups ask it too).
    if (CurrencyValidationHandler(m_services.balance).IsAffordable(currency, price)) return true;
    if (m_services.openMiniStore) {
        // The entry as the mini store and its analytics name it, with the price it fell short of
        // (the mini store offers the difference from the balance).
        MiniStoreTriggerInfo trigger;
        trigger.itemType = StoreItemTypeName(item.TypeValue());
        trigger.itemName = m_services.gameItemName ? m_services.gameItemName(item) : item.DisplayName;
        trigger.itemAmount = item.Amount;
        trigger.itemId = item.Id;
        // The full price, not the shortfall: with a balance of 300 and a price of 500, the trigger
        // carries 500.
        trigger.currencyAmount = price;
        trigger.currency = currency;
        // Compares the exact type, so a class derived from Offer would not take this branch.
        if (typeid(item) == typeid(Offer)) {
            const auto& offer = static_cast<const Offer&>(item);
            trigger.offerInfo = MiniStoreTriggerOfferInfo{offer.NameKey, offer.OfferAnalyticsCategory};
        }
        m_services.openMiniStore(trigger);
    }
    return false;
}

void StorePurchaseFlow::PurchaseOffer(const std::shared_ptr<Offer>& offer, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    if (m_running || !offer) return;
    // The backend's claim charges coins when the offer costs any, else cash.
    if (const std::optional<QZCurrencyType> currency = offer->TryGetCurrencyType(); currency && !CoversPrice(*offer, *currency)) return;
    // The closure takes its own copy of onFailure before the original is moved on as the reject
    // callback. No onSent is passed and onSuccess is not wrapped, so the start and completion
    // reports stay silent for offers.
    auto launch = [this, offer, onSuccess, onFailure] { Launch(offer, false, onSuccess, onFailure); };
    ConfirmThenLaunch(OfferSeasonConfirmationKind(*offer), std::move(launch), std::move(onFailure));
}

// With the highest announced year at 5 and the confirmation last shown for 4, the answer is Cards;
// once 5 is recorded it is None. A year that cannot be read counts as 0. Nothing here records the
// showing, so the question returns until the recorded year catches up.
PreSeasonPurchaseType StorePurchaseFlow::OfferSeasonConfirmationKind(const Offer& offer) const {
    if (!m_services.scoreHubOpen || !m_services.scoreHubOpen()) return PreSeasonPurchaseType::None;
    const bool cards = std::any_of(offer.Rewards.begin(), offer.Rewards.end(), [](const std::shared_ptr<RewardData>& reward) {
        return reward && (reward->RewardType == RewardData::Type::Driver || reward->RewardType == RewardData::Type::CarPart);
    });
    if (!cards) return PreSeasonPurchaseType::None;
    const int32_t year = m_services.highestAnnouncedSeasonYear ? m_services.highestAnnouncedSeasonYear() : 0;
    const int32_t shown = m_services.cardsConfirmShownYear ? m_services.cardsConfirmShownYear() : 0;
    return shown < year ? PreSeasonPurchaseType::Cards : PreSeasonPurchaseType::None;
}

// Coins and cards have separate years, so having seen one confirmation does not silence the other.
// Types other than coin packs, drivers and car parts are never asked about.
PreSeasonPurchaseType StorePurchaseFlow::SeasonConfirmationKind(const StoreItem& item) const {
    if (!m_services.scoreHubOpen || !m_services.scoreHubOpen()) return PreSeasonPurchaseType::None;
    const int32_t year = m_services.highestAnnouncedSeasonYear ? m_services.highestAnnouncedSeasonYear() : 0;
    const int32_t type = item.TypeValue();
    if (type == StoreItemType::SoftCurrency) {
        const int32_t shown = m_services.coinsConfirmShownYear ? m_services.coinsConfirmShownYear() : 0;
        return shown < year ? PreSeasonPurchaseType::Coins : PreSeasonPurchaseType::None;
    }
    if (type == StoreItemType::Driver || type == StoreItemType::CarPart) {
        const int32_t shown = m_services.cardsConfirmShownYear ? m_services.cardsConfirmShownYear() : 0;
        return shown < year ? PreSeasonPurchaseType::Cards : PreSeasonPurchaseType::None;
    }
    return PreSeasonPurchaseType::None;
}

void StorePurchaseFlow::ConfirmSeasonPurchase(const StoreItem& item, std::function<void()> onConfirm,
                                              std::function<void()> onReject) {
    ConfirmThenLaunch(SeasonConfirmationKind(item), std::move(onConfirm), std::move(onReject));
}

// Without a popup to show, the purchase goes ahead as if confirmed.
void StorePurchaseFlow::ConfirmThenLaunch(PreSeasonPurchaseType kind, std::function<void()> launch,
                                          std::function<void()> onReject) {
    if (kind != PreSeasonPurchaseType::None && m_services.showSeasonConfirm) {
        m_services.showSeasonConfirm(kind, std::move(launch), std::move(onReject));
        return;
    }
    if (launch) launch();
}

// m_running is tested again because it is not yet raised while a confirmation is open, so another
// purchase may have started in the meantime.
void StorePurchaseFlow::Launch(const std::shared_ptr<StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                               std::function<void()> onFailure, std::function<void()> onSent) {
    if (m_running) {
        if (m_services.logError) m_services.logError("Attempted to start purchase flow whilst purchase routine not null");
        return;
    }
    const bool realMoney = item->IsIAP();
    // A missing flag service counts as switched off. Neither callback runs on this path; the
    // player only gets the notice.
    if (!m_services.purchasingEnabled || !m_services.purchasingEnabled(realMoney)) {
        if (m_services.showPurchasingUnavailable) m_services.showPurchasingUnavailable();
        return;
    }
    if (!m_services.purchase || !m_services.after) {
        if (m_services.logError) m_services.logError("No backend purchase in this build; the purchase fails.");
        if (onFailure) onFailure();
        return;
    }
    // Raised before the report and the popup, so a purchase attempted from inside either is
    // ignored.
    m_running = true;
    if (onSent) onSent();
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    const bool scheduled = m_services.after(kPurchaseDelaySeconds, [this, item, viaMiniStore, onSuccess, onFailure] {
        // The backend gets the live entry, while Finish gets a copy taken at sending, because a
        // server update can change the live one in place before the reply.
        auto copy = std::make_shared<StoreItem>(*item);
        m_services.purchase(
            item, viaMiniStore, [this, copy, onSuccess] { Finish(true, *copy, onSuccess); },
            [this, copy, onFailure] { Finish(false, *copy, onFailure); });
    });
    if (!scheduled) {
        if (m_services.logError) m_services.logError("The purchase's wait was dropped; the purchase of " + item->Id + " fails.");
        // Finish comes first so that the loading popup is closed before the notice opens.
        Finish(false, *item, onFailure);
        if (m_services.showPurchaseNotSent) m_services.showPurchaseNotSent();
    }
}

// The flag drops before the callback, so the callback can start the next purchase. The popup is
// closed before it too; otherwise this call would close the one that purchase had just opened. The
// sound is kept for successful purchases without real money.
void StorePurchaseFlow::Finish(bool succeeded, const StoreItem& copy, const std::function<void()>& callback) {
    m_running = false;
    if (succeeded && !copy.IsIAP() && m_services.playPurchaseSound) m_services.playPurchaseSound();
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    if (callback) callback();
}

}  // namespace pitlune::store
