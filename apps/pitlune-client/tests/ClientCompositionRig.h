#pragma once
// The helpers the booted-program composition tests share (ClientCompositionTest.cpp,
// ClientCompositionPlayTest.cpp, ClientCompositionMetaTest.cpp): boots against the fixtures, the
// scripted players and the readers of the program's output.
#include "pitlune_config/DebugTools.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "apps/pitlune-client/ClientAudio.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/sync/SessionState.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/ftue/FTUEIntroScreens.h"
#include "features/ftue/UIFTUEDialog.h"
#include "features/ftue/module/FirstRunIntroScreen.h"
#include "ui/core/GestureController.h"
#include "app/compose/FeatureRowSettings.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/home/deeplinks/DeepLinkUrl.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/store/platform/QuarnStore.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/marketing/MarketingBridge.h"
#include "platform/data/marketing/MarketingSdk.h"
#include "platform/data/marketing/QuarnServer.h"
#include "race/instance/AbstractRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/FixtureTournamentRoutes.h"
#include "testing/clubsocket/ChatSocketFixture.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/UIAnimatedText.h"

#include <arpa/inet.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugComposition.h"
#include "debug/meta/panel/DebugGuiHost.h"
#include "debug/race/progression/DebugFeatureFlags.h"
#include "engine/Engine.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "testing/backend/FixtureWebStore.h"
#include <algorithm>
#endif  // PITLUNE_DEBUG_TOOLS

namespace pitlune::client {
// Inline: its names are found as the client's own from the tests' unnamed namespaces.
inline namespace composition_rig {

// A TCP listener on 127.0.0.1 that takes connections into its backlog and never says a word
// (closed: every connection is refused).
class SilentListener {
public:
    explicit SilentListener(bool listen) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (listen) {
            ::listen(m_fd, 64);
        } else {
            ::close(m_fd);  // the port is free again: connections to it are refused
            m_fd = -1;
        }
    }
    ~SilentListener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

struct BootRun {
    ClientOutcome outcome;
    std::string out;
    std::string err;
};

inline BootRun Boot(const std::string& url, std::optional<int> ageGroup, double stepTimeout = 2.0) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-test-");
    ProgramOptions options;
    options.backend = url;
    options.ageGroup = ageGroup;
    options.client.dataFolder = data.string();
    options.client.stepTimeoutSeconds = stepTimeout;
    options.client.textsFolder = DefaultTextsFolder();
    ClientPlatform platform(url, options);
    ClientParties parties = platform.Parties(url, "");
    parties.clock = kiln::ClockMode::Virtual;
    std::ostringstream out, err;
    BootRun run;
    run.outcome = RunComposedClient(options.client, parties, out, err);
    run.out = out.str();
    run.err = err.str();
    std::filesystem::remove_all(data);
    return run;
}

// The virtual time the run took, from its frame count at 30 frames per second.
inline double VirtualSeconds(const BootRun& run) { return static_cast<double>(run.outcome.frames) / 30.0; }

// The fixture's heavy player booted to its first screen in a fresh data folder (named from the
// prefix), with what --dump-wiring prints; the scripts replace the fixture's answers on paths.
struct WiredBoot {
    ClientOutcome outcome;
    std::string text;
};

inline WiredBoot BootHeavyPlayerWithWiring(const std::string& folderPrefix,
                                    const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::ostringstream out, err;
    WiredBoot boot;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    return boot;
}

// The line of --dump-wiring that starts with the prefix, without the prefix; empty when none.
inline std::string WiringLine(const std::string& text, const std::string& prefix) {
    const size_t start = text.find("\n" + prefix);
    if (start == std::string::npos) return {};
    const size_t from = start + 1 + prefix.size();
    return text.substr(from, text.find('\n', from) - from);
}

// A platform store whose product list is in at once and which knows no product.
class ReadyPlatformStore final : public store::IStoreStrategy {
public:
    ReadyPlatformStore() { HasProductList = true; }
    std::string CurrencyCode() const override { return "USD"; }
    void Init(const store::StoreConfiguration&) override {}
    void Destroy() override {}
    bool StartPurchase(const std::string&) override { return false; }
    void RestorePurchases() override {}
    void FinishPendingTransactions() override {}
    void FinalisePendingPurchase(const std::string&) override {}
    void RequestProducts(bool) override {}
    bool AddProduct(const std::shared_ptr<store::Product>&) override { return false; }
    std::shared_ptr<store::Product> GetProduct(const std::string&) const override { return nullptr; }
    store::ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string&) override { return false; }
    void RemoveAllProducts() override {}
    void ProductPurchased(const std::string&) override {}
    bool IsPurchaseActualSale(const std::string&) const override { return false; }

private:
    store::ProductMap m_products;
};

// The popups the home chains open in this build.
constexpr PopupNames k_chainPopups[] = {
    PopupNames::SeasonScoreArrivedPopup, PopupNames::SeasonScoreAnnouncementPopup, PopupNames::NewSpecialOfferPopup,
    PopupNames::HomeScreenOffersPopup,   PopupNames::SocialLoginPopup,             PopupNames::RateTheGamePopup,
    PopupNames::OptInPopup,              PopupNames::W2EBoostPopup,                PopupNames::TradingIntroductionPopup,
    PopupNames::WeeklyRacesEnrollPopup,  PopupNames::WeeklyRacesRewardPopup};

