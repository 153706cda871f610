// The cost of applying a race round-up's objectives and club tournament sections beside the
// cost of decoding them.
//
// RoundupSectionsDecode: a round-up reply holding 60 objective progress updates and a running
// tournament with boards of 50 clubs and 50 members, read into its records. RoundupSections
// DecodeAndApply: the same, then the progress handed to the objectives manager (a campaign of
// 60 objectives) and the tournament section to the tournament manager, which rebuilds its
// model. Applying should add at most half of the decode time; the second also reports
// apply_share, the apply time over the decode time measured inside the same iterations.

#include "backend/request/ReplyDecoder.h"
#include "engine/Engine.h"
#include "features/club_chat/tournaments/ClubTournamentManager.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "foundation/QZCoroutineScheduler.h"
#include "wire/core/messages/MatchMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>

namespace pitlune {
namespace {

// Both sides use these counts: kObjectives sizes the reply's progress list and the campaign it
// updates, and kRows sizes the two leaderboards and the tournament's bucketSize.
constexpr int kObjectives = 60, kRows = 50;

// The kind fills the first eight hex digits and n the last twelve, so Guid(1, 10) gives
// 00000001-0000-4000-8000-00000000000a. The 36 characters and the terminator fit in the buffer.
// The same pair gives the same id each time, which is how the reply's rows refer to the objects
// set up in Managers.
std::string Guid(int kind, int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", kind, n);
    return text;
}

// Time stands still here unless a caller writes to now, so however long a run lasts, the campaign
// and the tournament stay inside their dates.
class FixedClock final : public ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return now; }
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
};

// The text is built once, on the first call, and both benchmarks ask for it before their timed
// loops, so its cost stays out of the results and both decode the same bytes.
const std::string& RoundupText() {
    static const std::string text = [] {
        nlohmann::ordered_json progress = nlohmann::ordered_json::array();
        // Progress cycles through 1 to 7 against the 5 that the campaign's objectives require, so
        // the updates hold values below, at and above the goal: i = 3 gives 4, i = 4 gives 5, i =
        // 6 gives 7.
        for (int i = 0; i < kObjectives; ++i)
            progress.push_back({{"objectiveId", Guid(1, i)}, {"campaignId", Guid(2, 0)}, {"progress", i % 7 + 1},
                                {"claimed", false}, {"unlocked", i % 5 == 0}});
        nlohmann::ordered_json clubs = nlohmann::ordered_json::array(), members = nlohmann::ordered_json::array();
        for (int i = 0; i < kRows; ++i) {
            // Scores fall with the row and stay positive: the last club has 5000 - 49 * 90 = 590.
            clubs.push_back({{"bucketId", Guid(3, 0)}, {"clubId", Guid(4, i)}, {"score", 5000 - i * 90},
                             {"lastDelta", i}, {"region", "EU"},
                             {"clubProperties", {{"clubId", Guid(4, i)}, {"clubName", "Club " + std::to_string(i)}}},
                             {"location", "GB"}, {"numMembers", 20}, {"isFake", false}});
            // These members all belong to the first club row, Guid(4, 0). The player named in
            // clubTournamentData, Guid(5, 7), is row 7 here, with a score of 900 - 105 = 795.
            members.push_back({{"bucketId", Guid(3, 0)}, {"clubId", Guid(4, 0)}, {"quarnId", Guid(5, i)},
                               {"score", 900 - i * 15}, {"socialId", "s" + std::to_string(i)},
                               {"socialName", "Member " + std::to_string(i)}, {"profileFrame", "frame"}});
        }
        // The arrays are spelled out because a braced list with a single element can be read as
        // that element instead of an array holding it.
        nlohmann::ordered_json prize = {{"index", 2}, {"minClubRewardReputation", 300}, {"minMemberRewardReputation", 50},
                                        {"clubRewards", nlohmann::ordered_json::array({{{"type", 0}, {"amount", 500}}})},
                                        {"memberRewards", nlohmann::ordered_json::array({{{"type", 0}, {"amount", 60}}})}};
        nlohmann::ordered_json reply = {
            {"objectivesSync", {{"playerObjectiveProgress", progress}, {"totalObjectivePoints", 1200}}},
            {"clubTournamentInfo",
             {{"clubTournament", {{"id", Guid(6, 0)}, {"name", "Cup"}, {"startDate", "2026-06-01T00:00:00Z"},
                                  {"endDate", "2026-06-08T00:00:00Z"}, {"bucketSize", kRows},
                                  {"prizeDefinitions", nlohmann::ordered_json::array({prize})}}},
              {"clubTournamentData", {{"quarnId", Guid(5, 7)}, {"eventId", Guid(6, 0)}, {"bucketId", Guid(3, 0)}}},
              {"clubTournamentBucketDivisionIndex", 2},
              {"clubLeaderboardEntries", clubs},
              {"memberLeaderboardEntries", members}}}};
        return reply.dump();
    }();
    return text;
}

