#include "sim/tools/RaceBatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace QZSimulation::MetricsTool {
namespace {

// A race of a fixed number of updates that checks it is never stepped by two workers at once
// and counts what it was given.
struct Log {
    std::mutex mutex;
    std::vector<int64_t> updates;
    std::vector<int32_t> finishes;
    std::vector<int32_t> starts;
    std::vector<std::size_t> startOrder;
    // Per race: the updates of the largest slice it was given.
    std::vector<int64_t> largestSlice;
    // Per race: the updates of the last slice it was given; and the races in the order they end.
    std::vector<int64_t> lastSlice;
    std::vector<std::size_t> finishOrder;
    std::atomic<int32_t> overlaps{0};
    // A worker that the machine holds back: each slice it steps takes it that long more; and
    // the updates it was given.
    // Counted only from slices it began once `slowCountedFrom` threads had begun slices: until
    // the others get a processor (a loaded machine can keep them from starting for a while)
    // stepping alone is all a batch can do.
    std::thread::id slowThread;
    std::chrono::milliseconds slowBy{0};
    int64_t slowUpdates = 0;
    std::size_t slowCountedFrom = 0;
    std::vector<std::thread::id> began;
    // The kernel's ids of the threads that stepped slices (never reused while the batch runs,
    // unlike std::thread ids, which a new thread may take over from an ended one).
    std::vector<pid_t> kernelThreads;
    // The slices stepped; per race, the thread of its last slice and how often the next slice
    // came from another thread.
    int64_t slices = 0;
    std::vector<std::thread::id> worker;
    std::vector<int64_t> workerChanges;
};

class CountingRace final : public RaceBatch::Race {
public:
    CountingRace(Log& log, std::size_t index, int64_t length, int64_t failAt)
        : m_log(log), m_index(index), m_length(length), m_failAt(failAt) {}

