// Races in the booted program: duels through the matchmaking row, local and easy races on the
// game's local race host, their reports, and a race weekend's race.

#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "pitlune_config/DebugTools.h"

// ---- a duel started through the game's matchmaking row ----

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/CardManager.h"
#include "features/game_rows/MatchMakingRow.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/SimDataManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/backend/FixtureBackend.h"

#include <iostream>
#include <set>

namespace pitlune::client {
namespace {

// The boot reaches the home screen with row 13 composed; a duel started through it runs against
// the fixture backend and the race server's host on the stepped session clock: the wager is
// taken from the session's balance, the race is `Game.Race` until the match ends, and the
// round-up's winnings are what the backend recorded.
TEST(ClientCompositionTest, ADuelStartedThroughTheGamesMatchmakingRowPlaysToItsWinnings) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos) raceLog.push_back(line);
        });
    };
    // The wiring dump runs after the first screen with the game still up: the duel is played there.
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    EXPECT_NE(WiringLine(text, "rows: ").find("13 MatchMaking"), std::string::npos) << text;
    EXPECT_EQ(WiringLine(text, "matchmaking: ").rfind("remote, state 0, ", 0), 0u) << text;
    EXPECT_NE(WiringLine(text, "matchmaking: ").find("duel wager 100, simulation data on"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);

    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the wager taken from the session's balance";
    EXPECT_TRUE(outcome.unresolvedDuringRace);
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/raceroundup_v2").size(), 2u) << "unchanged once, then the match";
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_EQ(outcome.winnings[0].CurrencyChange,
              outcome.result == RaceResult::PlayerWon ? testing::FixtureBackend::kRaceWinSoftCurrency : 0);
    EXPECT_EQ(outcome.softAfterRoundup, outcome.softBefore + outcome.winnings[0].CurrencyChange)
        << "the round-up's balance reached the game's session";
    EXPECT_TRUE(outcome.raceGoneAfterEnd) << "Game.Race is empty after the end of the match";
    EXPECT_EQ(duel.unloads, 1);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

#include "base/Guid.h"
#include "features/game_rows/LocalRaceRow.h"
#include "features/platform_rows/PlatformRowTypes.h"

namespace pitlune::client {
namespace {

// What the easy race did, read once the game is gone.
struct EasyRaceOutcome {
    bool played = false;
    bool hostHadTheRace = false;
    bool hostRaceIsEasy = false;
    bool hostTickedInFrames = false;
    bool clientLocal = false;
    RaceMode finalMode = RaceMode::None;
    bool resultArrived = false;
    bool raceGoneAfterEnd = false;
    bool hostRaceGoneAfterEnd = false;
    int32_t endCallbacks = 0;
    std::vector<std::string> requestLines;
};

// The easy races' manager at home is given one phase of one setup on a circuit of the content,
// starts its easy match, and the game's frames play it against the game's local race host to
// the finish (the race scene's part, the track and the qualifying animation, played here).
void PlayEasyRaceAtHome(kiln::HeadlessHost& engine, const EmbeddedBackend& fixture, EasyRaceOutcome& outcome) {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    ASSERT_NE(row, nullptr) << "row 7 is the easy races' row";
    EasyRacesManager* easy = row->Manager();
    ASSERT_NE(easy, nullptr) << "the sync made the easy races' manager";
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    ASSERT_FALSE(simData->TrackDTOs().empty());
    SessionState* session = Game::BackendSessionState();
    ASSERT_NE(session, nullptr);
    const size_t season = static_cast<size_t>(std::max(session->UserSeason, 0));
    LocalRaceConfig setup;
    setup.name = "easy-1";
    setup.tracks = {simData->TrackDTOs().begin()->first};
    easy->m_raceCollections.resize(season + 1);
    easy->m_raceCollections[season].m_localRaceConfigs = {setup};
    easy->m_defaultConfigs.resize(season + 1);
    EasyRacesConfig& config = easy->m_defaultConfigs[season].Config;
    config.ConfigId = "easy-test";
    config.NumberOfRaces = 3;
    config.EndSeries = 4;
    EasyRacesConfig::Phase phase;
    phase.LocalRaceConfigName = "easy-1";
    phase.VictoriesToProceed = 3;
    config.Phases = {phase};
    ASSERT_TRUE(easy->CanCreateEasyMatch());

    const size_t requestsBefore = fixture.RequestLines().size();
    easy->CreateEasyMatch();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    ASSERT_NE(race, nullptr) << "Game.Race is the easy race";
    QZSimulation::FakeServer* host = rows::GameFakeServer();
    ASSERT_NE(host, nullptr) << "Game.FakeServer";
    outcome.hostHadTheRace = host->Race() != nullptr;
    outcome.hostRaceIsEasy = host->Race() != nullptr && host->Race()->IsEasyRace;
    outcome.clientLocal = race->LocalRaceHostRunning;
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr);
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    // A few of the game's own frames: the host ticks its race after the fixed steps' hooks.
    const int64_t ticksBefore = host->TickUpdatesRun;
    engine.RunFrames(10, 30.0);
    outcome.hostTickedInFrames = host->TickUpdatesRun > ticksBefore;
    // Then the game's fixed step in virtual time, as the engine runs it: the race's step, the
    // host's tick after it, and the frame's matchmaking update.
    for (int32_t step = 0; step < 400000 && race->GetRaceMode() != RaceMode::Finished; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        host->FixedStep();
        manager->UpdateMatchmaking();
    }
    outcome.finalMode = race->GetRaceMode();
    outcome.resultArrived = race->RaceFinished != nullptr;
    const std::vector<std::string> lines = fixture.RequestLines();
    outcome.requestLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(requestsBefore), lines.end());
    manager->EndMatch([&] { ++outcome.endCallbacks; });
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.hostRaceGoneAfterEnd = host->Race() == nullptr;
    outcome.played = true;
}

// After the boot reaches home, the easy races' manager starts an easy match through row 13 on
// the game's local race host: the game's frames tick it, and its fixed steps, run by the test
// in virtual time, play it to the finish with no race server and no matchmaking request;
// ending the match clears `Game.Race` and the host's race.
TEST(ClientCompositionTest, AnEasyRaceStartedAtHomePlaysToTheFinishOnTheGamesLocalRaceHost) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    // The content's cards are not held by the sample player: every team races the season's
    // strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // Every slot filled: the race-ready message carries the loadouts' card GUIDs.
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-easy-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the local races, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            for (const char* word : {"MatchMaking", "FakeServer", "Easy", "easy"})
                if (line.find(word) != std::string::npos) return raceLog.push_back(line);
        });
    };
    EasyRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayEasyRaceAtHome(*engine, *fixture, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);
    EXPECT_TRUE(outcome.hostHadTheRace);
    EXPECT_TRUE(outcome.hostRaceIsEasy);
    EXPECT_TRUE(outcome.hostTickedInFrames) << "the game's frames tick the host's race";
    EXPECT_TRUE(outcome.clientLocal);
    EXPECT_EQ(outcome.finalMode, RaceMode::Finished) << ToString(outcome.finalMode);
    EXPECT_TRUE(outcome.resultArrived) << "the host's result reached the client race";
    for (const std::string& line : outcome.requestLines)
        EXPECT_EQ(line.find("matchmake"), std::string::npos) << "no race server is asked for: " << line;
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
    EXPECT_TRUE(outcome.hostRaceGoneAfterEnd);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// ---- a local duel driven through the debug panel ----
