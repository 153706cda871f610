/*
 * Covers the flags, frames, grand slam and collection milestone sections, each opened in a panel
 * rig with callbacks that record instead of reaching a server. Tests set the state those callbacks
 * report, press a button by caption and compare the recorded requests. Most of the checks concern
 * amounts the sections work out themselves: the delta to a maximum, the series reached, the points
 * still missing. For flag changes the fixture also holds back the success callback, so that a test
 * can alter the state between request and answer.
 */
#include "debug/race/progression/DebugChampionsGrandSlam.h"
#include "debug/race/progression/DebugCollectionMilestones.h"
#include "debug/race/progression/DebugSeriesSections.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune::testing {
namespace {

// Sets only the fields these tests depend on; the rest keep their defaults. The number is a text
// because the button captions are built with it, as in "Add S1 Flag".
Series MakeSeries(std::string number, int32_t maxFlags, int32_t requirement, SeriesType type = SeriesType::Standard) {
    Series s;
    s.m_seriesNumber = std::move(number);
    s.MaxFlags = maxFlags;
    s.FlagRequirement = requirement;
    s.m_seriesType = type;
    return s;
}

class DebugFlagsTest : public ::testing::Test {
protected:
    DebugFlagsTest() {
        DebugFlagsServices s;
        s.seriesList = [this] { return &list; };
        // Looks before indexing, since indexing a missing key would insert it. A series without an
        // entry counts as 0 flags.
        s.seriesFlags = [this](int32_t i) { return flags.count(i) ? flags[i] : 0; };
        s.highestSeriesReached = [this] { return highest; };
        s.changeSeriesFlags = [this](int32_t series, int32_t delta, std::function<void()> ok) {
            sent.push_back("flags " + std::to_string(series) + " " + std::to_string(delta));
            // Kept instead of called, so the request stays unanswered until a test runs it.
            onSuccess = std::move(ok);
        };
        s.changeCurrentSeries = [this](int32_t n) { sent.push_back("series " + std::to_string(n)); };
        s.resetSeenNewSeries = [this] { sent.push_back("seen reset"); };
        section = std::make_unique<DebugFlags>(rig.gui, s);
        rig.Open(*section);
    }

