#pragma once
// What the client program's tests set up before a boot: a fresh data folder and the boot's
// options, the program's feature-row settings, the race server's host beside the booted game
// for a race played through the matchmaking row, and the heavy player's club chat on the chat
// server fixture.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "features/race/module/MatchMakingRow.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "race/live/ClientRace.h"
#include "testing/MatchedRaceHost.h"
#include "testing/SteppedSessionClock.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/clubsocket/ChatSocketFixture.h"
#include "ui/widgets/UIYesNoPopup.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace kiln {
class GameObject;
class HeadlessHost;
}  // namespace kiln

namespace pitlune::client::boot_rig {

// The source tree's root and its design folder (ending in "/"), found from the build's texts.
std::string SourceFolder();
std::string DesignFolder();

// The data folder `<temp>/<prefix><pid>`, emptied: no file of an earlier run is read.
std::filesystem::path FreshDataFolder(const std::string& prefix);

// A boot's options with its data in `data` and the build's texts.
ProgramOptions BootOptions(const std::filesystem::path& data);

// Boots the program on the fixture backend on the virtual clock, with its data in a fresh
// `<temp>/<dataPrefix><pid>` (removed after), and runs `play` at the first screen; `adjust` may
// change the options first. The exit code, or -1 when the first screen was never reached; the
// program's output in `text`.
int BootOnFixture(testing::FixtureBackend& backend, const std::string& dataPrefix,
                  const std::function<void(kiln::HeadlessHost&)>& play, std::string& text,
                  const std::function<void(ProgramOptions&)>& adjust = {});

// What a boot on a kept data folder may change: the options before the platform is made, the CA
// file the parties trust (empty: the fixture's own), the parties before the boot.
struct FolderBoot {
    std::function<void(ProgramOptions&)> options;
    std::string caFile;
    std::function<void(ClientParties&)> parties;
};

// Boots the program on the fixture backend on the virtual clock with its data in `data`, kept
// after (a second boot on it is the player's restart), the transfers paced as the fixture sends
// them, and runs `play` at the first screen. The program's output and errors go to `out`.
ClientOutcome BootOnFolder(testing::FixtureBackend& backend, const std::filesystem::path& data,
                           const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out,
                           const FolderBoot& boot = {});

// The program's feature-row settings while a test runs, cleared when it ends.
struct ProgramRows {
    ProgramRows();
    ~ProgramRows();
    ProgramRows(const ProgramRows&) = delete;
    ProgramRows& operator=(const ProgramRows&) = delete;
};

// How a matched race is set up on the race server's host.
struct MatchedRaceSettings {
    int32_t aiTeams = 2;
    // The host's races' laps: one ends before any car stops in the pits.
    int32_t laps = 1;
    // The host's AI field (empty: the host's own) and the matchmaker's feature race payload.
    std::string aiField;
    std::string featureRacePayload;
    // The player's level of each card on the host; empty: the fixture's sync deck levels.
    std::function<int32_t(const std::string& quarnId, const std::string& guid)> cardLevel;
    std::optional<int32_t> seed;
    // Round-ups that answer "unchanged" before the match is told; the series' wager, if any.
    int32_t staleRoundupCalls = 0;
    std::function<std::optional<int64_t>(int32_t)> seriesWager;
};

// The race's servers beside the booted game: the fixture backend's game side allocating races on
// the race server's host, which runs on a stepped session clock; the game's matchmaking row
// reaches them with the phone's session kept here, so each frame waits (bounded) until what one
// side sent has reached the other, from the phone's first datagram (the handshake before
// `Game.Race` exists too: the host's connection wait runs on the same clock) until the match's
// race stops its session; and from a race's allocation until the phone's session for it is
// made, the session clock stands while an HTTP exchange of the game is in flight (the search's
// reply on its way), so a slow machine cannot run out the host's wait before the phone speaks.
// Installs the matchmaking row's settings while it lives.
struct MatchedRaceRig {
    static constexpr int64_t k_stepMilliseconds = 11;
    // The real time a search's reply is awaited with the session clock held (see FramesUntil).
    static constexpr double k_holdSeconds = 30.0;

