/*
 * Presents one pass as a scrolling milestone list with a header, an end timer and a banner for a
 * featured milestone. SetData takes the pass and Refresh rebuilds the display from it, again
 * whenever a subscribed pit pass data event arrives between OnShow and OnHidden. The first scroll
 * update after OnShow picks the starting position and looks for unlocks the player has not seen.
 * List positions come from m_track and differ from milestone indices, so they are converted
 * through it. Update runs what depends on time: the reward popup, the delayed scroll and the
 * particle force field.
 */
#include "features/progression/pit_pass/PitPassMilestoneScreen.h"

#include "features/progression/pit_pass/PitPassTrackViews.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace QZ::PitPass {

using pitlune::QZLogUtil;

// Members are initialised in the order of their declaration, so m_services has to be declared
// before m_rewardPopup, which copies two callbacks from it.
PitPassMilestoneScreen::PitPassMilestoneScreen(PitPassMilestoneScreenServices services, PitPassMilestoneScreenWidgets widgets,
                                               pitlune::EventRouter& router)
    : m_services(std::move(services)), m_widgets(std::move(widgets)), m_router(router),
      m_rewardPopup(PitPassRewardPopupTimer::Services{m_services.now, m_services.openRewardPopup}) {}

void PitPassMilestoneScreen::OnShow() {
    if (m_services.loadViewCount) {
        const int32_t views = m_services.loadViewCount();
        // Stored counts of 0, 1 and 2 are reported and raised by one; at 3 the reports stop, so a
        // player's first three views are counted.
        if (views <= 2) {
            if (m_services.storeViewCount) m_services.storeViewCount(views + 1);
            if (m_services.reportScreenViewed) m_services.reportScreenViewed();
        }
    }
    m_shown = true;
    Subscribe();
    if (m_widgets.setParticlesShown) m_widgets.setParticlesShown(true);
    m_isFirstScrollUpdate = true;
}

void PitPassMilestoneScreen::Subscribe() {
    // Emptied first, so that showing the screen twice does not leave two sets of handlers. The
    // handlers hold this, which is why OnHidden empties the list too.
    m_listening.clear();
    m_listening.emplace_back(m_router, pitlune::EventRouter::Handler0([this] { Refresh(); }),
                             std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::Network_ReceivedPitPassPlayerData,
                                                              pitlune::PitPassEventCodes::Network_ReceivedPitPassEventData});
    m_listening.emplace_back(m_router, pitlune::EventRouter::Handler0([this] { ScrollToTop(); }),
                             std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::PitPass_PremiumUnlockFinished});
    m_listening.emplace_back(m_router,
                             pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter& p) {
                                 OnMilestoneCalendarUnlocked(p);
                             }),
                             std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::PitPass_MilestoneCalendarUnlocked});
    m_listening.emplace_back(m_router,
                             pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter& p) {
                                 OnMilestoneSkipCompleted(p);
                             }),
                             std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::PitPass_MilestoneSkipCompleted});
}

bool PitPassMilestoneScreen::IsCurrentPass() const {
    const std::shared_ptr<PitPass> current = m_services.currentPass ? m_services.currentPass() : nullptr;
    // The objects are compared, not the pass ids, so a second object for the same pass does not
    // count as current. Without a pass the answer is false even if there is no current pass
    // either.
    return m_pass && current == m_pass;
}

void PitPassMilestoneScreen::SetData(std::shared_ptr<PitPass> pass) {
    m_pass = std::move(pass);
    Refresh();
    if (!m_pass || !m_pass->PlayerData()) return;
    // m_isCurrentlyActivePitPass is fresh here only because Refresh has just run.
    if (!m_pass->PlayerData()->IsPremiumUnlocked && m_isCurrentlyActivePitPass && m_services.reportPitPassShown) {
        m_services.reportPitPassShown(k_shownSource, m_pass->Event()->Index);
    }
}

