/*
 * The rows compare each new list of ids with the previous one to mark newcomers. The sync loop is
 * a polled timer: Update must be called regularly, fires a request once the due time is reached,
 * then waits for the callback before setting the next due time.
 */
#include "features/race_events/ui/SprintEventScreen.h"

#include <algorithm>

namespace pitlune {

bool SprintParticipantRows::Refresh(const std::vector<std::string>& orderedIds, bool hasPlayedInitialUnlockAnimation) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        SprintRowView row;
        if (i < orderedIds.size()) {
            const bool seen = std::find(m_shownLast.begin(), m_shownLast.end(), orderedIds[i]) != m_shownLast.end();
            row.filled = true;
            row.participant = static_cast<int32_t>(i);
            // Until the initial animation has played, every filled row counts as new, even if its
            // id was shown before.
            row.isNew = !(hasPlayedInitialUnlockAnimation && seen);
            row.reset = row.isNew;
        }
        m_rows[i] = row;
    }
    m_shownLast = orderedIds;
    return !hasPlayedInitialUnlockAnimation;
}

void SprintSyncLoop::Start() {
    Stop();
    if (m_services.eventEnded && m_services.eventEnded()) return;
    m_phase = Phase::InitialDelay;
    m_due = m_services.now() + m_initialDelay;
}

void SprintSyncLoop::Stop() {
    m_phase = Phase::Idle;
    ++m_generation;  // a sync still in flight no longer restarts the loop
}

void SprintSyncLoop::Loop() {
    if (m_services.eventEnded && m_services.eventEnded()) {
        m_phase = Phase::Idle;
        return;
    }
    m_phase = Phase::Waiting;
    m_due = m_services.lastSyncTimestamp() + m_interval;
}

void SprintSyncLoop::Update() {
    if (m_phase == Phase::Idle || m_phase == Phase::InFlight) return;
    if (m_services.now() < m_due) return;
    if (m_phase == Phase::InitialDelay) {
        Loop();
        // If the interval since the last sync has already passed, the request goes out in this
        // same Update.
        if (m_phase != Phase::Waiting || m_services.now() < m_due) return;
    }
    // Set before the request, because a callback that runs at once must find InFlight to schedule
    // the next wait.
    m_phase = Phase::InFlight;
    ++m_requests;
    const int32_t generation = m_generation;
    m_services.requestSync([this, generation] {
        if (generation == m_generation && m_phase == Phase::InFlight) Loop();
    });
}

}  // namespace pitlune