struct PlayedBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::string> shown;  // the popups the player saw open, in order
};

// Boots the fixture's heavy player in the folder (kept), lets `atFirstScreen` play on the host's
// frames once the first screen is reached (the player's taps), then runs `seconds` after it and
// lets `play` act after each of those frames. The run is on the virtual clock, so what the
// home screen's timers do in those seconds depends on the frames alone; a frame with a transfer
// in flight lasts at least its real share, which gives the fixture's full sync as much real time
// as the boot's limits count.
inline PlayedBoot BootAndPlay(const std::filesystem::path& data, const std::string& firstRun, double seconds,
                       std::function<void(PlayedBoot&)> play,
                       const std::vector<std::pair<std::string, std::string>>& scripts = {},
                       std::function<void(kiln::HeadlessHost&)> atFirstScreen = {}) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture(scripts);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.secondsAfterFirstScreen = seconds;
    options.client.virtualTransferPacing = 1.0;
    options.firstRunConfiguration = firstRun;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    PlayedBoot boot;
    parties.afterFirstScreenFrame = [&boot, &play] {
        if (play) play(boot);
    };
    if (atFirstScreen) {
        parties.playAtFirstScreen = [&atFirstScreen](kiln::HeadlessHost& host) {
            atFirstScreen(host);
            return ClientPlay{};
        };
    }
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    boot.text = out.str();
    return boot;
}

inline std::string LineOf(const std::string& text, const std::string& prefix) {
    const size_t at = text.find("\n" + prefix);
    if (at == std::string::npos) return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

#ifdef PITLUNE_DEBUG_TOOLS

// The program's debug panel over the fixture's heavy player at its home screen: the panel is
// drawn through the engine's GUI host and pressed through the engine's input, as a finger would
// (the pointer on a control's logged rectangle, down, up). The boot runs on the virtual clock:
// game time stands while a reply is on its way.
class PanelAtHome {
public:
    explicit PanelAtHome(kiln::HeadlessHost& host, DebugComposition& debug) : m_host(host), m_debug(debug) {
        // Tall enough for the whole grid of sections.
        m_host.SetScreenSize(1024, 2048);
        m_debug.Panel().SetDrawingEnabled(true);
        Frames(2);
    }
    void Frames(int count) { m_host.RunFrames(count, 30.0); }
    // The program's host, for taps by control path on its screens.
    kiln::HeadlessHost& Host() const { return m_host; }
    // Presses the nth control with this caption; false when the panel does not draw it.
    bool Press(const std::string& caption, size_t nth = 0) {
        Frames(1);
        const DebugGuiItem* item = m_debug.Host().Gui().Find(caption, nth);
        if (item == nullptr) return false;
        kiln::Input& input = m_host.GetEngine().GetInput();
        const float height = static_cast<float>(m_host.GetEngine().GetScreen().GetHeight());
        input.SetMousePosition({item->rect.CentreX(), height - item->rect.CentreY()});
        Frames(1);
        input.PressMouseButton(0);
        Frames(1);
        input.ReleaseMouseButton(0);
        Frames(1);
        return true;
    }
    // Opens the panel and one of its sections from the grid.
    bool OpenSection(const std::string& title) {
        if (!DebugPanel::IsOpen() && !Press("Open Debug")) return false;
        return Press(title);
    }
    // Runs frames until the condition holds, for at most two minutes of game time (held while a
    // reply is on its way).
    boot_rig::FramesRun FramesUntil(const std::function<bool()>& condition) {
        return boot_rig::RunUntil(m_host, condition, {.gameSeconds = 120.0});
    }

private:
    kiln::HeadlessHost& m_host;
    DebugComposition& m_debug;
};

struct DebugPanelBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::string> fixtureRequests;
};

