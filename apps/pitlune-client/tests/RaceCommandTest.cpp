// `pitlune-client race` end to end, in virtual time against the in-process fixture backend and
// race server host: the screens in order from matchmaking to the debrief, every scripted command
// applied once by the server race (the run compares the server's latest nonces and pit stops),
// the race stepped once a step period, the fixture's winnings, and HUD captures whose tyre icons
// show their compounds' colours. The same over an impaired mobile link; the script's errors; and
// the exits on failure (a refused search, a screen past its limit, a link cut mid-race).

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "apps/pitlune-client/RaceRun.h"
#include "apps/pitlune-client/testing/EmbeddedRaceFaults.h"
#include "features/race/module/TrackLoaderRow.h"
#include "foundation/EventRouter.h"
#include "race/live/scene/RaceManager.h"
#include "engine/ui/Png.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "testing/backend/FixtureBackend.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <regex>
#include <sstream>

namespace pitlune::client {
namespace {

struct RaceOutput {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::stringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
};

RaceOutput PlayRace(RaceProgramOptions options) {
    options.virtualTime = true;
    std::ostringstream out, err;
    RaceOutput result;
    result.code = RunRace(options, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::vector<std::string> Screens(const RaceOutput& output) {
    std::vector<std::string> screens;
    for (const auto& line : output.Lines("screen: ")) screens.push_back(line.substr(8, line.find(' ', 8) - 8));
    return screens;
}

const std::vector<std::string> k_flow = {"MatchmakingScreen", "TrackLoadingScreen", "QualifyingScreen",   "RaceScreen",
                                         "RaceFinishedScreen", "RaceFinishedTransitionScreen", "RaceWinningsScreen", "DebriefScreen",
                                         "RaceWinningsScreen", "HomeScreen"};

// Which script a run played: the built-in one (with the driver panels' focus taps and the
// rankings popup) or ScriptWithoutDrs's (neither).
enum class DuelScript { BuiltIn, WithoutDrs };

// `drsOpened`: the run's race brings the player's first car within DRS range (k_drsSeed): the
// script's DRS tap goes out once, for driver 0, and the server's car opens DRS after it. Elsewhere the tap is only sent when the HUD shows DRS ready, and is left out here.
// A tap the script holds must show its lines; a script without it must show none.
void ExpectWholeDuel(const RaceOutput& run, bool local = false, bool drsOpened = false, DuelScript script = DuelScript::BuiltIn) {
    const bool builtIn = script == DuelScript::BuiltIn;
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(Screens(run), k_flow);
    // Each command once, in the script's order, with rising nonces.
    const auto commands = run.Lines("command: Cmd");
    std::vector<std::string> names;
    for (const auto& line : commands) {
        std::string name = line.substr(9, line.find(' ', 9) - 9);
        // DRS and the boost are sent only where the race allows them (checked by their tests).
        if (name != "CmdTryOpenDrs" && name != "CmdSetBoost") names.push_back(std::move(name));
    }
    if (drsOpened) {
        EXPECT_EQ(run.Lines("command: CmdTryOpenDrs driver 0").size(), 1u) << run.out;
        EXPECT_TRUE(run.Lines("command: DRS driver").empty()) << "the player's car carries DRS";
        EXPECT_EQ(run.Lines("server: driver 0 opened DRS after the tap").size(), 1u) << run.out;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CmdSetStartingTyres", "CmdSetStartingTyres", "CmdPlayerSetReadyUp",
                                               "CmdSetDrivingStyle", "CmdSetDrivingStyle", "CmdSetPitState",
                                               "CmdSetPitState", "CmdSendEmote"}));
    EXPECT_EQ(run.Lines("server: driver 0 nonces tyres 1 style 3 pit 5, pit stops 1").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines("server: driver 1 nonces tyres 2 style 4 pit 6, pit stops 1").size(), 1u) << run.out;
    // The winnings are the fixture's: its win payment for a player win, nothing otherwise.
    const auto finish = run.Lines("finish: ");
    const auto winnings = run.Lines("winnings: ");
    ASSERT_EQ(finish.size(), 1u);
    ASSERT_EQ(winnings.size(), 1u);
    const bool won = finish[0].rfind("finish: PlayerWon", 0) == 0;
    // A local match's winnings are made on the phone: nothing.
    const int64_t expected = won && !local ? pitlune::testing::FixtureBackend::kRaceWinSoftCurrency : 0;
    EXPECT_EQ(winnings[0].rfind("winnings: currency change " + std::to_string(expected) + ",", 0), 0u) << winnings[0];
    // The crate's label shows exactly when the round-up won one.
    std::smatch crates;
    ASSERT_TRUE(std::regex_search(winnings[0], crates, std::regex(R"(, crates (\d+),)"))) << winnings[0];
    EXPECT_EQ(winnings[0].find(", crate \"") != std::string::npos, crates[1].str() != "0") << winnings[0];
    // The matchmaking screen's search asked a duel of the series' stake: the backend received the
    // duel's matchmake request (a local match asks the phone's own race host, not the backend).
    EXPECT_EQ(run.Lines("matchmaking: search ").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines(std::string("matchmaking: search Duel, backend requests ") + (local ? "0" : "1") + ", wager 100 pot 200").size(), 1u)
        << run.out;
    EXPECT_EQ(run.Lines("debrief best laps: 1.").size(), 1u);
    // The finished screen: the standings with the player's team, the ambience stopped at the end
    // of its countdown, the winner's music only on a win, continue tapped once it showed.
    const auto standings = run.Lines("standings: 1.");
    ASSERT_EQ(standings.size(), 1u) << run.out;
    EXPECT_NE(standings[0].find("* "), std::string::npos) << standings[0];
    EXPECT_NE(standings[0].find(" PTS"), std::string::npos) << standings[0];
    EXPECT_EQ(run.Lines("audio: ambience stopped").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines("audio: music Race_Won").size(), won ? 1u : 0u) << run.out;
    EXPECT_EQ(run.Lines("command: ContinueToNextScreen (countdown 0)").size(), 1u) << run.out;
    // The debrief's Drivers tab: four drivers, each with five stats.
    const auto drivers = run.Lines("debrief drivers: power ");
    ASSERT_EQ(drivers.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_match(drivers[0], std::regex(R"(debrief drivers: power \S+ vs \S+;( [^,|]+( \d+\*?){5}(,| \||$)){4})")))
        << drivers[0];
    // The built-in script's driver panel taps move the race's focus to driver 1 and back.
    EXPECT_EQ(run.Lines("command: SelectDriver 1: selected driver 1").size(), builtIn ? 1u : 0u) << run.out;
    EXPECT_EQ(run.Lines("command: SelectDriver 0: selected driver 0").size(), builtIn ? 1u : 0u) << run.out;
    EXPECT_EQ(run.Lines("command: SelectDriver").size(), builtIn ? 2u : 0u) << run.out;
    // The Cars tab (both scripts tap it): each side's six stats, the pit-stop time in seconds.
    const auto cars = run.Lines("debrief cars: power ");
    EXPECT_EQ(run.Lines("command: debrief tab Cars").size(), 1u) << run.out;
    ASSERT_EQ(cars.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_match(cars[0], std::regex(R"(debrief cars: power -?\d+ vs -?\d+;( (\| )?(player|rival) parts [0-6],( -?\d+(\.\d\ds)?\*?){6}){2})")))
        << cars[0];
    // The race scene's TrackSet reaches the program once, as the track loads.
    EXPECT_EQ(run.Lines("race scene: track set").size(), 1u) << run.out;
    // The built-in script opens the rankings popup once, shows its teams tab and closes it: a row
    // per team with the player's among them.
    const auto rankings = run.Lines("rankings popup: tab teams, ");
    EXPECT_EQ(run.Lines("command: rankings popup Open").size(), builtIn ? 1u : 0u) << run.out;
    ASSERT_EQ(rankings.size(), builtIn ? 1u : 0u) << run.out;
    if (builtIn) {
        EXPECT_NE(rankings[0].find("*"), std::string::npos) << rankings[0];
    }
    EXPECT_FALSE(run.Lines("lap 1:").empty());
    // The race is stepped once a step period of the frames' time, however the run is composed: on
    // the booted game, the engine's own fixed steps on the real clock must not step it as well. A
    // local race host ticks once after each step.
    const auto steps = run.Lines("race steps: ");
    ASSERT_EQ(steps.size(), 1u) << run.out;
    const std::regex stepLine(R"(race steps: (\d+) in (\d+) periods(, local race host ticks (\d+))?)");
    std::smatch stepped;
    ASSERT_TRUE(std::regex_match(steps[0], stepped, stepLine)) << steps[0];
    const double periods = std::stod(stepped[2].str());
    EXPECT_GT(periods, 1000.0) << steps[0];
    EXPECT_NEAR(std::stod(stepped[1].str()), periods, 1.0) << steps[0];
    ASSERT_EQ(stepped[3].matched, local) << steps[0];
    if (local) {
        EXPECT_NEAR(std::stod(stepped[4].str()), periods, 2.0) << steps[0];
    }
}

// Plays the run with a HUD capture every 600 fixed steps into a folder of its own; each capture
// reads back at the capture's width, each driver's tyre icon in its compound's palette colour.
RaceOutput PlayRaceWithCaptures(RaceProgramOptions options, const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("pitlune-race-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    options.pngEvery = 600;
    options.pngDir = dir.string();
    RaceOutput run = PlayRace(options);
    const auto captures = run.Lines("capture: ");
    EXPECT_FALSE(captures.empty()) << tag << ": no capture\n" << run.out;
    const std::regex line(R"(capture: (\S+) driver0 (\w+) driver1 (\w+))");
    const std::map<std::string, ETyreType> tyres = {
        {"Soft", ETyreType::Soft}, {"Medium", ETyreType::Medium}, {"Hard", ETyreType::Hard}, {"Wet", ETyreType::Wet}};
    for (const auto& capture : captures) {
        std::smatch match;
        if (!std::regex_match(capture, match, line)) {
            ADD_FAILURE() << tag << ": " << capture;
            continue;
        }
        std::string error;
        const auto image = kiln::ReadPng(match[1].str(), &error);
        if (!image) {
            ADD_FAILURE() << tag << ": " << error;
            continue;
        }
        EXPECT_EQ(image->width, hud::k_captureWidth) << tag;
        for (int32_t d = 0; d < 2; ++d) {
            const auto colour = hud::HudPalette().TyreColor(tyres.at(match[2 + d].str()));
            const auto [x, y] = hud::TyreIconCentre(d);
            const auto pixel = image->At(x, y);
            EXPECT_NEAR(pixel.r, colour.r * 255.0f, 1.0f) << tag << ": " << capture;
            EXPECT_NEAR(pixel.g, colour.g * 255.0f, 1.0f) << tag << ": " << capture;
            EXPECT_NEAR(pixel.b, colour.b * 255.0f, 1.0f) << tag << ": " << capture;
        }
    }
    std::filesystem::remove_all(dir);
    return run;
}

// A script of taps written to a file of the run's own (the caller removes it).
std::filesystem::path ScriptFile(const std::string& tag, const std::string& script) {
    const auto file = std::filesystem::temp_directory_path() / ("pitlune-race-" + tag + "-" + std::to_string(::getpid()));
    std::ofstream(file) << script;
    return file;
}

// The built-in script less its DRS tap and its boost, for the runs that check other things on
// the default seed (DRS and the boost have their own cases). `qualifying` is tapped before the
// ready-up.
std::filesystem::path ScriptWithoutDrs(const std::string& tag, const std::string& qualifying = "") {
    return ScriptFile(tag, "QualifyingScreen QualifyingScreen/Driver0/Tyre/Medium\nQualifyingScreen QualifyingScreen/Driver1/Tyre/Hard\n" +
           qualifying + "QualifyingScreen QualifyingScreen/Ready\ntime 5 RaceScreen/Driver0/Style/Attack\n"
           "time 6 RaceScreen/Driver1/Style/Conserve\ntime 8 RaceScreen/Driver0/Pit/Hard\n"
           "time 9 RaceScreen/Driver1/Pit/Medium\ntime 12 RaceScreen/Chat/Emote1\n"
           "RaceFinishedScreen RaceFinishedScreen/Continue\n"
           "RaceWinningsScreen RaceWinningsScreen/Skip\nRaceWinningsScreen RaceWinningsScreen/Debrief\n"
           "DebriefScreen DebriefScreen/Drivers\nDebriefScreen DebriefScreen/Cars\nDebriefScreen DebriefScreen/Back\n"
           "RaceWinningsScreen RaceWinningsScreen/Continue\n");
}

// The race server's host races each run's seed, with the player's cards at the levels the
// booted game holds. DRS opens from lap 2 within a second of the car ahead: seed 6's race keeps
// the player's first car that close after its pit stop, over a plain link and over the impaired
// one; on a seed that leaves it further back, as 7's does, the built-in script's DRS tap never
// becomes possible and is passed over with a note at the finish.
constexpr int32_t k_drsSeed = 6;

TEST(RaceCommandTest, AWholeDuelFromMatchmakingToTheDebriefWithCaptures) {
    RaceProgramOptions options;
    options.seed = k_drsSeed;
    ExpectWholeDuel(PlayRaceWithCaptures(options, "remote"), false, true);
}

// A race that never brings the player's car within DRS range still plays to the debrief: the
// built-in script's DRS tap is passed over at the finish with its note and never sent.
TEST(RaceCommandTest, ADrsTapNeverInRangeIsPassedOverAtTheFinish) {
    RaceProgramOptions options;
    options.seed = 7;
    const RaceOutput run = PlayRace(options);
    ExpectWholeDuel(run);
    EXPECT_EQ(run.Lines("command: DRS driver 0: never in range before the finish, not tapped").size(), 1u) << run.out;
    EXPECT_TRUE(run.Lines("command: CmdTryOpenDrs").empty()) << run.out;
}

// Seed 15 brings the player's first car into DRS reach only for the last moments before it
// crosses the finish: the HUD shows DRS ready from the server's last state, the tap goes out, and
// the server's car is no longer ready when it arrives. The server keeps DRS closed, as it should;
// the run says so and still ends well. (Should the tap come a frame earlier, the car opens.)
TEST(RaceCommandTest, ADrsTapInTheWindowsLastFramesIsKeptClosedAndTheRunSaysSo) {
    RaceProgramOptions options;
    options.seed = 15;
    const RaceOutput run = PlayRace(options);
    ExpectWholeDuel(run);
    EXPECT_EQ(run.Lines("command: CmdTryOpenDrs driver 0").size(), 1u) << run.out;
    const auto opened = run.Lines("server: driver 0 opened DRS after the tap");
    const auto closed = run.Lines("server: driver 0 was no longer DRS-ready when the tap arrived");
    EXPECT_EQ(opened.size() + closed.size(), 1u) << run.out;
    const auto notes = run.Lines("command: DRS driver 0: the server's car was no longer DRS-ready when the tap reached it (");
    ASSERT_EQ(notes.size(), closed.size()) << run.out;
    for (const std::string& note : notes) {
        std::smatch gap;
        ASSERT_TRUE(std::regex_search(note, gap, std::regex(R"(\((\d+) ms after it was last ready\), kept closed$)"))) << note;
        EXPECT_LE(std::stoi(gap[1].str()), 500) << note;
    }
}

TEST(RaceCommandTest, AWholeDuelOverAnImpairedMobileLink) {
    RaceProgramOptions options;
    options.impairMobile = true;
    options.seed = k_drsSeed;
    ExpectWholeDuel(PlayRaceWithCaptures(options, "mobile"), false, true);
}

// Booted as the program boots, the duel goes through the game's matchmaking row and `Game.Race`;
// the round-up's reply reaches the game's session: its balance moves by the printed winnings and
// it names the match the race server reported.
TEST(RaceCommandTest, AWholeDuelThroughTheBootedGameReachesTheSessionsBalance) {
    RaceProgramOptions options;
    options.boot = true;
    const auto file = ScriptWithoutDrs("booted");
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    ExpectWholeDuel(run, false, false, DuelScript::WithoutDrs);
    EXPECT_EQ(run.Lines("first screen: HomeScreen").size(), 1u) << run.out;
    const auto sessions = run.Lines("session: soft currency ");
    ASSERT_EQ(sessions.size(), 2u) << run.out;
    const std::regex session(R"(session: soft currency (-?\d+), last match (\S*), last race (\S+))");
    std::smatch before, after;
    ASSERT_TRUE(std::regex_match(sessions[0], before, session)) << sessions[0];
    ASSERT_TRUE(std::regex_match(sessions[1], after, session)) << sessions[1];
    const auto winnings = run.Lines("winnings: currency change ");
    ASSERT_EQ(winnings.size(), 1u);
    const int64_t change = std::stoll(winnings[0].substr(std::string("winnings: currency change ").size()));
    EXPECT_EQ(std::stoll(after[1].str()), std::stoll(before[1].str()) + change) << run.out;
    EXPECT_FALSE(after[2].str().empty()) << "the round-up names the reported match";
    EXPECT_NE(after[2].str(), before[2].str());
    // The winnings keep the race's outcome in the session, which the home screen's chain reads.
    EXPECT_EQ(before[3].str(), "none");
    const auto finish = run.Lines("finish: ");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(after[3].str(), finish[0].rfind("finish: PlayerWon", 0) == 0 ? "PlayerWon" : "RivalWon") << run.out;
    // The booted game runs on the virtual clock: its search (its requests and the waits between
    // them) spends game time only between the requests, held while each is on its way, so it stays
    // well inside the matchmaking screen's 90 s however fast the frames go or slow the machine is.
    const auto loading = run.Lines("screen: TrackLoadingScreen (t=");
    ASSERT_EQ(loading.size(), 1u) << run.out;
    const double searched = std::stod(loading[0].substr(std::string("screen: TrackLoadingScreen (t=").size()));
    EXPECT_LT(searched, 30.0) << loading[0];
    // The matchmaking screen showed both sides' team scores from the game's cards (the fixture
    // player's active loadout holds no scoring cards; the rival's race loadout does).
    const auto scores = run.Lines("matchmaking: team scores ");
    ASSERT_EQ(scores.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_match(scores[0], std::regex(R"(matchmaking: team scores \d+ vs [1-9]\d*)"))) << scores[0];
    // Each side's club and recent medals as the screen showed them, from the game's profiles and
    // medal manager: the fixture's player is in no club and the sync names none of the past three
    // race weekends, so the player's side shows the medal manager's three fallback places (no
    // medal art ships: each drawn without a sprite); the race server's rival has no club.
    EXPECT_EQ(run.Lines("matchmaking: player club none, medals 3 - - -").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines("matchmaking: rival club none, medals 0").size(), 1u) << run.out;
    // The fixture's round-up gave the player a crate, which the sync lists too: the winnings show
    // it as the one crate won, its label naming it only after a win (the fixture's player, with no
    // scoring cards, loses to the race server's rival).
    EXPECT_NE(winnings[0].find(", crates 1,"), std::string::npos) << winnings[0];
    const bool playerWon = finish[0].rfind("finish: PlayerWon", 0) == 0;
    std::smatch label;
    const std::regex crateLabel(", crate \"([^\"]*)\"");
    ASSERT_TRUE(std::regex_search(winnings[0], label, crateLabel)) << winnings[0];
    EXPECT_EQ(label[1].str().empty(), !playerWon) << winnings[0];
    // The debrief's Drivers tab shows the game's cards of the loadouts' drivers and the power levels,
    // with each column's best highlighted.
    const auto drivers = run.Lines("debrief drivers: power ");
    ASSERT_EQ(drivers.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_search(drivers[0], std::regex(R"(^debrief drivers: power \d+ vs [1-9]\d*; [A-Z]\. )"))) << drivers[0];
    EXPECT_EQ(drivers[0].find(" - "), std::string::npos) << "every slot shows its driver's card: " << drivers[0];
    EXPECT_NE(drivers[0].find('*'), std::string::npos) << drivers[0];
    // The Cars tab: both sides' six parts from the game's cards, the power levels of the winnings.
    const auto cars = run.Lines("debrief cars: power ");
    ASSERT_EQ(cars.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_search(cars[0], std::regex(R"(^debrief cars: power \d+ vs [1-9]\d*; player parts 6,.* \| rival parts 6,)")))
        << cars[0];
    // The game's commentary reached the race screen's commentary overlay.
    const auto commentary = run.Lines("hud: commentary lines ");
    ASSERT_EQ(commentary.size(), 1u) << run.out;
    EXPECT_GT(std::stoi(commentary[0].substr(std::string("hud: commentary lines ").size())), 0) << commentary[0];
}

// On the booted game the qualifying screen's driver panels show each driver's card, and the
// first panel's boost button opens the boost popup over the game's cards. The popup lists the
// boost the player's deck holds (the fixture's store sells it, without which the cards list
// none); its equip tap sends CmdSetBoost once and the server race's car carries that boost (the
// run exits 1 otherwise). The rival's boost, which the server reports, is one the cards know.
TEST(RaceCommandTest, TheBootedGamesDriverPanelsShowTheCardsAndOpenTheBoostPopup) {
    RaceProgramOptions options;
    options.boot = true;
    const auto file =
        ScriptWithoutDrs("booted-boost", "QualifyingScreen QualifyingScreen/Driver0/Boost\nQualifyingScreen QualifyingScreen/BoostPopup/EquipFirst\n");
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    ExpectWholeDuel(run, false, false, DuelScript::WithoutDrs);
    EXPECT_EQ(run.Lines("popup: EquipBoostPopup open").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines("popup: EquipBoostPopup closed").size(), 1u) << run.out;
    const auto popup = run.Lines("command: boost popup driver 0: ");
    ASSERT_EQ(popup.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_match(popup[0], std::regex(R"(command: boost popup driver 0: [1-9]\d* owned boosts listed)"))) << popup[0];
    const auto equips = run.Lines("command: CmdSetBoost driver 0 ");
    ASSERT_EQ(equips.size(), 1u) << run.out;
    std::smatch guid;
    ASSERT_TRUE(std::regex_search(equips[0], guid, std::regex(R"(^command: CmdSetBoost driver 0 ([0-9a-fA-F-]{36}) \(highest nonce \d+\)$)")))
        << equips[0];
    EXPECT_EQ(run.Lines("server: driver 0 boost " + guid[1].str()).size(), 1u) << run.out;
    EXPECT_TRUE(run.Lines("command: CmdSetBoost driver 1").empty()) << run.out;
    EXPECT_TRUE(run.Lines("server: driver 1 boost").empty()) << run.out;
    // Neither the equip nor the server's report of the rival's boost names a boost the cards
    // cannot find or whose stats they cannot read.
    for (const char* fault : {"Failed to find boost with GUID", "not a known boost", "is not a valid boost tier"})
        EXPECT_EQ(run.out.find(fault), std::string::npos) << fault << "\n" << run.out;
    EXPECT_FALSE(run.Lines("log: [MatchMakingManager] UpdateOpponentBoosts").empty()) << "the server reports the rival's boost";
    // Both panels name their driver with the card's level and rarity (the booted game's cards),
    // the first with its boost on; the result rows showed the qualified cars.
    const auto panels = run.Lines("qualifying panels: ");
    ASSERT_EQ(panels.size(), 1u) << run.out;
    EXPECT_TRUE(std::regex_match(panels[0], std::regex(R"(qualifying panels: driver0 \S.* level \d+ rarity (shown|legendary) .* boost (?!none)\S.*; )"
                                                       R"(driver1 \S.* level \d+ rarity (shown|legendary) .* boost none tyres.*; result rows shown [1-4])")))
        << panels[0];
}

TEST(RaceCommandTest, AWholeDuelAgainstTheLocalRaceHost) {
    RaceProgramOptions options;
    options.local = true;
    const RaceOutput run = PlayRaceWithCaptures(options, "local");
    ExpectWholeDuel(run, true);
    EXPECT_NE(run.out.find("the local race host in-process"), std::string::npos);
}

// Booted, a local duel plays on the game's own local race host (`Game.FakeServer`), which the
// run reads for the server's side of each command; the boost equipped in qualifying is one of
// the player's boosts the local race was made with, so its car carries it.
TEST(RaceCommandTest, AWholeDuelAgainstTheBootedGamesLocalRaceHost) {
    const auto file = ScriptWithoutDrs("local", "QualifyingScreen QualifyingScreen/Driver0/Boost\n"
                                                "QualifyingScreen QualifyingScreen/BoostPopup/EquipFirst\n");
    RaceProgramOptions options;
    options.boot = true;
    options.local = true;
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    ExpectWholeDuel(run, true, false, DuelScript::WithoutDrs);
    EXPECT_EQ(run.Lines("first screen: HomeScreen").size(), 1u) << run.out;
    EXPECT_TRUE(run.Lines("request: POST api/game/matchmake").empty()) << "a local match asks no backend";
    const auto sent = run.Lines("command: CmdSetBoost driver 0 ");
    ASSERT_EQ(sent.size(), 1u) << run.out;
    const auto carried = run.Lines("server: driver 0 boost ");
    ASSERT_EQ(carried.size(), 1u) << run.out;
    EXPECT_NE(sent[0].find(carried[0].substr(std::string("server: driver 0 boost ").size())), std::string::npos) << run.out;
}

TEST(RaceCommandTest, ARefusedSearchEndsWithExitOneNamingTheMatchmakingScreen) {
    RaceProgramOptions options;
    options.scripts = {{"api/game/matchmake", 503}};
    const RaceOutput run = PlayRace(options);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("race failed: MatchmakingScreen: the search failed"), std::string::npos) << run.out;
}

// The phone's link to the race server is cut both ways on the race's second lap: the phone's
// session goes silent, the match counts as disconnected, and the run ends there with exit 1
// naming the race screen and the disconnection, on the command's own composition and on the
// booted game's matchmaking row alike.
TEST(RaceCommandTest, ALinkCutMidRaceEndsWithExitOneNamingTheRaceScreenAndTheDisconnection) {
    struct Case {
        const char* name;
        bool boot;
    };
    for (const Case& c : {Case{"own composition", false}, Case{"booted game", true}}) {
        SCOPED_TRACE(c.name);
        const auto file = ScriptFile(std::string("cut-") + (c.boot ? "booted" : "own"), "QualifyingScreen QualifyingScreen/Ready\n");
        RaceProgramOptions options;
        options.laps = 2;
        options.boot = c.boot;
        options.inputFile = file.string();
        const ScopedEmbeddedRaceFaults faults(EmbeddedRaceFaults{.dropLinkAfterLap = 1});
        const RaceOutput run = PlayRace(options);
        std::filesystem::remove(file);
        EXPECT_EQ(run.code, 1) << run.out << run.err;
        const std::string text = run.out + run.err;
        const auto cut = text.find("link: cut on lap 2 ");
        const auto failed = text.find("race failed: RaceScreen: disconnected from the match");
        ASSERT_NE(cut, std::string::npos) << "the race reached its second lap: " << run.out;
        ASSERT_NE(failed, std::string::npos) << run.out << run.err;
        EXPECT_LT(cut, failed);
        // The run stops on the race screen: the race never finished, nothing followed.
        EXPECT_EQ(Screens(run), (std::vector<std::string>{"MatchmakingScreen", "TrackLoadingScreen", "QualifyingScreen", "RaceScreen"}));
        EXPECT_TRUE(run.Lines("finish: ").empty()) << run.out;
    }
}

TEST(RaceCommandTest, ARoundupThatNeverSucceedsShowsEmptyWinningsAndContinueStillEndsTheMatch) {
    RaceProgramOptions options;
    options.seed = k_drsSeed;
    for (int i = 0; i < 12; ++i) options.scripts.emplace_back("api/game/raceroundup_v2", 500);
    const RaceOutput run = PlayRace(options);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.Lines("winnings: currency change 0, crates 0, rewards 0").size(), 1u) << run.out;
    EXPECT_EQ(Screens(run), k_flow);
}

// A screen the script never leaves: the finished screen's Continue is never tapped, so the run
// ends with exit 1 naming the screen and its limit, in game time.
TEST(RaceCommandTest, AScreenOutstayingItsLimitEndsWithExitOneNamingTheScreen) {
    const auto file = ScriptFile("stuck", "QualifyingScreen QualifyingScreen/Ready\n");
    RaceProgramOptions options;
    options.laps = 1;
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.Lines("race failed: RaceFinishedScreen: no progress within 60 s").size(), 1u) << run.out;
    EXPECT_NE(run.err.find("RaceFinishedScreen: no progress within 60 s"), std::string::npos) << run.err;
}

