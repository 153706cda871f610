#pragma once
// The client's boot as a program: the composition of boot/ (RunComposedClient) on the real
// clock at 30 frames per second against a backend (the fixture of testing/backend started
// in-process, or a running one), with this machine's platform layers, printing each boot step,
// the consent answers, each request, the game's log lines and the screen stack; playing the
// player where the boot asks. Exit status: 0 at the first screen, 1 when the boot stopped (an error popup, a step
// past its limit, a dialog without an answer), 2 for bad arguments.

#include "apps/pitlune-client/DataPlatformWiring.h"
#include "base/DateTime.h"
#include "boot/ClientComposition.h"
#include "boot/ClientRowSettings.h"
#include "boot/HeadlessClientScene.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "features/store/module/PlatformStoreRow.h"
#include "platform/social/ads/IAdProviderStrategy.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pitlune::client {

// The sample world the embedded backend serves: the coherent player, on whom the program boots
// by default, or the heavy player as the generator drew him (odd replies throughout), whom the
// program's composition tests were written against (testing/backendgen).
// The embedded backend's world: the coherent one, the heavy samples, or the coherent one with
// its pit pass open (its maintenance lifted), with its sprint open (FixtureWorldSprint.h) or with
// its player's maxed-card trading open (FixtureWorldTrading.cpp), with its spin game on
// (FixtureWorldSpinner.h), with its player a captain of his club (its settings and club-wide
// message his, FixtureWorldClubs.cpp), with its legendary drivers open (FixtureWorldLegends.cpp),
// with its club's league running an exhibition (FixtureWorldClubLeague.cpp), with its club league's
// last exhibition ended and its result unclaimed (FixtureWorldClubLeague.cpp), with the club
// chat's rules never accepted by its player (FixtureWorldClubs.cpp), with its store also selling
// double flags for a minute (FixtureBackend::SellWorldPowerUp), or with a race weekend round its
// player raced ended unreported (FixtureBackend::EnterWorldRaceWeekendEndedRound), with its player
// the president of his club (FixtureBackend::SetWorldPlayerClubRole(3)), or with a clubmate who
// scores once the player has left the clubs screen the first time (the next visit finds the
// club's reputation changed); the trading world with its player one coin short of a trade
// (FixtureBackend::OpenWorldTradingShortOfCoins) or with a trade's lock of a minute
// (FixtureBackend::OpenWorldTradingMinuteLock), and the spin game's world with the player's spins
// spent (FixtureBackend::UseWorldSpinnerSpent), and the legendary drivers' world with three wins
// still needed to race them (FixtureBackend::OpenWorldLegendsLocked) or with one race still needed,
// every race counting (FixtureBackend::OpenWorldLegendsLastRace), and the coherent world whose race
// weekend's tiers carry loadout challenges (FixtureBackend::OpenWorldLoadoutChallenges); the pit
// pass's world with its pass ending a minute after the world's moment, a milestone still to claim
// (FixtureBackend::EndWorldPitPassAfter), or with every milestone reached and the bonus bank full
// (FixtureBackend::FillWorldPitPass).
// Each coherent one's clock runs with the program's frames from the world's moment.
enum class EmbeddedWorld { Coherent, Heavy, CoherentPitPassOpen, CoherentSprintOpen, CoherentTradingOpen,
                           CoherentSpinOpen, CoherentClubsOpen, CoherentLegendsOpen, CoherentEasyRacesOpen,
                           CoherentClubLeagueOpen, CoherentClubLeagueEnded, CoherentChatRulesUnaccepted,
                           CoherentShortPowerUp, CoherentRoundEnded, CoherentClubPresident, CoherentClubActivity,
                           CoherentTradingShortOfCoins, CoherentTradingMinuteLock, CoherentSpinSpent,
                           CoherentLegendsLocked, CoherentLegendsLastRace, CoherentLoadoutChallenges,
                           CoherentPitPassEnding, CoherentPitPassFull };

class EmbeddedBackend;
class EmbeddedContent;

// The coherent world's season stage past the last: the season (in progress) ends
// kWorldSeasonEndSeconds after the session's first sync, and the game's next request meets the
// season's change-over (the milestone the player reached pays a crate of
// kWorldSeasonEndCrateCoins coins).
inline constexpr int32_t kWorldSeasonEnding = 3;
inline constexpr int64_t kWorldSeasonEndSeconds = 60;
inline constexpr int64_t kWorldSeasonEndCrateCoins = 300;