// The fixture's backend as the program starts it, or with its game side on (a stateful player
// whose debug routes change it; the sync keeps the sample's sections around that player).
class DebugFixture {
public:
    explicit DebugFixture(bool gameSide, EmbeddedWorld world = EmbeddedWorld::Heavy) {
        if (gameSide) {
            m_stateful = std::make_unique<testing::FixtureBackend>();
            m_stateful->EnableGameSide();
        } else {
            m_embedded = StartEmbeddedFixture({}, world);
        }
    }
    std::string BaseUrl() const { return m_stateful ? m_stateful->BaseUrl() : m_embedded->BaseUrl(); }
    std::string CaFile() const { return m_stateful ? m_stateful->CaFile() : m_embedded->CaFile(); }
    std::vector<std::string> RequestLines() const {
        if (!m_stateful) return m_embedded->RequestLines();
        std::vector<std::string> lines;
        for (const auto& request : m_stateful->Requests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    void ReleaseHeld() {
        if (m_stateful) m_stateful->ReleaseHeld();
        if (m_embedded) m_embedded->ReleaseHeld();
    }

private:
    std::unique_ptr<testing::FixtureBackend> m_stateful;
    std::unique_ptr<EmbeddedBackend> m_embedded;
};

// Boots the fixture's player to its first screen with the program's debug panel; `atHome`
// drives the panel there. Without the game side the embedded backend serves `world`.
inline DebugPanelBoot BootWithDebugPanel(const std::function<void(PanelAtHome&)>& atHome, bool gameSide = false,
                                         EmbeddedWorld world = EmbeddedWorld::Heavy) {
    // The rows the program composes (its simulation content, season asset, store settings).
    const boot_rig::ProgramRows rows;
    auto fixture = std::make_unique<DebugFixture>(gameSide, world);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-debug-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // The program's own composition, with the test's presses at the home screen.
    auto programTools = parties.composeTools;
    EXPECT_TRUE(static_cast<bool>(programTools)) << "the program composes the debug panel in builds with the debug tools";
    parties.composeTools = [programTools, atHome](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        std::unique_ptr<ClientTools> tools = programTools(host);
        // The program's audio wraps its tools: the panel is the tools it holds.
        auto* debug = dynamic_cast<DebugComposition*>(WrappedTools(tools.get()));
        if (debug != nullptr) {
            debug->atFirstScreen = [debug, atHome](kiln::HeadlessHost& at) {
                PanelAtHome panel(at, *debug);
                atHome(panel);
            };
        }
        return tools;
    };
    std::ostringstream out, err;
    DebugPanelBoot boot;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    boot.fixtureRequests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    return boot;
}

inline size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

#endif  // PITLUNE_DEBUG_TOOLS

using QZSimulation::ClientRace;
using QZSimulation::MatchMakingManager;

// A duel through the matchmaking row: two AI teams on the host, one round-up that answers
// unchanged before the match is told, a wager of 100 on every series.
inline boot_rig::MatchedRaceSettings RowDuelRace() {
    boot_rig::MatchedRaceSettings race;
    race.aiTeams = 2;
    race.staleRoundupCalls = 1;
    race.seriesWager = [](int32_t) { return std::optional<int64_t>(100); };
    return race;
}

struct RowDuel : boot_rig::MatchedRaceRig {
    RowDuel() : MatchedRaceRig(RowDuelRace()) {}
};

// What the duel did, read once the game is gone.
struct RowDuelOutcome {
    bool played = false;
    std::optional<bool> found;
    int64_t softBefore = 0;
    int64_t softAfterWager = 0;
    int64_t softAfterRoundup = 0;
    bool unresolvedDuringRace = false;
    RaceResult result = RaceResult::Draw;
    std::vector<MatchMakingManager::RaceWinnings> winnings;
    std::string lastMatchId;
    bool raceGoneAfterEnd = false;
    int32_t endCallbacks = 0;
};

// Plays the duel on the booted game: the search through row 13, the race to its finish and the
// server's report, the round-up, the end of the match.
inline void PlayDuelThroughTheRow(RowDuel& duel, kiln::HeadlessHost& engine, RowDuelOutcome& outcome) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr) << "row 13 is a matchmaking manager";
    SessionState* session = Game::BackendSessionState();
    ASSERT_NE(session, nullptr);
    // The content's road circuit as the race server's design data holds it.
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    ASSERT_EQ(manager->SimData(), simData) << "the row reaches the simulation data made after it";
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // The player is given two of the content's drivers and a component of each part, which the
    // search's loadout is made of.
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    ASSERT_NE(cards, nullptr);
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& record : *records)
            if (record->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards->Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID))
            hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards->Components())
        if (cards->IsComponent(component->GUID) && parts.insert(component->ComponentType()).second)
            hold(deck->carparts, component->GUID);
    std::string firstDriver;
    for (const auto& driver : cards->Drivers())
        if (firstDriver.empty() && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID)) firstDriver = driver->GUID;
    cards->SetDeckFromServer(deck);
    ASSERT_EQ(deck->drivers->size(), 2u) << cards->Drivers().size() << " drivers in the catalogue";
    ASSERT_TRUE(cards->DoesOwnCard(firstDriver)) << firstDriver;
    const size_t requestsBefore = duel.fixture.Requests().size();
    outcome.softBefore = session->SoftCurrency;
    ASSERT_TRUE(manager->CanStartMatchmaking());
    manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&](bool ok) { outcome.found = ok; });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return outcome.found.has_value(); }, 3000))
        << "no answer to the search; the loadout's first driver " << rows::HeldCardsLoadout(*cards).m_driver1Component.Guid
        << ", held " << cards->DoesOwnCard(firstDriver) << ", the card manager still row 18 "
        << (dynamic_cast<CardManager*>(Game::CardManager()) == cards) << [&] {
               std::string paths;
               const auto requests = duel.fixture.Requests();
               for (size_t i = requestsBefore; i < requests.size(); ++i) paths += " " + requests[i].path;
               return paths;
           }();
    ASSERT_TRUE(*outcome.found) << "the search failed; races allocated: " << duel.host.RaceCount();
    ASSERT_NE(duel.Race(), nullptr) << "Game.Race is the connected race";
    outcome.softAfterWager = session->SoftCurrency;
    outcome.unresolvedDuringRace = SaveManager::Current()->m_hadUnresolvedRace;

    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return duel.Race()->GetRaceMode() == RaceMode::Finished; }, 200000));
    outcome.result = duel.Race()->GetServerRaceResult();
    auto reported = [&] {
        for (const auto& match : duel.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, reported, 20000)) << "the race server reported the match";
    manager->WaitForWinnings([&](const MatchMakingManager::RaceWinnings& w) { outcome.winnings.push_back(w); });
    // The round-up is unchanged once (scripted), then tells the match: 5 s of real time apart.
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return !outcome.winnings.empty(); }, 20000));
    outcome.lastMatchId = session->LastMatchId;
    outcome.softAfterRoundup = session->SoftCurrency;
    manager->EndMatch([&] { ++outcome.endCallbacks; });
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.played = true;
}