TEST(RaceCommandTest, ScriptErrorsNameTheirLine) {
    std::string error;
    EXPECT_FALSE(ParseScript("QualifyingScreen QualifyingScreen/Ready\nRaceScreen RaceScreen/Driver2/DRS\n", error));
    EXPECT_EQ(error, "line 2: no such button: RaceScreen/Driver2/DRS");
    EXPECT_FALSE(ParseScript("lap x RaceScreen/Driver0/DRS\n", error));
    EXPECT_EQ(error.rfind("line 1: expected a whole lap number", 0), 0u) << error;
    EXPECT_FALSE(ParseScript("lap 2 QualifyingScreen/Ready\n", error));
    EXPECT_FALSE(ParseScript("RaceScreen QualifyingScreen/Ready\n", error));
    EXPECT_FALSE(ParseScript("NoScreen NoScreen/Ready\n", error));
    const auto taps = ParseScript("# a comment\n\ntime 3.5 RaceScreen/Chat/Emote2  # trailing\n", error);
    ASSERT_TRUE(taps);
    ASSERT_EQ(taps->size(), 1u);
    EXPECT_FLOAT_EQ((*taps)[0].raceTime, 3.5f);
    // The driver panels' boost buttons and the boost popup's equip are qualifying taps only.
    EXPECT_TRUE(ParseScript("QualifyingScreen QualifyingScreen/Driver1/Boost\nQualifyingScreen QualifyingScreen/BoostPopup/EquipFirst\n", error));
    EXPECT_FALSE(ParseScript("QualifyingScreen QualifyingScreen/Driver2/Boost\n", error));
    EXPECT_FALSE(ParseScript("time 3 QualifyingScreen/BoostPopup/EquipFirst\n", error));
    EXPECT_EQ(BuiltInScript().size(), 23u);
}

