// One frame of the leaderboard manager while a request is in flight: the cool-down count-down
// and the leaderboard screen's status update with every request refused by the gate. The frame
// must allocate nothing and cost the same with an empty league board and with 100 rows.

#include "features/season/LeaderboardManager.h"
#include "base/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace pitlune;

// Takes every request and never answers: the first one sent holds the gate.
class SilentHandler : public IRequestHandler {
public:
    void ExecuteRequest(const RequestCall&) override {}
};

void BM_LeaderboardFrameGated(benchmark::State& state) {
    SilentHandler handler;
    const base::DateTime now(2027, 1, 5, 12, 0, 0, base::DateTimeKind::Utc);
    LeaderboardManager::Services s;
    s.serverTime = [now] { return now; };
    s.userId = [] { return std::string("me"); };
    s.requestHandler = &handler;
    LeaderboardManager manager(std::move(s));

    auto league = std::make_shared<WeeklyLeagueDTO>();
    league->id = "league-of-the-week";
    league->startDate = base::DateTime(2027, 1, 4, 0, 0, 0, base::DateTimeKind::Utc);
    league->endDate = base::DateTime(2027, 1, 11, 0, 0, 0, base::DateTimeKind::Utc);
    league->state = 1;
    manager.SetWeeklyLeagueDataFromServer(league);
    auto player = std::make_shared<WeeklyLeaguePlayerDataDTO>();
    player->eventId = "league-of-the-week";
    player->bucketId = "bucket-with-a-long-identifier";
    manager.SetWeeklyLeaguePlayerDataFromServer(player, std::nullopt);
    std::vector<std::shared_ptr<LeaderboardEntryDTO>> rows;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto row = std::make_shared<LeaderboardEntryDTO>();
        row->quarnId = "player-" + std::to_string(i);
        row->socialName = "Racer number " + std::to_string(i);
        row->eventScore = 1000 - i;
        rows.push_back(row);
    }
    manager.SetWeeklyLeagueLeaderboardFromServer(rows);
    manager.RefreshWeeklyLeague();  // in flight for ever: the gate refuses every other request
    manager.UpdateLeagueStatusAndRegistration();  // settles the prize state

    int64_t frames = 0;
    const long long before = base::testing::AllocationCount();
    for (auto _ : state) {
        manager.UpdateCooldownTimers(0.016f);
        manager.UpdateLeagueStatusAndRegistration();
        benchmark::DoNotOptimize(manager.GetLeagueLeaderboardRefreshCooldown());
        ++frames;
    }
    const long long allocations = base::testing::AllocationCount() - before;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1));
    state.counters["board_rows"] = static_cast<double>(manager.GetLeaderboardNumEntries(ELeaderboardType::League));
}
BENCHMARK(BM_LeaderboardFrameGated)->Arg(0)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
