/*
 * Chooses the button's state from the services, the info cache and the bar, and sends the matching
 * trigger to the animator. Refresh derives the state from scratch, while the celebration methods
 * move it step by step: completed, then back to progress or on to claiming. The pending
 * celebration is held both in the cache and in the bar's ReachedNewMilestone, and
 * SetStateMilestoneCompleted clears the two together. A tap depends on the last state set.
 */
#include "features/progression/pit_pass/PitPassMainMenuButton.h"

namespace QZ::PitPass {

const char* PitPassMainMenuButton::TriggerOf(ButtonState state) {
    switch (state) {
        case ButtonState::ShowingProgressBar: return "showProgress";
        case ButtonState::Locked: return nullptr;
        case ButtonState::UnderMaintenance: return "maintenance";
        case ButtonState::ReadyToClaim: return "readyToClaim";
        case ButtonState::NewPitPassStarted: return "newPass";
        case ButtonState::MilestoneCompleted: return "milestoneCompleted";
        case ButtonState::MilestoneCompletedCanClaim: return "milestoneCompletedCanClaim";
    }
    // Reached only by a value outside the enum, which then fires no trigger, as with Locked.
    return nullptr;
}

void PitPassMainMenuButton::SetState(ButtonState state) {
    m_buttonState = state;
    const char* trigger = TriggerOf(state);
    // For a state without a trigger only m_buttonState changes, and the animator stays where it
    // was.
    if (trigger != nullptr && m_services.setTrigger) m_services.setTrigger(trigger);
}

void PitPassMainMenuButton::Refresh() {
    const std::shared_ptr<PitPass> active = m_services.activePass ? m_services.activePass() : nullptr;
    const std::shared_ptr<PitPass> current = m_services.currentPass ? m_services.currentPass() : nullptr;
    // Done once, on the first refresh that has player data. Repeating it would put a bar that has
    // moved on back to the last seen value.
    if (!m_firstSet && active && active->PlayerData()) {
        m_trophyBar.SetBarValueToLastSeen(*active);
        m_firstSet = true;
    }
    PitPassInfoCache* cache = m_services.infoCache ? m_services.infoCache() : nullptr;
    // Must come before the claim test below, which reads this flag to let the celebration go
    // first.
    if (cache != nullptr && cache->m_newMilestoneCompleted) m_trophyBar.ReachedNewMilestone = true;
    const bool open = !(m_services.inMaintenance && m_services.inMaintenance()) && m_services.featureEnabledAndUnlocked &&
                      m_services.featureEnabledAndUnlocked();
    // Having no active pass also shows as maintenance, and an unset feature check counts as
    // closed.
    if (!open || !active) {
        SetState(ButtonState::UnderMaintenance);
        return;
    }
    // Still on an ended pass (none running, or a newer one running): its rewards wait. On the
    // running pass, only trophies a bar has shown count, and not while a bar is about to
    // celebrate the milestone they reach.
    if (!current || current != active ||
        (current->PlayerData() && current->IsAnyMilestoneReadyToClaim(true) && !m_trophyBar.ReachedNewMilestone)) {
        SetState(ButtonState::ReadyToClaim);
        return;
    }
    // Past the test above, current is set and is the same pass as active.
    if (m_services.showExhibitionNumber) m_services.showExhibitionNumber(current->Event()->Index + 1);
    SetState(ButtonState::ShowingProgressBar);
}

void PitPassMainMenuButton::SetStateMilestoneCompleted() {
    if (PitPassInfoCache* cache = m_services.infoCache ? m_services.infoCache() : nullptr) {
        // An index of 2 gives milestone 3, and the cache's initial -1 gives 0.
        m_completedMilestoneNumber = cache->m_lastRecordedMilestoneIndexReached + 1;
        // If this stayed true, the next Refresh would set ReachedNewMilestone again and keep
        // holding back ReadyToClaim.
        cache->m_newMilestoneCompleted = false;
        if (m_services.saveInfoCache) m_services.saveInfoCache();
    }
    m_trophyBar.ReachedNewMilestone = false;
    const std::shared_ptr<PitPass> current = m_services.currentPass ? m_services.currentPass() : nullptr;
    const bool canClaim = current && current->PlayerData() && current->IsAnyMilestoneReadyToClaim(false);
    SetState(canClaim ? ButtonState::MilestoneCompletedCanClaim : ButtonState::MilestoneCompleted);
}

void PitPassMainMenuButton::OnMilestoneCompletedAnimEnd() {
    // An event can change the state during the animation, for example to maintenance, and a late
    // end must not overwrite that.
    if (m_buttonState != ButtonState::MilestoneCompleted) return;
    SetState(ButtonState::ShowingProgressBar);
    const std::shared_ptr<PitPass> active = m_services.activePass ? m_services.activePass() : nullptr;
    if (active && active->PlayerData()) m_trophyBar.Refresh(*active);
}

void PitPassMainMenuButton::OnMilestoneCompletedCanClaimAnimEnd() { SetState(ButtonState::ReadyToClaim); }

void PitPassMainMenuButton::OpenMilestoneScreen() const {
    switch (m_buttonState) {
        case ButtonState::Locked: return;
        case ButtonState::UnderMaintenance:
            if (m_services.openMaintenancePopup) m_services.openMaintenancePopup();
            return;
        default: break;
    }
    // Passes the pass the player is on, not the running one, so a tap on an ended pass leads to
    // that pass's own rewards.
    if (m_services.openMilestoneScreen) m_services.openMilestoneScreen(m_services.activePass ? m_services.activePass() : nullptr);
}

}  // namespace QZ::PitPass
