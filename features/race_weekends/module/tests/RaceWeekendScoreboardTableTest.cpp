// The profile's race weekend scoreboard table on its template: the scoring tabs' rows (⌈n / 6⌉
// rows, the last one shorter), the most recent race lit, the round's total, the tabs a missing
// record leaves out, and the tie-break tab with the earlier rounds' rules only from the opening
// round on.

#include "features/race_weekends/module/RaceWeekendScoreboardTable.h"

#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "features/race_weekends/module/tests/RaceWeekendWidgetsFixture.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using rw_widgets_test::At;

struct ScoreboardTableShown {
    std::vector<std::vector<std::string>> rows;  // each shown row's cells as "number:points", "*" when lit
    std::string total;
    bool tieBreaks = false;
};

ScoreboardTableShown ScoreboardTableNow(const UIGPScoreboardTable& table) {
    ScoreboardTableShown shown;
    for (const UIGPScoreboardTable::Row& row : table.m_rows) {
        if (!row.m_root->IsActiveSelf()) continue;
        std::vector<std::string> cells;
        for (const UIGPScoreboardTable::Cell& cell : row.m_cells) {
            if (!cell.m_root->IsActiveSelf()) continue;
            cells.push_back(cell.m_pointIndexLabel->GetText() + ":" + cell.m_pointsLabel->GetText() +
                            (cell.m_animatedUi->GetBool("On") ? "*" : ""));
        }
        shown.rows.push_back(cells);
    }
    shown.total = table.m_totalScoreLabel->GetText();
    shown.tieBreaks = table.m_tieBreakRulesTab.m_root->IsActiveSelf();
    return shown;
}

class RaceWeekendScoreboardTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUtcNow = Game::Setup().utcNow;
        Game::Setup().utcNow = [this] { return m_now; };
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Profile");
        table = &BuildGPScoreboardTable(root, {0.0f, 0.0f, 1.0f, 1.0f});
        // A key the tables lack reads as itself: the bare format shows the total alone.
        table->m_totalScoreLocKey = "{0}";
        world.RunFrames(1);
    }
    void TearDown() override { Game::Setup().utcNow = m_savedUtcNow; }

    // The event of the fixtures with its opening round at the race count given.
    std::shared_ptr<const RaceWeekendData> EventWithOpeningRaces(int32_t races) {
        return rw_widgets_test::Event("E1", [this] { return m_now; }, 0, races);
    }

    kiln::testing::TestWorld world;
    UIGPScoreboardTable* table = nullptr;
    base::DateTime m_now = At(13, 0);  // the second qualifying round
    std::function<base::DateTime()> m_savedUtcNow;
};

RaceWeekendHistoricalScoreData ScoreboardTableRecord(int64_t roundScore, std::vector<int64_t> scores) {
    RaceWeekendHistoricalScoreData record;
    record.RoundScore = roundScore;
    record.Scores = std::move(scores);
    return record;
}

