#pragma once
// Runs a batch of races on a few workers in slices of updates, so that the workers stay busy to
// the end of the batch. A race is indivisible in time (each update needs the one before), so a
// batch whose races each run on one worker from start to finish leaves workers idle while the
// last races run: 32 races on 15 workers take three races' time where 32/15 would do.
//
// Races start longest first, by the updates their caller expects of them (all alike when it
// gives none), so that the short races fill the end of the batch. While many races remain,
// each worker takes the race in progress that started first and that no worker is stepping,
// or else starts the next one: races finish one by one, as they would unsliced. Once the races
// not yet finished fit the final window (two per worker), every one of them is started and the
// workers always step the race with the most updates left by that expectation (the fewest
// taken, when all are expected alike), so that the last races advance together and end within
// a slice of each other. A race within its last few slices by its expectation takes shorter
// slices and changes workers at a smaller lead: once the last races each have a worker of
// their own, none can be rebalanced, so they should reach that point with little left. In the
// final window a worker that the machine holds back (its slices' time over the processor time
// it got in them a quarter above the middle worker's: another process shares its processor)
// keeps no race, steps the race furthest ahead, and sits out once the races left are no more
// than the other workers: kept by it, the race furthest behind would end the batch late while
// the others idle. Which worker steps which slice, and in which order races start, changes
// nothing in a race: each race owns all of its state, and the runner stores results by race,
// never by worker or finishing order.

#include "base/Determinism.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class RaceBatch {
public:
    // One race of the batch, stepped a slice at a time by whichever worker is free.
    class Race {
    public:
        virtual ~Race() = default;
        // Runs up to that many updates; true once the race is over and its result taken.
        virtual bool Advance(int64_t updates) = 0;
    };

    using Start = std::function<std::unique_ptr<Race>(std::size_t index)>;
    // Called once per race, from a worker, when its Advance has reported the end.
    using Finished = std::function<void(std::size_t index)>;

    struct Failure {
        std::size_t Index = 0;
        std::string Message;
    };

    // What the workers did with the races, for the batch benchmark: the slices stepped, the
    // times a worker gave up a race it had not ended, and the slices stepped by another worker
    // than the race's slice before (each time the race's state is fetched again into that
    // processor's caches, which costs the race processor time). Alike on any machine for a
    // batch on one worker (no race changes hands); on many, they follow the machine's timing.
    struct Counts {
        int64_t slices = 0;
        int64_t handovers = 0;
        int64_t workerChanges = 0;
    };

    static constexpr int64_t k_updatesPerSlice = 512;
    // The slices of the final window: one or two milliseconds of a race at full speed, so that
    // the last races end within that of each other and a worker that the machine holds
    // back holds up no race for long.
    static constexpr int64_t k_finalUpdatesPerSlice = 64;
    static constexpr std::size_t k_finalWindowPerWorker = 2;
    // A race of the final window whose expectation leaves it at most k_endUpdates updates takes
    // slices of k_endUpdatesPerSlice and gives its worker up at a lead of one such slice.
    static constexpr int64_t k_endUpdates = 4 * k_finalUpdatesPerSlice;
    static constexpr int64_t k_endUpdatesPerSlice = k_finalUpdatesPerSlice / 2;

    // Runs races 0 .. count - 1 on that many workers (the calling thread is one of them; the
    // others are threads kept from one batch to the next, or threads of the batch's own while
    // another batch has those).
    // A failure (an exception from start or Advance) or a stop request keeps every further
    // slice from running; the slices running finish. Returns the failures in race order and
    // sets stopped when races were left unfinished for a stop request alone.
    // expectedUpdates, when not empty, holds one figure per race: the updates it is expected to
    // take (an estimate: a race may end before or after it). counts, when given, gets this
    // batch's counts added.
    static std::vector<Failure> Run(std::size_t count, int32_t workers, const Start& start, const Finished& finished,
                                    std::stop_token stop, bool& stopped, const std::vector<int64_t>& expectedUpdates = {},
                                    Counts* counts = nullptr);
};

}  // namespace QZSimulation::MetricsTool