struct ProgramOptions {
    pitlune::ClientOptions client;
    std::string backend = "fixture";  // "fixture" or a URL prefix ending in "/"
    // Fixture replies scripted per path before the defaults ("hold" or a status), in order.
    std::vector<std::pair<std::string, std::string>> scripts;
    // Faults of the embedded content store per content file ("RaceWeekends.bundle"): "404",
    // "hold" (never answered) or "late" (answered 10 s after it was asked for).
    std::vector<std::pair<std::string, std::string>> contentFaults;
    // Called once the embedded content store is up (a test reads its requests); none: nothing.
    std::function<void(const EmbeddedContent&)> onContent;
    EmbeddedWorld world = EmbeddedWorld::Coherent;
    // The player's answers: tracking (allow or deny), the age gate (an age group 0..3, or none:
    // the player's taps answer a shown age gate on its screen, and without taps it ends the run).
    bool allowTracking = false;
    std::optional<int> ageGroup;
    // A region that asks for an age gate meets the platform's plain gate instead of the game's.
    bool basicAgeGate = false;
    // The embedded backend's answer to the consent region check: a JSON file of the region
    // service's reply (its serverTime set to the moment of the boot); empty: the fixture's
    // default answer (no age gate, no consent platform).
    std::string regionFile;
    // The coherent world's season at a later stage than the world's own (in progress): 1 the next
    // season announced, 2 its score hub open, kWorldSeasonEnding its end a minute into the session
    // (--season-stage); none: the world's.
    std::optional<int32_t> worldSeasonStage;
    // A control file the embedded backend's club and chat servers follow while the program runs
    // (--world-sockets-control FILE): each line appended to it drops their connections, lets them
    // back, has a clubmate score or speak, or sends an oversize message (WorldSocketServers.h);
    // empty: none.
    std::string worldSocketsControl;
    // The first-run flow's configuration file; empty: the shipped data/client/first_run.json.
    std::string firstRunConfiguration;
    // The debug panel draws from the start (builds with the debug tools; it wakes with drawing off).
    bool debugPanel = false;
    // The debug panel in a window of SDL2's (builds with the debug tools): the game runs on at its
    // first screen until the window is closed, or for this many seconds of game time when above 0.
    bool debugWindow = false;
    double debugWindowSeconds = 0;
    // A PNG picture of the first screen goes here; empty: none.
    std::string pngFile;
    // A PNG picture of the debug panel's grid of sections, opened at the first screen (builds
    // with the debug tools); empty: none.
    std::string debugCaptureFile;
    // The websocket endpoint table and the CA file its servers chain to; empty: the shipped
    // data/client/game_sockets.json and the system's CAs.
    std::string socketEndpoints;
    std::string socketCaFile;
    // The social network's picture service ("https://host[:port]") and the CA file it chains to;
    // empty: the embedded backend's picture server on the fixture backend, else none (other
    // players' pictures answer none).
    std::string pictureOrigin;
    std::string pictureCaFile;
    // The player's taps after the first screen (--input FILE); none: the run ends there.
    std::vector<pitlune::HeadlessTap> taps;
    // A picture of the screen the taps ended on goes here (--png-after FILE); empty: none.
    std::string pngAfterFile;
    // The race scene of every race the game plays, drawn from its camera director every this many
    // rendered frames of the race scene into sceneFolder (scene-N.png, N the scene's frame, each
    // with its "scene capture:" line, as `pitlune-client race --png-every` prints them; the race
    // scene's own lines too); 0: not drawn (--scene-png-every N --scene-png-dir DIR).
    int32_t scenePngEvery = 0;
    std::string sceneFolder;
    // The robots' boots (pitlune-client crawl, monkey): the virtual clock, a hook once the
    // engine exists, and their own play at the first screen in place of the taps.
    bool virtualClock = false;
    std::function<void(kiln::HeadlessHost&)> onEngine;
    std::function<pitlune::ClientPlay(kiln::HeadlessHost&)> play;
    // `play` is the player's taps, which answer a dialog on its screen (the robots' and the
    // taps' plays; the --input taps always do).
    bool playAnswersDialogs = false;
    // The deep link the program was started with (--deep-link URL), already read into its
    // payload; none: no link.
    std::optional<std::map<std::string, std::string>> deepLink;
    // The outside data platform; without an endpoint, the environment's (DataPlatformWiring.h).
    DataPlatformSetting dataPlatform;
    // The ads facade's device strategy over a mediation SDK, with the SDK's ad units; none: the
    // desktop's mock panel.
    struct AdsDevice {
        std::function<std::unique_ptr<pitlune::ads::IAdProviderStrategy>(pitlune::ads::AdsEvents&)> strategy;
        std::vector<pitlune::ads::AdUnit> units;
    };
    std::optional<AdsDevice> adsDevice;
    // The embedded backend to serve this run (with --backend fixture) in place of a new one: the
    // same server across runs of the program, as a restart on the same data folder meets it.
    std::shared_ptr<EmbeddedBackend> embeddedBackend;
    // The money products the embedded platform store sells: the "iaps" of the content the
    // embedded backend serves (JSON text; each product at its reference price, in pounds).
    // Empty: "gems_small" alone (a backend of another address).
    std::string storeProducts;
};

// The club share link's deployment settings (the link domain an https deep link must be on).
pitlune::deeplinks::ClubShareSettings ProgramShareSettings();

