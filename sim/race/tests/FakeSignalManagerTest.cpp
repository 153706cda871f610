/*
 * Checks the requests that the fake signal manager records in place of sending them. Each call
 * builds a path and a JSON body, stores the pair, logs it and answers through the callback before
 * returning, so nothing is ever left pending in these tests. Bodies are compared as whole strings,
 * which fixes member names, their order and the number format. Later tests read the winner and the
 * forfeits back out of the recorded bodies, and a fixture captures the debug log throughout.
 */
#include "sim/race/FakeSignalManager.h"

#include "base/Exceptions.h"
#include "sim/race/HDebug.h"
#include "sim/race/testing/DebugLogCapture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using pitlune::FakeSignalManager;
using pitlune::SignalManager;
using QZSimulation::HDebug;
using QZSimulation::HDebugLevel;

// Offers the three accessors that the feature-race call reads. It has no index, because the index
// in the body comes from the position in the list.
struct FakeChallenge {
    int32_t type;
    int32_t progress;
    int32_t amount;
    int32_t Type() const { return type; }
    int32_t Progress() const { return progress; }
    int32_t Amount() const { return amount; }
};

class FakeSignalManagerTest : public ::testing::Test {
protected:
    std::vector<std::string> DebugLog() const { return m_log.Lines(); }

private:
    // Constructed before the test body runs, so it also catches the line logged while the fake is
    // being constructed.
    QZSimulation::testing::DebugLogCapture m_log;
};

// The second team has no boost list at all, which is written as null and not as an empty array.
std::vector<SignalManager::BoostGuids> TwoTeamsBoosts() {
    return {std::vector<std::string>{"1f0e2d3c-0000-4000-8000-000000000001", "1f0e2d3c-0000-4000-8000-000000000002"},
            std::nullopt};
}
// One entry for each boost of the first team; the second team is absent here too, so that both
// lists match.
std::vector<SignalManager::BoostUses> TwoTeamsUses() { return {std::vector<int32_t>{-2, -1}, std::nullopt}; }

// Both teams with boost lists present, the second one empty.
std::vector<SignalManager::BoostGuids> BothTeamsBoosts() {
    // The per-player report needs a list for each team; an empty one is accepted where an absent
    // one is not.
    return {std::vector<std::string>{"1f0e2d3c-0000-4000-8000-000000000001", "1f0e2d3c-0000-4000-8000-000000000002"},
            std::vector<std::string>{}};
}
std::vector<SignalManager::BoostUses> BothTeamsUses() { return {std::vector<int32_t>{-2, -1}, std::vector<int32_t>{}}; }

