// The store catalogue: decoding a 2 000-entry store reply alone, and decoding it and building
// the store's items (with the duplicate checks) in one run; the second is to stay within
// twice the first. And the store manager's per-frame update on a ready store, with the
// allocations it makes counted (none expected).

#include "features/store/store/StoreCatalogue.h"
#include "features/store/store/StoreManager.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<int64_t> g_allocations{0};
thread_local bool t_counting = false;
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pitlune::store {
namespace {

std::string Catalogue(int entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < entries; ++i) {
        const bool iap = i % 10 == 0;
        list.push_back({{"softCurrencyPrice", i % 3 == 0 ? 0 : 100 + i},
                        {"hardCurrencyPrice", i % 3 == 0 ? 10 + i : 0},
                        {"iapID", iap ? nlohmann::ordered_json("com.pitlune.pack" + std::to_string(i)) : nullptr},
                        {"id", "entry-" + std::to_string(i)},
                        {"displayName", "Entry " + std::to_string(i)},
                        {"displayIcon", "icon_" + std::to_string(i % 40)},
                        {"type", 1 + i % 6},
                        {"itemId", "item-" + std::to_string(i)},
                        {"amount", 1 + i % 500},
                        {"maxAmount", i % 4},
                        {"numberPurchased", 0}});
    }
    nlohmann::ordered_json reply = {{"serverId", "bench"},
                                    {"serverTime", "2026-12-30T12:00:00.000Z"},
                                    {"entries", list},
                                    {"objectiveStoreEntries", nlohmann::ordered_json::array()},
                                    {"refreshTime", "2026-12-31T12:00:00.000Z"}};
    return reply.dump();
}

void BM_DecodeCatalogue(benchmark::State& state) {
    const std::string json = Catalogue(2000);
    for (auto _ : state) {
        auto reply = base::ReadWire<StoreContentResponse>(json, "StoreContentResponse");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_DecodeCatalogue)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndBuildCatalogue(benchmark::State& state) {
    const std::string json = Catalogue(2000);
    for (auto _ : state) {
        auto reply = base::ReadWire<StoreContentResponse>(json, "StoreContentResponse");
        auto items = BuildStoreItems(reply->entries);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_DecodeAndBuildCatalogue)->Unit(benchmark::kMicrosecond);

void BM_UpdateStorePerFrame(benchmark::State& state) {
    const std::string json = Catalogue(2000);
    auto reply = base::ReadWire<StoreContentResponse>(json, "StoreContentResponse");
    // An hour before the catalogue's refresh time: the steady state between refetches. (The wall
    // clock would pass the catalogue's fixed refresh time one day and turn every frame into a refetch.)
    const base::DateTime now = base::DateTime::ParseIso("2026-12-31T12:00:00.000Z").AddHours(-1.0);
    StoreManagerServices services;
    services.serverTime = [now] { return now; };
    services.deltaTime = [] { return 1.0 / 60.0; };
    services.platformStoreSetup = [] { return true; };
    StoreManager manager(services);
    manager.InitialiseObjectivesStore();
    manager.HandleStoreContent(*reply);
    g_allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        t_counting = true;
        manager.UpdateStore();
        t_counting = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load()) / static_cast<double>(frames);
}
BENCHMARK(BM_UpdateStorePerFrame);

}  // namespace
}  // namespace pitlune::store

BENCHMARK_MAIN();
