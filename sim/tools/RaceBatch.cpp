#include "sim/tools/RaceBatch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include <time.h>

namespace QZSimulation::MetricsTool {

namespace {

// The batch's shared state; every member is guarded by m_mutex, and a worker holds it only to
// pick a slice and to hand one back, never while a race is stepped.
class Scheduler {
public:
    Scheduler(std::size_t count, std::size_t workers, const RaceBatch::Start& start, const RaceBatch::Finished& finished,
              std::stop_token stop, const std::vector<int64_t>& expected)
        : m_count(count),
          m_window(workers > 1 ? workers * RaceBatch::k_finalWindowPerWorker : 1),
          m_start(start),
          m_finished(finished),
          m_stop(std::move(stop)),
          m_paces(workers),
          m_slots(count),
          m_order(count) {
        for (std::size_t i = 0; i < count; ++i) {
            m_order[i] = i;
            if (expected.size() == count) m_slots[i].expected = expected[i];
        }
        // Longest first; races expected alike keep their order.
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](std::size_t a, std::size_t b) { return m_slots[a].expected > m_slots[b].expected; });
    }

    // The loop of worker 0 .. workers - 1.
    void Work(std::size_t worker) {
        std::size_t index = 0;
        int64_t updates = 0;
        bool kept = false;
        for (;;) {
            if (!kept) {
                std::unique_lock lock(m_mutex);
                if (!TakeSlice(lock, worker, index, updates)) return;
            }
            kept = StepSlice(worker, index, updates);
        }
    }

    std::vector<RaceBatch::Failure> Failures() {
        std::sort(m_failures.begin(), m_failures.end(),
                  [](const RaceBatch::Failure& a, const RaceBatch::Failure& b) { return a.Index < b.Index; });
        return std::move(m_failures);
    }
    bool Unfinished() const { return m_done < m_count; }
    const RaceBatch::Counts& Counts() const { return m_counts; }

private:
    using Clock = std::chrono::steady_clock;

    // How much the machine holds a worker back: the time its recent slices took over the
    // processor time its thread got in them (1 when it had a processor to itself, 2 when it
    // shared one with another process), each slice counting half as much as the one after it,
    // so that the figure follows the machine as other processes come and go. Races that cost
    // more per update leave it alone.
    struct Pace {
        double seconds = 0.0;
        double cpuSeconds = 0.0;
        bool Measured() const { return cpuSeconds > 0.0; }
        double HeldBack() const { return seconds / cpuSeconds; }
    };

    // A worker counts as slow once it is held back a quarter more than the middle worker, or
    // than a worker with a processor of its own, whichever is more.
    static constexpr double k_slowRatio = 1.25;

    static double ThreadCpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    static constexpr std::size_t k_noWorker = std::numeric_limits<std::size_t>::max();

    struct Slot {
        std::unique_ptr<RaceBatch::Race> race;
        int64_t updates = 0;
        int64_t expected = 0;
        std::size_t started = 0;  // its place in the starting order
        std::size_t worker = k_noWorker;  // the worker of its last slice
        bool running = false;

        // Negative once the race has outrun its expectation; with no expectations, the fewer
        // updates taken, the more left.
        int64_t Left() const { return expected - updates; }
    };

    // The updates of a slice: a quarter of a race or so while many races remain, a millisecond or
    // two of one in the final window, where the workers end within a slice of each other, and
    // half that for a race at its expected end.
    int64_t SliceUpdates(bool final, const Slot& slot) const {
        if (!final || m_window <= 1) return RaceBatch::k_updatesPerSlice;
        return AtItsEnd(slot) ? RaceBatch::k_endUpdatesPerSlice : RaceBatch::k_finalUpdatesPerSlice;
    }

    // A race of the final window within its last few slices by its expectation. Near their ends
    // the races change workers at a smaller lead, so that the last races of the batch, which
    // then each have a worker of their own, have as little left as may be and end together
    // however the machine holds a worker back. Earlier in the window they change at the larger
    // lead, and so less often: a race that changes workers finds its state in no cache.
    static bool AtItsEnd(const Slot& slot) {
        return slot.expected > 0 && slot.Left() <= RaceBatch::k_endUpdates;
    }

    // How much a worker is held back to be slow, from the workers measured so far (none is
    // slow until two are measured). By the middle worker, so that up to half of them can be.
    double SlowPace() const {
        m_measured.clear();
        for (const Pace& pace : m_paces) {
            if (pace.Measured()) m_measured.push_back(pace.HeldBack());
        }
        if (m_measured.size() < 2) return std::numeric_limits<double>::infinity();
        const auto middle = m_measured.begin() + static_cast<std::ptrdiff_t>((m_measured.size() - 1) / 2);
        std::nth_element(m_measured.begin(), middle, m_measured.end());
        return std::max(*middle, 1.0) * k_slowRatio;
    }

