// The race weekend manager's per-frame update between its passes (the composition root calls it
// every frame): it must allocate nothing and cost the same with 1 and with 20 synced events.

#include "features/race_weekends/RaceWeekendManager.h"
#include "base/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace pitlune;

base::DateTime At(int day, int hour) { return base::DateTime(2027, 3, day, hour, 0, 0, base::DateTimeKind::Utc); }

std::shared_ptr<RaceWeekendDTO> Event(int index, int day) {
    auto e = std::make_shared<RaceWeekendDTO>();
    e->id = "race-weekend-" + std::to_string(index);
    e->themeName = "spring";
    e->startDate = At(day, 10);
    e->endDate = At(day, 20);
    e->advertiseFrom = At(day, 8);
    e->rounds.emplace();
    for (int r = 0; r < 5; ++r) {
        auto round = std::make_shared<RaceWeekendRoundDTO>();
        round->roundType = r < 3 ? 0 : r - 2;
        round->startDate = At(day, 10 + 2 * r);
        round->endDate = At(day, 12 + 2 * r);
        e->rounds->push_back(round);
    }
    return e;
}

void BM_RaceWeekendUpdateBetweenPasses(benchmark::State& state) {
    const base::DateTime now = At(15, 11);
    RaceWeekendManager::Services s;
    s.serverTime = [now] { return now; };
    s.isLoaded = [] { return true; };
    s.syncIsReady = [] { return true; };
    RaceWeekendManager manager(std::move(s));
    std::vector<std::shared_ptr<RaceWeekendDTO>> events;
    // One running event, the rest over.
    for (int i = 0; i < state.range(0); ++i) events.push_back(Event(i, 15 - i % 14));
    manager.SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::move(events)));
    manager.Update(0.0f);  // the first pass runs at once; the next is 30 s away
    const long long before = base::testing::AllocationCount();
    for (auto _ : state) {
        manager.Update(1e-6f);
        benchmark::ClobberMemory();
    }
    const long long allocations = base::testing::AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the update between passes allocated");
}
BENCHMARK(BM_RaceWeekendUpdateBetweenPasses)->Arg(1)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
