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
            [[fallthrough]];
        case Phase::Counting:
            if (m_clock < m_settings.duration) {
                const float t = m_settings.duration > 0.0f ? std::clamp(m_clock / m_settings.duration, 0.0f, 1.0f) : 1.0f;
                Write(m_from + static_cast<int64_t>(static_cast<double>(m_to - m_from) * static_cast<double>(t)));
                m_clock += deltaTime;
                return;
            }
            Write(m_to);
            if (m_hooks.stateTrigger) m_hooks.stateTrigger();
            m_clock = 0.0f;
            m_phase = Phase::Hold;
            return;
        case Phase::Hold:
            m_clock += deltaTime;
            if (m_clock < m_settings.hold) return;
            m_phase = Phase::Idle;
            if (m_hooks.updateLastDisplayedPoints) m_hooks.updateLastDisplayedPoints(m_to);
            return;
    }
}

float SprintBarShare(int64_t min, int64_t goal, int64_t points) {
    if (min == goal) return 0.0f;
    const double share = static_cast<double>(points - min) / static_cast<double>(goal - min);
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

}  // namespace pitlune
