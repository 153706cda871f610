/*
 * Drives the season score debug section through its drawn buttons and labels, with a source in
 * place of the server that answers only when told to. A button press travels through the section
 * and the calculator to that source, where it waits until the test answers or fails it. This lets
 * the tests look at the state between request and reply. The services given to the section record
 * their calls in lists, so the tests can compare both what was opened and in which order.
 */
#include "debug/meta/progression/DebugSeasonScore.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// The server's breakdown on demand: each request waits for the test to answer or fail it.
class ScriptedSource : public ISeasonScoreProgressSource {
public:
    std::optional<SeasonScoreProgressData> GetLocalScoreProgress() const override { return held; }
    // Nothing is called back here; both callbacks are queued, and the oldest request is answered
    // first.
    void RequestScoreProgress(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure) override {
        pending.emplace_back(std::move(onSuccess), std::move(onFailure));
    }
    // Needs a waiting request, as front() on an empty vector is undefined. The data also becomes
    // the local breakdown returned from then on.
    void Answer(const SeasonScoreProgressData& data) {
        held = data;
        // The callbacks are copied out and the entry erased before the call, so a callback that
        // makes a new request finds the queue already in order.
        auto [ok, fail] = pending.front();
        pending.erase(pending.begin());
        if (ok) ok(data);
    }
    void FailNext() {
        auto [ok, fail] = pending.front();
        pending.erase(pending.begin());
        if (fail) fail();
    }
    std::optional<SeasonScoreProgressData> held;
    std::vector<std::pair<SeasonScoreSuccessFn, SeasonScoreFailureFn>> pending;
};

class DebugSeasonScoreTest : public ::testing::Test {
protected:
    DebugSeasonScoreTest() {
        DebugSeasonScoreServices services;
        services.calculator = &calculator;
        // The success callback is kept and not run. Calling onSet later plays the moment when the
        // server accepts the new number.
        services.setRacesCompleted = [this](int32_t n, std::function<void()> ok) { sets.push_back({"completed", n}); onSet = ok; };
        services.setRacesWon = [this](int32_t n, std::function<void()> ok) { sets.push_back({"won", n}); onSet = ok; };
        services.openHub = [this](const std::optional<SeasonScoreProgressData>& p) { hubs.push_back(p); };
        services.openCategoryPopup = [this](const SeasonScoreProgressData& p) { events.push_back("popup"); popups.push_back(p); };
        services.openLoadingPopup = [this] { events.push_back("loading open"); };
        services.closeLoadingPopup = [this] { events.push_back("loading close"); };
        services.logError = [this](const std::string& m) { events.push_back("error: " + m); };
        section = std::make_unique<DebugSeasonScore>(rig.gui, services);
        rig.Open(*section);
    }
    std::vector<std::string> Labels() { return rig.Captions("label"); }

    SectionRig rig;
    // The order of these members matters: the calculator is built from the source, and the
    // section, declared last, is destroyed first while everything its services point to still
    // exists.
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    SeasonScoreCalculator calculator{source, SeasonRefreshConfig{}, {}};
    std::vector<std::pair<std::string, int32_t>> sets;
    std::function<void()> onSet;
    std::vector<std::optional<SeasonScoreProgressData>> hubs;
    std::vector<SeasonScoreProgressData> popups;
    std::vector<std::string> events;
    std::unique_ptr<DebugSeasonScore> section;
};

TEST_F(DebugSeasonScoreTest, BeforeAnyRefreshBothHeadingsSayNeedsRefreshing) {
    const auto labels = Labels();
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[0], "LOCAL CALCULATED SCORE: ");
    EXPECT_EQ(labels[1], "--- Needs refreshing.");
    EXPECT_EQ(labels[2], "SERVER CALCULATED SCORE: ");
    EXPECT_EQ(labels[3], "--- Needs refreshing.");
}

