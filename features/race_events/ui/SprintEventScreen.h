#pragma once
// The sprint race event screen: its participant rows with the marks of rows new since the rows
// shown last, and the sync loop that asks the manager for one sync per interval counted from the
// manager's last completed sync (on the server's clock, stepped by the frame).

#include "base/DateTime.h"
#include "base/TimeSpan.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct SprintRowView {
    bool filled = false;
    bool isNew = false;
    bool reset = false;   // the row's animator trigger "Reset" (new rows)
    int32_t participant = -1;
};

class SprintParticipantRows {
public:
    explicit SprintParticipantRows(int32_t rows) : m_rows(static_cast<size_t>(rows)) {}
    // The ids shown when the screen receives its data.
    void SetShownLast(std::vector<std::string> ids) { m_shownLast = std::move(ids); }
    // Every new ordered list: a participant is new unless the initial animation was played and it
    // was among the rows shown last. Returns true when this call played the initial animation.
    bool Refresh(const std::vector<std::string>& orderedIds, bool hasPlayedInitialUnlockAnimation);
    const std::vector<SprintRowView>& Rows() const { return m_rows; }
    // Medal i shows when a participant stands at place i (of three).
    static bool MedalShown(size_t place, size_t participants) { return place < participants; }

private:
    std::vector<SprintRowView> m_rows;
    std::vector<std::string> m_shownLast;
};

class SprintSyncLoop {
public:
    struct Services {
        std::function<base::DateTime()> now;
        std::function<base::DateTime()> lastSyncTimestamp;
        std::function<bool()> eventEnded;
        // Calls back on success and on failure alike.
        std::function<void(std::function<void()> done)> requestSync;
    };
    SprintSyncLoop(Services services, base::TimeSpan initialDelay, base::TimeSpan interval)
        : m_services(std::move(services)), m_initialDelay(initialDelay), m_interval(interval) {}

    // Transitioned in: the loop starts after the initial delay unless the event has ended.
    void Start();
    // Transition out: the start-up delay and the loop stop.
    void Stop();
    void Update();
    bool Running() const { return m_phase != Phase::Idle; }
    int32_t Requests() const { return m_requests; }

private:
    enum class Phase { Idle, InitialDelay, Waiting, InFlight };
    void Loop();

    Services m_services;
    base::TimeSpan m_initialDelay;
    base::TimeSpan m_interval;
    Phase m_phase = Phase::Idle;
    base::DateTime m_due;
    int32_t m_generation = 0;
    int32_t m_requests = 0;
};

}  // namespace pitlune