    SectionRig rig;
    // A first-run series, then three that unlock at 5, 10 and 20 flags.
    SeriesList list{{MakeSeries("0", 0, 0, SeriesType::FTUE), MakeSeries("1", 10, 0), MakeSeries("2", 20, 5),
                     MakeSeries("3", 30, 10)},
                    {}, {}};
    std::map<int32_t, int32_t> flags;
    int32_t highest = 1;
    std::vector<std::string> sent;
    std::function<void()> onSuccess;
    std::unique_ptr<DebugFlags> section;
};

TEST_F(DebugFlagsTest, ResetSendsOnlySeriesWithFlagsThenSeriesZero) {
    flags = {{1, 4}, {2, 0}, {3, 7}};
    ASSERT_TRUE(rig.Press("Reset Flags"));
    // The deltas are the negated holdings, 4 and 7. Series 2 holds 0 and is left out, and the move
    // to series 0 comes last.
    EXPECT_EQ(sent, (std::vector<std::string>{"flags 1 -4", "flags 3 -7", "series 0"}));
}

TEST_F(DebugFlagsTest, FirstRunSeriesHasNoFlagButtonsButAHighestSeriesButton) {
    EXPECT_FALSE(rig.Has("Add S0 Flag"));
    EXPECT_TRUE(rig.Has("Add S1 Flag"));
    for (const char* n : {"1", "2", "3", "4"}) EXPECT_TRUE(rig.Has(n)) << n;
    // These captions count from 1 while the series count from 0, so "4" selects series 3. The seen
    // marker is reset after the change.
    ASSERT_TRUE(rig.Press("4"));
    EXPECT_EQ(sent, (std::vector<std::string>{"series 3", "seen reset"}));
}

TEST_F(DebugFlagsTest, MaxAtTheMaximumSendsZero) {
    flags = {{2, 20}};
    ASSERT_TRUE(rig.Press("Max S2 Flags"));
    // The delta is 20 - 20 = 0 and is sent all the same; a full series is not skipped.
    EXPECT_EQ(sent, (std::vector<std::string>{"flags 2 0"}));
}

TEST_F(DebugFlagsTest, AFlagChangeAdvancesTheCurrentSeriesByTheUnlocksMet) {
    struct Row {
        std::map<int32_t, int32_t> flagsAfter;
        int32_t highest;
        std::vector<std::string> expected;
    };
    // The advance starts at the highest series reached and goes on while the next requirement is
    // met. In the third row 5 flags in series 1 meet the 5 of series 2, and 10 in series 2 meet
    // the 10 of series 3, so a single request goes straight to 3. The fourth row has no flags in
    // series 1, which does not matter because series 2 is already reached.
    const std::vector<Row> rows = {
        {{{1, 4}}, 1, {"flags 1 1"}},                                    // 4 of 5: stays
        {{{1, 5}}, 1, {"flags 1 1", "series 2"}},                       // series 2 unlocked
        {{{1, 5}, {2, 10}}, 1, {"flags 1 1", "series 3"}},              // both unlocks met
        {{{2, 10}}, 2, {"flags 1 1", "series 3"}},                      // counted from the highest
        {{{3, 30}}, 3, {"flags 1 1"}},                                  // the last series: none after it
    };
    for (const auto& row : rows) {
        sent.clear();
        highest = row.highest;
        ASSERT_TRUE(rig.Press("Add S1 Flag"));
        // Set after the press and before the answer: the section must judge the flags as they
        // stand on success. Judged at the press, the third row would still see the second row's
        // flags and miss series 3.
        flags = row.flagsAfter;
        ASSERT_TRUE(onSuccess);
        onSuccess();
        EXPECT_EQ(sent, row.expected);
    }
}

TEST(DebugFramesTest, PlayerFramesGoToTheServerAndTheRivalsStayOnThePhone) {
    SectionRig rig;
    std::vector<std::string> server, rival;
    int routed = 0;
    DebugFramesServices s;
    s.playerFrameId = [] { return std::string("silver"); };
    s.changePlayerProfileFrame = [&](const std::string& f) { server.push_back(f); };
    s.setRivalFrameId = [&](const std::string& f) { rival.push_back(f); };
    s.routeRivalInfoUpdated = [&] { ++routed; };
    // Declared after the recorders its callbacks capture by reference, so it is destroyed before
    // them.
    DebugFrames frames(rig.gui, s);
    rig.Open(frames);
    EXPECT_TRUE(rig.Has("Player Frame (from server) is: silver"));
    for (const char* c : {"Force Player Frame to Gold", "Force Player Frame to empty"}) ASSERT_TRUE(rig.Press(c));
    EXPECT_EQ(server, (std::vector<std::string>{"gold", ""}));
    ASSERT_TRUE(rig.Press("Force Rival Frame to empty"));
    // Forced to empty is a state of its own: the label is shown, with nothing after the colon.
    EXPECT_TRUE(rig.Has("Rival Frame is currently forced to: "));
    ASSERT_TRUE(rig.Press("Force Rival Frame to Bronze"));
    EXPECT_TRUE(rig.Has("Rival Frame is currently forced to: bronze"));
    ASSERT_TRUE(rig.Press("Clear Rival Frame override."));
    EXPECT_FALSE(rig.Has("Rival Frame is currently forced to: bronze"));
    // Clearing the override sends the same empty id as forcing to empty. All three presses also
    // announce the rival's change, which is why routed is 3.
    EXPECT_EQ(rival, (std::vector<std::string>{"", "bronze", ""}));
    EXPECT_EQ(routed, 3);
    EXPECT_EQ(server.size(), 2u);  // the rival's frame sends nothing

    // The large labels are the section's own: the panel's labels keep the skin's size.
    const auto& runs = rig.gui.Runs("<size=18>Player Frame (from server) is: silver</size>");
    ASSERT_FALSE(runs.empty());
    // The size tag in the text gives 18, while the plain title stays at 13.
    EXPECT_EQ(runs.front().size, 18.0f);
    EXPECT_EQ(rig.gui.Runs("Frames").front().size, 13.0f);
}

class DebugChampionsGrandSlamTest : public ::testing::Test {
protected:
    DebugChampionsGrandSlamTest() {
        // This number also appears in the button's caption, so the tests must press "Max Upgrade 5
        // Legendary Drivers".
        cgs.RequirementsData.NumMaxLevelLegendaryDrivers = 5;
        DebugChampionsGrandSlamServices s;
        s.manager = &cgs;
        s.userSeason = [] { return 2; };
        s.cards = [this](Card::Type) { return drivers; };
        s.recordLevel = [this](const std::string& g) { return levels.count(g) ? levels[g] : 0; };
        s.maxLevelLegendaryDriversThisSeason = [this] { return held; };
        s.maxUpgradeCards = [this](const std::vector<std::string>& g, const std::map<std::string, int32_t>&) { upgraded = g; };
        // Divisions count from 0, so with 12 of them the last is 11.
        s.numberOfDivisions = [] { return 12; };
        s.currentDivision = [this] { return division; };
        s.changeCurrentLeague = [this](int32_t d) { deltas.push_back(d); };
        s.logWarning = [this](const std::string& w) { warnings.push_back(w); };
        section = std::make_unique<DebugChampionsGrandSlam>(rig.gui, s);
        rig.Open(*section);
    }
    // The default season equals the user's season in the fixture, so a driver is suitable unless
    // the test says otherwise. One guid fills both leading arguments of the card.
    void Driver(std::string guid, Rarity rarity, int32_t level, int32_t season = 2) {
        drivers.push_back(std::make_shared<Card>(guid, guid, Card::Type::Driver, level, 0, rarity, 0, 0, season, "", 0, 0));
    }

