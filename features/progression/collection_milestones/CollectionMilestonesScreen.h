#pragma once
// The collection milestones screen without its widgets: one row per milestone of the season (in
// the track's order), the first-visit narrator popup, the first positioning of the list (an
// asked-for milestone, the first reward waiting, the last milestone when every reward is claimed,
// else the milestone reached), the animated scroll that blocks input while it runs, and the popup
// after a claim's award. The player data, points and award events act only while the screen is
// shown. The widgets, the list, the save and the first-run flags come in as callbacks, so the
// screen manager's component and the tests drive the same logic. Main thread only.

#include "features/progression/collection_milestones/CollectionMilestoneRewardPopup.h"
#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// The screen's payload: the manager's data, whether it came from the what's-new flow, and the
// milestone to scroll to at the first positioning (-1 for none).
struct CollectionMilestonesScreenData {
    std::shared_ptr<CollectionMilestonesData> milestones;
    bool cameFromWhatsNewFlow = false;
    int32_t milestoneForInitialScroll = -1;
};

struct CollectionMilestonesScreenServices {
    std::function<void(const char* sound)> playSound;  // "HomescreenTabPress" in and out
    // Analytics of a viewed screen: the live points and the points the next milestone needs.
    std::function<void(int32_t currentPoints, int32_t nextMilestonePointsRequired)> screenViewed;
    // The server first-run flag of the legendary drivers' onboarding, set to completed.
    std::function<void()> setOnboardingSeenFlagCompleted;
    // The save's own flag of the same onboarding, and its write (with the save).
    std::function<bool()> hasSeenOnboarding;
    std::function<void()> markOnboardingSeen;
    std::function<void(const std::string& key, bool cameFromWhatsNewFlow)> openNarratorPopup;
    std::function<void(const std::string& line)> logError;
    // The popup after an award (nothing for currency, the unlock screen, the claimed popup); its
    // sound is playSound unless it has its own.
    QZ::CollectionMilestones::CollectionRewardPopupServices rewardPopup;
};

// What the screen asks of its recycling list and scroll area; positions are list positions.
struct CollectionMilestonesListWidgets {
    std::function<void(const std::vector<int32_t>& milestoneIndices)> setRows;  // removes every row first
    std::function<void(int32_t position)> snapTo;  // centred, without animation
    // Centred and animated after the delay; `arrived` is called when the scroll ends.
    std::function<void(int32_t position, double delay, std::function<void()> arrived)> scrollTo;
    std::function<void(bool interactive)> setInteractive;  // also whether the list blocks touches
    std::function<void(int32_t position)> pulseRow;  // the row's view, when one shows it
};

class CollectionMilestonesScreen {
public:
    static constexpr const char* k_logSection = "UICollectionMilestonesScreen";
    static constexpr const char* k_introducingKey = "NADIRA_INTRODUCING_LEGENDARY_DRIVER_REWARD";
    static constexpr const char* k_reintroducingKey = "NADIRA_REINTRODUCING_LEGENDARY_DRIVER_REWARD";
    static constexpr double k_initialScrollDelay = 0.1;

    CollectionMilestonesScreen(CollectionMilestonesScreenServices services, CollectionMilestonesListWidgets list);

    void OnWillTransitionIn();
    void OnWillTransitionOut();
    void OnHasTransitionedOut();
    bool IsShown() const { return m_shown; }

    // The payload: analytics of the viewed screen when it carries data, then the rows.
    void OnDataReceived(CollectionMilestonesScreenData data);
    // The player data or points changed (only while shown).
    void Refresh();
    // The list's visible rows changed: the first-visit popup, else the first positioning once.
    void OnMilestoneScrollUpdated();
    // The award of a claim (only while shown): a RewardData payload.
    void ShowRewardPopup(const std::any& payload);

    void SnapToMilestone(int32_t milestoneIndex);
    void ScrollToMilestoneIndex(int32_t milestoneIndex, double delay, std::function<void()> onScrollFinish = {});
    // The list position of the first row of that milestone; -1 (logged) when none carries it.
    int32_t GetScrollIndexFromMilestoneIndex(int32_t milestoneIndex) const;
    const std::vector<int32_t>& Rows() const { return m_rows; }

private:
    void RebuildRows();

    CollectionMilestonesScreenServices m_services;
    CollectionMilestonesListWidgets m_list;
    CollectionMilestonesScreenData m_data;
    std::vector<int32_t> m_rows;
    bool m_shown = false;
    bool m_isFirstScrollUpdate = false;
    bool m_onboardingFlagSent = false;
};

}  // namespace pitlune
