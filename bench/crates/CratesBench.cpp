// The slot queries the home screen asks every frame (unlock states, rush costs, the running
// crate, queue positions) over four filled slots, with 10 and with 1 000 crate definitions;
// the allocations they make are counted (the target is none).

#include "features/crates/CrateManager.h"
#include "foundation/LRUCache.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Atomic because operator new below can be called from any thread at once; relaxed order is
// enough, since the number guards no other data.
std::atomic<int64_t> g_allocations{0};
// Per thread, so allocations on other threads stay out of the count while a benchmark has its own
// flag raised.
thread_local bool t_counting = false;
}  // namespace

// Replaces the global operator new for the whole program. A request for 0 bytes asks malloc for 1,
// because malloc(0) may return null and that would be taken for a failure and thrown as bad_alloc.
void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pitlune {
namespace {

// A fixed clock: the expiries are offsets from it and the manager's server time returns it, so the
// slots keep their states however long the run lasts.
const base::DateTime kNow = base::DateTime::ParseIso("2026-06-01T12:00:00Z");

// Twelve padded digits give the 36 characters of a GUID, which fit in 40 with the terminator: 7
// ends in 000000000007.
std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

// Needs at least 4 definitions, since the slots take the last four: with 10 they use numbers 10,
// 9, 8 and 7, whose types (n % 5) are 0, 4, 3 and 2, the same as with 1 000.
std::unique_ptr<CrateManager> MakeManager(int definitions) {
    auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(4);
    auto dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>(),
                                                             CrateDropRatesManager::Services{[] {}, [] {}});
    CrateManagerServices services;
    services.serverTime = [] { return kNow; };
    services.hasActiveCrateTimeReduction = [] { return true; };
    services.crateTimeReductionPercent = [] { return 25.0f; };
    auto manager = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
    base::WireRecordArray<CrateDTO> content = std::vector<std::shared_ptr<CrateDTO>>{};
    for (int n = 1; n <= definitions; ++n) {
        auto dto = std::make_shared<CrateDTO>();
        dto->id = Guid(n);
        dto->type = n % 5;
        dto->series = n;
        dto->openingDurationISO8061 = "PT4H";
        content->push_back(dto);
    }
    manager->SetDataFromServer(content);
    std::vector<std::shared_ptr<CrateRecordDTO>> records;
    // One expiry per slot: 30 minutes ahead; 270 minutes ahead, which is the first plus the 4
    // hours of PT4H; none; and a minute past.
    const std::optional<base::DateTime> expiries[] = {kNow + base::TimeSpan::FromMinutes(30), kNow + base::TimeSpan::FromMinutes(270),
                                                      std::nullopt, kNow - base::TimeSpan::FromMinutes(1)};
    for (int slot = 0; slot < 4; ++slot) {
        auto record = std::make_shared<CrateRecordDTO>();
        record->id = "record-" + std::to_string(slot);
        record->crateId = Guid(definitions - slot);
        record->slotIndex = slot;
        record->expiryDate = expiries[slot];
        records.push_back(record);
    }
    manager->SetRecordsFromServer(records);
    return manager;
}

void BM_SlotQueries(benchmark::State& state) {
    auto manager = MakeManager(static_cast<int>(state.range(0)));
    int64_t sum = 0;
    for (auto& record : manager->CrateRecords()) sum += record->RushCost().value_or(0);  // the first look-up of each crate
    // Zeroed after the look-ups above, so what they allocate is left out, and on every call,
    // because the library may run this function several times.
    g_allocations = 0;
    t_counting = true;
    for (auto _ : state) {
        for (const auto& record : manager->CrateRecords()) {
            sum += static_cast<int64_t>(record->GetCrateUnlockState());
            sum += record->RushCost().value_or(0);
            sum += manager->GetCrateRecordQueuePositionIndex(record.get());
        }
        sum += manager->GetCurrentlyUnlockingCrateRecord() != nullptr;
        sum += manager->GetCrateQueueLength() + manager->NumUnlocking();
        benchmark::DoNotOptimize(sum);
    }
    // Lowered before the counter is stored, as adding to the counters map allocates too.
    t_counting = false;
    // The raw total is passed; kAvgIterations makes the library divide it by the iterations, so 3
    // 000 over 1 000 shows as 3.
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(g_allocations.load()), benchmark::Counter::kAvgIterations);
    manager->Dispose();
}
BENCHMARK(BM_SlotQueries)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();
