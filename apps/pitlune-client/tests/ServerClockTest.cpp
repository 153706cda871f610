// The program's managers against a device clock a day wrong. The fixture backend keeps its own
// clock and stamps every reply with it, as the game server does; the phone's clock is set a day
// ahead of it or a day behind. The program is composed as it ships (its feature rows, its sync,
// the game's server clock), boots the heavy player on the virtual clock, and is then moved from
// boundary to boundary of the server's calendar. What each manager reports must be where the
// server's clock puts it, whatever the phone says. The same rig ends a season at the fixture and
// follows the program through the change-over that the 442s start, and ends a weekly league while
// its leaderboard screen is open (or before the boot) and walks the prizes' screens, joins a
// race weekend through its difficulty and race weekend screens, pages its rules popup, opens the
// entry-fee popup of the round's next race, and walks the round results screens.

#include "app/QZEventCode.h"
#include "boot/GameBoot.h"
#include "boot/HeadlessClientScene.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "features/home/popups/WhatsNewPopups.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "backend/rest/AccountLinker.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/sync/SessionState.h"
#include "engine/ui/Png.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/season/module/LeagueScreens.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/race_weekends/module/RaceWeekendJoinPopups.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/season/module/SeasonRefreshScreens.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/season/LeaderboardManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureLeagueRoutes.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace pitlune::client {
namespace {

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr double kFps = 30.0;

// Gives each frame with an exchange in flight a millisecond of real time, so that a reply on its
// way (the full sync takes the fixture a while to make) arrives within the client's limits in
// virtual time wherever a test body runs frames of its own.
class FramePacer final : public kiln::EngineExtension {
public:
    explicit FramePacer(kiln::Engine&) {}
    void OnAfterUpdate() override {
        if (boot_rig::ExchangeInFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// A boot of the heavy player on the fixture whose clock the test holds, with the phone's clock
// `deviceOffsetSeconds` away from it. `play` runs at the first screen.
class ServerClockRig {
public:
    ServerClockRig(int64_t serverStart, int64_t deviceOffsetSeconds, std::string player)
        : m_serverNow(serverStart), m_deviceStart(serverStart + deviceOffsetSeconds), m_player(std::move(player)) {
        backend.SetClaims(nlohmann::json{{"userId", m_player}});
        backend.EnableGameSide();
        backend.SetClock([this] { return m_serverNow.load(); });
        // The rewarded adverts' periods are the fixture's days, not the heavy sample's seconds: no
        // advert refresh is on its way when a boundary is read.
        backend.RewardedAds().Enable();
    }

    testing::FixtureBackend backend;

    const std::string& Player() const { return m_player; }

    ClientOutcome Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-client-server-clock-" + std::to_string(::getpid()));
        if (!keepData || !m_booted) std::filesystem::remove_all(data);
        m_booted = true;
        ProgramOptions options = boot_rig::BootOptions(data);
        // Virtual frames run at once while a reply is on its way; the limits are the real ones' order.
        options.client.stepTimeoutSeconds = 300.0;
        ClientPlatform platform(backend.BaseUrl(), options);
        ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        parties.onEngine = [this](kiln::HeadlessHost& host) {
            m_host = &host;
            host.GetEngine().GetExtension<FramePacer>();
        };
        parties.deviceClock = [this] {
            const double since = m_host != nullptr ? m_host->GetClock()->Now() : 0.0;
            return base::DateTime::FromUnixTimeSeconds(m_deviceStart).AddSeconds(since);
        };
        parties.playAtFirstScreen = [&play, this](kiln::HeadlessHost& host) {
            m_deviceAtFirstScreen = Game::Setup().utcNow();
            // From here the server's clock is the one the game holds; the test moves both.
            m_serverNow = Game::ServerTime().ToUnixTimeSeconds();
            play(host);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        backend.ReleaseHeld();
        m_host = nullptr;
        if (!keepData) std::filesystem::remove_all(data);
        text = out.str();
        return outcome;
    }

    // Moves the server's clock and the game's to the server instant (a second or so after the
    // last frame's reading), running one frame there. Gives the game's server time after it.
    base::DateTime MoveTo(kiln::HeadlessHost& host, int64_t serverUnix) {
        // A request on its way would time out in the jump; its reply comes first.
        RunUntil(host, [this] { return !idle || idle(); }, 30.0);
        // A long gap is crossed in one frame that ends two seconds short, so that the managers'
        // passes run once in the hours-long frame and again at the instant asked for. The last
        // two seconds are an ordinary step.
        const auto step = [&](int64_t to) {
            m_serverNow = to;
            const double gap = (base::DateTime::FromUnixTimeSeconds(to) - Game::ServerTime()).TotalSeconds() - 1.0 / kFps;
            if (gap > 0.0) host.GetClock()->Advance(gap);
            host.RunFrames(1, kFps);
        };
        if ((base::DateTime::FromUnixTimeSeconds(serverUnix) - Game::ServerTime()).TotalSeconds() > 3.0) step(serverUnix - 2);
        step(serverUnix);
        // A reply the fixture stamped during the first step but that arrived in the last one sets
        // the game's server time back to that stamp (a loaded machine answers late): once nothing
        // is on its way, the last step again.
        for (int again = 0; again < 3 && (base::DateTime::FromUnixTimeSeconds(serverUnix) - Game::ServerTime()).TotalSeconds() > 0.25; ++again) {
            RunUntil(host, [this] { return !idle || idle(); }, 30.0);
            step(serverUnix);
        }
        return Game::ServerTime();
    }

    // Runs frames for that many seconds, the server's clock kept in step with the game's (game
    // time held while a reply is on its way).
    void Settle(kiln::HeadlessHost& host, double seconds) { boot_rig::RunFor(host, seconds, Budget(seconds)); }

    // Frames until the condition holds, at most that many seconds of them.
    boot_rig::FramesRun RunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, double seconds) {
        return boot_rig::RunUntil(host, done, Budget(seconds));
    }

    // Whether the client has nothing on its way that the test's jumps could time out; none: always.
    std::function<bool()> idle;
    // The next boot finds the program's data folder (its save) as this one left it.
    bool keepData = false;

    // The phone's clock as the game read it at the first screen.
    base::DateTime DeviceAtFirstScreen() const { return m_deviceAtFirstScreen; }

private:
    boot_rig::FrameBudget Budget(double seconds) {
        return {.gameSeconds = seconds, .framesPerSecond = kFps, .eachFrame = [this] { m_serverNow = Game::ServerTime().ToUnixTimeSeconds(); }};
    }

    std::atomic<int64_t> m_serverNow;
    int64_t m_deviceStart;
    std::string m_player;
    kiln::HeadlessHost* m_host = nullptr;
    bool m_booted = false;
    base::DateTime m_deviceAtFirstScreen;
};

// A picture of the host's frame, written as a PNG and read back; none with the error set.
std::optional<kiln::CaptureImage> ServerClockCapture(kiln::HeadlessHost& host, const std::string& name, std::string& error) {
    host.RunFrames(2, kFps);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / ("pitlune-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::optional<kiln::CaptureImage> image;
    if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
    std::filesystem::remove(png);
    return image;
}

// Whether the picture holds the colour at (x, y), both 0 to 1 from the bottom left.
bool ServerClockPixelIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

// What a picture of a one-button event screen shows: its own backdrop (read at the top left)
// and its white button (in the lower middle); the faults with the colours drawn, empty when both
// are there.
std::string ServerClockScreenPictureFaults(kiln::HeadlessHost& host, const std::string& name, kiln::Color backdrop) {
    std::string error;
    const std::optional<kiln::CaptureImage> image = ServerClockCapture(host, name, error);
    if (!image) return name + ": no picture (" + error + ")";
    const auto drawn = [&image](float x, float y) {
        const kiln::Color32 at = image->At(static_cast<int>(x * static_cast<float>(image->width)),
                                           static_cast<int>((1.0f - y) * static_cast<float>(image->height)));
        return " (drawn " + std::to_string(at.r) + "," + std::to_string(at.g) + "," + std::to_string(at.b) + ")";
    };
    std::string faults;
    if (!ServerClockPixelIs(*image, 0.05f, 0.95f, backdrop)) faults += name + ": no backdrop" + drawn(0.05f, 0.95f) + "; ";
    // White, or the button's highlighted tint while the pointer of the last tap rests on it.
    if (!ServerClockPixelIs(*image, 0.5f, 0.15f, kiln::Color::White()) &&
        !ServerClockPixelIs(*image, 0.5f, 0.15f, kiln::Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f})) {
        faults += name + ": no button" + drawn(0.5f, 0.15f) + "; ";
    }
    return faults;
}

// 2027-01-09 is a Saturday; its league week runs from Monday 4 January to Monday 11 January, UTC.
// The server's start instant of the rigs: no test depends on the hour it runs at.
constexpr int64_t kSaturdayNoon = 1799496000;  // 2027-01-09T12:00:00Z

// The wall clock, to the second: the start instant of the sprint rigs, whose events the fixture
// dates from the wall clock (an hour ago to a week ahead), not from the clock the test holds.
int64_t WallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- race weekends ----

// What the program's race weekend manager says at one server instant.
struct WeekendReading {
    int64_t at = 0;           // seconds after the event's start
    int state = -1;           // the event's state by its own clock
    int panelState = -1;      // the home panel's state by the manager's clock
    int round = -1;           // the current round's type; -1 for none
    int64_t timer = -1;       // the panel's timer date, seconds after the event's start; -1 for none
    bool registration = false;
    int refreshes = -1;       // the player-data refreshes the backend had so far; -1 when not read

    bool operator==(const WeekendReading&) const = default;
};

std::string HoursText(int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "", static_cast<long long>(std::llabs(seconds) / 3600),
                  static_cast<long long>(std::llabs(seconds) / 60 % 60), static_cast<long long>(std::llabs(seconds) % 60));
    return text;
}

void PrintTo(const WeekendReading& r, std::ostream* os) {
    *os << "{at " << HoursText(r.at) << ": state " << r.state << ", panel " << r.panelState << ", round " << r.round << ", timer "
        << (r.timer < 0 ? std::string("none") : HoursText(r.timer)) << ", registration " << (r.registration ? "open" : "closed")
        << ", refreshes " << r.refreshes << "}";
}

// The fixture's event: five rounds of two hours from its start (three qualifying, the opening
// round, the all-out round), each closing for the client ten minutes before its end, the event
// ending half an hour after the last. The player registers an hour into the first round.
// Boundaries are read a second either side; after the "+1 s" readings the game runs half a
// minute (the manager's pass) and the backend's refresh count is read.
const std::vector<WeekendReading>& ExpectedWeekend() {
    using R = WeekendReading;
    constexpr int64_t h = kHour, m = kMinute;
    static const std::vector<R> rows = {
        //  at                  state panel round  timer        reg    refreshes
        R{1 * h + 50 * m - 1,   2,    2,    0,     1 * h + 50 * m, true,  -1},
        R{1 * h + 50 * m + 1,   3,    3,    -1,    2 * h,          false, 0},
        R{2 * h - 1,            3,    3,    -1,    2 * h,          false, -1},
        R{2 * h + 1,            4,    4,    1,     3 * h + 50 * m, true,  1},
        R{3 * h + 50 * m + 1,   5,    5,    -1,    4 * h,          false, 1},
        R{4 * h + 1,            6,    6,    2,     5 * h + 50 * m, true,  2},
        // Registration in the last qualifying round closes 12 minutes (a tenth) before its end.
        R{5 * h + 48 * m - 1,   6,    6,    2,     5 * h + 50 * m, true,  -1},
        R{5 * h + 48 * m + 1,   6,    6,    2,     5 * h + 50 * m, false, 2},
        R{5 * h + 50 * m + 1,   7,    7,    -1,    6 * h,          false, 2},
        R{6 * h + 1,            8,    8,    3,     7 * h + 50 * m, false, 3},
        R{7 * h + 50 * m + 1,   9,    9,    -1,    8 * h,          false, 3},
        R{8 * h + 1,            10,   10,   4,     9 * h + 50 * m, false, 4},
        R{9 * h + 50 * m + 1,   11,   11,   -1,    -1,             false, 4},
        // The all-out round's end: the last refresh (the medal and the event's rewards).
        R{10 * h + 1,           11,   11,   -1,    -1,             false, 5},
        R{10 * h + 30 * m - 1,  11,   11,   -1,    -1,             false, -1},
        R{10 * h + 30 * m + 1,  12,   12,   -1,    -1,             false, -1},
    };
    return rows;
}

struct WeekendRun {
    ClientOutcome outcome;
    std::string text;
    bool registered = false;
    int refreshesAtRegistration = -1;
    base::DateTime serverAtFirstScreen;
    base::DateTime deviceAtFirstScreen;
    std::vector<WeekendReading> readings;
    double worstSkewSeconds = 0.0;  // the game's server time against the instant asked for
};

WeekendRun PlayWeekendWithDeviceOffset(int64_t deviceOffsetSeconds) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, deviceOffsetSeconds, "weekend-player");
    // The first round began an hour before the boot.
    rig.backend.RaceWeekends().AddEvent(kHour);
    const int64_t eventStart = serverStart - kHour;
    rig.backend.RaceWeekends().balances[rig.Player()] = 50000;
    // No request of any kind on its way across a jump: a reply the fixture stamped before it and
    // the game read after it would set the game's server time back (a rewarded adverts' refresh
    // falls on one of the jumps at some wall-clock hours of the day).
    rig.idle = boot_rig::BackendIdle;
    auto refreshes = [&rig] { return static_cast<int>(rig.backend.RequestsTo("api/game/gpevent/refreshplayerdata").size()); };

    WeekendRun run;
    run.outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            run.serverAtFirstScreen = Game::ServerTime();
            auto* manager = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
            if (manager == nullptr || !manager->CurrentRaceWeekend()) return;
            std::optional<bool> answer;
            manager->RegisterForEvent(0, [&answer](bool registered) { answer = registered; });
            rig.RunUntil(host, [&answer] { return answer.has_value(); }, 30.0);
            run.registered = answer.value_or(false);
            // A manager on the phone's clock a day ahead would find the entry expired at once.
            rig.Settle(host, 31.0);
            run.refreshesAtRegistration = refreshes();
            for (const WeekendReading& expected : ExpectedWeekend()) {
                const base::DateTime now = rig.MoveTo(host, eventStart + expected.at);
                run.worstSkewSeconds = std::max(
                    run.worstSkewSeconds, std::fabs((now - base::DateTime::FromUnixTimeSeconds(eventStart + expected.at)).TotalSeconds()));
                const std::shared_ptr<RaceWeekendData>& weekend = manager->CurrentRaceWeekend();
                WeekendReading reading;
                reading.at = expected.at;
                if (weekend) {
                    reading.state = static_cast<int>(weekend->GetState());
                    const RaceWeekendRound* round = weekend->GetCurrentRound();
                    reading.round = round != nullptr ? static_cast<int>(round->RoundType) : -1;
                    reading.registration = weekend->IsRegistrationOpen(now);
                }
                const RaceWeekendManager::GameModePanelData panel = manager->GetGameModePanelData();
                reading.panelState = static_cast<int>(panel.State);
                reading.timer = panel.TimerDate == base::DateTime::MinValue
                                    ? -1
                                    : (panel.TimerDate - base::DateTime::FromUnixTimeSeconds(eventStart)).Ticks() / base::TimeSpan::TicksPerSecond;
                if (expected.refreshes >= 0) {
                    rig.Settle(host, 31.0);
                    reading.refreshes = refreshes();
                }
                run.readings.push_back(reading);
            }
        },
        run.text);
    run.deviceAtFirstScreen = rig.DeviceAtFirstScreen();
    return run;
}

// With the phone a day ahead of the server and a day behind it, the composed program's race
// weekend (row 12 and the event it holds) reads the server's calendar: the registration the
// backend accepts, each boundary a second either side (state, round, the panel's timer, the
// registration window) and the player-data refreshes at each round's end, never earlier or later.
TEST(ServerClockTest, ADeviceClockADayWrongMovesNoRaceWeekendBoundary) {
    for (const int64_t offset : {kDay, -kDay}) {
        SCOPED_TRACE(offset > 0 ? "the device a day ahead" : "the device a day behind");
        const WeekendRun run = PlayWeekendWithDeviceOffset(offset);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
        // The clocks were as set: the phone a day off the game's server clock.
        EXPECT_NEAR((run.deviceAtFirstScreen - run.serverAtFirstScreen).TotalSeconds(), static_cast<double>(offset), 120.0);
        EXPECT_TRUE(run.registered) << run.text;
        EXPECT_EQ(run.refreshesAtRegistration, 0) << "a refresh before the first round ended";
        EXPECT_LT(run.worstSkewSeconds, 0.5);
        EXPECT_EQ(run.readings, ExpectedWeekend());
    }
}

// ---- leagues and seasons ----

constexpr int64_t kMondayMidnight = kSaturdayNoon + kDay + 12 * kHour;  // 2027-01-11T00:00:00Z
constexpr const char* kNextSeasonStart = "2027-02-01T00:00:00Z";

// What the program's league (row 14) and season schedule say at one server instant.
struct LeagueReading {
    int64_t at = 0;                // seconds after Monday midnight (negative: before)
    bool raceCompleted = false;    // a league race ends at this instant
    int raceCount = -1;            // the save's race count of the week after it; -1 when none ran
    int leagueState = -1;          // the league's state after the status update

    bool operator==(const LeagueReading&) const = default;
};

void PrintTo(const LeagueReading& r, std::ostream* os) {
    *os << "{at " << HoursText(r.at) << (r.raceCompleted ? ", a race" : "") << ": race count " << r.raceCount << ", league state "
        << r.leagueState << "}";
}

// The week's last day and the next one's first second: races on Saturday and Sunday count in one
// week, Monday's starts the next; the league (its end 30 s before the server's) is running until
// Sunday 23:59:30 and awarding after.
const std::vector<LeagueReading>& ExpectedLeague() {
    using R = LeagueReading;
    static const std::vector<R> rows = {
        R{-36 * kHour, true, 1, 1},  // Saturday noon
        R{-31, false, -1, 1},        // Sunday 23:59:29
        R{-29, false, -1, 2},        // Sunday 23:59:31
        R{-1, true, 2, 2},           // Sunday 23:59:59
        R{1, true, 1, 2},            // Monday 00:00:01
        R{2, true, 2, 2},
    };
    return rows;
}

struct LeagueRun {
    ClientOutcome outcome;
    std::string text;
    base::DateTime serverAtFirstScreen;
    base::DateTime deviceAtFirstScreen;
    base::DateTime nextSeasonStart;
    int currentSeason = -1;
    std::vector<LeagueReading> readings;
};

LeagueRun PlayLeagueWeekWithDeviceOffset(int64_t deviceOffsetSeconds) {
    ServerClockRig rig(kSaturdayNoon, deviceOffsetSeconds, "league-player");
    const nlohmann::ordered_json league = {
        {"version", 1},          {"id", "league-2027-01"}, {"startDate", "2027-01-04T00:00:00Z"}, {"endDate", "2027-01-11T00:00:00Z"},
        {"name", "Week 1"},      {"description", ""},      {"eventType", 0},                     {"state", 1},
        {"bucketSize", 100},     {"prizeDefinitions", nlohmann::ordered_json::array()}};
    rig.backend.SetSyncSection("weeklyEvent", league.dump());
    rig.backend.SetSyncSection("currentSeason", nlohmann::ordered_json{{"index", 422}, {"startDate", "2026-11-02T00:00:00Z"}, {"seasonStage", 0}}.dump());
    rig.backend.SetSyncSection("nextSeason", nlohmann::ordered_json{{"index", 423}, {"startDate", kNextSeasonStart}, {"seasonStage", 0}}.dump());
    // Every request the program sends is answered before the clock jumps.
    rig.idle = boot_rig::BackendIdle;
    LeagueRun run;
    run.outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            run.serverAtFirstScreen = Game::ServerTime();
            run.nextSeasonStart = Game::SeasonSchedule().NextSeasonStart;
            run.currentSeason = Game::SeasonSchedule().CurrentSeason;
            auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager());
            if (leagues == nullptr) return;
            for (const LeagueReading& expected : ExpectedLeague()) {
                rig.MoveTo(host, kMondayMidnight + expected.at);
                LeagueReading reading;
                reading.at = expected.at;
                reading.raceCompleted = expected.raceCompleted;
                if (expected.raceCompleted) {
                    leagues->LeagueRaceCompleted();
                    const Save* save = SaveManager::Current();
                    reading.raceCount = save != nullptr ? save->m_leagueRaceCount : -2;
                }
                leagues->UpdateLeagueStatusAndRegistration();
                reading.leagueState = leagues->GetWeeklyLeague() ? static_cast<int>(leagues->GetWeeklyLeague()->State) : -1;
                run.readings.push_back(reading);
            }
        },
        run.text);
    run.deviceAtFirstScreen = rig.DeviceAtFirstScreen();
    return run;
}

