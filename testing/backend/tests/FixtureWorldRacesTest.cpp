// The coherent world's races on the race side, as the race server's host and the phone reach
// them: the host's start takes the series' entry fee from the world player's profile, its end
// pays the result (the pot of a win, the series' trophies, a race crate into the first free of
// the four slots), the round-up carries the profile and the crate records, and the sync serves
// the same. The world's player holds 4995 coins, trophies 250/400/340 in the first three series
// (the first two at their most) and three crates, the fourth slot free.
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::testing {
namespace {

constexpr const char* kPlayerToken = "world-player-token";
constexpr int64_t kCoins = 4995;
constexpr int kRaceCrateType = 5;

// The world on the fixture with the game side off and the race side on, as the program's
// embedded backend serves it; every search is matched as "match-<n>".
class WorldRaces {
public:
    WorldRaces() {
        backend.UseCoherentWorld();
        backend.EnableRaceSide();
        backend.SetRaceAllocator([this](const std::string&, const std::string&, const nlohmann::json& handOff) {
            handedOver = handOff;
            FixtureGame::RaceAllocation allocation;
            allocation.port = 10500;
            allocation.sessionId = 1;
            allocation.playerId = 1;
            allocation.serviceId = "host1";
            allocation.key = "key";
            allocation.matchId = "match-" + std::to_string(++matches);
            return std::optional<FixtureGame::RaceAllocation>(allocation);
        });
    }
    nlohmann::json Call(const std::string& method, const std::string& path, const std::string& token, const nlohmann::json& body = {}) {
        httplib::SSLClient client("127.0.0.1", backend.Port());
        client.set_ca_cert_path(backend.CaFile().c_str());
        const httplib::Headers headers{{"Authorization", "Bearer " + token}};
        const auto reply = method == "GET" ? client.Get(("/" + path).c_str(), headers)
                                           : client.Post(("/" + path).c_str(), headers, body.dump(), "application/json");
        EXPECT_TRUE(reply && reply->status == 200) << path << ": " << (reply ? reply->body : std::string("no reply"));
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }
    // A search in that series; the match's id.
    std::string Matchmake(int series, const char* path = "api/game/matchmake") {
        Call("POST", path, kPlayerToken, {{"seriesIndex", series}, {"loadout", nlohmann::json::object()}});
        return "match-" + std::to_string(matches);
    }
    void Report(const std::string& match, const std::string& endpoint, const nlohmann::json& body) {
        Call("POST", "match/" + match + "/service/api/game/" + endpoint, backend.ServiceToken(), body);
    }
    nlohmann::json Sync() { return Call("GET", "api/game/sync_v2", kPlayerToken); }
    nlohmann::json Roundup() { return Call("GET", "api/game/raceroundup_v2", kPlayerToken); }

    FixtureBackend backend;
    int matches = 0;
    // What the last search handed the race server.
    nlohmann::json handedOver;
};

std::vector<int64_t> Trophies(const nlohmann::json& user) {
    std::vector<int64_t> counts;
    for (const auto& count : user["seriesFlags"]) counts.push_back(count.get<int64_t>());
    counts.resize(3);
    return counts;
}

int RaceCratesIn(const nlohmann::json& crates) {
    int found = 0;
    for (const auto& record : crates)
        if (record.value("type", -1) == kRaceCrateType && record.value("slotIndex", -1) == 3) ++found;
    return found;
}

struct RaceCase {
    const char* what;
    int series;
    const char* searchPath;
    bool started;        // the host reported the start
    const char* ending;  // "endmatch_v4", "endmatch_v5", "forfeitmatch"
    nlohmann::json endBody;
    int64_t coinsAfter;
    std::vector<int64_t> trophiesAfter;
    bool crate;
};

TEST(FixtureWorldRacesTest, TheHostsStartTakesTheFeeAndItsEndPaysTheResultIntoTheProfileTheRoundupAndSyncCarry) {
    const std::vector<int64_t> before = {250, 400, 340};
    const RaceCase cases[] = {
        {"a won race in the third series", 2, "api/game/matchmake", true, "endmatch_v4", {{"winnerIndex", 0}}, kCoins - 900 + 1800,
         {250, 400, 364}, true},
        {"a won race in the second series, at its most trophies", 1, "api/game/matchmake", true, "endmatch_v5", {{"winnerIndex", 0}},
         kCoins + 400, {250, 400, 340}, true},
        {"a lost race", 1, "api/game/matchmake", true, "endmatch_v4", {{"winnerIndex", 1}}, kCoins - 400, {250, 389, 340}, false},
        {"the player's forfeit", 2, "api/game/matchmake", true, "forfeitmatch", {{"forfeitIndex", 0}}, kCoins - 900, {250, 400, 328},
         false},
        {"the rival's forfeit", 2, "api/game/matchmake", true, "forfeitmatch", {{"forfeitIndex", 1}}, kCoins + 900, {250, 400, 364},
         true},
        {"a win the host never started: no stake, no pot", 2, "api/game/matchmake", false, "endmatch_v4", {{"winnerIndex", 0}}, kCoins,
         {250, 400, 364}, true},
        {"a race weekend race the player holds no entry for: the event pays, no fee", 2, "api/game/gpevent/matchmake", true,
         "endmatch_v4", {{"winnerIndex", 0}}, kCoins, before, false},
        {"a feature race: its claim pays", 2, "api/game/featureraces/matchmake", true, "endmatch/featureraces", nlohmann::json::object(),
         kCoins, before, false},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        WorldRaces world;
        const std::string match = world.Matchmake(c.series, c.searchPath);
        if (c.started) world.Report(match, "startmatch", {{"seriesIndex", 0}, {"forfeits", nlohmann::json::array()}});
        world.Report(match, c.ending, c.endBody);
        const nlohmann::json roundup = world.Roundup();
        EXPECT_EQ(roundup.value("lastMatchId", std::string()), match);
        EXPECT_EQ(roundup["user"]["softCurrency"], c.coinsAfter);
        EXPECT_EQ(Trophies(roundup["user"]), c.trophiesAfter);
        EXPECT_EQ(RaceCratesIn(roundup.value("crates", nlohmann::json::array())), c.crate ? 1 : 0) << roundup["crates"].dump();
        const nlohmann::json sync = world.Sync();
        EXPECT_EQ(sync["user"], roundup["user"]) << "the sync serves the profile the round-up left";
        EXPECT_EQ(RaceCratesIn(sync["crates"]), c.crate ? 1 : 0);
        EXPECT_EQ(sync["user"]["crateCount"], c.crate ? 4 : 3);
    }
}

TEST(FixtureWorldRacesTest, TheStakeIsTakenOnceAWinWithEverySlotHeldBringsNoCrateAndTheSearchCarriesTheProfile) {
    WorldRaces world;
    // The search's reply carries the world player's profile, as the sync does.
    const nlohmann::json search = world.Call("POST", "api/game/matchmake", kPlayerToken, {{"seriesIndex", 0}});
    EXPECT_EQ(search["user"], world.Sync()["user"]);
    const std::string first = "match-1";
    world.Report(first, "startmatch", {{"seriesIndex", 0}});
    world.Report(first, "startmatch", {{"seriesIndex", 0}});
    EXPECT_EQ(world.Sync()["user"]["softCurrency"], kCoins - 100) << "one stake for a match";
    world.Report(first, "endmatch_v4", {{"winnerIndex", 0}});
    world.Report(first, "endmatch_v4", {{"winnerIndex", 0}});
    world.Roundup();
    EXPECT_EQ(world.Sync()["user"]["softCurrency"], kCoins + 100) << "one pot for a match";

    // The won crate took the last free slot: the next win brings none.
    const std::string second = world.Matchmake(0);
    world.Report(second, "startmatch", {{"seriesIndex", 0}});
    world.Report(second, "endmatch_v4", {{"winnerIndex", 0}});
    const nlohmann::json roundup = world.Roundup();
    EXPECT_EQ(roundup["user"]["softCurrency"], kCoins + 200);
    EXPECT_EQ(roundup["crates"].size(), 4u);
    EXPECT_EQ(roundup["user"]["crateCount"], 4);
}

// A race weekend entered on the race weekend paths: the entry and the race's fee come from the
// one wallet the race side's replies and the sync carry (the world's tier 2 costs 2000 to enter
// and 200 a race), and the round-up keeps both.
TEST(FixtureWorldRacesTest, ARaceWeekendRaceTakesTheEnteredTiersFeeFromTheWalletTheEntryWasPaidFrom) {
    WorldRaces world;
    const nlohmann::json events = world.Sync()["gpEvents"];
    ASSERT_FALSE(events.empty());
    const nlohmann::json entered =
        world.Call("POST", "api/game/gpevent/register", kPlayerToken, {{"eventId", events[0]["id"]}, {"tier", 1}});
    EXPECT_EQ(entered["user"]["softCurrency"], kCoins - 2000);
    EXPECT_EQ(world.Sync()["user"]["softCurrency"], kCoins - 2000) << "the sync's profile is the wallet paid from";
    const std::string match = world.Matchmake(0, "api/game/gpevent/matchmake");
    world.Report(match, "startmatch", {{"seriesIndex", 0}, {"forfeits", nlohmann::json::array()}});
    world.Report(match, "endmatch_v4", {{"winnerIndex", 0}});
    const nlohmann::json roundup = world.Roundup();
    EXPECT_EQ(roundup["user"]["softCurrency"], kCoins - 2000 - 200);
    EXPECT_EQ(world.Sync()["user"]["softCurrency"], kCoins - 2000 - 200);
}

// The world's second feature race: one driver, its first tier (entry 200) sets a podium (5 cash)
// and five overtakes (10 and 35 cash), and pays 3250 and 1250 coins once both are done.
constexpr const char* kFeatureRace = "feature-race-2";

nlohmann::json FeatureRaceSearch(const std::string& race, int tier) {
    return {{"seriesIndex", 2}, {"difficultyIndex", tier}, {"loadout", nlohmann::json::object()}, {"featureRaceId", race}};
}

nlohmann::json Progress(std::vector<int> values) {
    nlohmann::json reports = nlohmann::json::array();
    for (std::size_t i = 0; i < values.size(); ++i) reports.push_back({{"type", 0}, {"progress", values[i]}, {"amount", 0}, {"index", i}});
    return {{"boostsEquipped", nlohmann::json::array()}, {"boostsUsed", nlohmann::json::array()}, {"forfeits", {0}},
            {"finishedRace", {1}}, {"raceChallengeProgress", reports}};
}

// The world player's progress record of the feature race's first tier, as the sync serves it.
nlohmann::json FirstTierProgress(const nlohmann::json& sync) {
    for (const auto& entry : sync["featureRaces"]["featureRaceUserProgress"])
        if (entry.value("featureRaceId", std::string()) == kFeatureRace) return entry["difficulties"][0];
    return nullptr;
}

int64_t Cash(const nlohmann::json& user) { return user.value("hardCurrency", int64_t{0}); }

TEST(FixtureWorldRacesTest, AFeatureRaceSearchHandsTheRaceServerItsTierAndUnknownTiersNone) {
    WorldRaces world;
    world.Call("POST", "api/game/featureraces/matchmake", kPlayerToken, FeatureRaceSearch(kFeatureRace, 0));
    const nlohmann::json& tier = world.handedOver["featureRace"];
    ASSERT_TRUE(tier.is_object()) << world.handedOver.dump();
    EXPECT_EQ(tier["isSingleDriver"], true);
    EXPECT_EQ(tier["secondDriverId"], "7e73e2bd-4706-51b1-8e30-6330be86bbf1");
    ASSERT_EQ(tier["raceChallenges"].size(), 2u);
    EXPECT_EQ(tier["raceChallenges"][1]["type"], "PerformXOvertakes");
    EXPECT_EQ(tier["progress"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(world.handedOver["featureRaceId"], kFeatureRace) << "the search itself is handed over too";
    const std::pair<const char*, int> unknown[] = {{"no-such-race", 0}, {kFeatureRace, 4}, {kFeatureRace, -1}};
    for (const auto& [race, index] : unknown) {
        SCOPED_TRACE(std::string(race) + " " + std::to_string(index));
        world.Call("POST", "api/game/featureraces/matchmake", kPlayerToken, FeatureRaceSearch(race, index));
        EXPECT_FALSE(world.handedOver.contains("featureRace"));
    }
}

// Two races of the same tier: the first completes the podium and three of the five overtakes,
// the second reports seven; each claim pays what became due once, the tier's own rewards only
// once both challenges are done, and the sync and the next search carry the progress.
TEST(FixtureWorldRacesTest, AFeatureRaceTakesItsTierFeeRecordsItsProgressAndItsClaimsPayEachRewardOnce) {
    WorldRaces world;
    const nlohmann::json start = world.Sync()["user"];
    const auto race = [&](std::vector<int> progress) {
        world.Call("POST", "api/game/featureraces/matchmake", kPlayerToken, FeatureRaceSearch(kFeatureRace, 0));
        const std::string match = "match-" + std::to_string(world.matches);
        world.Report(match, "startmatch", {{"seriesIndex", 2}, {"forfeits", nlohmann::json::array()}});
        world.Report(match, "endmatch/featureraces", Progress(std::move(progress)));
        world.Roundup();
    };
    const auto claim = [&] {
        return world.Call("POST", "api/game/featureraces/claimrewards", kPlayerToken, {{"featureRaceId", kFeatureRace}, {"difficultyIndex", 0}});
    };

    race({1, 3});
    nlohmann::json sync = world.Sync();
    EXPECT_EQ(sync["user"]["softCurrency"], start["softCurrency"].get<int64_t>() - 200) << "the tier's entry";
    nlohmann::json tier = FirstTierProgress(sync);
    EXPECT_EQ(tier["progress"][0]["progress"], 1);
    EXPECT_EQ(tier["progress"][1]["progress"], 3);
    EXPECT_TRUE(tier["completedChallenges"][0]["status"].is_string());
    EXPECT_TRUE(tier["completedChallenges"][1]["status"].is_null());

    nlohmann::json claimed = claim();
    EXPECT_EQ(claimed["rewards"].size(), 1u) << claimed.dump();
    EXPECT_EQ(Cash(claimed["user"]), Cash(start) + 5);
    EXPECT_EQ(claimed["updatedProgressEntries"][0]["difficulties"][0]["claimedRewards"][0]["status"].is_string(), true);
    EXPECT_EQ(claim()["rewards"].size(), 0u) << "nothing more is due";

    race({0, 7});
    EXPECT_EQ(world.handedOver["featureRace"]["progress"], nlohmann::json::array({1, 3})) << "the search carried the progress";
    tier = FirstTierProgress(world.Sync());
    EXPECT_EQ(tier["progress"][0]["progress"], 1) << "never less than before";
    EXPECT_EQ(tier["progress"][1]["progress"], 5) << "never past the amount";
    claimed = claim();
    EXPECT_EQ(claimed["rewards"].size(), 4u) << claimed.dump();
    EXPECT_EQ(Cash(claimed["user"]), Cash(start) + 5 + 10 + 35);
    EXPECT_EQ(claimed["user"]["softCurrency"], start["softCurrency"].get<int64_t>() - 400 + 3250 + 1250);
    EXPECT_EQ(claimed["updatedProgressEntries"][0]["difficulties"][0]["completed"], true);
    EXPECT_EQ(world.Call("POST", "api/game/featureraces/claimallpendingrewards", kPlayerToken)["rewards"].size(), 0u);
    sync = world.Sync();
    EXPECT_EQ(sync["user"], claimed["user"]);
    EXPECT_EQ(FirstTierProgress(sync), claimed["updatedProgressEntries"][0]["difficulties"][0]);
}

// A race won but not claimed (the phone was closed on the winnings): the claim of every pending
// reward pays it.
TEST(FixtureWorldRacesTest, TheClaimOfEveryPendingRewardPaysARaceLeftUnclaimed) {
    WorldRaces world;
    const nlohmann::json start = world.Sync()["user"];
    world.Call("POST", "api/game/featureraces/matchmake", kPlayerToken, FeatureRaceSearch(kFeatureRace, 0));
    world.Report("match-1", "endmatch/featureraces", Progress({1, 5}));
    const nlohmann::json claimed = world.Call("POST", "api/game/featureraces/claimallpendingrewards", kPlayerToken);
    EXPECT_EQ(claimed["rewards"].size(), 5u) << claimed.dump();
    EXPECT_EQ(claimed["user"]["softCurrency"], start["softCurrency"].get<int64_t>() + 3250 + 1250) << "a race never started takes no entry";
    EXPECT_EQ(world.Call("POST", "api/game/featureraces/claimrewards", kPlayerToken,
                         {{"featureRaceId", kFeatureRace}, {"difficultyIndex", 0}})["rewards"].size(), 0u);
}

}  // namespace
}  // namespace pitlune::testing
