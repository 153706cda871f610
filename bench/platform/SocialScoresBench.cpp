// Merging the social network's scores reply of 1 000 friends into the facade's board (the reply
// parsed, each user found by id or made, each score inserted keeping the user's best) against
// parsing the same reply with the JSON reader alone (goal: within 2x). Both a first merge, in
// which every user is new, and a repeat, in which every user is known and keeps its score (that
// one also frees the previous reply, timed). The parse and the first merge free what they made
// outside the timing.

#include "platform/social/signin/SocialPlatform.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using namespace pitlune;
using namespace pitlune::QuarnSocial;

// An SDK that is there (the social network counts as active) and asks nothing of the network.
class IdleNetworkSdk final : public ISocialNetworkSdk {
public:
    bool IsLoggedIn() const override { return false; }
    std::optional<std::string> AccessToken() const override { return std::nullopt; }
    void LogInWithReadPermissions(const std::vector<std::string>&, std::function<void(std::optional<std::string>)> done) override {
        done(std::string("no dialog"));
    }
    void LogOut() override {}
    void GraphRequest(const std::string&, const std::string&, std::function<void(std::optional<std::string>, std::string)> done) override {
        done(std::string("offline"), std::string());
    }
};

// The reply as the graph service sends it: user records with pictures, scores in no order.
std::string Reply(int count) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(100000000000000 + i * 7919);
        data.push_back({{"user",
                         {{"id", id},
                          {"name", "Friend Number " + std::to_string(i)},
                          {"gender", i % 2 ? "male" : "female"},
                          {"locale", "en_GB"},
                          {"picture", {{"data", {{"url", "https://graph.invalid/v4.0/" + id + "/picture?type=square&height=128&width=128"}}}}}}},
                        {"score", (i * 104729) % 1000003},
                        {"application", {{"name", "Pitlune"}, {"id", "1234567890"}}}});
    }
    return nlohmann::json{{"data", data}}.dump();
}

struct Facade {
    Facade() {
        SocialPlatformSettings settings;
        settings.nowSeconds = [] { return int64_t{1798934400}; };
        platform = std::make_unique<SocialPlatform>(facade, std::make_shared<IdleNetworkSdk>(), nullptr, std::make_shared<InMemoryKeyValueStore>(),
                                                    settings);
        platform->Leaderboards().AddLeaderboard("friends", ELeaderboardUserScope::k_eFriendsOnly, ELeaderboardTimeScope::k_eAllTime, 1, 100,
                                                EScoreFormatType::k_eInteger, EScoreSortOrder::k_eHighToLow, ESocialProvider::k_eFacebook);
    }
    SocialFacade facade;
    std::unique_ptr<SocialPlatform> platform;
};

void BM_ParseScoresReply(benchmark::State& state) {
    const std::string raw = Reply(1000);
    for (auto _ : state) {
        auto parsed = std::make_unique<nlohmann::json>(nlohmann::json::parse(raw, nullptr, false));
        benchmark::DoNotOptimize(parsed->size());
        // Freed untimed, as the new-users merge frees its facade.
        state.PauseTiming();
        parsed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseScoresReply)->Unit(benchmark::kMicrosecond);

void BM_MergeScoresReplyNewUsers(benchmark::State& state) {
    const std::string raw = Reply(1000);
    for (auto _ : state) {
        state.PauseTiming();
        auto facade = std::make_unique<Facade>();
        state.ResumeTiming();
        facade->platform->Leaderboards().ApplyScoresReply(std::nullopt, raw);
        benchmark::DoNotOptimize(facade->platform->Leaderboards().GetNumScores("friends"));
        state.PauseTiming();
        if (facade->platform->Leaderboards().GetNumScores("friends") != 1000) state.SkipWithError("the merge lost scores");
        facade.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeScoresReplyNewUsers)->Unit(benchmark::kMicrosecond);

void BM_MergeScoresReplyKnownUsers(benchmark::State& state) {
    const std::string raw = Reply(1000);
    Facade facade;
    facade.platform->Leaderboards().ApplyScoresReply(std::nullopt, raw);
    for (auto _ : state) {
        facade.platform->Leaderboards().ApplyScoresReply(std::nullopt, raw);
        benchmark::DoNotOptimize(facade.platform->Leaderboards().GetNumScores("friends"));
    }
    if (facade.platform->Leaderboards().GetNumScores("friends") != 1000) state.SkipWithError("the merge lost or doubled scores");
}
BENCHMARK(BM_MergeScoresReplyKnownUsers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
