// The "Pit Pass" page unfolded (the fake pass's 33 milestones as the current pass) drawn through
// the panel and DebugGui, against the same texts formatted and drawn with direct ImGui calls in
// the same run; the page should stay within twice the direct calls.
#include "base/Format.h"
#include "base/JsonWireReader.h"
#include "debug/meta/progression/DebugPitPass.h"
#include "debug/meta/progression/FakePitPass.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

namespace {

using namespace pitlune;

std::unique_ptr<QZ::PitPass::PitPassManager> ManagerWithFakePass() {
    QZ::PitPass::PitPassManagerServices services;
    services.serverTime = [] { return *base::DateTime::TryParseIso("2022-06-21T11:00:00Z"); };
    services.featureEnabled = [] { return true; };
    services.featureUnlocked = [] { return true; };
    auto manager = std::make_unique<QZ::PitPass::PitPassManager>(services);
    QZ::PitPass::PitPassSyncResponse sync;
    sync.pitPasses.emplace();
    sync.pitPasses->push_back(base::ReadWire<QZ::PitPass::PitPassDTO>(FakePitPassText(), "fake"));
    manager->ProcessPitPassServerResponse(&sync);
    return manager;
}

void BM_PitPassPageThroughDebugGui(benchmark::State& state) {
    auto manager = ManagerWithFakePass();
    DebugGui gui;
    DebugPanel panel({});
    panel.SetDrawingEnabled(true);
    DebugPitPassServices services;
    services.manager = manager.get();
    services.featureEnabled = [] { return true; };
    DebugPitPass page(gui, services);
    page.Start();
    page.m_showMilestones = true;
    // Open the panel and the page by their buttons.
    auto press = [&](const std::string& caption) {
        for (bool down : {false, false, true, false}) {
            const DebugGuiItem* item = gui.Find(caption);
            DebugPointer pointer = item ? DebugPointer{item->rect.CentreX(), item->rect.CentreY(), down} : DebugPointer{};
            gui.BeginPass(1080, 100000, pointer, 1.0f / 60.0f);
            panel.OnGUI(gui, 1080, 100000);
            gui.EndPass();
        }
    };
    press("Open Debug");
    press("Pit Pass");
    for (auto _ : state) {
        gui.BeginPass(1080, 100000, {}, 1.0f / 60.0f);
        panel.OnGUI(gui, 1080, 100000);
        gui.EndPass();
    }
    state.counters["items"] = static_cast<double>(gui.Items().size());
}
BENCHMARK(BM_PitPassPageThroughDebugGui)->Unit(benchmark::kMicrosecond);

// The milestone texts of the same page, formatted on every pass and drawn as plain ImGui text.
void BM_PitPassTextsRawImGui(benchmark::State& state) {
    auto manager = ManagerWithFakePass();
    const auto pass = manager->Current();
    DebugGui gui;  // only for its context and font atlas
    for (auto _ : state) {
        gui.BeginPass(1080, 100000, {}, 1.0f / 60.0f);
        ImGui::Begin("raw");
        const auto& event = *pass->Event();
        for (size_t i = 0; i < event.Milestones.size(); ++i) {
            const auto& m = event.Milestones[i];
            ImGui::TextUnformatted((std::to_string(i) + ")").c_str());
            ImGui::TextUnformatted(base::Format("Milestone Points: {0}", m.Points).c_str());
            ImGui::TextUnformatted(base::Format("Is Featured: {0}", m.Featured).c_str());
            ImGui::TextUnformatted(
                base::Format("Is Calendar Restricted: {0}", event.IsMilestoneCalendarRestricted(static_cast<int32_t>(i))).c_str());
            for (const auto* rewards : {&m.BasicRewards, &m.PremiumRewards}) {
                ImGui::TextUnformatted("Rewards");
                for (const auto& r : *rewards) {
                    ImGui::TextUnformatted(("Reward Type: " + RewardTypeName(r->RewardType)).c_str());
                    ImGui::SameLine();
                    ImGui::TextUnformatted(("Reward Item Guid: " + r->ItemGuid).c_str());
                    ImGui::SameLine();
                    ImGui::TextUnformatted(base::Format("Reward Amount: {0}", r->Amount).c_str());
                }
            }
        }
        ImGui::End();
        gui.EndPass();
    }
}
BENCHMARK(BM_PitPassTextsRawImGui)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
