/*
 * Checks the season debug section by pressing its buttons and reading its captions back, with
 * requests caught by the rig and answered by hand. The section works on a schedule, a calculator
 * and a save owned by the fixture, so a test can change one of these and see it in the next
 * caption. Replies are given by call index, counted from 0 in the order the requests were made.
 * The restart test stands apart because it needs a running host to step a coroutine frame by
 * frame.
 */
#include "debug/meta/progression/DebugSeason.h"

#include "debug/meta/progression/testing/SectionRig.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// The Game's scene object, which outlives the panel's sections.
class GameObject : public kiln::Component {};

class NoProgress : public ISeasonScoreProgressSource {
public:
    std::optional<SeasonScoreProgressData> GetLocalScoreProgress() const override { return std::nullopt; }
    // Drops both callbacks, so a breakdown request is never answered in these tests.
    void RequestScoreProgress(SeasonScoreSuccessFn, SeasonScoreFailureFn) override {}
};

// An empty season makes a reply that names none, which the schedule must treat differently from
// season 0.
std::shared_ptr<SeasonRefreshResponse> ReplyWithSeason(std::optional<int32_t> season) {
    auto reply = std::make_shared<SeasonRefreshResponse>();
    reply->season = season;
    return reply;
}

class DebugSeasonTest : public ::testing::Test {
protected:
    DebugSeasonTest() {
        DebugSeasonServices services;
        services.schedule = &schedule;
        services.calculator = &calculator;
        // Read through a callback, so a test may change the value after the section was built.
        services.userSeason = [this] { return userSeason; };
        services.save = [this] { return &save; };
        services.writeSave = [this] { ++saves; };
        services.changeUserSeason = [this](int32_t delta) { seasonDeltas.push_back(delta); };
        services.handleSeasonRefresh = [this](const nlohmann::ordered_json&, const nlohmann::ordered_json&) {
            ++refreshesHandled;
        };
        services.logError = [this](const std::string& section, const std::string&) { logged.push_back(section); };
        services.requestHandler = &rig.requests;
        section = std::make_unique<DebugSeason>(rig.gui, services);
        rig.Open(*section);
    }

    std::string AccountLine() {
        for (const auto& caption : rig.Captions("label"))
            if (caption.rfind("Your account is in season: ", 0) == 0) return caption;
        return {};
    }
    std::string BuildLine() {
        for (const auto& caption : rig.Captions("label"))
            if (caption.rfind("Max season supported by this build: ", 0) == 0) return caption;
        return {};
    }

    SectionRig rig;
    SeasonSchedule schedule;
    SeasonScoreCalculator calculator{std::make_shared<NoProgress>(), SeasonRefreshConfig{}, {}};
    Save save;
    int32_t userSeason = 0;
    int saves = 0, refreshesHandled = 0;
    std::vector<int32_t> seasonDeltas;
    std::vector<std::string> logged;
    std::unique_ptr<DebugSeason> section;
};

TEST_F(DebugSeasonTest, AccountLineComparesTheAccountWithTheServerSeason) {
    EXPECT_EQ(AccountLine(), "Your account is in season: 0 (needs to be refreshed)");  // server -1
    schedule.CurrentSeason = 0;
    EXPECT_EQ(AccountLine(), "Your account is in season: 0 (up to date)");
    // The second argument picks among buttons with the same caption, counted from 0. The first
    // plus moves the season override, the next one the account's season and the third the season
    // supported by the build.
    ASSERT_TRUE(rig.Press("+", 1));
    ASSERT_TRUE(rig.Press("-", 1));
    EXPECT_EQ(seasonDeltas, (std::vector<int32_t>{1, -1}));
}

TEST_F(DebugSeasonTest, TestingSeasonOverrideSendsTheServerSeasonMovedAndTakesTheRepliesSeason) {
    schedule.CurrentSeason = 4;
    struct Row {
        const char* caption;
        nlohmann::ordered_json season;
        std::optional<int32_t> replied;
        int32_t after;
    };
    // The rows build on each other: from 4, plus sends 5 and the reply sets 5, then minus sends 4.
    // Remove sends null, and a reply without a season brings the schedule back to -1.
    const std::vector<Row> rows = {
        {"+", 5, 5, 5},
        {"-", 4, 4, 4},
        {"Remove", nullptr, std::nullopt, -1},  // no season in the reply: not set
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(rig.Press(row.caption)) << row.caption;
        const auto& call = rig.requests.Last();
        EXPECT_EQ(call.Url, "debug/api/user/seasonoverride") << row.caption;
        ASSERT_TRUE(call.Payload) << row.caption;
        EXPECT_EQ((*call.Payload)["season"], row.season) << row.caption;
        rig.requests.Succeed(rig.requests.calls.size() - 1, ReplyWithSeason(row.replied));
        EXPECT_EQ(schedule.CurrentSeason, row.after) << row.caption;
    }
}

TEST_F(DebugSeasonTest, FailedOverrideIsLoggedUnderTheScheduleAndKeepsTheSeason) {
    schedule.CurrentSeason = 2;
    ASSERT_TRUE(rig.Press("+"));
    rig.requests.Fail(0, 500);
    // The override moves the season only from a reply, so a failed request leaves 2 and not 3.
    EXPECT_EQ(schedule.CurrentSeason, 2);
    EXPECT_EQ(logged, (std::vector<std::string>{"SeasonSchedule"}));
}