    SectionRig rig;
    ChampionsGrandSlamManager cgs{ChampionsGrandSlamConfig{}, [] { return base::DateTime::UtcNow(); }};
    std::vector<std::shared_ptr<Card>> drivers;
    std::map<std::string, int32_t> levels;
    int32_t held = 0, division = 3;
    std::vector<std::string> upgraded, warnings;
    std::vector<int32_t> deltas;
    std::unique_ptr<DebugChampionsGrandSlam> section;
};

TEST_F(DebugChampionsGrandSlamTest, TooFewSuitableDriversWarnsWithBothNumbers) {
    Driver("a", Rarity::Legendary, 1);
    Driver("a", Rarity::Legendary, 10);
    Driver("b", Rarity::Legendary, 10);
    Driver("c", Rarity::Epic, 10);               // not legendary
    Driver("d", Rarity::Legendary, 10, 1);       // another season
    levels = {{"b", 10}};                         // already at the top
    ASSERT_TRUE(rig.Press("Max Upgrade 5 Legendary Drivers"));
    // Driver "a" is held as two cards but is upgraded once, so the count goes by guid. The one
    // suitable driver is still upgraded although five were wanted; the warning comes in addition.
    EXPECT_EQ(upgraded, (std::vector<std::string>{"a"}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Tried to add 5 Max Level Legendary Drivers, but only 1 valid cards were found."}));

    warnings.clear();
    // A marker value, because an empty list could not tell "never called" from "called with no
    // drivers".
    upgraded = {"untouched"};
    held = 5;  // the requirement is met: nothing, not even a warning
    ASSERT_TRUE(rig.Press("Max Upgrade 5 Legendary Drivers"));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(upgraded, (std::vector<std::string>{"untouched"}));
}

TEST_F(DebugChampionsGrandSlamTest, LegendaryDivisionSendsTheDeltaToTheLastAndNothingWhenThere) {
    ASSERT_TRUE(rig.Press("Set Legendary League Division"));
    division = 11;
    ASSERT_TRUE(rig.Press("Set Legendary League Division"));
    // From division 3 the delta to the last is 11 - 3 = 8. The second press, at 11, adds no entry,
    // not even a 0.
    EXPECT_EQ(deltas, (std::vector<int32_t>{8}));
}

// Builds three milestones with running totals of 10, 20 and 30. The claimed list may be shorter
// than that, or empty, as the tests below use it.
std::shared_ptr<CollectionMilestonesData> Milestones(int32_t points, std::vector<bool> claimed) {
    auto data = std::make_shared<CollectionMilestonesData>();
    int32_t total = 0;
    for (int32_t i = 0; i < 3; ++i) {
        CollectionMilestone m;
        m.Index = i;
        m.PointsToUnlockFromPrevious = 10;
        // Adds the step to the running total and stores the new sum in one go, so the first
        // milestone gets 10 and not 0.
        m.TotalPointsToUnlock = total += 10;
        data->Milestones.push_back(m);
    }
    data->PlayerData = std::make_shared<CollectionPlayerData>();
    data->PlayerData->CurrentPoints = points;
    data->PlayerData->PrizeLevelsClaimed = std::move(claimed);
    return data;
}

class DebugCollectionMilestonesTest : public ::testing::Test {
protected:
    DebugCollectionMilestonesTest() {
        DebugCollectionMilestonesServices s;
        s.managerPresent = [] { return true; };
        s.featureEnabled = [this] { return enabled; };
        s.data = [this] { return data; };
        s.addCollectionPoints = [this](int32_t p) { added.push_back(p); };
        section = std::make_unique<DebugCollectionMilestones>(rig.gui, s);
        rig.Open(*section);
    }

    SectionRig rig;
    bool enabled = true;
    std::shared_ptr<CollectionMilestonesData> data = Milestones(14, {true, false});
    std::vector<int32_t> added;
    std::unique_ptr<DebugCollectionMilestones> section;
};

TEST_F(DebugCollectionMilestonesTest, PointsFieldAddsAtLeastOne) {
    struct Row {
        const char* text;
        int32_t sent;
    };
    // Empty, unreadable, zero and negative texts all end at 1, so a press never sends nothing or
    // takes points away. Spaces around a number are accepted.
    for (const Row& row : std::vector<Row>{{"", 1}, {"abc", 1}, {"0", 1}, {"-5", 1}, {"7", 7}, {" 12 ", 12}}) {
        section->m_pointsToAddTextString = row.text;
        ASSERT_TRUE(rig.Press("Debug Add Points"));
        EXPECT_EQ(added.back(), row.sent) << "'" << row.text << "'";
    }
}

TEST_F(DebugCollectionMilestonesTest, NextMilestoneSendsWhatIsMissingNotTheWholeStep) {
    struct Row {
        int32_t points;
        int32_t sent;
    };
    // Steps of 10: 14 points is 4 into the second step, 6 to go.
    for (const Row& row : std::vector<Row>{{14, 6}, {10, 10}, {0, 10}, {29, 1}, {30, 1}}) {
        data = Milestones(row.points, {});
        ASSERT_TRUE(rig.Press("Add Points Required for Next Milestone"));
        EXPECT_EQ(added.back(), row.sent) << row.points;
    }
}

TEST_F(DebugCollectionMilestonesTest, ClaimedLevelsListAndTheFeatureFlag) {
    const auto labels = rig.Captions("label");
    // The separator follows the first entry but not the last, so the two expected labels end
    // differently.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "0. True, "), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "1. False"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Points to Unlock: 10"), labels.end());
    enabled = false;
    EXPECT_EQ(rig.Captions("label"), (std::vector<std::string>{"Collection Milestones Feature Disabled"}));
    enabled = true;
    // Absent data differs from a disabled feature: the section stays and offers to create fake
    // data.
    data.reset();
    EXPECT_TRUE(rig.Has("No Collection Milestones Data"));
    EXPECT_TRUE(rig.Has("Create Fake Data"));
}

}  // namespace
}  // namespace pitlune::testing
