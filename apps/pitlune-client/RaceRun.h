#pragma once
// `pitlune-client race`: one duel played headless from the matchmaking screen to the debrief.
// The client's race side (MatchMakingManager in remote mode, the client race, the race flow
// screens of race/ui and the HUD) runs on a frame loop of 11 ms frames with a fixed step every
// third frame, against the race's servers: the fixture backend and the race server's host
// in-process on loopback (testing/EmbeddedRace.cpp), through the UDP impairment proxy with
// --impair mobile. The player's taps come from a script (built in, or --input FILE) and go to
// the screens' named buttons. It prints the screens in order, each command with its nonce, the
// order and gaps per lap, the finish, the winnings and the debrief's tables.
// Exit status: 0 on the debrief, 1 naming the step and the reason (a failed search, a
// disconnection, a wait past its limit), 2 for bad arguments.

#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pitlune::client {

struct RaceProgramOptions {
    std::string backend = "fixture";  // "fixture" or a URL prefix ending in "/"
    std::string inputFile;            // the taps; empty: the built-in script
    int32_t pngEvery = 0;             // a HUD capture every N fixed steps of the race (0: none)
    std::string pngDir;
    std::string circuit = "S01_CrescentPark";
    int32_t laps = 2;
    int32_t seed = 7;
    bool impairMobile = false;
    bool virtualTime = false;
    bool local = false;
    bool quiet = false;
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
// The built-in script: tyres, ready, a style change, one pit stop per driver, DRS, an emote,
// Continue through the winnings to the debrief.
std::vector<ScriptedTap> BuiltInScript();

// The servers and content of a race, with the frame hooks the loop calls around each frame.
class RaceWorld {
public:
    virtual ~RaceWorld() = default;
    // The matchmaking hooks that reach the servers (requests, look-up, networking, content).
    virtual void FillServices(QZSimulation::MatchMakingServices& services) = 0;
    virtual void BeforeFrame(int64_t frame) = 0;
    virtual void AfterFrame() = 0;
    // After each fixed step of the client race (the local race host ticks here).
    virtual void AfterFixedStep() {}
    // The local race host's race is running (a local match).
    virtual bool LocalHostRunning() const { return false; }
    // Waits until what one side sent has reached the other; a stopped race waits for nothing.
    virtual void SettleRace(const QZSimulation::ClientRace* race) = 0;
    virtual std::shared_ptr<QZSimulation::ClientTrack> LoadTrack(const std::string& layoutGuid) = 0;
    // The server race's latest nonces of driver d of the player's team: starting tyres, style, pit.
    virtual std::optional<std::array<uint16_t, 3>> ServerNonces(int32_t driver) = 0;
    virtual std::optional<int32_t> ServerPitStops(int32_t driver) = 0;
    // The round-up's currency change the fixture pays for a win.
    virtual int64_t FixtureWinCurrency() const = 0;
    virtual std::string Describe() const = 0;
    // The game time of the frame loop, seconds.
    virtual double Now() const = 0;
};
std::unique_ptr<RaceWorld> StartEmbeddedRace(const RaceProgramOptions& options, std::ostream& out);

int RunRace(const RaceProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pitlune::client
