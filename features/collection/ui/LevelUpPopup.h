#pragma once
// The level-up popup's reveal: after the upgrade the changed stat rows turn on one after another
// (0.3 s apart, then 1.5 s to settle); a press in the first 0.3 s of the reveal is ignored, the
// first press after skips the reveal, the next one finishes (closes). Back does the same
// without the lock. Time comes in through Update, so a virtual clock drives it.

#include "ui/widgets/ViewAnimator.h"

#include <functional>
#include <vector>

namespace pitlune {

class UILevelUpPopup {
public:
    static constexpr float k_tapLockSeconds = 0.3f;
    static constexpr float k_rowDelaySeconds = 0.3f;
    static constexpr float k_settleSeconds = 1.5f;

    struct StatRow {
        ViewAnimator animator;  // "On", "Skip"
        bool didChange = false;
    };

    explicit UILevelUpPopup(std::function<void()> close) : m_close(std::move(close)) {}
    ViewAnimator m_animator;  // "Start", "Skip", "Finish", "TransitionOut"; "StatsAnimating"
    std::vector<StatRow> m_allStats;

    void Begin();
    void OnHasTransitionedIn() { m_animator.SetTrigger("Start"); }
    // Animation events of the popup's clips.
    void AnimateStatBars();
    void AnimationFinish() {
        if (m_close) m_close();
    }
    // One frame; `pressed` is a press of the primary pointer in it.
    void Update(float frameTime, bool pressed);
    void OnBackButton() { Advance(); }
    void Skip();
    void Finish() { m_animator.SetTrigger("Finish"); }

    bool DidFinishAnimatingStats() const { return m_didFinishAnimatingStats; }

private:
    void Advance() { m_didFinishAnimatingStats ? Finish() : Skip(); }

    std::function<void()> m_close;
    std::vector<ViewAnimator*> m_statsToAnimate;
    float m_tapTimer = 0.0f;
    bool m_didFinishAnimatingStats = false;
    // The reveal task: the next row to turn on and the time until it.
    bool m_revealing = false;
    std::size_t m_nextRow = 0;
    float m_wait = 0.0f;
};

}  // namespace pitlune