void PitPassMilestoneScreen::Refresh() {
    if (!m_pass || !m_pass->Event()) return;
    const PitPassEvent& event = *m_pass->Event();
    const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
    if (m_widgets.setTitle) m_widgets.setTitle(event.Index + 1);
    m_isCurrentlyActivePitPass = IsCurrentPass() && event.EndDate > now;
    if (m_widgets.setEndedShown) m_widgets.setEndedShown(!m_isCurrentlyActivePitPass);
    if (m_widgets.setTimer) {
        if (m_isCurrentlyActivePitPass) {
            // When the pass ends, the callback refreshes the screen into its ended state. That
            // refresh takes the other branch and sets a timer without a callback, so it does not
            // repeat.
            m_widgets.setTimer(event.EndDate, [this] { Refresh(); });
        } else {
            m_widgets.setTimer(event.EndDate, {});
        }
    }
    const bool premium = m_pass->PlayerData() && m_pass->PlayerData()->IsPremiumUnlocked;
    if (m_widgets.setHeaderBool) {
        m_widgets.setHeaderBool("IsPurchased", premium);
        m_widgets.setHeaderBool("IsVisible", m_isCurrentlyActivePitPass);
    }
    if (m_widgets.setBackShown) m_widgets.setBackShown(m_isCurrentlyActivePitPass);
    if (m_widgets.setLeaveShown) m_widgets.setLeaveShown(!m_isCurrentlyActivePitPass);
    RefreshMilestonesScroll();
    // Both values restart from the present position, so a jump caused by replacing the rows does
    // not reach the force field as scroll movement.
    const float y = m_widgets.contentY ? m_widgets.contentY() : 0.0f;
    m_lastContentY = y;
    m_currentContentY = y;
}

void PitPassMilestoneScreen::RefreshMilestonesScroll() {
    if (!m_pass->HasMilestones()) {
        // Never offered by the manager; a stale payload shows an empty track.
        m_track = PitPassMilestoneTrack();
    } else {
        m_track = PitPassMilestoneTrack::Build(*m_pass, IsCurrentPass(), m_isCurrentlyActivePitPass);
    }
    if (m_widgets.replaceRows) m_widgets.replaceRows(m_track.Models());
}

void PitPassMilestoneScreen::OnHidden() {
    m_shown = false;
    m_listening.clear();
    if (m_widgets.unregisterTimer) m_widgets.unregisterTimer();
    if (m_widgets.setParticlesShown) m_widgets.setParticlesShown(false);
}

void PitPassMilestoneScreen::OnMilestoneScrollUpdated() {
    if (!m_pass || !m_pass->HasMilestones()) return;
    UpdateMilestoneFeatureBanner();
    if (m_services.bonusBankUnlockTriggered && m_services.bonusBankUnlockTriggered()) {
        // Cleared before the animation starts, since the scrolling it causes can bring further
        // updates here. The return leaves m_isFirstScrollUpdate set, so the first positioning is
        // put off to a later update, not lost.
        if (m_services.clearBonusBankUnlockTriggered) m_services.clearBonusBankUnlockTriggered();
        PlayBonusBankUnlock();
        return;
    }
    if (!m_isFirstScrollUpdate) return;
    const PitPassMilestoneTrack::FirstScroll first = m_track.FirstPositioning(*m_pass);
    if (first.Pulse) {
        ScrollToIndex(first.Position);
    } else {
        AnimatedScroll(first.Position, {});
    }
    CheckForUnseenMilestoneUnlocks();
    m_isFirstScrollUpdate = false;
}

void PitPassMilestoneScreen::CheckForUnseenMilestoneUnlocks() {
    if (!IsCurrentPass()) return;
    PitPassInfoCache* cache = m_services.infoCache ? m_services.infoCache() : nullptr;
    if (cache == nullptr) return;
    const int32_t latest = m_pass->Event()->GetLatestCalendarUnlockedMilestoneIndex();
    if (cache->m_lastSeenUnlockedMilestoneIndex >= latest) return;
    // With 4 last seen and 6 unlocked, only 6 is animated. While a reward waits to be claimed
    // nothing is played, yet the unlock is still marked as seen and is not animated later.
    if (!m_pass->IsAnyMilestoneReadyToClaim(false)) PlayNewMilestoneUnlock(latest);
    cache->m_lastSeenUnlockedMilestoneIndex = latest;
    if (m_services.saveInfoCache) m_services.saveInfoCache();
}

