#include "race/live/matchmaking/HostLookups.h"

#include <algorithm>
#include <utility>

namespace QZSimulation {

HostLookups::HostLookups(std::size_t threads, std::size_t waiting) : m_mostWaiting(waiting) {
    const std::size_t count = std::max<std::size_t>(threads, 1);
    // A thread counts as free from the start, before it first runs.
    m_idle = count;
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) m_threads.emplace_back([this] { Run(); });
}

HostLookups::~HostLookups() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void HostLookups::Expect() {
    bool watching = false;
    {
        std::lock_guard lock(m_mutex);
        m_expectUntil = std::chrono::steady_clock::now() + k_watchFor;
        watching = m_watching > 0;
    }
    if (!watching) m_wake.notify_one();
}

bool HostLookups::Post(std::weak_ptr<void> owner, std::function<void()> job) {
    bool watching = false;
    {
        std::lock_guard lock(m_mutex);
        // A job that finds an idle thread does not wait; the others count against the queue.
        const std::size_t waitingAfter = m_jobs.size() + 1 > m_idle ? m_jobs.size() + 1 - m_idle : 0;
        if (waitingAfter > m_mostWaiting) return false;
        m_jobs.push_back(Job{std::move(owner), std::move(job)});
        watching = m_watching > 0;
    }
    // A watching thread finds the job within its step; a parked one is woken, once the lock is
    // free, so it does not wake only to wait for the frame's lock.
    if (!watching) m_wake.notify_one();
    return true;
}

void HostLookups::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (m_jobs.empty() && !m_stopping) {
            const bool watch = std::chrono::steady_clock::now() < m_expectUntil;
            if (watch) {
                ++m_watching;
                m_wake.wait_for(lock, k_watchStep);
                --m_watching;
            } else {
                m_wake.wait(lock);
            }
        }
        if (m_stopping) return;
        --m_idle;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        if (auto owner = job.owner.lock()) {
            job.run();
        }
        job = {};
        lock.lock();
        ++m_idle;
    }
}

}  // namespace QZSimulation
