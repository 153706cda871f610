#pragma once
// The state of an animated trophy bar, without its widgets: which bar it shows (the milestone
// the player last saw, or the bonus bank's buck), the value it fills towards and the per-frame
// fill. The screen's widget draws current/maximum and the label.

#include "features/progression/pit_pass/PitPass.h"

#include <functional>

namespace QZ::PitPass {

class TrophyBar {
public:
    enum class State { Idle, Animating };
    enum class Content { Milestones, Bucks };

    // The easing of one fill (0..1 to 0..1); linear when empty.
    std::function<float(float)> curve;
    // Raised when a fill reaches a milestone the pass had newly reached.
    std::function<void()> onMilestoneBarFull;

    // The animated refresh: from what the player last saw towards the live state.
    void Refresh(const PitPass& pass);
    // Refreshes and starts the bar where the player left it (the cache's last seen value).
    void SetBarValueToLastSeen(const PitPass& pass);
    // The live state at once, without a fill (the skip popup's bar before the skip).
    void OverrideRefresh(const PitPass& pass);
    // The owner starts a fill from where the bar stands.
    void SetBarToAnimate() { m_state = State::Animating; }
    // One frame; a hidden bar does not move.
    void Update(const PitPass& pass, float deltaSeconds, bool visible);

    State BarState() const { return m_state; }
    Content BarContent() const { return m_content; }
    float Current() const { return m_current; }
    float Target() const { return m_target; }
    float Maximum() const { return m_maximum; }
    int32_t MilestoneLabel() const { return m_milestoneLabel; }
    bool ReachedNewMilestone = false;

private:
    static bool Same(float a, float b);

    State m_state = State::Idle;
    Content m_content = Content::Milestones;
    float m_current = 0.0f;
    float m_target = 0.0f;
    float m_maximum = 1.0f;
    int32_t m_milestoneLabel = 0;
    float m_currentTime = 0.0f;
    float m_remainingFill = 0.0f;
    float m_barTimeToFill = 1.0f;
};

}  // namespace QZ::PitPass
