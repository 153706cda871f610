// A race weekend round's results kept across the game's restart and a second program run on the
// same data folder. The fixture backend holds a player in an event's opening round, ending ten
// minutes after boot; the backend's clock and the game's are moved past the round's end, the
// manager's pass asks for the expired player data and the refresh brings the round's results.
// Their board's fetch answers 406: the results screen shows without a board and the error
// handling's new-content popup offers the restart, which the player taps. The restarted game
// fetches the flagged board again and shows the results with it; a second run of the program,
// whose server has nothing new to say, shows them from the save file alone.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RaceWeekendProgramRig.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRaceWeekends.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

constexpr double kFps = 30.0;
constexpr int64_t kRoundLeft = 600;  // the opening round ends this long after the backend's start

const UIGameRaceWeekendResultsScreen* RrResultsScreen() {
    if (race_weekend_rig::ScreenNow() != "WeeklyEventRoundResults") return nullptr;
    return dynamic_cast<const UIGameRaceWeekendResultsScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::WeeklyEventRoundResults));
}

// The results screen's latest showing, once it is up and no popup covers it.
std::optional<RaceWeekendResultsShowing> RrShowing() {
    const UIGameRaceWeekendResultsScreen* screen = RrResultsScreen();
    if (screen == nullptr || screen->Showings().empty()) return std::nullopt;
    return screen->Showings().back();
}

bool RrFlagged() {
    const RaceWeekendManager* weekends = race_weekend_rig::Weekends();
    if (weekends == nullptr) return false;
    const auto cached = weekends->CachedResults();
    return cached.size() == 1 && cached.front()->LeaderboardRequestFails;
}

struct RrRig {
    RrRig() : start(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()) {
        serverNow = start;
        backend.SetClaims(nlohmann::json{{"userId", player}});
        backend.EnableGameSide();
        backend.SetClock([this] { return serverNow.load(); });
        backend.WithRaceWeekends([this](testing::FixtureRaceWeekends& weekends) {
            // The fourth round (the opening round, two hours long) has kRoundLeft to run.
            eventId = weekends.AddEvent(4 * testing::FixtureRaceWeekends::kRoundSeconds - kRoundLeft);
            testing::FixtureRaceWeekends::Entry entry;
            entry.quarnId = player;
            entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
            entry.buckets[0] = eventId + "-bucket-0";
            entry.buckets[3] = eventId + "-bucket-3";
            entry.status = 1;
            entry.lastRefreshedRound = 2;
            weekends.entries[eventId][player] = entry;
            weekends.playerPositions[player] = 3;  // through to the all-out round
        });
    }
    ~RrRig() { std::filesystem::remove_all(data); }

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        const boot_rig::ProgramRows rows;
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.stepTimeoutSeconds = 300.0;
        ClientPlatform platform(backend.BaseUrl(), options);
        ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        bool reached = false;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            reached = true;
            play(host);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        backend.ReleaseHeld();
        text += out.str() + err.str();
        return reached ? outcome.exitCode : -1;
    }

    std::string BoardPath() const { return "api/game/gpevents/leaderboard/" + eventId + "/" + eventId + "-bucket-3"; }

    std::string player = "results-restart-player";
    int64_t start;
    std::atomic<int64_t> serverNow{0};
    testing::FixtureBackend backend;
    std::string eventId;
    // Kept between the two runs: the second reads the first's save.
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-race-weekend-results-" + std::to_string(::getpid()));
};

