// The card collection's hot paths: the car statistics of a loadout (called for every car of a
// race set-up and for team scores on screens), with 100 and 10 000 cards in the catalogue and
// the allocations it makes counted; a catalogue rebuild from content records; and the rebuild
// from the sample content's card arrays set against the decode of those arrays, both timed in
// the same iterations so their ratio is of one run (the rebuild may cost at most twice the decode).

#include "base/JsonWireReader.h"
#include "features/collection/cards/CardManager.h"
#include "wire/core/messages/ContentMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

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

namespace pitlune {
namespace {

std::shared_ptr<GameRules> Rules() {
    auto rules = std::make_shared<GameRules>();
    auto& mm = rules->MinMaxStats;
    mm.MaximumSingleComponentStat = 100;
    mm.MinimumDriverStat = 1;
    mm.MaxedStatValues.Overtaking.Base = mm.MaxedStatValues.Defending.Base = 100;
    mm.MaxedStatValues.TyreManagement.Base = mm.MaxedStatValues.RaceStart.Base = 100;
    mm.MaxedStatValues.Qualifying.BaseDriver = 100;
    return rules;
}

// `cards` card GUIDs of 10 levels each: drivers and the six part types in turn.
struct Content {
    base::WireRecordArray<CarComponentDTO> components{std::in_place};
    base::WireRecordArray<DriverDTO> drivers{std::in_place};
    explicit Content(int cards) {
        for (int i = 0; i < cards; ++i) {
            const std::string id = "card-" + std::to_string(i);
            if (i % 7 == 6) {
                auto d = std::make_shared<DriverDTO>();
                d->id = id;
                d->name = "Driver Number" + std::to_string(i);
                d->cardType = 1;
                d->rarity = 1;
                d->driverStatsPerLevel.emplace();
                for (int l = 0; l < 10; ++l) {
                    auto s = std::make_shared<DriverStatsDTO>();
                    s->overtaking = s->blocking = s->qualifying = s->tyreUse = s->raceStart = 10 + l;
                    d->driverStatsPerLevel->push_back(s);
                }
                drivers->push_back(d);
            } else {
                auto c = std::make_shared<CarComponentDTO>();
                c->id = id;
                c->name = id;
                c->rarity = 1;
                c->carPartType = i % 7;
                c->carPartStatsPerLevel.emplace();
                for (int l = 0; l < 10; ++l) {
                    auto s = std::make_shared<CarComponentStatsDTO>();
                    s->speed = s->cornering = s->powerUnit = s->qualifying = s->drs = 10 + l;
                    s->pitStopTime = 1.0f;
                    c->carPartStatsPerLevel->push_back(s);
                }
                components->push_back(c);
            }
        }
    }
};

void BM_GetCarStats(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Content content(cards);
    CardManager manager({}, Rules());
    manager.SetCardDefinitions(content.components, content.drivers, std::nullopt);
    TeamLoadoutData loadout;
    // Parts 0..5 are a gearbox, brakes, engine, suspension, front and rear wing; 6 and 13 drivers.
    loadout.m_gearboxComponent = CardIdentifier("card-0", 5);
    loadout.m_brakesComponent = CardIdentifier("card-1", 5);
    loadout.m_engineComponent = CardIdentifier("card-2", 5);
    loadout.m_suspensionComponent = CardIdentifier("card-3", 5);
    loadout.m_frontWingComponent = CardIdentifier("card-4", 5);
    loadout.m_rearWingComponent = CardIdentifier("card-5", 5);
    loadout.m_driver1Component = CardIdentifier("card-6", 5);
    loadout.m_driver2Component = CardIdentifier("card-13", 5);
    int64_t allocations = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load();
        t_counting = true;
        CarStats stats = manager.GetCarStats(loadout);
        t_counting = false;
        allocations += g_allocations.load() - before;
        ++calls;
        benchmark::DoNotOptimize(stats);
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_GetCarStats)->Arg(100)->Arg(10000);

void BM_RebuildCatalogue(benchmark::State& state) {
    Content content(static_cast<int>(state.range(0)));
    CardManager manager({}, Rules());
    for (auto _ : state) {
        manager.SetCardDefinitions(content.components, content.drivers, std::nullopt);
        benchmark::DoNotOptimize(manager.HasCards());
    }
}
BENCHMARK(BM_RebuildCatalogue)->Arg(1000);

// The sample content's card arrays ("carparts", "drivers", "boosts") as a content reply of
// their own: what the content reply's decode spends on the cards.
std::string SampleCardArrays() {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/content_latest.json");
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json content = nlohmann::json::parse(text.str());
    nlohmann::json cards = nlohmann::json::object();
    for (const char* key : {"carparts", "drivers", "boosts"}) cards[key] = content.at(key);
    return cards.dump();
}

void BM_SampleRebuildAgainstDecode(benchmark::State& state) {
    const std::string text = SampleCardArrays();
    CardManager manager({}, Rules());
    using Clock = std::chrono::steady_clock;
    Clock::duration decode{}, rebuild{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto content = base::ReadWire<ContentLatestResponse>(text, "ContentLatestResponse");
        const auto decoded = Clock::now();
        manager.SetCardDefinitions(content->carparts, content->drivers, content->boosts);
        const auto built = Clock::now();
        benchmark::DoNotOptimize(manager.HasCards());
        decode += decoded - start;
        rebuild += built - decoded;
    }
    if (manager.Components().empty() || manager.Drivers().empty()) state.SkipWithError("the sample content gave no cards");
    const double iterations = static_cast<double>(state.iterations());
    const double decodeNs = std::chrono::duration<double, std::nano>(decode).count();
    const double rebuildNs = std::chrono::duration<double, std::nano>(rebuild).count();
    state.counters["decode_ns"] = decodeNs / iterations;
    state.counters["rebuild_ns"] = rebuildNs / iterations;
    state.counters["rebuild_per_decode"] = decodeNs > 0.0 ? rebuildNs / decodeNs : 0.0;
}
BENCHMARK(BM_SampleRebuildAgainstDecode);

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();
