/*
 * Keeps one current view and drives the animators from it, and runs an upgrade as a chain of
 * callbacks spread over several frames. UpgradeSelected checks the costs, RequestUpgrade sends the
 * request, its callback starts a timer, and Update counts that down to FinishUpgrade, which saves
 * the loadout and picks the view again. The points of the upgrade wait in a member until
 * OnPopupClosed passes them on. The callbacks handed to the services capture this, so the popup
 * must outlive them.
 */
#include "features/collection/ui/CardStatsPopup.h"

#include <utility>

namespace pitlune {

void UICardStatsPopup::ShowView(EView view) {
    // Without this exit a repeated call would make m_previousView equal to the current view, and
    // HideMaxStats would have nothing to return to.
    if (view == m_currentView) return;
    m_previousView = m_currentView;
    m_currentView = view;
    int selected = -1;
    // The two enums are ordered differently, DetailsBoosted being 5 but SingleBoosted 2, so the
    // view can't be cast to an animator index; None leaves -1 and the animators as they are.
    switch (view) {
        case EView::Details: selected = static_cast<int>(Animator::Single); break;
        case EView::DetailsMax: selected = static_cast<int>(Animator::SingleMax); break;
        case EView::Compare: selected = static_cast<int>(Animator::Compare); break;
        case EView::CompareMax: selected = static_cast<int>(Animator::CompareMax); break;
        case EView::DetailsBoosted: selected = static_cast<int>(Animator::SingleBoosted); break;
        case EView::CompareBoosted: selected = static_cast<int>(Animator::CompareBoosted); break;
        case EView::None: break;
    }
    if (selected >= 0)
        for (int i = 0; i < static_cast<int>(m_viewAnimators.size()); ++i)
            m_viewAnimators[static_cast<std::size_t>(i)].SetBool("On", i == selected);
    m_animatorCardInfo.SetBool("IsAssignView", m_currentView == EView::Compare || m_currentView == EView::CompareBoosted);
}

void UICardStatsPopup::OnDataReceived(CardStatsFacts card, bool debrief) {
    m_card = std::move(card);
    m_upgradeInteractable = true;
    ShowView(debrief || Equipped() ? EView::Details : EView::Compare);
}

bool UICardStatsPopup::OnBackButton() {
    if (Equipped()) return false;
    if (m_currentView == EView::DetailsBoosted) {
        ShowView(EView::CompareBoosted);
        return true;
    }
    if (m_currentView == EView::Details) {
        ShowView(EView::Compare);
        return true;
    }
    return false;
}

void UICardStatsPopup::ShowMaxStats() {
    if (m_currentView == EView::Details || m_currentView == EView::DetailsBoosted) ShowView(EView::DetailsMax);
    else if (m_currentView == EView::Compare || m_currentView == EView::CompareBoosted) ShowView(EView::CompareMax);
    Refresh();
    m_animatorCardInfo.SetBool("IsMaxLevel", true);
}

void UICardStatsPopup::HideMaxStats() {
    // Two views lead to each maximum view, so the way back comes from m_previousView: going from
    // DetailsBoosted to DetailsMax returns to DetailsBoosted.
    ShowView(m_previousView);
    m_animatorCardInfo.SetBool("IsMaxLevel", false);
}

void UICardStatsPopup::ShowBoostedStats() {
    if (m_currentView == EView::Compare) ShowView(EView::CompareBoosted);
    else if (m_currentView == EView::Details) ShowView(EView::DetailsBoosted);
    // Set even when no view changed, as from a maximum view; FinishUpgrade reads this flag, not
    // the view, to choose boosted or plain.
    m_isInBoostedStatsView = true;
    Refresh();
}

void UICardStatsPopup::HideBoostedStats() {
    if (m_currentView == EView::CompareBoosted) ShowView(EView::Compare);
    else if (m_currentView == EView::DetailsBoosted) ShowView(EView::Details);
    m_isInBoostedStatsView = false;
    Refresh();
}

void UICardStatsPopup::UpgradeSelected() {
    auto request = [this] { RequestUpgrade(); };
    if (m_card.isDriver && m_card.isLegendary) {
        if (m_services.validateCosts)
            m_services.validateCosts(m_card.coinsToUpgrade, m_card.legacyPointsToUpgrade, request, [this] {
                if (m_services.openPopup) m_services.openPopup("LegendaryUpgradeCostMissingPopup");
            });
        return;
    }
    if (m_services.validateCoinsMiniStore)
        m_services.validateCoinsMiniStore(m_card.coinsToUpgrade, m_card.name + "_CardUpgrade", request);
}

void UICardStatsPopup::RequestUpgrade() {
    // Tested before anything changes, so a call that can't go out leaves the button as it was; the
    // flag also stops a second request while one is running.
    if (m_card.guid.empty() || !m_upgradeInteractable || !m_services.upgradeItem) return;
    m_upgradeInteractable = false;
    // Both milestone answers are taken before the request goes out, since OnPopupClosed needs the
    // state from before the points were earned.
    m_hadReachedFinalCollectionMilestone = m_services.reachedFinalCollectionMilestone && m_services.reachedFinalCollectionMilestone();
    m_hadCollectionMilestoneReadyBeforeUpgrade = m_services.collectionMilestoneReadyToClaim && m_services.collectionMilestoneReadyToClaim();
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    m_services.upgradeItem(m_card.guid, [this](bool success, int64_t points) {
        if (m_services.loadingPopup) m_services.loadingPopup(false);
        if (!success) return;  // the button stays off until the next refresh
        m_collectionPointsGained = points;
        if (m_services.openPopup) m_services.openPopup("LevelUpPopup");
        m_upgradeWait = k_levelUpWaitSeconds;
    });
}

void UICardStatsPopup::Update(float frameTime) {
    if (m_upgradeWait < 0.0f) return;
    m_upgradeWait -= frameTime;
    if (m_upgradeWait <= 0.0f) {
        // A wait that lands exactly on 0 would pass the idle test above and finish again on the
        // next frame; -1 marks the timer as idle.
        m_upgradeWait = -1.0f;
        FinishUpgrade();
    }
}

void UICardStatsPopup::FinishUpgrade() {
    const bool equipped = m_services.carryUpgradeIntoLoadouts && m_services.carryUpgradeIntoLoadouts();
    if (m_services.saveLoadout) m_services.saveLoadout();
    if (equipped) ShowView(m_isInBoostedStatsView ? EView::DetailsBoosted : EView::Details);
    else ShowView(m_isInBoostedStatsView ? EView::CompareBoosted : EView::Compare);
    m_upgradeInteractable = true;
    Refresh();
}

void UICardStatsPopup::OnPopupClosed(const std::string& popupName) {
    if (popupName != "LevelUpPopup") return;
    ++m_levelUpClosings;
    Refresh();
    if (m_collectionPointsGained <= 0) return;
    // Taken and zeroed in one step, so a later closing without new points stops at the check
    // above.
    const int64_t points = std::exchange(m_collectionPointsGained, 0);
    if (!m_hadReachedFinalCollectionMilestone && m_services.collectionPointsEarned) m_services.collectionPointsEarned(points);
    const bool readyNow = m_services.collectionMilestoneReadyToClaim && m_services.collectionMilestoneReadyToClaim();
    const bool scrollToTop = !m_cardRestrictionsActive && !m_hadCollectionMilestoneReadyBeforeUpgrade && readyNow;
    if (m_services.collectionMilestonesUpgraded) m_services.collectionMilestonesUpgraded(scrollToTop);
}

void UICardStatsPopup::AssignToSlot(int32_t slot) {
    if (m_card.isDriver) {
        // The other slot is worked out below as 1 - slot, which holds only for 0 and 1.
        if (slot != 0 && slot != 1) {
            if (m_services.logError) m_services.logError("Can't assign driver to slot " + std::to_string(slot));
            return;
        }
        if (!m_services.slotDriver || !m_services.setSlotDriver) return;
        const int32_t other = 1 - slot;
        // The card already in the other slot takes this slot's driver: the two swap.
        if (m_services.slotDriver(other) == m_card.guid) m_services.setSlotDriver(other, m_services.slotDriver(slot));
        // Written last, because the swap reads this slot's old driver: with A in 0 and B in 1,
        // assigning B to 0 first puts A in 1, then B in 0.
        m_services.setSlotDriver(slot, m_card.guid);
        if (m_services.recordDriverChanged) m_services.recordDriverChanged(slot);
    } else if (m_services.equipComponent) {
        m_services.equipComponent(m_card.guid);
    }
    if (m_services.saveLoadout) m_services.saveLoadout();
    if (m_services.closePopup) m_services.closePopup("CardStatsPopup");
}

}  // namespace pitlune

namespace pitlune {

void UICardStatsPopup::PurchaseCard(CardDisplayMode displayMode) {
    auto logError = [this](const std::string& message) {
        if (m_services.logError) m_services.logError(message);
    };
    if (displayMode == CardDisplayMode::CCStoreItem) {
        if (m_services.buyCCStoreItem) m_services.buyCCStoreItem(m_card.guid);
        return;
    }
    if (displayMode == CardDisplayMode::None) {
        logError("Trying to purchase a car for a non-store-item");
        return;
    }
    // An unset purchase service is logged the same way as a card without a store item.
    const bool found = m_services.purchaseStoreItem && m_services.purchaseStoreItem(m_card.guid, [this] { Refresh(); });
    if (!found) logError("Couldn't find a store item for card: " + m_card.guid);
}

}  // namespace pitlune