    // In the final window a worker that the machine holds back (another process shares its
    // processor) would hold back whichever race it steps, and the race it keeps is the one
    // furthest behind: the batch would end when that worker ends it, the others idle. So a slow
    // worker keeps no race, steps the race in progress furthest ahead, and steps none once the
    // races left are no more than the other workers, each of which can then run one alone.
    bool Slow(std::size_t worker) const {
        if (m_window <= 1 || !m_paces[worker].Measured()) return false;
        return m_paces[worker].HeldBack() > SlowPace();
    }

    // The workers not slow: those not measured yet count with them.
    std::size_t QuickWorkers() const {
        const double slow = SlowPace();
        std::size_t quick = 0;
        for (const Pace& pace : m_paces) {
            if (!pace.Measured() || pace.HeldBack() <= slow) ++quick;
        }
        return quick;
    }

    // Waits until there is a slice to step (true, with its race and updates) or the batch is
    // over (false).
    bool TakeSlice(std::unique_lock<std::mutex>& lock, std::size_t worker, std::size_t& index, int64_t& updates) {
        for (;;) {
            if (!m_failures.empty() || m_done == m_count) return false;
            if (m_stop.stop_requested()) {
                m_changed.notify_all();
                return false;
            }
            const bool final = m_count - m_done <= m_window;
            const bool slow = final && Slow(worker);
            if (slow && m_count - m_done <= QuickWorkers()) {
                m_changed.wait(lock);
                continue;
            }
            const std::optional<std::size_t> idle = IdleRace(final, slow);
            const bool canStart = m_next < m_count;
            // In the final window every race starts at once; before it, a race starts only when
            // every race in progress has a worker.
            if (canStart && (final || !idle)) {
                index = m_order[m_next];
                m_slots[index].started = m_next++;
                m_inProgress.push_back(index);
                m_slots[index].running = true;
                updates = SliceUpdates(final, m_slots[index]);
                return true;
            }
            if (idle) {
                index = *idle;
                m_slots[index].running = true;
                updates = SliceUpdates(final, m_slots[index]);
                return true;
            }
            m_changed.wait(lock);
        }
    }

    // The race in progress that no worker steps: the first started, or in the final window the
    // one with the most updates left (of those alike, the first started), or for a slow worker
    // the one with the fewest.
    std::optional<std::size_t> IdleRace(bool final, bool slow = false) const {
        std::optional<std::size_t> best;
        for (const std::size_t i : m_inProgress) {
            if (m_slots[i].running) continue;
            if (!best) {
                best = i;
                continue;
            }
            const Slot& a = m_slots[i];
            const Slot& b = m_slots[*best];
            const bool earlier = a.started < b.started;
            const bool behind = slow ? a.Left() < b.Left() : a.Left() > b.Left();
            if (final ? (behind || (a.Left() == b.Left() && earlier)) : earlier) best = i;
        }
        return best;
    }

    // Steps one slice of the race; true when the worker goes on with the same race, whose state
    // its processor's caches still hold.
    bool StepSlice(std::size_t worker, std::size_t index, int64_t& updates) {
        Slot& slot = m_slots[index];
        bool over = false;
        std::unique_ptr<RaceBatch::Race> ended;
        Clock::duration took{};
        double cpuSeconds = 0.0;
        try {
            if (!slot.race) slot.race = m_start(index);
            if (m_window > 1) {
                // Only a batch with a final window asks which workers are slow.
                const Clock::time_point begun = Clock::now();
                const double cpuBegun = ThreadCpuSeconds();
                over = slot.race->Advance(updates);
                cpuSeconds = ThreadCpuSeconds() - cpuBegun;
                took = Clock::now() - begun;
            } else {
                over = slot.race->Advance(updates);
            }
        } catch (const std::exception& error) {
            ended = std::move(slot.race);
            std::lock_guard lock(m_mutex);
            m_failures.push_back({index, error.what()});
            Retire(index);
            return false;
        }
        if (over) {
            ended = std::move(slot.race);
            m_finished(index);
        }
        std::lock_guard lock(m_mutex);
        ++m_counts.slices;
        if (slot.worker != k_noWorker && slot.worker != worker) ++m_counts.workerChanges;
        slot.worker = worker;
        slot.updates += updates;
        Pace& pace = m_paces[worker];
        pace.seconds = pace.seconds / 2.0 + std::chrono::duration<double>(took).count();
        pace.cpuSeconds = pace.cpuSeconds / 2.0 + cpuSeconds;
        if (over) {
            slot.running = false;
            ++m_done;
            Retire(index);
            return false;  // the finished race is dropped after the lock (ended leaves scope last)
        }
        if (KeepsRace(worker, index, updates)) return true;
        ++m_counts.handovers;
        slot.running = false;
        // In the final window a slow worker may be waiting that this race is not for, and a
        // quicker one behind it that it is.
        if (m_count - m_done <= m_window) {
            m_changed.notify_all();
        } else {
            m_changed.notify_one();
        }
        return false;
    }