    bool Advance(int64_t updates) override {
        if (m_busy.exchange(true)) ++m_log.overlaps;
        const bool slow = std::this_thread::get_id() == m_log.slowThread;
        bool counted = false;
        {
            std::lock_guard lock(m_log.mutex);
            if (std::find(m_log.began.begin(), m_log.began.end(), std::this_thread::get_id()) == m_log.began.end())
                m_log.began.push_back(std::this_thread::get_id());
            if (std::find(m_log.kernelThreads.begin(), m_log.kernelThreads.end(), gettid()) == m_log.kernelThreads.end())
                m_log.kernelThreads.push_back(gettid());
            counted = slow && m_log.began.size() >= m_log.slowCountedFrom;
        }
        if (slow) std::this_thread::sleep_for(m_log.slowBy);
        int64_t given = 0;
        while (given < updates && m_done < m_length) {
            if (m_done == m_failAt) {
                m_busy = false;
                throw std::runtime_error("race " + std::to_string(m_index) + " broke");
            }
            ++m_done;
            ++given;
        }
        {
            std::lock_guard lock(m_log.mutex);
            m_log.updates[m_index] += given;
            m_log.largestSlice[m_index] = std::max(m_log.largestSlice[m_index], updates);
            m_log.lastSlice[m_index] = updates;
            if (counted) m_log.slowUpdates += updates;
            ++m_log.slices;
            const std::thread::id self = std::this_thread::get_id();
            if (m_log.worker[m_index] != std::thread::id() && m_log.worker[m_index] != self) ++m_log.workerChanges[m_index];
            m_log.worker[m_index] = self;
        }
        m_busy = false;
        return m_done == m_length;
    }

private:
    Log& m_log;
    std::size_t m_index;
    int64_t m_length;
    int64_t m_failAt;
    int64_t m_done = 0;
    std::atomic<bool> m_busy{false};
};

struct Batch {
    explicit Batch(std::size_t count) {
        log.updates.assign(count, 0);
        log.finishes.assign(count, 0);
        log.starts.assign(count, 0);
        log.largestSlice.assign(count, 0);
        log.lastSlice.assign(count, 0);
        log.worker.assign(count, std::thread::id());
        log.workerChanges.assign(count, 0);
    }
    std::vector<RaceBatch::Failure> Run(std::size_t count, int32_t workers, int64_t failAt = -1,
                                        std::size_t failing = SIZE_MAX, std::stop_token stop = {},
                                        const std::vector<int64_t>& expected = {}) {
        const RaceBatch::Start start = [&, failAt, failing](std::size_t i) -> std::unique_ptr<RaceBatch::Race> {
            {
                std::lock_guard lock(log.mutex);
                ++log.starts[i];
                log.startOrder.push_back(i);
            }
            const int64_t length = Length(i);
            return std::make_unique<CountingRace>(log, i, length, i == failing ? failAt : -1);
        };
        const RaceBatch::Finished finished = [&](std::size_t i) {
            std::lock_guard lock(log.mutex);
            ++log.finishes[i];
            log.finishOrder.push_back(i);
        };
        return RaceBatch::Run(count, workers, start, finished, std::move(stop), stopped, expected, &counts);
    }
    // Lengths that differ, several slices long.
    static int64_t Length(std::size_t i) {
        return RaceBatch::k_updatesPerSlice * static_cast<int64_t>(2 + i % 5) + static_cast<int64_t>(i);
    }
    Log log;
    bool stopped = false;
    RaceBatch::Counts counts;
};

TEST(RaceBatchTest, EveryRaceRunsToItsEndOnceWhateverTheWorkers) {
    for (const int32_t workers : {1, 3, 8, 15, 40}) {
        Batch batch(33);
        EXPECT_TRUE(batch.Run(33, workers).empty()) << workers;
        EXPECT_FALSE(batch.stopped);
        EXPECT_EQ(batch.log.overlaps.load(), 0) << workers;
        for (std::size_t i = 0; i < 33; ++i) {
            EXPECT_EQ(batch.log.starts[i], 1) << workers << " race " << i;
            EXPECT_EQ(batch.log.finishes[i], 1) << workers << " race " << i;
            EXPECT_EQ(batch.log.updates[i], Batch::Length(i)) << workers << " race " << i;
        }
    }
    Batch empty(0);
    EXPECT_TRUE(empty.Run(0, 4).empty());
}

TEST(RaceBatchTest, SlicesAreWholeUntilTheFinalWindowAndShortInIt) {
    // One worker never slices finely: a race is only ever given whole slices.
    Batch alone(6);
    ASSERT_TRUE(alone.Run(6, 1).empty());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(alone.log.largestSlice[i], RaceBatch::k_updatesPerSlice) << i;

    // Four workers, 20 races: the final window holds the last 8. Before it at most four races
    // are in progress, and fewer than 12 have finished, so races 15 to 19 start only in the
    // window, where they get short slices alone: the last races end within a short slice of
    // each other. The first races run in whole slices.
    Batch many(20);
    ASSERT_TRUE(many.Run(20, 4).empty());
    for (std::size_t i = 15; i < 20; ++i) EXPECT_LE(many.log.largestSlice[i], RaceBatch::k_finalUpdatesPerSlice) << i;
    EXPECT_EQ(many.log.largestSlice[0], RaceBatch::k_updatesPerSlice);
}

TEST(RaceBatchTest, RacesEndInShorterSlicesWhenTheirExpectationsSayTheyAreEnding) {
    // Four workers, 20 races whose expectations are right: the final window opens when 12 have
    // ended, and the races that end in a slice taken in the window end in short slices. Up to
    // three whole slices are in flight when the window opens (the fourth worker has just ended
    // the twelfth race), and on a loaded machine one of them may be the last slice of a race
    // that ends among the last four: whole slices are only ever taken before the window, so
    // such a race is told by its slice and passed over; at least one of the last four is not.
    // Without expectations nothing tells a race's end, and its last slice is the window's.
    std::vector<int64_t> right(20);
    for (std::size_t i = 0; i < 20; ++i) right[i] = Batch::Length(i);
    Batch expected(20);
    ASSERT_TRUE(expected.Run(20, 4, -1, SIZE_MAX, {}, right).empty());
    ASSERT_EQ(expected.log.finishOrder.size(), 20u);
    int32_t inWindow = 0;
    for (std::size_t k = 16; k < 20; ++k) {
        const std::size_t race = expected.log.finishOrder[k];
        EXPECT_EQ(expected.log.updates[race], Batch::Length(race)) << race;
        if (expected.log.lastSlice[race] == RaceBatch::k_updatesPerSlice) continue;
        ++inWindow;
        EXPECT_LE(expected.log.lastSlice[race], RaceBatch::k_endUpdatesPerSlice) << race;
    }
    EXPECT_GE(inWindow, 1);
    Batch unknown(20);
    ASSERT_TRUE(unknown.Run(20, 4).empty());
    inWindow = 0;
    for (std::size_t k = 16; k < 20; ++k) {
        const int64_t last = unknown.log.lastSlice[unknown.log.finishOrder[k]];
        if (last == RaceBatch::k_updatesPerSlice) continue;
        ++inWindow;
        EXPECT_EQ(last, RaceBatch::k_finalUpdatesPerSlice) << k;
    }
    EXPECT_GE(inWindow, 1);
}

TEST(RaceBatchTest, RacesStartLongestFirstByTheirExpectedUpdates) {
    // Expectations that are right, alike for several races, too low for some, and none at all.
    std::vector<int64_t> right(23), tied(23), low(23);
    for (std::size_t i = 0; i < 23; ++i) {
        right[i] = Batch::Length(i);
        tied[i] = static_cast<int64_t>(i % 3);
        low[i] = i % 2 == 0 ? 1 : Batch::Length(i);
    }
    const std::vector<std::vector<int64_t>> cases{right, tied, low, {}};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // One worker shows the starting order: longest expected first, alike in race order.
        std::vector<std::size_t> order(23);
        for (std::size_t i = 0; i < 23; ++i) order[i] = i;
        if (!cases[c].empty()) {
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return cases[c][a] > cases[c][b]; });
        }
        Batch alone(23);
        ASSERT_TRUE(alone.Run(23, 1, -1, SIZE_MAX, {}, cases[c]).empty()) << c;
        EXPECT_EQ(alone.log.startOrder, order) << c;
        // However the races are ordered, each one runs whole and once, on any number of workers.
        for (const int32_t workers : {1, 4, 15}) {
            Batch batch(23);
            ASSERT_TRUE(batch.Run(23, workers, -1, SIZE_MAX, {}, cases[c]).empty()) << c << " " << workers;
            EXPECT_EQ(batch.log.overlaps.load(), 0) << c << " " << workers;
            for (std::size_t i = 0; i < 23; ++i) {
                EXPECT_EQ(batch.log.starts[i], 1) << c << " " << workers << " race " << i;
                EXPECT_EQ(batch.log.finishes[i], 1) << c << " " << workers << " race " << i;
                EXPECT_EQ(batch.log.updates[i], Batch::Length(i)) << c << " " << workers << " race " << i;
            }
        }
    }
}