// The opening round's 7 races lay out as 4 + 3 (every race has a cell), the fourth lit; the
// qualifying tab reads the first qualifying round's 3 races; the all-out tab, without a record,
// is ignored; an unknown index changes nothing.
TEST_F(RaceWeekendScoreboardTableTest, ScoringTabsLayTheRoundsRacesOutAndSkipTheMissingRecords) {
    UIGPScoreboardTable::Data data;
    data.GpScores = std::vector<RaceWeekendHistoricalScoreData>{ScoreboardTableRecord(60, {10, 20, 30}), ScoreboardTableRecord(100, {40, 30, 20, 10})};
    data.RaceWeekendData = EventWithOpeningRaces(7);
    table->SetData(std::move(data));
    table->RefreshTabsAnimatorsStates();

    table->SwitchToTab(static_cast<int32_t>(GPScoreTab::Opening));
    ScoreboardTableShown opening = ScoreboardTableNow(*table);
    EXPECT_EQ(table->CurrentTab(), GPScoreTab::Opening);
    EXPECT_EQ(opening.rows, (std::vector<std::vector<std::string>>{{"1:40", "2:30", "3:20", "4:10*"}, {"5:-", "6:-", "7:-"}}));
    EXPECT_EQ(opening.total, "100");
    EXPECT_FALSE(opening.tieBreaks);
    EXPECT_TRUE(table->m_openingTabButtonAnimator->GetBool("On"));
    EXPECT_FALSE(table->m_qualifyingTabButtonAnimator->GetBool("On"));

    table->SwitchToTab(static_cast<int32_t>(GPScoreTab::AllOut));
    EXPECT_EQ(table->CurrentTab(), GPScoreTab::Opening) << "no all-out record: the tab is ignored";
    table->SwitchToTab(7);
    EXPECT_EQ(table->CurrentTab(), GPScoreTab::Opening);

    table->SwitchToRoundTab(ERaceWeekendRoundType::QualifyingRound2);
    const ScoreboardTableShown qualifying = ScoreboardTableNow(*table);
    EXPECT_EQ(qualifying.rows, (std::vector<std::vector<std::string>>{{"1:10", "2:20", "3:30*"}}));
    EXPECT_EQ(qualifying.total, "60");

    // A round the record does not fill: an all-out round shown through its round type, empty.
    table->SwitchToRoundTab(ERaceWeekendRoundType::AllOutRound);
    const ScoreboardTableShown allOut = ScoreboardTableNow(*table);
    EXPECT_EQ(allOut.rows, (std::vector<std::vector<std::string>>{{"1:-", "2:-", "3:-"}}));
    EXPECT_EQ(allOut.total, "0");

    // The buttons switch by the same rule: the laps tab always, the opening tab with its record.
    table->m_tabButtons[static_cast<size_t>(GPScoreTab::Laps)]->onClick.Invoke();
    EXPECT_EQ(table->CurrentTab(), GPScoreTab::Laps);
    table->m_tabButtons[static_cast<size_t>(GPScoreTab::Opening)]->onClick.Invoke();
    EXPECT_EQ(table->CurrentTab(), GPScoreTab::Opening);
}

// The opening round's race count decides the rows (⌈n / 6⌉, the cells spread evenly); a race past
// the record's scores, or stored without points, shows "-"; the last scored race is lit.
TEST_F(RaceWeekendScoreboardTableTest, TheRoundsRaceCountShapesTheRowsAndRacesWithoutPointsShowTheSymbol) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        int32_t races;
        std::vector<int64_t> scores;
        Rows rows;
    };
    const Case cases[] = {
        {6, {5, 6, 7}, {{"1:5", "2:6", "3:7*", "4:-", "5:-", "6:-"}}},
        {12, {}, {{"1:-", "2:-", "3:-", "4:-", "5:-", "6:-"}, {"7:-", "8:-", "9:-", "10:-", "11:-", "12:-"}}},
        {13,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {{"1:1", "2:2", "3:3", "4:4", "5:5"}, {"6:6", "7:7", "8:8", "9:9", "10:10"}, {"11:11*", "12:-", "13:-"}}},
        {3, {UIGPScoreboardTable::Cell::k_noPointsValue, 0}, {{"1:-", "2:0*", "3:-"}}},
    };
    for (const Case& c : cases) {
        UIGPScoreboardTable::Data data;
        data.GpScores = std::vector<RaceWeekendHistoricalScoreData>{ScoreboardTableRecord(0, {}), ScoreboardTableRecord(42, c.scores)};
        data.RaceWeekendData = EventWithOpeningRaces(c.races);
        table->SetData(std::move(data));
        table->SwitchToTab(static_cast<int32_t>(GPScoreTab::Opening));
        const ScoreboardTableShown opening = ScoreboardTableNow(*table);
        EXPECT_EQ(opening.rows, c.rows) << c.races << " races";
        EXPECT_EQ(opening.total, "42") << "the round's score as recorded";
    }
}