    // A worker goes on with its race unless the batch is ending, a race waits to start, the
    // worker is slow in the final window, or a race in progress has more than two slices more
    // left than this one (one slice, once this race is at its expected end). Sets the updates
    // of its next slice.
    bool KeepsRace(std::size_t worker, std::size_t index, int64_t& updates) const {
        if (!m_failures.empty() || m_stop.stop_requested()) return false;
        const bool final = m_count - m_done <= m_window;
        const Slot& slot = m_slots[index];
        updates = SliceUpdates(final, slot);
        if (!final) return true;
        if (m_next < m_count || Slow(worker)) return false;
        const std::optional<std::size_t> lagging = IdleRace(true);
        const int64_t lead = AtItsEnd(slot) ? updates : 2 * updates;
        return !lagging || m_slots[*lagging].Left() <= slot.Left() + lead;
    }

    void Retire(std::size_t index) {
        m_inProgress.erase(std::find(m_inProgress.begin(), m_inProgress.end(), index));
        m_changed.notify_all();
    }

    const std::size_t m_count;
    const std::size_t m_window;
    const RaceBatch::Start& m_start;
    const RaceBatch::Finished& m_finished;
    const std::stop_token m_stop;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Pace> m_paces;  // by worker
    mutable std::vector<double> m_measured;  // SlowPace's workspace
    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_order;  // races in the order they start
    std::vector<std::size_t> m_inProgress;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    std::vector<RaceBatch::Failure> m_failures;
    RaceBatch::Counts m_counts;
};

// Worker threads kept from one batch to the next. Balancing runs often run many small batches
// back to back (a series benchmark's rows, one test at several settings, the batch benchmark).
// Started and ended for each batch, the workers' threads cost every race about 2 % more
// processor time than threads kept between batches (the batch benchmark at 15 workers, on a
// quiet machine): a new thread begins with allocator pools and caches that hold none of the
// memory its races will use. One batch at a time has the kept threads: a batch started while
// another has them (from another thread, or from inside one of its races) starts threads of its
// own, as every batch did before.
class KeptWorkers {
public:
    static KeptWorkers& Shared() {
        // Never destroyed: its threads wait for work until the process ends.
        static KeptWorkers* const workers = new KeptWorkers;
        return *workers;
    }

    // Runs job(0) on the calling thread and job(1) .. job(count - 1) on kept threads, and
    // returns once all of them have returned; false, having run nothing, while another batch
    // has the threads. Run and Loop stay out of line: inlined into RaceBatch::Run, they moved
    // the link-time-optimised code so that a one-worker batch, which never calls them, ran 2 %
    // slower in the batch benchmark.
    [[gnu::noinline]] bool Run(std::size_t count, const std::function<void(std::size_t)>& job) {
        {
            std::lock_guard lock(m_mutex);
            if (m_job) return false;
            while (m_threads + 1 < count) {
                std::thread([this, index = m_threads + 1, seen = m_generation] { Loop(index, seen); }).detach();
                ++m_threads;
            }
            m_job = &job;
            m_count = count;
            m_running = count - 1;
            ++m_generation;
        }
        m_work.notify_all();
        // The kept threads run job until they return, whatever job(0) does: wait for them.
        struct Wait {
            KeptWorkers& workers;
            ~Wait() {
                std::unique_lock lock(workers.m_mutex);
                workers.m_done.wait(lock, [this] { return workers.m_running == 0; });
                workers.m_job = nullptr;
            }
        } wait{*this};
        job(0);
        return true;
    }

private:
    [[gnu::noinline]] void Loop(std::size_t index, std::size_t seen) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            if (index >= m_count) continue;
            const std::function<void(std::size_t)>& job = *m_job;
            lock.unlock();
            job(index);
            lock.lock();
            if (--m_running == 0) m_done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::size_t m_threads = 0;  // kept threads, numbered 1 .. m_threads
    const std::function<void(std::size_t)>* m_job = nullptr;  // the job of the batch that has the threads
    std::size_t m_count = 0;  // the workers of the batch, the calling thread counted
    std::size_t m_running = 0;  // kept threads still in the batch's job
    std::size_t m_generation = 0;  // batches given to the threads
};

}  // namespace

std::vector<RaceBatch::Failure> RaceBatch::Run(std::size_t count, int32_t workers, const Start& start,
                                               const Finished& finished, std::stop_token stop, bool& stopped,
                                               const std::vector<int64_t>& expectedUpdates, Counts* counts) {
    const auto threads = static_cast<std::size_t>(std::max(workers, 1));
    Scheduler scheduler(count, std::min(threads, std::max<std::size_t>(count, 1)), start, finished, stop, expectedUpdates);
    const std::size_t workerCount = std::min(threads, count);
    const std::function<void(std::size_t)> work = [&scheduler](std::size_t worker) { scheduler.Work(worker); };
    if (workerCount <= 1 || !KeptWorkers::Shared().Run(workerCount, work)) {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workerCount; ++i) helpers.emplace_back([&scheduler, i] { scheduler.Work(i); });
        scheduler.Work(0);
    }
    if (counts) {
        counts->slices += scheduler.Counts().slices;
        counts->handovers += scheduler.Counts().handovers;
        counts->workerChanges += scheduler.Counts().workerChanges;
    }
    std::vector<Failure> failures = scheduler.Failures();
    stopped = failures.empty() && scheduler.Unfinished();
    return failures;
}

}  // namespace QZSimulation::MetricsTool
