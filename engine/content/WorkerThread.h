#pragma once
// One background thread that runs jobs in the order they were posted: the file work the
// client keeps off its main thread (bundle reads, the catalogue's parse and cache writes,
// screenshot files). A job hands its result back by posting to the main thread itself; it
// captures values only, never the object that posted it. The destructor lets the jobs
// already posted finish (each is bounded file work) and joins the thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kiln::content {

class WorkerThread {
public:
    using Job = std::function<void()>;

    WorkerThread() : m_thread([this] { Loop(); }) {}
    ~WorkerThread() {
        {
            std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread; returns at once.
    void Post(Job job) {
        {
            std::lock_guard lock(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Forgets the jobs not started yet (the one running ends normally).
    void DropPending() {
        std::lock_guard lock(m_lock);
        m_jobs.clear();
    }

    // Jobs posted and not finished yet.
    std::size_t Pending() const {
        std::lock_guard lock(m_lock);
        return m_jobs.size() + (m_running ? 1 : 0);
    }

private:
    void Loop() {
        std::unique_lock lock(m_lock);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) return;  // stopping, and nothing left to do
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            lock.unlock();
            try {
                job();
            } catch (...) {
                // A job reports its own failures through what it posts back; nothing may
                // escape the thread.
            }
            lock.lock();
            m_running = false;
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;  // last: starts once the members above exist
};

}  // namespace kiln::content
