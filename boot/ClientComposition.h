#pragma once
// The client as the program runs it and as its end-to-end tests run it: one composition of the
// engine, the HTTPS transport, the backend facade with the login manager, the rows of the
// composition root, the boot, the localisation, the device facts and the remote log settings,
// and the frame loop that drives the boot to its first screen (or to the line that says why it
// stopped). Callers hand it only what is outside the client: the backend's address and
// certificates, the platform layers (social, data, analytics, and the device), the clock, and
// the player's answers to the dialogs a boot can meet.
//
//     ClientParties parties{url, caFile, &social, &data, &analytics};
//     ClientOutcome outcome = RunComposedClient(options, parties, std::cout, std::cerr);

#include "base/DateTime.h"
#include "engine/HeadlessHost.h"
#include "ui/core/UIEnums.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Quarn::Analytics {
class IAnalyticsServices;
}

namespace pitlune {

class IPlatformSocialServices;
class IPlatformDataServices;
class FeatureFlagInfoDTO;
class GameRowFactories;
struct SyncReceivers;
class ContentLatestResponse;
template <typename Response>
class IContentReceivers;
using ContentReceiversOfGame = IContentReceivers<ContentLatestResponse>;
struct GameDesignerValues;

namespace core {
class DevicePlatform;
}

struct ClientOptions {
    std::string dataFolder;  // empty: a new temporary folder, removed at the end
    double stepTimeoutSeconds = 30.0;
    std::string language = "en";
    // The device's culture name (numbers written in its form, e.g. "de-DE" with a decimal comma);
    // empty: this machine's locale.
    std::string deviceCulture;
    bool acceptTerms = true;
    double framesPerSecond = 30.0;
    // On the virtual clock: the least real time a frame with an HTTP transfer in flight lasts,
    // as a share of its virtual step (0: none). The frames run as fast as they can while the
    // servers answer on their own threads in real time; with a tenth, a limit counted in virtual
    // seconds (a boot step's 30 s) still gives a server on a loaded machine 3 real seconds.
    double virtualTransferPacing = 0.1;
    bool quiet = false;  // only the outcome line
    // A folder of recorded replies the REST mock answers from before the backend (see
    // CheckMockFolder); empty: none.
    std::string mockFolder;
    // The translation tables ("<folder>/<sheet>/<language>.json", as the sheet importer writes
    // them); empty: none, every text shows its key.
    std::string textsFolder;
    // The program's settings file (JSON; see ClientSettingsFile); empty: none.
    std::string settingsFile;
    // After the first screen: print the installed services and a sample of the texts shown
    // (the home screen's and a yes/no popup's), one per line.
    bool dumpWiring = false;
    // Frames run on after the first screen before the run ends (what the first screen starts:
    // the home screen's popups, the first-run flow's steps); 0: the run ends at it.
    double secondsAfterFirstScreen = 0.0;
};

// The recorded-replies folder of a mock: DIR/replies.json, an array of
// {"endpoint": "api/content/latest_v2", "response": "FILE relative to DIR", "type": "ReplyTypeName"}.
// Returns an error naming what is missing or unreadable, or empty when every reply file exists
// and every type is a known reply type.
std::string CheckMockFolder(const std::string& folder);

// The program's settings file: {"remoteLog": {"host": H, "port": P, "tokenFile": F}}. The
// remote log token comes from the environment variable PITLUNE_REMOTE_LOG_TOKEN, else from the
// file named (relative to the data folder), else from "<data folder>/remote-log-token"; the
// remote log stays off without a host or a token.
struct ClientSettingsFile {
    std::string remoteLogHost;
    uint16_t remoteLogPort = 10000;
    std::string remoteLogTokenFile;
    // Reads the file; an error text when it does not read.
    static std::optional<ClientSettingsFile> Read(const std::string& path, std::string& error);
};

// A dialog a platform layer shows and waits on the player for.
struct ClientDialog {
    std::string name;     // "age gate"
    std::string flag;     // the option that answers it ("--age-gate")
    // The screen the player answers it on by taps: with a play at the first screen, the play
    // begins there once it is the current screen.
    std::optional<ScreenNames> screen;
};

// Tools the program composes over the running game (the debug panel, in builds with it): made
// once the game's rows exist and destroyed before the game is.
class ClientTools {
public:
    virtual ~ClientTools() = default;
    // Once the first screen is reached, before --dump-wiring prints (a test drives the tools here).
    virtual void AtFirstScreen(kiln::HeadlessHost& host) { (void)host; }
    // Lines for --dump-wiring.
    virtual std::vector<std::string> Describe() const { return {}; }
};

// What a caller's play after the first screen ended with: a non-zero exit code or a message
// replaces the boot's outcome line.
struct ClientPlay {
    int exitCode = 0;
    std::string message;
};

// What is outside the client. The pointers outlive the run.
struct ClientParties {
    std::string backendUrl;  // a URL prefix ending in "/"
    std::string caFile;      // the certificates the backend's must chain to; empty: the system's
    IPlatformSocialServices* social = nullptr;
    IPlatformDataServices* data = nullptr;
    Quarn::Analytics::IAnalyticsServices* analytics = nullptr;
    // This machine when null.
    std::shared_ptr<core::DevicePlatform> device;
    kiln::ClockMode clock = kiln::ClockMode::Real;
    // The device's own UTC clock (what the phone's settings say, however wrong); this machine's
    // when empty. Only the game's fallbacks read it: its server clock follows the backend's
    // reply stamps.
    std::function<base::DateTime()> deviceClock;
    // The dialog waiting on the player that no answer was given for (none when empty).
    std::function<std::optional<ClientDialog>()> unansweredDialog;
    // How many requests the backend received (the client's own count when empty).
    std::function<int()> receivedRequests;
    // Where the content's feature flags go (the platform's flag manager; a content without a list
    // hands none, which still readies the manager); none: dropped.
    std::function<void(const std::vector<FeatureFlagInfoDTO>*)> setFeatureFlagDatabase;
    // Called once the engine exists, before the game is added (a test's hooks).
    std::function<void(kiln::HeadlessHost&)> onEngine;
    // Called after each frame run after the first screen (a test's player).
    std::function<void()> afterFirstScreenFrame;
    // The rows of the features the program links, registered after the composition's own
    // (the features' modules), and the hook that points the sync's receivers at them before each
    // full sync; none: those rows stay empty and the sync hands their parts to nobody.
    std::function<void(GameRowFactories&)> registerRows;
    std::function<void(SyncReceivers&)> connectSync;
    // The latest content's receivers: given the composition's own (the feature flags), returns
    // those that also reach the program's feature rows; none: the composition's own only.
    std::function<std::shared_ptr<ContentReceiversOfGame>(std::shared_ptr<ContentReceiversOfGame>)> wrapContentReceivers;
    // Lines that say what the feature rows hold after the boot, given the sync's receivers
    // (for --dump-wiring).
    std::function<std::vector<std::string>(const SyncReceivers&)> describeFeatures;
    // Once the first screen is reached (after the tools' turn), with the game still up: the
    // caller plays on the host's frames (the race command's duel) and says how it ended.
    std::function<ClientPlay(kiln::HeadlessHost&)> playAtFirstScreen;
    // The play is the player's taps: it may begin at a dialog waiting on the player on its
    // screen (ClientDialog::screen); otherwise such a dialog ends the run (a race command, a
    // test's own play after the boot).
    bool playAnswersDialogs = false;
    // The tools over the game (see ClientTools); none when empty.
    std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> composeTools;
    // Fills the designers' values of the game object (the build's data/client/game.json: links,
    // notices, names) once the composition has cleared the last run's setup; none: the defaults.
    std::function<void(GameDesignerValues&)> setDesigners;
};

struct ClientOutcome {
    int exitCode = 0;
    int64_t frames = 0;
    int requests = 0;
    double wallSeconds = 0.0;
    // CPU time from start to the end of the boot: the client's main thread (the frame loop), and the
    // whole process (an in-process backend's threads included).
    double cpuSeconds = 0.0;
    double processCpuSeconds = 0.0;
    std::vector<std::string> screenStack;
    std::string deviceId;
    std::string message;  // the outcome line
};

// Runs one boot on the composition; writes its lines to `out` and the line that ends a failed
// boot also to `err`. Unless quiet, every record the game logs during the run joins the lines as
// "log: [Section] message" ("log: error: [Section] message" for errors, likewise warnings and
// exceptions), printed on the main thread between frames; the REST client's plain traces (request
// headers, reply bodies) are left out, as each request has its own line. Exit status 0 at the first screen, 1 when the boot stopped (an error
// popup, a step or the consent flow past its limit, a dialog nobody answers), 2 for a bad
// mock folder or settings file.
ClientOutcome RunComposedClient(const ClientOptions& options, const ClientParties& parties, std::ostream& out,
                                std::ostream& err);

}  // namespace pitlune