// The scoring tabs' buttons turn "Normal" with a record and "Disabled" without; without any
// records both triggers are only reset; the laps button is never touched.
TEST_F(RaceWeekendScoreboardTableTest, TheScoringTabsButtonsFollowTheRecordsAndTheLapsButtonStaysAsItIs) {
    auto triggers = [this](GPScoreTab tab) {
        const kiln::Animator* animator = table->TabButtonAnimator(tab)->GetGameObject().GetComponent<kiln::Animator>();
        return std::string(animator->GetBool("Normal") ? "N" : "") + (animator->GetBool("Disabled") ? "D" : "");
    };
    ASSERT_EQ(table->GpScoresTabButtonsAnimators().size(), 3u);
    EXPECT_EQ(table->GpScoresTabButtonsAnimators().count(GPScoreTab::Laps), 0u);

    UIGPScoreboardTable::Data data;
    data.GpScores = std::vector<RaceWeekendHistoricalScoreData>{ScoreboardTableRecord(60, {10}), ScoreboardTableRecord(100, {40})};
    table->SetData(data);
    table->RefreshTabsAnimatorsStates();
    EXPECT_EQ(triggers(GPScoreTab::Qualifying), "N");
    EXPECT_EQ(triggers(GPScoreTab::Opening), "N");
    EXPECT_EQ(triggers(GPScoreTab::AllOut), "D");
    EXPECT_EQ(triggers(GPScoreTab::Laps), "");

    // A second refresh resets what the first set: one record leaves a single "Normal".
    data.GpScores->resize(1);
    table->SetData(data);
    table->RefreshTabsAnimatorsStates();
    EXPECT_EQ(triggers(GPScoreTab::Qualifying), "N");
    EXPECT_EQ(triggers(GPScoreTab::Opening), "D");

    table->SetData({});
    table->RefreshTabsAnimatorsStates();
    for (GPScoreTab tab : {GPScoreTab::Qualifying, GPScoreTab::Opening, GPScoreTab::AllOut}) EXPECT_EQ(triggers(tab), "") << static_cast<int>(tab);
}

// The laps tab hides the rows and the total and shows the tie-break values; the all-rounds rules
// and the previous round's lap show only from the opening round on.
TEST_F(RaceWeekendScoreboardTableTest, TheLapsTabShowsTheTieBreaksForTheEventsStage) {
    RaceWeekendLeaderboardEntry entry;
    entry.TotalEventScore = 5000;
    entry.NumEventRacesPlayed = 9;
    entry.BestLapTimes = {84000, 83456};
    UIGPScoreboardTable::Data data;
    data.GpScores = std::vector<RaceWeekendHistoricalScoreData>{ScoreboardTableRecord(60, {10, 20, 30})};
    data.LeaderboardEntry = entry;
    data.RaceWeekendData = EventWithOpeningRaces(3);
    table->SetData(data);
    struct Case {
        base::DateTime now;
        bool earlierRoundsRules;
    };
    for (const Case& c : {Case{At(13, 0), false}, Case{At(15, 30), true}}) {
        m_now = c.now;
        table->SwitchToTab(static_cast<int32_t>(GPScoreTab::Laps));
        const ScoreboardTableShown laps = ScoreboardTableNow(*table);
        EXPECT_TRUE(laps.rows.empty());
        EXPECT_TRUE(laps.tieBreaks);
        EXPECT_FALSE(table->m_totalScoreLabelRoot->IsActiveSelf());
        const TieBreakRulesTab& rules = table->m_tieBreakRulesTab;
        EXPECT_EQ(rules.m_allRoundsScore.m_root->IsActiveSelf(), c.earlierRoundsRules);
        EXPECT_EQ(rules.m_allRoundsRaces.m_root->IsActiveSelf(), c.earlierRoundsRules);
        EXPECT_EQ(rules.m_previousRoundFastestLap.m_root->IsActiveSelf(), c.earlierRoundsRules);
        EXPECT_TRUE(rules.m_currentRoundRaces.m_root->IsActiveSelf());
        EXPECT_TRUE(rules.m_currentRoundFastestLap.m_root->IsActiveSelf());
        EXPECT_EQ(rules.m_allRoundsScore.m_currentValueText->GetText(), "5000");
        EXPECT_EQ(rules.m_currentRoundFastestLap.m_currentValueText->GetText(), "01.23.456");
        EXPECT_EQ(rules.m_previousRoundFastestLap.m_currentValueText->GetText(), "00.00.000") << "no earlier laps";
        table->SwitchToTab(static_cast<int32_t>(GPScoreTab::Qualifying));
        EXPECT_FALSE(table->m_tieBreakRulesTab.m_root->IsActiveSelf());
        EXPECT_TRUE(table->m_totalScoreLabelRoot->IsActiveSelf());
    }
}

}  // namespace
}  // namespace pitlune
