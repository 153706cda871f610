// The clubs screen's members overlay in a 50-member club, in one run:
// - BM_MembersOverlayFirstBuild: the overlay's first showing, its 50 rows made on the engine
//   (position, name, reputation, role), the list sorted, the members' reputation saved to the
//   cache, and the frame that lays the rows out and meshes their labels;
// - BM_MembersOverlayStatusChange: one member's online state changes and the overlay refreshes
//   on the club's status event (sorted again, rows kept, nothing rewritten), then one frame.
// The status change is to take at most a tenth of the first build's time.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/clubs/ui/ClubsScreen.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using pitlune::clubs_ui::ClubMembersOverlay;
using pitlune::clubs_ui::testing::ClubUiRig;
using QZ::Clubs::QZClubRole;
using OnlineState = Quarn::Clubs::DTOs::ClubMemberOnlineStateObject;

constexpr int kMembers = 50;

struct Club {
    kiln::HeadlessHost host;
    ClubUiRig rig{true};
    std::vector<base::Guid> ids;
    kiln::GameObject* canvas = nullptr;

    Club() {
        std::vector<std::shared_ptr<QZ::Clubs::QZClubMember>> others;
        for (int i = 1; i < kMembers; ++i) {
            ids.push_back(base::Guid::NewGuid());
            others.push_back(ClubUiRig::Member(ids.back(), i % 7 == 0 ? QZClubRole::Captain : QZClubRole::Member,
                                               "member " + std::to_string(i), 1000 + 37 * i));
        }
        rig.JoinByMembers(QZClubRole::President, others, kMembers, 500);
        canvas = &host.GetEngine().CreateGameObject("Canvas");
        kiln::EnsureRectTransform(*canvas).SetLayout({0, 0}, {0, 0}, {0, 0}, {600, 5000}, {0, 0});
        canvas->AddComponent<kiln::Canvas>();
    }
    void Frame() { host.RunFrames(1, 60.0); }
};

void BM_MembersOverlayFirstBuild(benchmark::State& state) {
    Club club;
    for (auto _ : state) {
        state.PauseTiming();
        kiln::GameObject& content = club.host.GetEngine().CreateGameObject("Content", club.canvas);
        kiln::EnsureRectTransform(content).Stretch();
        auto overlay = std::make_unique<ClubMembersOverlay>(club.rig.Services(), club.rig.manager.get());
        overlay->AttachRows(content);
        state.ResumeTiming();
        overlay->TransitionIn();
        club.Frame();
        state.PauseTiming();
        if (overlay->Rows()->Made() != static_cast<std::size_t>(kMembers)) state.SkipWithError("not every member got a row");
        if (!club.rig.informationCache) state.SkipWithError("the reputation cache was not saved");
        overlay->TransitionOut();
        overlay.reset();
        club.host.GetEngine().DestroyImmediate(&content);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MembersOverlayFirstBuild)->Unit(benchmark::kMicrosecond);

void BM_MembersOverlayStatusChange(benchmark::State& state) {
    Club club;
    kiln::GameObject& content = club.host.GetEngine().CreateGameObject("Content", club.canvas);
    kiln::EnsureRectTransform(content).Stretch();
    ClubMembersOverlay overlay(club.rig.Services(), club.rig.manager.get());
    overlay.AttachRows(content);
    overlay.TransitionIn();
    club.Frame();
    const auto members = club.rig.manager->UserClub()->ClubMembers();
    std::size_t next = 0;
    bool online = false;
    for (auto _ : state) {
        const base::Guid& id = club.ids[next++ % club.ids.size()];
        members.at(id)->OnlineState = (online = !online) ? OnlineState::Online : OnlineState::Offline;
        pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_MembersStatusReceived);
        club.Frame();
    }
    if (overlay.Rows()->Made() != static_cast<std::size_t>(kMembers)) state.SkipWithError("rows were made again");
    overlay.TransitionOut();
}
BENCHMARK(BM_MembersOverlayStatusChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
