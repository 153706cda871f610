/*
 * Picks the compass points of a track, runs the countdown that ends qualifying and clamps the lap
 * counter. The countdown polls the race to attach and detach itself; between server messages its
 * bar runs down by frame time, and each lower server count pulls it back into step.
 */
#include "race/live/scene/QualifyingPresentation.h"

#include <algorithm>
#include <cmath>

namespace QZSimulation {

CompassMarkers CompassMarkers::Place(const std::vector<HVector3>& points) {
    CompassMarkers m;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        const HVector3& p = points[i];
        if (m.north < 0 || p.z > points[static_cast<std::size_t>(m.north)].z) m.north = index;
        if (m.east < 0 || p.x > points[static_cast<std::size_t>(m.east)].x) m.east = index;
        if (m.south < 0 || p.z < points[static_cast<std::size_t>(m.south)].z) m.south = index;
        if (m.west < 0 || p.x < points[static_cast<std::size_t>(m.west)].x) m.west = index;
    }
    return m;
}

void QualifyingCountdown::Update(float dt) {
    const bool race = m_services.raceExists && m_services.raceExists();
    const bool before = race && m_services.beforeRaceCountdown && m_services.beforeRaceCountdown();
    if (!m_attached && before) {
        m_attached = true;
        m_countdown = m_total;
        m_lastServerCount = static_cast<int32_t>(std::ceil(m_total));
        Refresh();
    } else if (m_attached && !before) {
        Detach();
        return;
    }
    if (!m_attached) return;
    // The bar may run at most one count ahead of the server: after a count of 5 it falls from 5 to
    // about 4, then waits for the next message.
    if (m_countdown > static_cast<float>(m_lastServerCount - 1)) {
        m_fill = m_total > 0.0f ? std::clamp(m_countdown / m_total, 0.0f, 1.0f) : 0.0f;
        m_countdown -= dt;
    }
}

void QualifyingCountdown::OnQualifyFinishCountdown(int32_t count) {
    // Repeated or late higher counts are dropped, so the number only goes down and the sound plays
    // once for each count.
    if (!m_attached || count >= m_lastServerCount) return;
    m_lastServerCount = count;
    if (count <= 3 && m_services.playCountdownSound) m_services.playCountdownSound();
    Refresh();
    m_countdown = static_cast<float>(count);
}

void QualifyingCountdown::Detach() {
    m_attached = false;
    m_countdown = m_total;
    m_lastServerCount = 0;
    Refresh();
    m_fill = 0.0f;
}

void QualifyingCountdown::Refresh() {
    if (m_services.setText) m_services.setText(std::to_string(m_lastServerCount));
}

int32_t LapCounterCurrent(int32_t highestLap, int32_t lapCount) {
    // This bound is tested first, so lap 0 of 0 still gives 1.
    if (highestLap < 1) return 1;
    if (highestLap > lapCount) return lapCount;
    return highestLap;
}

}  // namespace QZSimulation
