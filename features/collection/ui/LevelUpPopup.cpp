/*
 * Plays the reveal as a countdown that Update advances. Begin must run first, as it collects the
 * changed rows' animators for AnimateStatBars to start on. Running out the countdown or calling
 * Skip marks the stats finished, and that flag decides whether the next press skips or finishes.
 */
#include "features/collection/ui/LevelUpPopup.h"

namespace pitlune {

void UILevelUpPopup::Begin() {
    m_didFinishAnimatingStats = false;
    m_tapTimer = 0.0f;
    m_revealing = false;
    for (const char* trigger : {"Start", "Skip", "Finish"}) m_animator.ResetTrigger(trigger);
    m_animator.SetBool("StatsAnimating", false);
    m_statsToAnimate.clear();
    for (StatRow& row : m_allStats) {
        row.animator.ResetTrigger("Skip");
        row.animator.SetBool("On", false);
        // Points into m_allStats, so resizing that vector after Begin leaves these pointers
        // dangling.
        if (row.didChange) m_statsToAnimate.push_back(&row.animator);
    }
}

void UILevelUpPopup::AnimateStatBars() {
    m_animator.SetBool("StatsAnimating", true);
    m_revealing = true;
    m_nextRow = 0;
    m_wait = 0.0f;
}

void UILevelUpPopup::Update(float frameTime, bool pressed) {
    if (m_revealing) {
        m_wait -= frameTime;
        while (m_revealing && m_wait <= 0.0f) {
            if (m_nextRow < m_statsToAnimate.size()) {
                m_statsToAnimate[m_nextRow++]->SetBool("On", true);
                // Adding to the remainder carries a long frame's overshoot forward. Three rows
                // turn on at 0, 0.3 and 0.6 s, and the reveal ends at 0.6 + 0.3 + 1.5 = 2.4 s.
                m_wait += m_nextRow < m_statsToAnimate.size() ? k_rowDelaySeconds : k_rowDelaySeconds + k_settleSeconds;
            } else if (m_statsToAnimate.empty() && m_nextRow == 0) {
                m_nextRow = 1;  // nothing changed: only the settling wait
                m_wait += k_settleSeconds;
            } else {
                m_revealing = false;
                m_animator.SetBool("StatsAnimating", false);
                m_didFinishAnimatingStats = true;
            }
        }
    }
    if (m_tapTimer <= k_tapLockSeconds) {
        // The frame that takes the timer past the lock still returns, so presses count from the
        // next Update.
        m_tapTimer += frameTime;
        return;
    }
    if (pressed) Advance();
}

void UILevelUpPopup::Skip() {
    m_didFinishAnimatingStats = true;
    m_animator.SetTrigger("Skip");
    m_animator.SetBool("StatsAnimating", false);
    m_revealing = false;
    for (ViewAnimator* row : m_statsToAnimate) {
        row->SetBool("On", true);
        row->SetTrigger("Skip");
    }
}

}  // namespace pitlune