// With the phone a day ahead and a day behind, the composed program's league (row 14) counts
// the week's races and closes the league on the server's calendar, and the season schedule
// keeps the sync's next-season start.
TEST(ServerClockTest, ADeviceClockADayWrongMovesNoLeagueWeekOrSeasonBoundary) {
    for (const int64_t offset : {kDay, -kDay}) {
        SCOPED_TRACE(offset > 0 ? "the device a day ahead" : "the device a day behind");
        const LeagueRun run = PlayLeagueWeekWithDeviceOffset(offset);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
        EXPECT_NEAR((run.deviceAtFirstScreen - run.serverAtFirstScreen).TotalSeconds(), static_cast<double>(offset), 120.0);
        EXPECT_NEAR((run.serverAtFirstScreen - base::DateTime::FromUnixTimeSeconds(kSaturdayNoon)).TotalSeconds(), 0.0, 120.0);
        // The sync's season pair reaches the game's schedule as sent.
        EXPECT_EQ(run.currentSeason, 422);
        EXPECT_EQ(run.nextSeasonStart.Ticks(), base::DateTime(2027, 2, 1, 0, 0, 0, base::DateTimeKind::Utc).Ticks());
        EXPECT_EQ(run.readings, ExpectedLeague());
    }
}

// ---- the season change-over ----

// What a change-over run saw.
struct ChangeOverRun {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::string> requests;  // "METHOD path" at the backend, in order
    int queued = 0;                     // of the ten requests, those the client took
    bool restarted = false;             // the boot after the restart finished
    std::string screenAfterRestart;
    std::string cachedRewards;          // the save's season rewards after the restart
    int userSeasonAfter = -1;
    bool changeOverPopup = false;       // popup 62 (the season change notice) opened
};

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The program as it ships (its season asset supports season 423) boots the heavy player of season
// 422; the fixture's season ends an hour later and the next global season is `nextSeason`. At
// the end the game sends ten requests at once.
//
// restartDuringCleanUp: the first clean-up is held at the backend while another request answers
// 406 and the player taps the new-content popup's restart; the boot after it meets the 442 again.
ChangeOverRun PlaySeasonRollover(int32_t nextSeason, bool failCleanUp, int scoreHubStage = 0, bool restartDuringCleanUp = false) {
    const int64_t serverStart = kSaturdayNoon;
    SetFeatureRowSettings(ProgramRowSettings());
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    ServerClockRig rig(serverStart, 0, "season-player");
    rig.backend.ScheduleSeasonRollover(serverStart + kHour, nextSeason);
    rig.backend.SetSyncSection("currentSeason", nlohmann::ordered_json{{"index", 422}, {"startDate", "2026-11-02T00:00:00Z"},
                                                                       {"seasonStage", scoreHubStage}}.dump());
    if (failCleanUp) {
        testing::ScriptedReply refused;
        refused.status = 500;
        // Every clean-up fails (the 442s that follow a failure start the change-over again).
        rig.backend.ScriptTimes("api/game/cleanupseason", 100, refused);
    }
    if (restartDuringCleanUp) {
        testing::ScriptedReply held;
        held.hold = true;
        rig.backend.ScriptTimes("api/game/cleanupseason", 1, held);
        testing::ScriptedReply newContent;
        newContent.status = 406;
        newContent.body = R"({"message":"The content has changed."})";
        rig.backend.ScriptTimes("api/game/gpevent/refreshplayerdata", 1, newContent);
    }
    ChangeOverRun run;
    run.outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.MoveTo(host, serverStart + kHour + 1);
            // Ten player-data refreshes of ten events (the game takes one bare request per path).
            for (int i = 0; i < 10; ++i) {
                Payload payload = Payload::object();
                payload["eventId"] = "event-" + std::to_string(i);
                auto request = Request<RaceWeekendResponse>::Builder(EndPoints::k_RefreshPlayerEndpoint).WithPayload(payload).Build();
                run.queued += request->Execute() ? 1 : 0;
            }
            if (restartDuringCleanUp) {
                // The first refresh's 406 opens the new-content popup while the clean-up is held;
                // the player restarts from it.
                QuarnScreenManager* screens = Game::ScreenManager();
                const bool noticeUp = rig.RunUntil(host, [&] {
                    return !rig.backend.RequestsTo("api/game/cleanupseason").empty() && screens->IsPopupOpen(PopupNames::NewContentPopup) &&
                           !rendered::TappablePathTo(host, *screens, "RestartButton").empty();
                }, 30.0);
                ASSERT_TRUE(noticeUp) << tappaths::OpenNow(*screens).Line();
                const std::string error = tappaths::TapPath(host, *screens, rendered::TappablePathTo(host, *screens, "RestartButton"), 30.0);
                ASSERT_TRUE(error.empty()) << error;
            }
            // The change-over's clean-up, refresh and restart, then the boot to its first screen.
            QuarnScreenManager* screens = nullptr;
            run.restarted = rig.RunUntil(host, [&] {
                const std::vector<testing::RecordedRequest> syncs = rig.backend.RequestsTo("api/game/sync_v2");
                GameBoot* boot = GameBoot::Current();
                screens = Game::ScreenManager();
                if (screens != nullptr && screens->IsPopupOpen(PopupNames::SeasonChangeServerDown)) run.changeOverPopup = true;
                // The boot after a restart in the clean-up meets the 442 and restarts once more.
                return syncs.size() >= (restartDuringCleanUp ? 3u : 2u) && Game::IsLoaded && boot != nullptr && boot->SequenceFinished();
            }, 120.0);
            rig.Settle(host, 5.0);
            screens = Game::ScreenManager();
            if (screens != nullptr && screens->IsPopupOpen(PopupNames::SeasonChangeServerDown)) run.changeOverPopup = true;
            if (screens != nullptr && screens->CurrentScreen() != nullptr) run.screenAfterRestart = std::string(UIEnumName(screens->CurrentScreen()->ScreenName()));
            if (const Save* save = SaveManager::Current(); save != nullptr && !save->CachedSeasonRewards.IsNull()) {
                run.cachedRewards = save->CachedSeasonRewards.Text();
            }
            if (SessionState* session = Game::BackendSessionState()) run.userSeasonAfter = session->UserSeason;
        },
        run.text);
    for (const testing::RecordedRequest& r : rig.backend.Requests()) run.requests.push_back(r.method + " " + r.path);
    return run;
}

// Ten requests sent as the season ends meet a burst of 442s: the program runs one change-over (one
// clean-up, one refresh), restarts once, the player is in the new season, the season's rewards
// are in the save across the restart and the boot after it opens the season screen.
TEST(ProgramSeasonChangeOver, TenRequestsAcrossTheRolloverGiveOneCleanUpOneRefreshAndOneRestart) {
    // The old season ends with its score hub open: the stored rewards show no milestone progress
    // and no points.
    const ChangeOverRun run = PlaySeasonRollover(423, false, static_cast<int>(SeasonStage::ScoreHubOpen));
    ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
    EXPECT_EQ(run.queued, 10);
    EXPECT_TRUE(run.restarted) << ::testing::PrintToString(run.requests) << run.text;
    EXPECT_EQ(Count(run.requests, "POST api/game/cleanupseason"), 1u) << ::testing::PrintToString(run.requests);
    EXPECT_EQ(Count(run.requests, "POST api/game/refreshseason"), 1u);
    EXPECT_EQ(Count(run.requests, "GET api/game/sync_v2"), 2u) << "the boot's sync and the restart's";
    EXPECT_EQ(run.userSeasonAfter, 423);
    EXPECT_FALSE(run.changeOverPopup);
    const nlohmann::json rewards = nlohmann::json::parse(run.cachedRewards, nullptr, false);
    ASSERT_TRUE(rewards.is_object()) << run.cachedRewards;
    EXPECT_EQ(rewards.value("MilestonePercentage", -1.0), 0.0) << run.cachedRewards;
    EXPECT_EQ(rewards.value("CCPoints", -1), 0) << run.cachedRewards;
    EXPECT_EQ(run.screenAfterRestart, "SeasonRefreshCompleteScreen") << run.text;
}

// The player restarts (from the new-content popup) while the change-over's clean-up is on its way:
// the restart drops the clean-up unanswered, and the boot after it meets the 442 again and runs
// the change-over to its end: one refresh, the new season, its rewards stored.
TEST(ProgramSeasonChangeOver, ARestartDuringTheCleanUpStillEndsInOneChangeOver) {
    const ChangeOverRun run = PlaySeasonRollover(423, false, 0, true);
    ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
    EXPECT_TRUE(run.restarted) << ::testing::PrintToString(run.requests) << run.text;
    EXPECT_EQ(Count(run.requests, "POST api/game/cleanupseason"), 2u) << "the dropped one and the one after the restart: "
                                                                        << ::testing::PrintToString(run.requests);
    EXPECT_EQ(Count(run.requests, "POST api/game/refreshseason"), 1u) << ::testing::PrintToString(run.requests);
    EXPECT_EQ(run.userSeasonAfter, 423);
    EXPECT_FALSE(run.changeOverPopup);
    EXPECT_FALSE(run.cachedRewards.empty());
}

// A global season beyond the build's opens the season change notice and changes nothing; a
// clean-up that fails sends no refresh.
TEST(ProgramSeasonChangeOver, ASeasonBeyondTheBuildOpensTheNoticeAndAFailedCleanUpSendsNoRefresh) {
    {
        SCOPED_TRACE("season 424, the build supports 423");
        const ChangeOverRun run = PlaySeasonRollover(424, false);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
        EXPECT_TRUE(run.changeOverPopup);
        EXPECT_EQ(Count(run.requests, "POST api/game/cleanupseason"), 0u);
        EXPECT_EQ(Count(run.requests, "GET api/game/sync_v2"), 1u);
    }
    {
        SCOPED_TRACE("the clean-up fails");
        const ChangeOverRun run = PlaySeasonRollover(423, true);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.text;
        EXPECT_GE(Count(run.requests, "POST api/game/cleanupseason"), 1u);
        EXPECT_EQ(Count(run.requests, "POST api/game/refreshseason"), 0u);
        EXPECT_EQ(Count(run.requests, "GET api/game/sync_v2"), 1u);
        EXPECT_TRUE(run.cachedRewards.empty());
    }
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// One step of the narrator chain as the player met it.
struct NarratorStepSeen {
    int step = -1;
    std::string popup;             // the popup the step had open
    bool rewardsCachedAfter = false;  // the save still held the season's rewards once it closed

    bool operator==(const NarratorStepSeen&) const = default;
};

void PrintTo(const NarratorStepSeen& s, std::ostream* os) {
    *os << "{step " << s.step << ", " << s.popup << ", rewards " << (s.rewardsCachedAfter ? "cached" : "cleared") << "}";
}

std::string CurrentScreenName() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
}

bool RewardsCached() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    return save != nullptr && !save->CachedSeasonRewards.IsNull() && !save->CachedSeasonRewards.Text().empty();
}

}  // namespace
}  // namespace pitlune::client

#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/ftue/FTUEDialogCoins.h"
#include "features/ftue/FTUEDialogHandlers.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/UIAnimatedText.h"

#include <map>

namespace pitlune::client {
namespace {

// What the season-change coins popup showed the player: the dialog's message after each tap,
// the table's rows (coins and points) while the coins message was up, and its highlighted row.
struct SeasonCoinsPopupSeen {
    std::vector<std::string> messages;
    std::vector<std::string> rows;
    int highlightedRow = -1;
    bool tableShownWithCoinsMessage = false;
    bool tableHiddenAfter = false;
    int taps = 0;  // the taps the popup took before it closed
    std::string failure;
};

bool SeasonCoinsCellHighlighted(const UIFTUESeasonScoreCoinsCCTableCell& cell) {
    const QuarnImage* background = cell.Background.Get();
    return background != nullptr && background->GetColor() == cell.HighlightBackgroundColor;
}

// A touch at the control's middle through the engine's input, when nothing lies over it.
bool SeasonCoinsTap(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    for (kiln::TouchPhase phase : {kiln::TouchPhase::Began, kiln::TouchPhase::Ended}) {
        touch.phase = phase;
        host.GetEngine().GetInput().SetTouches({touch});
        host.RunFrames(1, kFps);
    }
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(1, kFps);
    return true;
}

// Last season's coins as the change-over stored them; -1 when the save holds none.
int64_t SeasonCoinsInSave() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    if (save == nullptr || save->LastSeasonProgress.IsNull()) return -1;
    const nlohmann::json progress = nlohmann::json::parse(save->LastSeasonProgress.Text(), nullptr, false);
    return progress.is_object() ? progress.value("SoftCurrency", int64_t{-1}) : -1;
}

// The season's coins thresholds and the points each gives, as the test's content has them; 0 is
// a threshold, so a player without coins still has a row.
const std::map<int64_t, int64_t>& SeasonCoinsFixtureTable() {
    static const std::map<int64_t, int64_t> table = {{0, 5}, {1000, 10}, {5000, 40}, {20000, 120}};
    return table;
}

// The fixture's content with a season configuration that reads (the sample's own tables have
// null rows, which the client refuses whole).
std::string SeasonCoinsContent() {
    const nlohmann::ordered_json config = {
        {"CoinsToCCPointsMap", {{"0", 5}, {"1000", 10}, {"5000", 40}, {"20000", 120}}},
        {"CoinsToCCPointsStringsMap", {{"0", 5}, {"1K", 10}, {"5K", 40}, {"20K", 120}}},
        {"MedalValues", {{1.0, 2.0}, {3.0, 4.0}}},
        {"HighestGrandPrixEventPositionValues", {{1.0, 2.0}}},
        {"WinsLadderSteps", {1, 2}},
        {"RacesLadderSteps", {1, 2}},
        {"SeasonMilestoneList", nullptr}};
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "seasonRefreshConfig", config.dump());
}

// The row of the last threshold at or below the coins (in the table's order); none (-1) when
// the coins reach no threshold.
int SeasonCoinsExpectedRow(int64_t coins) {
    int row = -1, index = 0;
    for (const auto& [threshold, points] : SeasonCoinsFixtureTable()) {
        if (threshold <= coins) row = index;
        ++index;
    }
    return row;
}

std::string SeasonCoinsExpectedMessage(int64_t coins) {
    const CoinsStepParameters parameters = BuildCoinsStepParameters(coins, SeasonCoinsFixtureTable());
    return "Your " + parameters.coins + " coins of last season became " + parameters.points + " CC points.";
}

// The player taps through the coins popup's dialog until it closes.
void SeasonCoinsPopupPlay(kiln::HeadlessHost& host, SeasonCoinsPopupSeen& seen) {
    for (int tap = 0; tap < 8; ++tap) {
        boot_rig::RunFor(host, 0.3);
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenBase* popup = screens != nullptr && screens->IsPopupOpen(PopupNames::SeasonScoreCCTableNadiraPopup)
                                     ? screens->GetPopupIfOpen(PopupNames::SeasonScoreCCTableNadiraPopup)
                                     : nullptr;
        if (popup == nullptr) return;
        ++seen.taps;
        auto* handler = popup->GetGameObject().GetComponent<UIFTUEDialogCCTableHandler>();
        UIFTUEDialog* dialog = handler != nullptr ? handler->m_dialog.Get() : nullptr;
        kiln::GameObject* tableObject = handler != nullptr ? handler->m_seasonChangeTable.Get() : nullptr;
        auto* table = tableObject != nullptr ? tableObject->GetComponent<UIFTUESeasonScoreCoinsCCTable>() : nullptr;
        if (dialog == nullptr || table == nullptr) return void(seen.failure = "the popup has no dialog or table");
        const UIAnimatedText* words = dialog->m_animatedText.Get();
        // The message as the player sees it: the popup's own rich-text label shows it whole.
        const QuarnTextPro* shownText = words != nullptr ? words->GetGameObject().GetComponent<QuarnTextPro>() : nullptr;
        const std::string message = shownText != nullptr && words->GetGameObject().IsActiveInHierarchy() ? shownText->GetText()
                                                                                                         : std::string("<not shown>");
        if (seen.messages.empty() || seen.messages.back() != message) seen.messages.push_back(message);
        if (seen.messages.size() == 1) {
            seen.tableShownWithCoinsMessage = tableObject->IsActiveInHierarchy();
            for (std::size_t row = 0; row < table->m_coinCells.size() && row < table->m_ccPointsCells.size(); ++row) {
                const QuarnText* coins = table->m_coinCells[row].Text.Get();
                const QuarnText* points = table->m_ccPointsCells[row].Text.Get();
                if (coins == nullptr || points == nullptr || !coins->GetGameObject().IsActiveInHierarchy()) continue;
                seen.rows.push_back(coins->GetText() + " = " + points->GetText());
                if (SeasonCoinsCellHighlighted(table->m_coinCells[row]) && SeasonCoinsCellHighlighted(table->m_ccPointsCells[row]))
                    seen.highlightedRow = static_cast<int>(row);
            }
        } else if (seen.messages.size() == 2) {
            seen.tableHiddenAfter = !tableObject->IsActiveInHierarchy();
        }
        kiln::GameObject* area = nullptr;
        for (kiln::Button* button : popup->GetGameObject().GetComponentsInChildren<kiln::Button>())
            if (button->GetGameObject().GetName() == "TapArea") area = &button->GetGameObject();
        if (area == nullptr || !SeasonCoinsTap(host, *area)) return void(seen.failure = "the popup's tap area did not take the tap");
    }
}

// The message a narrator popup's dialog shows now, as the player sees it.
std::string NarratorMessageShown(const UIFTUEDialog& dialog) {
    const UIAnimatedText* words = dialog.m_animatedText.Get();
    const QuarnTextPro* shown = words != nullptr ? words->GetGameObject().GetComponent<QuarnTextPro>() : nullptr;
    return shown != nullptr && words->GetGameObject().IsActiveInHierarchy() ? shown->GetText() : std::string("<not shown>");
}

// The guide's messages one of the chain's narrator popups showed, and the taps it took before it closed.
struct NarratorDialogSeen {
    std::vector<std::string> messages;
    int taps = 0;
    std::string failure;
};

// The player taps through a narrator popup's dialog, on its tap area, until the popup closes.
void NarratorPopupPlay(kiln::HeadlessHost& host, PopupNames name, NarratorDialogSeen& seen) {
    for (int tap = 0; tap < 8; ++tap) {
        boot_rig::RunFor(host, 0.3);
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenBase* popup = screens != nullptr && screens->IsPopupOpen(name) ? screens->GetPopupIfOpen(name) : nullptr;
        if (popup == nullptr) return;
        ++seen.taps;
        const auto dialogs = popup->GetGameObject().GetComponentsInChildren<UIFTUEDialog>();
        if (dialogs.empty()) return void(seen.failure = "the popup has no dialog");
        const std::string message = NarratorMessageShown(*dialogs.front());
        if (seen.messages.empty() || seen.messages.back() != message) seen.messages.push_back(message);
        kiln::GameObject* area = nullptr;
        for (kiln::Button* button : popup->GetGameObject().GetComponentsInChildren<kiln::Button>())
            if (button->GetGameObject().GetName() == "TapArea") area = &button->GetGameObject();
        if (area == nullptr || !SeasonCoinsTap(host, *area)) return void(seen.failure = "the popup's tap area did not take the tap");
    }
    seen.failure = "the popup stayed open after 8 taps";
}

