// The event router's steady state: routing one event to 100 handlers bound to objects and
// methods (no allocation per route), and removing 1 000 subscriptions of one value by their
// subscriptions (the time per removal must not depend on how many remain: compare 1 000 with
// 16 000 subscriptions, and removals from the front with removals from the back).

#include "base/testing/AllocationCounter.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventValue;
using pitlune::RouterSubscription;
using Ext = pitlune::RouterSubscriptionEventRouterExtensions;

enum class Code : int32_t { Ping = 1 };

struct Listener {
    int64_t calls = 0;
    void On(EventValue, const EventParameter&) { ++calls; }
};

void BM_RouteTo100Handlers(benchmark::State& state) {
    EventRouter router;
    std::vector<Listener> listeners(100);
    std::vector<RouterSubscription> subscriptions;
    for (Listener& listener : listeners) {
        subscriptions.push_back(Ext::Subscribe(router, EventRouter::Handler2(&listener, &Listener::On), {Code::Ping}));
    }
    const EventParameter payload = 3;
    router.RouteEvent(Code::Ping, payload);
    const long long before = base::testing::AllocationCount();
    for (auto _ : state) router.RouteEvent(Code::Ping, payload);
    state.counters["allocs_per_route"] = benchmark::Counter(
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RouteTo100Handlers);

// Removes the first 1 000 of range(0) subscriptions, from the front (range(1) 0) or the back.
void BM_RemoveSubscriptions(benchmark::State& state) {
    constexpr int kRemoved = 1000;
    const int count = static_cast<int>(state.range(0));
    const bool fromBack = state.range(1) != 0;
    EventRouter router;
    std::vector<Listener> listeners(static_cast<std::size_t>(count));
    std::vector<std::optional<RouterSubscription>> subscriptions(static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            subscriptions[static_cast<std::size_t>(i)].emplace(
                Ext::Subscribe(router, EventRouter::Handler2(&listeners[static_cast<std::size_t>(i)], &Listener::On), {Code::Ping}));
        }
        state.ResumeTiming();
        for (int i = 0; i < kRemoved; ++i) {
            subscriptions[static_cast<std::size_t>(fromBack ? count - 1 - i : i)]->Dispose();
        }
        state.PauseTiming();
        for (auto& subscription : subscriptions) subscription.reset();
        state.ResumeTiming();
    }
    state.counters["per_removal"] =
        benchmark::Counter(kRemoved, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RemoveSubscriptions)->Args({1000, 0})->Args({1000, 1})->Args({16000, 0})->Args({16000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
