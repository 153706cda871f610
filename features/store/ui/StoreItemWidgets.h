#pragma once
// The store's entry widgets that need no card picture: the generic base every store widget kind
// derives from (UIStoreItem<T>: the entry, and the buy press handed to the owner), the boost
// and crate kinds, the championship-points store item base (UICCStoreItem) and the home
// screen's championship-store button (UICCStoreButton). The owner (the store screen, a mini
// store) decides what buying means. Main thread only.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/collection/cards/Card.h"
#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class Sprite;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnTextPro;

template <typename T>
class UIStoreItem : public kiln::Component {
public:
    UIStoreItem() = default;
    // A copy (Instantiate) keeps the designer data; it has no entry and no subscribers.
    UIStoreItem(const UIStoreItem& other) : kiln::Component(other) {}

    virtual void SetItem(T item) { Item = std::move(item); }
    // Bound to the widget's buy button.
    virtual void ClickPurchase() { OnClickPurchase.Invoke(Item, this); }

    base::Event<T, UIStoreItem<T>*> OnClickPurchase;
    T Item{};
};

using StoreEntry = std::shared_ptr<store::StoreItem>;

// What the store widgets read of the card and crate catalogues; each may stay empty.
struct StoreItemWidgetServices {
    std::function<std::shared_ptr<BoostCard>(const std::string& id)> getBoostCard;
    struct CrateLook {
        int32_t series = 1;
        std::string localisedName;  // CrateExtensions.GetLocalisedName(crate, Standard)
    };
    // CrateManager.GetCrate: none for a crate the catalogue does not hold.
    std::function<std::optional<CrateLook>(const std::string& id)> crateLook;
    // CrateExtensions.GetIconClosedSprite(crate, Standard): the standard crate's icon for an unknown one.
    std::function<std::shared_ptr<kiln::Sprite>(const std::string& id)> closedCrateIcon;
};

class UIStoreItemBoost : public UIStoreItem<StoreEntry> {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The boost's localised name and the palette's boost image; an unknown boost changes nothing
    // but the entry.
    void SetItem(StoreEntry item) override;

    kiln::Ref<QuarnTextPro> m_name;
    kiln::Ref<QuarnImage> m_icon;
    StoreItemWidgetServices m_services;
};

class UIStoreItemCrate : public UIStoreItem<StoreEntry> {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The entry's display name as written, "S" and the crate's series (1 for an unknown crate),
    // the crate's localised name (the standard crate's for an unknown one), its closed icon, the
    // price "N0" with the currency it is charged in, and the buy button for a price above 0.
    void SetItem(StoreEntry item) override;

    kiln::Ref<QuarnTextPro> m_name, m_series, m_rarity, m_price;
    kiln::Ref<QuarnImage> m_icon, m_currencyType;
    kiln::Ref<kiln::GameObject> m_buyButton;
    StoreItemWidgetServices m_services;
};

// The base of the championship-points store's card widgets.
class UICCStoreItem : public kiln::Component {
public:
    UICCStoreItem() = default;
    UICCStoreItem(const UICCStoreItem& other) : kiln::Component(other) {}

    virtual void SetItem(std::shared_ptr<Card> card, int32_t ccPointCost) {
        m_card = std::move(card);
        m_ccCost = ccPointCost;
    }
    virtual void ClickPurchase() { OnClickPurchase.Invoke(m_card, this); }

    base::Event<std::shared_ptr<Card>, UICCStoreItem*> OnClickPurchase;
    int32_t CCCost() const { return m_ccCost; }
    const std::shared_ptr<Card>& ShownCard() const { return m_card; }

protected:
    int32_t m_ccCost = 0;
    std::shared_ptr<Card> m_card;
};

struct CCStoreButtonServices {
    // Game.SeasonStage as its number (InProgress 0, NextSeasonAnnounced 1, ScoreHubOpen 2) and
    // SessionState.CCPoints.
    std::function<int32_t()> seasonStage;
    std::function<int64_t()> ccPoints;
    std::function<void(bool open)> loadingPopup;
    // SeasonScoreCalculator.GetSeasonScoreFromServer.
    std::function<void(std::function<void()> onSuccess, std::function<void()> onFailure)> getSeasonScoreFromServer;
    // SeasonScoreHubScreen with the local season score; SeasonScoreAnnouncementPopup with the
    // championship-store button (true) or the join-the-discussion one; CCStoreHubScreen.
    std::function<void()> goToSeasonScoreHub;
    std::function<void(bool showCCStoreButton)> openSeasonScoreAnnouncement;
    std::function<void()> goToCCStoreHub;
    std::function<void(const std::string&)> logError;
};

class UICCStoreButton : public kiln::Component {
public:
    // Takes the taps of the button on its own object (none there: taps reach nothing).
    void Awake() override;
    // Shown unless the season runs and the player has no championship points.
    void Refresh();
    // By the season stage: the score hub (fetched behind the loading popup), the announcement,
    // or the championship store; any other stage fails with ArgumentOutOfRangeException.
    void OnClick();

    CCStoreButtonServices m_services;
};

}  // namespace pitlune