    explicit MatchedRaceRig(MatchedRaceSettings settings);
    ~MatchedRaceRig();
    MatchedRaceRig(const MatchedRaceRig&) = delete;
    MatchedRaceRig& operator=(const MatchedRaceRig&) = delete;

    QZSimulation::ClientRace* Race() const;

    // One frame of the game, the host's due passes and, every third, the race's fixed step (the
    // race scene's part: the track loaded, the qualifying animation done).
    void Frame(kiln::HeadlessHost& engine);
    // Frames until `done` holds, at most `maxFrames`; `eachFrame` runs after each. Frames that
    // held the session clock for a search's reply are not counted (for up to k_holdSeconds).
    bool FramesUntil(kiln::HeadlessHost& engine, const std::function<bool()>& done, int64_t maxFrames,
                     const std::function<void()>& eachFrame = {});
    // Waits (bounded) until the phone has what the server sent, or the server what the phone sent.
    void Settle(bool serverToPhone);

    testing::FixtureBackend fixture;
    std::shared_ptr<testing::SteppedSessionClock> clock = std::make_shared<testing::SteppedSessionClock>();
    testing::MatchedRaceHost host;
    std::shared_ptr<testing::RecordingLogger> phoneLog = std::make_shared<testing::RecordingLogger>();
    std::shared_ptr<QZSimulation::ClientToServerNetworking> phone;
    int64_t frames = 0;
    // The game's frame rate on the virtual clock: a frame's game time. At 1000 / k_stepMilliseconds
    // the game's clock keeps pace with the host's (the screens' timed steps with the race).
    double framesPerSecond = 1000.0;
    int32_t unloads = 0;
    bool trackLoaded = false;
    bool qualified = false;

private:
    // The link of the phone's current session: the host's route it talks to (found by the
    // server port the session sends to), and whether anything more crosses it.
    struct Link {
        const QZSimulation::ClientToServerNetworking* phone = nullptr;
        std::optional<std::size_t> route;
        bool hadRace = false;
        bool stopped = false;
        // Each way's waits in a row that ran out (from the phone, to the phone): the way that
        // still settles must not hide the other's.
        std::array<int32_t, 2> timeoutsInARow{};
    };
    // The host's route of the phone's session, once the host has attached it.
    std::optional<std::size_t> RouteOfPhone();

    Link m_link;
    // The host's races when the phone's latest session was made: a race beyond them still
    // waits for its phone.
    std::size_t m_racesWithPhone = 0;
    // The last frame held the session clock (a search's reply on its way).
    bool m_clockHeld = false;
};

// The heavy player's club as the sync sample names it.
std::string HeavyPlayerClubId();

// The heavy player's club chat: the fixture backend's sync (scripted for the boot's four syncs)
// has the chat available, no ban and a real server time, as the backend sends them; the chat
// server takes the tokens the backend issued and holds three lines in the club's log.
struct HeavyPlayerChat {
    explicit HeavyPlayerChat(const std::string& clubId);
    HeavyPlayerChat(const HeavyPlayerChat&) = delete;
    HeavyPlayerChat& operator=(const HeavyPlayerChat&) = delete;

    testing::FixtureBackend backend;
    std::string player;
    testing::ChatSocketFixture chat;
};

// A finger's tap on the middle of the control through the engine's input: down, up and a frame
// after, at `framesPerSecond`; false (nothing pressed) when something else lies in front of it.
bool TapControl(kiln::HeadlessHost& host, kiln::GameObject& control, double framesPerSecond = 30.0);

// The open yes/no notice's record (its title, text and buttons); null while it is closed.
const UIYesNoPopup::YesNoConfig* NoticeShown();
// The player's tap on the open notice's yes (or no) button; false when it shows none to tap.
bool TapNotice(kiln::HeadlessHost& host, bool yes = true, double framesPerSecond = 30.0);

// Waits, at most `gameSeconds` of game time, for a tappable control whose path is `name` or ends
// in "/<name>", and taps it by its path. Empty when tapped; else what failed, with what is open.
std::string TapWhenTappable(kiln::HeadlessHost& host, const std::string& name, double gameSeconds = 10.0);

}  // namespace pitlune::client::boot_rig