inline std::filesystem::path WriteChatTestFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The shipped endpoint table with both production hosts on the fixtures.
inline std::string FixtureSocketTable(int clubPort, int chatPort) {
    std::ifstream file(boot_rig::SourceFolder() + "/data/client/game_sockets.json");
    nlohmann::ordered_json table = nlohmann::ordered_json::parse(file);
    for (auto& entry : table["endpoints"]) {
        const int port = entry["Endpoint"] == "Club" ? clubPort : chatPort;
        entry["DetailsObject"]["m_prodHost"] = "wss://127.0.0.1:" + std::to_string(port);
    }
    return table.dump();
}

struct ChatSeen {
    bool socketOpen = false;
    std::size_t chatLines = 0;
    std::size_t notificationLines = 0;
};

// The new player's sync naming the account the fixture's own routes answer for (its first
// player), so that their replies are the same account as the save's: a reply for another account
// would clear the save and restart the game.
inline testing::ScriptedReply FixturesNewPlayerSync() {
    nlohmann::json sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
    sync["user"]["quarnId"] = "player-1";
    testing::ScriptedReply reply;
    reply.body = sync.dump();
    return reply;
}

// A first-run configuration with the practice race: the grid and its hold, the start, a pause
// while the guide talks, the finish, then the steps that write the server flags.
inline std::string PracticeRaceFirstRun() {
    return R"({"name": "PracticeCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33, "analyticsEvent": "FTUE_START", "analyticsIndex": 1},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "openOverlay": "FTUEStartOfRaceOverlay",
         "userHasActionToPerform": true, "unblockEvent": 34},
        {"id": "Race Start", "nextStep": "Race Pause", "localFlag": 8},
        {"id": "Race Pause", "nextStep": "Race Finish", "delay": 2.0, "pauseRace": true, "openOverlay": "FTUENotificationsOverlay",
         "userHasActionToPerform": true, "unblockEvent": 35},
        {"id": "Race Finish", "nextStep": "BackFromTraining", "userHasActionToPerform": true, "unblockEvent": 7},
        {"id": "BackFromTraining", "nextStep": "Crate Opened", "resumeStep": "BackFromTraining", "localFlag": 9,
         "setServerFlag": true, "serverFlag": "TrainingRaceReward", "serverFlagState": 2},
        {"id": "Crate Opened", "nextStep": "FTUE_END", "resumeStep": "Crate Opened", "localFlag": 10,
         "setServerFlag": true, "serverFlag": "StarterCardsAwarded", "serverFlagState": 2},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
}

// What the practice run saw of the flow and the race.
struct PracticeSeen {
    std::vector<std::string> steps;  // each step id once, in the order the flow loaded them
    std::string heldMode;            // the host race's mode while the grid step waited
    bool heldPaused = false;
    float lowestSpeed = 1.0f;        // the host race's speed during the guide's pause
    float speedAfterPause = 0.0f;    // and once the flow left the pause
    bool finished = false;           // the host race reached its finish
    bool endedMatch = false;
    bool flowDone = false;
    bool startTapped = false;  // the start-of-race overlay's button took the player's tap
    bool pauseTapped = false;  // the notifications overlay's button took it at the guide's pause
};

// One boot on the fixture in the data folder, on the virtual clock; `play` runs at the first
// screen. A boot without a play gives each frame with an exchange in flight its real share, as
// the heavy player's boots do: the fixture's full sync can take longer to make than the client's
// limit in frames run at once.
inline std::pair<ClientOutcome, std::string> BootOnFixture(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                                                    const std::string& firstRun, std::function<void(kiln::HeadlessHost&)> play) {
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.firstRunConfiguration = firstRun;
    if (!play) options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // The game's log lines of the flow, matchmaking and the local race host, for the failure messages.
    auto raceLog = std::make_shared<std::string>();
    base::EventHandle logHandle;
    parties.onEngine = [&logHandle, raceLog](kiln::HeadlessHost& host) {
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([raceLog](const std::string& line, const std::string&, kiln::LogType) {
            for (const char* word : {"FTUE", "MatchMaking", "FakeServer", "RESTAPI"})
                if (line.find(word) != std::string::npos) return void(*raceLog += "log: " + line + "\n");
        });
    };
    if (play) {
        parties.playAtFirstScreen = [&play](kiln::HeadlessHost& host) {
            play(host);
            return ClientPlay{};
        };
    }
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    return {outcome, out.str() + *raceLog};
}

