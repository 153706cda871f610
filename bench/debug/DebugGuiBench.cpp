// The adapter's cost per pass: rich-text runs cached by text, the item log reused. The two
// benchmarks draw the same 500 labels and 200 buttons; the adapter should stay within twice
// the direct calls, and allocate nothing after its first pass: "allocations/pass" counts the
// heap allocations of the timed passes, ours (operator new) and ImGui's (its allocator) alike.
#include "debug/meta/panel/DebugGui.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<int64_t> g_allocations{0};

void* CountedImGuiAlloc(size_t size, void*) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void ImGuiFree(void* p, void*) { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The allocations of the timed passes per pass, after one untimed first pass.
template <typename Pass>
void RunPasses(benchmark::State& state, Pass pass) {
    pass();
    const int64_t before = g_allocations.load();
    for (auto _ : state) pass();
    state.counters["allocations/pass"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int i = 0; i < 500; ++i)
        labels.push_back("<b>Row " + std::to_string(i) + ":</b> <color=green>value</color> " + std::to_string(i * 7));
    return labels;
}

std::vector<std::string> Buttons() {
    std::vector<std::string> buttons;
    for (int i = 0; i < 200; ++i) buttons.push_back("Button " + std::to_string(i % 50));  // equal captions too
    return buttons;
}

void BM_DebugGuiPass(benchmark::State& state) {
    ImGui::SetAllocatorFunctions(CountedImGuiAlloc, ImGuiFree);
    pitlune::DebugGui gui;
    const auto labels = Labels();
    const auto buttons = Buttons();
    RunPasses(state, [&] {
        gui.BeginPass(1080, 1920, {}, 1.0f / 60.0f);
        for (const auto& label : labels) gui.Label(label);
        for (const auto& caption : buttons) benchmark::DoNotOptimize(gui.Button(caption));
        gui.EndPass();
    });
}
BENCHMARK(BM_DebugGuiPass)->Unit(benchmark::kMicrosecond);

// The same controls as direct ImGui calls: the runs spelled out, ids made by hand.
void BM_RawImGuiPass(benchmark::State& state) {
    ImGui::SetAllocatorFunctions(CountedImGuiAlloc, ImGuiFree);
    pitlune::DebugGui gui;  // only for its context and font atlas
    const auto buttons = Buttons();
    std::vector<std::string> ids;
    for (size_t i = 0; i < buttons.size(); ++i) ids.push_back(buttons[i] + "##" + std::to_string(i));
    std::vector<std::string> numbers;
    for (int i = 0; i < 500; ++i) numbers.push_back("Row " + std::to_string(i) + ":");
    std::vector<std::string> tails;
    for (int i = 0; i < 500; ++i) tails.push_back(" " + std::to_string(i * 7));
    RunPasses(state, [&] {
        gui.BeginPass(1080, 1920, {}, 1.0f / 60.0f);
        for (int i = 0; i < 500; ++i) {
            ImGui::BeginGroup();
            ImGui::TextUnformatted(numbers[size_t(i)].c_str());
            ImGui::SameLine(0, 0);
            ImGui::TextUnformatted(" ");
            ImGui::SameLine(0, 0);
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0.5f, 0, 1));
            ImGui::TextUnformatted("value");
            ImGui::PopStyleColor();
            ImGui::SameLine(0, 0);
            ImGui::TextUnformatted(tails[size_t(i)].c_str());
            ImGui::EndGroup();
        }
        for (const auto& id : ids) benchmark::DoNotOptimize(ImGui::Button(id.c_str()));
        gui.EndPass();
    });
}
BENCHMARK(BM_RawImGuiPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
