/*
 * Turns the milestones data into a list of milestone indices and decides where that list stands
 * when the screen opens. Each transition in arms one first positioning; data arriving rebuilds the
 * rows, and the list's scroll updates then either open the first-visit popup or use up that
 * positioning. Snapping and scrolling both translate a milestone index into a row position through
 * m_rows, so the rows have to be built before either can find its target.
 */
#include "features/progression/collection_milestones/CollectionMilestonesScreen.h"

#include <algorithm>
#include <utility>

namespace pitlune {

CollectionMilestonesScreen::CollectionMilestonesScreen(CollectionMilestonesScreenServices services,
                                                       CollectionMilestonesListWidgets list)
    : m_services(std::move(services)), m_list(std::move(list)) {
    // The award's sound goes where the screen's own sounds go unless the popup has its own.
    if (!m_services.rewardPopup.playSound) m_services.rewardPopup.playSound = m_services.playSound;
}

void CollectionMilestonesScreen::OnWillTransitionIn() {
    if (m_services.playSound) m_services.playSound("HomescreenTabPress");
    m_shown = true;
    m_isFirstScrollUpdate = true;
}

void CollectionMilestonesScreen::OnWillTransitionOut() {
    // m_shown stays true until the transition has ended, so refreshes and award popups still act
    // while the screen is leaving.
    if (m_services.playSound) m_services.playSound("HomescreenTabPress");
}

void CollectionMilestonesScreen::OnHasTransitionedOut() { m_shown = false; }

void CollectionMilestonesScreen::OnDataReceived(CollectionMilestonesScreenData data) {
    m_data = std::move(data);
    if (m_data.milestones && m_services.screenViewed) {
        const CollectionMilestoneProgress progress = m_data.milestones->GetMilestoneProgress(nullptr);
        const int32_t points = m_data.milestones->PlayerData ? m_data.milestones->PlayerData->CurrentPoints : 0;
        m_services.screenViewed(points, progress.NextMilestonePointsRequired);
    }
    RebuildRows();
}

void CollectionMilestonesScreen::Refresh() {
    if (m_shown) RebuildRows();
}

void CollectionMilestonesScreen::RebuildRows() {
    // Without data the previous rows stay, and the onboarding flag below is not sent either.
    if (!m_data.milestones) return;
    m_rows.clear();
    for (const CollectionMilestone& milestone : m_data.milestones->Milestones) m_rows.push_back(milestone.Index);
    if (m_list.setRows) m_list.setRows(m_rows);
    // The player has seen the legendary drivers' track: the server's flag is written once.
    if (!m_onboardingFlagSent && m_services.setOnboardingSeenFlagCompleted) {
        // Set before the call, so a rebuild started from inside the callback does not send the
        // flag twice.
        m_onboardingFlagSent = true;
        m_services.setOnboardingSeenFlagCompleted();
    }
}

void CollectionMilestonesScreen::OnMilestoneScrollUpdated() {
    if (!m_shown) return;
    // This branch leaves m_isFirstScrollUpdate set, so the positioning is still due once the save
    // reports the onboarding as seen.
    if (m_services.hasSeenOnboarding && !m_services.hasSeenOnboarding()) {
        if (m_services.openNarratorPopup) {
            m_services.openNarratorPopup(m_data.cameFromWhatsNewFlow ? k_reintroducingKey : k_introducingKey,
                                         m_data.cameFromWhatsNewFlow);
        }
        if (m_services.markOnboardingSeen) m_services.markOnboardingSeen();
        return;  // the first positioning waits for the next update
    }
    if (!m_isFirstScrollUpdate) return;
    // Cleared before the list is moved, because moving it can change the visible rows and lead
    // back into this method.
    m_isFirstScrollUpdate = false;
    int32_t first = -1;
    if (m_data.milestoneForInitialScroll != -1) {
        ScrollToMilestoneIndex(m_data.milestoneForInitialScroll, k_initialScrollDelay);
    } else if (!m_data.milestones) {
        SnapToMilestone(0);
    } else if (m_data.milestones->IsAnyMilestoneReadyToClaim(first)) {
        SnapToMilestone(first);
    } else if (m_data.milestones->AllMilestonesClaimed()) {
        // Index of the last milestone: a track of 10 snaps to 9.
        SnapToMilestone(static_cast<int32_t>(m_data.milestones->Milestones.size()) - 1);
    } else {
        SnapToMilestone(m_data.milestones->GetMilestoneProgress(nullptr).ReachedMilestoneIndex);
    }
}

void CollectionMilestonesScreen::ShowRewardPopup(const std::any& payload) {
    if (m_shown) QZ::CollectionMilestones::ShowCollectionMilestoneRewardPopup(m_services.rewardPopup, payload);
}

void CollectionMilestonesScreen::SnapToMilestone(int32_t milestoneIndex) {
    // A negative index, such as a reached index before the first milestone, snaps to milestone 0.
    milestoneIndex = std::max(milestoneIndex, 0);
    const auto found = std::find(m_rows.begin(), m_rows.end(), milestoneIndex);
    // An index no row carries falls back to the top of the list without a log, unlike
    // GetScrollIndexFromMilestoneIndex. With rows 0, 1, 2, index 7 gives position 0.
    const int32_t position = found == m_rows.end() ? 0 : static_cast<int32_t>(found - m_rows.begin());
    if (m_list.snapTo) m_list.snapTo(position);
}

int32_t CollectionMilestonesScreen::GetScrollIndexFromMilestoneIndex(int32_t milestoneIndex) const {
    const auto found = std::find(m_rows.begin(), m_rows.end(), milestoneIndex);
    if (found != m_rows.end()) return static_cast<int32_t>(found - m_rows.begin());
    if (m_services.logError) {
        m_services.logError("Milestone index " + std::to_string(milestoneIndex) +
                            " did not belong to a milestone reward model as expected!");
    }
    return -1;
}

void CollectionMilestonesScreen::ScrollToMilestoneIndex(int32_t milestoneIndex, double delay, std::function<void()> onScrollFinish) {
    const int32_t position = GetScrollIndexFromMilestoneIndex(milestoneIndex);
    // A milestone no row carries is not scrolled to: the list stays where it is and usable.
    if (position < 0) {
        // The caller's follow-up still runs, so a sequence waiting on the scroll is not left
        // hanging.
        if (onScrollFinish) onScrollFinish();
        return;
    }
    if (!m_list.scrollTo) return;
    // Input is blocked only after scrollTo is known to exist, since the arrival callback is what
    // turns it on again.
    if (m_list.setInteractive) m_list.setInteractive(false);
    // The callback holds a plain pointer to this screen, so the screen has to outlive the scroll
    // and its delay.
    m_list.scrollTo(position, delay, [this, position, onScrollFinish = std::move(onScrollFinish)] {
        if (m_list.setInteractive) m_list.setInteractive(true);
        if (m_list.pulseRow) m_list.pulseRow(position);
        if (onScrollFinish) onScrollFinish();
    });
}

}  // namespace pitlune
