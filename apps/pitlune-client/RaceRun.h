#pragma once
// `pitlune-client race`: one duel played headless from the matchmaking screen to the debrief.
// The program boots as `pitlune-client` does (RunComposedClient) to the home screen, then plays
// the duel on the running game from its GoToScreen(MatchmakingScreen): the game's own race flow
// screens (features/race's GameRaceFlow) run the search of the game's series through row 13 (in
// remote mode, or local against the game's local race host with --local), load the track, and
// show qualifying, the race with its HUD, the results, the winnings and the debrief; the run steps
// `Game.Race` every third frame of 11 ms. The race's servers are in-process on loopback
// (testing/EmbeddedRace.cpp: the fixture backend, which the boot logs in to, and the race server's
// host), the phone's datagrams through the UDP impairment proxy with --impair mobile; or a
// running backend (--backend URL). The player's taps come from a script (built in, or --input
// FILE) and go to the game's controls its paths name (GameControlTaps), tapped as a player's. It prints the boot, the screens in order, the matchmaking screen's search (its type
// and the backend's requests of it) and sides, each command with its nonce, the order and gaps
// per lap, the finish, the winnings (with the won crate's label and the power-up marks), the
// balance the game's session holds after them, and the debrief's tables.
// Exit status: 0 on the debrief, 1 naming the step and the reason (a failed boot or search, a
// disconnection, a wait past its limit), 2 for bad arguments.

#include "features/race/module/MatchMakingRow.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/ui/RaceResultPayloads.h"
#include "sim/race/DrsBuff.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QZSimulation {
class FakeServer;
}

