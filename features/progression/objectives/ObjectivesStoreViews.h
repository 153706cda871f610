#pragma once
// The objectives section of the store screen without its views: the sponsor-themed section
// header (countdown, series title, points), an entry's view (category title, the entry's
// remaining purchases, its price, and the sold-out look: the "collect" animation when the entry
// sells out while shown, the collected state when it is shown sold out), and the sponsor offer
// popup that buys an entry (whether the points cover the price, the purchase and its outcome).
// Texts are localisation keys with their arguments, or the formatted text; the store screen's
// views show them. Main thread only.

#include "features/progression/objectives/ObjectiveStoreItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Objectives {

// The store screen's objectives data, shared by its objectives views.
struct ObjectivesEventStoreData {
    std::string SponsorTheme;
    std::function<int64_t()> CurrentObjectivePointsGetter;
    std::function<base::DateTime()> CampaignEndDateGetter;
};

// A localisation key and its arguments.
struct StoreText {
    std::string key;
    std::vector<std::string> arguments;
    bool operator==(const StoreText&) const = default;
};

class UIStoreObjectivesHeader {
public:
    // The store screen passes the Series of its first objectives entry.
    void SetUpTheme(const ObjectivesEventStoreData& data, int32_t series);
    // Before each showing of the store screen: the countdown and the points again, when set up.
    void Refresh();

    base::DateTime CountdownTarget() const { return m_countdown; }
    const StoreText& SeriesTitle() const { return m_seriesTitle; }
    const std::string& PointsText() const { return m_pointsText; }
    const std::string& Theme() const { return m_theme; }

private:
    std::function<int64_t()> m_points;
    std::function<base::DateTime()> m_endDate;
    base::DateTime m_countdown;
    StoreText m_seriesTitle;
    std::string m_pointsText;
    int64_t m_pointsShown = 0;  // the points m_pointsText was written for
    std::string m_theme;
};

struct StoreObjectivesItemServices {
    // A card entry's rarity and type names; none for an unknown card.
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string& itemId)> cardRarityAndType;
    std::function<void(const std::string& line)> logError;
};

class UIStoreObjectivesItem {
public:
    static constexpr const char* k_collectTrigger = "ObjectiveStoreItem_Collect";
    static constexpr const char* k_collectedBool = "ObjectiveStoreItem_Collected";
    static constexpr const char* k_unlimitedKey = "OBJECTIVES_STORE_UNLIMITED_PURCHASE";

    explicit UIStoreObjectivesItem(StoreObjectivesItemServices services = {}) : m_services(std::move(services)) {}

    void SetItem(const std::shared_ptr<ObjectiveStoreItem>& item);

    // The category: a card's "<b>rarity</b>\ntype", else the type's title key in bold tags.
    const std::string& CategoryText() const { return m_category; }
    // The title key of a non-card entry ("None" for a type without one).
    const std::string& CategoryKey() const { return m_categoryKey; }
    // The unlimited-purchase key, or "bought/limit".
    const StoreText& RemainingText() const { return m_remaining; }
    const std::string& PointsText() const { return m_pointsText; }
    // Animator: the triggers fired, in order, and the collected bool.
    const std::vector<std::string>& Triggers() const { return m_triggers; }
    bool Collected() const { return m_collected; }

private:
    StoreObjectivesItemServices m_services;
    std::shared_ptr<ObjectiveStoreItem> m_item;
    std::string m_category, m_categoryKey, m_pointsText;
    StoreText m_remaining;
    std::vector<std::string> m_triggers;
    bool m_collected = false;
    bool m_set = false;
    int32_t m_shownPurchased = 0;
};

struct SponsorOfferPopupServices {
    // The store's purchase flow for the entry (its loading popup, the request and the reply's
    // post-processing, which takes the price off the objective points before success runs).
    std::function<void(const std::shared_ptr<ObjectiveStoreItem>&, std::function<void()> onSuccess,
                       std::function<void()> onFailure)>
        purchase;
    std::function<void()> close;
    // The call to action: the objectives screen for the current campaign.
    std::function<void()> goToObjectivesScreen;
    std::function<void(const std::string& line)> log;
    std::function<void(const std::string& line)> logError;
};

class UIObjectivesSponsorOfferPopup {
public:
    static constexpr const char* k_hasEnoughPointsBool = "HasEnoughPoints";

    explicit UIObjectivesSponsorOfferPopup(SponsorOfferPopupServices services) : m_services(std::move(services)) {}

    void OnAboutToShow(std::shared_ptr<ObjectiveStoreItem> item, ObjectivesEventStoreData data);
    void OnPurchasePressed();
    void OnCallToActionPressed();

    bool HasEnoughPoints() const { return m_hasEnoughPoints; }
    const std::string& PriceText() const { return m_priceText; }

private:
    SponsorOfferPopupServices m_services;
    std::shared_ptr<ObjectiveStoreItem> m_item;
    ObjectivesEventStoreData m_data;
    bool m_hasEnoughPoints = false;
    std::string m_priceText;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Objectives