// The two managers over a campaign of the round-up's 60 objectives, on an engine of their own.
struct Managers {
    Managers() : engine(kiln::EngineConfig{}) {
        // The engine is made current before either manager is constructed.
        kiln::Engine::SetCurrent(&engine);
        objectives = std::make_unique<Objectives::ObjectivesManager>(scheduler, clock, Objectives::ObjectivesManagerServices{});
        auto sync = std::make_shared<ObjectiveSyncDTO>();
        auto campaign = std::make_shared<ObjectiveCampaignDTO>();
        campaign->id = base::Guid::Parse(Guid(2, 0));
        // The window runs from 31 May 12:00 to 7 June 12:00 around the fixed time.
        campaign->startDate = clock->now.AddDays(-1);
        campaign->endDate = clock->now.AddDays(6);
        sync->objectivesCampaigns = std::vector{campaign};
        std::vector<std::shared_ptr<ObjectiveDTO>> list;
        for (int i = 0; i < kObjectives; ++i) {
            auto o = std::make_shared<ObjectiveDTO>();
            // These are the ids the reply's progress entries carry, so each update has an
            // objective to land on.
            o->objectiveId = base::Guid::Parse(Guid(1, i));
            o->campaignId = campaign->id;
            o->objectiveRefreshType = i % 3;
            o->startDate = campaign->startDate;
            o->endDate = campaign->endDate;
            o->requiredProgress = 5;
            list.push_back(o);
        }
        sync->qzObjectives = list;
        // The campaign has to be in place before the first Apply, since the reply brings progress
        // only and no objective definitions.
        objectives->HandleSyncResponse(sync);
        QZ::ClubTournaments::ClubTournamentServices services;
        services.time = clock;
        services.scheduler = scheduler;
        tournaments = std::make_unique<QZ::ClubTournaments::ClubTournamentManagerImpl>(std::move(services));
    }
    // The managers go first, while the engine is still current. Left to the implicit member
    // destruction, they would outlive the SetCurrent(nullptr) below.
    ~Managers() {
        objectives.reset();
        tournaments.reset();
        kiln::Engine::SetCurrent(nullptr);
    }
    // A section absent from the reply is skipped, leaving its manager untouched.
    void Apply(const RaceRoundupResponse& reply) {
        if (reply.objectivesSync) objectives->UpdateObjectiveProgress(Objectives::Items(reply.objectivesSync->playerObjectiveProgress));
        if (reply.clubTournamentInfo) tournaments->ParseTournament(*reply.clubTournamentInfo);
    }

    // Members are built in this order, so the engine, clock and scheduler exist before the
    // constructor body hands them to the managers.
    kiln::Engine engine;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
    std::shared_ptr<QZCoroutineScheduler> scheduler = std::make_shared<QZCoroutineScheduler>();
    std::unique_ptr<Objectives::ObjectivesManager> objectives;
    std::unique_ptr<QZ::ClubTournaments::ClubTournamentManagerImpl> tournaments;
};

void RoundupSectionsDecode(benchmark::State& state) {
    const std::string& text = RoundupText();
    for (auto _ : state) {
        // The reply is freed at the end of each iteration, so the reported time includes releasing
        // the records.
        auto reply = ReplyDecoder<RaceRoundupResponse>::Decode(text);
        benchmark::DoNotOptimize(reply.get());
    }
}
BENCHMARK(RoundupSectionsDecode)->Unit(benchmark::kMicrosecond);

void RoundupSectionsDecodeAndApply(benchmark::State& state) {
    const std::string& text = RoundupText();
    // One pair of managers serves the whole run: the first iteration fills the tournament model,
    // and later ones apply an identical reply over the existing state.
    Managers managers;
    double decodeSeconds = 0, applySeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = ReplyDecoder<RaceRoundupResponse>::Decode(text);
        const auto decoded = std::chrono::steady_clock::now();
        managers.Apply(*reply);
        const auto applied = std::chrono::steady_clock::now();
        decodeSeconds += std::chrono::duration<double>(decoded - start).count();
        // Freeing the reply and reading the clock fall outside both sums, though the benchmark's
        // own time includes them.
        applySeconds += std::chrono::duration<double>(applied - decoded).count();
    }
    // This is a ratio of totals, not a mean of per-iteration ratios: 100 ms of decoding and 40 ms
    // of applying give 0.4. With no decode time measured it reports 0 instead of dividing by zero.
    state.counters["apply_share"] = decodeSeconds > 0 ? applySeconds / decodeSeconds : 0.0;
}
BENCHMARK(RoundupSectionsDecodeAndApply)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();