// Each button path a script may tap names the game's control of the same tap: the built-in
// script's, the tests' and the rest of each kind; a path no game control answers names none.
TEST(RaceCommandTest, ScriptButtonsNameTheGamesControls) {
    const std::vector<std::pair<std::string, std::string>> cases = {  // the game's taps, ";" between
        {"MatchmakingScreen/Leave", "MatchmakingScreen/Leave"},
        {"QualifyingScreen/Driver0/Tyre/Medium", "QualifyingScreen/Driver0Medium"},
        {"QualifyingScreen/Driver1/Tyre/Hard", "QualifyingScreen/Driver1Hard"},
        {"QualifyingScreen/Driver1/Tyre/Soft", "QualifyingScreen/Driver1Soft"},
        {"QualifyingScreen/Driver0/Tyre/Wet", "QualifyingScreen/Driver0Wet"},
        {"QualifyingScreen/Driver0/Boost", "QualifyingScreen/Driver0Boost"},
        {"QualifyingScreen/Driver1/Boost", "QualifyingScreen/Driver1Boost"},
        {"QualifyingScreen/BoostPopup/EquipFirst", "EquipBoostPopup/EquipFirst"},
        {"QualifyingScreen/Ready", "QualifyingScreen/Ready"},
        {"QualifyingScreen/CancelReady", "QualifyingScreen/CancelReady"},
        {"RaceScreen/Driver0/Style/Attack", "RaceScreen/Driver0Attack"},
        {"RaceScreen/Driver1/Style/Conserve", "RaceScreen/Driver1Conserve"},
        {"RaceScreen/Driver1/Style/Neutral", "RaceScreen/Driver1Neutral"},
        {"RaceScreen/Driver0/Pit/Hard", "RaceScreen/Driver0PitHard"},
        {"RaceScreen/Driver1/Pit/Medium", "RaceScreen/Driver1PitMedium"},
        {"RaceScreen/Driver0/Pit/Soft", "RaceScreen/Driver0PitSoft"},
        {"RaceScreen/Driver1/Pit/Wet", "RaceScreen/Driver1PitWet"},
        {"RaceScreen/Driver0/DRS", "RaceScreen/Driver0DRS"},
        {"RaceScreen/Driver1/Select", "RaceScreen/Driver1Select"},
        {"RaceScreen/Driver0/Select", "RaceScreen/Driver0Select"},
        {"RaceScreen/TrackView", "RaceScreen/TrackView"},
        {"RaceScreen/Chat/Emote1", "RaceScreen/EmotePanel;RaceScreen/Emote1"},
        {"RaceScreen/Chat/Emote2", "RaceScreen/EmotePanel;RaceScreen/Emote2"},
        {"RaceScreen/Chat/Emote35", "RaceScreen/EmotePanel;RaceScreen/Emote35"},
        {"RaceScreen/Rankings/Open", "RaceScreen/RankingsButton"},
        {"RaceScreen/Rankings/Teams", "RankingPopup/Teams"},
        {"RaceScreen/Rankings/Drivers", "RankingPopup/Drivers"},
        {"RaceScreen/Rankings/Close", "RankingPopup/Close"},
        {"RaceScreen/Forfeit/Open", "RaceScreen/Forfeit"},
        {"RaceScreen/Forfeit/Confirm", "RaceForfeitPopup/Confirm"},
        {"RaceFinishedScreen/Continue", "RaceFinishedScreen/Continue"},
        {"RaceWinningsScreen/Skip", "RaceWinningsScreen/Skip"},
        {"RaceWinningsScreen/Debrief", "RaceWinningsScreen/Debrief"},
        {"RaceWinningsScreen/Continue", "RaceWinningsScreen/Continue"},
        {"DebriefScreen/Strategy", "DebriefScreen/Strategy"},
        {"DebriefScreen/Drivers", "DebriefScreen/Drivers"},
        {"DebriefScreen/Cars", "DebriefScreen/Cars"},
        {"DebriefScreen/Back", "DebriefScreen/Back"},
        // No game control: a third driver, an emote code without a button, a code past a byte,
        // no code, a code with a leading zero, an unknown compound, a path cut short or run on, a button of another screen.
        {"RaceScreen/Driver2/DRS", ""},
        {"RaceScreen/Driver7/DRS", ""},
        {"RaceScreen/Chat/Emote7", ""},
        {"RaceScreen/Chat/Emote256", ""},
        {"RaceScreen/Chat/Emote", ""},
        {"RaceScreen/Chat/Emote01", ""},
        {"RaceScreen/Driver0/Pit/Slick", ""},
        {"QualifyingScreen/Driver0/Tyre", ""},
        {"QualifyingScreen/Ready/Now", ""},
        {"RaceScreen/Ready", ""},
        {"RaceWinningsScreen/ContinueButton", ""},
    };
    for (const auto& [script, game] : cases) {
        std::string taps;
        for (const std::string& tap : GameControlTaps(script)) taps += (taps.empty() ? "" : ";") + tap;
        EXPECT_EQ(taps, game) << script;
    }
    for (const ScriptedTap& tap : BuiltInScript()) EXPECT_FALSE(GameControlTaps(tap.button).empty()) << tap.button;
}

