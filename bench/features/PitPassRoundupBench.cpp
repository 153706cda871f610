// The cost of applying a race round-up's pit pass part beside the cost of decoding it.
//
// PitPassRoundupDecode: a round-up reply holding three passes (one ended, one running, one
// starting tomorrow) of 100 milestones each, with the player's data on the first two, read into
// its records. PitPassRoundupDecodeAndApply: the same, then the pit pass part handed to the pit
// pass manager, which builds the three passes, sorts them and applies the player data (the save's
// info cache already names the running pass, as after the first sync). Applying should add at most
// half of the decode time; the second also reports apply_share, the apply time over the decode
// time measured inside the same iterations. PitPassRoundupDecodeAndRaceRoundup: the same decode,
// then the race round-up's path (the running pass's player data, the part as a sync, and the
// trophies-gained report to analytics), with its own apply_share.

#include "backend/request/ReplyDecoder.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "wire/core/messages/MatchMessages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {
namespace {

constexpr int kMilestones = 100;
const base::DateTime kNow(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);

std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0000000%d-0000-4000-8000-%012x", n, n);
    return text;
}

nlohmann::ordered_json Pass(int n, const char* start, const char* end, int points, bool withPlayer) {
    nlohmann::ordered_json milestones = nlohmann::ordered_json::array();
    for (int i = 0; i < kMilestones; ++i) {
        milestones.push_back(
            {{"basicRewards", nlohmann::ordered_json::array({{{"itemGUID", "crate-" + std::to_string(i)}, {"type", 13}, {"amount", 1}}})},
             {"premiumRewards", nlohmann::ordered_json::array({{{"itemGUID", "coins"}, {"type", 0}, {"amount", 100 * (i + 1)}},
                                                               {{"itemGUID", "bucks"}, {"type", 1}, {"amount", 5}}})},
             {"points", 10 + i % 20},
             {"featured", i % 10 == 9},
             {"calendarDayIndex", i / 4}});
    }
    nlohmann::ordered_json event = {{"version", 3}, {"id", Guid(n)}, {"index", n}, {"milestones", milestones},
                                    {"startDate", start}, {"endDate", end}, {"theme", "Sponsor" + std::to_string(n)},
                                    {"iapCode", "pitpass.premium." + std::to_string(n)}, {"debugCalendarDaySpanInMinutes", nullptr},
                                    {"trophiesWinReward", 20}, {"trophiesLossReward", 5}, {"trophiesBestLapReward", 3},
                                    {"clubReputationPercentageIncrease", 10.0}, {"bonusBankMaxBucks", 50},
                                    {"bonusBankTrophiesPerBuck", 4}, {"skipMilestoneBucksCostPerTrophy", 2},
                                    {"trophiesWinSecondHighestSeriesReward", 12}, {"activationGiftMaxClaims", 1}};
    nlohmann::ordered_json player = nullptr;
    if (withPlayer) {
        nlohmann::ordered_json claimed = nlohmann::ordered_json::array();
        for (int i = 0; i < 40; ++i) claimed.push_back(i % 4 == 3 ? 1 : 3);
        player = {{"quarnId", "player-7"}, {"passId", Guid(n)}, {"currentPoints", points}, {"isPro", true},
                  {"prizeLevelsClaimed", claimed}, {"prizeLevelsUnlockedSeries", nlohmann::ordered_json::array({0, 3, 3})},
                  {"bonusBankHardCurrencyAmount", 12}, {"bonusBankTrophiesCount", 48}, {"bonusBankClaimedAt", nullptr}};
    }
    return {{"pitPassEvent", event}, {"pitPassPlayerData", player}};
}

const std::string& RoundupText() {
    static const std::string text = [] {
        nlohmann::ordered_json passes = nlohmann::ordered_json::array(
            {Pass(1, "2026-05-01T00:00:00Z", "2026-06-09T00:00:00Z", 1400, true),
             Pass(2, "2026-06-09T00:00:00Z", "2026-07-09T00:00:00Z", 600, true),
             Pass(3, "2026-06-11T00:00:00Z", "2026-07-11T00:00:00Z", 0, false)});
        nlohmann::ordered_json reply = {{"clubRep", 25}, {"pitPass", {{"pitPasses", passes}}}};
        return reply.dump();
    }();
    return text;
}

