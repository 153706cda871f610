#pragma once
// The matchmaking manager's own host look-ups, when the game gives it no worker: a small fixed
// set of threads, owned by the manager and joined when it goes, taking look-ups from a bounded
// queue. A look-up whose resolver hangs holds one thread; the next look-up goes to another, or
// waits; a look-up posted when the queue is full is refused, and the caller fails it at once.
// A waiting look-up whose caller has gone by the time a thread takes it is skipped; look-ups
// still waiting when the set is destroyed are dropped. Destroying the set waits for the
// look-ups in progress (a system resolver gives up on its own).
//
// Waking a parked thread costs the waker a system call and a wake-up of another processor
// (tens of microseconds on a phone's frame). `Expect`, called where a matchmake reply arrives
// (the backend client's receiving thread), tells the set a look-up is coming: an idle thread
// wakes there and watches for the job a while, so the frame that posts it wakes no one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace QZSimulation {

class HostLookups {
public:
    // How long a thread told of a look-up watches for it, and how often it looks.
    static constexpr std::chrono::milliseconds k_watchFor{500};
    static constexpr std::chrono::milliseconds k_watchStep{2};

    // `threads` at least 1; `waiting` the most look-ups queued behind busy threads.
    HostLookups(std::size_t threads, std::size_t waiting);
    ~HostLookups();
    HostLookups(const HostLookups&) = delete;
    HostLookups& operator=(const HostLookups&) = delete;

    // Any thread: a look-up is about to be posted.
    void Expect();
    // Queues a look-up for the first free thread; it runs only while `owner` lives. False (the
    // job dropped) when the queue holds its most.
    bool Post(std::weak_ptr<void> owner, std::function<void()> job);

    std::size_t Threads() const { return m_threads.size(); }
    std::size_t MostWaiting() const { return m_mostWaiting; }

private:
    struct Job {
        std::weak_ptr<void> owner;
        std::function<void()> run;
    };
    void Run();

    const std::size_t m_mostWaiting;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::size_t m_idle = 0;
    std::size_t m_watching = 0;  // idle threads that look for a job without being woken
    std::chrono::steady_clock::time_point m_expectUntil{};
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace QZSimulation