// The season ends at the fixture with a milestone reached (its crate pays 300 coins; the new
// season starts the player at the 700-coin reward plus them). The restart's boot opens the
// results screen; its confirm (a tap) shows the reward screen, whose continue (a tap) goes home
// with the narrator chain: intro, what's new, the CC table, the starter crate of 700 coins, the
// crate narrator, which clears the cached rewards, and the milestone crate. The guide's popups
// (intro, CC table, crate narrator) are tapped through their dialogs, the what's-new pages by
// their Continue button. The next boot of the
// same save goes home.
TEST(ProgramSeasonChangeOver, TheRestartShowsTheSeasonScreensAndNarratorChainAndTheNextBootGoesHome) {
    const int64_t serverStart = kSaturdayNoon;
    SetFeatureRowSettings(ProgramRowSettings());
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    ServerClockRig rig(serverStart, 0, "season-screens-player");
    rig.keepData = true;
    testing::ScriptedReply content;
    content.body = SeasonCoinsContent();
    rig.backend.ScriptTimes("api/content/latest_v2", 8, content);
    rig.backend.ScheduleSeasonRollover(serverStart + kHour, 423, 300);
    rig.backend.SetSyncSection("currentSeason", nlohmann::ordered_json{{"index", 422}, {"startDate", "2026-11-02T00:00:00Z"},
                                                                       {"seasonStage", 0}}.dump());
    bool restarted = false;
    std::vector<std::string> screens;  // after the restart, each tap's screen
    std::vector<std::string> tapErrors;
    std::vector<NarratorStepSeen> steps;
    std::vector<NarratorReward> starterCrate;
    SeasonCoinsPopupSeen coinsPopup;
    NarratorDialogSeen introPopup, cratePopup;
    // The what's-new pages as the player taps Continue through them: each page's number and title.
    std::vector<std::string> whatsNewPages;
    std::string whatsNewTapError;
    int64_t lastSeasonCoins = -1;  // as the save held them while the coins popup was up
    std::string pictureFaults;
    std::ostringstream taps;
    std::string text;
    const ClientOutcome first = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.MoveTo(host, serverStart + kHour + 1);
            Payload payload = Payload::object();
            payload["eventId"] = "event-0";
            Request<RaceWeekendResponse>::Builder(EndPoints::k_RefreshPlayerEndpoint).WithPayload(payload).Build()->Execute();
            restarted = rig.RunUntil(host, [&] {
                GameBoot* boot = GameBoot::Current();
                return rig.backend.RequestsTo("api/game/sync_v2").size() >= 2 && Game::IsLoaded && boot != nullptr &&
                       boot->SequenceFinished();
            }, 120.0);
            rig.Settle(host, 2.0);
            screens.push_back(CurrentScreenName());
            for (const char* tap : {"SeasonRefreshCompleteScreen SeasonRefreshCompleteScreen/ConfirmButton",
                                    "SeasonRefreshCompleteRewardScreen SeasonRefreshCompleteRewardScreen/ContinueButton"}) {
                const bool results = std::string_view(tap).starts_with("SeasonRefreshCompleteScreen ");
                pictureFaults += ServerClockScreenPictureFaults(host, results ? "season-results" : "season-reward",
                                                                results ? EventScreenBackdrops::SeasonRefreshComplete
                                                                        : EventScreenBackdrops::SeasonRefreshReward);
                std::string error;
                const auto script = HeadlessClientScene::ParseTaps(tap, error);
                if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
                tapErrors.push_back(error);
                const std::string before = CurrentScreenName();
                rig.RunUntil(host, [&] { return CurrentScreenName() != before; }, 5.0);
                screens.push_back(CurrentScreenName());
            }
            // The player closes each of the chain's popups once it is open.
            for (int guard = 0; guard < 10; ++guard) {
                const std::optional<SeasonNarratorState> state = CurrentSeasonNarrator();
                if (!state || !state->popup) break;
                const PopupNames popup = *state->popup;
                const int step = static_cast<int>(state->step);
                if (state->step == SeasonNarratorChain::Step::StarterCrate) starterCrate = state->starterCrate;
                if (!rig.RunUntil(host, [&] { return Game::ScreenManager()->IsPopupOpen(popup); }, 5.0)) break;
                // The guide's popups close by the player's taps through their dialogs; the others by name.
                if (state->step == SeasonNarratorChain::Step::CCTable) {
                    lastSeasonCoins = SeasonCoinsInSave();
                    SeasonCoinsPopupPlay(host, coinsPopup);
                } else if (state->step == SeasonNarratorChain::Step::Intro) {
                    NarratorPopupPlay(host, popup, introPopup);
                } else if (state->step == SeasonNarratorChain::Step::CrateNarrator) {
                    NarratorPopupPlay(host, popup, cratePopup);
                } else if (state->step == SeasonNarratorChain::Step::WhatsNew) {
                    for (int page = 0; page < 6 && Game::ScreenManager()->IsPopupOpen(popup); ++page) {
                        rig.Settle(host, 0.5);
                        const auto* pages = dynamic_cast<const UIWhatsNewPagesPopup*>(Game::ScreenManager()->GetPopup(popup));
                        if (pages == nullptr || pages->CurrentPage() >= static_cast<int32_t>(pages->ShownPages().size())) break;
                        const UIWhatsNewPagesPopup::Page& shown = pages->ShownPages()[static_cast<std::size_t>(pages->CurrentPage())];
                        whatsNewPages.push_back((shown.PageNumberLabel != nullptr ? shown.PageNumberLabel->GetText() : "?") + " " +
                                                (shown.PageTitleText != nullptr ? shown.PageTitleText->GetText() : "?"));
                        whatsNewTapError += tappaths::TapPath(host, *Game::ScreenManager(), "SeasonChangeWhatsNewPopup/ContinueButton", kFps);
                    }
                } else {
                    QuarnScreenManager::ClosePopup(popup);
                }
                rig.RunUntil(host, [&] {
                    const std::optional<SeasonNarratorState> now = CurrentSeasonNarrator();
                    return now && static_cast<int>(now->step) != step;
                }, 5.0);
                steps.push_back({step, std::string(UIEnumName(popup)), RewardsCached()});
            }
            const std::optional<SeasonNarratorState> end = CurrentSeasonNarrator();
            if (end) steps.push_back({static_cast<int>(end->step), "", RewardsCached()});
        },
        text);
    ASSERT_EQ(first.exitCode, 0) << text;
    ASSERT_TRUE(restarted) << text;
    const std::vector<std::string> expectedScreens = {"SeasonRefreshCompleteScreen", "SeasonRefreshCompleteRewardScreen", "HomeScreen"};
    EXPECT_EQ(screens, expectedScreens) << taps.str();
    EXPECT_EQ(tapErrors, std::vector<std::string>(2)) << taps.str();
    EXPECT_EQ(pictureFaults, "") << "each screen drawn with its backdrop and button";
    using S = SeasonNarratorChain::Step;
    const std::vector<NarratorStepSeen> expectedSteps = {
        {static_cast<int>(S::Intro), "SeasonScoreNadiraPopup", true},
        {static_cast<int>(S::WhatsNew), "SeasonChangeWhatsNewPopup", true},
        {static_cast<int>(S::CCTable), "SeasonScoreCCTableNadiraPopup", true},
        {static_cast<int>(S::StarterCrate), "OpenCratePopup", true},
        {static_cast<int>(S::CrateNarrator), "SeasonScoreCrateNadiraPopup", false},
        {static_cast<int>(S::MilestoneCrates), "OpenCratePopup", false},
        {static_cast<int>(S::Done), "", false},
    };
    EXPECT_EQ(steps, expectedSteps) << text;
    // The season's what's-new pages, each shown in turn and passed by the player's Continue.
    EXPECT_EQ(whatsNewTapError, "");
    EXPECT_EQ(whatsNewPages, (std::vector<std::string>{"1/3 A new season", "2/3 Your season score", "3/3 Your starter crate"}));
    // The coins popup: the season's table as the content gives it, the row of the highest
    // threshold last season's coins reached, and the dialog's three messages with their
    // parameters.
    EXPECT_EQ(coinsPopup.failure, "");
    EXPECT_EQ(coinsPopup.rows, (std::vector<std::string>{"0 = 5", "1K = 10", "5K = 40", "20K = 120"}));
    EXPECT_EQ(coinsPopup.taps, 3) << "one tap per message, the one after the last closing the popup";
    EXPECT_TRUE(coinsPopup.tableShownWithCoinsMessage);
    EXPECT_TRUE(coinsPopup.tableHiddenAfter) << "the table goes with the coins message";
    ASSERT_GE(lastSeasonCoins, 0);
    EXPECT_EQ(coinsPopup.highlightedRow, SeasonCoinsExpectedRow(lastSeasonCoins)) << lastSeasonCoins << " coins";
    EXPECT_EQ(coinsPopup.messages, (std::vector<std::string>{SeasonCoinsExpectedMessage(lastSeasonCoins),
                                                             "Here is your starter crate for 2442.", "Collect now"}));
    // The welcome names the new season's year; the crate narrator announces the milestone crate.
    // Each closes at the tap after its last message.
    EXPECT_EQ(introPopup.failure, "");
    EXPECT_EQ(introPopup.messages, (std::vector<std::string>{"Welcome to the 2442 season!", "Collect now"}));
    EXPECT_EQ(introPopup.taps, 2);
    EXPECT_EQ(cratePopup.failure, "");
    EXPECT_EQ(cratePopup.messages, (std::vector<std::string>{"Your milestone crate is waiting for you.", "Collect now"}));
    EXPECT_EQ(cratePopup.taps, 2);
    ASSERT_EQ(starterCrate.size(), 1u);
    EXPECT_EQ(starterCrate[0].type, 0);
    EXPECT_EQ(starterCrate[0].amount, 700) << "the new season's 1,000 coins less the milestone crate's 300";

    // The next boot of the same save: nothing of the season is left to show.
    std::string home;
    bool cachedAtBoot = true;
    const ClientOutcome second = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.keepData = false;  // this boot found the save; its end removes the folder
            cachedAtBoot = RewardsCached();
            rig.Settle(host, 2.0);
            home = CurrentScreenName();
        },
        text);
    ASSERT_EQ(second.exitCode, 0) << text;
    EXPECT_FALSE(cachedAtBoot);
    EXPECT_EQ(home, "HomeScreen") << text;
    EXPECT_EQ(Count([&] {
        std::vector<std::string> lines;
        for (const testing::RecordedRequest& r : rig.backend.Requests()) lines.push_back(r.method + " " + r.path);
        return lines;
    }(), "POST api/game/refreshseason"), 1u) << "the second boot is in the new season";
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// ---- a weekly league ending while the leaderboard screen is open ----

std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
}

template <class T>
T* ShownScreen(ScreenNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == name ? dynamic_cast<T*>(current) : nullptr;
}

std::string Stack() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? ::testing::PrintToString(HeadlessClientScene::ScreenStack(*screens)) : std::string("no screens");
}

// The player closes what the home screen's arrival opened over the leaderboard screen (the
// screen's frame waits while any popup covers it); the loading popup and the crate stay.
void CloseOtherPopups(std::vector<std::string>& closed) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return;
    for (const std::string& name : HeadlessClientScene::ScreenStack(*screens)) {
        const auto popup = UIEnumFromName<PopupNames>(name);
        if (!popup || *popup == PopupNames::LoadingPopup || *popup == PopupNames::OpenCratePopup) continue;
        closed.push_back(name);
        QuarnScreenManager::ClosePopup(*popup);
    }
}

// A run of rows of the league list: rows `first` to `last` are of one kind and carry the entries
// from `firstEntry` on.
struct RowRun {
    int first = 0;
    int last = 0;
    LeagueRowKind kind = LeagueRowKind::Entry;
    int firstEntry = 0;
};

struct LeagueRowSeen {
    int row = 0;
    LeagueRowKind kind = LeagueRowKind::Entry;
    int entry = 0;
    int rank = 0;
    bool highlight = false, promotion = false, demotion = false, crate = false;
    bool operator==(const LeagueRowSeen&) const = default;
};

void PrintTo(const LeagueRowSeen& r, std::ostream* os) {
    *os << "{row " << r.row << " kind " << static_cast<int>(r.kind) << " entry " << r.entry << " rank " << r.rank
        << (r.highlight ? " highlight" : "") << (r.promotion ? " promotion" : "") << (r.demotion ? " demotion" : "")
        << (r.crate ? " crate" : "") << "}";
}

// The rows a league list's scroller shows, read from its row objects: each shown row's index,
// what it carries, its rank text, its look's bools and its crate icon.
std::vector<LeagueRowSeen> LeagueItemsSeen(const QZScrollRect* list) {
    std::vector<LeagueRowSeen> rows;
    if (list == nullptr) return rows;
    for (QZScrollRectItem* base : list->Items()) {
        const auto* item = dynamic_cast<const LeagueScrollerItem*>(base);
        if (item == nullptr || !item->GetGameObject().IsActiveSelf()) continue;
        const auto look = [item](const char* name) { return item->m_quarnAnimator != nullptr && item->m_quarnAnimator->GetBool(std::string_view(name)); };
        const std::string rank = item->m_rank != nullptr ? item->m_rank->GetText() : "";
        rows.push_back({item->Index(), item->Shown().kind, item->Shown().entryIndex, rank.empty() ? -1 : std::stoi(rank), look("Highlight"),
                        look("Promotion"), look("Demotion"),
                        item->m_crateIcon != nullptr && item->m_crateIcon->GetGameObject().IsActiveSelf()});
    }
    return rows;
}

}  // namespace
}  // namespace pitlune::client

#include "features/clubs/game/QZClubManager.h"
#include "features/crates/CrateManager.h"

namespace pitlune::client {
namespace {

// Where a row object's player parts disagree with the league fixture's players and the game's
// state: the player's own picture, a name not in white and the player's own club (when in one)
// on the player's row; the default picture (no social id), a white name and no club on the bots';
// the closed icon of the place's crate as the crates know it (none for a crate they do not know).
// Empty when they agree.
std::string LeagueRowPlayerFaults(const LeagueScrollerItem& item) {
    const LeagueListRow& row = item.Shown();
    std::string faults;
    const std::string at = "entry " + std::to_string(row.entryIndex) + ": ";
    if (row.picture != (row.isPlayer ? "own" : "default")) faults += at + "picture " + row.picture + "; ";
    if ((row.nameColour == PlayerNameWidget::TextColour::White) == row.isPlayer) faults += at + "name style; ";
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    const bool ownClub = clubs != nullptr && clubs->IsUserInClub() && clubs->UserClub() != nullptr && clubs->UserClub()->Club != nullptr;
    const bool club = row.isPlayer && ownClub;
    const bool blockShown = item.m_clubDisplay != nullptr && item.m_clubDisplay->IsActiveSelf();
    if (row.club != club || blockShown != club) faults += at + "club block; ";
    if (club && (item.m_clubName == nullptr || item.m_clubName->GetText() != clubs->UserClub()->Club->Name.value_or(""))) {
        faults += at + "club name; ";
    }
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr && row.crateId ? crates->GetCrate(*row.crateId) : nullptr;
    if (row.crateIcon != (crate != nullptr ? crate->VisualInformation().ClosedIconName() : "")) faults += at + "crate icon '" + row.crateIcon + "'; ";
    return faults;
}

std::string LeagueRowsPlayerFaults(const QZScrollRect* list) {
    std::string faults;
    if (list == nullptr) return "no list";
    for (QZScrollRectItem* base : list->Items()) {
        const auto* item = dynamic_cast<const LeagueScrollerItem*>(base);
        if (item != nullptr && item->GetGameObject().IsActiveSelf()) faults += LeagueRowPlayerFaults(*item);
    }
    return faults;
}

}  // namespace
}  // namespace pitlune::client

#include "ui/widgets/CountdownTimer.h"

namespace pitlune::client {
namespace {

// Where the leaderboard screen's scene objects disagree with what its records say: the four
// panels, the tab buttons' "On", the login prompt and its crate teaser, the league's banner and
// its key, the countdown's label key and the countdown, the top block, the division label, and
// the frame's spinner, prize notice and refresh button. Empty when they agree.
std::string LeaderboardSceneFaults(const UIGameLeaderboardScreen& s) {
    std::string faults;
    const auto active = [](const kiln::GameObject* o) { return o != nullptr && o->IsActiveSelf(); };
    const auto agree = [&faults](const char* what, bool seen, bool record) {
        if (seen != record) faults += std::string(what) + (seen ? " shown; " : " hidden; ");
    };
    const auto on = [](QuarnAnimatedUI* tab) { return tab != nullptr && tab->GetBool(std::string_view("On")); };
    const LeaderboardPanels& p = s.Panels();
    agree("league panel", active(s.m_leagueLeaderboardParent), p.leaguePanel);
    agree("friends panel", active(s.m_friendLeaderboardParent), p.friendsPanel);
    agree("global panel", active(s.m_globalLeaderboardParent), p.globalPanel);
    agree("division panel", active(s.m_divisionsParent), p.divisionPanel);
    agree("league tab on", on(s.m_leagueTab), p.leagueOn);
    agree("friends tab on", on(s.m_friendsTab), p.friendsOn);
    agree("global tab on", on(s.m_globalTab), p.globalOn);
    agree("login prompt", active(s.m_fbLoginDisplay), p.loginPromptShown);
    agree("crate teaser", active(s.m_fbCrateReward), p.crateTeaserShown);
    const LeagueTabView& t = s.LeagueTab();
    agree("banner", active(s.m_leagueStatusBanner), t.bannerShown);
    if (t.bannerShown && (s.m_leagueStatusText == nullptr || s.m_leagueStatusText->GetCustomKey() != t.bannerText)) faults += "banner key; ";
    if (s.m_leagueCountdownLabel == nullptr || s.m_leagueCountdownLabel->GetCustomKey() != t.countdownLabel) faults += "countdown key; ";
    agree("countdown", s.m_leagueCountdownText != nullptr && active(&s.m_leagueCountdownText->GetGameObject()), t.countdownShown);
    agree("top block", active(s.m_leagueLeaderboardTop), t.topShown);
    if (s.m_divisionLabel == nullptr || s.m_divisionLabel->GetText() != t.divisionName) faults += "division label; ";
    agree("spinner", active(s.m_loadingSpinner), s.Frame().spinner);
    agree("prize notice", active(s.m_prizeAwardinText), s.Frame().prizeAwardingNotice);
    agree("refresh interactable", s.m_refreshButton != nullptr && s.m_refreshButton->IsInteractable(), s.Frame().refreshInteractable);
    return faults;
}

struct LadderRowSeen {
    int division = 0;
    std::string perks;
    int bonus = 0;
    bool startOn = false, endOn = false, promoted = false, demoted = false;
    bool operator==(const LadderRowSeen&) const = default;
};

void PrintTo(const LadderRowSeen& r, std::ostream* os) {
    *os << "{division " << r.division << " " << r.perks << " " << r.bonus << (r.startOn ? " StartOn" : "")
        << (r.endOn ? " EndOn" : "") << (r.promoted ? " Promoted" : "") << (r.demoted ? " Demoted" : "") << "}";
}

// What the player met on one league ended screen and the division results screen after it.
struct PrizeWalk {
    int endedRows = 0;
    int endedSnap = -1;
    int playedDivision = -1;
    int playerRank = -1;  // the rank shown on the player's final row
    std::vector<LadderRowSeen> ladder;
    int ladderSnap = -1;
    DivisionResultTitle title = DivisionResultTitle::None;
    // The rate-the-game prompt's trigger once the results screen showed.
    int32_t ratingAfter = -1;
    std::vector<int64_t> crateCoins;  // the rewards the crate popup was opened with (none: no crate)
    std::string after;                // the screen the results screen's close led to
    std::string pictureFaults;        // the two screens' pictures (empty: backdrop and button drawn)
    // The league ended screen's standings as its list's row objects show them, and its division.
    std::vector<LeagueRowSeen> endedItems;
    std::string endedDivisionLabel, endedDivisionName;
    // The results screen's titles shown ("promoted", "relegated", "no change") and its
    // subtitles' parameter.
    std::vector<std::string> titlesShown;
    std::string subtitleParameter;
    // The standings rows' player parts (empty: as the fixture's players have them).
    std::string endedPlayerFaults = "not read";
};

std::vector<LadderRowSeen> Ladder(const UIGameLeagueDivisionResultsScreen& screen) {
    std::vector<LadderRowSeen> rows;
    for (const DivisionLadderRow& r : screen.Rows()) {
        rows.push_back({r.division, r.perks.key, r.perks.bonus, r.flags.startOn, r.flags.endOn, r.flags.promoted, r.flags.demoted});
    }
    return rows;
}

// The division ladder of thirteen divisions, highest first, with the outcome's flags.
std::vector<LadderRowSeen> ExpectedLadder(int startOn, int endOn, bool promoted) {
    std::vector<LadderRowSeen> rows;
    for (int division = 12; division >= 0; --division) {
        // The fixture's card drop bonus is 2.5 per division: 12.5 rounds to the even 12, 7.5 to 8.
        const int bonus = static_cast<int>(std::nearbyint(2.5 * division));
        LadderRowSeen row{division, bonus < 1 ? "DIVISION_NO_PERKS" : "DIVISION_PERKS", bonus};
        row.startOn = division == startOn;
        row.endOn = endOn >= 0 && division == endOn;
        row.promoted = row.startOn && promoted;
        rows.push_back(row);
    }
    return rows;
}

// Each prize from its league ended screen: the rows, a tap on continue, the division results
// screen, a tap on continue, the crate when there is one (the test stands in for the crate
// popup: it closes it and reports the end of its animation), and where the close led.
std::vector<PrizeWalk> WalkLeaguePrizes(ServerClockRig& rig, kiln::HeadlessHost& host, std::vector<std::string>& tapErrors,
                                        std::ostream& taps) {
    std::vector<PrizeWalk> walks;
    rig.RunUntil(host, [] { return ScreenNow() == "LeagueEndedScreen"; }, 30.0);
    for (int prize = 0; prize < 2 && ScreenNow() == "LeagueEndedScreen"; ++prize) {
        PrizeWalk walk;
        if (const auto* ended = ShownScreen<UIGameLeagueEndedScreen>(ScreenNames::LeagueEndedScreen)) {
            walk.endedRows = static_cast<int>(ended->Rows().size());
            walk.endedSnap = ended->SnapRow();
            walk.playedDivision = ended->PlayedDivision();
            for (const LeagueListRow& row : ended->Rows()) {
                if (row.isPlayer) walk.playerRank = row.rank;
            }
            walk.endedItems = LeagueItemsSeen(ended->m_leagueEndedScrollRect);
            walk.endedPlayerFaults = LeagueRowsPlayerFaults(ended->m_leagueEndedScrollRect);
            if (ended->m_playerDivisionName != nullptr) walk.endedDivisionLabel = ended->m_playerDivisionName->GetText();
            walk.endedDivisionName = ended->DivisionName();
        }
        // The player reads each screen for a few seconds before the tap.
        rig.Settle(host, 3.0);
        walk.pictureFaults += ServerClockScreenPictureFaults(host, "league-ended", EventScreenBackdrops::LeagueEnded);
        std::string error;
        auto script = HeadlessClientScene::ParseTaps("LeagueEndedScreen LeagueEndedScreen/ContinueButton", error);
        if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
        const auto ratingTrigger = [] {
            auto* rating = dynamic_cast<AppRatingRow*>(Game::AppRating());
            return rating != nullptr ? static_cast<int32_t>(rating->Get().MostRecentTrigger()) : -1;
        };
        tapErrors.push_back(error);
        rig.RunUntil(host, [] { return ScreenNow() == "LeagueDivisionResultsScreen"; }, 5.0);
        auto* results = ShownScreen<UIGameLeagueDivisionResultsScreen>(ScreenNames::LeagueDivisionResultsScreen);
        if (results == nullptr) break;
        walk.ladder = Ladder(*results);
        walk.ladderSnap = results->SnapRow();
        walk.title = results->Title();
        for (const auto& [title, name] : {std::pair{results->m_promotedTitle, "promoted"}, std::pair{results->m_relegatedTitle, "relegated"},
                                          std::pair{results->m_noChangeTitle, "no change"}}) {
            if (title != nullptr && title->IsActiveSelf()) walk.titlesShown.push_back(name);
        }
        if (results->m_promotedSubtitle != nullptr && results->m_promotedSubtitle->GetLocalisationParams()) {
            const QuarnText::Params params = *results->m_promotedSubtitle->GetLocalisationParams();
            if (!params.empty()) walk.subtitleParameter = params[0];
        }
        walk.ratingAfter = ratingTrigger();
        rig.Settle(host, 3.0);
        walk.pictureFaults += ServerClockScreenPictureFaults(host, "league-results", EventScreenBackdrops::LeagueDivisionResults);
        script = HeadlessClientScene::ParseTaps("LeagueDivisionResultsScreen LeagueDivisionResultsScreen/ContinueButton", error);
        if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
        tapErrors.push_back(error);
        if (const auto& crate = results->OpenedCrate()) {
            for (const auto& rewards : crate->Rewards()) {
                for (const auto& reward : *rewards->Rewards) walk.crateCoins.push_back(reward->Amount);
            }
            // The crate popup plays its rewards; the end of its animation closes the screen.
            rig.RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup); }, 5.0);
            QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
            EventRouter::Global().RouteEvent(MultiplayerEventCode::CrateRewardsAnimationFinished);
        }
        rig.RunUntil(host, [] {
            const std::string now = ScreenNow();
            return now == "HomeScreen" || now == "LeagueEndedScreen";
        }, 15.0);
        walk.after = ScreenNow();
        walks.push_back(walk);
    }
    return walks;
}