// The manager on the player's running pass: its info cache names pass 2.
struct Manager {
    Manager() {
        QZ::PitPass::PitPassManagerServices s;
        s.serverTime = [] { return kNow; };
        s.trophiesPowerUpActive = [] { return false; };
        s.featureEnabled = [] { return true; };
        s.featureUnlocked = [] { return true; };
        s.loadInfoCacheText = [] { return QZ::PitPass::PitPassInfoCache::ForNewPass(Guid(2), 600).ToJson(); };
        s.storeInfoCacheText = [this](const std::string& text) { saved = text; };
        s.requestPitPassSync = [] { return true; };
        s.finishPitPass = [](const std::string&) {};
        s.raise = [](QZ::PitPass::PitPassEventCodes, int32_t) {};
        manager = std::make_unique<QZ::PitPass::PitPassManager>(std::move(s));
    }
    std::string saved;
    std::unique_ptr<QZ::PitPass::PitPassManager> manager;
};

void PitPassRoundupDecode(benchmark::State& state) {
    const std::string& text = RoundupText();
    for (auto _ : state) {
        auto reply = ReplyDecoder<RaceRoundupResponse>::Decode(text);
        benchmark::DoNotOptimize(reply.get());
    }
}
BENCHMARK(PitPassRoundupDecode)->Unit(benchmark::kMicrosecond);

void PitPassRoundupDecodeAndApply(benchmark::State& state) {
    const std::string& text = RoundupText();
    Manager rig;
    double decodeSeconds = 0, applySeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = ReplyDecoder<RaceRoundupResponse>::Decode(text);
        const auto decoded = std::chrono::steady_clock::now();
        rig.manager->ProcessPitPassServerResponse(reply->pitPass.get());
        benchmark::DoNotOptimize(rig.manager->Current().get());
        const auto applied = std::chrono::steady_clock::now();
        decodeSeconds += std::chrono::duration<double>(decoded - start).count();
        applySeconds += std::chrono::duration<double>(applied - decoded).count();
    }
    if (!rig.manager->Current() || !rig.manager->Previous() || !rig.manager->Future()) state.SkipWithError("passes not sorted");
    state.counters["apply_share"] = decodeSeconds > 0 ? applySeconds / decodeSeconds : 0.0;
}
BENCHMARK(PitPassRoundupDecodeAndApply)->Unit(benchmark::kMicrosecond);

// The race round-up's own path: the running pass's player data first, the whole part as a sync,
// then "Trophies.Gained" handed to the analytics hook (called once per round-up, or the run fails).
void PitPassRoundupDecodeAndRaceRoundup(benchmark::State& state) {
    const std::string& text = RoundupText();
    Manager rig;
    int64_t reports = 0;
    QZ::PitPass::PitPassAnalyticsHooks hooks;
    hooks.trophiesGained = [&reports](int64_t trophies, const std::string& source, int32_t next, int32_t points, int32_t index, int32_t powerUp) {
        benchmark::DoNotOptimize(trophies + next + points + index + powerUp + static_cast<int64_t>(source.size()));
        ++reports;
    };
    rig.manager->SetAnalyticsHooks(std::move(hooks));
    double decodeSeconds = 0, applySeconds = 0;
    int64_t iterations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = ReplyDecoder<RaceRoundupResponse>::Decode(text);
        const auto decoded = std::chrono::steady_clock::now();
        rig.manager->ProcessPitPassRaceRoundupResponse(reply->pitPass.get(), std::nullopt, 0);
        benchmark::DoNotOptimize(rig.manager->Current().get());
        const auto applied = std::chrono::steady_clock::now();
        decodeSeconds += std::chrono::duration<double>(decoded - start).count();
        applySeconds += std::chrono::duration<double>(applied - decoded).count();
        ++iterations;
    }
    if (!rig.manager->Current() || !rig.manager->Previous() || !rig.manager->Future()) state.SkipWithError("passes not sorted");
    if (reports != iterations) state.SkipWithError("Trophies.Gained was not reported once per round-up");
    state.counters["apply_share"] = decodeSeconds > 0 ? applySeconds / decodeSeconds : 0.0;
}
BENCHMARK(PitPassRoundupDecodeAndRaceRoundup)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();