// A touch on the middle of the control through the engine's input, as a finger would; false when
// something else lies in front of it.
inline bool TapControl(kiln::HeadlessHost& host, kiln::GameObject& control) {
    return boot_rig::TapControl(host, control, 30.0);
}

// The active button of that name on the open overlay, or null.
inline kiln::GameObject* OpenOverlayButton(OverlayNames overlay, const std::string& name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* shown = screens != nullptr && screens->IsOverlayOpen(overlay) ? screens->GetOverlay(overlay) : nullptr;
    if (shown == nullptr || !shown->IsOpen()) return nullptr;
    for (kiln::Button* button : shown->GetGameObject().GetComponentsInChildren<kiln::Button>())
        if (button->GetGameObject().GetName() == name && button->GetGameObject().IsActiveInHierarchy()) return &button->GetGameObject();
    return nullptr;
}

// Waits (at most `frames`) for the overlay's button to show and taps it; false when it never
// showed or something covers it.
inline bool TapOverlayButton(kiln::HeadlessHost& host, OverlayNames overlay, const std::string& name, int frames = 600) {
    kiln::GameObject* button = nullptr;
    if (!host.RunUntil([&] { return (button = OpenOverlayButton(overlay, name)) != nullptr; }, frames, 30.0)) return false;
    return TapControl(host, *button);
}

// The intro screen's accept button tapped once the screen is current and settled.
inline bool TapIntroAccept(kiln::HeadlessHost& host) {
    UIFTUEIntroScreen* intro = nullptr;
    if (!host.RunUntil(
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            600, 30.0))
        return false;
    host.RunFrames(5, 30.0);
    auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
    kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
    return accept != nullptr && TapControl(host, accept->GetGameObject());
}

// The practice run, step by step, as a player who taps the guide's prompts.
// `startTapped`: the run starts by the player's tap on the intro's accept button here; false:
// the player's tap on the intro screen started it already.
inline void PlayPracticeRun(kiln::HeadlessHost& host, PracticeSeen& seen, bool startTapped = true) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    if (row == nullptr || flow == nullptr || matchMaking == nullptr || matchMaking->GetFakeServer() == nullptr) return;
    auto hostRace = [matchMaking]() -> QZSimulation::AbstractRace* {
        QZSimulation::FakeServer* server = matchMaking != nullptr ? matchMaking->GetFakeServer() : nullptr;
        return server != nullptr ? server->Race().get() : nullptr;
    };
    auto note = [&] {
        // The row's record: the steps that wait for nothing are loaded and left within one frame.
        seen.steps = row->LoadedSteps();
        if (QZSimulation::AbstractRace* race = hostRace(); race != nullptr && race->IsRaceOver()) seen.finished = true;
    };
    auto shown = [&](const char* id) {
        note();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    const double fps = 30.0;
    note();
    if (startTapped && !TapIntroAccept(host)) return;
    if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
    host.RunFrames(60, fps);  // the race holds at the countdown while the guide talks
    if (QZSimulation::AbstractRace* race = hostRace()) seen.heldMode = pitlune::ToString(race->Mode());
    seen.heldPaused = matchMaking->GetFakeServer()->DebugPause;
    seen.startTapped = TapOverlayButton(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton");
    if (!seen.startTapped) return;
    if (!host.RunUntil([&] { return shown("Race Pause"); }, 600, fps)) return;
    host.RunUntil(
        [&] {
            note();
            if (QZSimulation::AbstractRace* race = hostRace()) seen.lowestSpeed = std::min(seen.lowestSpeed, race->Speed());
            return seen.lowestSpeed == 0.0f;
        },
        600, fps);
    seen.pauseTapped = TapOverlayButton(host, OverlayNames::FTUENotificationsOverlay, "NoButton");
    if (!seen.pauseTapped) return;
    host.RunFrames(60, fps);  // two seconds: the speed-up curve has ended
    if (QZSimulation::AbstractRace* race = hostRace()) seen.speedAfterPause = race->Speed();
    // The race to its finish (a lap on the virtual clock), then the steps after it.
    seen.flowDone = host.RunUntil(
        [&] {
            note();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    // The flag writes go out one after another: until the backend holds none of them.
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
    // After the race, the results' and the winnings' Continue (the results show when the flow
    // left the practice race at the race's finish): the winnings' ends the match and goes home.
    for (int tap = 0; tap < 20 && matchMaking->Race() != nullptr; ++tap) {
        host.RunFrames(15, fps);
        QuarnScreenManager* screens = Game::ScreenManager();
        QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        if (current == nullptr || GestureController::WaitingForScreens() ||
            (current->ScreenName() != ScreenNames::RaceFinishedScreen && current->ScreenName() != ScreenNames::RaceWinningsScreen))
            continue;
        for (kiln::Button* button : current->GetGameObject().GetComponentsInChildren<kiln::Button>())
            if (button->GetGameObject().GetName() == "Continue" && button->GetGameObject().IsActiveInHierarchy()) TapControl(host, button->GetGameObject());
    }
    host.RunUntil([&] { return matchMaking->Race() == nullptr; }, 600, fps);
    seen.endedMatch = matchMaking->Race() == nullptr;
}

// Runs frames until the condition holds, for at most two minutes of game time (the fixture
// answers on real sockets: game time stands while a reply is on its way).
inline boot_rig::FramesRun ObjectiveFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0});
}