// The two prizes as the player walks them: the promotion 4 -> 5 (20 rows, the player second, the
// ladder snapped to row 8 with ChallengerI's "StartOn" and "Promoted" and ChallengerII's "EndOn",
// the crate), then the earlier league's prize (tenth, no change, no crate) and home.
void ExpectThePromotionThenTheEarlierPrizeHome(const std::vector<PrizeWalk>& walks) {
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[0].pictureFaults, "");
    EXPECT_EQ(walks[1].pictureFaults, "");
    // The promotion 4 -> 5.
    EXPECT_EQ(walks[0].endedRows, 20);
    EXPECT_EQ(walks[0].endedSnap, 1);
    EXPECT_EQ(walks[0].playerRank, 2);
    EXPECT_EQ(walks[0].playedDivision, 4);
    EXPECT_EQ(walks[0].ladderSnap, 8);
    EXPECT_EQ(walks[0].ladder, ExpectedLadder(4, 5, true));
    EXPECT_EQ(walks[0].title, DivisionResultTitle::Promoted);
    EXPECT_EQ(walks[0].titlesShown, std::vector<std::string>{"promoted"});
    // The subtitles name the division the profile holds now: the one the second league was
    // played in, not the first's.
    EXPECT_FALSE(walks[0].subtitleParameter.empty());
    EXPECT_EQ(walks[0].subtitleParameter, walks[1].endedDivisionLabel);
    EXPECT_NE(walks[0].endedDivisionLabel, walks[1].endedDivisionLabel);
    // The standings' row objects: twenty places without dividers, the player's (second) lit, the
    // first three with the crate; the division the league was played in named above them.
    std::vector<LeagueRowSeen> standings;
    for (int r = 0; r < 20; ++r) standings.push_back({r, LeagueRowKind::Entry, r, r + 1, r == 1, false, false, r < 3});
    EXPECT_EQ(walks[0].endedItems, standings);
    EXPECT_EQ(walks[0].endedPlayerFaults, "");
    EXPECT_EQ(walks[1].endedPlayerFaults, "");
    EXPECT_EQ(walks[0].endedDivisionLabel, walks[0].endedDivisionName);
    // The promotion armed the rate-the-game prompt (nothing else arms it on this walk).
    EXPECT_EQ(walks[0].ratingAfter, static_cast<int32_t>(support::AppRating::TriggerType::WeeklyLeaguesPromotion));
    EXPECT_EQ(walks[0].crateCoins, std::vector<int64_t>{testing::kFixtureLeagueCrateCoins});
    EXPECT_EQ(walks[0].after, "LeagueEndedScreen");
    // The earlier league's prize: tenth, no change, no crate; then home. (It is shown in the
    // division the profile holds now.)
    EXPECT_EQ(walks[1].endedSnap, testing::kFixtureLeagueEarlierPlace - 1);
    EXPECT_EQ(walks[1].playedDivision, 5);
    EXPECT_EQ(walks[1].ladderSnap, 8);
    EXPECT_EQ(walks[1].ladder, ExpectedLadder(5, -1, false));
    EXPECT_EQ(walks[1].title, DivisionResultTitle::NoChange);
    EXPECT_EQ(walks[1].titlesShown, std::vector<std::string>{"no change"});
    EXPECT_EQ(walks[1].endedItems.size(), static_cast<size_t>(walks[1].endedRows));
    EXPECT_EQ(walks[1].endedDivisionLabel, walks[1].endedDivisionName);
    EXPECT_TRUE(walks[1].crateCoins.empty());
    EXPECT_EQ(walks[1].after, "HomeScreen");
}

// The league of the heavy player (division 4, ChallengerI, second of twenty) ends an hour after
// the boot while the leaderboard screen is open; an earlier league the player played has its
// prize awarded at the same time. The screen shows the 22 rows around the promotion and
// relegation dividers; once the league ends it shows the award in progress; when the prizes
// arrive it claims the first by itself (no tap) and shows the league ended screen. Continue
// (a tap) shows the promotion 4 -> 5: the ladder snapped to row 8 with ChallengerI's "StartOn"
// and "Promoted" and ChallengerII's "EndOn"; continue opens the prize crate, whose animation's
// end closes the screen and claims the second prize: its league ended and results screens, no
// crate, then home. Each prize is claimed once at the fixture and paid once.
TEST(ProgramLeagueEnd, TheOpenLeaderboardClaimsByItselfAndWalksThePromotionAndASecondPrizeHome) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "7d1e5b20-4c3a-4f8e-9b61-2a0c8d3e5f10");
    testing::FixtureLeague::Setup league;
    league.start = serverStart - 3 * kDay;
    league.end = serverStart + kHour;
    league.awardDelaySeconds = 60;
    rig.backend.League().SetUp(league);

    std::vector<LeagueRowSeen> rows;
    std::vector<LeagueRowSeen> itemRows;  // the same rows as the list's row objects show them
    // Whether the list's object shows while the league runs and while it is awarded.
    bool listObjectRunning = false, listObjectAwarding = true;
    const auto listObjectShown = [](const UIGameLeaderboardScreen& screen) {
        const kiln::Transform* viewport =
            screen.m_myLeagueScrollRect != nullptr ? screen.m_myLeagueScrollRect->GetGameObject().GetTransform().GetParent() : nullptr;
        return viewport != nullptr && viewport->GetGameObject().IsActiveSelf();
    };
    // The position updated screen while the league runs: its trigger, its five rows and the
    // player's row (entry, look and crate of each shown row).
    std::string positionTrigger;
    std::vector<LeagueRowSeen> positionRows;
    // The five rows' and the player's row's player parts, and each shown row's line text.
    std::string positionPlayerFaults = "not read";
    std::vector<std::string> positionLines;
    std::string screenAfterPosition;
    // The league list's player parts, and the screen's scene objects against its records while
    // the league runs and while it is awarded.
    std::string listPlayerFaults = "not read", runningSceneFaults = "not read", awardingSceneFaults = "not read";
    // Back on the leaderboard after the prizes, with the next league scheduled: its tab, its
    // scene objects, the list's object and the rows it lists.
    LeagueTabView scheduled;
    std::string scheduledSceneFaults = "not read";
    bool listObjectScheduled = true;
    size_t scheduledRows = 99, scheduledItems = 99;
    std::optional<base::DateTime> nextLeagueStart;
    std::vector<int> snaps;
    std::string leaderboardPicture = "not taken";
    LeagueTabView running, awarding;
    bool loadingSeen = false;
    size_t claimsBeforeEnded = 0;
    std::string screenAtClaim;
    std::vector<PrizeWalk> walks;
    std::vector<std::string> tapErrors;
    std::vector<std::string> closedPopups;
    std::ostringstream taps;
    int64_t coinsBefore = 0;
    int divisionAfter = -1;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            coinsBefore = rig.backend.Profile(rig.Player()).value("softCurrency", int64_t{0});
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen);
            // The board arrives: the list of the league tab.
            rig.RunUntil(host, [&] {
                CloseOtherPopups(closedPopups);
                const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen);
                return screen != nullptr && screen->LeagueRows().size() == 22u && screen->LeagueRows()[0].shown;
            }, 20.0);
            rig.Settle(host, 0.5);  // the list snaps a frame after its rows were made
            if (const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen)) {
                for (size_t r = 0; r < screen->LeagueRows().size(); ++r) {
                    const LeagueListRow& row = screen->LeagueRows()[r];
                    rows.push_back({static_cast<int>(r), row.kind, row.entryIndex, row.rank, row.highlight, row.promotion,
                                    row.demotion, row.crateId.has_value()});
                }
                snaps = screen->Snaps();
                running = screen->LeagueTab();
                itemRows = LeagueItemsSeen(screen->m_myLeagueScrollRect);
                listObjectRunning = listObjectShown(*screen);
                listPlayerFaults = LeagueRowsPlayerFaults(screen->m_myLeagueScrollRect);
                runningSceneFaults = LeaderboardSceneFaults(*screen);
            }
            leaderboardPicture = ServerClockScreenPictureFaults(host, "leaderboard", EventScreenBackdrops::Leaderboard);
            // The position updated screen as a race would show it, then back to the leaderboard.
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardPositionUpdatedScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "LeaderboardPositionUpdatedScreen"; }, 5.0);
            if (const auto* position = ShownScreen<UIGameLeaderboardPositionUpdatedScreen>(ScreenNames::LeaderboardPositionUpdatedScreen)) {
                positionTrigger = position->Shown().trigger;
                const std::array<LeagueScrollerItem*, 5> five = position->Rows();
                std::vector<const LeagueScrollerItem*> items(five.begin(), five.end());
                items.push_back(position->m_playerRow);
                positionPlayerFaults.clear();
                std::vector<const QuarnText*> lines(position->m_leaderboardItems.begin(), position->m_leaderboardItems.end());
                lines.push_back(position->m_playerItem);
                for (size_t k = 0; k < items.size(); ++k) {
                    const LeagueScrollerItem* item = items[k];
                    if (item == nullptr || !item->GetGameObject().IsActiveSelf()) continue;
                    positionPlayerFaults += LeagueRowPlayerFaults(*item);
                    positionLines.push_back(lines[k] != nullptr && lines[k]->GetGameObject().IsActiveSelf() ? lines[k]->GetText() : "hidden");
                    const auto look = [item](const char* name) { return item->m_quarnAnimator->GetBool(std::string_view(name)); };
                    positionRows.push_back({static_cast<int>(k), item->Shown().kind, item->Shown().entryIndex, item->Shown().rank,
                                            look("Highlight"), look("Promotion"), look("Demotion"),
                                            item->m_crateIcon->GetGameObject().IsActiveSelf()});
                }
            }
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "LeaderboardScreen"; }, 5.0);
            screenAfterPosition = ScreenNow();
            // The league's end: the award is in progress until the prizes arrive.
            rig.MoveTo(host, league.end + 1);
            rig.Settle(host, 1.0);
            if (const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen)) {
                awarding = screen->LeagueTab();
                listObjectAwarding = listObjectShown(*screen);
                awardingSceneFaults = LeaderboardSceneFaults(*screen);
            }
            rig.MoveTo(host, league.end + league.awardDelaySeconds + 1);
            rig.RunUntil(host, [&] {
                CloseOtherPopups(closedPopups);
                if (Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup)) {
                    loadingSeen = true;
                    if (screenAtClaim.empty()) screenAtClaim = ScreenNow();
                }
                return ScreenNow() == "LeagueEndedScreen";
            }, 90.0);
            claimsBeforeEnded = rig.backend.RequestsTo("api/game/claimeventprize").size();
            walks = WalkLeaguePrizes(rig, host, tapErrors, taps);
            if (const SessionState* session = Game::BackendSessionState()) divisionAfter = session->CurrentDivision;
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen);
            rig.RunUntil(host, [&] {
                CloseOtherPopups(closedPopups);
                const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen);
                return screen != nullptr && screen->LeagueTab().countdownLabel == "LEAGUE_STARTING";
            }, 90.0);
            rig.Settle(host, 0.5);
            if (const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen)) {
                scheduled = screen->LeagueTab();
                scheduledSceneFaults = LeaderboardSceneFaults(*screen);
                listObjectScheduled = listObjectShown(*screen);
                scheduledRows = screen->LeagueRows().size();
                scheduledItems = LeagueItemsSeen(screen->m_myLeagueScrollRect).size();
            }
            if (const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager())) {
                if (leagues->GetWeeklyLeague() != nullptr) nextLeagueStart = leagues->GetWeeklyLeague()->StartDate;
            }
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;

    // The next league scheduled: the tab shows the banner and counts down to its start, with no
    // top block, no list and no rows.
    EXPECT_EQ(scheduled.countdownLabel, "LEAGUE_STARTING") << Stack();
    EXPECT_TRUE(scheduled.bannerShown);
    EXPECT_EQ(scheduled.bannerText, "LEAGUE_START_SOON");
    EXPECT_TRUE(scheduled.countdownShown);
    ASSERT_TRUE(nextLeagueStart.has_value());
    EXPECT_EQ(scheduled.countdownTarget, nextLeagueStart);
    EXPECT_FALSE(scheduled.topShown);
    EXPECT_FALSE(scheduled.listShown);
    EXPECT_EQ(scheduledSceneFaults, "");
    EXPECT_FALSE(listObjectScheduled);
    EXPECT_EQ(scheduledRows, 0u);
    EXPECT_EQ(scheduledItems, 0u);

    // The 22 rows of a bucket of 20 with three promotion and three relegation places: the
    // dividers carry the entry after their boundary; the player (second) is highlighted; the
    // first three places win the crate.
    std::vector<LeagueRowSeen> expected;
    for (const RowRun& run : {RowRun{0, 2, LeagueRowKind::Entry, 0}, RowRun{3, 3, LeagueRowKind::PromotionDivider, 3},
                              RowRun{4, 17, LeagueRowKind::Entry, 3}, RowRun{18, 18, LeagueRowKind::RelegationDivider, 17},
                              RowRun{19, 21, LeagueRowKind::Entry, 17}}) {
        for (int r = run.first; r <= run.last; ++r) {
            const int entry = run.firstEntry + (r - run.first);
            expected.push_back({r, run.kind, entry, entry + 1, run.kind == LeagueRowKind::Entry && entry == 1,
                                run.kind == LeagueRowKind::PromotionDivider, run.kind == LeagueRowKind::RelegationDivider,
                                entry < 3});
        }
    }
    EXPECT_EQ(rows, expected) << Stack() << ::testing::PrintToString(closedPopups) << text;
    EXPECT_EQ(itemRows, expected) << "the list's row objects";
    EXPECT_TRUE(listObjectRunning);
    EXPECT_FALSE(listObjectAwarding) << "the award in progress hides the list";
    // The player second: "2nd", the first entry above and the next four below, then the player's
    // own row lit; the first three places show the crate.
    EXPECT_EQ(positionTrigger, "2nd");
    std::vector<LeagueRowSeen> positionExpected;
    int k = 0;
    for (int entry : {0, 2, 3, 4, 5, 1}) {
        positionExpected.push_back({k++, LeagueRowKind::Entry, entry, entry + 1, entry == 1, false, false, entry < 3});
    }
    EXPECT_EQ(positionRows, positionExpected);
    EXPECT_EQ(positionPlayerFaults, "");
    // Each row's line: its rank, the name and the score.
    ASSERT_EQ(positionLines.size(), positionExpected.size());
    for (size_t r = 0; r < positionLines.size(); ++r) {
        EXPECT_EQ(positionLines[r].rfind(std::to_string(positionExpected[r].rank) + ". ", 0), 0u) << positionLines[r];
    }
    EXPECT_EQ(screenAfterPosition, "LeaderboardScreen");
    // The list's rows carry the fixture's players: the player's picture and name, the bots'
    // default pictures, the first three places' crate icons.
    EXPECT_EQ(listPlayerFaults, "");
    // The banner, countdown, top block, panels and tab buttons show as the records say, while
    // the league runs (no banner, the countdown to the end) and while it is awarded (the
    // "LEAGUE_PROCESSING" banner, no countdown, no top block).
    EXPECT_EQ(runningSceneFaults, "");
    EXPECT_EQ(awardingSceneFaults, "");
    ASSERT_FALSE(snaps.empty());
    // The list centres on the player's own row (second place: row 1, above the divider).
    EXPECT_EQ(snaps.back(), 1) << "the player's league row";
    ASSERT_LT(static_cast<size_t>(snaps.back()), rows.size());
    EXPECT_TRUE(rows[static_cast<size_t>(snaps.back())].highlight);
    EXPECT_EQ(leaderboardPicture, "");
    EXPECT_EQ(running.countdownLabel, "LEAGUE_FINISH_WARNING");
    EXPECT_FALSE(running.bannerShown);
    EXPECT_TRUE(running.listShown);
    EXPECT_EQ(running.division, 4);
    EXPECT_TRUE(awarding.bannerShown);
    EXPECT_EQ(awarding.bannerText, "LEAGUE_PROCESSING");
    EXPECT_EQ(awarding.countdownLabel, "LEAGUE_FINISHED");
    EXPECT_FALSE(awarding.listShown);

    // The claim started by itself on the leaderboard screen, under the loading popup.
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(screenAtClaim, "LeaderboardScreen");
    EXPECT_EQ(claimsBeforeEnded, 1u);

    ASSERT_EQ(walks.size(), 2u) << Stack() << taps.str() << text;
    EXPECT_EQ(tapErrors, std::vector<std::string>(4)) << taps.str();
    ExpectThePromotionThenTheEarlierPrizeHome(walks);

    // Each prize claimed once, the promotion applied, the coins paid once.
    const std::string player = rig.Player();
    EXPECT_EQ(rig.backend.League().Claims(),
              (std::vector<std::string>{player + " " + testing::kFixtureLeagueId, player + " " + testing::kFixtureLeagueEarlierId}));
    EXPECT_EQ(rig.backend.RequestsTo("api/game/claimeventprize").size(), 2u);
    EXPECT_EQ(divisionAfter, 5);
    EXPECT_EQ(rig.backend.Profile(player).value("softCurrency", int64_t{0}) - coinsBefore, 500 + testing::kFixtureLeagueCrateCoins + 200);
}

// The same two prizes awarded before the boot: the boot flow claims the first (no leaderboard
// screen), the league ended and results screens follow, and the results screen's close hands back
// to the boot flow, which claims the second and, after it, goes home.
TEST(ProgramLeagueEnd, PrizesAwardedBeforeTheBootAreWalkedFromTheBootFlowToHome) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "2b8f6d31-9e4c-4a17-8d52-7c1e0a3f9b21");
    testing::FixtureLeague::Setup league;
    league.start = serverStart - 8 * kDay;
    league.end = serverStart - 2 * kHour;
    rig.backend.League().SetUp(league);
    std::vector<PrizeWalk> walks;
    std::vector<std::string> tapErrors;
    std::ostringstream taps;
    bool leaderboardOpened = false;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            walks = WalkLeaguePrizes(rig, host, tapErrors, taps);
            const QuarnScreenManager* screens = Game::ScreenManager();
            leaderboardOpened = screens != nullptr && screens->IsScreenInstanceLoaded(ScreenNames::LeaderboardScreen);
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_EQ(walks.size(), 2u) << Stack() << taps.str() << text;
    EXPECT_EQ(tapErrors, std::vector<std::string>(4)) << taps.str();
    ExpectThePromotionThenTheEarlierPrizeHome(walks);
    EXPECT_FALSE(leaderboardOpened);
    EXPECT_EQ(rig.backend.League().Claims().size(), 2u);
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// ---- a race weekend joined through its screens ----

