/*
 * Computes the milestone list's scroll target and entries, the season button's contents and the
 * season dates, and runs two widgets on frame time. The free functions work from their arguments
 * alone. MilestoneScroll gets its target through Open and HelpPager its page through ShowPage; an
 * animated scroll and a page hand-over then need Update called with the frame's time to complete.
 */
#include "features/season/ui/SeasonScoreWidgets.h"

#include "features/season/SeasonScoreCalculator.h"

#include <algorithm>

namespace pitlune {

float MilestoneScrollTarget(int32_t reachedIndex, int32_t milestones) {
    if (reachedIndex < 0 || milestones <= 0) return 0.0f;
    // Reached index 1 of 4 gives 2 / 4 = 0.5; the cap holds an index past the end at 1.
    return std::min(1.0f, static_cast<float>(reachedIndex + 1) / static_cast<float>(milestones));
}

MilestoneEntry MilestoneEntryFor(int32_t index, int32_t reachedIndex, float overallProgress, float currentRequired,
                                 std::optional<float> nextRequired) {
    // Entries beyond the next one keep these defaults: Locked, empty and without a percent.
    MilestoneEntry e;
    if (index == reachedIndex) {
        e.state = MilestoneEntryState::Current;
        e.fill = 1.0f;
    } else if (index < reachedIndex) {
        e.state = MilestoneEntryState::Old;
        e.fill = 1.0f;
    } else if (index == reachedIndex + 1) {
        e.state = MilestoneEntryState::Next;
        e.showsPercent = true;
        if (!nextRequired) {
            e.fill = 1.0f;
        } else {
            const float from = reachedIndex >= 0 ? currentRequired : 0.0f;
            // With 40 reached, 80 next and progress 50, the fill is 10 / 40 = 0.25.
            const float span = *nextRequired - from;
            // A next milestone that requires no more than the current one counts as reached.
            e.fill = span > 0.0f ? std::clamp((overallProgress - from) / span, 0.0f, 1.0f) : 1.0f;
        }
    }
    return e;
}

SeasonScoreButtonParts SeasonScoreButtonFor(int32_t seasonStage) {
    SeasonScoreButtonParts p;
    switch (seasonStage) {
        case 0: p.ccStore = true; break;
        case 1: p.teaser = true; break;
        case 2: p.live = true; p.progressBool = true; break;
        default: break;
    }
    return p;
}

SeasonScoreButtonLive SeasonScoreButtonLiveFor(int32_t seasonStage, std::optional<float> localOverallProgress,
                                               base::DateTime nextSeasonStart, base::DateTime serverNow,
                                               const std::string* currentMilestoneName) {
    SeasonScoreButtonLive live;
    if (seasonStage != 2) return live;
    live.shown = true;
    // Missing local progress is shown as 0 rather than hiding the text.
    live.progressText = SeasonScoreCalculator::GetPercentFromFloatProgress(localOverallProgress.value_or(0.0f));
    live.countdownTo = NextSeasonCountdown(nextSeasonStart, serverNow);
    if (currentMilestoneName != nullptr) live.currentMilestone = *currentMilestoneName;
    return live;
}

std::optional<base::DateTime> NextSeasonCountdown(base::DateTime nextSeasonStart, base::DateTime serverNow) {
    // Strictly later: at the very moment of the start the countdown is already gone.
    if (nextSeasonStart > serverNow) return nextSeasonStart;
    return std::nullopt;
}

base::DateTime SeasonChangeReminderDate(bool doNotShowAgain, base::DateTime serverNow) {
    if (doNotShowAgain) return base::DateTime::MaxValue;
    return serverNow.Date().AddDays(k_daysBetweenSeasonReminders);
}

void MilestoneScroll::Open(float target, bool firstOpenInRun) {
    m_target = target;
    m_progress = 0.0f;
    if (firstOpenInRun) {
        m_position = 0.0f;
        m_animating = true;
    } else {
        m_position = target;
        m_animating = false;
    }
}

void MilestoneScroll::Update(float deltaTime) {
    if (!m_animating) return;
    // A target of 0 (or below) is reached at once instead of dividing by it.
    m_progress = m_target > 0.0f ? m_progress + deltaTime * m_speed / m_target : 1.0f;
    if (m_progress >= 1.0f) {
        m_position = m_target;
        m_animating = false;
        return;
    }
    // With target 0.8 and speed 0.5, progress grows by 0.625 a second, so the position moves 0.5 a
    // second and arrives after 1.6 s.
    m_position = m_target * std::clamp(m_progress, 0.0f, 1.0f);
}

void HelpPager::ShowPage(int32_t page) {
    m_on = -1;
    // A running timer is kept, so quick page changes do not push back the moment a page appears.
    if (!(m_animateOut > 0.0f)) m_animateOut = k_pageHandOver;
    // The inner max keeps the clamp's bounds in order when there are no pages. NextPage on the
    // last page turns that same page off and on again.
    m_current = std::clamp(page, 0, std::max(m_pages - 1, 0));
}

void HelpPager::Update(float deltaTime) {
    if (!(m_animateOut > 0.0f)) return;
    m_animateOut -= deltaTime;
    // The timer is now at or below 0, so later updates return early until ShowPage restarts it.
    if (m_animateOut <= 0.0f) m_on = m_current;
}

}  // namespace pitlune
