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
        backend.SetRaceAllocator([this](const std::string&, const std::string&, const nlohmann::json&) {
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

}  // namespace
}  // namespace pitlune::testing