TEST_F(FakeSignalManagerTest, BodiesHaveTheBackendsMembersInOrder) {
    // One fake serves all cases, so its request list grows by one with each call and case i is
    // found at index i.
    FakeSignalManager fake;
    struct Case {
        std::function<void(FakeSignalManager&)> call;
        std::string path;
        std::string body;
    };
    const std::vector<Case> cases = {
        {[](FakeSignalManager& m) { m.StartRace(3, {1}, {}); }, "/service/api/game/startmatch",
         R"({"seriesIndex":3,"forfeits":[1]})"},
        {[](FakeSignalManager& m) { m.StartRace(0, {}, {}); }, "/service/api/game/startmatch",
         R"({"seriesIndex":0,"forfeits":[]})"},
        {[](FakeSignalManager& m) {
             // The id is given in upper case and must appear in lower case in the body.
             m.PurchaseBoosts(1, base::Guid::Parse("A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5"), {});
         },
         "/service/api/game/purchaseboosts",
         R"({"playerIndex":1,"storeEntryId":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"})"},
        {[](FakeSignalManager& m) {
             // The first social ID does not fit in 32 bits and must be written in full. The
             // whole-number elapsed time keeps its ".0".
             m.EndRace(2, 1, TwoTeamsBoosts(), TwoTeamsUses(), {30, 12}, {}, {12345678901, -1}, {0, 1},
                       {{1, 3}, {2, 4}}, {{2, 1}, {4, 3}}, {61234, 0}, 0, 300.0f, {});
         },
         "/service/api/game/endmatch_v4",
         R"({"seriesIndex":2,"winnerIndex":1,)"
         R"("boostsEquipped":[["1f0e2d3c-0000-4000-8000-000000000001","1f0e2d3c-0000-4000-8000-000000000002"],null],)"
         R"("boostsUsed":[[-2,-1],null],"scores":[30,12],"forfeits":[],"socialIDs":[12345678901,-1],)"
         R"("finishedRace":[0,1],"startPositions":[[1,3],[2,4]],"positions":[[2,1],[4,3]],)"
         R"("bestLapTime":[61234,0],"bestLapIndex":0,"elapsedTime":300.0})"},
        {[](FakeSignalManager& m) {
             // The challenges get index 0 and 1 from their order in the list.
             m.EndFeatureRace(std::vector<SignalManager::BoostGuids>{std::nullopt},
                              std::vector<SignalManager::BoostUses>{std::nullopt}, {}, {0},
                              std::vector<FakeChallenge>{{3, 2, 5}, {7, 1, 1}}, {});
         },
         "/service/api/game/endmatch/featureraces",
         R"({"boostsEquipped":[null],"boostsUsed":[null],"forfeits":[],"finishedRace":[0],)"
         R"("raceChallengeProgress":[{"type":3,"progress":2,"amount":5,"index":0},)"
         R"({"type":7,"progress":1,"amount":1,"index":1}]})"},
        {[](FakeSignalManager& m) {
             // Challenges may also be passed as shared pointers; an empty list is written as an
             // empty array.
             m.EndFeatureRace(std::vector<SignalManager::BoostGuids>{std::vector<std::string>{"g"}},
                              std::vector<SignalManager::BoostUses>{std::vector<int32_t>{-1}}, {0}, {},
                              std::vector<std::shared_ptr<FakeChallenge>>{}, {});
         },
         "/service/api/game/endmatch/featureraces",
         R"({"boostsEquipped":[["g"]],"boostsUsed":[[-1]],"forfeits":[0],"finishedRace":[],)"
         R"("raceChallengeProgress":[]})"},
        {[](FakeSignalManager& m) {
             // Only the forfeiting side is reported, so its boosts form a flat list without the
             // outer list of teams.
             m.ForfeitRace(5, 1, std::vector<std::string>{"g1"}, std::vector<int32_t>{-3}, true, {});
         },
         "/service/api/game/forfeitmatch",
         R"({"seriesIndex":5,"forfeitIndex":1,"boostsEquipped":["g1"],"boostsUsed":[-3],"quitViaPauseMenu":true})"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].call(fake);
        // Stops the test if nothing was recorded, since the next lines index that entry.
        ASSERT_EQ(fake.requestsSent().size(), i + 1);
        EXPECT_EQ(fake.requestsSent()[i].first, "fake://cluster" + cases[i].path);
        EXPECT_EQ(fake.requestsSent()[i].second, cases[i].body);
    }
    EXPECT_EQ(fake.NumMessagesSent(), static_cast<int32_t>(cases.size()));
    EXPECT_EQ(fake.NumPendingRequests(), 0u);
    EXPECT_TRUE(fake.GetAllQueuedSignals().empty());
}

TEST_F(FakeSignalManagerTest, GroupedEndOfMatchReportsEachPlayer) {
    FakeSignalManager fake;
    // The per-team arrays are regrouped into one report per player: entry 0 of each goes to the
    // first report, entry 1 to the second. The best lap index is 1, so only the second report has
    // HasBestLapTime set.
    fake.EndRaceV5(2, 0, BothTeamsBoosts(), BothTeamsUses(), {30, 12},
                   {false, true}, {77, -1}, {true, false}, {{1, 3}, {2, 4}}, {{2, 1}, {4, 3}}, {61234, 0}, {1, 2},
                   {{5, 5}, {10}}, 1, 123.456f, {});
    // Members inside a report start with a capital and the outer ones do not. The elapsed time is
    // written as 123.456, without the extra digits that widening the float to double would bring
    // out.
    EXPECT_EQ(fake.requestsSent().at(0).second,
              R"({"endMatchPlayerReports":[)"
              R"({"BoostsEquipped":["1f0e2d3c-0000-4000-8000-000000000001","1f0e2d3c-0000-4000-8000-000000000002"],)"
              R"("BoostsUsed":[-2,-1],"Scores":30,"HasForfeited":false,"SocialId":77,"FinishedRace":true,)"
              R"("StartPositions":[1,3],"FinalPositions":[2,1],"BestLapTime":61234,"HasBestLapTime":false,)"
              R"("PitStopCount":1,"LapsPerTyre":[5,5]},)"
              R"({"BoostsEquipped":[],"BoostsUsed":[],"Scores":12,"HasForfeited":true,"SocialId":-1,)"
              R"("FinishedRace":false,"StartPositions":[2,4],"FinalPositions":[4,3],"BestLapTime":0,)"
              R"("HasBestLapTime":true,"PitStopCount":2,"LapsPerTyre":[10]}],)"
              R"("seriesIndex":2,"winnerIndex":0,"bestLapIndex":1,"elapsedTime":123.456})");

    // A team without boosts cannot be reported per player, and short arrays are index faults.
    EXPECT_THROW(fake.EndRaceV5(2, 0, TwoTeamsBoosts(), TwoTeamsUses(), {30, 12}, {false, true}, {77, -1},
                                {true, false}, {{1, 3}, {2, 4}}, {{2, 1}, {4, 3}}, {61234, 0}, {1, 2}, {{5}, {10}}, 1,
                                1.0f, {}),
                 base::ArgumentNullException);
    // One score for two teams: building the second report reads past the end.
    EXPECT_THROW(fake.EndRaceV5(2, 0, BothTeamsBoosts(), BothTeamsUses(), {30}, {false, true}, {77, -1}, {true, false}, {{1, 3}, {2, 4}}, {{2, 1}, {4, 3}},
                                {61234, 0}, {1, 2}, {{5}, {10}}, 1, 1.0f, {}),
                 base::IndexOutOfRangeException);
    // Both failing calls threw before sending, so only the first call is counted.
    EXPECT_EQ(fake.NumMessagesSent(), 1);
}