TEST(RaceBatchTest, AWorkerTheMachineHoldsBackHandsItsRaceToTheOthersAtTheEnd) {
    // Four workers, eight races of 16 final-window slices or more: the batch is the final
    // window from the start. The calling thread, one of the workers, takes 5 ms more over each
    // slice than the others take over a whole race. Kept by that worker, its race would be the
    // one furthest behind whenever its slice ends, and that worker would step it to its end
    // while the others idle: a whole race at least. Handed over, the slow worker steps a slice
    // or two before the other three hold every race left: never half the shortest race, counted
    // from the moment all four workers have begun.
    Batch batch(8);
    batch.log.slowThread = std::this_thread::get_id();
    batch.log.slowBy = std::chrono::milliseconds(5);
    batch.log.slowCountedFrom = 4;
    ASSERT_TRUE(batch.Run(8, 4).empty());
    EXPECT_EQ(batch.log.overlaps.load(), 0);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(batch.log.finishes[i], 1) << i;
        EXPECT_EQ(batch.log.updates[i], Batch::Length(i)) << i;
    }
    EXPECT_LT(batch.log.slowUpdates, Batch::Length(0) / 2);
}

TEST(RaceBatchTest, TheCountsAreTheSlicesAndWorkerChangesTheRacesSaw) {
    // The batch benchmark reports them per race. A race changes workers only after its worker
    // gave it up unended; on one worker no race is ever given up.
    std::vector<int64_t> right(33);
    for (std::size_t i = 0; i < 33; ++i) right[i] = Batch::Length(i);
    for (const bool expectations : {true, false}) {
        for (const int32_t workers : {1, 4, 15}) {
            Batch batch(33);
            ASSERT_TRUE(batch.Run(33, workers, -1, SIZE_MAX, {}, expectations ? right : std::vector<int64_t>{}).empty());
            int64_t changes = 0;
            for (std::size_t i = 0; i < 33; ++i) changes += batch.log.workerChanges[i];
            EXPECT_EQ(batch.counts.slices, batch.log.slices) << workers;
            EXPECT_EQ(batch.counts.workerChanges, changes) << workers;
            EXPECT_LE(batch.counts.workerChanges, batch.counts.handovers) << workers;
            if (workers == 1) { EXPECT_EQ(batch.counts.handovers, 0); }
        }
    }
    // Counts add up over batches.
    Batch twice(6);
    ASSERT_TRUE(twice.Run(6, 1).empty());
    const int64_t once = twice.counts.slices;
    twice.log.updates.assign(6, 0);
    twice.log.finishes.assign(6, 0);
    ASSERT_TRUE(twice.Run(6, 1).empty());
    EXPECT_EQ(twice.counts.slices, 2 * once);
}