// The backend the program starts in-process: the fixture backend of testing/backend on 127.0.0.1
// with its recorded replies (defined in testing/EmbeddedFixture.cpp, the program's one piece of
// test support).
class EmbeddedBackend {
public:
    virtual ~EmbeddedBackend() = default;
    virtual std::string BaseUrl() const = 0;
    virtual std::string CaFile() const = 0;
    // "METHOD path" of every request received so far, in order.
    virtual std::vector<std::string> RequestLines() const = 0;
    // How many requests were received so far; cheap enough for every frame.
    virtual std::size_t RequestCount() const = 0;
    virtual void ReleaseHeld() = 0;
    // The race servers beside the backend, when it runs them: how the game's matchmaking row
    // reaches them (the look-up, the session clock, the phone's networking), and their part of
    // each frame before the game's (the session clock moved by the frame's game time, what
    // crossed the loopback link awaited, bounded). The coherent worlds' server clock moves by
    // the frames' game time too.
    virtual void FillRaceRowSettings(pitlune::rows::MatchMakingRowSettings& settings) { (void)settings; }
    virtual void RaceFrame(double frameSeconds) { (void)frameSeconds; }
    // The club and chat servers beside the backend, when it runs them: the socket endpoints file
    // that names them and the CA file they are trusted by (empty: none).
    virtual std::string ClubSocketEndpoints() const { return {}; }
    virtual std::string ClubSocketCaFile() const { return {}; }
    // The club and chat servers follow the control file from now on, each frame (nothing
    // without those servers).
    virtual void FollowSocketsControl(const std::string& file) { (void)file; }
    // The picture server beside the backend, when it runs one: the social network's picture
    // path answered with a small PNG for every id, over TLS trusted by its CA file (empty: none).
    virtual std::string PictureOrigin() const { return {}; }
    virtual std::string PictureCaFile() const { return {}; }
    // The money products of the content it serves ("iaps", JSON text; empty: none known).
    virtual std::string ContentProducts() const { return {}; }
};
// Starts it with the replies scripted per path ("hold", "default" or a status), in order, on
// that world; with a region answer (JSON text), the consent region check gets it; with a season
// stage, the coherent world's season is at that stage (ProgramOptions::worldSeasonStage).
std::unique_ptr<EmbeddedBackend> StartEmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts,
                                                      EmbeddedWorld world = EmbeddedWorld::Heavy,
                                                      const std::string& regionAnswer = {},
                                                      std::optional<int32_t> seasonStage = std::nullopt);
// The region service's reply of the file (ProgramOptions::regionFile) with its serverTime the
// moment given, so the client keeps it for the day; an error text when the file does not read.
std::string RegionAnswerOf(const std::string& file, base::DateTime now, std::string& error);

// The content store the program starts beside the embedded backend (the race weekend themes'
// bundles of apps/pitlune-client/testing/content on 127.0.0.1) and the content system the
// game downloads them with (defined in testing/EmbeddedContent.cpp).
class EmbeddedContent {
public:
    virtual ~EmbeddedContent() = default;
    // Once the engine exists: the store started, the content system over it stepped every
    // frame and handed to the game's content layer, its catalogue asked for.
    virtual void Compose(kiln::HeadlessHost& host) = 0;
    // The requests the store received for a file of the content ("RaceWeekends.bundle").
    virtual int RequestCount(const std::string& file) const = 0;
};
// With the faults per content file: "404" (answered so), "hold" (never answered) or "late"
// (answered 10 s after it was asked for); a fault of another kind is refused
// (std::invalid_argument).
std::unique_ptr<EmbeddedContent> StartEmbeddedContent(std::vector<std::pair<std::string, std::string>> faults);

// This machine's platform layers (consent with its region check against the backend's host,
// data, analytics), answering the player's dialogs from the options.
class ClientPlatform {
public:
    ClientPlatform(const std::string& backendUrl, const ProgramOptions& options);
    ~ClientPlatform();
    // The parties of the composition: the platform layers and the dialogs left unanswered.
    pitlune::ClientParties Parties(const std::string& backendUrl, const std::string& caFile) const;
    // The analytics front's data-platform provider, none without an endpoint.
    std::shared_ptr<Quarn::Analytics::KelvoraDataPlatformStrategy> DataPlatform() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// The translation tables the program reads unless --texts names others (data/client/texts).
std::string DefaultTextsFolder();

// The designers' configured products: the fixture backend's real-money store entry sells
// "gems_small".
std::vector<std::shared_ptr<pitlune::store::IAP>> ProgramConfiguredProducts();

// The program's platform purchase service, embedded as its backend is (defined in
// testing/EmbeddedPurchases.cpp): the scripted service that sells the content's money products
// (`products`, the content's "iaps" as JSON text; empty: "gems_small" for £0.99), its pending
// orders kept in the data folder, and the purchase journal beside them.
class EmbeddedPurchases {
public:
    virtual ~EmbeddedPurchases() = default;
    virtual pitlune::rows::PlatformPurchases Purchases() = 0;
};
std::unique_ptr<EmbeddedPurchases> StartEmbeddedPurchases(const std::string& dataFolder, const std::string& products);

// Runs one boot; writes its lines to `out`, the line of a failed boot also to `err`.
pitlune::ClientOutcome RunClient(const ProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pitlune::client
