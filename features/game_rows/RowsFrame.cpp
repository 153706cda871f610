/*
 * Gives the game's rows per-frame callbacks and delayed wake-ups, driven by one component on the
 * game object. Each update runs the callbacks first and then polls the game clock and the
 * real-time clock, which exist only once something has asked for them.
 */
#include "features/game_rows/RowsFrame.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>

namespace pitlune::rows {

uint64_t FrameWakeups::After(double seconds, std::function<void()> wake) {
    const uint64_t handle = m_nextHandle++;
    // Stored as an absolute time on this clock: 2 seconds asked for at 10 is due at 12. A negative
    // delay counts as zero.
    m_entries.push_back({handle, m_now() + std::max(0.0, seconds), std::move(wake)});
    return handle;
}

void FrameWakeups::Cancel(uint64_t handle) {
    std::erase_if(m_entries, [handle](const Entry& entry) { return entry.handle == handle; });
}

void FrameWakeups::Poll() {
    if (m_entries.empty()) return;
    const double now = m_now();
    // One at a time, earliest first: a wake may add or cancel others.
    while (true) {
        auto due = std::min_element(m_entries.begin(), m_entries.end(),
                                    [](const Entry& a, const Entry& b) { return a.due < b.due; });
        if (due == m_entries.end() || due->due > now) return;
        // The callback is moved out and its entry erased before the call, because a wake that adds
        // or cancels entries would invalidate the iterator.
        std::function<void()> wake = std::move(due->wake);
        m_entries.erase(due);
        if (wake) wake();
    }
}

FeatureRowsFrame& FeatureRowsFrame::On(kiln::GameObject& game) {
    if (FeatureRowsFrame* frame = game.GetComponent<FeatureRowsFrame>()) return *frame;
    return game.AddComponent<FeatureRowsFrame>();
}

const std::shared_ptr<FrameWakeups>& FeatureRowsFrame::GameClock() {
    if (!m_gameClock) {
        // The engine outlives the game and the rows that hold the clock.
        m_gameClock = std::make_shared<FrameWakeups>([engine = &GetEngine()] { return engine->GetTime().GetTimeAsDouble(); });
    }
    return m_gameClock;
}

const std::shared_ptr<FrameWakeups>& FeatureRowsFrame::RealClock() {
    if (!m_realClock) {
        m_realClock = std::make_shared<FrameWakeups>(
            [engine = &GetEngine()] { return engine->GetTime().GetRealtimeSinceStartupAsDouble(); });
    }
    return m_realClock;
}

void FeatureRowsFrame::Update() {
    for (const auto& update : m_perFrame) update();
    if (m_gameClock) m_gameClock->Poll();
    if (m_realClock) m_realClock->Poll();
}

}  // namespace pitlune::rows
