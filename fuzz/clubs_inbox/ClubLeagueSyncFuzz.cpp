// Reads arbitrary bytes as the club league's sync, registration and leaderboard replies and
// plays them through the league manager in that order. Nothing may crash; the league screen
// must list every club of the leaderboard once, and the club's points never go down.
#include "backend/request/testing/RecordingRequestHandler.h"
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/clubs/game/ClubLeaguesManager.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class NoTasks final : public pitlune::ICoroutineScheduler {
public:
    kiln::Coroutine Start(kiln::Task) override { return {}; }
    void Stop(kiln::Coroutine) override {}
};

template <class T>
std::shared_ptr<T> Read(std::string_view bytes) {
    try {
        return base::ReadWire<T>(bytes, "fuzz");
    } catch (const base::Exception&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto sync = Read<ClubLeagueSyncResponse>(bytes);
    if (!sync) return 0;
    static NoTasks tasks;
    EventRouter router;
    testing::RecordingRequestHandler handler;
    auto club = std::make_shared<QZClubModel>();
    club->ClubId = base::Guid::Parse("00000000-0000-4000-8000-000000000001");
    int64_t points = 0;
    ClubLeaguesServices services;
    services.isUserInClub = [] { return true; };
    services.userClub = [club] { return std::shared_ptr<const QZClubModel>(club); };
    services.userClubTotalPoints = [&points] { return points; };
    services.setUserClubTotalPoints = [&points](int64_t p) {
        if (p < points) std::abort();
        points = p;
    };
    services.requestHandler = &handler;
    services.router = &router;
    services.scheduler = &tasks;
    services.serverTime = [] { return base::DateTime::ParseIso("2026-03-01T12:00:00Z"); };
    ClubLeaderboardManager manager(services);
    manager.ClubLeagueSync();
    // Each recorded request is answered once, with the same bytes read as its own reply type.
    for (size_t i = 0; i < handler.calls.size() && i < 8; ++i) {
        const std::string url = handler.calls[i].Url;
        if (url == ClubLeaderboardNetworkHandler::s_clubLeagueSyncEndpoint) {
            handler.Succeed(i, i == 0 ? sync : Read<ClubLeagueSyncResponse>(bytes));
        } else if (url == ClubLeaderboardNetworkHandler::s_clubLeagueRegisterEndpoint) {
            handler.Succeed(i, Read<ClubRegisterForExhibitionResponse>(bytes));
        } else if (url == ClubLeaderboardNetworkHandler::s_clubExhibitionRewardClaimEndpoint) {
            handler.Succeed(i, Read<ProfileResponse>(bytes));
        } else {
            handler.Succeed(i, Read<ReceiveExhibitionLeaderboardResponse>(bytes));
            int32_t rows = 0;
            for (int32_t r = 0; r < manager.GetNumLeaderboardUIEntries(); ++r) {
                rows += manager.GetLeaderboardUIEntryInfo(r).m_isDividerEntry ? 0 : 1;
            }
            if (rows != manager.GetLeaderboardNumEntries()) std::abort();
        }
    }
    manager.RefreshExhibitionLeaderboardData();
    manager.GetFakeExhibitionResults();
    manager.AbandonQueuedClubLeagueRequests();
    return 0;
}
