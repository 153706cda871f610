// The store screen rebound after a catalogue change that keeps every section's count (200
// entries, 30 offers): the rebind allocates nothing and costs at most a tenth of the first
// build. Both are measured in the same run; the run fails when either target is missed.

#include "base/testing/AllocationCounter.h"
#include "features/store/ui/StoreScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace pitlune::store;

// Only NumberPurchased depends on `generation`. Two catalogues have equal ids, prices, icons and
// section counts but separate item and offer objects, so a rebind meets new pointers in a layout
// of the same size.
StoreScreenContent Catalogue(int generation) {
    StoreScreenContent c;
    auto add = [&](std::vector<std::shared_ptr<StoreItem>>& list, int count, int32_t type) {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<StoreItem>("item-" + std::to_string(type) + "-" + std::to_string(i), "Item", type, "");
            // A refreshed catalogue: new entries, the same prices, new purchase counts.
            item->HardCurrencyPrice = (i * 37) % 997 + 1;
            item->DisplayIcon = "icon" + std::to_string((i * 7) % 50);
            item->MaxAmount = 10;
            item->NumberPurchased = generation;
            list.push_back(std::move(item));
        }
    };
    // The six counts add up to the 200 entries: 6 + 40 + 60 + 30 + 30 + 34.
    add(c.cards, 6, StoreItemType::Driver);
    add(c.crates, 40, StoreItemType::Crate);
    add(c.boosts, 60, StoreItemType::Boost);
    add(c.softCurrency, 30, StoreItemType::SoftCurrency);
    add(c.premiumCurrency, 30, StoreItemType::HardCurrency);
    add(c.powerUps, 34, 10);
    for (int i = 0; i < 30; ++i) {
        auto r = std::make_shared<OfferReceipt>();
        r->Offer = std::make_shared<Offer>();
        r->Offer->Id = "offer-" + std::to_string(i);
        // Priorities go 0, 6, 5, 4, 3, 2, 1 and repeat, so the offers arrive unsorted and with
        // ties.
        r->Offer->Priority = (i * 13) % 7;
        if (i < 10) {
            // Offers 0 to 9 form five pairs. Each even index opens a group, and 0 is even, so
            // back() never meets an empty list.
            if (i % 2 == 0) c.groups.emplace_back();
            c.groups.back().push_back(r);
        } else {
            c.offers.push_back(r);
        }
    }
    return c;
}

void BM_StoreScreenRebind(benchmark::State& state) {
    // Both catalogues are built once, ahead of the loop, which keeps their own allocations out of
    // the counts.
    const auto first = std::make_shared<const StoreScreenContent>(Catalogue(0));
    const auto changed = std::make_shared<const StoreScreenContent>(Catalogue(1));
    double firstSeconds = 0.0, rebindSeconds = 0.0;
    long long allocations = 0, runs = 0;
    for (auto _ : state) {
        // A new screen each iteration, since only its first BuildAllSections is a first build.
        UIStoreScreen screen(StoreScreenHandlers{});
        auto t0 = std::chrono::steady_clock::now();
        screen.BuildAllSections(first);
        auto t1 = std::chrono::steady_clock::now();
        // Read after the first build, so that build's allocations are left out.
        const long long before = base::testing::AllocationCount();
        screen.BuildAllSections(changed);
        allocations += base::testing::AllocationCount() - before;
        auto t2 = std::chrono::steady_clock::now();
        firstSeconds += std::chrono::duration<double>(t1 - t0).count();
        rebindSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++runs;
        benchmark::DoNotOptimize(screen);
    }
    state.counters["first_build_us"] = firstSeconds / static_cast<double>(runs) * 1e6;
    state.counters["rebind_us"] = rebindSeconds / static_cast<double>(runs) * 1e6;
    state.counters["rebind_allocations"] = static_cast<double>(allocations) / static_cast<double>(runs);
    std::fprintf(stderr, "first build %.1f us, rebind %.1f us, %.1f allocations per rebind\n",
                 state.counters["first_build_us"].value, state.counters["rebind_us"].value,
                 state.counters["rebind_allocations"].value);
    // The total is tested, not the average: one allocation in any iteration is enough to fail.
    if (base::testing::IsCountingAllocations() && allocations > 0) state.SkipWithError("the rebind allocated");
    // Both sums cover the same runs, so their ratio is that of the averages: with a 500 us first
    // build, a rebind may take 50 us.
    if (rebindSeconds > firstSeconds / 10.0) state.SkipWithError("the rebind cost more than a tenth of the first build");
}
BENCHMARK(BM_StoreScreenRebind);

}  // namespace

BENCHMARK_MAIN();