inline Objectives::ObjectivesManager* GameObjectives() {
    return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
}

inline bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup);
}

// Boots the fixture's player with the game side on (the objectives data `objectivesFile`) and
// plays `atHome` at the first screen.
// The same with the fixture at hand (its recorded requests, its held replies).
inline ClientOutcome BootWithObjectives(const char* objectivesFile,
                                        const std::function<void(kiln::HeadlessHost&, testing::FixtureBackend&)>& atHome,
                                        std::string& text);
inline ClientOutcome BootWithObjectives(const char* objectivesFile, const std::function<void(kiln::HeadlessHost&)>& atHome,
                                 std::string& text) {
    return BootWithObjectives(objectivesFile, [&atHome](kiln::HeadlessHost& host, testing::FixtureBackend&) { atHome(host); }, text);
}
inline ClientOutcome BootWithObjectives(const char* objectivesFile,
                                        const std::function<void(kiln::HeadlessHost&, testing::FixtureBackend&)>& atHome,
                                        std::string& text) {
    testing::FixtureObjectivesFile() = objectivesFile;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-objectives-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&atHome, &fixture](kiln::HeadlessHost& host) {
        atHome(host, fixture);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    testing::FixtureObjectivesFile() = testing::kFixtureObjectivesFile;
    text = out.str();
    return outcome;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string ChainsLog() {
    const Game* game = Game::Instance();
    const auto* chains = game != nullptr ? game->GetGameObject().GetComponent<HomeScreenChains>() : nullptr;
    std::string lines;
    if (chains != nullptr)
        for (const std::string& line : chains->Log()) lines += line + "; ";
    return lines;
}

inline std::string CurrentScreenName() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : "";
}

#ifdef PITLUNE_DEBUG_TOOLS

// The panel's GUI of the engine running now (the one the program's panel draws on).
inline DebugGui& CurrentPanelGui() { return kiln::Engine::Current().GetExtension<DebugGuiHost>().Gui(); }

// The label of the panel's last pass that holds `text`; null when none does.
inline const DebugGuiItem* LabelHolding(const std::string& text) {
    for (const DebugGuiItem& item : CurrentPanelGui().Items())
        if (item.kind == "label" && item.caption.find(text) != std::string::npos) return &item;
    return nullptr;
}

// What the live match's sections read, taken while the race runs.
struct LiveSectionsSeen {
    bool raced = false;
    bool multiplayerOpened = false, matchLogOpened = false, raceOpened = false, removePressed = false;
    std::string expectedTrack, expectedSeed, firstSessionLog;
    std::string raceLines;
    bool sessionLogShown = false;
    size_t setBoostsBefore = 0, setBoostsAfter = 0;
};

// The duel of PlayDuelThroughTheRow up to its qualifying, then the panel: "Multiplayer" with the
// match's track and seed, "Match Log" with matchmaking's session lines, and the Race section's
// boost removal on the wire.
inline void ReadLiveSections(RowDuel& duel, kiln::HeadlessHost& engine, DebugComposition& debug, LiveSectionsSeen& seen) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    ASSERT_TRUE(manager != nullptr && simData != nullptr && cards != nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // Two drivers and a component of each part, as the search's loadout needs.
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    // The catalogue lists a card once per level: each is held once.
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& record : *records)
            if (record->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards->Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID))
            hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards->Components())
        if (cards->IsComponent(component->GUID) && parts.insert(component->ComponentType()).second)
            hold(deck->carparts, component->GUID);
    cards->SetDeckFromServer(deck);
    std::optional<bool> found;
    manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found);
    const auto qualifying = [&] {
        const RaceMode mode = duel.Race() != nullptr ? duel.Race()->GetRaceMode() : RaceMode::None;
        return mode == RaceMode::Qualifying || mode == RaceMode::QualifyingEndCountdown || mode == RaceMode::RaceCountdown ||
               mode == RaceMode::Race;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, qualifying, 20000)) << "the race reached its qualifying";
    seen.expectedTrack = manager->CurrentMatchRequest()->TrackData->TrackDataGuid();
    seen.expectedSeed = std::to_string(manager->RaceReadyMessage->RandomSeed);
    const std::vector<std::string> logs = manager->GetSessionLogs();
    ASSERT_FALSE(logs.empty()) << "matchmaking recorded the session's start";
    seen.firstSessionLog = logs.front();

    PanelAtHome panel(engine, debug);
    seen.multiplayerOpened = panel.OpenSection("Multiplayer");
    panel.Frames(1);
    if (const DebugGuiItem* lines = LabelHolding("Match Seed: ")) seen.raceLines = lines->caption;
    panel.Press("Multiplayer");
    seen.matchLogOpened = panel.OpenSection("Match Log");
    panel.Frames(1);
    seen.sessionLogShown = CurrentPanelGui().Find(seen.firstSessionLog) != nullptr;
    panel.Press("Match Log");
    // The race server's receipts of the command, as its log records them.
    const auto setBoosts = [&duel] {
        const auto lines = duel.host.Log()->Lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.find("Received SetBoost from player") != std::string::npos;
        }));
    };
    seen.raceOpened = panel.OpenSection("Race");
    seen.setBoostsBefore = setBoosts();
    seen.removePressed = panel.Press("Remove Boost from Driver 0");
    // Frames with the host's passes until the command has reached it (or a few seconds of them).
    duel.FramesUntil(engine, [&] { return setBoosts() > seen.setBoostsBefore; }, 600);
    duel.FramesUntil(engine, [] { return false; }, 30);
    seen.setBoostsAfter = setBoosts();
    DebugPanel::Close();
    panel.Frames(1);
    manager->EndMatch({});
    seen.raced = true;
}