TEST_F(FakeSignalManagerTest, EveryCallIsAnsweredWithSuccessInsideTheCall) {
    FakeSignalManager fake;
    // This line is logged on construction, before any request.
    EXPECT_EQ(DebugLog(), std::vector<std::string>{"Using fake REST client"});
    EXPECT_FALSE(fake.DidStartMatch());

    std::vector<std::pair<bool, SignalManager::ResponseMap>> calls;
    // The callback runs inside StartRace, so the purchase it makes is finished before StartRace
    // returns.
    fake.StartRace(1, {0}, [&](bool success, const SignalManager::ResponseMap& response) {
        calls.emplace_back(success, response);
        // A callback may make the next call straight away.
        fake.PurchaseBoosts(0, base::Guid::Parse("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"), {});
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    // The answer is an empty JSON object, not null, so a callback can look up members in it.
    EXPECT_TRUE(calls[0].second.is_object() && calls[0].second.empty());
    EXPECT_TRUE(fake.DidStartMatch());
    EXPECT_TRUE(fake.DidPurchaseBoost());
    EXPECT_FALSE(fake.DidEndMatch());
    EXPECT_FALSE(fake.DidForfeit());
    // The start and the purchase nested in its callback.
    EXPECT_EQ(fake.NumMessagesSent(), 2);
    EXPECT_EQ(fake.NumPendingRequests(), 0u);

    const std::string startLine =
        "<color=#ff00ff>[FakeRESTClient]</color> fake://cluster/service/api/game/startmatch \nPayload: "
        R"({"seriesIndex":1,"forfeits":[0]})";
    // The log is copied once here, after both requests, so the search and the token check look at
    // the same lines.
    const std::vector<std::string> debugLog = DebugLog();
    EXPECT_NE(std::find(debugLog.begin(), debugLog.end(), startLine), debugLog.end());
    for (const std::string& line : debugLog) EXPECT_EQ(line.find("fake-token"), std::string::npos) << line;
    // Entries are joined by line breaks with none at the end. The start comes first although the
    // purchase was made during its callback, so a request is recorded before it is answered.
    EXPECT_EQ(fake.GetRequestLog(),
              "fake://cluster/service/api/game/startmatch : {\"seriesIndex\":1,\"forfeits\":[0]}\n"
              "fake://cluster/service/api/game/purchaseboosts : "
              "{\"playerIndex\":0,\"storeEntryId\":\"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5\"}");
}

TEST_F(FakeSignalManagerTest, RecordedBodiesParseBackToWhatWasSent) {
    FakeSignalManager fake;
    // With no request recorded there is nothing to parse, and that is an exception rather than a
    // default value.
    EXPECT_THROW(fake.ParseWinnerFromEndMatchResponse(), base::InvalidOperationException);
    EXPECT_THROW(fake.ParseForfeitsFromStartMatchResponse(), base::InvalidOperationException);

    fake.StartRace(0, {1, 0}, {});
    // The winner index and the forfeit list are the values read back below. They differ from the
    // forfeits of the start request, so a mix-up of the two bodies would show.
    fake.EndRace(0, 1, TwoTeamsBoosts(), TwoTeamsUses(), {1, 2}, {1}, {-1, -1}, {0}, {{}, {}}, {{}, {}}, {0, 0}, -1,
                 10.5f, {});
    EXPECT_TRUE(fake.DidEndMatch());
    EXPECT_EQ(fake.ParseWinnerFromEndMatchResponse(), 1);
    // The order of the forfeits is kept as sent, not sorted.
    EXPECT_EQ(fake.ParseForfeitsFromStartMatchResponse(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(fake.ParseForfeitsFromEndMatchResponse(), std::vector<int32_t>{1});

    // The feature-race end is not the regular end of match.
    fake.EndFeatureRaceWithReports(std::vector<SignalManager::BoostGuids>{std::nullopt},
                                   std::vector<SignalManager::BoostUses>{std::nullopt}, {}, {}, {}, {});
    EXPECT_EQ(fake.ParseWinnerFromEndMatchResponse(), 1);

    // After this second start, which has no forfeits, parsing throws; it gives neither an empty
    // list nor the earlier 1, 0.
    fake.StartRace(0, {}, {});
    EXPECT_THROW(fake.ParseForfeitsFromStartMatchResponse(), base::InvalidOperationException);
}

}  // namespace