namespace pitlune::client {
namespace {

// The local race's fixed step as the game runs it: the race, the host's tick after it, the
// frame's matchmaking update; until `done` or the step limit.
bool StepLocalRace(ClientRace& race, QZSimulation::FakeServer& host, MatchMakingManager& manager, const std::function<bool()>& done) {
    for (int32_t step = 0; step < 400000; ++step) {
        if (done()) return true;
        if (race.GetRaceMode() == RaceMode::Qualifying) race.CmdFinishedQualifyingAnim();
        race.FixedUpdate(0.033f);
        host.FixedStep();
        manager.UpdateMatchmaking();
    }
    return done();
}

// A local duel on the game's local race host, started at home: the Race section knows it for
// a local race, and its "Win Race" closes the panel and ends the race with the player's win.
TEST(ClientCompositionTest, ALocalDuelWonThroughTheDebugPanelEndsWithThePlayersWin) {
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
    // The sample player holds none of the content's cards: every team races the strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // The AI teams keep the program's loadouts: without them the client's race would never leave qualifying.
    rows::SetLocalRaceRowSettings(local);
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    struct Seen {
        bool started = false, inRace = false, opened = false, localShown = false, pressedAndClosed = false, finished = false;
        RaceResult result = RaceResult::Draw;
        RaceMode modeReached = RaceMode::None;
        std::string drawn;  // the open Race section's controls, for the failure messages
    } seen;
    const DebugPanelBoot boot = BootWithDebugPanel([&seen](PanelAtHome& panel) {
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        ASSERT_TRUE(manager != nullptr && simData != nullptr);
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
        manager->SwitchMode(MatchMakingManager::Mode::Local);
        std::optional<bool> found;
        manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
        panel.FramesUntil([&] { return found.has_value(); });
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        ASSERT_TRUE(found.value_or(false) && race != nullptr && host != nullptr && host->Race() != nullptr);
        seen.started = true;
        race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
            JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
        race->CmdPlayerReadyForQualifying();
        seen.inRace = StepLocalRace(*race, *host, *manager, [&] { return race->GetRaceMode() == RaceMode::Race; });
        seen.modeReached = race->GetRaceMode();
        if (!seen.inRace) return;
        seen.opened = panel.OpenSection("Race");
        // The grid's press opens the section in its own pass: the section is drawn from the next one.
        panel.Frames(1);
        seen.localShown = CurrentPanelGui().Find("Debug Local Race: True") != nullptr;
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) seen.drawn += item.kind + " " + item.caption + "\n";
        // A closing button. The host applies the win within the press's frames, so a second press
        // in the same race is not possible here (the section's own tests send one win for two presses).
        // The panel reads as open for the rest of the frame that closed it.
        seen.pressedAndClosed = panel.Press("Win Race");
        panel.Frames(1);
        seen.pressedAndClosed = seen.pressedAndClosed && !DebugPanel::IsOpen();
        seen.finished = StepLocalRace(*race, *host, *manager, [&] { return race->RaceFinished != nullptr; });
        if (seen.finished) seen.result = race->GetServerRaceResult();
        manager->EndMatch({});
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(seen.started) << "a local duel started on the game's host";
    ASSERT_TRUE(seen.inRace) << "the duel reached its race, not " << ToString(seen.modeReached);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.localShown) << "the Race section reads the game's local race host\n" << seen.drawn;
    EXPECT_TRUE(seen.pressedAndClosed) << "\"Win Race\" is drawn and closes the panel";
    ASSERT_TRUE(seen.finished) << "the win ended the race";
    EXPECT_EQ(seen.result, RaceResult::PlayerWon) << "neither the rival's win nor a draw";
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The race reports of the game's matchmaking row.
namespace pitlune::client {
namespace {

// A duel played through row 13 to its end reports its end to the game's collector once, as the
// race's result, and no lost race.
TEST(ClientCompositionTest, ADuelThroughTheMatchmakingRowReportsItsEndToTheCollectorOnce) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(outcome.played);

    const std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events = productAnalytics.Events();
    std::vector<Quarn::Analytics::EventParameters> completes;
    int32_t aborts = 0;
    for (const auto& [name, payload] : events) {
        if (name == "Race.Complete") completes.push_back(payload);
        if (name == "Connection.Abort") ++aborts;
    }
    ASSERT_EQ(completes.size(), 1u) << events.size() << " events";
    ASSERT_TRUE(completes[0].contains("RaceWon"));
    EXPECT_EQ(completes[0]["RaceWon"].get<std::string>(), outcome.result == RaceResult::PlayerWon ? "True" : "False");
    EXPECT_EQ(aborts, 0);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// ---- the race events of a local duel, from the search to the finish ----
#include "analytics/AnalyticsServices.h"
#include "analytics/QuarnAnalytics.h"
#include "features/platform_rows/PlatformCollector.h"
#include "platform/data/FeatureFlagsManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/RaceFlowScreens.h"

#include <fstream>

namespace pitlune::client {
namespace {

// A race event's own keys in order, as the golden list in analytics/tests/data/events holds them.
std::vector<std::string> GoldenRaceKeys(const std::string& event) {
    std::ifstream in(boot_rig::SourceFolder() + "/analytics/tests/data/events/" + event + ".txt");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.push_back(line);
    return keys;
}

// The keys of a payload, without the analytics front's own two.
std::vector<std::string> PayloadKeys(const Quarn::Analytics::EventParameters& payload) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items())
        if (item.key() != "session_id" && item.key() != "event_order") keys.push_back(item.key());
    return keys;
}

struct LocalRaceAnalyticsCase {
    const char* name;
    int32_t racesCompletedBefore;  // the collector's count of completed races before this one
    bool marketingFlag;            // the feature flag of the marketing race events
    bool expectCountEvent;         // "RaceComplete7" follows
    bool expectMarketingEvent;     // the customer-engagement service hears of the 2nd race
};

struct LocalRaceAnalyticsOutcome {
    bool played = false;
    std::string failure;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    int32_t racesWon = -1;
    bool won = false;
    bool secondReportLogged = false;
    bool foundMatch = false;
    ScreenNames after = ScreenNames::None;
};

// The booted game plays a local duel on its local race host as the race flow runs it: the
// matchmaking screen's search, the track loader with the race scene's hub, qualifying with its
// animation's end, the race won through the host's debug command and its finish; every analytics
// hook is the program's own (the matchmaking row's, the race scene's, the screen's timer).
void PlayLocalRaceForAnalytics(kiln::HeadlessHost& host, const LocalRaceAnalyticsCase& c, LocalRaceAnalyticsOutcome& outcome,
                               std::vector<std::string>& errors) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
    if (manager == nullptr || simData == nullptr || collector == nullptr || flags == nullptr) {
        outcome.failure = "no matchmaking, simulation data, collector or flags";
        return;
    }
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    collector->SetIntStat("RacesCompleted", c.racesCompletedBefore, true);
    collector->SetIntStat("RacesWon", 0, true);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SendBrazeRaceEvents, c.marketingFlag);
    manager->SwitchMode(MatchMakingManager::Mode::Local);

    // The matchmaking screen, on the game's frames and clock.
    double now = 0.0;
    RaceFlowServices flow;
    flow.gameTime = [&now] { return now; };
    flow.realTime = flow.gameTime;
    flow.goToScreen = [&outcome](ScreenNames screen) { outcome.after = screen; };
    flow.findMatch = [manager](std::function<void(bool)> done) { manager->FindMatch(QZSimulation::MatchmakeType::Duel, std::move(done)); };
    flow.matchmakingTimer = MakeMatchmakingTimerAnalytics(GameCollector);
    UIMatchmakingScreen matchmaking(flow);
    matchmaking.TransitionIn();
    for (int frame = 0; frame < 600 && outcome.after == ScreenNames::None; ++frame) {
        host.RunFrames(1, 30.0);
        now += 1.0 / 30.0;
        matchmaking.Update();
    }
    matchmaking.TransitionOut();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    QZSimulation::FakeServer* localHost = rows::GameFakeServer();
    outcome.foundMatch = matchmaking.FoundMatch();
    if (!outcome.foundMatch || race == nullptr || localHost == nullptr || localHost->Race() == nullptr) {
        outcome.failure = "the local duel was not found";
        return;
    }

    // The track loader and the race scene's hub, whose hooks report the load and the start.
    const std::function<void(std::string_view)> sceneAnalytics = MakeRaceSceneAnalytics(GameCollector);
    QZSimulation::RaceManager::Services hubServices;
    hubServices.raceExists = [] { return Game::Race() != nullptr; };
    hubServices.onTrackLoaded = [race](std::shared_ptr<QZSimulation::ClientTrack> track) { race->OnTrackLoaded(std::move(track)); };
    hubServices.analytics = sceneAnalytics;
    QZSimulation::RaceManager hub(hubServices);
    hub.m_clientTrack = std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid()));
    bool sceneLoaded = false;
    QZSimulation::TrackLoader::Services loaderServices;
    loaderServices.raceManager = [&hub, &sceneLoaded]() -> QZSimulation::RaceManager* { return sceneLoaded ? &hub : nullptr; };
    loaderServices.analytics = sceneAnalytics;
    loaderServices.now = [&now] { return now; };
    QZSimulation::TrackLoader loader(loaderServices);
    bool ready = false;
    loader.Load("RaceScene", [&ready] { ready = true; }, false);
    // The scene comes in over a few frames.
    for (int frame = 0; frame < 5; ++frame) {
        host.RunFrames(1, 30.0);
        now += 1.0 / 30.0;
        loader.Update();
    }
    sceneLoaded = true;
    hub.OnEnable();
    loader.Update();
    if (!ready) {
        outcome.failure = "the track loader never called back";
        return;
    }
    base::EventHandle started = race->OnRaceStarted.Subscribe([&hub] { hub.OnRaceStarted(); });

