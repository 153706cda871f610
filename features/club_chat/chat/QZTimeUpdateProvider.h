#pragma once
// Minute ticks for the posted-time labels: a restart notifies every observer at once with the
// server time and then again after every interval, until stopped. Observers stay registered
// (in order of addition) across restarts. Main thread only.

#include "app/game/ICurrentTimeProvider.h"
#include "base/DateTime.h"
#include "base/TimeSpan.h"
#include "foundation/ICoroutineScheduler.h"

#include <functional>
#include <vector>

namespace Quarn::Clubs::Chat {

class ITimeUpdateObserver {
public:
    virtual ~ITimeUpdateObserver() = default;
    virtual void OnTimeUpdate(base::DateTime time) = 0;
};

class QZTimeUpdateProvider {
public:
    QZTimeUpdateProvider(const pitlune::ICurrentTimeProvider& time, pitlune::ICoroutineScheduler& scheduler,
                         base::TimeSpan interval)
        : m_time(time), m_scheduler(scheduler), m_interval(interval) {}
    ~QZTimeUpdateProvider() { StopTimeUpdate(); }

    std::function<base::DateTime()> CurrentTimeGetter() const {
        return [time = &m_time] { return time->Now(); };
    }
    void RestartTimeUpdate();
    void StopTimeUpdate();
    void AddObserver(ITimeUpdateObserver* observer) {
        if (observer != nullptr) m_observers.push_back(observer);
    }
    bool RemoveObserver(ITimeUpdateObserver* observer);
    void Notify(base::DateTime time);

private:
    static kiln::Task Ticks(QZTimeUpdateProvider* self);

    const pitlune::ICurrentTimeProvider& m_time;
    pitlune::ICoroutineScheduler& m_scheduler;
    base::TimeSpan m_interval;
    std::vector<ITimeUpdateObserver*> m_observers;
    kiln::Coroutine m_task;
};

}  // namespace Quarn::Clubs::Chat