namespace pitlune::client {

struct RaceProgramOptions {
    std::string backend = "fixture";  // "fixture" or a URL prefix ending in "/"
    std::string inputFile;            // the taps; empty: the built-in script
    int32_t pngEvery = 0;             // a HUD and a race scene capture every N fixed steps of the race (0: none)
    std::string pngDir;
    std::string circuit = "S01_CrescentPark";
    int32_t laps = 2;
    int32_t seed = 11;
    bool impairMobile = false;
    bool virtualTime = false;
    bool local = false;
    // Kept for the scripts that pass it: every run boots and plays on the running game.
    bool boot = false;
    bool quiet = false;
    // The race scene's wet track mirrors the scene in its captures (off: no reflection), through
    // the planar reflection or (sceneRealtimeReflection) the realtime reflection.
    bool sceneReflections = true;
    bool sceneRealtimeReflection = false;
    // The quality level the race scene draws at: the phone's class, 0 (no reflection, no glows)
    // to 2.
    int32_t sceneQuality = 2;
    // Fixture replies scripted per path before the defaults (a status), in order: a refused
    // search, a round-up that never succeeds.
    std::vector<std::pair<std::string, int32_t>> scripts;
};

// One scripted tap: when (a screen's name, "lap N" of the player's first car, or "time T" of race
// seconds) and the button's path ("RaceScreen/Driver0/Pit/Hard").
struct ScriptedTap {
    enum class When { Screen, Lap, RaceTime };
    When when = When::Screen;
    std::string screen;
    int32_t lap = 0;
    float raceTime = 0.0f;
    std::string button;
    int32_t line = 0;
};
// Reads a script: one tap per line ("SCREEN BUTTON", "lap N BUTTON", "time T BUTTON"); '#' starts
// a comment. An error names the line.
std::optional<std::vector<ScriptedTap>> ParseScript(const std::string& text, std::string& error);
// The built-in script: tyres, the first listed boost on driver 0 (where the game's cards hold
// one), ready, a style change, one pit stop per driver, DRS, an emote, Continue through the
// winnings to the debrief.
std::vector<ScriptedTap> BuiltInScript();
// The game's controls that a script's button path names, as the game's race templates call them,
// tapped in turn ("QualifyingScreen/Driver0/Tyre/Medium" is "QualifyingScreen/Driver0Medium", the
// rankings' tabs and the boost popup's equip are on their popups, an emote is the emote panel's
// button and then the emote's); none for a path no game control answers.
std::vector<std::string> GameControlTaps(const std::string& scriptPath);

// The servers and content of a race, with the frame hooks the loop calls around each frame.
class RaceWorld {
public:
    virtual ~RaceWorld() = default;
    // The backend the game boots against: a URL prefix ending in "/", and the certificates its
    // must chain to (empty: the system's).
    virtual std::string BackendUrl() const = 0;
    virtual std::string CaFile() const { return {}; }
    // The parts of a match the game's matchmaking row takes from here (look-up, worker, session
    // clock, networking); unset ones keep the row's defaults.
    virtual void FillRowSettings(pitlune::rows::MatchMakingRowSettings& settings) = 0;
    // Puts what the race server races on (the circuit, its AI teams) into the booted game's
    // simulation data; a running backend's content already holds it.
    virtual void PrepareGameContent(QZSimulation::SimDataManager& simData) { (void)simData; }
    virtual void BeforeFrame(int64_t frame) = 0;
    virtual void AfterFrame() = 0;
    // After each fixed step of the client race (the local race host ticks here).
    virtual void AfterFixedStep() {}
    // The local race host's race is running (a local match).
    virtual bool LocalHostRunning() const { return false; }
    // The ticks the local race host ran in its current race; none without a local race host.
    virtual std::optional<int64_t> LocalHostTicks() const { return std::nullopt; }
    // A local match of the booted game plays on the game's local race host: it is ticked after
    // each fixed step and read for the server's side of the race in place of the world's own.
    virtual void UseLocalHost(QZSimulation::FakeServer* host) { (void)host; }
    // The track the local race host races on (the circuit's), none without one.
    virtual std::string LocalTrackGuid() const { return {}; }
    // Waits until what one side sent has reached the other; a stopped race waits for nothing.
    virtual void SettleRace(const QZSimulation::ClientRace* race) = 0;
    virtual std::shared_ptr<QZSimulation::ClientTrack> LoadTrack(const std::string& layoutGuid) = 0;
    // The server race's latest nonces of driver d of the player's team: starting tyres, style, pit.
    virtual std::optional<std::array<uint16_t, 3>> ServerNonces(int32_t driver) = 0;
    virtual std::optional<int32_t> ServerPitStops(int32_t driver) = 0;
    // The DRS phase of the server race's car of driver d of the player's team now; none where
    // the server's cars cannot be read.
    virtual std::optional<pitlune::ServerCarDrsState> ServerDrsState(int32_t driver) { (void)driver; return std::nullopt; }
    // The boost the server race's car of driver d of the player's team carries (empty: none);
    // none where the server's cars cannot be read.
    virtual std::optional<std::string> ServerBoost(int32_t driver) { (void)driver; return std::nullopt; }
    // The round-up's currency change the fixture pays for a win.
    virtual int64_t FixtureWinCurrency() const = 0;
    virtual std::string Describe() const = 0;
    // The game time of the frame loop, seconds.
    virtual double Now() const = 0;
    // How many requests the backend received so far on a path (no leading slash); none where
    // the backend cannot be read (a running backend of its own).
    virtual std::optional<std::size_t> RequestsReceived(const std::string& path) const {
        (void)path;
        return std::nullopt;
    }
};
std::unique_ptr<RaceWorld> StartEmbeddedRace(const RaceProgramOptions& options, std::ostream& out);
// A running backend at options.backend: its race server is its own business; nothing of it is
// read back.
std::unique_ptr<RaceWorld> StartExternalRace(const RaceProgramOptions& options);

// The player's and the rival's names and pit pass marks on the race's standings, read from the
// booted game's profiles: the player profile (named by the server's profile) and the rival
// profile (set from the match's race-ready message). Empty where a profile holds none (no
// game, no match yet).
struct RaceProfileLooks {
    std::string playerName;
    std::string rivalName;
    bool playerPremium = false;
    bool rivalPremium = false;
};
RaceProfileLooks GameRaceProfileLooks();

// The winnings payload's pit pass from the booted game's pit pass manager (none: no manager, the
// pit pass in maintenance or locked, or no current pass with its event). The club reputation
// bonus is the pass's on the series' win reputation.
std::optional<WinningsCaptureFacts::PitPass> GameWinningsPitPass(int32_t seriesWinRep, bool rivalHasPremium);

int RunRace(const RaceProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pitlune::client