// The back button's forfeit popup shows the series' stakes (the fixture's first series: 10 flags
// lost, shown as the change "-10", and its wager of 100); its confirm ends the race lost, stops
// the ambience, plays the race-ended music and opens the results through the transition screen,
// skipping the finished screen; the debrief and home follow.
TEST(RaceCommandTest, AForfeitFromTheBackButtonGoesThroughTheTransitionToALoss) {
    const auto file = ScriptFile("forfeit", "QualifyingScreen QualifyingScreen/Ready\ntime 6 RaceScreen/Forfeit/Open\n"
                                 "time 6 RaceScreen/Forfeit/Confirm\nRaceWinningsScreen RaceWinningsScreen/Debrief\nDebriefScreen DebriefScreen/Back\n"
                                 "RaceWinningsScreen RaceWinningsScreen/Continue\n");
    RaceProgramOptions options;
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(Screens(run), (std::vector<std::string>{"MatchmakingScreen", "TrackLoadingScreen", "QualifyingScreen", "RaceScreen",
                                                      "RaceFinishedTransitionScreen", "RaceWinningsScreen", "DebriefScreen",
                                                      "RaceWinningsScreen", "HomeScreen"}));
    EXPECT_EQ(run.Lines("forfeit popup: loses flags -10, coins 100, POPUP_FORFEIT_TEXT").size(), 1u) << run.out;
    // The confirm goes out once, after the back button.
    const auto commands = run.Lines("command: ");
    const auto back = std::find(commands.begin(), commands.end(), "command: back button (forfeit popup)");
    ASSERT_NE(back, commands.end()) << run.out;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "command: ForfeitRace"), 1);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "command: ForfeitRace") - back, 1);
    EXPECT_EQ(run.Lines("audio: ambience stopped").size(), 1u) << run.out;
    EXPECT_EQ(run.Lines("audio: music Race_Ended").size(), 1u) << run.out;
    const auto winnings = run.Lines("winnings: ");
    ASSERT_EQ(winnings.size(), 1u) << run.out;
    EXPECT_NE(winnings[0].find("result RivalWon"), std::string::npos) << winnings[0];
}

