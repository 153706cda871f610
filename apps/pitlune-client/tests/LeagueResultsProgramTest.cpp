// The league result screens in the booted program on the fixture backend's coherent world, by
// taps only. The world player finished second of last week's league, whose prize the backend
// awards after his sync: the leaderboard screen's poll brings it and the screen claims it, the
// league ended screen shows that league's final board in the division it was played in, the
// division results screen the promotion, and its continue opens the prize crate, after which the
// flow ends at home with the prize's coins and the crate's in the wallet (the final board's row
// crates take no tap: they open nothing there). The prize is paid once:
// a second visit to the leaderboard and a boot of a new process on the same backend claim
// nothing more and stay on the leaderboard screen.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/season/module/LeagueScreens.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

ScreenNames LrpScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

template <typename T>
T* LrpCurrent() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<T*>(screens->CurrentScreen()) : nullptr;
}

int64_t LrpCoins() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->SoftCurrency : -1;
}

bool LrpAtRestHome(QuarnScreenManager& screens) { return LrpScreen() == ScreenNames::HomeScreen && !screens.IsAnyPopupOpen(); }

// What one walk through the league's result screens saw.
struct LeagueWalk {
    bool home = false, ended = false, results = false, crate = false, backHome = false, leaderboardAgain = false;
    std::string leaderboardTap;
    int32_t playedDivision = -1, snapRow = -1;
    std::vector<std::string> names;  // the league ended screen's shown rows, best first
    std::vector<int64_t> scores;
    std::string playerRow;
    std::vector<std::string> endedControls;  // what a tap lands on there
    DivisionResultTitle title = DivisionResultTitle::None;
    int32_t currentDivision = -1;
    std::string startOnRow, endOnRow;  // the division rows the promotion's animation runs between
    bool promotedFlag = false;
    int64_t coinsBefore = -1, coinsAfter = -1;
    ScreenNames afterLeaderboardTap = ScreenNames::None;
    ScreenNames secondVisit = ScreenNames::None;
};

void WalkTheLeagueResults(kiln::HeadlessHost& host, LeagueWalk& walk) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    walk.home = boot_rig::RunUntil(host, [&] { return LrpAtRestHome(*screens); }, {.gameSeconds = 60.0});
    if (!walk.home) return;
    walk.coinsBefore = LrpCoins();
    walk.leaderboardTap = tappaths::TapPath(host, *screens, "HomeScreen/LeaderboardButton", 30.0);
    walk.ended = boot_rig::RunUntil(host, [] {
        const auto* ended = LrpCurrent<UIGameLeagueEndedScreen>();
        return ended != nullptr && !ended->Rows().empty();
    }, {.gameSeconds = 30.0});
    walk.afterLeaderboardTap = LrpScreen();
    if (!walk.ended) return;
    const auto* ended = LrpCurrent<UIGameLeagueEndedScreen>();
    walk.endedControls = tappaths::TappableControls(host.GetEngine(), *screens);
    walk.playedDivision = ended->PlayedDivision();
    walk.snapRow = ended->SnapRow();
    for (const LeagueListRow& row : ended->Rows()) {
        if (!row.shown || row.kind != LeagueRowKind::Entry) continue;
        walk.names.push_back(row.name);
        walk.scores.push_back(row.score);
        if (row.isPlayer) walk.playerRow = std::to_string(row.rank) + " " + row.name;
    }

    if (!tappaths::TapPath(host, *screens, "LeagueEndedScreen/ContinueButton", 30.0).empty()) return;
    walk.results = boot_rig::RunUntil(host, [] { return LrpCurrent<UIGameLeagueDivisionResultsScreen>() != nullptr; },
                                      {.gameSeconds = 20.0});
    if (!walk.results) return;
    boot_rig::RunFor(host, 0.5);
    const auto* results = LrpCurrent<UIGameLeagueDivisionResultsScreen>();
    walk.title = results->Title();
    walk.currentDivision = Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->CurrentDivision : -1;
    for (const DivisionLadderRow& row : results->Rows()) {
        if (row.flags.startOn) walk.startOnRow = row.name;
        if (row.flags.endOn) walk.endOnRow = row.name;
        walk.promotedFlag = walk.promotedFlag || row.flags.promoted;
    }

    boot_rig::RunFor(host, 1.0);  // past the buttons' debounce of the last tap
    if (!tappaths::TapPath(host, *screens, "LeagueDivisionResultsScreen/ContinueButton", 30.0).empty()) return;
    walk.crate = boot_rig::RunUntil(host, [&] { return screens->IsPopupOpen(PopupNames::OpenCratePopup); }, {.gameSeconds = 20.0});
    if (!walk.crate) return;
    // The crate's opening, skipped and collected, ends the flow at home.
    for (int i = 0; i < 6 && screens->IsPopupOpen(PopupNames::OpenCratePopup); ++i) {
        boot_rig::RunFor(host, 1.0);
        for (const char* control : {"OpenCratePopup/SkipButton", "OpenCratePopup/Summary", "OpenCratePopup/TapArea"}) {
            if (tappaths::ResolveControl(*screens, control) == nullptr) continue;
            tappaths::TapPath(host, *screens, control, 10.0);
            break;
        }
    }
    walk.backHome = boot_rig::RunUntil(host, [&] { return LrpAtRestHome(*screens); }, {.gameSeconds = 30.0});
    walk.coinsAfter = LrpCoins();
    if (!walk.backHome) return;
    boot_rig::RunFor(host, 1.0);
    walk.leaderboardAgain = tappaths::TapPath(host, *screens, "HomeScreen/LeaderboardButton", 30.0).empty();
    boot_rig::RunFor(host, 5.0);
    walk.secondVisit = LrpScreen();
}

