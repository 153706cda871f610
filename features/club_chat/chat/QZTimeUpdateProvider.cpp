/*
 * Tells observers the current time once per interval from a coroutine that Restart starts and Stop
 * ends, with the task handle recording whether one is running.
 */
#include "features/club_chat/chat/QZTimeUpdateProvider.h"

#include "engine/Task.h"

#include <algorithm>

namespace Quarn::Clubs::Chat {

kiln::Task QZTimeUpdateProvider::Ticks(QZTimeUpdateProvider* self) {
    while (true) {
        const base::DateTime now = self->m_time.Now();
        self->Notify(now);
        // Counted from the time read before Notify, and missed intervals are not made up: with a
        // 60 s interval and a tick at 0, a check first made at 150 notifies once and sets the next
        // for 210.
        const base::DateTime next = now + self->m_interval;
        const pitlune::ICurrentTimeProvider* time = &self->m_time;
        co_await kiln::WaitUntil([time, next] { return time->Now() >= next; });
    }
}

void QZTimeUpdateProvider::RestartTimeUpdate() {
    // Without this a second restart would leave two loops notifying the same observers.
    StopTimeUpdate();
    m_task = m_scheduler.Start(Ticks(this));
}

void QZTimeUpdateProvider::StopTimeUpdate() {
    if (m_task.IsEmpty()) return;
    m_scheduler.Stop(m_task);
    // Clearing the handle makes a repeated stop do nothing.
    m_task = {};
}

bool QZTimeUpdateProvider::RemoveObserver(ITimeUpdateObserver* observer) {
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end()) return false;
    m_observers.erase(it);
    return true;
}

void QZTimeUpdateProvider::Notify(base::DateTime time) {
    const std::vector<ITimeUpdateObserver*> observers = m_observers;  // an observer may remove itself
    for (ITimeUpdateObserver* observer : observers) observer->OnTimeUpdate(time);
}

}  // namespace Quarn::Clubs::Chat