    // Qualifying and the race, in the game's fixed steps (the race, the host's tick, the frame's
    // matchmaking update); the player's win once the race runs.
    race->CmdPlayerReadyForQualifying();
    bool winSent = false;
    for (int32_t step = 0; step < 400000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        if (race->GetRaceMode() == RaceMode::Race && !winSent) {
            race->CmdDebugWinMatch();
            winSent = true;
        }
        race->FixedUpdate(0.033f);
        localHost->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) {
        outcome.failure = std::string("the race did not finish; mode ") + ToString(race->GetRaceMode());
        return;
    }
    outcome.won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    outcome.racesWon = collector->GetRacesWon();
    // The match reported again (a restart's report after the finish): refused and logged.
    const size_t errorsBefore = errors.size();
    collector->RaceComplete(Quarn::Analytics::RaceResult::PlayerWon);
    for (size_t i = errorsBefore; i < errors.size(); ++i)
        if (errors[i].find("already reported") != std::string::npos) outcome.secondReportLogged = true;
    manager->EndMatch({});
    outcome.played = true;
}

// A local duel through the program's composition against the fixture backend and the game's
// local race host: the search, the track load with its timers, qualifying and the race's end each
// reach the recording providers once, with the standard payload first and then the event's own
// keys as their golden lists in analytics/tests/data/events give them; "RacesWon" is counted by
// the time the event is out, a repeated report of the match is refused, "RaceComplete7" follows
// the 7th race and the customer-engagement service hears of the 2nd race only with its flag.
TEST(ClientCompositionTest, ALocalDuelsRaceEventsReachTheProvidersWithTheirGoldenKeys) {
    const LocalRaceAnalyticsCase cases[] = {
        {"2nd race, flag on", 1, true, false, true},
        {"2nd race, flag off", 1, false, false, false},
        {"7th race", 6, true, true, false},
    };
    for (const LocalRaceAnalyticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        SetFeatureRowSettings(ProgramRowSettings());
        rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
        // The sample player holds none of the content's cards: every team races the strongest car.
        local.loadoutStats = [](const TeamLoadoutData&) {
            auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
            return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        };
        // One seed for every run: the same race, so the same keys.
        local.utcTicks = [] { return int64_t{638000000000000000}; };
        rows::SetLocalRaceRowSettings(local);
        std::vector<std::string> marketing;
        SetCustomerEngagementEvents([&marketing](const std::string& name) { marketing.push_back(name); });
        struct ClearSettings {
            ~ClearSettings() {
                SetFeatureRowSettings({});
                rows::SetLocalRaceRowSettings({});
                SetCustomerEngagementEvents({});
            }
        } clearSettings;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-analytics-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        // What the program's product-analytics provider was sent.
        const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
        std::vector<std::string> errors;
        base::EventHandle logHandle;
        parties.onEngine = [&](kiln::HeadlessHost& host) {
            logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&errors](const std::string& line, const std::string&, kiln::LogType) {
                errors.push_back(line);
            });
        };
        LocalRaceAnalyticsOutcome outcome;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            PlayLocalRaceForAnalytics(host, c, outcome, errors);
            // The race ran in fixed steps without frames: the service providers take what waits
            // a few events a frame.
            if (auto* services = dynamic_cast<Quarn::Analytics::AnalyticsServices*>(parties.analytics)) {
                for (int32_t frame = 0; frame < 1000 && services->Front() && services->Front()->WaitingEvents() > 0; ++frame)
                    host.RunFrames(1, 30.0);
            }
            outcome.events = productAnalytics.Events();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        fixture->ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(boot.exitCode, 0) << out.str();
        ASSERT_TRUE(outcome.played) << outcome.failure;