TEST(LeagueResultsProgramTest, LastWeeksPrizeIsClaimedFromTheLeaderboardShownAndPaidOnce) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    LeagueWalk walk;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-league-results-",
                                             [&](kiln::HeadlessHost& host) { WalkTheLeagueResults(host, walk); }, text,
                                             [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(walk.home) << "the boot ends at home: the prize was not pending at the sync, so the boot claims nothing";
    EXPECT_EQ(walk.leaderboardTap, "");
    ASSERT_TRUE(walk.ended) << "the leaderboard's poll brings last week's prize and the screen claims it";
    // Played in the division below the current one (he was promoted), second of its bucket.
    EXPECT_EQ(walk.playedDivision, 2);
    EXPECT_EQ(walk.snapRow, 1) << "the player's row (its 0-based final place) at the centre";
    ASSERT_GE(walk.names.size(), 3u);
    EXPECT_EQ(walk.playerRow, "2 Mara Quell");
    EXPECT_EQ(walk.names[0], "Ivo Brandt") << "the world's rivals of his bucket";
    for (std::size_t i = 1; i < walk.scores.size(); ++i) EXPECT_GT(walk.scores[i - 1], walk.scores[i]) << "best first, at " << i;
    // The rows' crates there open nothing, so they take no tap; the continue button does.
    EXPECT_NE(std::find(walk.endedControls.begin(), walk.endedControls.end(), "LeagueEndedScreen/ContinueButton"), walk.endedControls.end());
    for (const std::string& control : walk.endedControls) EXPECT_EQ(control.find("CrateButton"), std::string::npos) << control;

    ASSERT_TRUE(walk.results);
    EXPECT_EQ(walk.title, DivisionResultTitle::Promoted);
    EXPECT_EQ(walk.currentDivision, 3);
    EXPECT_EQ(walk.startOnRow, "Prospect II") << "the division it was played in (2)";
    EXPECT_EQ(walk.endOnRow, "Prospect III") << "his division now (3)";
    EXPECT_TRUE(walk.promotedFlag);

    ASSERT_TRUE(walk.crate) << "the prize's crate opens from the division results";
    EXPECT_TRUE(walk.backHome);
    EXPECT_EQ(walk.coinsAfter - walk.coinsBefore, 1500 + 400) << "the prize's coins and the opened crate's";
    EXPECT_TRUE(walk.leaderboardAgain);
    EXPECT_EQ(walk.secondVisit, ScreenNames::LeaderboardScreen) << "no second claim";
    EXPECT_EQ(fixture.RequestsTo("api/game/claimeventprize").size(), 1u);

    // A new process on the same backend: the claimed league is gone from the sync.
    LeagueWalk again;
    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-league-results-again-",
                                               [&](kiln::HeadlessHost& host) { WalkTheLeagueResults(host, again); }, text,
                                               [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(second, 0) << text;
    EXPECT_TRUE(again.home);
    EXPECT_FALSE(again.ended) << "nothing left to claim";
    EXPECT_EQ(again.afterLeaderboardTap, ScreenNames::LeaderboardScreen);
    EXPECT_EQ(fixture.RequestsTo("api/game/claimeventprize").size(), 1u);
}

}  // namespace
}  // namespace pitlune::client