void PitPassMilestoneScreen::AnimatedScroll(int32_t position, std::function<void()> then) {
    m_listInteractable = false;
    if (m_widgets.setListInteractable) m_widgets.setListInteractable(false);
    // The list stays locked until this runs, so scrollTo has to call it in the end. The follow-up
    // action comes last: if it starts another scroll, that scroll's lock is not undone by this
    // unlock.
    auto done = [this, then = std::move(then)] {
        m_listInteractable = true;
        if (m_widgets.setListInteractable) m_widgets.setListInteractable(true);
        if (then) then();
    };
    if (m_widgets.scrollTo) {
        m_widgets.scrollTo(position, std::move(done));
    } else {
        done();
    }
}

void PitPassMilestoneScreen::PlayNewMilestoneUnlock(int32_t milestoneIndex) {
    const int32_t position = m_track.ListPositionOfMilestone(milestoneIndex);
    if (position < 0) return;
    AnimatedScroll(position, [this, position] {
        // The row is looked up once the scroll has ended, and may still be null.
        PitPassRewardItemView* row = m_widgets.rewardRowAt ? m_widgets.rewardRowAt(position) : nullptr;
        if (row != nullptr) row->PlayNewMilestoneAnimation();
    });
}

void PitPassMilestoneScreen::ScrollToIndex(int32_t position) {
    // Callers may pass the result of ListPositionOfMilestone unchecked; a negative position means
    // there is no row to go to.
    if (position < 0) return;
    AnimatedScroll(position, [this, position] {
        PitPassRewardItemView* row = m_widgets.rewardRowAt ? m_widgets.rewardRowAt(position) : nullptr;
        if (row != nullptr) row->PlayPulsatingAnimation();
    });
}

void PitPassMilestoneScreen::PlayBonusBankUnlock() {
    const int32_t last = static_cast<int32_t>(m_track.Models().size()) - 1;
    // An empty track gives -1, which is raised to 0. The unlock is marked as seen only after the
    // scroll, and that mark keeps PitPassManager from triggering it again.
    AnimatedScroll(std::max(last, 0), [this] {
        if (m_services.openBonusBankUnlockPopup) m_services.openBonusBankUnlockPopup();
        if (PitPassInfoCache* cache = m_services.infoCache ? m_services.infoCache() : nullptr) {
            cache->m_hasSeenBonusBankUnlock = true;
            if (m_services.saveInfoCache) m_services.saveInfoCache();
        }
    });
}

void PitPassMilestoneScreen::ScrollToTop() {
    const double now = m_services.now ? m_services.now() : 0.0;
    m_scrollToTopAt = now + m_scrollToTopDelay;
}

void PitPassMilestoneScreen::UpdateMilestoneFeatureBanner() {
    if (!m_pass || !m_widgets.firstPositionPastReference) return;
    const PitPassEvent& event = *m_pass->Event();
    const auto& models = m_track.Models();
    // Looks for a featured reward row the player cannot have yet, for want of trophies or because
    // of the calendar. The predicate refers to local variables, so the widget may use it only
    // during this call.
    const int32_t position = m_widgets.firstPositionPastReference([&](int32_t p) {
        if (p < 0 || p >= static_cast<int32_t>(models.size())) return false;
        const PitPassScrollerModel& m = models[static_cast<size_t>(p)];
        if (m.Type != PitPassScrollerModelType::Reward || !event.IsMilestoneFeatured(m.MilestoneIndex)) return false;
        return !m_pass->CanAffordMilestone(m.MilestoneIndex, false) || event.IsMilestoneCalendarRestricted(m.MilestoneIndex);
    });
    if (position < 0) {
        m_featuredMilestoneIndex = -1;
        if (m_widgets.setBannerShown) m_widgets.setBannerShown(false);
        return;
    }
    m_lastFeaturedMilestoneIndex = m_featuredMilestoneIndex;
    m_featuredMilestoneIndex = models[static_cast<size_t>(position)].MilestoneIndex;
    // Scrolling brings many updates, and the banner is set up again only when the milestone
    // changes. Hiding it stores -1, so when milestone 7 comes back after a hide, 7 differs from -1
    // and the banner returns.
    if (m_featuredMilestoneIndex == m_lastFeaturedMilestoneIndex) return;
    if (m_widgets.setBannerShown) m_widgets.setBannerShown(true);
    const Milestone& milestone = event.Milestones[static_cast<size_t>(m_featuredMilestoneIndex)];
    const std::shared_ptr<pitlune::RewardData> reward = milestone.PremiumRewards.empty() ? nullptr : milestone.PremiumRewards.front();
    if (m_widgets.setUpBanner) {
        m_widgets.setUpBanner(*m_pass, reward, m_featuredMilestoneIndex, position, [this](int32_t p) { ScrollToIndex(p); });
    }
}