#endif  // PITLUNE_DEBUG_TOOLS

constexpr const char* kDefaultDriver1 = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";
constexpr const char* kDefaultDriver2 = "b3d78e1d-00b0-5076-9c42-ea41b2590032";

struct LoadoutBootSeen {
    ClientOutcome outcome;
    std::string out;
    std::vector<std::string> requests;
    int loadedEvents = 0;
    bool rowPresent = false;
    std::vector<std::string> catalogue;  // one line per card definition
    TeamLoadoutData active;
    std::vector<TeamLoadoutSaveData> savedSlots;
    bool savedSlotsNull = true;
    std::optional<std::string> favouritesText;
    std::vector<std::string> heldDrivers;
};

// The heavy player's sync in season 1, without the held cards named.
inline std::filesystem::path SeasonOneSync(const std::filesystem::path& folder, const std::string& name,
                                    const std::vector<std::string>& dropped) {
    const std::filesystem::path checkout =
        std::filesystem::path(DefaultTextsFolder()).parent_path().parent_path().parent_path();
    std::ifstream in(checkout / "testing/data/backend/sync_heavy_player.json");
    nlohmann::json sync = nlohmann::json::parse(in);
    sync["user"]["season"] = 1;
    for (const char* kind : {"carparts", "drivers"}) {
        auto& records = sync["deck"][kind];
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& record : records) {
            if (!record.is_object() || std::find(dropped.begin(), dropped.end(), record.value("cardId", "")) == dropped.end()) {
                kept.push_back(record);
            }
        }
        records = kept;
    }
    const std::filesystem::path file = folder / name;
    std::ofstream(file) << sync.dump();
    return file;
}

inline LoadoutBootSeen BootForLoadouts(const std::filesystem::path& data, const std::filesystem::path& sync,
                                std::function<void()> atFirstScreen) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({{"api/game/sync_v2", "200:" + sync.string()}});
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    LoadoutBootSeen seen;
    RouterSubscription loaded(EventRouter::Global(), EventRouter::Handler0([&seen] { ++seen.loadedEvents; }),
                              std::vector<EventValue>{QZEventCode::SavedLoadoutsLoaded});
    parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        auto* row = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        seen.rowPresent = row != nullptr;
        if (cards == nullptr || row == nullptr) return ClientPlay{1, "no card or loadout row"};
        for (const auto& driver : cards->Drivers()) {
            seen.catalogue.push_back("driver " + driver->GUID + " " + std::to_string(driver->Level) + " " + driver->Name);
            if (cards->DoesOwnCard(driver->GUID)) seen.heldDrivers.push_back(driver->GUID);
        }
        for (const auto& part : cards->Components()) {
            seen.catalogue.push_back("part " + part->GUID + " " + std::to_string(part->Level) + " " + part->Name + " " +
                                     std::to_string(part->Series));
        }
        seen.catalogue.push_back("boosts " + std::to_string(cards->Boosts().size()));
        if (TeamLoadout* selected = row->SelectedLoadout()) {
            seen.active = selected->Data;
            seen.catalogue.push_back("team score " + std::to_string(cards->GetTeamScore(selected->Data)));
        }
        const Save* save = SaveManager::Current();
        seen.savedSlotsNull = save->m_currentSeasonTeamLoadouts.IsNull();
        seen.savedSlots = rows::ReadLoadoutSave(*save).m_currentSeasonTeamLoadouts;
        if (!save->m_boostsFavouriteCache.IsNull()) seen.favouritesText = save->m_boostsFavouriteCache.Text();
        if (atFirstScreen) atFirstScreen();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    seen.outcome = RunComposedClient(options.client, parties, out, err);
    loaded.Dispose();
    seen.requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    seen.out = out.str();
    return seen;
}

inline long CountRequests(const std::vector<std::string>& requests, const std::string& path) {
    return std::count_if(requests.begin(), requests.end(),
                         [&path](const std::string& line) { return line.find(path) != std::string::npos; });
}

inline std::string RestartableFirstRun() {
    std::string text = PracticeRaceFirstRun();
    const std::string from = R"("localFlag": 9,)";
    text.replace(text.find(from), from.size(), R"("localFlag": 9, "openOverlay": "FTUENotificationsOverlay", "userHasActionToPerform": true, "unblockEvent": 35,)");
    return text;
}

// What one boot saw of the flow: the steps loaded before the player did anything, the steps
// loaded in all, and the local flags held at the start.
struct RestartSeen {
    std::vector<std::string> atStart;
    std::vector<std::string> steps;
    bool raceSetupFlag = false;
    bool raceStartedFlag = false;
    bool reached = false;
};