        // Each race event once, in the race's order, and the count event where it is due.
        std::vector<std::string> raceNames;
        std::map<std::string, Quarn::Analytics::EventParameters> byName;
        const std::set<std::string> raceEvents{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                               "Qualifying.Complete", "Race.Complete", "RaceComplete7", "Connection.Abort",
                                               "Track.Load.Failed"};
        for (const auto& [name, payload] : outcome.events) {
            if (raceEvents.count(name) == 0) continue;
            raceNames.push_back(name);
            byName.emplace(name, payload);
        }
        std::vector<std::string> expected{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                          "Qualifying.Complete", "Race.Complete"};
        if (c.expectCountEvent) expected.push_back("RaceComplete7");
        ASSERT_EQ(raceNames, expected);

        // The standard payload is the search's whole payload; every race event starts with it.
        const std::vector<std::string> standard = PayloadKeys(byName["Matchmake.Start"]);
        ASSERT_FALSE(standard.empty());
        for (const char* event : {"Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load", "Qualifying.Complete", "Race.Complete"}) {
            SCOPED_TRACE(event);
            const std::vector<std::string> keys = PayloadKeys(byName[event]);
            ASSERT_GE(keys.size(), standard.size());
            EXPECT_TRUE(std::equal(standard.begin(), standard.end(), keys.begin())) << "the standard payload comes first";
            std::vector<std::string> own(keys.begin() + static_cast<std::ptrdiff_t>(standard.size()), keys.end());
            // The safety car's numbered laps follow its appearances in this race; their count is checked below.
            const std::regex appearanceLap("SafetyCarAppearance[0-9]+Lap");
            const auto numbered = std::count_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); });
            own.erase(std::remove_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); }), own.end());
            std::string ownText;
            for (const std::string& key : own) ownText += key + "\n";
            const std::string name(event);
            if (name.rfind("Matchmake.", 0) == 0) {
                EXPECT_TRUE(own.empty()) << ownText;
            } else {
                EXPECT_EQ(own, GoldenRaceKeys(name)) << "own keys:\n" << ownText;
            }
            if (byName[event].contains("SafetyCarAppearances")) {
                EXPECT_EQ(numbered, byName[event]["SafetyCarAppearances"].get<int64_t>());
            }
        }

        // The track load's timers: the search's, started by the matchmaking screen, and the load's own.
        const auto& load = byName["Track.Load"];
        ASSERT_TRUE(load.contains("MatchmakingTime") && load.contains("TrackLoadTime"));
        EXPECT_GE(load["MatchmakingTime"].get<double>(), 0.0) << "the matchmaking screen ran the timer";
        EXPECT_GE(load["TrackLoadTime"].get<double>(), 0.0);
        // The race payload reads the local race and its result.
        const auto& complete = byName["Race.Complete"];
        EXPECT_EQ(complete["RaceType"].get<std::string>(), "Normal");
        EXPECT_EQ(complete["EndState"].get<std::string>(), "finishedNormally");
        EXPECT_EQ(complete["RaceWon"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_EQ(complete["RaceWonSim"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_TRUE(outcome.won) << "the host's debug win";
        EXPECT_EQ(outcome.racesWon, outcome.won ? 1 : 0) << "a win counts once";
        EXPECT_TRUE(outcome.secondReportLogged) << "the repeated report is logged as refused";
        EXPECT_EQ(marketing, c.expectMarketingEvent ? std::vector<std::string>{"braze_pqv_easy_race_1_complete"}
                                                            : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// ---- the automatic pit stop in the program's local easy races ----
// A car of the player's may pit by itself (the automatic pit-stop tutorial's trigger) only in a
// local easy race, with the automatic pit-stop flag on, for a player whose game save does not
// hold the tutorial's key. Easy races started at home on the game's local race host: each car
// asks once (a "no" rules the car out for the race), so each case takes a fresh car.
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ALocalEasyRacesCarsMayPitByThemselvesOnlyWithTheFlagAndBeforeTheTutorialsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the races are made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    const AutoPitCase cases[] = {
        {"flag off", false, false, false},
        {"flag on, tutorial not seen", true, false, true},
        {"flag on, tutorial's key in the game save", true, true, false},
    };
    std::vector<std::string> got;
    std::string notStarted;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || save == nullptr) {
            notStarted = "no feature flags, matchmaking or save";
            return lines;
        }
        for (const AutoPitCase& c : cases) {
            notStarted = StartEasyRaceAtHome();
            auto* race = dynamic_cast<ClientRace*>(Game::Race());
            QZSimulation::FakeServer* host = rows::GameFakeServer();
            QZSimulation::ClientCar* car = nullptr;
            if (race != nullptr && host != nullptr) {
                // The track, the player ready, then the race's steps until its cars are made.
                race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                    JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
                race->CmdPlayerReadyForQualifying();
                for (int step = 0; step < 3000 && (car = race->Cars.GetLocalPlayerCar(0)) == nullptr; ++step) {
                    if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                    race->FixedUpdate(0.033f);
                    host->FixedStep();
                    manager->UpdateMatchmaking();
                }
            }
            if (!notStarted.empty() || car == nullptr) {
                notStarted += " (no player car)";
                return lines;
            }
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, c.flag);
            auto& seen = save->m_tutorialsSeen;
            seen.erase(std::remove(seen.begin(), seen.end(), TutorialKey::AutomaticPitStopTutorial), seen.end());
            if (c.keyInSave) seen.push_back(TutorialKey::AutomaticPitStopTutorial);
            got.push_back(std::string(c.name) + ": " + (car->CanAutoPit() ? "pits by itself" : "does not"));
            manager->EndMatch({});
        }
        save->m_tutorialsSeen.clear();
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(notStarted.empty()) << notStarted;
    std::vector<std::string> expected;
    for (const AutoPitCase& c : cases) expected.push_back(std::string(c.name) + ": " + (c.expected ? "pits by itself" : "does not"));
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace pitlune::client

// A race weekend race from its entry-fee popup, on the duel's rig (the fixture's game side and
// the race server's host on the stepped session clock).
#include "features/platform_rows/RaceWeekendPopups.h"
#include "features/platform_rows/RaceWeekendRaceSearch.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "testing/backend/FixtureRaceWeekends.h"

namespace pitlune::client {
namespace {

// What the race weekend race did, read once the game is gone.
struct WeekendRaceOutcome {
    bool played = false;
    bool popupOpen = false;
    int32_t raceShown = -1;
    int64_t entryFee = -1;
    int32_t searchesBefore = 0;
    int32_t searchesStarted = 0;
    std::optional<bool> found;
    bool popupOpenAfterRace = true;
    int requestType = -1;  // the manager's match request's type
    int64_t softBefore = 0;
    int64_t softAfterWager = 0;
    std::vector<QZSimulation::MatchMakingManager::RaceWinnings> winnings;
    std::string lastMatchId;
    bool raceGoneAfterEnd = false;
};

UIGameRaceWeekendEntryFeePopup* WeekendRaceEntryFeePopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendEntryFeePopup*>(screens->GetPopup(PopupNames::RaceWeekendEntryFeePopup))
                              : nullptr;
}

// The player's two drivers and a component of each part, which the search's loadout is made of.
void HoldWeekendRaceLoadout(CardManager& cards) {
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    // The catalogue lists a card once per season it is in: each is held once.
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& held : *records)
            if (held->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards.Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards.IsDriver(driver->GUID)) hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards.Components())
        if (cards.IsComponent(component->GUID) && parts.insert(component->ComponentType()).second) hold(deck->carparts, component->GUID);
    cards.SetDeckFromServer(deck);
}

// The entry-fee popup of the running round's next race, its race button, the search on the race
// weekend's matchmaking path, the race to its finish and the server's report, the round-up.
void PlayWeekendRaceFromThePopup(RowDuel& duel, kiln::HeadlessHost& engine, WeekendRaceOutcome& outcome) {
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    SessionState* session = Game::BackendSessionState();
    ASSERT_TRUE(manager != nullptr && weekends != nullptr && simData != nullptr && cards != nullptr && session != nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
    ASSERT_TRUE(event != nullptr && player != nullptr) << "the sync's race weekend and the player's entry";
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = weekends->GetCurrentPlayerDifficultyTier(*event);
    ASSERT_NE(tier, nullptr);
    Game::ScreenManager()->CloseAllPopups();
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(event, player, tier, event->GetLimitationType(*tier)));
    outcome.popupOpen = duel.FramesUntil(engine, [] { return WeekendRaceEntryFeePopup() != nullptr && WeekendRaceEntryFeePopup()->IsOpen(); },
                                         3000);
    UIGameRaceWeekendEntryFeePopup* popup = WeekendRaceEntryFeePopup();
    ASSERT_TRUE(outcome.popupOpen && popup != nullptr && popup->m_raceButton != nullptr);
    outcome.raceShown = popup->Shown().raceIndex;
    outcome.entryFee = popup->Shown().entryFee;
    outcome.softBefore = session->SoftCurrency;
    outcome.searchesBefore = rows::RaceWeekendRaceSearchesSoFar().started;
    HoldWeekendRaceLoadout(*cards);
    ASSERT_TRUE(cards->IsLoadoutSupportedByLocalCardContent({rows::HeldCardsLoadout(*cards)}));
    const size_t requestsBefore = duel.fixture.Requests().size();
    popup->m_raceButton->onClick.Invoke();
    outcome.searchesStarted = rows::RaceWeekendRaceSearchesSoFar().started - outcome.searchesBefore;
    ASSERT_TRUE(duel.FramesUntil(engine, [] { return rows::RaceWeekendRaceSearchesSoFar().lastFound.has_value(); }, 3000))
        << "no answer to the race weekend search";
    outcome.found = rows::RaceWeekendRaceSearchesSoFar().lastFound;
    outcome.popupOpenAfterRace = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
    ASSERT_TRUE(*outcome.found) << "the search failed; races allocated: " << duel.host.RaceCount() << "; requests since the press:" << [&] {
        std::string paths;
        const auto requests = duel.fixture.Requests();
        for (size_t i = requestsBefore; i < requests.size(); ++i) paths += " " + requests[i].path;
        return paths;
    }() << "; the held loadout now:" << [&] {
        std::string ids;
        for (const CardIdentifier& id : rows::HeldCardsLoadout(*cards).ToCardIdentifierArray())
            ids += " " + (id.Guid.empty() ? std::string("(none)") : id.Guid) + (cards->DoesCardExist(id.Guid) ? "" : "(unknown)");
        return ids;
    }() << "; the deck's drivers " << cards->Drivers().size() << ", components " << cards->Components().size();
    ASSERT_NE(duel.Race(), nullptr);
    if (const auto* request = manager->CurrentMatchRequest()) outcome.requestType = static_cast<int>(request->Type);
    outcome.softAfterWager = session->SoftCurrency;
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return duel.Race()->GetRaceMode() == RaceMode::Finished; }, 200000));
    auto reported = [&] {
        for (const auto& match : duel.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, reported, 20000)) << "the race server reported the match";
    manager->WaitForWinnings([&](const QZSimulation::MatchMakingManager::RaceWinnings& w) { outcome.winnings.push_back(w); });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return !outcome.winnings.empty(); }, 20000));
    outcome.lastMatchId = session->LastMatchId;
    manager->EndMatch([] {});
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.played = true;
}