struct WeekendBoardRowSeen {
    bool passLine = false;
    int entryIndex = -1;
    std::string position, name;
    bool isPlayer = false;

    bool operator==(const WeekendBoardRowSeen&) const = default;
};

void PrintTo(const WeekendBoardRowSeen& r, std::ostream* os) {
    *os << (r.passLine ? "pass line" : "entry " + std::to_string(r.entryIndex)) << " " << r.position << " " << r.name
        << (r.isPlayer ? " (player)" : "");
}

UIGameRaceWeekendJoinPopup* JoinPopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendJoinPopup*>(screens->GetPopup(PopupNames::RaceWeekendJoinPopup)) : nullptr;
}

UIGameRaceWeekendJoinConfirmPopup* JoinConfirmPopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendJoinConfirmPopup*>(screens->GetPopup(PopupNames::RaceWeekendJoinConfirmPopup))
                              : nullptr;
}

// The program as it ships, a race weekend in its first qualifying round and a player with 2,000
// coins. The race weekend screen leaves for the game-mode screen while the player has no entry;
// the join popup's enter button with 999 coins in the game opens the coins mini store and sends
// nothing; the difficulty screen recommends the tier whose fee (1,000) is within three quarters
// of the coins; its join button opens the join popup, whose enter button registers; the fixture
// takes the fee, the join confirmation shows, its continue leads on, and the race weekend screen shows
// the race button for the round's first race and the bucket's board with the pass line after
// the fifth of ten entries; the board is asked for at most once per 10 s while the screen shows.
TEST(ProgramRaceWeekend, JoinsAtTheTierItsCoinsAllowAndShowsTheBoardWithItsPassLine) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-screens-player");
    const std::string eventId = rig.backend.RaceWeekends().AddEvent(kHour);
    rig.backend.RaceWeekends().balances[rig.Player()] = 2000;
    rig.backend.RaceWeekends().playerPositions[rig.Player()] = 3;

    std::string screenBeforeJoining;
    int selectedTier = -2, tabLayout = -1;
    std::vector<bool> registrations;
    int32_t shortMiniStores = -1;
    size_t shortRegisterRequests = 99;
    bool joinOpenAfterStateChange = true;
    std::string screenAfterStateChange;
    RaceWeekendJoinShown joinShown;
    int64_t joinSecondsLeft = -1, nextTimerDate = -1;
    std::optional<kiln::CaptureImage> joinImage;
    std::string joinImageError;
    int32_t joinState = -1;
    bool joinPopupOpenAfterAnswer = true, confirmationShown = false;
    std::string screenUnderConfirmation;
    bool confirmationOpened = false;
    std::string screenAfterJoining;
    int64_t coinsAfterJoining = -1;
    RaceButtonState button;
    std::vector<WeekendBoardRowSeen> rows;
    int screenBoardRequests = -1;
    std::optional<int32_t> offeredRace;
    size_t fixtureBoardRequests = 0;
    std::string tapError;
    std::ostringstream taps;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            // The player holds 2,000 coins, at the server and in the game.
            rig.backend.SetProfileValue(rig.Player(), "softCurrency", 2000);
            if (SessionState* session = Game::BackendSessionState()) {
                session->UpdateSoftCurrency(2000, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
            }
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "GameModeScreen"; }, 10.0);
            screenBeforeJoining = ScreenNow();

            // 999 coins in the game against the fee of 1,000: the mini store, no registration.
            if (SessionState* session = Game::BackendSessionState()) {
                session->UpdateSoftCurrency(999, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
            }
            const RaceWeekendManager* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
            const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            if (event != nullptr && !event->DifficultyTiers.empty()) {
                QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinPopup,
                                              std::make_shared<RaceWeekendJoinPopupData>(event->DifficultyTiers.front()));
                rig.RunUntil(host, [] { return JoinPopup() != nullptr && JoinPopup()->IsOpen(); }, 5.0);
                if (UIGameRaceWeekendJoinPopup* join = JoinPopup(); join != nullptr && join->IsOpen()) {
                    join->ConfirmJoin();
                    shortMiniStores = join->MiniStoreOpenings();
                }
                rig.Settle(host, 1.0);
                shortRegisterRequests = rig.backend.RequestsTo("api/game/gpevent/register").size();
                // The event moving on under it while the player holds no tier sends it away.
                Game::ScreenManager()->ClosePopup(PopupNames::MiniStorePopupCoins);
                EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
                rig.RunUntil(host, [] { return JoinPopup() == nullptr || !JoinPopup()->IsOpen(); }, 5.0);
                joinOpenAfterStateChange = JoinPopup() != nullptr && JoinPopup()->IsOpen();
                screenAfterStateChange = ScreenNow();
            }
            Game::ScreenManager()->CloseAllPopups();
            if (SessionState* session = Game::BackendSessionState()) {
                session->UpdateSoftCurrency(2000, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
            }
            rig.Settle(host, 0.5);

            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendDifficultyScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "RaceWeekendDifficultyScreen"; }, 10.0);
            rig.Settle(host, 0.5);
            if (const auto* screen = ShownScreen<UIGameRaceWeekendDifficultyScreen>(ScreenNames::RaceWeekendDifficultyScreen)) {
                selectedTier = screen->SelectedTier();
                tabLayout = screen->TabLayout();
            }
            const size_t answersBefore = RaceWeekendJoinAnswersSoFar().size();
            const auto script = HeadlessClientScene::ParseTaps("RaceWeekendDifficultyScreen RaceWeekendDifficultyScreen/JoinButton", tapError);
            if (script) tapError = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
            // The join popup shows the tier's fee; its enter button registers, and the
            // confirmation's continue leads to the race weekend screen.
            rig.RunUntil(host, [] { return JoinPopup() != nullptr && JoinPopup()->IsOpen(); }, 5.0);
            if (UIGameRaceWeekendJoinPopup* join = JoinPopup(); join != nullptr && join->IsOpen()) {
                joinShown = join->Shown();
                joinSecondsLeft = join->CountdownSecondsLeft();
                // A picture of the open popup, written and read back.
                host.RunFrames(2, kFps);
                const std::filesystem::path png =
                    std::filesystem::temp_directory_path() / ("pitlune-join-popup-" + std::to_string(::getpid()) + ".png");
                if (kiln::WritePng(host.Capture(), png, &joinImageError)) joinImage = kiln::ReadPng(png, &joinImageError);
                std::filesystem::remove(png);
                if (const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
                    weekends != nullptr && weekends->CurrentRaceWeekend() != nullptr) {
                    const auto& event = *weekends->CurrentRaceWeekend();
                    nextTimerDate = event.GetNextTimerDate().ToUnixTimeSeconds();
                    joinState = static_cast<int32_t>(event.GetState(Game::ServerTime()));
                }
                join->ConfirmJoin();
            }
            rig.RunUntil(host, [] { return JoinConfirmPopup() != nullptr && JoinConfirmPopup()->IsOpen(); }, 30.0);
            joinPopupOpenAfterAnswer = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendJoinPopup);
            confirmationShown = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendJoinConfirmPopup);
            screenUnderConfirmation = ScreenNow();
            confirmationOpened = JoinConfirmPopup() != nullptr && JoinConfirmPopup()->IsOpen();
            if (UIGameRaceWeekendJoinConfirmPopup* confirm = JoinConfirmPopup(); confirm != nullptr && confirm->IsOpen()) confirm->Continue();
            rig.RunUntil(host, [] { return ScreenNow() == "RaceWeekendScreen"; }, 10.0);
            screenAfterJoining = ScreenNow();
            const std::vector<bool>& answers = RaceWeekendJoinAnswersSoFar();
            registrations.assign(answers.begin() + static_cast<std::ptrdiff_t>(std::min(answersBefore, answers.size())), answers.end());
            const SessionState* session = Game::BackendSessionState();
            coinsAfterJoining = session != nullptr ? session->SoftCurrency : -1;

            // The board arrives; then 25 s more on the screen.
            const size_t boardsBefore = rig.backend.RequestsTo("api/game/gpevents/leaderboard/" + eventId + "/" + eventId + "-bucket-0").size();
            rig.RunUntil(host, [] {
                const auto* screen = ShownScreen<UIGameRaceWeekendScreen>(ScreenNames::RaceWeekendScreen);
                return screen != nullptr && !screen->BoardRows().empty();
            }, 10.0);
            rig.Settle(host, 25.0);
            if (const auto* screen = ShownScreen<UIGameRaceWeekendScreen>(ScreenNames::RaceWeekendScreen)) {
                button = screen->RaceButton();
                for (const RaceWeekendBoardRowShown& row : screen->BoardRows()) {
                    rows.push_back({row.passLine, row.entryIndex, row.texts.position, row.texts.name, row.isPlayer});
                }
                screenBoardRequests = screen->BoardRequests();
            }
            // The race button offers the round's next race.
            std::string raceTapError;
            const auto raceTap = HeadlessClientScene::ParseTaps("RaceWeekendScreen RaceWeekendScreen/RaceButton", raceTapError);
            if (raceTap) raceTapError = HeadlessClientScene::PlayTaps(host, *raceTap, kFps, 10.0, taps);
            tapError += raceTapError;
            if (const auto* screen = dynamic_cast<const UIGameRaceWeekendScreen*>(
                    Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendScreen))) {
                offeredRace = screen->OfferedRace();
            }
            fixtureBoardRequests =
                rig.backend.RequestsTo("api/game/gpevents/leaderboard/" + eventId + "/" + eventId + "-bucket-0").size() - boardsBefore;
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(tapError, "") << taps.str();

    EXPECT_EQ(screenBeforeJoining, "GameModeScreen");
    EXPECT_EQ(selectedTier, 0);
    EXPECT_EQ(tabLayout, 4);
    EXPECT_EQ(shortMiniStores, 1);
    EXPECT_EQ(shortRegisterRequests, 0u);
    EXPECT_FALSE(joinOpenAfterStateChange);
    EXPECT_EQ(screenAfterStateChange, "GameModeScreen");
    EXPECT_TRUE(joinShown.eventPresent);
    EXPECT_EQ(joinShown.entryFee, 1000);
    EXPECT_EQ(joinShown.entry, JoinPopupEntry::Open);
    EXPECT_TRUE(joinShown.enterEnabled);
    EXPECT_TRUE(joinShown.costShown);
    EXPECT_FALSE(joinShown.registrationClosedShown);
    EXPECT_GT(joinShown.mostRacesInARound, 0);
    // Its texts, the round-end countdown, the qualifying rounds' markers and the division icon.
    EXPECT_EQ(joinShown.title, "Junior");
    EXPECT_EQ(joinShown.entryFeeText, "Entry: 1,000");
    EXPECT_EQ(joinShown.subtitle,
              "Race up to " + std::to_string(joinShown.mostRacesInARound) + " races each round. The top 50% of your group go through.");
    EXPECT_EQ(joinShown.infoText, "Enter now to race this weekend.");
    EXPECT_EQ(joinShown.countdownEnd, nextTimerDate);
    EXPECT_GT(joinSecondsLeft, 0);
    EXPECT_LE(joinSecondsLeft, joinShown.countdownEnd - serverStart);
    EXPECT_EQ(joinState, static_cast<int32_t>(ERaceWeekendState::Qualifying1));
    ASSERT_TRUE(joinShown.roundMarkers.has_value());
    EXPECT_EQ(joinShown.roundMarkers->on, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(joinShown.roundMarkers->done, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(GrandPrixPalette::GetDifficultyNameFromDivisionKey(joinShown.iconDivision), "RACE_WEEKEND_DIFFICULTY_1")
        << "the icon is the named tier's division";
    // The picture: the popup's backdrop across the middle, its enter button drawn enabled (its
    // disabled image and the registration-closed notice hidden).
    ASSERT_TRUE(joinImage) << joinImageError;
    const auto joinPixelIs = [&](float x, float y, kiln::Color colour) {
        const kiln::Color32 at = joinImage->At(static_cast<int>(x * static_cast<float>(joinImage->width)),
                                               static_cast<int>((1.0f - y) * static_cast<float>(joinImage->height)));
        const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
    };
    EXPECT_TRUE(joinPixelIs(0.06f, 0.5f, RaceWeekendJoinColours::Backdrop)) << "the backdrop";
    EXPECT_TRUE(joinPixelIs(0.5f, 0.25f, RaceWeekendJoinColours::Enter)) << "the enter button, enabled";
    EXPECT_TRUE(joinPixelIs(0.5f, 0.40f, RaceWeekendJoinColours::Backdrop)) << "no registration-closed notice";
    EXPECT_EQ(registrations, std::vector<bool>{true});
    EXPECT_TRUE(confirmationShown);
    EXPECT_TRUE(confirmationOpened);
    EXPECT_FALSE(joinPopupOpenAfterAnswer);
    EXPECT_EQ(screenUnderConfirmation, "RaceWeekendDifficultyScreen");
    EXPECT_EQ(screenAfterJoining, "RaceWeekendScreen") << Stack();
    ASSERT_EQ(rig.backend.RaceWeekends().entries[eventId].count(rig.Player()), 1u);
    EXPECT_EQ(rig.backend.RaceWeekends().entries[eventId][rig.Player()].tier, 0);
    EXPECT_EQ(rig.backend.RaceWeekends().balances[rig.Player()], 1000);
    EXPECT_EQ(coinsAfterJoining, 1000);

    EXPECT_EQ(button.which, RaceButtonCase::Play);
    EXPECT_TRUE(button.interactable);
    // The fixture's board has every entry, the player too, two races into the round.
    EXPECT_EQ(button.nextRace, 3);
    EXPECT_GT(button.totalRaces, 2);
    EXPECT_EQ(button.label, "RACE_WEEKEND_PLAY_RACE");
    EXPECT_EQ(offeredRace, std::optional<int32_t>(2));

    std::vector<WeekendBoardRowSeen> expected;
    for (int e = 0; e < 10; ++e) {
        if (e == 5) expected.push_back({true, -1, "-", "----", false});
        expected.push_back({false, e, std::to_string(e + 1), e == 2 ? "You" : "Bot " + std::to_string(e), e == 2});
    }
    EXPECT_EQ(rows, expected);
    // Shown for about 25 s: the first board at once, then one per 10 s.
    EXPECT_EQ(screenBoardRequests, 3);
    EXPECT_EQ(fixtureBoardRequests, 3u);
}

// The program as it ships, a race weekend 12.5 minutes before its third qualifying round ends
// (registration closes 12 minutes before) and a player with 2,000 coins. The join popup opens
// with its enter button on; a minute later, the popup still open, the phone's own rule says
// registration has closed, but the popup was set up while it was open, so the press goes to the
// server, which refuses it. The answer closes the loading popup and the join popup; no
// confirmation shows, the fee stays with the player at the server and in the game, the player
// holds no entry, and the race weekend screen still sends it to the game-mode screen.
TEST(ProgramRaceWeekend, ARegistrationTheServerRefusesTakesNoCoinsAndEntersNothing) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-refused-player");
    constexpr int64_t kRound = testing::FixtureRaceWeekends::kRoundSeconds;
    const std::string eventId = rig.backend.RaceWeekends().AddEvent(3 * kRound - 750);
    rig.backend.RaceWeekends().balances[rig.Player()] = 2000;

    RaceWeekendJoinShown joinShown;
    bool openAtPress = true, stateAtPressIsThirdRound = false;
    std::vector<bool> answers;
    size_t registerRequests = 0;
    bool joinOpenAfter = true, loadingOpenAfter = true, confirmationOpenAfter = true;
    int64_t coinsAfter = -1;
    std::string stackAfter, screenAfterWeekendScreen;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            rig.backend.SetProfileValue(rig.Player(), "softCurrency", 2000);
            if (SessionState* session = Game::BackendSessionState()) {
                session->UpdateSoftCurrency(2000, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
            }
            Game::ScreenManager()->CloseAllPopups();
            const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
            const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
            if (event == nullptr || event->DifficultyTiers.empty()) return;
            QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinPopup,
                                          std::make_shared<RaceWeekendJoinPopupData>(event->DifficultyTiers.front()));
            rig.RunUntil(host, [] { return JoinPopup() != nullptr && JoinPopup()->IsOpen(); }, 5.0);
            UIGameRaceWeekendJoinPopup* join = JoinPopup();
            if (join == nullptr || !join->IsOpen()) return;
            joinShown = join->Shown();

            rig.MoveTo(host, Game::ServerTime().ToUnixTimeSeconds() + 60);
            openAtPress = event->IsRegistrationOpen(Game::ServerTime());
            stateAtPressIsThirdRound = event->GetState(Game::ServerTime()) == ERaceWeekendState::Qualifying3;
            const size_t answersBefore = RaceWeekendJoinAnswersSoFar().size();
            if (join = JoinPopup(); join != nullptr && join->IsOpen()) join->ConfirmJoin();
            rig.RunUntil(host, [&] { return RaceWeekendJoinAnswersSoFar().size() > answersBefore; }, 30.0);
            rig.Settle(host, 1.0);
            const std::vector<bool>& all = RaceWeekendJoinAnswersSoFar();
            answers.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(answersBefore, all.size())), all.end());
            registerRequests = rig.backend.RequestsTo("api/game/gpevent/register").size();
            const QuarnScreenManager* screens = Game::ScreenManager();
            joinOpenAfter = screens->IsPopupOpen(PopupNames::RaceWeekendJoinPopup);
            loadingOpenAfter = screens->IsPopupOpen(PopupNames::LoadingPopup);
            confirmationOpenAfter = screens->IsPopupOpen(PopupNames::RaceWeekendJoinConfirmPopup);
            stackAfter = Stack();
            const SessionState* session = Game::BackendSessionState();
            coinsAfter = session != nullptr ? session->SoftCurrency : -1;

            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "GameModeScreen"; }, 10.0);
            screenAfterWeekendScreen = ScreenNow();
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(joinShown.entry, JoinPopupEntry::Open);
    EXPECT_TRUE(joinShown.enterEnabled);
    EXPECT_TRUE(stateAtPressIsThirdRound);
    EXPECT_FALSE(openAtPress) << "a minute later the phone's rule has closed registration too";
    EXPECT_EQ(registerRequests, 1u);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(joinOpenAfter) << stackAfter;
    EXPECT_FALSE(loadingOpenAfter) << stackAfter;
    EXPECT_FALSE(confirmationOpenAfter) << stackAfter;
    EXPECT_EQ(rig.backend.RaceWeekends().balances[rig.Player()], 2000);
    EXPECT_EQ(coinsAfter, 2000);
    EXPECT_EQ(rig.backend.RaceWeekends().entries[eventId].count(rig.Player()), 0u);
    EXPECT_EQ(screenAfterWeekendScreen, "GameModeScreen") << Stack();
    EXPECT_NE(text.find("Unexpected error - failed to register for race weekend!"), std::string::npos);
}

}  // namespace
}  // namespace pitlune::client

#include "features/race_weekends/module/RaceWeekendPopups.h"

namespace pitlune::client {
namespace {

// ---- the race weekend's popups and its round results ----

// The player's entry in an event as the fixture keeps it, entered in the given rounds.
testing::FixtureRaceWeekends::Entry WeekendEntry(const std::string& player, const std::string& eventId, int status,
                                                 int lastRefreshedRound, const std::vector<int>& rounds) {
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = player;
    entry.tier = 0;
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    for (int r : rounds) entry.buckets[static_cast<size_t>(r)] = eventId + "-bucket-" + std::to_string(r);
    entry.status = status;
    entry.lastRefreshedRound = lastRefreshedRound;
    return entry;
}

UIGameRaceWeekendRulesPopup* RulesPopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendRulesPopup*>(screens->GetPopup(PopupNames::RaceWeekendRulesPopup)) : nullptr;
}

UIGameRaceWeekendEntryFeePopup* EntryFeePopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendEntryFeePopup*>(screens->GetPopup(PopupNames::RaceWeekendEntryFeePopup))
                              : nullptr;
}

