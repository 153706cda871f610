// The "Club Tournament" page over a running fabricated event the player takes part in, drawn
// through the panel and DebugGui, against the same captions formatted and drawn with direct
// ImGui calls in the same run; the page should stay within twice the direct calls.
#include "debug/race/progression/DebugClubTournament.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

namespace {

using namespace pitlune;
using namespace QZ::ClubTournaments;

class KeepingManager : public DummyClubTournamentManagerImpl {
public:
    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return model; }
    std::shared_ptr<ClubTournamentInfoModel> model;
};

const char* const kCaptions[] = {"Replace with fake not started event",
                                 "Replace with fake running event",
                                 "Replace with fake finished event. No rewards",
                                 "Replace with fake finished event. Club reward",
                                 "Replace with fake finished event. Both rewards",
                                 "Simulate reputation change on home screen",
                                 "Event Info Popup",
                                 "Leaderboard Screen",
                                 "Help Screen",
                                 "Final Placement Screen. Clubs leaderboard",
                                 "Final Placement Screen. Members leaderboard",
                                 "Not enough reputation popup",
                                 "Go back to HomeScreen",
                                 "Add pending prizes"};

void BM_ClubTournamentPageThroughDebugGui(benchmark::State& state) {
    KeepingManager manager;
    DebugGui gui;
    DebugPanel panel({});
    panel.SetDrawingEnabled(true);
    DebugClubTournamentServices services;
    services.manager = &manager;
    services.featureEnabled = [] { return true; };
    services.isUserInClub = [] { return true; };
    DebugClubTournament page(gui, services);
    manager.model = page.Fakes().MakeFakeEventModel();
    page.Start();
    auto press = [&](const std::string& caption) {
        for (bool down : {false, false, true, false}) {
            const DebugGuiItem* item = gui.Find(caption);
            DebugPointer pointer = item ? DebugPointer{item->rect.CentreX(), item->rect.CentreY(), down} : DebugPointer{};
            gui.BeginPass(1080, 4000, pointer, 1.0f / 60.0f);
            panel.OnGUI(gui, 1080, 4000);
            gui.EndPass();
        }
    };
    press("Open Debug");
    press("Club Tournament");
    for (auto _ : state) {
        gui.BeginPass(1080, 4000, {}, 1.0f / 60.0f);
        panel.OnGUI(gui, 1080, 4000);
        gui.EndPass();
    }
    state.counters["items"] = static_cast<double>(gui.Items().size());
}
BENCHMARK(BM_ClubTournamentPageThroughDebugGui)->Unit(benchmark::kMicrosecond);

// The same label and buttons, the label formatted on every pass, as plain ImGui calls.
void BM_ClubTournamentCaptionsRawImGui(benchmark::State& state) {
    DebugGui gui;  // only for its context and font atlas
    bool enabled = true;
    for (auto _ : state) {
        gui.BeginPass(1080, 4000, {}, 1.0f / 60.0f);
        ImGui::Begin("raw");
        ImGui::TextUnformatted((std::string("Feature state: ") + (enabled ? "Enabled" : "Disabled")).c_str());
        ImGui::TextUnformatted("Fake Popups & Screens");
        ImGui::TextUnformatted("Networking");
        for (const char* caption : kCaptions) benchmark::DoNotOptimize(ImGui::Button(caption));
        ImGui::End();
        gui.EndPass();
    }
}
BENCHMARK(BM_ClubTournamentCaptionsRawImGui)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
