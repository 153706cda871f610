// The feature race's mini ranking on a 24-car race: the steady 0.1 s tick (one row in turn) must
// cost at most a third of a forced five-row refresh and allocate nothing. Cars swap places every
// tick so rows go through their transitions as in a race.

#include "features/race_events/ui/MiniRaceRanking.h"
#include "features/race_events/ui/testing/ScriptedRankingSource.h"
#include "base/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using pitlune::MiniRaceRanking;
using pitlune::testing::ScriptedRankingSource;

// Swaps two neighbours around the focused car, ends every row's fade so transitions keep going.
void Shuffle(ScriptedRankingSource& race, MiniRaceRanking& ranking, int64_t step) {
    const auto rank = static_cast<int32_t>(9 + step % 4);
    std::swap(race.order[static_cast<size_t>(rank - 1)], race.order[static_cast<size_t>(rank)]);
    race.order[static_cast<size_t>(rank - 1)].raceRank = rank;
    race.order[static_cast<size_t>(rank)].raceRank = rank + 1;
    for (auto& row : ranking.Rows()) {
        if (row.GetState() == pitlune::MiniRankingRow::State::TransitionOut) row.OnFadeOutAnimDone();
        if (row.GetState() == pitlune::MiniRankingRow::State::TransitionIn) row.OnFadeInAnimDone();
    }
}

template <bool Forced>
void BM_MiniRanking(benchmark::State& state) {
    ScriptedRankingSource race(24);
    race.Focus(10);
    race.target = 4;
    MiniRaceRanking ranking(race);
    ranking.Init();
    for (int i = 0; i < 6; ++i) ranking.Update(0.1f);  // past the first five refreshes
    int64_t step = 0;
    const long long before = base::testing::AllocationCount();
    for (auto _ : state) {
        Shuffle(race, ranking, step++);
        if (Forced) {
            ranking.Refresh(true);
        } else {
            ranking.Update(0.1f);
        }
        benchmark::DoNotOptimize(ranking.Rows().data());
    }
    const long long allocations = base::testing::AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (!Forced && allocations != 0) state.SkipWithError("the steady tick allocated");
}

BENCHMARK(BM_MiniRanking<false>)->Name("MiniRanking/SteadyTick");
BENCHMARK(BM_MiniRanking<true>)->Name("MiniRanking/ForcedRefresh");

}  // namespace

BENCHMARK_MAIN();