// The program as it ships, the player entered in a race weekend an hour into its first qualifying
// round. The entry-fee popup offers the round's first race (fee 100); its race button closes it and
// searches on the race weekend's matchmaking path, whose race the fixture allocates on the race
// server's host: the wager is the tier's race price, the race runs to its finish, the server
// reports it and the round-up names the match.
TEST(ClientCompositionTest, ARaceWeekendRaceFromItsEntryFeePopupRunsOnTheRaceServersHost) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string racer = "weekend-race-player";
    duel.fixture.SetClaims(nlohmann::json{{"userId", racer}});
    testing::FixtureRaceWeekends& weekends = duel.fixture.RaceWeekends();
    const std::string eventId = weekends.AddEvent(3600);
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = racer;
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    weekends.entries[eventId][racer] = entry;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-weekend-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos ||
                line.find("Loadout") != std::string::npos)
                raceLog.push_back(line);
        });
    };
    WeekendRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayWeekendRaceFromThePopup(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    ASSERT_TRUE(outcome.played) << text;

    EXPECT_EQ(outcome.raceShown, 0) << "the round's first race";
    EXPECT_EQ(outcome.entryFee, 100);
    EXPECT_EQ(outcome.searchesStarted, 1);
    EXPECT_FALSE(outcome.popupOpenAfterRace);
    EXPECT_EQ(outcome.requestType, static_cast<int>(QZSimulation::MatchmakeType::GP));
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/gpevent/matchmake").size(), 1u);
    EXPECT_TRUE(duel.fixture.RequestsTo("api/game/matchmake").empty()) << "no duel was searched";
    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the tier's race price";
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
}

}  // namespace
}  // namespace pitlune::client

