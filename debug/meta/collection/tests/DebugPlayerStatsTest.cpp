/*
 * Presses the buttons of the player stats page through a panel harness and reads back the captions
 * it draws. The rig records each fetch and keeps the success callback instead of running it, so a
 * test decides when the reply arrives. The order is therefore press, answer, then one more pass,
 * since the new labels are looked up among the drawn items.
 */
#include "debug/meta/collection/DebugPlayerStats.h"

#include "base/JsonWire.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "wire/core/messages/LiveryRecords.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The harness is declared before the page because the page is built from its GUI. Start and Open
// run in the constructor body, when all members exist.
struct StatsRig {
    StatsRig() {
        page.Start();
        harness.Open("Player Stats");
    }
    testing::PanelHarness harness;
    std::vector<std::pair<std::string, std::string>> fetches;
    // Empty until the first fetch; calling it before a press would throw std::bad_function_call.
    std::function<void(const std::shared_ptr<PlayerStatsDTO>&)> answer;
    DebugPlayerStats page{harness.gui,
                          {[this](const std::string& id, const std::string& region, auto onSuccess) {
                               fetches.emplace_back(id, region);
                               answer = std::move(onSuccess);
                           },
                           [] { return std::string("me-123"); }}};
};

TEST(DebugPlayerStatsTest, FieldsStartFromTheOwnIdAndWeAndAClearedIdStaysEmpty) {
    StatsRig rig;
    EXPECT_EQ(rig.page.m_playerId, "me-123");
    EXPECT_EQ(rig.page.m_region, "we");
    EXPECT_NE(rig.harness.Find("Player stats object is not fetched"), nullptr);
    // The pass after clearing proves that drawing does not fill the own id back in; the fetch then
    // sends the empty text as it stands.
    rig.page.m_playerId = "";
    rig.harness.Pass();
    EXPECT_EQ(rig.page.m_playerId, "");
    ASSERT_TRUE(rig.harness.Press("Fetch stats"));
    EXPECT_EQ(rig.fetches, (std::vector<std::pair<std::string, std::string>>{{"", "we"}}));
}

TEST(DebugPlayerStatsTest, ScoresShowAsNestedListsAndMissingMedalsSaySo) {
    StatsRig rig;
    ASSERT_TRUE(rig.harness.Press("Fetch stats"));
    // The reply leaves out the medals. Each list gathers one field across both scores, so
    // positions 3 and 1 become [3, 1], while the race scores keep their inner lists.
    rig.answer(base::ReadWire<PlayerStatsDTO>(
        R"({"racesWon":4,"flags":{"highestFlags":9,"currentFlags":2},"gpScores":[)"
        R"({"roundScore":30,"leaderboardPosition":3,"raceScores":[10,20]},{"roundScore":30,"leaderboardPosition":1,"raceScores":[30]}],)"
        R"("livery":{"liveryId":"liv-1"}})",
        "stats"));
    rig.harness.Pass();
    for (const char* label : {"Races Won: 4", "Medals array is empty", "TotalScores: [30, 30]", "Leaderboard Pos: [3, 1]",
                              "Scores: [[10, 20], [30]]", "Highest Flags: 9", "Current Flags: 2", "Livery ID: liv-1",
                              "Livery Colour 2 ID: "}) {
        EXPECT_NE(rig.harness.Find(label), nullptr) << label;
    }
}

TEST(DebugPlayerStatsTest, MedalsWithoutScores) {
    StatsRig rig;
    ASSERT_TRUE(rig.harness.Press("Fetch stats"));
    // The opposite case, medals but no scores. The icon is what appears under Themes, and 15:06:07
    // is shown on a twelve-hour clock with the month first.
    rig.answer(base::ReadWire<PlayerStatsDTO>(
        R"({"flags":{"highestFlags":0,"currentFlags":0},"medals":[{"grandPrixId":"gp-1","season":2,"difficulty":1,"tier":3,)"
        R"("icon":"gold","dateAwarded":"2026-03-04T15:06:07Z"}]})",
        "stats"));
    rig.harness.Pass();
    for (const char* label : {"IDs: [gp-1]", "Themes: [gold]", "Tiers: [3]", "Dates Awarded: [3/4/2026 3:06:07 PM]",
                              "GP scores array is empty"}) {
        EXPECT_NE(rig.harness.Find(label), nullptr) << label;
    }
}

}  // namespace
}  // namespace pitlune