void SetRaceWeekendCoins(ServerClockRig& rig, int64_t coins) {
    rig.backend.SetProfileValue(rig.Player(), "softCurrency", coins);
    if (SessionState* session = Game::BackendSessionState()) {
        session->UpdateSoftCurrency(coins, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
    }
}

// Which of the rules popup's five page markers the picture shows lit.
std::vector<bool> ServerClockLitPageMarkers(const kiln::CaptureImage& image) {
    std::vector<bool> lit;
    for (int p = 0; p < 5; ++p) lit.push_back(ServerClockPixelIs(image, 0.15f + 0.16f * static_cast<float>(p), 0.65f, RaceWeekendPopupColours::PageMarker));
    return lit;
}

// One step of the rules popup and what it showed after it.
struct RulesStep {
    std::string action;  // "open", "next", "prev"
    int shownAtOnce = -2;
    int shownLater = -2;
    std::string pageText;
    bool open = false;
    std::string screen;

    bool operator==(const RulesStep&) const = default;
};

void PrintTo(const RulesStep& s, std::ostream* os) {
    *os << s.action << ": shown " << s.shownAtOnce << " then " << s.shownLater << " '" << s.pageText << "'" << (s.open ? " open" : " closed")
        << " on " << s.screen;
}

// The program as it ships, a race weekend an hour into its first qualifying round in which the
// player is entered. The rules popup of five pages (the last two only for events with loadout
// challenges) counts three for this event, shows each new page 0.15 s after hiding the old one,
// closes from its first page with the previous button, and past its last page leaves for the race
// weekend screen. There the race button opens the entry-fee popup on the round's next race; with
// too few coins for its price its race button opens the mini store and nothing else; with enough
// it closes and starts the search for a race of the event.
TEST(ProgramRaceWeekend, TheRulesPopupPagesAndTheEntryFeePopupStartsTheRoundsNextRace) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-popups-player");
    const std::string eventId = rig.backend.RaceWeekends().AddEvent(kHour);
    rig.backend.RaceWeekends().entries[eventId][rig.Player()] = WeekendEntry(rig.Player(), eventId, 0, -1, {0});
    rig.backend.RaceWeekends().playerPositions[rig.Player()] = 3;

    std::vector<RulesStep> steps;
    bool rulesSeen = false;
    std::vector<int32_t> raceCounts;
    bool entryFeeOpened = false;
    EntryFeeRaceShown shown;
    int miniStoreShort = -1, startedShort = -1;
    bool openAfterShort = false;
    int miniStoreAfter = -1, started = -1;
    bool openAfterStart = true;
    std::string tapError;
    std::ostringstream taps;
    std::optional<kiln::CaptureImage> rulesFirstImage, rulesThirdImage, entryFeeImage;
    std::string imageError;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            SetRaceWeekendCoins(rig, 2000);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "GameModeScreen"; }, 10.0);
            auto step = [&](const std::string& action) {
                UIGameRaceWeekendRulesPopup* rules = RulesPopup();
                if (action == "open") {
                    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendRulesPopup);
                    rig.RunUntil(host, [] { return RulesPopup() != nullptr && RulesPopup()->IsOpen(); }, 5.0);
                    rules = RulesPopup();
                } else if (rules != nullptr && action == "next") {
                    rules->NextPage();
                } else if (rules != nullptr) {
                    rules->PrevPage();
                }
                RulesStep s;
                s.action = action;
                s.shownAtOnce = rules != nullptr ? rules->ShownPage() : -3;
                rig.Settle(host, 0.1);  // three frames: still hidden
                if (rules != nullptr && action != "open" && rules->IsOpen() && rules->ShownPage() != -1) s.shownAtOnce = -4;
                rig.Settle(host, 0.2);
                rules = RulesPopup();
                s.shownLater = rules != nullptr ? rules->ShownPage() : -3;
                s.pageText = rules != nullptr ? rules->PageNumberText() : "";
                s.open = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendRulesPopup);
                s.screen = ScreenNow();
                // Pictures of the first page and of the third.
                if (steps.size() == 0) rulesFirstImage = ServerClockCapture(host, "rules-first", imageError);
                if (steps.size() == 6) rulesThirdImage = ServerClockCapture(host, "rules-third", imageError);
                steps.push_back(s);
            };
            for (const char* action : {"open", "prev", "open", "next", "prev", "next", "next", "next"}) step(action);
            rig.RunUntil(host, [] { return ScreenNow() == "RaceWeekendScreen"; }, 10.0);
            if (const UIGameRaceWeekendRulesPopup* rules = RulesPopup()) raceCounts = rules->RaceCounts();
            rulesSeen = SaveManager::Current() != nullptr && SaveManager::Current()->m_hasSeenGpRulesPopup;

            // The race button opens the entry-fee popup on the round's next race, once the screen's
            // replies are in (on a loaded machine the board's reply can come after the button is live).
            rig.RunUntil(host, [&rig] {
                const auto* screen = ShownScreen<UIGameRaceWeekendScreen>(ScreenNames::RaceWeekendScreen);
                return screen != nullptr && screen->RaceButton().interactable && rig.idle();
            }, 10.0);
            const auto raceTap = HeadlessClientScene::ParseTaps("RaceWeekendScreen RaceWeekendScreen/RaceButton", tapError);
            if (raceTap) tapError = HeadlessClientScene::PlayTaps(host, *raceTap, kFps, 10.0, taps);
            entryFeeOpened = rig.RunUntil(host, [] { return EntryFeePopup() != nullptr && EntryFeePopup()->IsOpen(); }, 5.0);
            UIGameRaceWeekendEntryFeePopup* popup = EntryFeePopup();
            if (popup == nullptr) return;
            shown = popup->Shown();
            entryFeeImage = ServerClockCapture(host, "entry-fee", imageError);
            // Too few coins for the race's price: the mini store, nothing else.
            SetRaceWeekendCoins(rig, shown.entryFee - 1);
            popup->ConfirmRace();
            rig.Settle(host, 0.5);
            miniStoreShort = popup->MiniStoreOpenings();
            startedShort = popup->RacesStarted();
            openAfterShort = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
            Game::ScreenManager()->ClosePopup(PopupNames::MiniStorePopupCoins);
            SetRaceWeekendCoins(rig, 2000);
            popup->ConfirmRace();
            rig.Settle(host, 0.5);
            miniStoreAfter = popup->MiniStoreOpenings();
            started = popup->RacesStarted();
            openAfterStart = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(tapError, "") << taps.str();

    // -1: no page shown (the change waits its 0.15 s). A closed popup keeps its last page.
    const std::vector<RulesStep> expectedSteps = {
        {"open", 0, 0, "1/3", true, "GameModeScreen"},
        {"prev", 0, 0, "1/3", false, "GameModeScreen"},  // the first page's previous button only closes
        {"open", 0, 0, "1/3", true, "GameModeScreen"},
        {"next", -1, 1, "2/3", true, "GameModeScreen"},
        {"prev", -1, 0, "1/3", true, "GameModeScreen"},
        {"next", -1, 1, "2/3", true, "GameModeScreen"},
        {"next", -1, 2, "3/3", true, "GameModeScreen"},
        {"next", 2, 2, "3/3", false, "RaceWeekendScreen"},  // past the last counted page: the registered player's screen
    };
    EXPECT_EQ(steps, expectedSteps);
    // The pictures: the popup's backdrop, the shown page's marker alone.
    ASSERT_TRUE(rulesFirstImage && rulesThirdImage && entryFeeImage) << imageError;
    EXPECT_TRUE(ServerClockPixelIs(*rulesFirstImage, 0.06f, 0.5f, RaceWeekendPopupColours::Backdrop));
    EXPECT_EQ(ServerClockLitPageMarkers(*rulesFirstImage), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(ServerClockLitPageMarkers(*rulesThirdImage), (std::vector<bool>{false, false, true, false, false}));
    // The entry-fee popup: its backdrop, its race button.
    EXPECT_TRUE(ServerClockPixelIs(*entryFeeImage, 0.06f, 0.5f, RaceWeekendPopupColours::Backdrop));
    EXPECT_TRUE(ServerClockPixelIs(*entryFeeImage, 0.5f, 0.25f, kiln::Color::White())) << "the race button";
    EXPECT_EQ(raceCounts, (std::vector<int32_t>{3, 3, 3}));
    EXPECT_TRUE(rulesSeen);

    ASSERT_TRUE(entryFeeOpened) << Stack();
    // The fixture's board has the player two races into the round of three.
    EXPECT_EQ(shown.raceIndex, 2);
    EXPECT_EQ(shown.raceNumber, 3);
    EXPECT_EQ(shown.racesInRound, 3);
    EXPECT_EQ(shown.entryFee, 100);
    EXPECT_EQ(shown.laps, 5);
    EXPECT_EQ(miniStoreShort, 1);
    EXPECT_EQ(startedShort, 0);
    EXPECT_TRUE(openAfterShort);
    EXPECT_EQ(miniStoreAfter, 1);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(openAfterStart);
}

// A round result as the player walked it on the results screen.
struct ResultsWalk {
    std::string eventId;
    int round = -1;
    bool success = false;
    std::string position;
    int boardRows = -1;
    std::vector<RaceWeekendResultsFlow::Press> presses;
    int nextRound = -1;  // the next-round panel after the first press; -1 none
    bool crate = false;
    int after = -1;      // where the close went
    std::string screenAfter;

    bool operator==(const ResultsWalk&) const = default;
};

void PrintTo(const ResultsWalk& w, std::ostream* os) {
    *os << w.eventId << " round " << w.round << (w.success ? " passed " : " failed ") << w.position << " rows " << w.boardRows << " presses";
    for (auto p : w.presses) *os << " " << static_cast<int>(p);
    *os << " panel " << w.nextRound << (w.crate ? " crate" : "") << " after " << w.after << " -> " << w.screenAfter;
}

const UIGameRaceWeekendResultsScreen* RoundResultsScreenObject() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<const UIGameRaceWeekendResultsScreen*>(screens->GetScreen(ScreenNames::WeeklyEventRoundResults))
                              : nullptr;
}

// The results screen shows a result no press has reached yet.
bool FreshResultsShown() {
    const auto* screen = ShownScreen<UIGameRaceWeekendResultsScreen>(ScreenNames::WeeklyEventRoundResults);
    return screen != nullptr && screen->IsOpen() && !screen->Showings().empty() && screen->Showings().back().presses.empty();
}

// Walks each result the results screen shows, at most `most`: continue twice, the crate popup's
// end when it opened one, and where the close went.
std::vector<ResultsWalk> WalkRoundResults(ServerClockRig& rig, kiln::HeadlessHost& host, size_t most, double waitSeconds,
                                          std::string& tapErrors, std::ostream& taps, std::string* pictureFaults = nullptr) {
    std::vector<ResultsWalk> walks;
    while (walks.size() < most) {
        // The home screen's arrival may open popups before it hands on to the next result. While a
        // request is on its way game time stands: on a loaded machine the fixture's answer could
        // otherwise come after the request's time limit in virtual time, and a retried refresh is
        // answered as if nothing had ended (the fixture moves the player on the first one).
        const bool there = rig.RunUntil(host, [] {
            std::vector<std::string> closed;
            CloseOtherPopups(closed);
            return FreshResultsShown();
        }, waitSeconds);
        if (!there) break;
        const UIGameRaceWeekendResultsScreen* screen = RoundResultsScreenObject();
        const size_t index = screen->Showings().size() - 1;
        if (pictureFaults != nullptr) {
            *pictureFaults += ServerClockScreenPictureFaults(host, "round-results-" + std::to_string(walks.size()), EventScreenBackdrops::RoundResults);
        }
        std::string error;
        const auto script = HeadlessClientScene::ParseTaps(
            "WeeklyEventRoundResults WeeklyEventRoundResults/ContinueButton\nWeeklyEventRoundResults WeeklyEventRoundResults/ContinueButton",
            error);
        if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
        tapErrors += error;
        rig.Settle(host, 0.5);
        if (Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup)) {
            QuarnScreenManager::ClosePopup(PopupNames::OpenCratePopup);
            EventRouter::Global().RouteEvent(MultiplayerEventCode::CrateRewardsAnimationFinished);
        }
        // The close leaves the screen, or shows the next result on it at once.
        rig.RunUntil(host, [screen, index] { return ScreenNow() != "WeeklyEventRoundResults" || screen->Showings().size() > index + 1; },
                     10.0);
        const RaceWeekendResultsShowing& s = screen->Showings()[index];
        walks.push_back({s.eventId, static_cast<int>(s.round), s.success, s.positionText, s.boardRows, s.presses,
                         s.nextRound ? static_cast<int>(*s.nextRound) : -1, s.crateOpened, s.after ? static_cast<int>(*s.after) : -1,
                         ScreenNow()});
    }
    return walks;
}

// The program as it ships, the player entered in two race weekends that ended before the boot
// (in their all-out rounds) and in a third an hour into its first qualifying round. The boot
// flow shows the first ended event's result; continue shows the standing, a second press opens
// its crate, whose end closes the screen and hands on to the other ended event's result (its
// board asked for under the loading popup), walked the same way to the game-mode screen. Then the running event's
// first round ends while its race weekend screen is open: the refresh that reports it opens the
// results screen by itself (the player passed: the opening round comes next), walked the same way.
// The round end's refresh goes out in the frame that crosses the hour: the REST client times it
// from the send, so its reply (which moves the player on at the fixture) is taken, not retried.
TEST(ProgramRaceWeekend, RoundResultsArePressedTwiceThroughTheirCratesAndTheNextWaitingOneFollows) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-results-player");
    testing::FixtureRaceWeekends& weekends = rig.backend.RaceWeekends();
    const std::string first = weekends.AddEvent(12 * kHour);
    const std::string second = weekends.AddEvent(11 * kHour);
    const std::string running = weekends.AddEvent(kHour);
    weekends.entries[first][rig.Player()] = WeekendEntry(rig.Player(), first, 2, 3, {0, 3, 4});
    weekends.entries[second][rig.Player()] = WeekendEntry(rig.Player(), second, 2, 3, {0, 3, 4});
    weekends.entries[running][rig.Player()] = WeekendEntry(rig.Player(), running, 0, -1, {0});
    weekends.playerPositions[rig.Player()] = 3;

    std::vector<ResultsWalk> boot, roundEnd;
    std::string pictureFaults;
    std::string screenBeforeEnd;
    size_t cachedAfter = 99;
    std::string tapErrors;
    std::ostringstream taps;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            boot = WalkRoundResults(rig, host, 3, 30.0, tapErrors, taps, &pictureFaults);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            rig.RunUntil(host, [] {
                const auto* screen = ShownScreen<UIGameRaceWeekendScreen>(ScreenNames::RaceWeekendScreen);
                return screen != nullptr && !screen->BoardRows().empty();
            }, 10.0);
            screenBeforeEnd = ScreenNow();
            // The first round ends (the fixture's rounds are two hours long).
            rig.MoveTo(host, serverStart - kHour + 2 * kHour + kMinute);
            roundEnd = WalkRoundResults(rig, host, 2, 90.0, tapErrors, taps);
            cachedAfter = SaveManager::Current() != nullptr ? SaveManager::Current()->m_raceWeekendRewards.size() : 99u;
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(tapErrors, "") << taps.str();

    using P = RaceWeekendResultsFlow::Press;
    const std::vector<P> twice = {P::ShowStanding, P::ExitWithCrate};
    const int allOut = static_cast<int>(ERaceWeekendRoundType::AllOutRound);
    const int qualifying = static_cast<int>(ERaceWeekendRoundType::QualifyingRound1);
    using A = RaceWeekendResultsFlow::After;
    // The next-round panel reads the running event's player: still qualifying for the ended
    // events' results, in the opening round after its own.
    const std::vector<ResultsWalk> expectedBoot = {
        {first, allOut, true, "<b>3/</b>10", 10, twice, static_cast<int>(NextRoundPanel::TryAgain), true,
         static_cast<int>(A::NextResult), "WeeklyEventRoundResults"},
        {second, allOut, true, "<b>3/</b>10", 10, twice, static_cast<int>(NextRoundPanel::TryAgain),
         true, static_cast<int>(A::GameModeScreen), "GameModeScreen"},
    };
    EXPECT_EQ(boot, expectedBoot) << Stack();
    EXPECT_EQ(pictureFaults, "") << "each result drawn with its backdrop and button";
    EXPECT_EQ(screenBeforeEnd, "RaceWeekendScreen");
    const std::vector<ResultsWalk> expectedEnd = {
        {running, qualifying, true, "<b>3/</b>10", 11, twice, static_cast<int>(NextRoundPanel::Opening), true,
         static_cast<int>(A::GameModeScreen), "GameModeScreen"},
    };
    EXPECT_EQ(roundEnd, expectedEnd) << [&text] {
        // The results the manager showed, from the program's log.
        std::istringstream lines(text);
        std::string line, shownResults;
        while (std::getline(lines, line)) {
            if (line.find("Showing results for GP") != std::string::npos) shownResults += line + "\n";
        }
        return shownResults;
    }();
    // Each close dropped its result from the save.
    EXPECT_EQ(cachedAfter, 0u);
}

}  // namespace
}  // namespace pitlune::client

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/race_weekends/module/RaceWeekendGameModePanel.h"

namespace pitlune::client {
namespace {

// The race weekend tile at one instant of the event's calendar, and where picking it led.
struct TileReading {
    int64_t minutes = 0;  // after the event's start
    int state = -1;
    bool scheduling = false, noEvent = false, qualifying = false, opening = false, final = false;
    bool out = false, betterLuck = false, awarding = false, enabled = false;
    std::string timerText;
    bool redrawnByTheManager = false;  // a state change redrew it since the last reading
    int choice = -1;                   // the pick's RaceWeekendChoice; -1 not picked

    bool operator==(const TileReading&) const = default;
};

void PrintTo(const TileReading& r, std::ostream* os) {
    *os << "\n  {" << r.minutes << ", " << r.state << ", " << r.scheduling << ", " << r.noEvent << ", " << r.qualifying << ", "
        << r.opening << ", " << r.final << ", " << r.out << ", " << r.betterLuck << ", " << r.awarding << ", " << r.enabled << ", \""
        << r.timerText << "\", " << r.redrawnByTheManager << ", " << r.choice << "}";
}

// The program as it ships and a race weekend that starts an hour after the boot, in which the
// player never enters. A stand-in for the game-mode selection holds the race weekend tile and
// opens it; the test moves the server's clock through the event's calendar and reads the tile,
// which each state change redraws by itself. Picking the tile while qualifying is open leads to
// the rules popup, then (the rules seen) to the difficulty screen; once qualifying has closed the
// player is out and the pick opens the no-entry notice.
TEST(ProgramRaceWeekend, TheGameModeTileFollowsTheEventsCalendarAndLeadsWhereThePlayerMayGo) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-tile-player");
    rig.backend.RaceWeekends().AddEvent(-kHour);
    const int64_t eventStart = serverStart + kHour;

    std::vector<TileReading> readings;
    std::string screenAfterDifficulty;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "GameModeScreen"; }, 10.0);
            kiln::GameObject& standIn = host.GetEngine().CreateGameObject("GameModeSelectStandIn");
            auto& tile = standIn.AddComponent<UIGameRaceWeekendGameModePanel>();
            tile.OnWillTransitionIn();
            int32_t refreshesBefore = tile.Refreshes();
            auto read = [&](int64_t minutes) {
                rig.MoveTo(host, eventStart + minutes * kMinute);
                // The manager looks at the clock every 30 s.
                rig.Settle(host, 31.0);
                const GameModePanelFlags& f = tile.Flags();
                readings.push_back({minutes, static_cast<int>(tile.State()), f.isScheduling, f.isNoEvent, f.stateQualifying, f.stateOpening,
                                    f.stateFinal, f.isPlayerOut, f.betterLuckNextTime, f.prizesAwarding, tile.IsButtonEnabled(),
                                    tile.TimerText(), tile.Refreshes() > refreshesBefore, -1});
                refreshesBefore = tile.Refreshes();
            };
            auto pick = [&] {
                readings.back().choice = static_cast<int>(SelectRaceWeekendMode(tile));
                rig.Settle(host, 0.5);
            };
            read(-30);
            read(60);
            pick();  // the rules popup; its opening marks the rules seen
            Game::ScreenManager()->ClosePopup(PopupNames::RaceWeekendRulesPopup);
            rig.Settle(host, 0.5);
            read(61);
            pick();  // the difficulty screen
            screenAfterDifficulty = ScreenNow();
            QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "GameModeScreen"; }, 10.0);
            read(115);
            read(300);
            read(355);
            pick();  // the no-entry notice
            Game::ScreenManager()->CloseAllPopups();
            read(420);
            read(595);
            tile.OnWillTransitionOut();
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;

    const int rules = static_cast<int>(RaceWeekendChoice::RulesPopup);
    const int difficulty = static_cast<int>(RaceWeekendChoice::DifficultyScreen);
    const int noEntry = static_cast<int>(RaceWeekendChoice::NoEntryPopup);
    // minutes, state, scheduling, no event, qualifying, opening, final, out, better luck, awarding,
    // enabled, timer text, redrawn by the manager, choice
    const std::vector<TileReading> expected = {
        {-30, 1, true, false, false, false, false, false, false, false, true, "RACE_WEEKEND_START_COUNTDOWN", false, -1},
        {60, 2, false, false, true, false, false, false, false, false, true, "RACE_WEEKEND_END_COUNTDOWN", true, rules},
        {61, 2, false, false, true, false, false, false, false, false, true, "RACE_WEEKEND_END_COUNTDOWN", false, difficulty},
        {115, 3, false, false, true, false, false, false, false, false, true, "GP_NEXT_ROUND_IN", true, -1},
        {300, 6, false, false, true, false, false, false, false, false, true, "RACE_WEEKEND_END_COUNTDOWN", true, -1},
        {355, 7, false, false, true, false, false, true, true, false, false, "GP_NEXT_ROUND_IN", true, noEntry},
        {420, 8, false, false, false, true, false, true, true, false, false, "RACE_WEEKEND_END_COUNTDOWN", true, -1},
        // Out of the event the countdown keeps the manager's key.
        {595, 11, false, false, false, false, false, true, true, false, false, "RACE_WEEKEND_COMPLETED", true, -1},
    };
    EXPECT_EQ(readings, expected);
    EXPECT_EQ(screenAfterDifficulty, "RaceWeekendDifficultyScreen");
}

}  // namespace
}  // namespace pitlune::client