// ---- a local easy race in the program that runs to the automatic pit stop ----
#include "base/DeepCopy.h"
#include "features/game_rows/CommentaryRow.h"
#include "race/live/Commentary.h"

namespace pitlune::client {
namespace {

// The design data's rules with tyres that last a fifth of their range: the sample's easy race
// ends with its tyres well above the low-tyre advice, and the automatic pit stop waits for it.
// The race's arithmetic is untouched; only the rules' tyre ranges are shorter.
void LoadDesignContentWithShortTyres(QZSimulation::SimDataManager& sim) {
    QZSimulation::testing::LoadDesignContent(sim, *sim.GetLocalSimData());
    std::vector<pitlune::GameRulesDTO> rules;
    for (const auto& baked : sim.GetLocalSimData()->AllBakedGameRules) {
        pitlune::GameRules copy = base::DeepCopy(*baked.Data);
        for (TyreValue* range : {&copy.TyreRangeKM_DrivingConserve, &copy.TyreRangeKM_DrivingNeutral, &copy.TyreRangeKM_DrivingAttack})
            for (float* km : {&range->Soft, &range->Hard, &range->Wet, &range->Medium}) *km *= 0.2f;
        pitlune::GameRulesDTO dto;
        dto.name = baked.name;
        dto.type = pitlune::ToString(baked.Data->Type);
        dto.jsonRules = base::WriteJson(copy);
        rules.push_back(dto);
    }
    std::vector<pitlune::TrackDataDTO> tracks;
    for (const auto& [id, track] : sim.TrackDTOs()) tracks.push_back(track);
    sim.SetDataFromServer(tracks, rules, std::nullopt);
}

// An easy race at home on the program's local race host, on rules whose tyres wear out within
// the race, driven by the race's own fixed steps: the player's car reaches the low-tyre advice
// and pits by itself, which starts the automatic pit-stop tutorial; the tutorial follows the car
// into the pit lane and ends by writing its key to the game save. The stop waits for the
// low-tyre advice to have been heard: the game's commentary (row 4, over the program's
// commentary file) plays it, with no race screen in the program while the race runs.
TEST(ClientCompositionTest, ALocalEasyRaceOnShortLivedTyresPitsByItselfAndTheTutorialRunsToItsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the race is made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        std::string notStarted;
        float tyresAtStart = -1.0f, lowestTyres = 2.0f;
        int automaticPitStops = 0, lowTyreAdvice = 0;
        bool pitLane = false, keyInSave = false, raceOver = false;
        int stepsToPitStop = -1;
    } seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        auto* tutorials = dynamic_cast<TutorialsRow*>(Game::TutorialsManager());
        QZSimulation::Commentary* commentary = rows::GameCommentary();
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || simData == nullptr || tutorials == nullptr || commentary == nullptr ||
            save == nullptr) {
            seen.notStarted = "no feature flags, matchmaking, simulation data, tutorials, commentary or save";
            return lines;
        }
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, true);
        save->m_tutorialsSeen.clear();
        const EventRouter::Handler1 counter([&seen](EventValue) { ++seen.automaticPitStops; });
        const std::vector<EventValue> trigger = {EventValue(Tutorials::TutorialTrigger::OnAutomaticPitStop)};
        EventRouter::Global().AddHandlerForValues(counter, trigger);
        // The advice the commentary shows; the low-tyre line comes before the stop.
        const EventRouter::Handler2 advice([&seen](EventValue, const EventParameter& payload) {
            const auto* shown = std::any_cast<QZSimulation::DriverFeedbackEventData>(&payload);
            if (shown != nullptr && shown->Feedback && shown->Feedback->FeedbackId == EFeedbackId::LowTyres) ++seen.lowTyreAdvice;
        });
        const std::vector<EventValue> adviceShown = {EventValue(MultiplayerEventCode::ShowDriverFeedback)};
        EventRouter::Global().AddHandlerForValues(advice, adviceShown);
        seen.notStarted = StartEasyRaceAtHome(LoadDesignContentWithShortTyres);
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        if (seen.notStarted.empty() && race != nullptr && host != nullptr) {
            race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
            race->CmdPlayerReadyForQualifying();
            const auto over = [host] { return host->Race() != nullptr && host->Race()->IsRaceOver(); };
            // The race's fixed steps on both sides, the tutorials' frame beside them, until the key
            // is saved or the race is over (a race of the sample's circuit is a few thousand steps).
            for (int step = 0; step < 60000 && !seen.keyInSave && !over(); ++step) {
                if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                race->FixedUpdate(0.033f);
                host->FixedStep();
                manager->UpdateMatchmaking();
                tutorials->Update(0.033f);
                if (commentary != nullptr) commentary->Update(0.033f);
                if (QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(0)) {
                    if (seen.tyresAtStart < 0.0f) seen.tyresAtStart = car->RemainingTyreLaps();
                    seen.lowestTyres = std::min(seen.lowestTyres, car->RemainingTyreLaps());
                    seen.pitLane = seen.pitLane || (seen.automaticPitStops > 0 && car->InPitLane());
                }
                if (seen.automaticPitStops > 0 && seen.stepsToPitStop < 0) seen.stepsToPitStop = step;
                seen.keyInSave = std::find(save->m_tutorialsSeen.begin(), save->m_tutorialsSeen.end(),
                                           TutorialKey::AutomaticPitStopTutorial) != save->m_tutorialsSeen.end();
            }
            seen.raceOver = over();
            manager->EndMatch({});
        } else if (seen.notStarted.empty()) {
            seen.notStarted = "no race or race host";
        }
        EventRouter::Global().RemoveHandlerForValues(counter, trigger);
        EventRouter::Global().RemoveHandlerForValues(advice, adviceShown);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.notStarted.empty()) << seen.notStarted;
    EXPECT_GE(seen.lowTyreAdvice, 1) << "the commentary showed the low-tyre advice";
    // Each of the player's two cars may call its stop once (the tutorial runs once either way).
    EXPECT_GE(seen.automaticPitStops, 1) << "tyres from " << seen.tyresAtStart << " laps down to " << seen.lowestTyres
                                         << (seen.raceOver ? ", race over" : "") << ", low-tyre advice " << seen.lowTyreAdvice;
    EXPECT_LE(seen.automaticPitStops, 2);
    EXPECT_TRUE(seen.pitLane) << "the car went into the pit lane after the automatic pit stop";
    EXPECT_TRUE(seen.keyInSave) << "after " << seen.stepsToPitStop << " steps to the pit stop";
}

}  // namespace
}  // namespace pitlune::client

// A duel raced through the program with the pit pass on: the round-up that reports the race
// brings the pass with its trophies (the fixture's 20 for a win, 5 otherwise), and the matchmaking
// row hands that part to the pit pass manager.
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ARacedDuelsRoundUpBringsThePitPassTrophiesToThePassManager) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    duel.fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-duel-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    bool passSynced = false;
    int32_t pointsBefore = -1, pointsAfter = -1;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || engine == nullptr || !SaveManager::HasInstance()) return lines;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        pass->PitPassSync();
        passSynced = ObjectiveFramesUntil(*engine, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!passSynced) return lines;
        pointsBefore = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        PlayDuelThroughTheRow(duel, *engine, outcome);
        if (pass->GetActivePitPass() && pass->GetActivePitPass()->PlayerData()) pointsAfter = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(passSynced);
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(pointsBefore, testing::kFixturePitPassStartTrophies);
    const int32_t earned = outcome.result == RaceResult::PlayerWon ? testing::kFixturePitPassRaceWinTrophies : testing::kFixturePitPassRaceLossTrophies;
    EXPECT_EQ(pointsAfter, testing::kFixturePitPassStartTrophies + earned) << "the round-up's pit pass part reached the manager";
}

}  // namespace
}  // namespace pitlune::client
