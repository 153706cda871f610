#pragma once
// The card stats popup's view machine and actions: seven view animators (the single, maximum
// and boosted views, each alone or against the equipped cards, and the info view), exactly one
// on; back from the single view of an unequipped card returns to the comparison. The upgrade
// flow checks the costs (a legendary driver short of coins or legacy points gets its own popup,
// every other card the coin mini store), runs the upgrade behind the loading popup, opens the
// level-up popup, and a second later carries the new level into the loadouts and re-chooses
// the view. When the level-up popup closes after an upgrade that earned collection points, and
// the player had not reached the final collection milestone before it, the points are told on
// (the collection points bar fills). Assigning a driver to the slot the other slot's copy of it
// occupies swaps them.

#include "features/collection/ui/CardPopupData.h"
#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

// What the popup reads of the card it shows and of the player's collection.
struct CardStatsFacts {
    std::string guid, name;
    bool isDriver = true, isLegendary = false;
    int64_t coinsToUpgrade = 0, legacyPointsToUpgrade = 0;
};

struct CardStatsServices {
    using Done = std::function<void()>;
    std::function<bool()> isEquipped;
    // CurrencyValidationHandler.ValidateCurrency over (coins, legacy points).
    std::function<void(int64_t coins, int64_t legacyPoints, Done affordable, Done unaffordable)> validateCosts;
    // ValidateCurrency_MiniStore for coins, with the trigger's item name.
    std::function<void(int64_t coins, const std::string& itemName, Done affordable)> validateCoinsMiniStore;
    std::function<void(const std::string& guid, std::function<void(bool success, int64_t points)>)> upgradeItem;
    std::function<void(const std::string& popupName)> openPopup;
    std::function<void(const std::string& popupName)> closePopup;
    std::function<void(bool open)> loadingPopup;
    // The new level into the loadouts; gives whether the loadout in use holds the card.
    std::function<bool()> carryUpgradeIntoLoadouts;
    // The loadout in use: its two drivers, by GUID, and its save (routes LoadoutChanged).
    std::function<std::string(int32_t slot)> slotDriver;
    std::function<void(int32_t slot, const std::string& guid)> setSlotDriver;
    // The player's component of that GUID equipped in its part's position of the loadout in use.
    std::function<void(const std::string& guid)> equipComponent;
    std::function<void()> saveLoadout;
    std::function<void()> refresh;  // header and stats
    // The cards screen's equip marker of the driver slot that changed (may be empty).
    std::function<void(int32_t slot)> recordDriverChanged;
    // SeasonCCStore.BuyCCStoreItem; StoreManager.PurchaseItem of the card's store item, false when
    // the card has none (onSuccess refreshes the popup).
    std::function<void(const std::string& guid)> buyCCStoreItem;
    std::function<bool(const std::string& guid, Done onSuccess)> purchaseStoreItem;
    std::function<void(const std::string& message)> logError;  // the "UICardStatsPopup" section
    // Asked as an upgrade is requested, and the second again when its level-up popup closes:
    // whether the player has reached the final collection milestone, and whether a milestone is
    // ready to claim (false without milestone data; empty: false).
    std::function<bool()> reachedFinalCollectionMilestone;
    std::function<bool()> collectionMilestoneReadyToClaim;
    // When the level-up popup of an upgrade that earned collection points closes: the points (not
    // told when the final milestone had been reached before the upgrade), then whether the cards
    // screen scrolls to its top (a milestone became ready to claim with the upgrade, card
    // restrictions off) or the entry button only updates its state.
    std::function<void(int64_t points)> collectionPointsEarned;
    std::function<void(bool scrollToCardsScreenTop)> collectionMilestonesUpgraded;
};

class UICardStatsPopup {
public:
    enum class EView { None = 0, Details = 1, DetailsMax = 2, Compare = 3, CompareMax = 4, DetailsBoosted = 5, CompareBoosted = 6 };
    enum class Animator { Single = 0, SingleMax, SingleBoosted, Compare, CompareMax, CompareBoosted, Info };
    static constexpr float k_levelUpWaitSeconds = 1.0f;

    explicit UICardStatsPopup(CardStatsServices services) : m_services(std::move(services)) {}
    std::array<ViewAnimator, 7> m_viewAnimators;  // "On"
    ViewAnimator m_animatorCardInfo;              // "IsAssignView", "IsMaxLevel"

    void OnDataReceived(CardStatsFacts card, bool debrief);
    // The payload's card restrictions (no scroll to the cards screen's top after an upgrade).
    void SetCardRestrictionsActive(bool active) { m_cardRestrictionsActive = active; }
    void OnWillTransitionIn() { m_isInBoostedStatsView = false; }
    // False when the framework's back (closing) applies.
    bool OnBackButton();
    void ShowMaxStats();
    void HideMaxStats();
    void ShowBoostedStats();
    void HideBoostedStats();
    void UpgradeSelected();
    void AssignToSlot(int32_t slot);
    // Buys the shown card: from the season's CC store in CCStoreItem mode, else from the store in
    // the other store modes; outside a store mode, or without a store item, it is logged.
    void PurchaseCard(CardDisplayMode displayMode);
    void OnPopupClosed(const std::string& popupName);
    void Update(float frameTime);

    EView CurrentView() const { return m_currentView; }
    bool UpgradeInteractable() const { return m_upgradeInteractable; }
    int32_t LevelUpClosings() const { return m_levelUpClosings; }

private:
    void ShowView(EView view);
    bool Equipped() const { return m_services.isEquipped && m_services.isEquipped(); }
    void RequestUpgrade();
    void FinishUpgrade();
    void Refresh() {
        if (m_services.refresh) m_services.refresh();
    }

    CardStatsServices m_services;
    CardStatsFacts m_card;
    EView m_currentView = EView::None, m_previousView = EView::None;
    bool m_isInBoostedStatsView = false, m_upgradeInteractable = true;
    float m_upgradeWait = -1.0f;  // the level-up popup's second, running after an upgrade
    int32_t m_levelUpClosings = 0;
    int64_t m_collectionPointsGained = 0;  // of the last upgrade, until its level-up popup closes
    bool m_hadReachedFinalCollectionMilestone = false, m_hadCollectionMilestoneReadyBeforeUpgrade = false;
    bool m_cardRestrictionsActive = false;
};

}  // namespace pitlune