#include "app/game/ScreenManagerPopups.h"
#include "features/crates/CrateManager.h"
#include "wire/core/messages/CrateRecords.h"

namespace pitlune::client {
namespace {

// Fills the player's crate slots with `count` crates of the game's first known crate.
void FillCrateSlotsOfTheGame(int count) {
    auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
    if (crates == nullptr || crates->Crates().empty()) return;
    std::vector<std::shared_ptr<CrateRecordDTO>> records;
    for (int slot = 0; slot < count; ++slot) {
        auto record = std::make_shared<CrateRecordDTO>();
        record->id = "slot-crate-" + std::to_string(slot);
        record->crateId = crates->Crates().front()->GUID();
        record->slotIndex = slot;
        records.push_back(record);
    }
    crates->SetRecordsFromServer(records);
}

// The program as it ships, a race weekend whose tiers award a crate for each race, the player
// entered an hour into its first qualifying round. With every crate slot taken the race button
// shows the crate-slots-full notice first and the entry-fee popup opens only through its yes;
// with a slot free it opens at once.
TEST(ProgramRaceWeekend, FullCrateSlotsAskBeforeTheEntryFeePopupOfARaceThatAwardsACrate) {
    const int64_t serverStart = kSaturdayNoon;
    ServerClockRig rig(serverStart, 0, "weekend-crate-slots-player");
    rig.backend.RaceWeekends().raceCrateId = "weekend-race-crate";
    const std::string eventId = rig.backend.RaceWeekends().AddEvent(kHour);
    rig.backend.RaceWeekends().entries[eventId][rig.Player()] = WeekendEntry(rig.Player(), eventId, 0, -1, {0});

    int slotsFree = -1;
    bool noticeOpen = false, yesCarried = false, entryFeeBeforeYes = true, entryFeeAfterYes = false, crateShown = false;
    bool noticeWithASlotFree = true, entryFeeWithASlotFree = false;
    int notices = -1, noticesWithASlotFree = -1;
    std::string tapError;
    std::ostringstream taps;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            SetRaceWeekendCoins(rig, 2000);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
            rig.RunUntil(host, [] {
                const auto* screen = ShownScreen<UIGameRaceWeekendScreen>(ScreenNames::RaceWeekendScreen);
                return screen != nullptr && screen->RaceButton().interactable;
            }, 10.0);
            auto tapRace = [&] {
                std::string error;
                const auto script = HeadlessClientScene::ParseTaps("RaceWeekendScreen RaceWeekendScreen/RaceButton", error);
                if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
                tapError += error;
                rig.Settle(host, 0.5);
            };
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            FillCrateSlotsOfTheGame(CrateManager::k_numberOfSlots);
            slotsFree = crates != nullptr ? crates->SlotsFree() : -1;
            tapRace();
            const auto* screen = dynamic_cast<const UIGameRaceWeekendScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::RaceWeekendScreen));
            notices = screen != nullptr ? screen->CrateSlotsFullNotices() : -1;
            noticeOpen = Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup);
            entryFeeBeforeYes = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
            // The player's yes on the notice.
            yesCarried = boot_rig::TapNotice(host);
            entryFeeAfterYes = rig.RunUntil(host, [] { return EntryFeePopup() != nullptr && EntryFeePopup()->IsOpen(); }, 5.0);
            if (const UIGameRaceWeekendEntryFeePopup* popup = EntryFeePopup()) crateShown = popup->Shown().crateShown;
            Game::ScreenManager()->CloseAllPopups();
            rig.Settle(host, 0.5);

            FillCrateSlotsOfTheGame(CrateManager::k_numberOfSlots - 1);
            tapRace();
            noticesWithASlotFree = screen != nullptr ? screen->CrateSlotsFullNotices() : -1;
            noticeWithASlotFree = Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup);
            entryFeeWithASlotFree = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(tapError, "") << taps.str();
    ASSERT_EQ(slotsFree, 0);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(noticeOpen);
    EXPECT_FALSE(entryFeeBeforeYes);
    EXPECT_TRUE(yesCarried);
    EXPECT_TRUE(entryFeeAfterYes);
    EXPECT_TRUE(crateShown);
    EXPECT_EQ(noticesWithASlotFree, 1);
    EXPECT_FALSE(noticeWithASlotFree);
    EXPECT_TRUE(entryFeeWithASlotFree);
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// ---- the leaderboard screen's other tabs, its division overview and its row buttons ----

// Which panels showed and which tab buttons were lit after one step of the player's.
struct LeaderboardStepSeen {
    std::string step;
    ELeaderboardType current = ELeaderboardType::League;
    bool league = false, friends = false, global = false, divisions = false;
    bool leagueOn = false, friendsOn = false, globalOn = false;
    bool operator==(const LeaderboardStepSeen&) const = default;
};

void PrintTo(const LeaderboardStepSeen& s, std::ostream* os) {
    *os << "{" << s.step << " current " << static_cast<int>(s.current) << (s.league ? " league" : "") << (s.friends ? " friends" : "")
        << (s.global ? " global" : "") << (s.divisions ? " divisions" : "") << (s.leagueOn ? " leagueOn" : "")
        << (s.friendsOn ? " friendsOn" : "") << (s.globalOn ? " globalOn" : "") << "}";
}

LeaderboardStepSeen LeaderboardStepOf(const std::string& step, const LeaderboardPanels& p) {
    return {step, p.current, p.leaguePanel, p.friendsPanel, p.globalPanel, p.divisionPanel, p.leagueOn, p.friendsOn, p.globalOn};
}

// The friends panel's login prompt for one social account state.
struct FriendsPromptSeen {
    bool linked = false, permission = false;
    bool prompt = false, teaser = false, scroll = false;
    int rows = 0;
    bool playerRow = false;
    int snap = -1;
    bool operator==(const FriendsPromptSeen&) const = default;
};

void PrintTo(const FriendsPromptSeen& s, std::ostream* os) {
    *os << "{linked " << s.linked << " permission " << s.permission << " prompt " << s.prompt << " teaser " << s.teaser << " scroll "
        << s.scroll << " rows " << s.rows << " player " << s.playerRow << " snap " << s.snap << "}";
}

// What one row button opened: the popup, and the profile's state and id or the crate's id.
struct RowButtonSeen {
    std::string press;
    std::string popup;  // empty: nothing opened
    std::string detail;
    bool operator==(const RowButtonSeen&) const = default;
};

void PrintTo(const RowButtonSeen& s, std::ostream* os) { *os << "{" << s.press << " -> " << s.popup << " " << s.detail << "}"; }

// Restores the program's social account state (none) when the test ends.
struct LeaderboardSocialReset {
    ~LeaderboardSocialReset() { SetLeaderboardSocialState({}); }
};

// A global board of thirty players (the top 25 at positions 1 to 25, the rest from 200 on), the
// global tab's for as long as it lives.
struct LeaderboardGlobalBoard {
    Leaderboard board;
    LeaderboardGlobalBoard() {
        for (int32_t i = 0; i < 30; ++i) {
            LeaderboardEntry e;
            e.QuarnID = "global-" + std::to_string(i);
            e.SocialName = "Global " + std::to_string(i);
            e.Score = 50000 - i;
            e.LeaderboardPosition = i < 25 ? i + 1 : 200 + (i - 25);
            board.AddEntry(e);
        }
        SetLeaderboardGlobalBoard([this] { return &board; });
    }
    ~LeaderboardGlobalBoard() { SetLeaderboardGlobalBoard({}); }
};

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {

// The heavy player's running league (division 4 of 13, second of twenty) on the leaderboard
// screen: the friends tab (the player's own row only, as the program has no social login; the
// prompt and its crate teaser by the account's state), the global tab (no rows), the division
// overview (highest first, the current division lit and snapped to), the league tab again; then
// the rows' buttons: the player's profile (its own), a bot's profile (an id that is no GUID opens
// nothing), a crate of the top three and a row without one.
TEST(ProgramLeaderboardScreen, TheFriendsAndGlobalTabsTheDivisionOverviewAndTheRowButtons) {
    const int64_t serverStart = kSaturdayNoon;
    const std::string playerId = "3b8f2a61-0c4d-4e7a-9f12-6d5e8c1a2b30";
    ServerClockRig rig(serverStart, 0, playerId);
    testing::FixtureLeague::Setup league;
    league.start = serverStart - 3 * kDay;
    league.end = serverStart + 2 * kDay;
    rig.backend.League().SetUp(league);
    LeaderboardSocialReset socialReset;

    bool shown = false;
    std::vector<LeaderboardStepSeen> steps;
    std::vector<FriendsPromptSeen> prompts;
    std::string friendItemsFaults;  // friends list rows whose row object disagrees with the record
    std::vector<std::vector<std::string>> connects;
    std::vector<DivisionLadderRow> divisions;
    int divisionSnap = -1;
    int leagueRowsAgain = 0;
    // The scene objects against the records after each step ("step: faults"; empty: they agree).
    std::string sceneFaults;
    // The division overview's row objects: the division each shows and the rows lit ("On").
    std::vector<int> divisionItems;
    std::vector<int> divisionItemsLit;
    // The global tab with a global board: its row count and its list's row objects.
    int globalRows = -1;
    std::vector<LeagueRowSeen> globalItems;
    std::string globalDividerText;
    std::vector<RowButtonSeen> presses;
    std::vector<std::string> closedPopups;
    std::vector<std::string> tapErrors;
    std::ostringstream taps;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::LeaderboardScreen);
            rig.RunUntil(host, [&] {
                CloseOtherPopups(closedPopups);
                const auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen);
                return screen != nullptr && screen->LeagueRows().size() == 22u && screen->LeagueRows()[0].shown;
            }, 20.0);
            rig.Settle(host, 0.5);
            auto* screen = ShownScreen<UIGameLeaderboardScreen>(ScreenNames::LeaderboardScreen);
            if (screen == nullptr) return;
            shown = true;
            // The player taps the screen's tab buttons.
            const auto tap = [&](const std::string& button) {
                std::string error;
                auto script = HeadlessClientScene::ParseTaps("LeaderboardScreen LeaderboardScreen/" + button, error);
                if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFps, 10.0, taps);
                tapErrors.push_back(error);
            };
            steps.push_back(LeaderboardStepOf("opened", screen->Panels()));
            const auto sceneAfter = [&](const std::string& step) {
                const std::string faults = LeaderboardSceneFaults(*screen);
                if (!faults.empty()) sceneFaults += step + ": " + faults;
            };
            sceneAfter("opened");

            for (const auto& [linked, permission] : {std::pair{false, false}, std::pair{true, false}}) {
                SetLeaderboardSocialState({[linked = linked] { return linked; }, [permission = permission] { return permission; }, {}, {}, {}});
                tap("FriendsTab");
                rig.Settle(host, 0.5);
                const LeaderboardPanels& p = screen->Panels();
                FriendsPromptSeen seen{linked, permission, p.loginPromptShown, p.crateTeaserShown, p.friendsScroll,
                                       static_cast<int>(screen->FriendRows().size())};
                seen.playerRow = !screen->FriendRows().empty() && screen->FriendRows()[0].isPlayer && screen->FriendRows()[0].highlight &&
                                 screen->FriendRows()[0].rank == 1;
                seen.snap = screen->FriendSnap();
                // The friends list's row objects carry the same rows as the records, with the flag.
                const std::vector<LeagueRowSeen> items = LeagueItemsSeen(screen->m_friendLeaderboardScrollRect);
                friendItemsFaults += items.size() == screen->FriendRows().size() ? "" : "count; ";
                for (size_t r = 0; r < items.size() && r < screen->FriendRows().size(); ++r) {
                    const LeagueListRow& row = screen->FriendRows()[r];
                    if (items[r].entry != row.entryIndex || items[r].rank != row.rank || items[r].highlight != row.highlight || items[r].crate) {
                        friendItemsFaults += "row " + std::to_string(r) + "; ";
                    }
                }
                prompts.push_back(seen);
                sceneAfter(std::string("friends, linked ") + (linked ? "yes" : "no"));
            }
            // The prompt's button by the account's state: an unlinked account opens the social
            // login popup (Idle), a linked one logs in, then asks for the friends permission.
            for (const auto& [linked, loggedIn, permission] :
                 {std::tuple{false, false, false}, std::tuple{true, false, false}, std::tuple{true, true, false}, std::tuple{true, true, true}}) {
                std::vector<std::string> actions;
                SetLeaderboardSocialState({[linked = linked] { return linked; }, [permission = permission] { return permission; },
                                           [loggedIn = loggedIn] { return loggedIn; }, [&actions] { actions.push_back("log in"); },
                                           [&actions] { actions.push_back("ask for friends"); }});
                const RouterSubscription opened(
                    EventRouter::Global(),
                    EventRouter::Handler2([&actions](EventValue, const EventParameter& payload) {
                        const auto* values = std::any_cast<EventParameterArray>(&payload);
                        if (values == nullptr || values->size() != 2) return;
                        const auto* popup = std::any_cast<PopupNames>(&(*values)[0]);
                        const auto* data = std::any_cast<SocialLoginPopupData>(&(*values)[1]);
                        actions.push_back(std::string(popup != nullptr ? UIEnumName(*popup) : "?") + " " +
                                          (data == nullptr ? "no data" : data->State == SocialLoginPopupData::ELoginState::Idle ? "Idle" : "other"));
                    }),
                    std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
                screen->ConnectToFacebook();
                rig.Settle(host, 0.5);
                QuarnScreenManager::ClosePopup(PopupNames::SocialLoginPopup);
                rig.Settle(host, 0.5);
                connects.push_back(actions);
            }
            steps.push_back(LeaderboardStepOf("friends", screen->Panels()));
            // The friends row's profile button: the player's own profile.
            screen->ClickRowProfile(ELeaderboardType::Friends, 0);
            QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);

            {
                // The global tab lists a global board while one is loaded.
                const LeaderboardGlobalBoard global;
                tap("GlobalTab");
                rig.Settle(host, 0.5);
                steps.push_back(LeaderboardStepOf("global", screen->Panels()));
                sceneAfter("global");
                globalRows = screen->GlobalRowCount();
                globalItems = LeagueItemsSeen(screen->m_globalLeaderboardScrollRect);
                for (QZScrollRectItem* base : screen->m_globalLeaderboardScrollRect->Items()) {
                    const auto* item = dynamic_cast<const LeagueScrollerItem*>(base);
                    if (item != nullptr && item->GetGameObject().IsActiveSelf() && item->IsRankDividerItem()) {
                        globalDividerText = item->m_dividerText->GetText();
                    }
                }
            }
            tap("DivisionsButton");
            rig.Settle(host, 0.5);
            steps.push_back(LeaderboardStepOf("divisions", screen->Panels()));
            sceneAfter("divisions");
            divisions = screen->DivisionRows();
            divisionSnap = screen->DivisionSnap();
            for (size_t r = 0; r < screen->DivisionItems().size(); ++r) {
                const UILeagueResultsDivisionScrollerItem* item = screen->DivisionItems()[r];
                if (!item->GetGameObject().IsActiveSelf() || !item->Shown()) continue;
                divisionItems.push_back(item->Shown()->division);
                if (item->m_animator->GetBool(std::string_view("On"))) divisionItemsLit.push_back(static_cast<int>(r));
            }
            tap("LeagueTab");
            rig.Settle(host, 0.5);
            steps.push_back(LeaderboardStepOf("league", screen->Panels()));
            sceneAfter("league");
            leagueRowsAgain = static_cast<int>(screen->LeagueRows().size());

            // The league rows' buttons: row 1 is the player, row 0 a bot with the first crate,
            // row 10 a bot without a crate.
            screen->ClickRowProfile(ELeaderboardType::League, 1);
            QuarnScreenManager::ClosePopup(PopupNames::PlayerProfilePopup);
            screen->ClickRowProfile(ELeaderboardType::League, 0);
            screen->ClickRowCrate(0);
            QuarnScreenManager::ClosePopup(PopupNames::CrateInfoPopup);
            screen->ClickRowCrate(10);
            rig.Settle(host, 0.5);
            for (const auto& opened : screen->RowPopups()) {
                RowButtonSeen seen{"", std::string(UIEnumName(opened.popup)), ""};
                if (const auto* profile = dynamic_cast<const UIPlayerProfilePopupData*>(opened.data.get())) {
                    seen.detail = std::string(profile->ProfilePopupState == PlayerProfilePopupState::PlayersProfile ? "own " : "other ") +
                                  (profile->PlayerProfiles.size() == 1 ? profile->PlayerProfiles[0].m_quarnId.ToString() : "?") + " from " +
                                  std::to_string(profile->StartingPlayerIndex);
                } else if (const auto* crate = dynamic_cast<const CrateInfoPopupData*>(opened.data.get())) {
                    seen.detail = crate->CrateID + (crate->PopupType == UICrateInfoPopup::PopupType::Info ? " info" : " other");
                }
                presses.push_back(seen);
            }
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(shown) << Stack() << text;
    EXPECT_EQ(tapErrors, std::vector<std::string>(5)) << taps.str();

    const auto L = ELeaderboardType::League;
    const auto F = ELeaderboardType::Friends;
    const auto G = ELeaderboardType::Global;
    EXPECT_EQ(steps, (std::vector<LeaderboardStepSeen>{
                         {"opened", L, true, false, false, false, true, false, false},
                         {"friends", F, false, true, false, false, false, true, false},
                         {"global", G, false, false, true, false, false, false, true},
                         // The overview hides the three tab panels and keeps the lit tab.
                         {"divisions", G, false, false, false, true, false, false, true},
                         {"league", L, true, false, false, false, true, false, false},
                     }));
    // Without the friends permission only the player's own row shows (position 1, snapped to row 0).
    EXPECT_EQ(friendItemsFaults, "");
    EXPECT_EQ(prompts, (std::vector<FriendsPromptSeen>{{false, false, true, true, false, 1, true, 0},
                                                       {true, false, true, false, false, 1, true, 0}}));
    EXPECT_EQ(connects, (std::vector<std::vector<std::string>>{{"SocialLoginPopup Idle"}, {"log in"}, {"ask for friends"}, {}}));
    EXPECT_EQ(leagueRowsAgain, 22);

    // Thirteen divisions from the highest down; division 4 lit and snapped to (13 - 4 - 1).
    ASSERT_EQ(divisions.size(), 13u);
    for (size_t r = 0; r < divisions.size(); ++r) {
        const int division = 12 - static_cast<int>(r);
        EXPECT_EQ(divisions[r].division, division) << r;
        EXPECT_EQ(divisions[r].flags.on, division == 4) << r;
        EXPECT_FALSE(divisions[r].flags.startOn || divisions[r].flags.endOn || divisions[r].flags.promoted) << r;
        EXPECT_EQ(divisions[r].perks.bonus, static_cast<int>(std::nearbyint(2.5 * division))) << r;
    }
    EXPECT_EQ(divisionSnap, 8);
    // The overview's row objects: the same thirteen, division 4's row (8) lit.
    std::vector<int> ladder;
    for (int division = 12; division >= 0; --division) ladder.push_back(division);
    EXPECT_EQ(divisionItems, ladder);
    EXPECT_EQ(divisionItemsLit, std::vector<int>{8});
    // The panels, the lit tab buttons, the login prompt and the league's parts as recorded.
    EXPECT_EQ(sceneFaults, "");
    // The global board's thirty players and the rank divider after the top 25, which carries
    // the 26th (position 200: 175 ranks below the 25th).
    EXPECT_EQ(globalRows, 31);
    ASSERT_EQ(globalItems.size(), 31u);
    for (int r = 0; r < 31; ++r) {
        const int entry = r > 25 ? r - 1 : r;
        const LeagueRowKind kind = r == 25 ? LeagueRowKind::RankDivider : LeagueRowKind::Entry;
        EXPECT_EQ(globalItems[static_cast<size_t>(r)],
                  (LeagueRowSeen{r, kind, entry, entry < 25 ? entry + 1 : 200 + (entry - 25), false, false, false, false}));
    }
    EXPECT_EQ(globalDividerText, "175 Ranks");

    // The bot's profile (id "league-bot-…", no GUID) and the crateless row open nothing.
    ASSERT_EQ(presses.size(), 3u) << ::testing::PrintToString(presses);
    EXPECT_EQ(presses[0], (RowButtonSeen{"", "PlayerProfilePopup", "own " + playerId + " from 0"}));
    EXPECT_EQ(presses[1], (RowButtonSeen{"", "PlayerProfilePopup", "own " + playerId + " from 0"}));
    EXPECT_EQ(presses[2], (RowButtonSeen{"", "CrateInfoPopup", std::string(testing::kFixtureLeagueCrateId) + " info"}));
    EXPECT_NE(text.find("Unable to parse leaderBoardEntry.QuarnId 'league-bot-"), std::string::npos) << text;
}

}  // namespace pitlune::client

