// A pass of "Drivers" over a season of 600 cards through DebugGui must cost at most twice the
// same rows drawn with raw ImGui, and allocate nothing while the query is unchanged.

#include "debug/race/collection/DebugCards.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Raised only around the page's own drawing, so set-up and the frame calls on either side do not
// count.
thread_local bool t_counting = false;
std::atomic<int64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using pitlune::CardManager;
using pitlune::DebugCards;
using pitlune::DebugGui;
using pitlune::Rarity;
namespace kit = pitlune::testing;

// The page holds the harness's gui and reads the world, so it is declared last: it is built after
// both and destroyed before them. The constructor body runs once all three exist.
struct Season {
    Season() {
        for (int i = 0; i < 600; ++i) {
            world.drivers->push_back(kit::DriverDto("driver-" + std::to_string(i), "First Last" + std::to_string(i),
                                                        Rarity::Rare, 1, 3));
        }
        world.Load();
        // Every third driver is owned, 200 of the 600, so the list mixes owned cards with cards
        // not owned.
        for (int i = 0; i < 600; i += 3) world.Own("driver-" + std::to_string(i), 2, 1);
        page.Start();
        harness.Open("Drivers");
    }
    kit::PanelHarness harness;
    kit::CardWorld world;
    // The getters fetch the pointers at each call instead of keeping them, as the page is
    // constructed before the body calls Load.
    DebugCards page{harness.gui, {[this] { return world.cards.get(); }, [this] { return world.loadouts.get(); },
                                  [] { return 1; }}};
};

// Built on the first call and shared by both benchmarks and by their repeated runs, so the 600
// cards are set up once, outside the timed loops. Whatever state a run leaves in the page is there
// for the next.
Season& TheSeason() {
    static Season season;
    return season;
}

void DriversThroughDebugGui(benchmark::State& state) {
    Season& season = TheSeason();
    DebugGui& gui = season.harness.gui;
    // Untimed passes let the page and the gui fill what they keep between passes; the counter is
    // cleared only afterwards.
    for (int warm = 0; warm < 3; ++warm) {
        gui.BeginPass(1400, 2000, {}, 0.02f);
        season.page.DrawDrivers();
        gui.EndPass();
    }
    g_allocations = 0;
    for (auto _ : state) {
        // BeginPass and EndPass are timed along with the page, but their allocations are not
        // counted.
        gui.BeginPass(1400, 2000, {}, 0.02f);
        t_counting = true;
        season.page.DrawDrivers();
        t_counting = false;
        gui.EndPass();
    }
    state.counters["allocations_per_pass"] =
        static_cast<double>(g_allocations.load()) / static_cast<double>(state.iterations());
}

void SameRowsWithRawImGui(benchmark::State& state) {
    Season& season = TheSeason();
    DebugGui& gui = season.harness.gui;
    CardManager& cards = *season.world.cards;
    // The rows come from the page's own filtered list, so both benchmarks draw the same drivers;
    // this loop never draws the page.
    const auto& drivers = season.page.FilteredDrivers();
    char line[256];
    for (auto _ : state) {
        gui.BeginPass(1400, 2000, {}, 0.02f);
        for (const auto& d : drivers) {
            ImGui::TextUnformatted(d->Name.c_str());
            ImGui::SameLine();
            ImGui::TextUnformatted("Rare");
            ImGui::SameLine();
            ImGui::TextUnformatted(d->GUID.c_str());
            std::snprintf(line, sizeof line, "Series: %d. Level: %d/3", d->Series, cards.GetCardRecordLevel(d->GUID));
            ImGui::TextUnformatted(line);
            // ImGui derives a button's id from its caption and the id stack. The six captions
            // recur in every row, so without the driver's address pushed, 600 buttons would share
            // the id of "+1".
            ImGui::PushID(d.get());
            for (const char* caption : {"+1", "+10", "+100", "+1,000", "1 x Upgrade", "Max Upgrade"}) {
                ImGui::Button(caption);
                ImGui::SameLine();
            }
            // Ends the line that the SameLine after the last button left open; otherwise the next
            // driver's name would continue to the right of "Max Upgrade".
            ImGui::NewLine();
            ImGui::PopID();
        }
        gui.EndPass();
    }
}

BENCHMARK(DriversThroughDebugGui)->Unit(benchmark::kMicrosecond);
BENCHMARK(SameRowsWithRawImGui)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
