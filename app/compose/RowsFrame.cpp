#include "app/compose/RowsFrame.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>

namespace pitlune::rows {

uint64_t FrameWakeups::After(double seconds, std::function<void()> wake) {
    const uint64_t handle = m_nextHandle++;
    m_entries.push_back({handle, m_now() + std::max(0.0, seconds), std::move(wake)});
    return handle;
}

void FrameWakeups::Cancel(uint64_t handle) {
    std::erase_if(m_entries, [handle](const Entry& entry) { return entry.handle == handle; });
}

void FrameWakeups::Poll() {
    if (m_entries.empty()) return;
    const double now = m_now();
    // What is due now, earliest first (equals in the order asked). A wake asked for meanwhile
    // waits for the next frame, so one that keeps asking again at once can't hold the frame.
    m_due.clear();
    for (const Entry& entry : m_entries) {
        if (entry.due <= now) m_due.emplace_back(entry.due, entry.handle);
    }
    std::stable_sort(m_due.begin(), m_due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [due, handle] : m_due) {
        auto entry = std::find_if(m_entries.begin(), m_entries.end(), [handle](const Entry& e) { return e.handle == handle; });
        if (entry == m_entries.end()) continue;  // cancelled by an earlier wake
        std::function<void()> wake = std::move(entry->wake);
        m_entries.erase(entry);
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