#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureEventRoutes.h"

namespace pitlune::client {
namespace {

// ---- the sprint race rewards popup ----

UISprintRaceRewardsPopup* SprintRewardsPopupShown() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* popup = screens != nullptr ? dynamic_cast<UISprintRaceRewardsPopup*>(screens->GetPopup(PopupNames::WeeklyRacesRewardPopup)) : nullptr;
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

struct SprintClaimCase {
    const char* name;
    bool crate;              // the pending prize is a crate (else the fixture's 5,000 coins)
    bool firstClaimRefused;  // the server refuses the first claim
    bool sampleSeries = false;  // the player stays in the heavy sample's series (280)
};

struct SprintClaimRun {
    bool synced = false;
    SprintRewardsShown shown;
    bool loadingWhileClaiming = false;
    bool popupOpenAfterRefusal = false, loadingOpenAfterRefusal = true;
    bool popupOpenAfterAnswer = true;
    bool presentedAtAnswer = true;
    double presentDelay = -1;  // coins: seconds from the answer to the entry's request
    bool crateOpened = false, presentedWhileCrateOpen = true;
    SprintRewardsClaimSeen claim;
    size_t claims = 0, registrations = 0;
    std::string registeredEvent;
    bool participatingAfter = false, pendingAfter = true, loadingOpenAtTheEnd = true;
    int64_t coinsGained = 0;
    std::string screenAtTheEnd;
};

SprintClaimRun PlaySprintClaim(const SprintClaimCase& c) {
    ServerClockRig rig(WallSeconds(), 0, std::string("sprint-claim-") + c.name);
    constexpr const char* kCrate = "kerb-46142";  // a crate of the content
    if (c.crate) rig.backend.SetSprintPrizeCrate(kCrate, 700);
    if (c.firstClaimRefused) {
        testing::ScriptedReply refused;
        refused.status = 400;
        refused.body = R"({"message":"try again"})";
        rig.backend.ScriptTimes("api/game/sprintrace/claimprize", 1, refused);
    }
    SprintClaimRun run;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            // The running event has prize steps for series 0 to 2 and for the player's own higher
            // series: the player is put in series 2 (the profile of the sprint sync's reply brings
            // it) or stays in the sample's.
            if (!c.sampleSeries) rig.backend.SetProfileValue(rig.Player(), "currentSeries", testing::kFixtureSprintBucketSeries);
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* sprint = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            if (flags == nullptr || sprint == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SprintRacesEnabled, true);
            bool answered = false;
            sprint->RequestSync([&] { answered = run.synced = true; }, [&] { answered = true; });
            rig.RunUntil(host, [&] { return answered; }, 30.0);
            const auto prizes = sprint->PendingPrizeModels();
            if (!run.synced || prizes == nullptr || prizes->Empty()) return;
            const SessionState* session = Game::BackendSessionState();
            const int64_t coinsBefore = session != nullptr ? session->SoftCurrency : 0;

            // As the home button's prize state opens it: the held event and the first prize.
            QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
                                          std::make_shared<SprintRewardsPopupData>(sprint->EventModel(), (*prizes)[0]));
            rig.RunUntil(host, [] { return SprintRewardsPopupShown() != nullptr; }, 5.0);
            UISprintRaceRewardsPopup* popup = SprintRewardsPopupShown();
            if (popup == nullptr || popup->m_claimButton == nullptr) return;
            run.shown = popup->Shown();
            const auto claimed = [] { return SprintRewardsLatestClaim() != nullptr && SprintRewardsLatestClaim()->requestAnswered; };

            if (c.firstClaimRefused) {
                popup->m_claimButton->onClick.Invoke();
                rig.RunUntil(host, [] { return SprintRewardsLatestClaim() != nullptr && SprintRewardsLatestClaim()->requestFailed; }, 30.0);
                rig.Settle(host, 0.5);
                run.popupOpenAfterRefusal = SprintRewardsPopupShown() != nullptr;
                run.loadingOpenAfterRefusal = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
                if (!run.popupOpenAfterRefusal) return;
            }
            popup->m_claimButton->onClick.Invoke();
            popup->m_claimButton->onClick.Invoke();  // the request is on its way: nothing more is sent
            run.loadingWhileClaiming = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            rig.RunUntil(host, claimed, 30.0);
            const double answeredAt = host.GetClock()->Now();
            run.popupOpenAfterAnswer = SprintRewardsPopupShown() != nullptr;
            run.presentedAtAnswer = SprintRewardsLatestClaim() != nullptr && SprintRewardsLatestClaim()->presented;
            if (c.crate) {
                rig.RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup); }, 5.0);
                run.crateOpened = Game::ScreenManager()->IsPopupOpen(PopupNames::OpenCratePopup);
                rig.Settle(host, 2.0);
                run.presentedWhileCrateOpen = SprintRewardsLatestClaim()->presented;
                Game::ScreenManager()->ClosePopup(PopupNames::OpenCratePopup);
            }
            rig.RunUntil(host, [] { return SprintRewardsLatestClaim()->registerAsked; }, 5.0);
            run.presentDelay = host.GetClock()->Now() - answeredAt;
            rig.RunUntil(host, [] { return SprintRewardsLatestClaim()->wentToEventScreen && ScreenNow() == "WeeklyRacesScreen"; }, 30.0);
            rig.Settle(host, 0.5);
            run.claim = *SprintRewardsLatestClaim();
            run.claims = rig.backend.RequestsTo("api/game/sprintrace/claimprize").size();
            const auto registrations = rig.backend.RequestsTo("api/game/sprintrace/register");
            run.registrations = registrations.size();
            if (!registrations.empty()) run.registeredEvent = nlohmann::json::parse(registrations.front().body).value("eventId", std::string());
            run.participatingAfter = sprint->IsParticipating();
            run.pendingAfter = sprint->HasPendingRewards();
            run.loadingOpenAtTheEnd = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            session = Game::BackendSessionState();
            run.coinsGained = (session != nullptr ? session->SoftCurrency : 0) - coinsBefore;
            run.screenAtTheEnd = ScreenNow();
        },
        text);
    EXPECT_EQ(outcome.exitCode, 0) << text;
    return run;
}

// The program as it ships with sprint races switched on: the fixture's player holds a prize of
// an ended event (second place) and may enter the running one. The rewards popup shows the
// prize's position key and amount; its claim button claims once while the request is on its
// way, the answer closes it, the coins are presented for a second (a crate: until its popup
// closes) and the player is then entered in the running event, whose screen follows. A refused
// claim keeps the popup for another try.
TEST(ProgramSprintRewards, TheClaimPresentsThePrizeThenEntersTheRunningEventAndShowsItsScreen) {
    const SprintClaimCase cases[] = {
        {"coins", false, false},
        {"crate", true, false},
        {"refused-then-coins", false, true},
        {"coins-in-the-samples-series", false, false, true},
    };
    for (const SprintClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SprintClaimRun run = PlaySprintClaim(c);
        ASSERT_TRUE(run.synced);
        EXPECT_EQ(run.shown.positionKey, "Position2");
        EXPECT_EQ(run.shown.messageParameter, "2");
        EXPECT_EQ(run.shown.triggersFired, std::vector<std::string>{"Position2"});
        EXPECT_EQ(run.shown.amountText, c.crate ? "1" : "5,000");
        EXPECT_EQ(run.shown.crateImageShown, c.crate);
        EXPECT_EQ(run.shown.crateIcon, c.crate ? "slick-78806" : "");
        if (c.firstClaimRefused) {
            EXPECT_TRUE(run.popupOpenAfterRefusal) << "a refused claim keeps the popup";
            EXPECT_FALSE(run.loadingOpenAfterRefusal);
        }
        EXPECT_TRUE(run.loadingWhileClaiming);
        EXPECT_FALSE(run.popupOpenAfterAnswer) << "the answer closes the popup";
        EXPECT_FALSE(run.presentedAtAnswer);
        EXPECT_TRUE(run.claim.presented);
        if (c.crate) {
            EXPECT_TRUE(run.crateOpened);
            EXPECT_FALSE(run.presentedWhileCrateOpen) << "the entry waits for the crate popup's close";
            EXPECT_EQ(run.claim.cratesOpened, 1);
        } else {
            // The rig's clock starts at the wall time: at that size a second of frames reads back
            // a few tenths of a microsecond short.
            EXPECT_GE(run.presentDelay, 1.0 - 1e-3);
            EXPECT_LT(run.presentDelay, 1.5);
            EXPECT_EQ(run.claim.cratesOpened, 0);
        }
        EXPECT_EQ(run.claims, c.firstClaimRefused ? 2u : 1u);
        EXPECT_EQ(run.registrations, 1u);
        EXPECT_EQ(run.registeredEvent, testing::kFixtureSprintEventId);
        EXPECT_TRUE(run.claim.registered);
        EXPECT_TRUE(run.participatingAfter);
        EXPECT_FALSE(run.pendingAfter);
        EXPECT_FALSE(run.loadingOpenAtTheEnd);
        EXPECT_EQ(run.coinsGained, c.crate ? 700 : testing::kFixtureSprintPrizeCoins);
        EXPECT_EQ(run.screenAtTheEnd, "WeeklyRacesScreen");
    }
}

// The race-finished transition after a race that was no feature race (here: none at all) has
// no winnings to build: it says why, and goes home.
TEST(ProgramFeatureRaceFinished, WithoutALastFeatureRaceTheTransitionLogsWhyAndGoesHome) {
    ServerClockRig rig(kSaturdayNoon, 0, "feature-race-finished-player");
    std::string before, after, text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.Settle(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "CardsScreen"; }, 5.0);
            before = ScreenNow();
            QuarnScreenManager::GoToScreen(ScreenNames::RaceFinishedTransitionScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "HomeScreen"; }, 5.0);
            after = ScreenNow();
        },
        text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(before, "CardsScreen");
    EXPECT_EQ(after, "HomeScreen") << Stack();
    EXPECT_NE(text.find("Could not find last race! Returning null race winnings payload"), std::string::npos);
    EXPECT_NE(text.find("Couldn't create FeatureRaceWinningsScreen, returning to HomeScreen."), std::string::npos);
}

}  // namespace
}  // namespace pitlune::client

#include "features/home/screen/UIHomeScreen.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/race_events/module/SprintRaceEventScreen.h"

namespace pitlune::client {
namespace {

// ---- the home chain's sprint step and the sprint race event screen ----

UISprintRaceEventScreen* SprintEventScreenShown() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<UISprintRaceEventScreen*>(screens->CurrentScreen()) : nullptr;
    return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

struct SprintArrivalCase {
    const char* name;
    bool betweenEvents;  // the manager holds no event when the player arrives home
};

struct SprintArrivalRun {
    bool synced = false;
    std::string screenAfterArrival;
    bool popupShown = false;
    bool popupModelIsTheEvent = false;  // the popup's event is the manager's
    std::string popupEventId;           // the popup's event's id
    bool popupPrizeIsTheFirst = false;
    int32_t eventScreenPopups = 0;      // rewards popups the event screen opened
    std::string goalAtArrival;
    std::vector<bool> filledAtArrival;
    // After the claim.
    size_t registrations = 0;
    std::string screenAfterClaim;
    bool eventScreenHasTheEvent = false;
    std::vector<std::string> rowNames;
    std::vector<SprintRowView> rows;
    std::vector<bool> medals;
    bool initialAnimationPlayed = false;
    size_t syncsBefore = 0, syncsAfter = 0;
    int32_t screenSyncs = 0;
    std::string screenAfterBack;
    bool popupAfterBack = true;
    // The home screen's sprint races button of the entered player.
    std::string screenAfterHomeButton;
    bool homeButtonShowsTheEvent = false;
    std::string chainLog;
};

SprintArrivalRun PlaySprintArrival(const SprintArrivalCase& c) {
    ServerClockRig rig(WallSeconds(), 0, std::string("sprint-arrival-") + c.name);
    SprintArrivalRun run;
    std::string text;
    const ClientOutcome outcome = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            rig.idle = boot_rig::BackendIdle;
            rig.Settle(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            rig.backend.SetProfileValue(rig.Player(), "currentSeries", testing::kFixtureSprintBucketSeries);
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* sprint = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager());
            const auto* chains = Game::Instance()->GetGameObject().GetComponent<HomeScreenChains>();
            if (flags == nullptr || sprint == nullptr || chains == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SprintRacesEnabled, true);
            // Synced while away (a sync while home shows opens the intro popup at once), then
            // home again: the arrival chain's sprint step.
            QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen);
            rig.RunUntil(host, [] { return ScreenNow() == "CardsScreen"; }, 5.0);
            bool answered = false;
            sprint->RequestSync([&] { answered = run.synced = true; }, [&] { answered = true; });
            rig.RunUntil(host, [&] { return answered; }, 30.0);
            const auto prizes = sprint->PendingPrizeModels();
            if (!run.synced || prizes == nullptr || prizes->Empty()) return;
            const std::shared_ptr<SprintRacePendingPrizeModel> firstPrize = (*prizes)[0];
            if (c.betweenEvents) sprint->Active()->SetEventModel(nullptr);
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            rig.RunUntil(host, [] { return SprintRewardsPopupShown() != nullptr; }, 10.0);
            rig.Settle(host, 0.5);
            for (const std::string& line : chains->Log()) run.chainLog += line + "; ";
            run.screenAfterArrival = ScreenNow();
            UISprintRaceRewardsPopup* popup = SprintRewardsPopupShown();
            run.popupShown = popup != nullptr;
            if (popup == nullptr || !popup->HasData() || popup->m_claimButton == nullptr) return;
            run.popupModelIsTheEvent = popup->Data()->model != nullptr && popup->Data()->model == sprint->EventModel();
            run.popupEventId = popup->Data()->model != nullptr ? popup->Data()->model->EventId().ToString() : "none";
            run.popupPrizeIsTheFirst = popup->Data()->prize == firstPrize;
            if (const UISprintRaceEventScreen* screen = SprintEventScreenShown()) {
                run.eventScreenPopups = screen->Shown().rewardsPopupsOpened;
                run.goalAtArrival = screen->Shown().goalParameter;
                for (const SprintRowView& row : screen->Shown().rows) run.filledAtArrival.push_back(row.filled);
            }

            // The claim enters the player in the running event, whose screen shows the bucket.
            const size_t syncsBefore = rig.backend.RequestsTo("api/game/sprintrace/player/sync_v2").size();
            popup->m_claimButton->onClick.Invoke();
            rig.RunUntil(host, [] { return SprintRewardsLatestClaim() != nullptr && SprintRewardsLatestClaim()->requestAnswered; }, 30.0);
            rig.RunUntil(host, [] { return SprintRewardsPopupShown() == nullptr; }, 5.0);
            rig.Settle(host, 2.0);
            run.registrations = rig.backend.RequestsTo("api/game/sprintrace/register").size();
            run.screenAfterClaim = ScreenNow();
            UISprintRaceEventScreen* screen = SprintEventScreenShown();
            if (screen == nullptr) return;
            run.eventScreenHasTheEvent = screen->HasData() && screen->Data()->model == sprint->EventModel();
            run.rowNames = screen->Shown().rowNames;
            run.rows = screen->Shown().rows;
            run.medals = screen->Shown().medals;
            run.initialAnimationPlayed = sprint->Active()->HasPlayedInitialUnlockAnimation();
            // One sync per interval (30 s) from the registration's: one in the next 40 s.
            run.syncsBefore = rig.backend.RequestsTo("api/game/sprintrace/player/sync_v2").size() - syncsBefore;
            rig.Settle(host, 40.0);
            run.syncsAfter = rig.backend.RequestsTo("api/game/sprintrace/player/sync_v2").size() - syncsBefore;
            run.screenSyncs = screen->SyncsRequested();
            // Back: home, and no prize left to show.
            screen->m_backButton->onClick.Invoke();
            rig.RunUntil(host, [] { return ScreenNow() == "HomeScreen"; }, 5.0);
            rig.Settle(host, 1.0);
            run.screenAfterBack = ScreenNow();
            run.popupAfterBack = SprintRewardsPopupShown() != nullptr;
            auto* home = dynamic_cast<UIHomeScreen*>(Game::ScreenManager()->CurrentScreen());
            if (home == nullptr || home->m_sprintRacesButton == nullptr) return;
            home->m_sprintRacesButton->onClick.Invoke();
            rig.RunUntil(host, [] { return SprintEventScreenShown() != nullptr; }, 5.0);
            run.screenAfterHomeButton = ScreenNow();
            const UISprintRaceEventScreen* shown = SprintEventScreenShown();
            run.homeButtonShowsTheEvent = shown != nullptr && shown->HasData() && shown->Data()->model == sprint->EventModel() &&
                                          shown->Shown().rowNames.size() == 5 && shown->Shown().rowNames[0] == rig.Player();
        },
        text);
    EXPECT_EQ(outcome.exitCode, 0) << text;
    return run;
}

// The program as it ships, sprint races on, with a prize of an ended event pending: arriving
// home, the chain's sprint step goes to the event screen of the held event, which opens the
// rewards popup for that event and the first prize; between events the chain opens the popup
// itself, with an empty event. The claim of a held event enters the player and shows the
// event's bucket (new rows, medals), synced once per interval; back goes home, where the
// sprint races button of the entered player shows the event's screen again.
TEST(ProgramSprintHomeChain, APendingPrizeOnArrivalOpensTheRewardsPopupThroughTheEventScreenOrAlone) {
    const SprintArrivalCase cases[] = {{"event-held", false}, {"between-events", true}};
    for (const SprintArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SprintArrivalRun run = PlaySprintArrival(c);
        ASSERT_TRUE(run.synced);
        ASSERT_TRUE(run.popupShown) << run.chainLog;
        EXPECT_TRUE(run.popupPrizeIsTheFirst);
        if (!c.betweenEvents) {
            EXPECT_EQ(run.screenAfterArrival, "WeeklyRacesScreen") << run.chainLog;
            EXPECT_NE(run.chainLog.find("went to WeeklyRacesScreen"), std::string::npos) << run.chainLog;
            EXPECT_TRUE(run.popupModelIsTheEvent);
            EXPECT_EQ(run.eventScreenPopups, 1);
            EXPECT_EQ(run.goalAtArrival, "500");  // series 2's step
            EXPECT_EQ(run.filledAtArrival, std::vector<bool>(5, false)) << "not entered yet: no bucket";
            EXPECT_EQ(run.registrations, 1u);
            EXPECT_EQ(run.screenAfterClaim, "WeeklyRacesScreen");
            EXPECT_TRUE(run.eventScreenHasTheEvent);
            ASSERT_EQ(run.rows.size(), 5u);
            for (size_t i = 0; i < run.rows.size(); ++i) {
                EXPECT_EQ(run.rows[i].filled, i < 4) << i;
                EXPECT_EQ(run.rows[i].isNew, i < 4) << i << ": the first showing marks every row new";
            }
            EXPECT_EQ(run.rowNames[1], "Bot 1");
            EXPECT_EQ(run.rowNames[4], "");
            EXPECT_EQ(run.medals, std::vector<bool>(3, true));
            EXPECT_TRUE(run.initialAnimationPlayed);
            EXPECT_EQ(run.syncsBefore, 0u);
            EXPECT_EQ(run.syncsAfter, 1u);
            EXPECT_EQ(run.screenSyncs, 1);
            EXPECT_EQ(run.screenAfterBack, "HomeScreen");
            EXPECT_FALSE(run.popupAfterBack);
            EXPECT_EQ(run.screenAfterHomeButton, "WeeklyRacesScreen") << "the entered player's home button";
            EXPECT_TRUE(run.homeButtonShowsTheEvent);
        } else {
            EXPECT_EQ(run.screenAfterArrival, "HomeScreen") << run.chainLog;
            EXPECT_NE(run.chainLog.find("opened WeeklyRacesRewardPopup"), std::string::npos) << run.chainLog;
            EXPECT_EQ(run.popupEventId, base::Guid::Empty.ToString()) << "a new empty event";
            // No event to enter after the claim: the popup only closes.
            EXPECT_EQ(run.registrations, 0u);
            EXPECT_EQ(run.screenAfterClaim, "HomeScreen");
        }
    }
}

}  // namespace
}  // namespace pitlune::client