void PitPassMilestoneScreen::ShowRewardPopup(const std::vector<pitlune::RewardData>& rewards) {
    if (!m_shown) return;
    m_rewardPopup.OnPrizeAwarded(rewards);
}

void PitPassMilestoneScreen::OnMilestoneCalendarUnlocked(const pitlune::EventParameter& payload) {
    Refresh();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it wants
    // exactly int32_t. The rows have been refreshed by then, whatever the payload holds.
    const int32_t* index = std::any_cast<int32_t>(&payload);
    if (index == nullptr) {
        QZLogUtil::LogWarning(PitPassMilestoneTrack::k_logSectionName, "Unexpected parameter type, expected int.");
        return;
    }
    if (PitPassInfoCache* cache = m_services.infoCache ? m_services.infoCache() : nullptr) {
        // Marked as seen here, so CheckForUnseenMilestoneUnlocks does not animate the same unlock
        // on the next visit.
        cache->m_lastSeenUnlockedMilestoneIndex = *index;
        if (m_services.saveInfoCache) m_services.saveInfoCache();
    }
}

void PitPassMilestoneScreen::OnMilestoneSkipCompleted(const pitlune::EventParameter& payload) {
    const int32_t* index = std::any_cast<int32_t>(&payload);
    if (index == nullptr) return;
    ScrollToIndex(m_track.ListPositionOfMilestone(*index));
}

void PitPassMilestoneScreen::OnLeavePressed() {
    if (!m_services.openLeavingPopup) return;
    // The popup keeps its confirm after this screen may be gone (the end routine can send the
    // player home first), and going home destroys the screen while the confirm runs: the
    // confirm holds its own copies of what it calls and never reads this screen.
    m_services.openLeavingPopup([finish = m_services.finishActivePass, home = m_services.goToHomeScreen] {
        if (finish) finish();
        if (home) home();
    });
}

void PitPassMilestoneScreen::OpenPurchasePitPassPopup() {
    // IsCurrentPass is false without a pass, so it has to come before m_pass is read.
    if (!IsCurrentPass() || (m_pass->PlayerData() && m_pass->PlayerData()->IsPremiumUnlocked)) return;
    if (m_services.openPurchasePopup) m_services.openPurchasePopup(m_pass, k_shownSource);
}

void PitPassMilestoneScreen::Update(float deltaSeconds) {
    m_rewardPopup.Update();
    if (m_scrollToTopAt >= 0.0) {
        const double now = m_services.now ? m_services.now() : 0.0;
        if (now >= m_scrollToTopAt) {
            m_scrollToTopAt = -1.0;
            AnimatedScroll(1, {});
        }
    }
    if (!m_shown || !m_widgets.contentY || !m_widgets.setForceFieldY) return;
    m_currentContentY = m_widgets.contentY();
    // The speed moves towards the scaled scroll movement by a share of the gap. With a lag of 0.2
    // s and a frame of 0.05 s the share is 0.25, so from 0 towards 8 it reaches 2. The clamp keeps
    // a long frame from overshooting, and a lag of 0 or less follows at once.
    const float lag = m_particleForceFieldLag > 0.0f ? std::clamp(deltaSeconds / m_particleForceFieldLag, 0.0f, 1.0f) : 1.0f;
    m_currentForceFieldSpeed += ((m_currentContentY - m_lastContentY) * m_particleForceFieldScale - m_currentForceFieldSpeed) * lag;
    m_widgets.setForceFieldY(m_currentForceFieldSpeed);
    m_lastContentY = m_currentContentY;
}

}  // namespace QZ::PitPass
