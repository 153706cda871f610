/*
 * Redraw decides whether the label needs a count-up, and Update then carries it through a delay,
 * the counting and a hold, calling a hook at the end of each. The remaining functions are
 * stateless mappings for the home button: state to trigger, details and event state, dates to a
 * timer, and points to a bar share.
 */
#include "features/race_events/ui/SprintPointsCountUp.h"

#include <algorithm>

namespace pitlune {

void SprintPointsCountUp::Write(int64_t points) {
    m_label = std::to_string(points) + "/" + std::to_string(m_goal);
}

void SprintPointsCountUp::Redraw(int64_t points, int64_t goal, bool buttonActive) {
    Stop();
    if (!buttonActive) return;
    m_goal = goal;
    // Without the hook the count starts from 0.
    const int64_t shown = m_hooks.lastDisplayedPoints ? m_hooks.lastDisplayedPoints() : 0;
    if (points == shown) {
        Write(points);
        return;
    }
    m_from = shown;
    m_to = points;
    m_clock = 0.0f;
    m_phase = Phase::Delay;
}

void SprintPointsCountUp::Update(float deltaTime) {
    switch (m_phase) {
        case Phase::Idle: return;
        case Phase::Delay:
            m_clock += deltaTime;
            if (m_clock < m_settings.startDelay) return;
            if (m_hooks.collect) m_hooks.collect();
            m_clock = 0.0f;
            m_phase = Phase::Counting;
            // Falls through so the starting value is written in the same Update that ends the
            // delay.
            [[fallthrough]];
        case Phase::Counting:
            if (m_clock < m_settings.duration) {
                const float t = m_settings.duration > 0.0f ? std::clamp(m_clock / m_settings.duration, 0.0f, 1.0f) : 1.0f;
                // From 100 to 250, halfway through gives 175; fractions are cut, so 0 to 5 gives
                // 2. The clock advances after the write, so the first value is the exact start.
                Write(m_from + static_cast<int64_t>(static_cast<double>(m_to - m_from) * static_cast<double>(t)));
                m_clock += deltaTime;
                return;
            }
            // Writes the target itself, so the final label does not depend on rounding or frame
            // length.
            Write(m_to);
            if (m_hooks.stateTrigger) m_hooks.stateTrigger();
            m_clock = 0.0f;
            m_phase = Phase::Hold;
            return;
        case Phase::Hold:
            m_clock += deltaTime;
            if (m_clock < m_settings.hold) return;
            m_phase = Phase::Idle;
            // Reported only after the hold, so a Redraw that interrupts the count starts again
            // from the old value. The phase is already Idle, so a Redraw from inside the hook is
            // not overwritten.
            if (m_hooks.updateLastDisplayedPoints) m_hooks.updateLastDisplayedPoints(m_to);
            return;
    }
}

const char* SprintHomeTrigger(SprintHomeButtonState state) {
    switch (state) {
        case SprintHomeButtonState::NotEnrolled: return "NotEnrolled";
        case SprintHomeButtonState::Enrolled: return "Enrolled";
        case SprintHomeButtonState::RewardsClaimable: return "RewardsClaimable";
    }
    return "";
}

SprintHomeDetails SprintHomeDetailsOf(SprintHomeButtonState state) {
    switch (state) {
        case SprintHomeButtonState::NotEnrolled: return SprintHomeDetails::Date;
        case SprintHomeButtonState::Enrolled: return SprintHomeDetails::Both;
        case SprintHomeButtonState::RewardsClaimable: return SprintHomeDetails::None;
    }
    return SprintHomeDetails::None;
}

EventButtonState SprintHomeEventState(bool featureEnabled, bool canParticipate, bool hasEventModel,
                                      SprintHomeButtonState state) {
    // These checks come first: even claimable rewards show as Disabled when the feature is off or
    // there is no event model.
    if (!featureEnabled || !canParticipate || !hasEventModel) return EventButtonState::Disabled;
    switch (state) {
        case SprintHomeButtonState::NotEnrolled: return EventButtonState::Open;
        case SprintHomeButtonState::Enrolled: return EventButtonState::Participating;
        case SprintHomeButtonState::RewardsClaimable: return EventButtonState::PendingReward;
    }
    return EventButtonState::Disabled;  // "Unsupported state: {0}"
}

SprintHomeTimer SprintHomeTimerFor(base::DateTime now, base::DateTime start, base::DateTime end) {
    // Each boundary belongs to the later period: at exactly start the timer runs to the end, and
    // at exactly end it is off.
    if (now < start) return SprintHomeTimer::ToStart;
    if (now < end) return SprintHomeTimer::ToEnd;
    return SprintHomeTimer::Off;
}

float SprintBarShare(int64_t min, int64_t goal, int64_t points) {
    // Avoids dividing by zero for an empty range. Otherwise, with min 100 and goal 300, 150 points
    // give 0.25, 50 give 0 and 400 give 1.
    if (min == goal) return 0.0f;
    const double share = static_cast<double>(points - min) / static_cast<double>(goal - min);
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

}  // namespace pitlune
