/*
 * Collects sample counts and times per named marker, with one mutex guarding the marker list and
 * the clock. A marker is registered once and from then on addressed by handle, which is its
 * position plus one. Each begin pushes a start time on the marker's stack and each end pops the
 * latest, so ends pair with the innermost open sample.
 */
#include "engine/Profiler.h"

#include <chrono>

namespace kiln {

Profiler& Profiler::Default() {
    static Profiler profiler;
    return profiler;
}

Profiler::Profiler(Clock clock) : m_clock(std::move(clock)) {}

// Runs with the mutex held, so a supplied clock must not call back into the profiler.
double Profiler::Now() const {
    if (m_clock) return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t Profiler::CreateMarker(std::string_view name, ProfilerCategory category) {
    std::lock_guard lock(m_mutex);
    // A known name returns its existing handle and keeps the category it was first given.
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].stats.name == name) return static_cast<uint32_t>(i + 1);
    }
    Marker marker;
    marker.stats.name = std::string(name);
    marker.stats.category = category;
    m_markers.push_back(std::move(marker));
    return static_cast<uint32_t>(m_markers.size());
}

// The caller must hold the mutex and drop the pointer before releasing it, since adding a marker
// can move the vector's elements.
Profiler::Marker* Profiler::Find(uint32_t handle) {
    return handle == 0 || handle > m_markers.size() ? nullptr : &m_markers[handle - 1];
}

void Profiler::BeginSample(uint32_t handle) {
    std::lock_guard lock(m_mutex);
    Marker* marker = Find(handle);
    if (!marker) return;
    marker->starts.push_back(Now());
    ++marker->stats.open;
}

void Profiler::EndSample(uint32_t handle) {
    std::lock_guard lock(m_mutex);
    Marker* marker = Find(handle);
    if (!marker || marker->starts.empty()) return;  // an end without a begin is ignored
    // With begins at 1 and 2 and ends at 3 and 5, the first end pops 2 and adds no time; the
    // second pops 1 and adds 4 seconds. Both count as samples.
    const double start = marker->starts.back();
    marker->starts.pop_back();
    --marker->stats.open;
    ++marker->stats.samples;
    // A nested sample of the same marker is inside its outer one's time already.
    if (marker->starts.empty()) marker->stats.totalSeconds += Now() - start;
}

std::optional<ProfilerMarkerStats> Profiler::Stats(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (const Marker& marker : m_markers) {
        if (marker.stats.name == name) return marker.stats;
    }
    return std::nullopt;
}

void Profiler::ClearStats() {
    std::lock_guard lock(m_mutex);
    for (Marker& marker : m_markers) {
        marker.stats.samples = 0;
        marker.stats.totalSeconds = 0.0;
        // Running samples keep their start times, so their later ends still find a match.
        marker.stats.open = static_cast<int32_t>(marker.starts.size());
    }
}

void Profiler::SetClock(Clock clock) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

}  // namespace kiln