// Plays from the first screen until the step `stopAt` is shown ("" plays nothing; "FTUE_END"
// also taps past the waiting step after the race and runs the flow to its end).
inline void PlayUntil(kiln::HeadlessHost& host, const std::string& stopAt, RestartSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    if (row == nullptr || flow == nullptr) return;
    seen.atStart = row->LoadedSteps();
    seen.raceSetupFlag = flow->HasFlag(EFTUELocalFlag::RaceSetup);
    seen.raceStartedFlag = flow->HasFlag(EFTUELocalFlag::RaceStarted);
    const double fps = 30.0;
    auto shown = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    if (stopAt.empty()) {
        // A boot after the flow's end asks the backend for starter parts; its reply names the
        // account and may clear the save, so the run lasts until it has been applied (and any
        // restart it asks for, at the end of that frame, has begun).
        host.RunUntil(
            [] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return backend == nullptr || !backend->IsRequestActiveOrQueued("api/game/claim_ftue_crate");
            },
            20000, fps);
        host.RunFrames(2, fps);
        return;
    }
    if (flow->CurrentStepId() == "Intro") {
        if (!TapIntroAccept(host)) return;
        if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
        if (!TapOverlayButton(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton")) return;
        if (!host.RunUntil([&] { return shown("Race Pause"); }, 600, fps)) return;
        if (stopAt == "Race Pause") return void(seen.reached = true);
        host.RunFrames(90, fps);  // the step's delay and the slow-down
        if (!TapOverlayButton(host, OverlayNames::FTUENotificationsOverlay, "NoButton")) return;
        if (!host.RunUntil([&] { return shown("BackFromTraining"); }, 200000, fps)) return;
        if (stopAt == "BackFromTraining") return void(seen.reached = true);
    } else if (!host.RunUntil([&] { return shown("BackFromTraining"); }, 600, fps)) {
        return;
    }
    if (!TapOverlayButton(host, OverlayNames::FTUENotificationsOverlay, "NoButton")) return;
    seen.reached = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            return !flow->IsFtueRunning();
        },
        600, fps);
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

// The sample content with the pit pass feature switched on (the sample leaves it off).
inline std::string ContentWithThePitPassOnForTheStore() {
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    if (name == std::string::npos) return {};
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    if (flag == std::string::npos) return {};
    content.replace(flag, off.size(), R"("defaultValue":true)");
    return content;
}

// A touch on the middle of the control through the engine's input; false when something else
// is in front of it there.
inline bool TouchAt(kiln::HeadlessHost& host, kiln::Vector2 centre, kiln::GameObject& control);

inline bool TouchTheMiddleOf(kiln::HeadlessHost& host, kiln::GameObject& control) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    return TouchAt(host, {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}, control);
}

// A touch at a screen point through the engine's input; false when the control is not the first
// thing there.
inline bool TouchAt(kiln::HeadlessHost& host, kiln::Vector2 centre, kiln::GameObject& control) {
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, 30.0);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, 30.0);
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(1, 30.0);
    return true;
}

#ifdef PITLUNE_DEBUG_TOOLS

inline std::string CollectionSyncPoints(int32_t points) {
    return R"({"quarnId":null,"currentPoints":)" + std::to_string(points) + R"(,"prizeLevelsClaimed":[false,false]})";
}

#endif  // PITLUNE_DEBUG_TOOLS

// The easy races' manager given one phase of one setup on a circuit of the content (as at
// home); empty when the easy race runs, else what was missing.
// `loadContent` loads the race's content (empty: the design data as it stands).
inline std::string StartEasyRaceAtHome(const std::function<void(QZSimulation::SimDataManager&)>& loadContent = {}) {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    EasyRacesManager* easy = row != nullptr ? row->Manager() : nullptr;
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    SessionState* session = Game::BackendSessionState();
    if (easy == nullptr || simData == nullptr || session == nullptr) return "no easy races, simulation data or session";
    if (loadContent) {
        loadContent(*simData);
    } else {
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    }
    if (simData->TrackDTOs().empty()) return "no tracks";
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
    if (!easy->CanCreateEasyMatch()) return "the manager cannot create an easy match";
    easy->CreateEasyMatch();
    return dynamic_cast<ClientRace*>(Game::Race()) != nullptr ? "" : "no client race";
}

struct AutoPitCase {
    const char* name;
    bool flag;
    bool keyInSave;
    bool expected;
};

// Boots the fixture's player with the pit pass on in content and plays `play` at the first screen.
inline ClientOutcome BootWithPitPassOnForLeaving(testing::FixtureBackend& fixture, const std::function<void(kiln::HeadlessHost&)>& play,
                                          std::string& log) {
    fixture.EnableGameSide();
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = name == std::string::npos ? std::string::npos : content.rfind(off, name);
    if (flag != std::string::npos) content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-leaving-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    log = out.str() + err.str();
    return outcome;
}

// Frames until the condition holds, game time held while a reply of the fixture is on its way so
// that the replies come in on a loaded machine; false after two minutes of game time.
inline boot_rig::FramesRun LeavingFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0});
}

}  // namespace composition_rig
}  // namespace pitlune::client