TEST(ProgramRaceWeekendResults, ARoundsResultsSurviveTheGamesRestartAndASecondRunOfTheProgram) {
    RrRig rig;
    std::filesystem::remove_all(rig.data);
    testing::ScriptedReply newContent;
    newContent.status = 406;
    newContent.body = R"({"message":"The content has changed."})";
    rig.backend.ScriptTimes(rig.BoardPath(), 1, newContent);

    struct FirstRun {
        bool inOpening = false;
        std::optional<RaceWeekendResultsShowing> beforeRestart;
        bool flagged = false;
        std::string restartTap = "not reached";
        bool restarted = false;
        std::optional<RaceWeekendResultsShowing> afterRestart;
        bool flaggedAfter = true;
        std::string why;
    } first;
    std::string text;
    const int firstExit = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            QuarnScreenManager* screens = Game::ScreenManager();
            boot_rig::RunUntil(host, [] {
                const RaceWeekendManager* weekends = race_weekend_rig::Weekends();
                return weekends != nullptr && weekends->CurrentRaceWeekendPlayerData() != nullptr;
            }, {.gameSeconds = 30.0});
            const RaceWeekendManager* weekends = race_weekend_rig::Weekends();
            first.inOpening = weekends != nullptr && weekends->CurrentRaceWeekendPlayerData() != nullptr &&
                              weekends->CurrentRaceWeekendPlayerData()->PlayerState == PlayerDataState::InOpening;
            // Past the round's end on both clocks: the backend's, and the game's by as much.
            rig.serverNow = rig.start + kRoundLeft + 120;
            host.GetClock()->Advance(static_cast<double>(kRoundLeft + 120));
            host.RunFrames(1, kFps);
            // The refresh brings the results; their board's fetch meets the 406.
            const bool noticeUp = static_cast<bool>(boot_rig::RunUntil(host, [&] {
                return RrShowing().has_value() && screens->IsPopupOpen(PopupNames::NewContentPopup) &&
                       !rendered::TappablePathTo(host, *screens, "RestartButton").empty();
            }, {.gameSeconds = 60.0}));
            first.beforeRestart = RrShowing();
            first.flagged = RrFlagged();
            if (!noticeUp) {
                first.why = tappaths::OpenNow(*screens).Line();
                return;
            }
            const size_t syncs = rig.backend.RequestsTo("api/game/sync_v2").size();
            first.restartTap = tappaths::TapPath(host, *screens, rendered::TappablePathTo(host, *screens, "RestartButton"), kFps);
            // The restarted game's boot, its sync and its first screen: the waiting results.
            first.restarted = static_cast<bool>(boot_rig::RunUntil(host, [&] {
                const std::optional<RaceWeekendResultsShowing> showing = RrShowing();
                return rig.backend.RequestsTo("api/game/sync_v2").size() > syncs && !Game::RestartPending() && showing &&
                       showing->numPlayers > 0;
            }, {.gameSeconds = 120.0}));
            first.afterRestart = RrShowing();
            first.flaggedAfter = RrFlagged();
            if (!first.restarted && Game::ScreenManager() != nullptr) first.why = tappaths::OpenNow(*Game::ScreenManager()).Line();
        },
        text);
    ASSERT_EQ(firstExit, 0) << text;
    EXPECT_TRUE(first.inOpening) << text;
    ASSERT_TRUE(first.beforeRestart.has_value()) << first.why << text;
    EXPECT_EQ(first.beforeRestart->eventId, rig.eventId);
    EXPECT_EQ(first.beforeRestart->round, ERaceWeekendRoundType::OpeningRound);
    EXPECT_TRUE(first.beforeRestart->success) << "third of ten passes the opening round";
    EXPECT_EQ(first.beforeRestart->numPlayers, 0) << "the board's fetch failed";
    EXPECT_EQ(first.beforeRestart->snappedRow, -1) << "no board, no player's row";
    EXPECT_TRUE(first.flagged) << "the failed board is flagged on the kept results";
    EXPECT_EQ(first.restartTap, "");
    ASSERT_TRUE(first.restarted) << first.why << text;
    ASSERT_TRUE(first.afterRestart.has_value());
    EXPECT_EQ(first.afterRestart->eventId, rig.eventId);
    EXPECT_EQ(first.afterRestart->round, ERaceWeekendRoundType::OpeningRound);
    EXPECT_EQ(first.afterRestart->numPlayers, 10) << "the board fetched again";
    EXPECT_EQ(first.afterRestart->position, 3);
    EXPECT_EQ(first.afterRestart->snappedRow, 2) << "the board opens on the player's row, above the pass line";
    EXPECT_EQ(rig.backend.RequestsTo(rig.BoardPath()).size(), 2u) << "the failed fetch and the one after the restart";

    // The second run: the backend's round-up is done (the player's data runs to the all-out
    // round's end), so what it shows comes from the save file.
    const size_t refreshes = rig.backend.RequestsTo("api/game/gpevent/refreshplayerdata").size();
    struct SecondRun {
        std::optional<RaceWeekendResultsShowing> showing;
        size_t kept = 0;
        std::string why;
    } second;
    const int secondExit = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            const bool shown = static_cast<bool>(boot_rig::RunUntil(host, [] {
                const std::optional<RaceWeekendResultsShowing> showing = RrShowing();
                return showing && showing->numPlayers > 0;
            }, {.gameSeconds = 60.0}));
            second.showing = RrShowing();
            if (const Save* save = SaveManager::Current()) second.kept = save->m_raceWeekendRewards.size();
            if (!shown) second.why = tappaths::OpenNow(*Game::ScreenManager()).Line();
        },
        text);
    ASSERT_EQ(secondExit, 0) << text;
    EXPECT_EQ(rig.backend.RequestsTo("api/game/gpevent/refreshplayerdata").size(), refreshes) << "nothing expired to refresh";
    ASSERT_TRUE(second.showing.has_value()) << second.why << text;
    EXPECT_EQ(second.showing->eventId, rig.eventId);
    EXPECT_EQ(second.showing->round, ERaceWeekendRoundType::OpeningRound);
    EXPECT_TRUE(second.showing->success);
    EXPECT_EQ(second.showing->position, 3);
    EXPECT_EQ(second.kept, 1u);
}

}  // namespace
}  // namespace pitlune::client