TEST_F(DebugSeasonTest, RefreshSendsTheSeasonRefreshWithoutPayload) {
    ASSERT_TRUE(rig.Press("Refresh"));
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ(rig.requests.Last().Url, "api/game/refreshseason");
    rig.requests.Succeed(0, ReplyWithSeason(7));
    EXPECT_EQ(schedule.CurrentSeason, 7);
}

TEST_F(DebugSeasonTest, SupportedSeasonTextFlipsWhenTheBuildCatchesUp) {
    schedule.CurrentSeason = 3;
    calculator.SetHighestSupportedSeason(2);
    // The server is at season 3 and the build supports 2, so the text warns about blocked play.
    // Raising the build to 3 makes them equal and switches the text.
    EXPECT_NE(BuildLine().find("stop the player being able to play"), std::string::npos);
    ASSERT_TRUE(rig.Press("+", 2));
    EXPECT_EQ(calculator.HighestSupportedSeason(), 3);
    EXPECT_NE(BuildLine().find("reset the player's account"), std::string::npos);
    EXPECT_TRUE(rig.requests.calls.empty());  // the build's own value: nothing is sent
}

TEST_F(DebugSeasonTest, DebugStageHooksChangeNothing) {
    const DebugGuiItem* toggle = rig.Item("Use Debug Season Stage: False");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->color, 0xFF0000FFu);
    ASSERT_TRUE(rig.Press("Next Stage"));
    ASSERT_TRUE(rig.Press("Use Debug Season Stage: False"));
    // The toggle and the stage button can both be pressed, yet the stage shown stays the same.
    EXPECT_TRUE(rig.Has("Current season stage: "));
    EXPECT_TRUE(rig.Has("InProgress"));
}

TEST_F(DebugSeasonTest, ClearIsDrawnOnlyForSeenPopupsAndSaves) {
    calculator.SetHighestAnnouncedSeasonYear(2023);
    save.m_seasonScoreAnnouncementShown = 2023;
    save.m_seasonScoreArrivedShown = 2022;  // an older year: not seen
    EXPECT_TRUE(rig.Has("True"));
    EXPECT_TRUE(rig.Has("False"));
    // Two popups are listed but one was seen, so a second Clear button must not exist.
    EXPECT_EQ(rig.gui.Find("Clear", 1), nullptr);
    ASSERT_TRUE(rig.Press("Clear"));
    EXPECT_EQ(save.m_seasonScoreAnnouncementShown, 0);
    // Clearing resets the seen popup alone; the older year of the other one is left as it was.
    EXPECT_EQ(save.m_seasonScoreArrivedShown, 2022);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(rig.Has("Clear"));
}

TEST_F(DebugSeasonTest, ForcedRefreshMakesOneServicePerPressAndOnlySuccessReachesTheHandler) {
    rig.Pass();
    rig.Pass();
    EXPECT_TRUE(rig.requests.calls.empty());  // drawing alone sends nothing
    ASSERT_TRUE(rig.Press("50%"));
    ASSERT_TRUE(rig.Press("100%"));
    ASSERT_EQ(rig.requests.calls.size(), 2u);  // each press its own service, clean-up first
    // The first press fails at clean-up and must not go on to a refresh. The second succeeds
    // there, which sends the third call, so the handler runs once for two presses.
    rig.requests.Fail(0, 500);
    rig.requests.Succeed(1, std::make_shared<CleanUpSeasonResponse>());
    ASSERT_EQ(rig.requests.calls.size(), 3u);
    EXPECT_EQ(rig.requests.Last().Url, "api/game/refreshseason");
    rig.requests.Succeed(2, ReplyWithSeason(1));
    EXPECT_EQ(refreshesHandled, 1);
}

TEST(DebugSeasonRestartTest, RestartClosesThePanelAFrameLaterThenRestarts) {
    kiln::HeadlessHost host;
    SectionRig rig;
    int restarts = 0;
    // Starts as true, so a false at the end can come only from the restart callback, which records
    // whether the panel was visible at that moment.
    bool openAtRestart = true;
    bool justLaunched = false;
    SeasonSchedule schedule;
    DebugSeasonServices services;
    services.schedule = &schedule;
    services.setHasJustLaunchedApp = [&] { justLaunched = true; };
    GameObject& game = host.GetEngine().CreateGameObject("Game").AddComponent<GameObject>();
    // The coroutine runs on the game object and not on the panel, so closing the panel does not
    // end it before the restart.
    services.startOnGame = [&](kiln::Task task) { game.StartCoroutine(std::move(task)); };
    services.restartGame = [&] {
        openAtRestart = rig.panel->IsVisible();
        ++restarts;
    };
    DebugSeason section(rig.gui, services);
    rig.Open(section);
    ASSERT_TRUE(rig.Press("Restart Game"));
    EXPECT_TRUE(justLaunched);
    // Right after the press only the launch flag has changed; closing and restarting wait for the
    // frames run below.
    EXPECT_TRUE(rig.panel->IsVisible());
    EXPECT_EQ(restarts, 0);
    host.RunFrames(1, 60);
    host.RunFrames(1, 60);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(openAtRestart);  // closed first, then restarted
}

}  // namespace
}  // namespace pitlune::testing
