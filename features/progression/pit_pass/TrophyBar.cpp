/*
 * Moves a trophy bar towards a target over several frames. Refresh takes content, target and
 * maximum from the pass and starts a fill when the current value differs; Update advances it until
 * the two match, then reports the trophies seen and raises the callback. A full buck leads Update
 * back into Refresh.
 */
#include "features/progression/pit_pass/TrophyBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QZ::PitPass {

// The tolerance grows with the values: at 500 it is 0.0005. The tiny floor makes 0 equal 0, which
// the strict comparison would otherwise deny.
bool TrophyBar::Same(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.0f);
}

void TrophyBar::Refresh(const PitPass& pass) {
    if (!pass.PlayerData() || !pass.HasMilestones()) return;
    const PitPassEvent& event = *pass.Event();
    const PitPassPlayerData& player = *pass.PlayerData();
    if (pass.HasUnlockedBonusBank(false)) {
        m_content = Content::Bucks;
        const PitPassInfoCache* cache = event.Environment().Cache();
        const int64_t seen = cache ? cache->m_lastSeenTrophiesTotal : player.CurrentPoints;
        const int64_t all = pass.TotalPointsRequiredForMilestone(static_cast<int32_t>(event.Milestones.size()) - 1);
        const int64_t perBuck = event.BonusBankTrophiesPerBuck;  // above 0: the bank is locked otherwise
        // C++ % keeps the sign, so the extra step brings the result into 0..perBuck-1. With the
        // last milestone at 1000 and 100 per buck, 1080 seen gives 80; a live count of 20 is below
        // that, so the target is 100.
        const int64_t seenPart = ((seen - all) % perBuck + perBuck) % perBuck;
        // A buck completed since the player last looked: fill to its end first.
        m_target = player.BonusBankTrophiesCount < seenPart ? static_cast<float>(perBuck)
                                                            : static_cast<float>(player.BonusBankTrophiesCount);
        m_maximum = static_cast<float>(perBuck);
    } else {
        m_content = Content::Milestones;
        const PitPass::MilestoneProgress p = pass.GetMilestoneProgress(true);
        // Points may run past the milestone shown: 130 of 100 gives a target of 100, a full bar.
        m_target = static_cast<float>(std::min(p.PointsTowardsMilestone, p.NextMilestonePointsRequired));
        m_maximum = static_cast<float>(p.NextMilestonePointsRequired);
        m_milestoneLabel = p.NextMilestoneIndex;
    }
    if (!Same(m_current, m_target)) m_state = State::Animating;
}

void TrophyBar::OverrideRefresh(const PitPass& pass) {
    if (!pass.PlayerData() || !pass.HasMilestones()) return;
    if (pass.HasUnlockedBonusBank(false)) {
        m_content = Content::Bucks;
        m_target = static_cast<float>(pass.PlayerData()->BonusBankTrophiesCount);
        m_maximum = static_cast<float>(pass.Event()->BonusBankTrophiesPerBuck);
    } else {
        m_content = Content::Milestones;
        const PitPass::MilestoneProgress p = pass.GetMilestoneProgress(false);
        m_target = static_cast<float>(p.PointsTowardsMilestone);
        m_maximum = static_cast<float>(p.NextMilestonePointsRequired);
        m_milestoneLabel = p.NextMilestoneIndex;
    }
    m_current = m_target;
}

void TrophyBar::SetBarValueToLastSeen(const PitPass& pass) {
    const PitPassInfoCache* cache = pass.Event()->Environment().Cache();
    if (!cache) return;
    // Set before Refresh, which compares it with the target to decide whether to animate.
    m_current = cache->m_lastSeenTrophyBarValue;
    Refresh(pass);
}

void TrophyBar::Update(const PitPass& pass, float deltaSeconds, bool visible) {
    if (!visible || m_state != State::Animating || !pass.PlayerData()) return;
    m_currentTime += deltaSeconds;
    if (m_remainingFill == 0.0f) {
        m_remainingFill = m_target - m_current;
        m_barTimeToFill = TrophyBarFillDuration(m_remainingFill);
        if (m_barTimeToFill == 0.0f) m_barTimeToFill = 1.0f;
    }
    const float x = m_currentTime / m_barTimeToFill;
    const float eased = curve ? curve(x) : x;
    // The step is a share of the gap still left. A linear fill from 0 to 100 over one second, in
    // quarter-second frames, stands at 25, 62.5, about 90.6 and then 100.
    m_current += std::clamp(eased, 0.0f, 1.0f) * (m_target - m_current);
    if (!Same(m_current, m_target)) return;

    // Reset before the Refresh below, which may set Animating again for the next fill.
    m_state = State::Idle;
    m_current = m_target;
    m_currentTime = 0.0f;
    m_remainingFill = 0.0f;
    pass.PlayerData()->UpdatePitPassInfoCacheTrophiesSeen(pass.Event()->Environment(), m_target);
    if (ReachedNewMilestone) {
        ReachedNewMilestone = false;
        if (onMilestoneBarFull) onMilestoneBarFull();
    }
    if (m_content == Content::Bucks && Same(m_current, m_maximum)) {
        // A buck completed: the bar restarts from empty towards the live count.
        m_current = m_target = 0.0f;
        Refresh(pass);
    }
}

}  // namespace QZ::PitPass
