// The program's in-process backend: the fixture backend of testing/backend (HTTPS on 127.0.0.1
// with a CA made at start, the sample world asked for, the game's side), with the replies the
// command line scripts. On the coherent world its race side runs: its matchmaking allocates
// races on the race server's host, in-process on loopback UDP: the host's session clock moves
// with the program's frames (their game time, real or virtual), and each frame waits, bounded,
// until what one side sent has reached the other, so a virtual-time run plays the same race.

#include "apps/pitlune-client/ClientRun.h"

#include "app/content/RestService.h"
#include "base/DurableFile.h"
#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "platform/data/ClientFolders.h"
#include "race/live/ClientRace.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/SteppedSessionClock.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/WorldSocketServers.h"
#include "testing/graph/GraphFixture.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitlune::client {

namespace {

constexpr int32_t k_raceAiTeams = 2;
constexpr int32_t k_raceSeedBase = 1000;
constexpr int32_t k_shortPowerUpType = 3;  // double flags
constexpr int64_t k_pitPassEndingSeconds = 60;

// The race server's host the coherent world's matchmaking allocates races on: one lap on the
// design data's road circuit, two AI teams, the player's card levels as the world's deck holds them.
testing::MatchedRaceHostSettings RaceHostSettings(testing::FixtureBackend& fixture,
                                                  std::shared_ptr<testing::SteppedSessionClock> clock) {
    testing::MatchedRaceHostSettings settings;
    settings.designFolder = clientfolders::InSource("/data/design/");
    settings.backendBaseUrl = fixture.BaseUrl();
    settings.caFile = fixture.CaFile();
    settings.serviceToken = fixture.ServiceToken();
    settings.clock = std::move(clock);
    settings.race.laps = 1;
    settings.race.aiTeams = k_raceAiTeams;
    settings.race.rivalMedals = testing::LiveRaceInit::WorldRivalMedals();
    // Each race of a run its own seed, the same in every run (the race server seeds from its
    // clock): the program's tests and robots meet the same races, win or lose, however loaded
    // the machine.
    settings.seedOfRace = [](uint8_t raceId) { return k_raceSeedBase + static_cast<int32_t>(raceId); };
    return settings;
}

class EmbeddedFixture final : public EmbeddedBackend {
public:
    EmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts, EmbeddedWorld world,
                    const std::string& regionAnswer, std::optional<int32_t> seasonStage) {
        // The coherent world: one plausible player whose boot logs no error, on the server's
        // clock of that world; its race side matches the player on the race server's host.
        if (world == EmbeddedWorld::Coherent || world == EmbeddedWorld::CoherentPitPassOpen ||
            world == EmbeddedWorld::CoherentSprintOpen || world == EmbeddedWorld::CoherentTradingOpen ||
            world == EmbeddedWorld::CoherentSpinOpen || world == EmbeddedWorld::CoherentClubsOpen ||
            world == EmbeddedWorld::CoherentLegendsOpen || world == EmbeddedWorld::CoherentEasyRacesOpen ||
            world == EmbeddedWorld::CoherentClubLeagueOpen || world == EmbeddedWorld::CoherentClubLeagueEnded ||
            world == EmbeddedWorld::CoherentChatRulesUnaccepted || world == EmbeddedWorld::CoherentShortPowerUp ||
            world == EmbeddedWorld::CoherentRoundEnded || world == EmbeddedWorld::CoherentClubPresident ||
            world == EmbeddedWorld::CoherentClubActivity || world == EmbeddedWorld::CoherentTradingShortOfCoins ||
            world == EmbeddedWorld::CoherentTradingMinuteLock || world == EmbeddedWorld::CoherentSpinSpent ||
            world == EmbeddedWorld::CoherentLegendsLocked || world == EmbeddedWorld::CoherentLegendsLastRace ||
            world == EmbeddedWorld::CoherentLoadoutChallenges || world == EmbeddedWorld::CoherentPitPassEnding ||
            world == EmbeddedWorld::CoherentPitPassFull) {
            // The world's clock runs with the program's frames (their game time, real or
            // virtual): what the game counts down ends on the server when it does in the game.
            m_fixture.UseCoherentWorld([elapsed = m_gameMilliseconds] { return static_cast<double>(elapsed->load()) / 1000.0; });
            if (seasonStage && *seasonStage == kWorldSeasonEnding) {
                m_fixture.EndWorldSeason(kWorldSeasonEndSeconds, kWorldSeasonEndCrateCoins);
            } else if (seasonStage) {
                m_fixture.UseWorldSeasonStage(*seasonStage);
            }
            if (world == EmbeddedWorld::CoherentPitPassOpen || world == EmbeddedWorld::CoherentPitPassEnding ||
                world == EmbeddedWorld::CoherentPitPassFull)
                m_fixture.OpenWorldPitPass();
            // The pass ends a minute into the world, its first milestone still to claim.
            if (world == EmbeddedWorld::CoherentPitPassEnding) m_fixture.EndWorldPitPassAfter(k_pitPassEndingSeconds);
            // Every milestone reached and the bank full: the first claim's player data unlocks the bank.
            if (world == EmbeddedWorld::CoherentPitPassFull) m_fixture.FillWorldPitPass();
            if (world == EmbeddedWorld::CoherentSprintOpen) m_fixture.OpenWorldSprint();
            if (world == EmbeddedWorld::CoherentTradingOpen) m_fixture.OpenWorldTrading();
            if (world == EmbeddedWorld::CoherentTradingShortOfCoins) m_fixture.OpenWorldTradingShortOfCoins();
            if (world == EmbeddedWorld::CoherentTradingMinuteLock) m_fixture.OpenWorldTradingMinuteLock();
            // Its spin game on: home's spin entry offers the player's tickets (no spin is due at
            // the boot).
            if (world == EmbeddedWorld::CoherentSpinOpen) m_fixture.UseWorldSpinner();
            // The spin game on with no spin the player's: no ticket, his timed spins a day away.
            if (world == EmbeddedWorld::CoherentSpinSpent) m_fixture.UseWorldSpinnerSpent();
            if (world == EmbeddedWorld::CoherentClubsOpen) m_fixture.OpenWorldClubs();
            if (world == EmbeddedWorld::CoherentClubLeagueOpen) m_fixture.UseWorldClubLeague(false);
            if (world == EmbeddedWorld::CoherentLegendsOpen) m_fixture.OpenWorldLegends();
            if (world == EmbeddedWorld::CoherentLegendsLocked) m_fixture.OpenWorldLegendsLocked();
            // One race still needed for the legendary drivers, any race counting.
            if (world == EmbeddedWorld::CoherentLegendsLastRace) m_fixture.OpenWorldLegendsLastRace();
            // The race weekend's tiers with loadout challenges: the first join shows them first.
            if (world == EmbeddedWorld::CoherentLoadoutChallenges) m_fixture.OpenWorldLoadoutChallenges();
            // The player's easy races still to race: a series tap starts one.
            if (world == EmbeddedWorld::CoherentEasyRacesOpen) m_fixture.OpenWorldEasyRaces();
            // The club league's last exhibition over, its result not yet claimed: the clubs tab
            // opens its results first.
            if (world == EmbeddedWorld::CoherentClubLeagueEnded) m_fixture.UseWorldClubLeague(true);
            // The chat's rules never accepted: the chat tab asks for them first.
            if (world == EmbeddedWorld::CoherentChatRulesUnaccepted) m_fixture.UseWorldChatRulesUnaccepted();
            // Its store also sells double flags for a minute, which run out while the player watches.
            if (world == EmbeddedWorld::CoherentShortPowerUp) m_fixture.SellWorldPowerUp(k_shortPowerUpType, 60, 5);
            // Its player's first qualifying round of the race weekend ended unreported: the boot's
            // refresh brings its results.
            if (world == EmbeddedWorld::CoherentRoundEnded) m_fixture.EnterWorldRaceWeekendEndedRound();
            // Its player the president of his club: the name and the presidency are his.
            if (world == EmbeddedWorld::CoherentClubPresident) m_fixture.SetWorldPlayerClubRole(3);
            // A clubmate scores once the player has left the clubs screen the first time, while
            // the club league runs an exhibition (the clubs tab then tells the club's activity).
            m_scoreAfterFirstClubVisit = world == EmbeddedWorld::CoherentClubActivity;
            if (m_scoreAfterFirstClubVisit) m_fixture.UseWorldClubLeague(false);
            m_fixture.EnableRaceSide();
            m_host = std::make_unique<testing::MatchedRaceHost>(RaceHostSettings(m_fixture, m_clock));
            m_fixture.SetRaceAllocator([this](const std::string& id, const std::string& path, const nlohmann::json& payload) {
                return m_host->Allocate(id, path, payload);
            });
        }
        for (const auto& [path, reply] : scripts) {
            testing::ScriptedReply scripted;
            if (reply == "hold") {
                scripted.hold = true;
            } else if (reply != "default") {
                // STATUS or STATUS:FILE (the body read from that file).
                const size_t colon = reply.find(':');
                scripted.status = std::stoi(reply.substr(0, colon));
                scripted.body = "{}";
                if (colon != std::string::npos) {
                    std::ifstream file(reply.substr(colon + 1), std::ios::binary);
                    if (!file) throw std::runtime_error("pitlune-client: cannot read the body file " + reply.substr(colon + 1));
                    std::ostringstream text;
                    text << file.rdbuf();
                    scripted.body = text.str();
                }
            }
            // "default": the path's usual reply, in its turn.
            m_fixture.Script(path, scripted);
        }
        // Both coherent worlds hold the world's clubs (the heavy player's has none to serve).
        if (world == EmbeddedWorld::Coherent || world == EmbeddedWorld::CoherentPitPassOpen || world == EmbeddedWorld::CoherentClubsOpen ||
            world == EmbeddedWorld::CoherentPitPassEnding || world == EmbeddedWorld::CoherentPitPassFull ||
            world == EmbeddedWorld::CoherentClubLeagueOpen || world == EmbeddedWorld::CoherentClubLeagueEnded ||
            world == EmbeddedWorld::CoherentChatRulesUnaccepted || world == EmbeddedWorld::CoherentClubPresident ||
            world == EmbeddedWorld::CoherentClubActivity)
            StartSocketServers();
        StartPictureServer();
        // The consent region check, asked once a day (the answer carries its moment).
        if (!regionAnswer.empty()) {
            testing::ScriptedReply region;
            region.body = regionAnswer;
            m_fixture.Script("api/cmp/cmp_restrictions/*", region);
        }
    }
    std::string ClubSocketEndpoints() const override { return m_sockets ? m_sockets->EndpointsFile() : std::string(); }
    std::string ClubSocketCaFile() const override { return m_sockets ? m_sockets->CaFile() : std::string(); }
    void FollowSocketsControl(const std::string& file) override {
        if (m_sockets) m_sockets->Follow(file);
    }
    std::string PictureOrigin() const override { return m_pictures ? m_pictures->Origin() : std::string(); }
    std::string PictureCaFile() const override { return m_pictures ? m_pictures->CaFile() : std::string(); }
    std::string ContentProducts() const override { return m_fixture.ContentProducts(); }
    std::string BaseUrl() const override { return m_fixture.BaseUrl(); }
    std::string CaFile() const override { return m_fixture.CaFile(); }
    std::vector<std::string> RequestLines() const override {
        std::vector<std::string> lines;
        for (const testing::RecordedRequest& request : m_fixture.Requests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    std::size_t RequestCount() const override { return m_fixture.RequestCount(); }
    void ReleaseHeld() override { m_fixture.ReleaseHeld(); }

    void FillRaceRowSettings(rows::MatchMakingRowSettings& settings) override {
        if (!m_host) return;
        // The frames may run faster than real time: the look-up is given a minute of them.
        settings.limits.resolveTimeLimitSeconds = 60.0;
        settings.resolveHost = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
        settings.runOnWorker = [](std::function<void()> job) { job(); };
        settings.sessionClock = m_clock;
        settings.makeNetworkingClient = [this](IClientNetworkReceiver* receiver, std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                               std::function<void(const std::string&)> onError) {
            m_racesWithPhone = m_host->RaceCount();
            m_phone = std::make_shared<QZSimulation::ClientToServerNetworking>(
                receiver, session, std::make_shared<Quarn::Core::UDP::KilnQuarnUDPClient>(), m_phoneLog, onError);
            return std::shared_ptr<QZSimulation::INetworkingClient>(m_phone);
        };
        // The phone's race holds as many AI cars as the host puts on the circuit (with fewer it
        // drops the qualifying results), in cards the game's content has (the held ones; the
        // AI's stats are the track's).
        settings.seriesAiLoadouts = [](int32_t) {
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            return std::vector<TeamLoadoutData>(static_cast<std::size_t>(k_raceAiTeams),
                                                cards != nullptr ? rows::HeldCardsLoadout(*cards) : TeamLoadoutData{});
        };
    }

    void RaceFrame(double frameSeconds) override {
        m_gameSeconds += std::max(frameSeconds, 0.0);
        m_gameMilliseconds->store(static_cast<int64_t>(std::floor(m_gameSeconds * 1000.0)));
        ScoreAfterFirstClubVisit();
        if (m_sockets) m_sockets->StepControl();
        if (!m_host) return;
        // What the phone sent in the last frame reaches the server first.
        Settle(false);
        // A race allocated for a search whose reply is still on its way to the game: its
        // connection wait stands with the session clock until the phone's session is made.
        const std::size_t races = m_host->RaceCount();
        const bool held = races > m_racesWithPhone && RestService::Transport().ActiveCount() > 0;
        m_owedMilliseconds += std::max(frameSeconds, 0.0) * 1000.0;
        const auto step = static_cast<int64_t>(std::floor(m_owedMilliseconds));
        if (!held && step > 0) {
            m_owedMilliseconds -= static_cast<double>(step);
            m_clock->Advance(step);
        }
        // No race allocated and no phone session (the boot, the menus): no send loop to wait for,
        // no link to settle and nothing to step; the session clock has moved on with the frame,
        // so a race allocated later starts on the same clock as before.
        if (races == 0 && !m_phone) return;
        testing::WaitUntil([this] { return m_clock->Sleepers() >= m_host->Host().RunningSendLoops(); }, std::chrono::milliseconds(1000));
        Settle(true);
        m_host->Step();
    }

private:
    // The link of the phone's current session: the host's route it talks to (found by the
    // server port the session sends to), and whether anything more crosses it.
    struct Link {
        const QZSimulation::ClientToServerNetworking* phone = nullptr;
        std::optional<std::size_t> route;
        bool hadRace = false;
        bool stopped = false;
        int32_t timeoutsInARow = 0;
    };

    std::optional<std::size_t> RouteOfPhone() const {
        const auto session = m_phone ? m_phone->GetSessionInfo() : nullptr;
        if (!session) return std::nullopt;
        const std::optional<Quarn::Core::UDP::UDPEndpoint> server = session->RemoteAddress();
        if (!server) return std::nullopt;
        for (std::size_t route = 0; route < m_host->Host().PlayerCount(); ++route) {
            const auto local = m_host->Host().Session(route)->Client()->IPEndPoint();
            if (local && Quarn::Core::UDP::UDPEndpoint::Loopback(local->port) == *server) return route;
        }
        return std::nullopt;
    }

    // Waits (bounded) until the phone has what the server sent, or the server what the phone sent.
    void Settle(bool serverToPhone) {
        if (!m_phone) return;
        if (m_link.phone != m_phone.get()) {
            m_link = Link{};
            m_link.phone = m_phone.get();
        }
        if (m_link.stopped) return;
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        if (race != nullptr) m_link.hadRace = true;
        // The race stopped its session, or went with the match: nothing more crosses the link.
        if ((race != nullptr && race->NetworkingStopped()) || (race == nullptr && m_link.hadRace)) {
            m_link.stopped = true;
            return;
        }
        const auto& handler = m_phone->Handler();
        if (!handler || !handler->IsAlive()) return;
        if (!m_link.route) m_link.route = RouteOfPhone();
        if (!m_link.route) return;
        const auto* udp = dynamic_cast<const Quarn::Core::UDP::QuarnUDPClientBase*>(handler->Client().get());
        if (udp == nullptr) return;
        const Quarn::Core::UDP::QuarnUDPClientBase& server = m_host->Host().Client(*m_link.route);
        const bool settled = testing::WaitUntil(
            [&] { return serverToPhone ? udp->BytesReceived() >= server.BytesSent() : server.BytesReceived() >= udp->BytesSent(); },
            std::chrono::milliseconds(1000));
        if (settled) {
            m_link.timeoutsInARow = 0;
            return;
        }
        // A side that stopped answering would cost every later frame the wait's limit: after
        // three waits in a row run out the link counts as stopped.
        if (++m_link.timeoutsInARow >= 3) m_link.stopped = true;
    }

    // The world's club and chat servers, named by an endpoints file of the shipped one with their
    // hosts on them, beside the club badge palette the club screens read.
    void StartSocketServers() {
        m_sockets = testing::WorldSocketServers::Start(m_fixture, clientfolders::InSource("/data/client/game_sockets.json"),
                                                       clientfolders::InSource("/data/client/club_badge_palette.json"));
    }

    // The social network's picture path on a server of its own: every id the world's players
    // carry (a linked player's is made from his id) gets the same small PNG. Without the
    // picture file no server runs.
    void StartPictureServer() {
        const std::optional<std::string> picture = base::ReadWholeFile(clientfolders::InSource("/apps/pitlune-client/testing/pictures/player.png"));
        if (!picture) return;
        m_pictures = std::make_unique<testing::GraphFixture>();
        m_pictures->ServeAnyPicture(*picture);
    }

    // The game time the program's frames have run, in milliseconds: the coherent world's clock
    // (read on the backend's thread, which may outlive the members after it).
    std::shared_ptr<std::atomic<int64_t>> m_gameMilliseconds = std::make_shared<std::atomic<int64_t>>(0);
    // The club activity world: the world's first clubmate scores k_clubmateScore points in the
    // frame the game first leaves its clubs screen (the club server tells the game at once).
    static constexpr int64_t k_clubmateScore = 50;
    static constexpr const char* k_scoringClubmate = "7a1e0c00-0000-4000-8000-000000000001";
    bool m_scoreAfterFirstClubVisit = false;
    bool m_onClubScreen = false;
    void ScoreAfterFirstClubVisit() {
        if (!m_scoreAfterFirstClubVisit) return;
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
        const bool onClubScreen = screen != nullptr && screen->ScreenName() == ScreenNames::ClubScreen;
        if (m_onClubScreen && !onClubScreen) {
            m_scoreAfterFirstClubVisit = false;
            std::string quarnId;
            if (const auto store = m_fixture.WorldClubStore(quarnId)) store->AddPoints(k_scoringClubmate, k_clubmateScore);
        }
        m_onClubScreen = onClubScreen;
    }
    testing::FixtureBackend m_fixture;
    std::unique_ptr<testing::GraphFixture> m_pictures;
    std::unique_ptr<testing::WorldSocketServers> m_sockets;  // after the backend: they serve its store and ask it for tokens
    std::shared_ptr<testing::SteppedSessionClock> m_clock = std::make_shared<testing::SteppedSessionClock>();
    std::unique_ptr<testing::MatchedRaceHost> m_host;
    std::shared_ptr<testing::RecordingLogger> m_phoneLog = std::make_shared<testing::RecordingLogger>();
    std::shared_ptr<QZSimulation::ClientToServerNetworking> m_phone;
    Link m_link;
    std::size_t m_racesWithPhone = 0;
    double m_owedMilliseconds = 0.0;
    double m_gameSeconds = 0.0;
};

}  // namespace

std::unique_ptr<EmbeddedBackend> StartEmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts,
                                                      EmbeddedWorld world, const std::string& regionAnswer,
                                                      std::optional<int32_t> seasonStage) {
    return std::make_unique<EmbeddedFixture>(scripts, world, regionAnswer, seasonStage);
}

}  // namespace pitlune::client
