/*
 * Prepares the texts and states of the store's objectives section and runs the purchase popup. The
 * header keeps the getters from SetUpTheme so that Refresh can read the countdown and points again
 * later. An entry's view remembers the last purchase count, which lets SetItem tell an entry that
 * sells out on view from one already sold out. The popup compares points with the price when it
 * opens and hands the purchase to a service that replies through callbacks.
 */
#include "features/progression/objectives/ObjectivesStoreViews.h"

#include "base/Format.h"

namespace Objectives {

namespace {

using pitlune::EStoreItemServerEnum;

// The store record's type numbers for the entries without a card.
constexpr int32_t k_softCurrency = 1, k_hardCurrency = 2, k_boost = 3, k_crate = 6;
// Both ends belong to the range, so 10 and 14 are power-ups and 15 is not.
constexpr int32_t k_firstPowerUp = 10, k_lastPowerUp = 14;

// Returns null for a type without a title; SetItem then logs it and falls back to "None".
const char* TitleKey(int32_t type) {
    if (type == k_softCurrency) return "GENERAL_PRODUCT_SOFT_CURRENCY";
    if (type == k_hardCurrency) return "GENERAL_PRODUCT_PREMIUM_CURRENCY";
    if (type == k_boost) return "STORE_TITLE_BOOSTS";
    if (type == k_crate) return "STORE_TITLE_CRATES";
    if (type >= k_firstPowerUp && type <= k_lastPowerUp) return "POWER_UPS_STORE_TITLE";
    return nullptr;
}

std::string Points(int64_t value) { return base::Format("{0:N0}", value); }

}  // namespace

void UIStoreObjectivesHeader::SetUpTheme(const ObjectivesEventStoreData& data, int32_t series) {
    m_points = data.CurrentObjectivePointsGetter;
    m_endDate = data.CampaignEndDateGetter;
    m_theme = data.SponsorTheme;
    if (m_endDate) m_countdown = m_endDate();
    m_seriesTitle = StoreText{"CARDSTATSPOPUP_SERIES_UNLOCK", {std::to_string(series)}};
    // The inner assignment records the value the text was written for, which Refresh compares
    // with.
    if (m_points) m_pointsText = Points(m_pointsShown = m_points());
}

void UIStoreObjectivesHeader::Refresh() {
    // Needs both getters; with either one unset, the countdown and the text stay as they are.
    if (!m_points || !m_endDate) return;
    m_countdown = m_endDate();
    // Written again only when the points moved (the store calls this at each showing).
    const int64_t points = m_points();
    if (points != m_pointsShown || m_pointsText.empty()) m_pointsText = Points(m_pointsShown = points);
}

// A null item is stored but leaves the texts and the sold-out state of the previous one.
void UIStoreObjectivesItem::SetItem(const std::shared_ptr<ObjectiveStoreItem>& item) {
    m_item = item;
    if (!item) return;
    const auto type = static_cast<int32_t>(item->Type);
    std::optional<std::pair<std::string, std::string>> card;
    // A card the service does not know gives no value, and so takes the title-key path below like
    // a non-card entry.
    if (item->IsCard() && m_services.cardRarityAndType) card = m_services.cardRarityAndType(item->ItemId);
    if (card) {
        m_categoryKey.clear();
        m_category = "<b>" + card->first + "</b>\n" + card->second;
    } else {
        const char* key = TitleKey(type);
        if (key == nullptr && m_services.logError)
            m_services.logError("The localization for " + std::to_string(type) + " has not be defined.");
        m_categoryKey = key != nullptr ? key : "None";
        m_category = "<b>" + m_categoryKey + "</b>";
    }
    // A limit below 1 means unlimited. With a limit of 5 and 2 bought, the text is "2/5".
    const bool limited = item->MaxAmount >= 1;
    m_remaining = limited ? StoreText{base::Format("{0:N0}/{1:N0}", int64_t{item->NumberPurchased}, item->MaxAmount), {}}
                          : StoreText{k_unlimitedKey, {}};
    m_pointsText = Points(item->ObjectivePointsPrice);
    if (limited && item->NumberPurchased >= item->MaxAmount) {
        // With a limit of 3, a first call at 2 does nothing, a next call at 3 fires the collect
        // trigger, and another at 3 sets the collected state. An entry already at 3 on the first
        // call goes straight to collected.
        if (m_set && item->NumberPurchased != m_shownPurchased) m_triggers.emplace_back(k_collectTrigger);
        else m_collected = true;
    }
    m_set = true;
    // Updated last, because the sold-out check above needs the count from the previous call.
    m_shownPurchased = item->NumberPurchased;
}

void UIObjectivesSponsorOfferPopup::OnAboutToShow(std::shared_ptr<ObjectiveStoreItem> item, ObjectivesEventStoreData data) {
    m_item = std::move(item);
    m_data = std::move(data);
    // Without a getter the points count as 0. Points equal to the price are enough, and a missing
    // item is never affordable.
    const int64_t points = m_data.CurrentObjectivePointsGetter ? m_data.CurrentObjectivePointsGetter() : 0;
    m_hasEnoughPoints = m_item != nullptr && points >= m_item->ObjectivePointsPrice;
    m_priceText = m_item != nullptr ? Points(m_item->ObjectivePointsPrice) : std::string();
}

void UIObjectivesSponsorOfferPopup::OnPurchasePressed() {
    if (!m_item || !m_services.purchase) return;
    // The reply may arrive after the popup is destroyed. m_alive is owned by the popup alone, so
    // the weak reference expires with it and the callbacks return before they use this.
    std::weak_ptr<bool> alive = m_alive;
    m_services.purchase(
        m_item,
        [this, alive] {
            if (alive.expired()) return;
            if (m_services.log) m_services.log("Objective Store Item bought successfully");
            if (m_services.close) m_services.close();
        },
        [this, alive] {
            if (alive.expired()) return;
            // A failed purchase leaves the popup open, unlike a successful one.
            if (m_services.logError) m_services.logError("Objective Store Item failed to buy");
        });
}

// Closes the popup before opening the objectives screen.
void UIObjectivesSponsorOfferPopup::OnCallToActionPressed() {
    if (m_services.close) m_services.close();
    if (m_services.goToObjectivesScreen) m_services.goToObjectivesScreen();
}

}  // namespace Objectives