TEST(RaceCommandTest, AScriptThatCannotBePlayedEndsWithExitOneNamingTheLine) {
    // A pit stop requested on a lap the race never reaches.
    const auto file = ScriptFile("script", "QualifyingScreen QualifyingScreen/Ready\nlap 9 RaceScreen/Driver0/Pit/Soft\n");
    RaceProgramOptions options;
    options.laps = 1;
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("race failed: "), std::string::npos);
    EXPECT_NE(run.out.find("script line 2"), std::string::npos) << run.out;
}

// On the booted game the race scene's hub is the instance while the race runs: the drivers'
// finishes reach the router as their feedback ends and the important finishes (the haptics'
// light impact), the race screen's camera mode reaches the scene's cameras, and after the match's
// unload there is no hub.
TEST(RaceCommandTest, TheBootedGamesRaceSceneHubRoutesTheFinishesUntilTheUnload) {
    struct Heard {
        int endFeedback = 0;
        int importantFinished = 0;
        int withoutHub = 0;
        std::vector<int32_t> finishedDrivers;
    } heard;
    const EventRouter::Handler2 handler([&heard](EventValue event, const EventParameter& payload) {
        if (!QZSimulation::RaceManager::HasInstance()) ++heard.withoutHub;
        if (event == EventValue(MultiplayerEventCode::EndDriverFeedback)) {
            ++heard.endFeedback;
        } else {
            ++heard.importantFinished;
            if (const auto* finished = std::any_cast<std::vector<int32_t>>(&payload); finished != nullptr && finished->size() == 3)
                heard.finishedDrivers.push_back(finished->front());
        }
    });
    const std::vector<EventValue> codes{MultiplayerEventCode::EndDriverFeedback, QZEventCode::ImportantDriverFinished};
    EventRouter::Global().AddHandlerForValues(handler, codes);
    RaceProgramOptions options;
    options.boot = true;
    const auto file = ScriptWithoutDrs("booted-hub");
    options.inputFile = file.string();
    const RaceOutput run = PlayRace(options);
    std::filesystem::remove(file);
    EventRouter::Global().RemoveHandlerForValues(handler, codes);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    // Every car that finished ended its feedback; the player's and the rival's four finished as
    // important ones, each with its driver index, and all while the hub was the instance.
    EXPECT_GE(heard.endFeedback, 4) << run.out;
    EXPECT_EQ(heard.importantFinished, 4) << run.out;
    ASSERT_EQ(heard.finishedDrivers.size(), 4u);
    for (const int32_t driver : heard.finishedDrivers) EXPECT_TRUE(driver == 0 || driver == 1) << driver;
    EXPECT_EQ(heard.withoutHub, 0);
    EXPECT_EQ((run.out + run.err).find("SetCameraMode called too early"), std::string::npos) << run.err;
    // The match's unload takes the hub away with the race scene.
    if (rows::GameTrackLoader* loader = rows::GameTrackLoaderRow()) {
        int unloaded = 0;
        loader->UnloadRaceTrack([&unloaded] { ++unloaded; });
        EXPECT_EQ(unloaded, 1);
    }
    EXPECT_FALSE(QZSimulation::RaceManager::HasInstance());
    EXPECT_EQ(QZSimulation::RaceManager::Instance(), nullptr);
}

}  // namespace
}  // namespace pitlune::client