TEST(RaceBatchTest, BatchesInARowKeepTheirWorkersAndBatchesSideBySideEachRunWhole) {
    // Batches one after another run on the same threads: five batches at four workers step
    // their slices on at most four threads in all (the calling thread and three kept ones),
    // where threads started for each batch would be up to sixteen.
    std::vector<pid_t> threads;
    for (int round = 0; round < 5; ++round) {
        Batch batch(12);
        ASSERT_TRUE(batch.Run(12, 4).empty());
        for (const pid_t thread : batch.log.kernelThreads) {
            if (std::find(threads.begin(), threads.end(), thread) == threads.end()) threads.push_back(thread);
        }
    }
    EXPECT_LE(threads.size(), 4u);

    // Batches started side by side from several threads (only one of them can have the kept
    // threads at a time; the others start their own) each run every race once to its end.
    std::vector<std::unique_ptr<Batch>> batches;
    for (int b = 0; b < 12; ++b) batches.push_back(std::make_unique<Batch>(20));
    {
        std::vector<std::jthread> callers;
        for (int c = 0; c < 4; ++c) {
            callers.emplace_back([&batches, c] {
                for (int b = c; b < 12; b += 4) EXPECT_TRUE(batches[b]->Run(20, 3 + b % 4).empty());
            });
        }
    }
    for (const auto& batch : batches) {
        EXPECT_EQ(batch->log.overlaps.load(), 0);
        for (std::size_t i = 0; i < 20; ++i) {
            EXPECT_EQ(batch->log.finishes[i], 1) << "race " << i;
            EXPECT_EQ(batch->log.updates[i], Batch::Length(i)) << "race " << i;
        }
    }
}

TEST(RaceBatchTest, AFailureOrAStopEndsTheBatch) {
    // One worker: the failing race is the third, so the races after it never start.
    Batch failing(10);
    const auto failures = failing.Run(10, 1, 5, 2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Index, 2u);
    EXPECT_EQ(failures[0].Message, "race 2 broke");
    EXPECT_FALSE(failing.stopped);
    EXPECT_EQ(failing.log.starts[3], 0);
    EXPECT_EQ(failing.log.finishes[2], 0);

    Batch parallel(20);
    EXPECT_EQ(parallel.Run(20, 6, 3, 7).size(), 1u);

    std::stop_source stop;
    stop.request_stop();
    Batch stopped(5);
    EXPECT_TRUE(stopped.Run(5, 3, -1, SIZE_MAX, stop.get_token()).empty());
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.log.starts[0], 0);
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
