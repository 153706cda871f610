#pragma once
// The pit pass milestone screen, without its widgets: the header (exhibition number, countdown or
// ended notice, premium and visibility bools, back or leave button), the track's rows rebuilt on
// each refresh, where the list first scrolls, the calendar unlocks the player has not seen yet,
// the bonus bank's unlock, the featured reward banner, the reward popup after a claim, leaving an
// ended pass, buying premium and the particles' force field that follows the scrolling.
//
// The screen listens to the pit pass's data, award, premium, calendar and skip events only while
// shown. Every scroll it animates makes the list untouchable until the scroll has finished.

#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassMilestoneTrack.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZ::PitPass {

class PitPassRewardItemView;

struct PitPassMilestoneScreenServices {
    std::function<std::shared_ptr<PitPass>()> currentPass;  // the manager's running pass
    std::function<base::DateTime()> serverTime;
    std::function<double()> now;                            // seconds on the frame clock
    std::function<PitPassInfoCache*()> infoCache;
    std::function<void()> saveInfoCache;
    // The save's screen view count; storing it writes the save.
    std::function<int32_t()> loadViewCount;
    std::function<void(int32_t)> storeViewCount;
    std::function<void()> reportScreenViewed;  // "PitPass.Viewed"
    std::function<void(const std::string& source, int32_t passIndex)> reportPitPassShown;  // "PitPass.Shown"
    // The manager's flag, set when a fill unlocked the bonus bank; the screen clears it.
    std::function<bool()> bonusBankUnlockTriggered;
    std::function<void()> clearBonusBankUnlockTriggered;
    std::function<void()> openBonusBankUnlockPopup;
    std::function<void(const std::vector<pitlune::RewardData>& rewards)> openRewardPopup;
    // The leaving popup; its confirm runs the given action.
    std::function<void(std::function<void()> onConfirm)> openLeavingPopup;
    std::function<void(const std::shared_ptr<PitPass>& pass, const std::string& source)> openPurchasePopup;
    std::function<void()> finishActivePass;
    std::function<void()> goToHomeScreen;
};

struct PitPassMilestoneScreenWidgets {
    std::function<void(int32_t exhibitionNumber)> setTitle;  // PITPASS_NUMBER_LABEL with the pass's index + 1
    std::function<void(bool shown)> setEndedShown;
    // Shows the countdown to the time, calling `onZero` at zero; an empty action hides it.
    std::function<void(base::DateTime target, std::function<void()> onZero)> setTimer;
    std::function<void()> unregisterTimer;
    std::function<void(const char* name, bool value)> setHeaderBool;  // "IsPurchased", "IsVisible"
    std::function<void(bool shown)> setBackShown;
    std::function<void(bool shown)> setLeaveShown;
    std::function<void(const std::vector<PitPassScrollerModel>& rows)> replaceRows;
    // Centres the list on a position, animated; `done` runs once the scroll has finished.
    std::function<void(int32_t position, std::function<void()> done)> scrollTo;
    std::function<void(bool interactable)> setListInteractable;
    // The reward row view shown at a list position (null when none is attached there).
    std::function<PitPassRewardItemView*(int32_t position)> rewardRowAt;
    // The first list position past the viewport's reference point (0.5, 0.55) for which the
    // predicate holds; -1 when none does.
    std::function<int32_t(const std::function<bool(int32_t position)>& predicate)> firstPositionPastReference;
    std::function<void(bool shown)> setBannerShown;
    // The banner's set-up: the pass, the milestone's first premium reward, the milestone, its
    // position and the scroll the banner's tap asks for.
    std::function<void(const PitPass& pass, const std::shared_ptr<pitlune::RewardData>& reward, int32_t milestoneIndex,
                       int32_t position, std::function<void(int32_t)> scroll)>
        setUpBanner;
    std::function<float()> contentY;  // the list content's vertical position
    std::function<void(float)> setForceFieldY;
    std::function<void(bool shown)> setParticlesShown;
};

class PitPassMilestoneScreen {
public:
    static constexpr const char* k_shownSource = "MilestoneScreen";
    static constexpr double k_rewardClaimedPopupDelayTime = PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime;
    float m_particleForceFieldScale = 0.1f;
    float m_particleForceFieldLag = 0.01f;
    double m_scrollToTopDelay = 0.2;

    PitPassMilestoneScreen(PitPassMilestoneScreenServices services, PitPassMilestoneScreenWidgets widgets, pitlune::EventRouter& router);

    // Before the transition in: the view count, the router, the particles.
    void OnShow();
    // The screen's data (the pass to show).
    void SetData(std::shared_ptr<PitPass> pass);
    void Refresh();
    // After the transition out.
    void OnHidden();
    // Every frame: delayed popups and scrolls, then the particles (after the frame's update).
    void Update(float deltaSeconds);

    // The list's callbacks.
    void OnMilestoneScrollUpdated();
    void OnMilestoneScrollChanged() { UpdateMilestoneFeatureBanner(); }

    void OnLeavePressed();
    void OpenPurchasePitPassPopup();
    // The rewards of an award (PitPass_PrizeAwarded).
    void ShowRewardPopup(const std::vector<pitlune::RewardData>& rewards);
    void ScrollToIndex(int32_t position);
    void ScrollToTop();

    const PitPassMilestoneTrack& Track() const { return m_track; }
    bool IsCurrentlyActivePitPass() const { return m_isCurrentlyActivePitPass; }
    int32_t FeaturedMilestoneIndex() const { return m_featuredMilestoneIndex; }
    bool ListInteractable() const { return m_listInteractable; }
    float ForceFieldSpeed() const { return m_currentForceFieldSpeed; }

private:
    void Subscribe();
    bool IsCurrentPass() const;
    void RefreshMilestonesScroll();
    void CheckForUnseenMilestoneUnlocks();
    void AnimatedScroll(int32_t position, std::function<void()> then);
    void PlayNewMilestoneUnlock(int32_t milestoneIndex);
    void PlayBonusBankUnlock();
    void UpdateMilestoneFeatureBanner();
    void OnMilestoneCalendarUnlocked(const pitlune::EventParameter& payload);
    void OnMilestoneSkipCompleted(const pitlune::EventParameter& payload);

    PitPassMilestoneScreenServices m_services;
    PitPassMilestoneScreenWidgets m_widgets;
    pitlune::EventRouter& m_router;
    PitPassRewardPopupTimer m_rewardPopup;
    std::vector<pitlune::RouterSubscription> m_listening;
    std::shared_ptr<PitPass> m_pass;
    PitPassMilestoneTrack m_track;
    bool m_shown = false;
    bool m_isFirstScrollUpdate = false;
    bool m_isCurrentlyActivePitPass = false;
    bool m_listInteractable = true;
    int32_t m_featuredMilestoneIndex = -1;
    int32_t m_lastFeaturedMilestoneIndex = -1;
    double m_scrollToTopAt = -1.0;
    float m_lastContentY = 0.0f;
    float m_currentContentY = 0.0f;
    float m_currentForceFieldSpeed = 0.0f;
};

}  // namespace QZ::PitPass