TEST_F(DebugSeasonScoreTest, FakeBreakdownDrawsTheLabelsInOrderWithTheLocalMilestone) {
    // Only the local breakdown is filled, so the server heading must still ask for a refresh at
    // the end of the list.
    source->held = DebugSeasonScore::MakeFakeProgressData();
    ASSERT_TRUE(rig.Press("Refresh Local Score"));
    const std::vector<std::string> expected = {
        "LOCAL CALCULATED SCORE: ",
        "Drivers: (9/60) = 15%",
        "Driver Upgrades: (9/560) = 3.3%",
        "Components: (13/48) = 27.03%",
        "Component Upgrades: (13/394) = 1.6071%",
        "Weekly League: (4/12) = 33.3%",
        "Grand Prix Total: 0%",
        "Grand Prix Ranking: 0",
        "Race count: 5",
        "Races won: 5",
        "Soft Currency Amount: 69900",
        "OVERALL Total      : 13.698%",
        "Milestone hit: None",
        "",
        "SERVER CALCULATED SCORE: ",
        "--- Needs refreshing.",
    };
    const auto labels = Labels();
    // The size check protects the iterator range below. Labels drawn after the expected ones are
    // not compared.
    ASSERT_GE(labels.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(DebugSeasonScoreTest, SettingRacesRefreshesTheServerBreakdownOnlyAfterTheServerAccepted) {
    struct Row {
        // A pointer to member lets one loop type into two different input fields.
        std::string DebugSeasonScore::*field;
        const char* text;
        const char* button;
        std::pair<std::string, int32_t> sent;
    };
    const std::vector<Row> rows = {
        {&DebugSeasonScore::m_racesCompletedInput, "12", "Set Total Races Completed", {"completed", 12}},
        {&DebugSeasonScore::m_racesWonInput, "abc", "Set Total Races Won", {"won", 0}},  // letters: 0
    };
    for (const auto& row : rows) {
        (*section).*(row.field) = row.text;
        ASSERT_TRUE(rig.Press(row.button)) << row.button;
        ASSERT_EQ(sets.back(), row.sent) << row.button;
        EXPECT_TRUE(source->pending.empty()) << row.button;  // nothing before the server accepts
        ASSERT_TRUE(onSet);
        onSet();
        ASSERT_EQ(source->pending.size(), 1u) << row.button;
        SeasonScoreProgressData server;
        // RaceCount serves as a marker in both rows, even for races won: 12 and then 0 shows that
        // the second reply replaced the first.
        server.RaceCount = row.sent.second;
        source->Answer(server);
        ASSERT_TRUE(section->ServerProgress());
        EXPECT_EQ(section->ServerProgress()->RaceCount, row.sent.second);
    }
}

TEST_F(DebugSeasonScoreTest, FailedServerRefreshKeepsTheLastBreakdown) {
    ASSERT_TRUE(rig.Press("Refresh Server Score"));
    SeasonScoreProgressData server;
    server.WinCount = 4;
    source->Answer(server);
    ASSERT_TRUE(rig.Press("Refresh Server Score"));
    // The failure comes after a good reply with 4 wins, and both the stored breakdown and the
    // drawn label must still show it.
    source->FailNext();
    ASSERT_TRUE(section->ServerProgress());
    EXPECT_EQ(section->ServerProgress()->WinCount, 4);
    EXPECT_TRUE(rig.Has("Races won: 4"));
}

TEST_F(DebugSeasonScoreTest, CategoryPopupFromTheServerGoesThroughTheLoadingPopup) {
    ASSERT_TRUE(rig.Press("Open Season Category Popup"));
    EXPECT_EQ(events, (std::vector<std::string>{"loading open"}));
    SeasonScoreProgressData server;
    server.OwnedDrivers = 3;
    source->Answer(server);
    // The loading popup has to close before the category popup opens, which is why both write to
    // the same event list.
    EXPECT_EQ(events, (std::vector<std::string>{"loading open", "loading close", "popup"}));
    EXPECT_EQ(popups.back().OwnedDrivers, 3);

    events.clear();
    ASSERT_TRUE(rig.Press("Open Season Category Popup"));
    // On failure the loading popup must close as well, or it would stay over the panel; an error
    // takes the place of the category popup.
    source->FailNext();
    EXPECT_EQ(events, (std::vector<std::string>{"loading open", "loading close",
                                                "error: Can't fetch season score data from the server."}));
}

TEST_F(DebugSeasonScoreTest, FakeHubAndPopupOpenWithoutAnyRequest) {
    ASSERT_TRUE(rig.Press("Open Fake Season Score Hub"));
    ASSERT_TRUE(rig.Press("Open Fake Season Category Popup"));
    // An empty queue shows that the fake data was used directly and no breakdown was asked for.
    EXPECT_TRUE(source->pending.empty());
    ASSERT_EQ(hubs.size(), 1u);
    ASSERT_TRUE(hubs[0]);
    EXPECT_EQ(hubs[0]->SoftCurrency, 69900);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].MaxComponentUpgrades, 394);
}

}  // namespace
}  // namespace pitlune::testing
