// Around the races in the booted program: the clubs (screens, socket, chat, tournaments), the
// campaigns, in-app messages and start links, the store (reports, purchases, objectives, the
// pre-season confirmation, the catalogue page, the premium pit pass), the pit pass and the
// collection milestones (rows, screens, popups, the home screen's button).

#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "testing/backend/FixturePitPassRoutes.h"
#include "pitlune_config/DebugTools.h"

// The heavy player's club chat on the booted program, against the chat server fixture over TLS:
// the sync's chat part (available, rules accepted, no ban) and his club open the chat's socket
// with his token and club, and the club's stored chat log arrives as the history. (The club
// socket's half, the notification pages, is covered against the club server fixture in the
// chat's own end-to-end tests: the client takes one CA file for both sockets.)
#include "app/game/Game.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <thread>

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheHeavyPlayersClubChatOpensOnTheChatServerAndShowsTheStoredHistory) {
    const std::string clubId = boot_rig::HeavyPlayerClubId();
    ASSERT_EQ(clubId.size(), 36u);
    boot_rig::HeavyPlayerChat heavy(clubId);
    testing::FixtureBackend& backend = heavy.backend;
    testing::ChatSocketFixture& chat = heavy.chat;
    // The club socket is pointed at a closed port: its half is not part of this test.
    const auto table = WriteChatTestFile("pitlune-client-chat-sockets-", FixtureSocketTable(1, chat.Server().Port()));
    const std::string caFile = chat.Server().CaFile();
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 6.0;
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = caFile;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ChatSeen seen;
    const auto look = [&seen] {
        auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        if (manager == nullptr) return;
        seen.socketOpen = seen.socketOpen || manager->IsSocketConnectionEstablished();
        std::size_t lines = 0, notes = 0;
        for (const auto& entry : manager->MessagesProvider().Messages()) {
            ++(dynamic_cast<const Quarn::Clubs::Chat::ClubNotificationEntryModel*>(entry.get()) ? notes : lines);
        }
        seen.chatLines = std::max(seen.chatLines, lines);
        seen.notificationLines = std::max(seen.notificationLines, notes);
    };
    // The history comes from the chat server's threads: until it has, game time stands (the
    // frames move the socket on and the threads get real time), so a slow machine spends no
    // game-time limit; the frames after the first screen then run at once.
    parties.playAtFirstScreen = [&seen, &look](kiln::HeadlessHost& host) {
        boot_rig::FrameBudget budget;
        budget.gameSeconds = 6.0;
        budget.waiting = [&seen] { return seen.chatLines < 3; };
        boot_rig::RunUntil(host, [&] { look(); return seen.chatLines >= 3; }, budget);
        return ClientPlay{};
    };
    parties.afterFirstScreenFrame = look;
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_TRUE(seen.socketOpen);
    EXPECT_EQ(seen.chatLines, 3u) << "the club's chat log as the history";
    // The chat server saw the player's token and club in the upgrade.
    const auto targets = chat.Server().Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_NE(targets.front().find("ClubId=" + clubId), std::string::npos) << targets.front();
    // ... and the versions the REST requests carry in their headers.
    const auto requests = backend.Requests();
    const auto versioned = std::find_if(requests.begin(), requests.end(), [](const testing::RecordedRequest& request) {
        return request.HasHeader("Quarn-App-Version") && request.HasHeader("Quarn-Data-Version");
    });
    ASSERT_NE(versioned, requests.end());
    const std::string query = targets.front().substr(targets.front().find("&Quarn-App-Version"));  // no token
    for (const char* name : {"Quarn-App-Version", "Quarn-Data-Version"}) {
        EXPECT_NE(query.find(std::string("&") + name + "=" + versioned->Header(name) + "&"), std::string::npos)
            << name << " " << versioned->Header(name) << ": " << query;
    }
}

// The same heavy player, whose region asks for the age gate (the region check fails, so the
// gate is required) and who answers it with a restricted age group: the chat manager's gate is
// the consent flow's age rule, so no chat socket is opened and no history arrives; an adult's
// answer opens it as above.
TEST(ClientCompositionTest, ARestrictedAgeGroupOpensNoClubChat) {
    struct Case {
        int ageGroup;
        bool chats;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE("age group " + std::to_string(c.ageGroup));
        const std::string clubId = boot_rig::HeavyPlayerClubId();
        boot_rig::HeavyPlayerChat heavy(clubId);
        testing::FixtureBackend& backend = heavy.backend;
        testing::ScriptedReply refused;
        refused.status = 500;
        backend.Script("api/cmp/*", refused);
        const auto table = WriteChatTestFile("pitlune-client-chat-age-sockets-", FixtureSocketTable(1, heavy.chat.Server().Port()));
        const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-age-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.ageGroup = c.ageGroup;
        options.client.secondsAfterFirstScreen = 6.0;
        options.client.virtualTransferPacing = 1.0;
        options.socketEndpoints = table.string();
        options.socketCaFile = heavy.chat.Server().CaFile();
        ClientPlatform platform(backend.BaseUrl(), options);
        ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        ChatSeen seen;
        const auto look = [&seen] {
            auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
            if (manager == nullptr) return;
            seen.socketOpen = seen.socketOpen || manager->IsSocketConnectionEstablished();
            seen.chatLines = std::max(seen.chatLines, manager->MessagesProvider().Messages().size());
        };
        parties.playAtFirstScreen = [&seen, &look, c](kiln::HeadlessHost& host) {
            boot_rig::FrameBudget budget;
            budget.gameSeconds = 6.0;
            // Game time stands while an adult's history is on its way; a restricted player's
            // frames run at once (nothing is on its way).
            budget.waiting = [&seen, c] { return c.chats && seen.chatLines < 3; };
            boot_rig::RunUntil(host, [&] { look(); return c.chats && seen.chatLines >= 3; }, budget);
            return ClientPlay{};
        };
        parties.afterFirstScreenFrame = look;
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        backend.ReleaseHeld();
        std::filesystem::remove_all(data);
        std::filesystem::remove(table);
        ASSERT_EQ(outcome.exitCode, 0) << out.str();
        EXPECT_NE(out.str().find("consent: age gate required: true"), std::string::npos) << out.str();
        EXPECT_EQ(seen.socketOpen, c.chats) << out.str();
        EXPECT_EQ(heavy.chat.Server().Targets().empty(), !c.chats) << "a socket is opened only for a player who may chat";
        EXPECT_EQ(seen.chatLines, c.chats ? 3u : 0u);
    }
}

}  // namespace
}  // namespace pitlune::client

// The campaigns reach the booted program: the deployment names the campaigns fixture (over TLS,
// trusted beside the backend through one CA bundle) and the suite's remote configuration; the
// heavy player's boot asks for the configured campaigns with the player's id, and the game's
// campaign manager holds them newest first with their images downloaded.
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnBackend.h"
#include "platform/data/PlatformDataServices.h"
#include "testing/marketing/CampaignsFixture.h"

#include <fstream>

namespace pitlune::client {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The run's lines that name the campaigns (what a failure shows).
std::string CampaignLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line))
        if (line.find("ampaign") != std::string::npos || line.find("Request failed") != std::string::npos) out += line + "\n";
    return out;
}

TEST(ClientCompositionTest, TheHeavyPlayersBootFetchesTheConfiguredCampaignsOverTls) {
    const std::string credential = "user:" + std::string(256, 'c');
    pitlune::testing::CampaignsFixture campaigns(credential);
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-campaigns-");
    std::filesystem::create_directories(data);
    const std::string bundle = (data / "ca-bundle.pem").string();
    std::ofstream(bundle) << ReadWhole(fixture->CaFile()) << ReadWhole(campaigns.CaFile());

    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 6.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), bundle);
    parties.clock = kiln::ClockMode::Virtual;
    auto* dataServices = dynamic_cast<PlatformDataServices*>(parties.data);
    ASSERT_NE(dataServices, nullptr);
    auto remote = std::make_shared<marketing::ScriptedSuiteRemoteConfig>(marketing::ScriptedSuiteRemoteConfig::Values{
        {"QPCampaign_Winter", "c2"}, {"Other", "kinds"}, {"QPCampaign_Spring", "c1"}, {"QPCampaign_Off", "None"}});
    dataServices->CampaignManager()->Deploy({marketing::QZQuarnCampaignsSettings(campaigns.Origin(), credential), remote});
    std::vector<std::string> held;
    int viewable = -1;
    std::string state = "no frame after the first screen";
    std::string replies;
    base::ScopedEventHandle replyWatch;
    bool watching = false;
    parties.afterFirstScreenFrame = [&] {
        if (marketing::QuarnCampaigns* client = dataServices->CampaignManager()->Client(); client != nullptr && !watching) {
            watching = true;
            replyWatch = client->CampaignsUpdated.Subscribe([&](const marketing::CampaignList& list, bool ok) {
                replies += (ok ? "ok " : "failed ") + std::to_string(list.size()) + "; ";
            });
        }
        // The boot gives the user details the backend's user id after the login; the embedded
        // fixture's tokens carry none, so the test gives the id the login would have.
        if (UserDetails::UserId().empty() && Game::UserDetails() != nullptr) Game::UserDetails()->SetId("player-7");
        marketing::QZCampaignManager* manager = dataServices->CampaignManager()->Manager();
        state = "client " + std::to_string(dataServices->CampaignManager()->Client() != nullptr) + ", deliveries " +
                std::to_string(dataServices->CampaignManager()->FirebaseFetchCount()) + ", suite fetches " +
                std::to_string(remote->Fetches()) + ", player id '" + UserDetails::UserId() + "', state " +
                std::to_string(manager != nullptr ? static_cast<int>(manager->CurrentState()) : -1) +
                ", user details row " + std::to_string(Game::UserDetails() != nullptr) + ", exchanges " + std::to_string(RestService::Transport().StartedCount()) + ", backend user '" +
                (Game::Setup().backend && Game::Setup().backend() ? Game::Setup().backend()->UserId() : std::string("-")) + "'";
        if (manager == nullptr) return;
        held.clear();
        for (int i = 0; i < manager->NumberOfCampaigns(); ++i) held.push_back(manager->GetCampaignAtIndex(i)->Id());
        viewable = manager->ViewableUnopenedCampaignCount();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    replyWatch = {};
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();

    const auto posts = campaigns.Server().RequestsTo(pitlune::testing::CampaignsFixture::kCampaignsPath);
    ASSERT_EQ(posts.size(), 1u) << "one request at the start; the next one is an hour later\n" << state << "\nreplies: " << replies << "\n" << CampaignLines(out.str());
    const nlohmann::json ids = nlohmann::json::parse(posts[0].body)["campaignIds"];
    ASSERT_EQ(ids.size(), 3u) << ids.dump();
    EXPECT_EQ(ids[0], "c2");
    EXPECT_EQ(ids[1], "c1");
    EXPECT_EQ(ids[2], "player-7") << "the player's id comes last";
    EXPECT_EQ(held, (std::vector<std::string>{"c1", "c2"})) << "newest first";
    EXPECT_EQ(viewable, 2) << "both main images and c1's thumbnail arrived";
    EXPECT_EQ(campaigns.ImageRequests("main.png"), 2);
    EXPECT_EQ(out.str().find(std::string(64, 'c')), std::string::npos) << "the credential reaches no log";
}

}  // namespace
}  // namespace pitlune::client

// The clubs button's screens over the in-process fixture: the heavy player in his club, and a
// player in no club.
#include "features/clubs/module/ClubUiRow.h"
#include "testing/backend/FixtureClubRest.h"

#include <fstream>

namespace pitlune::client {
namespace {

// What the club screens showed while open, read on the game's frames.
struct ClubScreensSeen {
    bool clubScreen = false;
    bool joinCreateScreen = false;
    std::string clubName;
    std::vector<std::string> members;  // the members overlay's rows, in order
    std::string firstOverlay, overlay;
    std::optional<int32_t> leagueDivision;
    std::vector<std::string> joinList;
};

// Reads the screen shown now; the first time the members are listed it opens the league tab.
void ReadClubScreens(ClubScreensSeen& seen) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    if (auto* club = dynamic_cast<UIGameClubScreen*>(current); club != nullptr && club->Screen() != nullptr) {
        seen.clubScreen = true;
        seen.clubName = club->Screen()->HeaderView().clubName;
        if (!club->OpenOverlayName().empty()) seen.overlay = club->OpenOverlayName();
        if (seen.firstOverlay.empty()) seen.firstOverlay = seen.overlay;
        using Tab = clubs_ui::ClubsScreen::Tab;
        // The starting tab is the chat's once its rules are accepted: the members tab is then
        // opened by hand.
        if (!seen.overlay.empty() && seen.overlay != clubs_ui::names::ClubScreenMemberOverlay && seen.members.empty())
            club->Screen()->SwitchTab(static_cast<int32_t>(Tab::Members));
        if (club->Members() != nullptr && !club->Members()->SortedClubMembers().empty()) {
            seen.members.clear();
            for (const auto& member : club->Members()->SortedClubMembers()) seen.members.push_back(member->DisplayName.value_or(""));
        }
        if (seen.overlay == clubs_ui::names::ClubScreenMemberOverlay && !seen.members.empty() && !seen.leagueDivision) {
            club->Screen()->SwitchTab(static_cast<int32_t>(Tab::League));
        }
        if (club->League() != nullptr && club->OpenOverlayName() == clubs_ui::names::ClubScreenLeagueOverlay) {
            seen.leagueDivision = club->League()->ViewState().clubDivision;
        }
    }
    if (auto* join = dynamic_cast<UIGameClubJoinCreateScreen*>(current); join != nullptr && join->Screen() != nullptr) {
        seen.joinCreateScreen = true;
        if (const auto list = join->JoinListNames(); !list.empty()) seen.joinList = list;
    }
}

// Boots the fixture's heavy player (the scripts replace answers), presses the clubs button a
// few frames after the first screen and reads the club screens for the rest of the run.
ClubScreensSeen BootAndOpenClubs(const std::string& folderPrefix,
                                 const std::vector<std::pair<std::string, std::string>>& scripts,
                                 const std::function<void(testing::FixtureClubRest&)>& seed, std::string& text) {
    // The fixture with its game side on: the program's own fixture answers no club paths (its
    // game side is off), so the club store's members and search would never be asked.
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    for (const auto& [path, reply] : scripts) {
        testing::ScriptedReply scripted;
        const auto colon = reply.find(':');
        scripted.status = std::stoi(reply.substr(0, colon));
        if (colon != std::string::npos) {
            std::ifstream file(reply.substr(colon + 1), std::ios::binary);
            std::ostringstream body;
            body << file.rdbuf();
            scripted.body = body.str();
        }
        fixture->Script(path, scripted);
    }
    if (seed && testing::FixtureClubRest::Latest()) seed(*testing::FixtureClubRest::Latest());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.secondsAfterFirstScreen = 4.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ClubScreensSeen seen;
    int frames = 0;
    parties.afterFirstScreenFrame = [&seen, &frames] {
        if (++frames == 3) OpenClubsScreen();
        if (frames > 3) ReadClubScreens(seen);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    text = out.str();
    EXPECT_EQ(outcome.exitCode, 0) << text;
    return seen;
}

// The heavy player presses the clubs button at home: the clubs screen shows his club's name,
// opens its starting tab a frame later, lists the members the fixture holds for the club
// (asked for over REST, as no club socket is open), ties by name; the league tab shows the
// club's division.
TEST(ClientCompositionTest, TheClubsButtonShowsTheHeavyPlayersClubItsMembersAndLeague) {
    std::string text;
    const ClubScreensSeen seen = BootAndOpenClubs("pitlune-client-club-screen-", {}, nullptr, text);
    EXPECT_NE(text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << text;
    ASSERT_TRUE(seen.clubScreen) << text;
    EXPECT_FALSE(seen.joinCreateScreen);
    EXPECT_TRUE(seen.firstOverlay == clubs_ui::names::ClubScreenMemberOverlay ||
                seen.firstOverlay == clubs_ui::names::ClubScreenChatOverlay)
        << seen.firstOverlay;
    EXPECT_EQ(seen.clubName, "Apex Collective");
    EXPECT_EQ(seen.members, (std::vector<std::string>{"Owner", "Player"}));
    ASSERT_TRUE(seen.leagueDivision.has_value()) << "the league tab was shown";
    EXPECT_EQ(*seen.leagueDivision, 0);
}

// A player in no club (the fixture's store holds him in none, so its sync carries none)
// presses the clubs button: join and create opens and lists the fixture's recommended clubs.
TEST(ClientCompositionTest, TheClubsButtonShowsAPlayerInNoClubTheJoinList) {
    std::string text;
    const ClubScreensSeen seen = BootAndOpenClubs(
        "pitlune-client-club-join-", {},
        [](testing::FixtureClubRest& store) {
            store.NoStartingClub();
            testing::FixtureClubRest::Club open;
            open.name = "Night Shift";
            open.members = {{"0b0c0d0e-0000-4000-8000-000000000001", "Lead", 3, 10, false}};
            store.AddClub(open);
        },
        text);
    const std::size_t at = text.find("\nclub manager: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.compare(at + 15, 10, "in no club"), 0) << text.substr(at, 80);
    ASSERT_TRUE(seen.joinCreateScreen) << text;
    EXPECT_FALSE(seen.clubScreen);
    EXPECT_NE(std::find(seen.joinList.begin(), seen.joinList.end(), "Night Shift"), seen.joinList.end())
        << ::testing::PrintToString(seen.joinList);
}

}  // namespace
}  // namespace pitlune::client

// The club tournament over the fixture's game side.
#include "features/club_chat/module/ClubTournamentRow.h"

namespace pitlune::client {
namespace {

// The heavy player's club runs a tournament; with the feature on (the content sample keeps its
// flag off, so the test switches the manager as the flag's change does), the tournament sync
// brings the previous event's pending result. The home button's entry claims it: the results
// screen walks the claim's boards, and the member prize's coins reach the player.
TEST(ClientCompositionTest, AClubTournamentsResultsReachTheHeavyPlayer) {
    struct Seen {
        bool synced = false, results = false;
        size_t pending = 0;
        std::optional<QZ::ClubTournaments::ClubTournamentLeaderboardType> firstTab;
        int64_t softBefore = -1, softAfter = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
        ASSERT_NE(row, nullptr);
        row->RefreshImplementation(true);
        auto done = std::make_shared<bool>(false);
        row->Manager().CallImmediateSync([done] { *done = true; }, [done] { *done = true; });
        seen.synced = ObjectiveFramesUntil(host, [done] { return *done; });
        const auto model = row->Manager().EventModel();
        seen.pending = model ? model->Results.size() : 0;
        if (seen.pending == 0) return;
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentLeaderboardScreen);
        auto resultsScreen = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            auto* screen = screens != nullptr ? dynamic_cast<UIGameClubTournamentResultsScreen*>(screens->CurrentScreen()) : nullptr;
            return screen != nullptr ? screen->Screen() : nullptr;
        };
        seen.results = ObjectiveFramesUntil(host, [&] { return resultsScreen() != nullptr; });
        if (seen.results) seen.firstTab = resultsScreen()->ActiveTab();
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.synced);
    ASSERT_EQ(seen.pending, 1u) << text;
    ASSERT_TRUE(seen.results) << text;
    EXPECT_EQ(seen.firstTab, QZ::ClubTournaments::ClubTournamentLeaderboardType::Clubs);
    EXPECT_EQ(seen.softAfter, seen.softBefore + testing::kFixtureTournamentMemberCoins);
}

}  // namespace
}  // namespace pitlune::client

// In-app messages and deep links reach the booted program: the marketing SDK asks the campaigns
// fixture for the player's messages over TLS once the boot's manager exists, the home screen's
// chains show the newest in the yes/no popup; a link the program was started with runs its
// action when the home screen arrives.
#include "app/game/IGamePopups.h"
#include "features/home/deeplinks/DeepLinkUrl.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "backend/rest/QuarnBackend.h"
#include "platform/data/marketing/MarketingBridge.h"
#include "platform/data/marketing/MarketingSdk.h"
#include "platform/data/marketing/QuarnServer.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheBootedHomeScreenShowsTheNewestInAppMessageFromTheService) {
    const std::string credential = "user:" + std::string(64, 'm');
    pitlune::testing::CampaignsFixture campaigns(credential);
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-inapp-");
    std::filesystem::create_directories(data);
    const std::string bundle = (data / "ca-bundle.pem").string();
    std::ofstream(bundle) << ReadAll(fixture->CaFile()) << ReadAll(campaigns.CaFile());

    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 4.0;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), bundle);
    parties.clock = kiln::ClockMode::Virtual;
    marketing::QuarnServer server(marketing::QZQuarnCampaignsSettings(campaigns.Origin(), credential));
    auto sdk = std::make_shared<marketing::RecordingMarketingSdk>(
        EventRouter::Global(),
        marketing::MarketingSdkSettings{campaigns.Origin() + "/" + pitlune::testing::CampaignsFixture::kInAppMessagesPath,
                                        server.FormatAuthHeader()});
    SetMarketingRowSettings({sdk, std::nullopt});
    size_t waiting = 99;
    bool popupOpen = false;
    std::string chains;
    std::string player;
    bool bridgeInitialised = false, listenerInstalled = false;
    size_t bridgeHeld = 99;
    parties.afterFirstScreenFrame = [&] {
        const marketing::InAppMessagingManager* messages = ComposedInAppMessages();
        waiting = messages != nullptr ? messages->InAppMessagesToShow().size() : 99;
        QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        player = backend != nullptr ? backend->UserId() : std::string();
        listenerInstalled = sdk->HasInAppMessageListener();
        if (const marketing::MarketingBridge* bridge = ComposedMarketingBridge()) {
            bridgeInitialised = bridge->IsGameInitialised();
            bridgeHeld = bridge->HeldNotifications();
        }
        const Game* game = Game::Instance();
        popupOpen = popupOpen || (game != nullptr && game->Popups() != nullptr && game->Popups()->IsPopupOpen(PopupNames::YesNoPopup));
        chains = ChainsLog();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    SetMarketingRowSettings({});
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();

    const auto asked = campaigns.Server().RequestsTo(pitlune::testing::CampaignsFixture::kInAppMessagesPath);
    ASSERT_EQ(asked.size(), 1u) << "one request per start";
    ASSERT_EQ(sdk->Displayed().size(), 1u) << "chains: " << chains << "\n" << out.str();
    EXPECT_EQ(sdk->Displayed()[0]._message, "New livery pack in the store") << "the last one received is shown first";
    EXPECT_EQ(sdk->Displayed()[0]._extras.at("title"), "Liveries");
    EXPECT_TRUE(popupOpen) << chains;
    EXPECT_EQ(waiting, 1u) << "the other valid message waits; the one without text was discarded";
    EXPECT_NE(out.str().find("Discarding in-app message, as we received an invalid message string"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find(std::string(32, 'm')), std::string::npos) << "the credential reaches no log";
    // The messages came through the game's bridge to the SDK: handed on once the game was
    // initialised, the display announced through the bridge's listener, and the SDK's user
    // switched to the backend's player at the profile's change (the fixture's login gives none
    // here, so the id is the empty one the login manager has).
    EXPECT_TRUE(bridgeInitialised);
    EXPECT_EQ(bridgeHeld, 0u);
    EXPECT_TRUE(listenerInstalled);
    EXPECT_FALSE(sdk->HasInAppMessageListener()) << "the bridge over a replaced SDK is gone, its listener with it";
    EXPECT_NE(out.str().find("OnInAppMessageReceived.  Message: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("BeforeInAppMessageDisplayed. Message: New livery pack in the store)"), std::string::npos) << out.str();
    EXPECT_NE(std::find(sdk->Calls().begin(), sdk->Calls().end(), "user " + player), sdk->Calls().end())
        << ::testing::PrintToString(sdk->Calls());
}

// Without a marketing SDK the program's bridge goes over the SDK layer's stand-in: the bridge
// hears the game's initialisation, installs its listener, and the profile's change switches the
// SDK's user (recorded).
TEST(ClientCompositionTest, WithoutAMarketingSdkTheBridgeCallsTheStandInWhichRecordsThem) {
    const WiredBoot boot = BootHeavyPlayerWithWiring("pitlune-client-marketing-bridge-");
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    const auto line = boot.text.find("marketing bridge: ");
    ASSERT_NE(line, std::string::npos) << boot.text;
    const std::string bridge = boot.text.substr(line, boot.text.find('\n', line) - line);
    EXPECT_EQ(bridge.rfind("marketing bridge: game initialised, ", 0), 0u) << bridge;
    EXPECT_NE(bridge.find("user "), std::string::npos) << "the profile's change switched the SDK's user: " << bridge;
    EXPECT_NE(boot.text.find("inAppMessageListener set"), std::string::npos) << "the bridge installed its listener";
}

// The link is read as main.cpp reads --deep-link; the heavy player's home screen runs its action
// on arrival (the store opens on its crates), and the waiting action is gone.
TEST(ClientCompositionTest, ALinkTheProgramStartsWithOpensItsTargetWhenHomeArrives) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-link-");
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 3.0;
    std::string error;
    options.deepLink = deeplinks::ParseDeepLinkUrl("pitlune://open?DeepLinkAction=GotoStore&StoreSection=crates",
                                                   ProgramShareSettings(), error);
    ASSERT_TRUE(options.deepLink.has_value()) << error;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::vector<std::string> screens;
    bool waitingAtEnd = true;
    std::string chains;
    parties.afterFirstScreenFrame = [&] {
        const std::string screen = CurrentScreenName();
        if (screens.empty() || screens.back() != screen) screens.push_back(screen);
        const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        waitingAtEnd = links == nullptr || links->HasCachedAction();
        chains = ChainsLog();
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), "StoreScreen") << "chains: " << chains;
    EXPECT_FALSE(waitingAtEnd) << "the action runs once";
    EXPECT_NE(out.str().find("Processing deep link for key GotoStore"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace pitlune::client

// A start link asking for a systemic offer: the heavy player's home screen runs it, the trigger
// goes to the fixture through the offers network row (the link's event in its body), and the
// outcome comes back to the link: a reply with a valid offer opens that offer's special-offer
// popup, a refused trigger the trigger-offer error popup (the yes/no notice); either way the
// loading popup closes and the action is used up.
#include <ctime>

namespace pitlune::client {
namespace {

// A systemic offer triggered a minute ago, open for a day, paying coins.
std::string TriggeredOfferReply(const std::string& offerId) {
    const auto format = [](std::time_t at) {
        char text[32];
        std::tm utc{};
        gmtime_r(&at, &utc);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
        return std::string(text);
    };
    const std::time_t now = std::time(nullptr);
    const nlohmann::json offer = {{"id", offerId}, {"version", 1}, {"name", "Link offer"}, {"description", nullptr},
                                  {"type", 3}, {"analyticsCategory", "link"}, {"maxClaims", 3}, {"softCurrency1Cost", 0},
                                  {"hardCurrency1Cost", 50}, {"duration", 1440}, {"startDate", format(now - 3600)},
                                  {"expiryDate", format(now + 86400)}, {"priority", 1}, {"isKilled", false}, {"iap", nullptr},
                                  {"cooldown", 0}, {"claimCooldown", 0}, {"triggerEvent", "link_event"}, {"storeId", nullptr},
                                  {"rewards", nlohmann::json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", 500}, {"displayIcon", nullptr}}})},
                                  {"primaryRewardIndex", 0}, {"badgeText", nullptr}, {"nonDiscountedCost", 100},
                                  {"buttonText", nullptr}, {"buttonIcon", nullptr}, {"buttonBackground", nullptr},
                                  {"groupId", nullptr}, {"offerDetails", nullptr}};
    const nlohmann::json receipt = {{"offerId", offerId}, {"triggeredDate", format(now - 60)}, {"numTimesClaimed", 0},
                                    {"offer", offer}, {"lastClaimDate", nullptr}};
    return nlohmann::json{{"offerReceipts", nlohmann::json::array({receipt})}}.dump();
}

struct TriggerLinkRun {
    ClientOutcome outcome;
    std::string out;
    std::vector<std::string> requests;
    bool offerPopup = false, noticePopup = false, loadingAtEnd = true, waitingAtEnd = true;
};

TriggerLinkRun BootWithTriggerLink(const std::string& reply, const std::string& tag) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-trigger-" + tag + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::filesystem::path body = data / "trigger.json";
    std::ofstream(body) << reply.substr(reply.find(':') + 1);
    std::unique_ptr<EmbeddedBackend> fixture =
        StartEmbeddedFixture({{"api/user/triggersystemicoffer", reply.substr(0, reply.find(':') + 1) + body.string()}});
    ProgramOptions options = boot_rig::BootOptions(data / "client");
    options.client.secondsAfterFirstScreen = 3.0;
    // A frame with the trigger on its way lasts its real share: its reply lands within the 3 s.
    options.client.virtualTransferPacing = 1.0;
    std::string error;
    options.deepLink = deeplinks::ParseDeepLinkUrl("pitlune://open?DeepLinkAction=TriggerOffer&OfferEvent=link_event",
                                                   ProgramShareSettings(), error);
    TriggerLinkRun run;
    if (!options.deepLink) {
        run.out = "the link did not read: " + error;
        return run;
    }
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.afterFirstScreenFrame = [&run] {
        run.offerPopup = run.offerPopup || PopupOpen(PopupNames::NewSpecialOfferPopup);
        run.noticePopup = run.noticePopup || PopupOpen(PopupNames::YesNoPopup);
        run.loadingAtEnd = PopupOpen(PopupNames::LoadingPopup);
        const deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
        run.waitingAtEnd = links == nullptr || links->HasCachedAction() || links->AwaitsTriggeredOffers();
    };
    std::ostringstream out, err;
    run.outcome = RunComposedClient(options.client, parties, out, err);
    run.requests = fixture->RequestLines();
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    run.out = out.str();
    return run;
}

TEST(ClientCompositionTest, AStartLinksTriggeredOfferOpensItsOfferOrTheErrorNoticeThroughTheFixture) {
    struct Case {
        const char* name;
        std::string reply;  // "STATUS:BODY"
        bool offerPopup;
    };
    const std::vector<Case> cases = {{"valid offer", "200:" + TriggeredOfferReply("link-offer-1"), true},
                                     {"refused", R"(400:{"message":"no offer for that event"})", false}};
    for (const Case& c : cases) {
        const TriggerLinkRun run = BootWithTriggerLink(c.reply, c.offerPopup ? "ok-" : "refused-");
        ASSERT_EQ(run.outcome.exitCode, 0) << c.name << "\n" << run.out;
        const auto triggers = std::count_if(run.requests.begin(), run.requests.end(), [](const std::string& line) {
            return line.find("api/user/triggersystemicoffer") != std::string::npos;
        });
        EXPECT_EQ(triggers, 1) << c.name;
        EXPECT_EQ(run.offerPopup, c.offerPopup) << c.name << "\n" << run.out;
        if (!c.offerPopup) {
            EXPECT_TRUE(run.noticePopup) << c.name << ": the trigger-offer error notice";
        }
        EXPECT_FALSE(run.loadingAtEnd) << c.name;
        EXPECT_FALSE(run.waitingAtEnd) << c.name << ": the action runs once and its answer came";
        EXPECT_NE(run.out.find("Processing deep link for key TriggerOffer"), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's club from the boot on, against the fixture backend (its club store, inbox
// and league routes) and the club server fixture over TLS. The content lists 13 club
// divisions; the store holds the player alone in his club of division 7, and the club server's
// Sync carries division 10. The boot's sync hands the club and its configuration, the boot's
// end opens the club socket and syncs the inbox; the socket's Sync sets the loadout slots to
// its division's; the channels are subscribed once open. A pause closes the socket at once and
// the resume reopens it; a pause while it is closed reopens nothing. Leaving the one-member club
// gives one slot, marks its id as recently deleted and drops the club information cache.
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/clubs/game/ClubInformationCache.h"
#include "features/clubs/game/QZClubManager.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"

namespace pitlune::client {
namespace {

// Division i grants 1 + i / 3 loadout slots: 3 in division 7, 4 in division 10.
std::string ContentWithThirteenClubDivisions() {
    nlohmann::ordered_json divisions = nlohmann::ordered_json::array();
    for (int i = 0; i < 13; ++i) {
        divisions.push_back({{"index", i},
                             {"exhibitionUnlockIndex", i},
                             {"name", "division-" + std::to_string(i)},
                             {"promotionThreshold1Tier", 1},
                             {"promotionThreshold2Tier", 2},
                             {"promotionThreshold3Tier", 3},
                             {"demotionThreshold", 8},
                             {"dataVersion", 1},
                             {"clientLoadouts", 1 + i / 3},
                             {"increasedBucksChancePercentage", 0},
                             {"bonusWinFlags", 0}});
    }
    return testing::FixtureBackend::WithTopLevelValue(testing::FixtureBackend::SampleReply("content_latest.json"),
                                                      "clubLeagueDivisions", divisions.dump());
}

// What the player's frames saw, step by step.
struct ClubBootSeen {
    int step = 0;
    int waited = 0;
    bool clubAtFirstScreen = false;
    int32_t maxMembersAtFirstScreen = 0;
    bool socketOpeningAtFirstScreen = false;
    std::optional<int32_t> slotsBeforeTheSocketsSync;
    int32_t slotsAfterTheSocketsSync = 0;
    std::vector<int32_t> channels;
    bool closedAtOnceOnPause = false;
    int openedAfterResume = 0;
    std::vector<int32_t> channelsAfterResume;
    int openedAfterAPauseWhileClosed = 0;
    bool cacheBeforeLeaving = false;
    bool left = false;
    int32_t slotsAfterLeaving = 0;
    bool recentlyDeleted = false;
    bool cacheAfterLeaving = true;
};

TEST(ClientCompositionTest, TheHeavyPlayersClubSocketOpensAtTheBootsEndAndFollowsPauseResumeAndTheLeave) {
    testing::FixtureBackend backend;
    backend.EnableGameSide();
    const auto store = testing::FixtureClubRest::Latest();
    ASSERT_TRUE(store);
    // The fixture's first player; checked after the run.
    const std::string player = "player-1";
    store->NoStartingClub();
    const std::string clubId = store->AddClub({"", "Lone Wolves", "", "en", "GB", "LONEWOLF", 0, 7, 0, 0, 0, {}});
    store->AddMember(clubId, {testing::FixtureClubRest::MemberId(player), "Player", 3, 10, true});
    testing::ScriptedReply content;
    content.body = ContentWithThirteenClubDivisions();
    backend.ScriptTimes("api/content/latest_v2", 4, content);

    testing::ClubSocketFixture club;
    club.SetTokenCheck([&backend](const std::string& token) {
        const auto issued = backend.IssuedTokens();
        return std::find(issued.begin(), issued.end(), token) != issued.end();
    });
    nlohmann::ordered_json clubSync = store->SyncMessage(clubId, player);
    ASSERT_TRUE(clubSync.is_object());
    clubSync["club"]["clubDivision"] = 10;
    club.SetSyncBody(clubSync.dump());
    // The chat socket is pointed at a closed port: its half is not part of this test.
    const auto table = WriteChatTestFile("pitlune-client-club-sockets-", FixtureSocketTable(club.Port(), 1));
    const auto data = boot_rig::FreshDataFolder("pitlune-client-club-boot-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 1.0;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = club.CaFile();
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* host = nullptr;
    auto onEngine = parties.onEngine;
    parties.onEngine = [&host, onEngine](kiln::HeadlessHost& engineHost) {
        host = &engineHost;
        if (onEngine) onEngine(engineHost);
    };
    ClubBootSeen seen;
    const base::Guid clubGuid = base::Guid::Parse(clubId);
    // Whether the last step waits for the socket's threads (they work in real time while the
    // frames run on the virtual clock): while it does, game time stands, so however slow the
    // machine the game's own socket limits see the answers within their game time.
    bool waitingForSockets = false;
    const auto step = [&] {
        waitingForSockets = false;
        auto* manager = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        SessionState* state = Game::BackendSessionState();
        if (manager == nullptr || state == nullptr || host == nullptr) return;
        const auto subscribed = [manager] {
            return manager->UserClubSynced() && manager->Socket().ActiveChannels() == std::vector<int32_t>{10000, 10001};
        };
        const auto wait = [&waitingForSockets] { waitingForSockets = true; };
        switch (seen.step) {
            case 0:
                seen.clubAtFirstScreen = manager->IsUserInClub() && manager->ClubId() == clubGuid;
                seen.maxMembersAtFirstScreen = manager->ClubsConfig().clubMaxMembers;
                seen.socketOpeningAtFirstScreen = !manager->SocketClosed();
                if (!manager->UserClubSynced()) seen.slotsBeforeTheSocketsSync = state->LoadoutSlotsUnlocked;
                seen.step = 1;
                [[fallthrough]];
            case 1:
                if (!subscribed()) return wait();
                seen.slotsAfterTheSocketsSync = state->LoadoutSlotsUnlocked;
                seen.channels = manager->Socket().ActiveChannels();
                host->GetEngine().SetPaused(true);
                seen.closedAtOnceOnPause = manager->SocketClosed();
                seen.step = 2;
                return;
            case 2:
                host->GetEngine().SetPaused(false);
                seen.step = 3;
                return;
            case 3:
                if (club.OpenedTotal() < 2 || !subscribed()) return wait();
                seen.openedAfterResume = club.OpenedTotal();
                seen.channelsAfterResume = manager->Socket().ActiveChannels();
                manager->CloseSocketConnection();
                seen.step = 4;
                return;
            case 4:
                if (!manager->SocketClosed() || club.OpenConnections() != 0) return wait();
                host->GetEngine().SetPaused(true);
                seen.step = 5;
                return;
            case 5:
                host->GetEngine().SetPaused(false);
                seen.waited = 0;
                seen.step = 6;
                return;
            case 6:
                // Two seconds of frames in which the game would reopen the socket; a reopen under
                // way holds game time until it reaches the server.
                if (!manager->SocketClosed() && club.OpenedTotal() < 3) return wait();
                if (++seen.waited < 60) return;
                seen.openedAfterAPauseWhileClosed = club.OpenedTotal();
                if (Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
                    ClubInformationCache cache;
                    cache.UpdateDivisionIndex(10);
                    ClubInformationCache::StoreInSave(save->m_clubInformationCache, cache);
                    seen.cacheBeforeLeaving = ClubInformationCache::FromSave(save->m_clubInformationCache).has_value();
                }
                manager->LeaveUserClub([&seen] { seen.left = true; }, nullptr);
                seen.step = 7;
                return;
            case 7:
                if (manager->IsUserInClub()) return wait();
                seen.slotsAfterLeaving = state->LoadoutSlotsUnlocked;
                seen.recentlyDeleted = manager->IsClubIdInRecentlyDeletedList(clubGuid);
                if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
                    seen.cacheAfterLeaving = ClubInformationCache::FromSave(save->m_clubInformationCache).has_value();
                }
                seen.step = 8;
                return;
            default:
                return;
        }
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& engineHost) {
        boot_rig::FrameBudget budget;
        budget.gameSeconds = 15.0;
        budget.waiting = [&waitingForSockets] { return waitingForSockets; };
        budget.eachFrame = step;
        boot_rig::RunUntil(engineHost, [&seen] { return seen.step == 8; }, budget);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_EQ(backend.PlayerIds(), std::vector<std::string>{player});

    // The boot: the sync's club and configuration, the socket opening and the inbox asked for
    // by the boot's end.
    EXPECT_TRUE(seen.clubAtFirstScreen);
    EXPECT_EQ(seen.maxMembersAtFirstScreen, testing::FixtureClubRest::kMaxMembers);
    EXPECT_TRUE(seen.socketOpeningAtFirstScreen);
    EXPECT_GE(backend.RequestsTo("api/game/clubs/inbox").size(), 1u);
    ASSERT_GE(seen.step, 2) << "the socket never synced and subscribed; " << out.str();
    // The content's divisions reach the league: the REST club's division 7 gives 3 slots, the
    // socket's Sync moves the club to division 10 and 4 slots.
    if (seen.slotsBeforeTheSocketsSync) {
        EXPECT_EQ(*seen.slotsBeforeTheSocketsSync, 3);
    }
    EXPECT_EQ(seen.slotsAfterTheSocketsSync, 4);
    EXPECT_EQ(seen.channels, (std::vector<int32_t>{10000, 10001}));
    std::vector<nlohmann::json> subscriptions;
    for (const std::string& frame : club.Received()) {
        const auto sent = nlohmann::json::parse(frame);
        if (sent.value("MessageType", 0) == 10001) subscriptions.push_back(sent["Message"]["channelId"]);
    }
    ASSERT_GE(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions.front(), nlohmann::json::parse("[10000,10001]"));
    // Pause and resume.
    EXPECT_TRUE(seen.closedAtOnceOnPause);
    ASSERT_GE(seen.step, 4) << "no reopen after the resume; " << out.str();
    EXPECT_EQ(seen.openedAfterResume, 2);
    EXPECT_EQ(seen.channelsAfterResume, (std::vector<int32_t>{10000, 10001}));
    ASSERT_GE(seen.step, 7) << out.str();
    EXPECT_EQ(seen.openedAfterAPauseWhileClosed, 2) << "a pause while closed reopened the socket";
    // The leave.
    ASSERT_EQ(seen.step, 8) << "the leave never ended; " << out.str();
    EXPECT_TRUE(seen.left);
    EXPECT_EQ(seen.slotsAfterLeaving, 1);
    EXPECT_TRUE(seen.recentlyDeleted);
    EXPECT_TRUE(seen.cacheBeforeLeaving);
    EXPECT_FALSE(seen.cacheAfterLeaving);
}

}  // namespace
}  // namespace pitlune::client

// The club chat's text filter in the booted program: row 30, the game's profanity manager, reads
// the word lists from the game's text resources on its first check, and the chat's filter over
// it flags and censors a listed word and leaves other text alone.
#include "app/game/Game.h"
#include "engine/Resources.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/clubs/module/ClubRows.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheClubChatsTextFilterCensorsWithTheGamesProfanityManager) {
    testing::FixtureBackend backend;
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-filter-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 0.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto onEngine = parties.onEngine;
    parties.onEngine = [onEngine](kiln::HeadlessHost& host) {
        host.GetEngine().GetResources().RegisterAsset("blacklist-eng", [] { return std::make_shared<kiln::TextAsset>("en,darn\nen,heck\n"); });
        if (onEngine) onEngine(host);
    };
    bool hadManager = false, flagged = false, cleanPassed = false;
    std::string censored, clean;
    parties.afterFirstScreenFrame = [&] {
        if (!censored.empty()) return;
        hadManager = Game::ProfanityManager() != nullptr;
        const Quarn::Clubs::Chat::IClubChatMessageTextFilter& filter = ClubChatTextFilter();
        flagged = filter.DoesContainProfanity("well darn it");
        cleanPassed = !filter.DoesContainProfanity("a fine day");
        censored = filter.CensorText("well darn it");
        clean = filter.CensorText("a fine day");
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    EXPECT_TRUE(hadManager);
    EXPECT_TRUE(flagged);
    EXPECT_TRUE(cleanPassed);
    EXPECT_EQ(censored.find("darn"), std::string::npos) << censored;
    EXPECT_EQ(censored.rfind("well ", 0), 0u) << censored;
    EXPECT_EQ(clean, "a fine day");
}

}  // namespace
}  // namespace pitlune::client

// The club tournament's boards in the booted program: a club row's tap goes through the club
// manager of row 27 to the fixture.
#include "features/clubs/game/QZClubManager.h"
#include "foundation/RouterSubscription.h"

namespace pitlune::client {
namespace {

// The heavy player's club tournament, its pending result claimed so that the home button's entry
// shows the boards. The own club's row opens its profile without a request; a rival the club
// store does not hold is looked up by id once, its empty answer shows the club-not-found notice
// and marks it gone, so the next tap shows the notice at once with no request.
TEST(ClientCompositionTest, TheTournamentBoardsClubTapOpensTheOwnProfileAndFindsAGoneClubOnce) {
    struct Seen {
        bool boards = false, ownProfile = false, loading = false, notice = false, loadingClosed = false, gone = false,
             noticeAgain = false;
        size_t ownLookups = 0, lookups = 0, lookupsAgain = 0;
    } seen;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-boards-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto lookupsOf = [&fixture](const base::Guid& id) { return fixture.RequestsTo("api/game/club/" + id.ToString()).size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* row = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
        auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        if (row == nullptr || clubs == nullptr) return ClientPlay{};
        row->RefreshImplementation(true);
        auto done = std::make_shared<bool>(false);
        row->Manager().CallImmediateSync([done] { *done = true; }, [done] { *done = true; });
        if (!ObjectiveFramesUntil(host, [done] { return *done; })) return ClientPlay{};
        const auto model = row->Manager().EventModel();
        if (model == nullptr || model->Results.empty()) return ClientPlay{};
        *done = false;
        row->Manager().ClaimPrizes(model->Results.front().get(), [done](const auto&) { *done = true; }, [done] { *done = true; });
        if (!ObjectiveFramesUntil(host, [done] { return *done; })) return ClientPlay{};

        QuarnScreenManager::GoToScreen(ScreenNames::ClubTournamentLeaderboardScreen);
        auto entry = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? dynamic_cast<UIGameClubTournamentEntryScreen*>(screens->CurrentScreen()) : nullptr;
        };
        seen.boards = ObjectiveFramesUntil(host, [&] { return entry() != nullptr && entry()->Boards() != nullptr; });
        if (!seen.boards || model->ClubLeaderboardEntries.size() < 2) return ClientPlay{};
        const auto own = model->ClubLeaderboardEntries.front();
        const auto rival = model->ClubLeaderboardEntries.back();
        // The entry's transition and its boards' first sync end before the taps.
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 1.0);

        // The tap's request for the club profile is what counts here; it names the popup with
        // its payload, the club.
        std::vector<PopupNames> asked;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            const auto* array = std::any_cast<EventParameterArray>(&p);
            const EventParameter& named = array != nullptr && !array->empty() ? array->front() : p;
            if (const auto* name = std::any_cast<PopupNames>(&named)) asked.push_back(*name);
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        entry()->OnClubPressed(own.get());
        seen.ownProfile = std::find(asked.begin(), asked.end(), PopupNames::ClubProfilePopup) != asked.end();
        boot_rig::RunFor(host, 10.0 / 30.0);
        seen.ownLookups = lookupsOf(own->ClubId);

        entry()->OnClubPressed(rival.get());
        seen.loading = PopupOpen(PopupNames::LoadingPopup);
        seen.notice = ObjectiveFramesUntil(host, [] { return PopupOpen(PopupNames::YesNoPopup); });
        seen.lookups = lookupsOf(rival->ClubId);
        seen.gone = clubs->IsClubIdInRecentlyDeletedList(rival->ClubId);
        QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::YesNoPopup); });
        seen.loadingClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });

        entry()->OnClubPressed(rival.get());
        seen.noticeAgain = PopupOpen(PopupNames::YesNoPopup);
        boot_rig::RunFor(host, 1.0);
        seen.lookupsAgain = lookupsOf(rival->ClubId);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.boards) << out.str();
    EXPECT_TRUE(seen.ownProfile);
    EXPECT_EQ(seen.ownLookups, 0u);
    EXPECT_TRUE(seen.loading);
    EXPECT_TRUE(seen.notice);
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_EQ(seen.lookups, 1u);
    EXPECT_TRUE(seen.gone);
    EXPECT_TRUE(seen.noticeAgain);
    EXPECT_EQ(seen.lookupsAgain, 1u);
}

}  // namespace
}  // namespace pitlune::client

// The clubs screen's chat tab on the booted program, against the chat server fixture over TLS:
// the heavy player (chat available, rules accepted, no ban) presses the clubs button; the tab
// opens on his club's chat, open, with the stored history as rows of the list (the welcome line
// first, as the history was loaded to its start) and the message buttons shown; the rules and
// report popups are the program's own templates.
#include "features/club_chat/chat/ui/ClubScreenChatTab.h"
#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"
#include "features/clubs/module/ClubUiRow.h"

namespace pitlune::client {
namespace {

struct ChatTabSeen {
    bool tabShown = false;
    bool open = false;
    bool buttons = false;
    std::vector<std::string> rows;  // the lent rows' contents, oldest first
    bool rulesTemplate = false, reportTemplate = false;
};

void ReadChatTab(ChatTabSeen& seen) {
    QuarnScreenManager* screens = Game::ScreenManager();
    auto* club = dynamic_cast<UIGameClubScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
    if (club == nullptr || club->Screen() == nullptr) return;
    if (club->OpenOverlayName() != clubs_ui::names::ClubScreenChatOverlay) {
        if (!club->OpenOverlayName().empty()) club->Screen()->SwitchTab(static_cast<int32_t>(clubs_ui::ClubsScreen::Tab::Chat));
        return;
    }
    Quarn::Clubs::Chat::UIClubScreenChatTab* tab = club->ChatTab();
    if (tab == nullptr || !tab->IsShown()) return;
    seen.tabShown = true;
    seen.open = tab->Controller().State() == Quarn::Clubs::Chat::ChatTabState::Open;
    seen.buttons = tab->View().m_messageButtonsRoot->IsActiveInHierarchy();
    std::vector<std::pair<base::DateTime, std::string>> lent;
    for (auto* row : tab->Rows())
        if (row->Model()) lent.emplace_back(row->Model()->MessageTime, row->Model()->Content);
    std::stable_sort(lent.begin(), lent.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (lent.size() >= seen.rows.size()) {
        seen.rows.clear();
        for (auto& [time, content] : lent) seen.rows.push_back(content);
    }
    for (const auto& popup : screens->m_popups) {
        seen.rulesTemplate = seen.rulesTemplate || popup.ID() == "ClubChatRulesPopup";
        seen.reportTemplate = seen.reportTemplate || popup.ID() == "ClubPopup_ReportPlayer";
    }
}

TEST(ClientCompositionTest, TheClubsScreensChatTabShowsTheHeavyPlayersClubChatFromTheChatServer) {
    const std::string clubId = boot_rig::HeavyPlayerClubId();
    ASSERT_EQ(clubId.size(), 36u);
    boot_rig::HeavyPlayerChat heavy(clubId);
    testing::FixtureBackend& backend = heavy.backend;
    testing::ChatSocketFixture& chat = heavy.chat;
    const auto table = WriteChatTestFile("pitlune-client-chat-tab-sockets-", FixtureSocketTable(1, chat.Server().Port()));
    const auto data = boot_rig::FreshDataFolder("pitlune-client-chat-tab-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 8.0;
    options.client.virtualTransferPacing = 1.0;
    options.socketEndpoints = table.string();
    options.socketCaFile = chat.Server().CaFile();
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    ChatTabSeen seen;
    int frames = 0;
    const auto historyStored = [] {
        auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        return manager != nullptr && manager->MessagesProvider().Messages().size() >= 3;
    };
    // The chat's socket opens and its history comes from the chat server's threads: until it is
    // stored, game time stands (the frames move the socket on and the threads get real time).
    parties.playAtFirstScreen = [&historyStored](kiln::HeadlessHost& host) {
        boot_rig::FrameBudget budget;
        budget.gameSeconds = 8.0;
        budget.waiting = [&historyStored] { return !historyStored(); };
        boot_rig::RunUntil(host, historyStored, budget);
        return ClientPlay{};
    };
    // The clubs button once the history is stored, then its chat tab.
    parties.afterFirstScreenFrame = [&seen, &frames, &historyStored] {
        if (frames == 0 && !historyStored()) return;
        if (++frames == 1) OpenClubsScreen();
        if (frames > 1) ReadChatTab(seen);
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    std::filesystem::remove(table);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_GT(frames, 0) << "the chat's history never arrived";
    ASSERT_TRUE(seen.tabShown) << out.str();
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.buttons);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"CLUB_CHAT_FIRST_MESSAGE", "line 0", "line 1", "line 2"}));
    EXPECT_TRUE(seen.rulesTemplate);
    EXPECT_TRUE(seen.reportTemplate);
}

}  // namespace
}  // namespace pitlune::client

// The store's reports over the program's rows: the composition installs them into the store and
// offers managers, and an entry of the fixture's catalogue bought and an offer of the heavy
// player's sync shown reach the providers, described from those rows.
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"

namespace pitlune::client {
namespace {

struct StoreAnalyticsBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    std::string entryId, entryPriceName, offerId;
    bool hooksInstalled = false;
};

// Boots the heavy player with the platform store's rows and the fixture's game side (whose
// catalogue sells a crate; the recorded sample catalogue sells none); once the catalogue has
// arrived after the first screen, buys its first crate through the store manager's reports, and
// once the sync's offers are there, shows the first through the offers manager's.
StoreAnalyticsBoot BootHeavyPlayerAndReportTheStore() {
    FeatureRowSettings settings = ProgramRowSettings();
    settings.platformStore = true;
    SetFeatureRowSettings(settings);
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    store::QuarnStore platformStore(std::make_unique<ReadyPlatformStore>(), nullptr);
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.secondsAfterFirstScreen = 0.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    StoreAnalyticsBoot boot;
    parties.afterFirstScreenFrame = [&boot] {
        auto* catalogue = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        if (catalogue == nullptr || offers == nullptr) return;
        const store::StoreAnalyticsHooks& hooks = catalogue->AnalyticsHooks();
        boot.hooksInstalled = hooks.purchaseStarted && hooks.purchaseCompleted && offers->AnalyticsHooks().offerShown;
        if (!boot.hooksInstalled) return;
        if (boot.entryId.empty() && !catalogue->Crates().empty()) {
            const store::StoreItem& entry = *catalogue->Crates().front();
            boot.entryId = entry.Id;
            boot.entryPriceName = entry.AnalyticPriceName();
            hooks.purchaseStarted(entry, nullptr);
            hooks.purchaseCompleted(entry, nullptr);
        }
        if (boot.offerId.empty() && !offers->Offers().empty()) {
            store::OfferReceipt receipt;
            receipt.Offer = offers->Offers().front();
            boot.offerId = receipt.Offer->Id;
            offers->AnalyticsHooks().offerShown(receipt, store::OfferPlacementInfo{"Store", 1, 1, 1});
        }
    };
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    if (auto* front = dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(parties.analytics->GetQuarnAnalytics())) {
        if (!front->Providers().empty()) {
            if (auto* recording = dynamic_cast<const Quarn::Analytics::NamedRecordingProvider*>(front->Providers().front().get()))
                boot.events = recording->events;
        }
    }
    return boot;
}

// The keys of a payload from `first` on.
std::vector<std::string> KeysFrom(const Quarn::Analytics::EventParameters& payload, const std::string& first) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) {
        if (item.key() == first || !keys.empty()) keys.push_back(item.key());
    }
    return keys;
}

TEST(ClientCompositionTest, TheStoresPurchasesAndOfferViewsReachTheProvidersFromTheRows) {
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const StoreAnalyticsBoot boot = BootHeavyPlayerAndReportTheStore();
    const auto events = productAnalytics.Events();
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(boot.hooksInstalled) << "the composition installs the store's reports";
    ASSERT_FALSE(boot.entryId.empty()) << "the fixture's catalogue sells crates";
    const auto named = [&events](const std::string& name) {
        std::vector<Quarn::Analytics::EventParameters> found;
        for (const auto& [event, payload] : events)
            if (event == name) found.push_back(payload);
        return found;
    };
    const auto starts = named("Store.PurchaseStart");
    const auto completions = named("Store.PurchaseComplete");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(named("FirstPurchase").size(), 1u) << "a fresh data folder's first purchase";
    // The event's own keys after the standard payload, then the session's two that the analytics
    // front adds to every payload it hands to the providers.
    const std::vector<std::string> own{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId", "Bonus",
                                       "MiniStoreFlag", "session_id", "event_order"};
    for (const auto& payload : {starts[0], completions[0]}) {
        EXPECT_EQ(KeysFrom(payload, "CurrencyUsed"), own) << payload.dump();
        EXPECT_EQ(payload.value("ItemId", std::string()), boot.entryId);
        EXPECT_EQ(payload.value("ItemType", std::string()), "Crate");
        EXPECT_EQ(payload.value("CurrencyUsed", std::string()), boot.entryPriceName);
        EXPECT_TRUE(payload.contains("UserId") && payload.at("UserId").is_string()) << "after the standard payload";
    }
    ASSERT_FALSE(boot.offerId.empty()) << "the heavy player's sync holds offers";
    const auto shown = named("Offer.Shown");
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<std::string> offerKeys{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId",
                                             "Discount", "StartDate", "EndDate", "Price", "OfferName", "OfferType", "OfferGroupSize",
                                             "OfferGroupNumber", "OfferSource", "OfferPosition", "session_id", "event_order"};
    EXPECT_EQ(KeysFrom(shown[0], "CurrencyUsed"), offerKeys) << shown[0].dump();
    EXPECT_EQ(shown[0].value("ItemId", std::string()), boot.offerId);
    EXPECT_EQ(shown[0].value("ItemType", std::string()), "Offer");
    EXPECT_EQ(shown[0].value("OfferSource", std::string()), "Store");
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's objectives and his club's tournament over the fixture's game side.
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/FixtureTournamentRoutes.h"

namespace pitlune::client {
namespace {

// The sync gives the player both campaigns, the running one current with its points; at home the
// ended one is completed: the loading popup, then the points-to-coins popup with its own claimed
// points, and closing it credits as many coins, once.
TEST(ClientCompositionTest, AnEndedCampaignBecomesCoinsThroughThePopupAtHome) {
    struct Seen {
        size_t campaigns = 0;
        std::string current;
        int64_t points = -1;
        bool popup = false, closed = false;
        std::string convertedText;
        int64_t softBefore = -1, softAfter = -1, softLater = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesEndedFile, [&seen](kiln::HeadlessHost& host) {
        Objectives::ObjectivesManager* objectives = GameObjectives();
        ASSERT_NE(objectives, nullptr);
        seen.campaigns = objectives->Campaigns().size();
        const auto current = objectives->CurrentCampaign();
        seen.current = current ? current->ID.ToString() : "";
        seen.points = objectives->GetCurrentObjectivePoints();
        seen.popup = ObjectiveFramesUntil(host, [] { return ObjectivesToCoinsPopup().Shown().has_value() && PopupOpen(PopupNames::ObjectivesToCoinsPopup); });
        if (!seen.popup) return;
        seen.convertedText = ObjectivesToCoinsPopup().Texts().coinsReward;
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        QuarnScreenManager::ClosePopup(PopupNames::ObjectivesToCoinsPopup);
        seen.closed = ObjectiveFramesUntil(host, [] { return !ObjectivesToCoinsPopup().Shown().has_value(); });
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        boot_rig::RunFor(host, 1.0);
        seen.softLater = Game::BackendSessionState()->SoftCurrency;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    const auto sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply(testing::kFixtureObjectivesEndedFile));
    EXPECT_EQ(seen.campaigns, sync["objectivesCampaigns"].size());
    EXPECT_EQ(seen.current, sync["objectivesCampaigns"][0]["id"].get<std::string>());
    EXPECT_EQ(seen.points, sync["totalObjectivePoints"].get<int64_t>());
    ASSERT_TRUE(seen.popup) << text;
    // The ended campaign's two claimed objectives: 120 and 80 points, a coin each.
    EXPECT_EQ(seen.convertedText, "200");
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.softAfter, seen.softBefore + 200);
    EXPECT_EQ(seen.softLater, seen.softAfter) << "credited once";
}

// The objectives tab's screen shows the current campaign's sections; a tap on the daily
// objective that is complete claims it: its points join the player's before the element shows
// it claimed.
TEST(ClientCompositionTest, TheObjectivesScreenClaimsACompleteObjectiveForItsPoints) {
    struct Seen {
        bool screen = false, claimed = false;
        size_t daily = 0, weekly = 0, special = 0;
        int64_t pointsBefore = -1, pointsAfter = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        auto shown = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            auto* screen = screens != nullptr ? dynamic_cast<UIGameObjectivesScreen*>(screens->CurrentScreen()) : nullptr;
            return screen != nullptr ? screen->Screen() : nullptr;
        };
        QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen);
        seen.screen = ObjectiveFramesUntil(host, [&] { return shown() != nullptr; });
        if (!seen.screen) return;
        Objectives::UIObjectivesScreen& screen = *shown();
        using Objectives::RefreshType;
        seen.daily = screen.Root(RefreshType::Daily).elements.size();
        seen.weekly = screen.Root(RefreshType::Weekly).elements.size();
        seen.special = screen.Root(RefreshType::Special).elements.size();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        Objectives::UIObjectivesElement* daily = nullptr;
        for (const auto& element : screen.Root(RefreshType::Daily).elements)
            if (element->CurrentObjective()) daily = element.get();
        if (daily == nullptr) return;
        daily->OnClickElement();
        ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfter = GameObjectives()->GetCurrentObjectivePoints();
        const auto& progress = *daily->CurrentObjective()->Progress;
        seen.claimed = progress.Claimed || (progress.Update && progress.Update->Claimed);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.screen) << text;
    EXPECT_EQ(seen.daily, 1u);
    EXPECT_EQ(seen.weekly, 1u);
    EXPECT_EQ(seen.special, 2u);
    EXPECT_EQ(seen.pointsAfter, seen.pointsBefore + 150) << text;
    EXPECT_TRUE(seen.claimed);
}

}  // namespace
}  // namespace pitlune::client

// The objectives section of the booted program's store screen over the fixture's objectives
// store, played by taps: the bottom bar's store tab, the quick menu's objectives button, the
// section's cards and the purchase popup's buttons.
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "features/progression/module/ObjectivesStoreRow.h"
#include "features/store/module/ObjectivesSponsorOfferPopupWiring.h"
#include "features/store/module/StoreScreenWiring.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune::client {
namespace {

// Taps the tappable control whose path ends in `name` once it shows (a moving page settled
// first); empty, or why it could not.
std::string TapObjectivesControl(kiln::HeadlessHost& host, const std::string& name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screen manager";
    // A name with a '/' is a whole path ("YesNoPopup/Yes"), else the last name of one.
    const auto find = [&]() -> std::string {
        if (name.find('/') == std::string::npos) return rendered::TappablePathTo(host, *screens, name);
        const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), *screens);
        return std::find(controls.begin(), controls.end(), name) != controls.end() ? name : std::string();
    };
    std::string path;
    if (!ObjectiveFramesUntil(host, [&] { return !(path = find()).empty(); }))
    {
        std::string all;
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *screens)) all += " " + control;
        return "no tappable " + name + " (" + tappaths::OpenNow(*screens).Line() + "; tappable:" + all + ")";
    }
    boot_rig::RunFor(host, 0.5);
    return tappaths::TapPath(host, *screens, path, 30.0);
}

// The text a drawn label shows (the object `path` names, see TapPaths.h), empty when none shows.
std::string DrawnText(const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const kiln::GameObject* object = screens != nullptr ? tappaths::ResolveControl(*screens, path) : nullptr;
    const QuarnText* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// The card of the section's entry with that price in points (its place), or the entry count.
size_t ObjectivesCardPriced(int64_t price) {
    const GameObjectivesStore& store = ObjectivesStore();
    for (size_t i = 0; i < store.Items().size(); ++i) {
        if (store.Items()[i]->ObjectivePointsPrice == price) return i;
    }
    return store.Items().size();
}

std::string ObjectivesCard(size_t place) { return "ObjectivesItem" + std::to_string(place); }

const UIGameObjectivesSponsorOfferPopup* SponsorOfferPopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(PopupNames::ObjectivesSponsorOfferPopup)
               ? dynamic_cast<const UIGameObjectivesSponsorOfferPopup*>(screens->GetPopup(PopupNames::ObjectivesSponsorOfferPopup))
               : nullptr;
}

// The heavy player's campaign holds 1196 points. The store tab opens the store, which fetches
// the objectives store: coins without a limit for 400, one crate for 300, bucks for 900, drawn as
// three cards under the campaign's points. The coins' card opens the purchase popup with enough
// points (no note, no way to earn more); its purchase lowers the campaign's points and the
// section's drawn points by 400 and closes the popup. The bucks are then out of reach: the popup
// says so and offers the way to earn points, and the fixture refuses the purchase: the game's
// notice shows the refusal over the popup, which stays open until its close button. The crate's
// card opens the crate's information popup, bought there for its 300 points: the purchase sells it
// out while shown, its card shows it sold out and its collect animation plays once. The bucks' way to earn points closes
// the popup and leaves the store for the objectives screen, which hides the section.
TEST(ClientCompositionTest, TheStoresObjectivesSectionBuysWithCampaignPointsAtTheFixture) {
    struct Seen {
        std::string tapFailed;
        bool shown = false, coinsEnough = false, coinsNoteShown = true, coinsBought = false, coinsClosed = false,
             bucksEnough = true, bucksRefused = false, bucksOpen = false, bucksNotice = false, bucksOpenAfterNotice = false,
             bucksClosed = false, crateBought = false, objectivesScreen = false, earnClosed = false, left = true,
             crateInfoOpen = false, crateSponsorOffer = true, crateInfoForPoints = false;
        size_t entries = 0;
        std::string headerBefore, headerAfterCoins, headerAfterCrate, coinsRemaining, crateRemaining, cratePrice, crateSoldOut,
            coinsPrice, bucksNote, bucksEarn, crateInfoId, crateInfoPrice;
        int64_t pointsBefore = -1, pointsAfterCoins = -1, pointsAfterBucks = -1, pointsAfterCrate = -1;
        std::vector<std::string> crateTriggers;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        GameObjectivesStore& store = ObjectivesStore();
        const auto tap = [&](const std::string& name) {
            const std::string why = TapObjectivesControl(host, name);
            if (!why.empty() && seen.tapFailed.empty()) seen.tapFailed = name + ": " + why;
            return why.empty();
        };
        if (!tap("StoreTab")) return;
        seen.shown = ObjectiveFramesUntil(host, [&] { return store.Shown(); });
        if (!seen.shown || !tap("ObjectivesButton")) return;
        seen.entries = store.Items().size();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        const size_t coins = ObjectivesCardPriced(400), crate = ObjectivesCardPriced(300), bucks = ObjectivesCardPriced(900);
        if (coins >= seen.entries || crate >= seen.entries || bucks >= seen.entries) return;
        seen.headerBefore = DrawnText("StoreScreen/ObjectivesSection/Points");
        seen.coinsRemaining = DrawnText("StoreScreen/" + ObjectivesCard(coins) + "/Remaining");
        seen.coinsPrice = DrawnText("StoreScreen/" + ObjectivesCard(coins) + "/Price");
        seen.crateRemaining = DrawnText("StoreScreen/" + ObjectivesCard(crate) + "/Remaining");

        if (!tap(ObjectivesCard(coins))) return;
        ObjectiveFramesUntil(host, [] { return SponsorOfferPopup() != nullptr; });
        seen.coinsEnough = SponsorOfferPopup() != nullptr && SponsorOfferPopup()->HasEnoughPoints();
        seen.coinsNoteShown = !DrawnText("ObjectivesSponsorOfferPopup/NotEnoughPoints").empty() ||
                              tappaths::ResolveControl(*Game::ScreenManager(), "ObjectivesSponsorOfferPopup/EarnPointsButton") != nullptr;
        if (!tap("ObjectivesSponsorOfferPopup/PurchaseButton")) return;
        seen.coinsBought = ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfterCoins = GameObjectives()->GetCurrentObjectivePoints();
        seen.coinsClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::ObjectivesSponsorOfferPopup); });
        ObjectiveFramesUntil(host, [&] { return !store.Fetching(); });
        boot_rig::RunFor(host, 0.5);
        seen.headerAfterCoins = DrawnText("StoreScreen/ObjectivesSection/Points");

        if (!tap(ObjectivesCard(bucks))) return;
        ObjectiveFramesUntil(host, [] { return SponsorOfferPopup() != nullptr; });
        seen.bucksEnough = SponsorOfferPopup() != nullptr && SponsorOfferPopup()->HasEnoughPoints();
        seen.bucksNote = DrawnText("ObjectivesSponsorOfferPopup/NotEnoughPoints");
        seen.bucksEarn = DrawnText("ObjectivesSponsorOfferPopup/EarnPointsButton/Caption");
        if (!tap("ObjectivesSponsorOfferPopup/PurchaseButton")) return;
        seen.bucksRefused = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.bucksOpen = SponsorOfferPopup() != nullptr;
        seen.pointsAfterBucks = GameObjectives()->GetCurrentObjectivePoints();
        // The refusal's reason shows over the popup (the game's notice of a failed request).
        seen.bucksNotice = PopupOpen(PopupNames::YesNoPopup);
        if (!tap("YesNoPopup/CloseButton")) return;
        seen.bucksOpenAfterNotice = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::YesNoPopup); }) && SponsorOfferPopup() != nullptr;
        if (!tap("ObjectivesSponsorOfferPopup/CloseButton")) return;
        seen.bucksClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::ObjectivesSponsorOfferPopup); });

        seen.cratePrice = DrawnText("StoreScreen/" + ObjectivesCard(crate) + "/Price");
        // The crate's card opens the crate's information popup for objective points (not the
        // sponsor offer): its purchase button shows the price in points and buys it there.
        if (!tap(ObjectivesCard(crate))) return;
        const auto crateInfo = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            const auto* info = screens->IsPopupOpen(PopupNames::CrateInfoPopup)
                                   ? dynamic_cast<const UIGameCrateInfoPopup*>(screens->GetPopup(PopupNames::CrateInfoPopup))
                                   : nullptr;
            return info != nullptr && info->IsOpen() && info->Data() ? info : nullptr;
        };
        seen.crateInfoOpen = ObjectiveFramesUntil(host, [&] { return crateInfo() != nullptr; });
        seen.crateSponsorOffer = PopupOpen(PopupNames::ObjectivesSponsorOfferPopup);
        if (const UIGameCrateInfoPopup* info = crateInfo()) {
            seen.crateInfoId = info->Data()->CrateID;
            seen.crateInfoForPoints = info->Data()->PopupType == UICrateInfoPopup::PopupType::Objectives;
        }
        boot_rig::RunFor(host, 0.5);
        seen.crateInfoPrice = DrawnText("CrateInfoPopup/PurchaseButton/Caption");
        if (!tap("CrateInfoPopup/PurchaseButton")) return;
        seen.crateBought = ObjectiveFramesUntil(host, [&] {
            return !PopupOpen(PopupNames::CrateInfoPopup) && !store.Fetching() && !store.Entries()[crate].Triggers().empty();
        });
        seen.pointsAfterCrate = GameObjectives()->GetCurrentObjectivePoints();
        boot_rig::RunFor(host, 1.0);
        seen.crateTriggers = store.Entries()[crate].Triggers();
        seen.crateSoldOut = DrawnText("StoreScreen/" + ObjectivesCard(crate) + "/SoldOut");
        seen.headerAfterCrate = DrawnText("StoreScreen/ObjectivesSection/Points");

        // The way to earn points leaves the store for the objectives screen.
        if (!tap(ObjectivesCard(bucks)) || !tap("ObjectivesSponsorOfferPopup/EarnPointsButton")) return;
        seen.objectivesScreen = ObjectiveFramesUntil(host, [] {
            const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::ObjectivesScreen && current->IsOpen();
        });
        seen.earnClosed = !PopupOpen(PopupNames::ObjectivesSponsorOfferPopup);
        ObjectiveFramesUntil(host, [&] { return !store.Shown(); });
        seen.left = store.Shown();
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.tapFailed, "") << text;
    ASSERT_TRUE(seen.shown) << text;
    EXPECT_EQ(seen.entries, 3u);
    EXPECT_EQ(seen.pointsBefore, 1196);
    EXPECT_EQ(seen.headerBefore, "1,196");
    EXPECT_EQ(seen.coinsRemaining, "Unlimited");
    EXPECT_EQ(seen.coinsPrice, "400");
    EXPECT_EQ(seen.crateRemaining, "0/1");
    EXPECT_TRUE(seen.coinsEnough);
    EXPECT_FALSE(seen.coinsNoteShown) << "enough points: no note, no way to earn more";
    EXPECT_TRUE(seen.coinsBought);
    EXPECT_EQ(seen.pointsAfterCoins, 796);
    EXPECT_TRUE(seen.coinsClosed);
    EXPECT_EQ(seen.headerAfterCoins, "796");
    EXPECT_FALSE(seen.bucksEnough);
    EXPECT_EQ(seen.bucksNote, "Not enough points");
    EXPECT_EQ(seen.bucksEarn, "Earn points");
    EXPECT_TRUE(seen.bucksRefused);
    EXPECT_TRUE(seen.bucksOpen) << "only a success closes the popup";
    EXPECT_TRUE(seen.bucksNotice) << "the refusal's reason shows";
    EXPECT_TRUE(seen.bucksOpenAfterNotice);
    EXPECT_EQ(seen.pointsAfterBucks, 796);
    EXPECT_TRUE(seen.bucksClosed);
    EXPECT_EQ(seen.cratePrice, "300");
    EXPECT_TRUE(seen.crateInfoOpen) << text;
    EXPECT_FALSE(seen.crateSponsorOffer) << "a crate entry opens the crate's information, not the sponsor offer";
    EXPECT_EQ(seen.crateInfoId, "kerb-46142");
    EXPECT_TRUE(seen.crateInfoForPoints) << "796 points cover its 300";
    EXPECT_EQ(seen.crateInfoPrice, "Buy for 300");
    EXPECT_TRUE(seen.crateBought) << text;
    EXPECT_EQ(seen.pointsAfterCrate, 496);
    EXPECT_EQ(seen.crateTriggers, std::vector<std::string>{Objectives::UIStoreObjectivesItem::k_collectTrigger});
    EXPECT_EQ(seen.crateSoldOut, "Sold out");
    EXPECT_EQ(seen.headerAfterCrate, "496");
    EXPECT_TRUE(seen.objectivesScreen) << text;
    EXPECT_TRUE(seen.earnClosed);
    EXPECT_FALSE(seen.left);
}

// The store opened again for the same campaign binds the section it kept: the same entries, no
// second request of the objectives store, the drawn points read again. What was bought on one
// showing reads on the next: the crate bought on the second showing is sold out on the third
// (collected, its collect animation not played again), and the section shows the points left.
TEST(ClientCompositionTest, TheStoresObjectivesSectionIsKeptAcrossShowingsWithItsPurchases) {
    struct Showing {
        bool shown = false;
        size_t requests = 0;  // of the objectives store, by the end of this showing
        size_t entries = 0;
        const Objectives::ObjectiveStoreItem* first = nullptr;
        std::string header;
    };
    struct Seen {
        std::string tapFailed;
        Showing first, second, third;
        bool left = false, crateBought = false;
        std::string crateRemaining, crateSoldOut;
        std::vector<std::string> crateTriggers;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host,
                                                                                             const testing::FixtureBackend& fixture) {
        GameObjectivesStore& store = ObjectivesStore();
        const auto tap = [&](const std::string& name) {
            const std::string why = TapObjectivesControl(host, name);
            if (!why.empty() && seen.tapFailed.empty()) seen.tapFailed = name + ": " + why;
            return why.empty();
        };
        const auto asking = [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend != nullptr && backend->IsRequestActiveOrQueued("api/game/objectives/storecontent");
        };
        const auto open = [&](Showing& showing) {
            if (!tap("StoreTab")) return;
            showing.shown = ObjectiveFramesUntil(host, [&] { return store.Shown() && !store.Fetching(); });
            if (!showing.shown || !tap("ObjectivesButton")) return;
            boot_rig::RunFor(host, 0.5);
            showing.requests = fixture.RequestsTo("api/game/objectives/storecontent").size();
            showing.entries = store.Items().size();
            showing.first = showing.entries > 0 ? store.Items().front().get() : nullptr;
            showing.header = DrawnText("StoreScreen/ObjectivesSection/Points");
        };
        const auto leave = [&] { return tap("HomeTab") && ObjectiveFramesUntil(host, [&] { return !store.Shown() && !asking(); }); };
        open(seen.first);
        if (!seen.first.shown || !leave()) return;
        open(seen.second);
        const size_t crate = ObjectivesCardPriced(300);
        if (!seen.second.shown || crate == store.Items().size()) return;
        if (!tap(ObjectivesCard(crate)) || !tap("CrateInfoPopup/PurchaseButton")) return;
        seen.crateBought = ObjectiveFramesUntil(host, [&] { return !PopupOpen(PopupNames::CrateInfoPopup) && !store.Fetching(); });
        seen.left = leave();
        if (!seen.left) return;
        open(seen.third);
        if (crate >= store.Entries().size()) return;
        seen.crateRemaining = DrawnText("StoreScreen/" + ObjectivesCard(crate) + "/Remaining");
        seen.crateSoldOut = DrawnText("StoreScreen/" + ObjectivesCard(crate) + "/SoldOut");
        seen.crateTriggers = store.Entries()[crate].Triggers();
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.tapFailed, "") << text;
    ASSERT_TRUE(seen.first.shown) << text;
    EXPECT_EQ(seen.first.entries, 3u);
    EXPECT_EQ(seen.first.header, "1,196");
    ASSERT_TRUE(seen.second.shown) << text;
    EXPECT_EQ(seen.first.requests, 1u);
    EXPECT_EQ(seen.second.requests, 1u) << "the kept section needs no request";
    EXPECT_EQ(seen.second.entries, 3u);
    EXPECT_EQ(seen.second.first, seen.first.first) << "the kept entries are bound again";
    EXPECT_EQ(seen.second.header, "1,196");
    EXPECT_TRUE(seen.crateBought) << text;
    ASSERT_TRUE(seen.left) << text;
    ASSERT_TRUE(seen.third.shown) << text;
    EXPECT_EQ(seen.third.requests, 2u) << "the purchase's refresh, and none for the showing";
    EXPECT_EQ(seen.third.entries, 3u);
    EXPECT_EQ(seen.third.header, "896") << "the points the crate took";
    EXPECT_EQ(seen.crateRemaining, "1/1");
    EXPECT_EQ(seen.crateSoldOut, "Sold out");
    EXPECT_EQ(seen.crateTriggers, std::vector<std::string>{Objectives::UIStoreObjectivesItem::k_collectTrigger})
        << "the collect animation played once, on the showing that bought it";
}

// A text of the store screen's page while the store is not shown (the screen kept under the
// screen manager, hidden): none without the screen or the object.
std::string HiddenStoreText(const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "";
    for (const kiln::GameObject* child : screens->GetGameObject().GetChildren()) {
        if (child->GetComponent<UIGameStoreScreen>() == nullptr) continue;
        const std::function<const kiln::GameObject*(const kiln::GameObject&, std::string_view)> find =
            [&find](const kiln::GameObject& node, std::string_view name) -> const kiln::GameObject* {
            for (const kiln::GameObject* below : node.GetChildren()) {
                if (below->GetName() == name) return below;
                if (const kiln::GameObject* found = find(*below, name)) return found;
            }
            return nullptr;
        };
        // The path's first name anywhere under the screen, the rest below it, one level each.
        const std::size_t slash = path.find('/');
        const kiln::GameObject* at = find(*child, std::string_view(path).substr(0, slash));
        if (at != nullptr && slash != std::string::npos) at = at->FindChild(path.substr(slash + 1));
        if (at == nullptr) return "";
        if (const QuarnText* text = at->GetComponent<QuarnText>()) return text->GetText();
        const QuarnTextPro* rich = at->GetComponent<QuarnTextPro>();
        return rich != nullptr ? rich->GetText() : "";
    }
    return "";
}

// The objectives section's content asked for by the store's first showing comes after the player
// went home: it is drawn under the hidden store as it comes, so the next showing opens with the
// section built (its cards and points there before the store is shown again).
TEST(ClientCompositionTest, TheStoresObjectivesSectionThatArrivesAfterTheStoreWasLeftIsDrawnBeforeTheNextShowing) {
    struct Seen {
        std::string tapFailed;
        bool leftWhileAsking = false, arrived = false, reopened = false;
        bool storeOpenOnArrival = true;
        std::string awayPoints, awayCard, shownPoints;
        size_t entries = 0;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host,
                                                                                             testing::FixtureBackend& fixture) {
        GameObjectivesStore& store = ObjectivesStore();
        const auto tap = [&](const std::string& name) {
            const std::string why = TapObjectivesControl(host, name);
            if (!why.empty() && seen.tapFailed.empty()) seen.tapFailed = name + ": " + why;
            return why.empty();
        };
        const auto asking = [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend != nullptr && backend->IsRequestActiveOrQueued("api/game/objectives/storecontent");
        };
        const auto current = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
            return screen != nullptr && screen->IsOpen() ? screen->ScreenName() : ScreenNames::None;
        };
        testing::ScriptedReply holding;
        holding.hold = true;
        fixture.Script("api/game/objectives/storecontent", holding);
        // The held reply is the test's own doing: the game plays on while it waits.
        const boot_rig::ExchangesHeldOnPurpose heldOnPurpose([&fixture] { return fixture.HeldCount(); });
        if (!tap("StoreTab") || !ObjectiveFramesUntil(host, [&] { return current() == ScreenNames::StoreScreen && asking(); })) return;
        // The store is left (the game's requests wait behind the held one, so home may wait too).
        if (!tap("HomeTab") || !ObjectiveFramesUntil(host, [&] { return current() != ScreenNames::StoreScreen; })) return;
        const bool held = ObjectiveFramesUntil(host, [&] { return fixture.RequestsTo("api/game/objectives/storecontent").size() == 1; });
        seen.leftWhileAsking = held && asking() && store.Items().empty();
        // Released at each frame until it came (a release just before the fixture began to hold it
        // would leave it held).
        seen.arrived = ObjectiveFramesUntil(host, [&] {
            fixture.ReleaseHeld();
            return !asking() && !store.Items().empty() && current() == ScreenNames::HomeScreen;
        });
        if (!seen.arrived) return;
        boot_rig::RunFor(host, 0.5);
        seen.storeOpenOnArrival = current() == ScreenNames::StoreScreen;
        seen.entries = store.Items().size();
        seen.awayPoints = HiddenStoreText("ObjectivesSection/Items/Points");
        seen.awayCard = HiddenStoreText("ObjectivesSection/Items/" + ObjectivesCard(0) + "/Category");
        if (!tap("StoreTab")) return;
        seen.reopened = ObjectiveFramesUntil(host, [&] { return current() == ScreenNames::StoreScreen && store.Shown(); });
        if (seen.reopened && tap("ObjectivesButton")) seen.shownPoints = DrawnText("StoreScreen/ObjectivesSection/Points");
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.tapFailed, "") << text;
    ASSERT_TRUE(seen.leftWhileAsking) << "the reply was held until home showed";
    ASSERT_TRUE(seen.arrived) << text;
    EXPECT_FALSE(seen.storeOpenOnArrival);
    EXPECT_EQ(seen.entries, 3u);
    EXPECT_EQ(seen.awayPoints, "1,196") << "drawn under the hidden store";
    EXPECT_NE(seen.awayCard, "") << "the first entry's card is built under the hidden store";
    ASSERT_TRUE(seen.reopened) << text;
    EXPECT_EQ(seen.shownPoints, "1,196");
}

}  // namespace
}  // namespace pitlune::client

// The store manager's purchases in the booted program, against the fixture backend with its game
// side: a coin purchase runs one at a time behind the loading popup and charges the entry's price
// once; an entry priced in both currencies is charged in cash; a price above the balance opens the coin mini store and sends nothing; a real-money entry
// goes through the platform store (the scripted purchase service, the purchase journal, the
// backend's grant of the receipt) and its gems reach the player, and the program's local wallet
// follows the completed purchase; with a kind's flag off the purchasing-unavailable notice shows
// and nothing is sent.
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnCurrency.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoresPurchaseFlowBuysForCoinsAndRealMoneyAgainstTheFixture) {
    const boot_rig::ProgramRows programRows;
    constexpr int64_t kBoostPrice = 7, kGems = 80;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto entry = [](const char* id, int type, int64_t soft, int64_t amount) {
        return nlohmann::ordered_json{{"id", id}, {"type", type}, {"softCurrencyPrice", soft}, {"hardCurrencyPrice", 0},
                                      {"amount", amount}, {"itemId", id}, {"maxAmount", 5}};
    };
    nlohmann::ordered_json gems = entry("flow-gems", 2, 0, kGems);
    gems["iapID"] = "gems_small";
    gems["itemType"] = 1;  // the fixture's grant credits hard currency
    // Priced in both currencies: charged, and so checked, in cash.
    nlohmann::ordered_json dual = entry("flow-dual", 3, 5, 1);
    dual["hardCurrencyPrice"] = 2;
    fixture.SetStoreEntries(nlohmann::ordered_json::array(
        {entry("flow-boost", 3, kBoostPrice, 1), entry("flow-dear", 3, int64_t{1} << 50, 1), gems, dual}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-flow-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, loadingWhileRunning = false, loadingClosed = false, miniStore = false, unavailable = false;
        int coinSuccesses = 0, coinFailures = 0, gemSuccesses = 0, gemFailures = 0, shortCallbacks = 0, offCallbacks = 0;
        int64_t softBefore = 0, softAfter = 0, hardBefore = 0, hardAfter = 0, dualSoftBefore = 0, dualSoftAfter = 0,
                dualHardBefore = 0, dualHardAfter = 0;
        int dualSuccesses = 0;
        size_t coinRequests = 0, requestsAfterShort = 0, grantRequests = 0, requestsAfterOff = 0;
        std::string grantBody;
        std::vector<store::JournalledPurchase> journal;
        bool journalRead = false, wallet = false;
        int32_t walletBalance = -1, storedBalance = -1;
    } seen;
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        if (manager == nullptr || flags == nullptr) return ClientPlay{1, "no store manager or flags"};
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("flow-gems") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        std::vector<PopupNames> asked;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        auto askedFor = [&asked](PopupNames name) { return std::find(asked.begin(), asked.end(), name) != asked.end(); };

        // Coins: one purchase at a time, the loading popup over it.
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        boot_rig::RunFor(host, 2.0 / 30.0);
        seen.loadingWhileRunning = manager->IsPurchaseRunning() && PopupOpen(PopupNames::LoadingPopup);
        ObjectiveFramesUntil(host, [&] { return seen.coinSuccesses + seen.coinFailures > 0; });
        seen.loadingClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        seen.coinRequests = purchases();

        // The dual-priced entry: cash is charged, the coins stay.
        seen.dualSoftBefore = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-dual"), [&] { ++seen.dualSuccesses; }, [] {});
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        boot_rig::RunFor(host, 0.5);
        seen.dualSoftAfter = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardAfter = Game::BackendSessionState()->PremiumCurrency;
        seen.coinRequests = purchases();

        // Short of coins: the mini store instead, nothing sent.
        asked.clear();
        manager->PurchaseItem(manager->GetItemById("flow-dear"), [&] { ++seen.shortCallbacks; }, [&] { ++seen.shortCallbacks; });
        boot_rig::RunFor(host, 0.5);
        seen.miniStore = askedFor(PopupNames::MiniStorePopupCoins) && !manager->IsPurchaseRunning();
        seen.requestsAfterShort = purchases();
        QuarnScreenManager::ClosePopup(PopupNames::MiniStorePopupCoins);
        boot_rig::RunFor(host, 0.5);

        // Real money: the platform store's order, journalled, granted by the backend, confirmed.
        // The program's wallet, given a currency named by the pack's game item, credits it too.
        store::QuarnCurrency* wallet = store::QuarnCurrency::Get();
        seen.wallet = wallet != nullptr;
        store::QuarnCurrency::Currency walletGems{"1", {}, 0};
        if (wallet != nullptr) wallet->AddCurrency(walletGems);
        seen.hardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-gems"), [&] { ++seen.gemSuccesses; }, [&] { ++seen.gemFailures; });
        ObjectiveFramesUntil(host, [&] { return seen.gemSuccesses + seen.gemFailures > 0; });
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.hardAfter = Game::BackendSessionState()->PremiumCurrency;
        if (wallet != nullptr) seen.walletBalance = wallet->GetBalance("1");
        seen.storedBalance = QuarnPlayerPrefs::GetInt("1", -1);
        seen.grantRequests = purchases() - seen.requestsAfterShort;
        if (seen.grantRequests > 0) seen.grantBody = fixture.RequestsTo("api/game/purchasestoreentry").back().body;
        store::PurchaseJournal journal(data / "purchase-journal.json");
        seen.journalRead = std::filesystem::exists(data / "purchase-journal.json");
        journal.Load();
        seen.journal = journal.Entries();

        // The coin purchases switched off: the notice, nothing sent.
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, false);
        asked.clear();
        const size_t before = purchases();
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.offCallbacks; }, [&] { ++seen.offCallbacks; });
        boot_rig::RunFor(host, 1.0);
        seen.unavailable = askedFor(PopupNames::YesNoPopup) && !manager->IsPurchaseRunning();
        seen.requestsAfterOff = purchases() - before;
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    EXPECT_TRUE(seen.loadingWhileRunning);
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_EQ(seen.coinSuccesses, 1);
    EXPECT_EQ(seen.coinFailures, 0);
    EXPECT_EQ(seen.coinRequests, 2u) << "the second purchase was ignored while the first ran";
    EXPECT_EQ(seen.dualSuccesses, 1);
    EXPECT_EQ(seen.dualHardAfter, seen.dualHardBefore - 2);
    EXPECT_EQ(seen.dualSoftAfter, seen.dualSoftBefore);
    EXPECT_EQ(seen.softAfter, seen.softBefore - kBoostPrice);
    EXPECT_TRUE(seen.miniStore);
    EXPECT_EQ(seen.shortCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterShort, seen.coinRequests);
    EXPECT_EQ(seen.gemSuccesses, 1) << out.str();
    EXPECT_EQ(seen.gemFailures, 0);
    EXPECT_EQ(seen.grantRequests, 1u);
    const nlohmann::json grant = nlohmann::json::parse(seen.grantBody.empty() ? std::string("{}") : seen.grantBody, nullptr, false);
    EXPECT_EQ(grant.value("storeEntryId", std::string()), "flow-gems") << seen.grantBody;
    EXPECT_EQ(grant.value("productId", std::string()), "gems_small") << seen.grantBody;
    EXPECT_FALSE(grant.value("transactionId", std::string()).empty()) << seen.grantBody;
    EXPECT_FALSE(grant.value("signature", std::string()).empty()) << seen.grantBody;
    EXPECT_EQ(seen.hardAfter, seen.hardBefore + kGems);
    EXPECT_TRUE(seen.journalRead) << "the purchase went through the journal's file";
    EXPECT_TRUE(seen.journal.empty()) << "the granted order was confirmed and left the journal";
    ASSERT_TRUE(seen.wallet);
    EXPECT_EQ(seen.walletBalance, 100) << "the configured pack's quantity";
    EXPECT_EQ(seen.storedBalance, 100) << "kept in the player's preferences";
    EXPECT_TRUE(seen.unavailable);
    EXPECT_EQ(seen.offCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterOff, 0u);
}

}  // namespace
}  // namespace pitlune::client

// The pre-season confirmation in the booted program: while the season's score hub is open, a
// coin pack's purchase first opens the popup (the coins text, the toggle off); rejecting it runs
// the refusal and sends nothing; confirming with the toggle on buys the pack and records the
// announced season in the save, so the next purchase goes through without asking.
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "features/store/ui/PreSeasonConfirmPopup.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePreSeasonConfirmationAsksOnceASeasonBeforeACoinPurchaseInTheScoreHub) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "season-coins"}, {"type", 1}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 1}, {"amount", 100},
        {"itemId", "season-coins"}, {"maxAmount", 5}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-preseason-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, askedFirst = false, coinsText = false, toggleStartsOff = false, closedOnReject = false,
             askedSecond = false, askedThird = true;
        int successes = 0, failures = 0, failuresAfterReject = 0;
        size_t requestsAfterReject = 0, requestsAfterConfirm = 0, requestsAfterThird = 0;
        int32_t year = 0, recordedYear = -1, helpPage = -1;
        bool stillAskingAfterHelp = false;
    } seen;
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* season = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (manager == nullptr || flags == nullptr || season == nullptr || save == nullptr) {
            return ClientPlay{1, "no store manager, flags, season row or save"};
        }
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("season-coins") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        // The score hub opens and the next season is announced.
        auto current = std::make_shared<SeasonDTO>();
        current->index = Game::BackendSessionState()->UserSeason;
        current->seasonStage = static_cast<int32_t>(SeasonStage::ScoreHubOpen);
        auto next = std::make_shared<SeasonDTO>();
        next->index = Game::BackendSessionState()->UserSeason + 1;
        season->SetFromSyncResponse(current, next);
        seen.year = Game::Instance()->HighestAnnouncedSeasonYear();
        save->m_preSeasonConfirmCoinsPopupShown = 0;
        auto popup = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? dynamic_cast<store::UIPreSeasonConfirmPopup*>(screens->GetPopupIfOpen(PopupNames::PreSeasonConfrimPopup))
                                      : nullptr;
        };
        int asks = 0;
        RouterSubscription opened(EventRouter::Global(), EventRouter::Handler2([&asks](EventValue, const EventParameter& p) {
            const auto* array = std::any_cast<EventParameterArray>(&p);
            const auto* name = array != nullptr && !array->empty() ? std::any_cast<PopupNames>(&array->front()) : nullptr;
            if (name != nullptr && *name == PopupNames::PreSeasonConfrimPopup) ++asks;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const auto item = manager->GetItemById("season-coins");
        auto buy = [&] { manager->PurchaseItem(item, [&] { ++seen.successes; }, [&] { ++seen.failures; }); };

        buy();
        seen.askedFirst = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedFirst) return ClientPlay{};
        seen.coinsText = popup()->m_coinsText.Get()->IsActiveSelf() && !popup()->m_driversText.Get()->IsActiveSelf();
        // Its help button opens the season score help at the coins' page, over it.
        if (popup()->m_helpButton.Get() == nullptr) return ClientPlay{1, "the popup has no help button"};
        popup()->m_helpButton.Get()->onClick.Invoke();
        auto* help = static_cast<UIGameSeasonScoreHelpPopup*>(nullptr);
        ObjectiveFramesUntil(host, [&] {
            QuarnScreenManager* screens = Game::ScreenManager();
            help = screens != nullptr ? dynamic_cast<UIGameSeasonScoreHelpPopup*>(screens->GetPopupIfOpen(PopupNames::SeasonScoreHelpPopup)) : nullptr;
            return help != nullptr && help->IsOpen();
        });
        seen.helpPage = help != nullptr ? help->CurrentPage() : -1;
        QuarnScreenManager::ClosePopup(PopupNames::SeasonScoreHelpPopup);
        ObjectiveFramesUntil(host, [&] { return !PopupOpen(PopupNames::SeasonScoreHelpPopup); });
        seen.stillAskingAfterHelp = popup() != nullptr && popup()->IsOpen();
        if (!seen.stillAskingAfterHelp) return ClientPlay{};
        popup()->Cancel(nullptr);
        seen.closedOnReject = ObjectiveFramesUntil(host, [&] { return !PopupOpen(PopupNames::PreSeasonConfrimPopup); });
        boot_rig::RunFor(host, 1.0);
        seen.failuresAfterReject = seen.failures;
        seen.requestsAfterReject = purchases();

        buy();
        seen.askedSecond = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedSecond) return ClientPlay{};
        seen.toggleStartsOff = !popup()->m_doNotShowAgain.Get()->GetIsOn();
        popup()->m_doNotShowAgain.Get()->SetIsOn(true);
        popup()->Confirm(nullptr);
        ObjectiveFramesUntil(host, [&] { return seen.successes + seen.failures > seen.failuresAfterReject; });
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
        seen.requestsAfterConfirm = purchases();
        seen.recordedYear = save->m_preSeasonConfirmCoinsPopupShown;

        buy();
        ObjectiveFramesUntil(host, [&] { return seen.successes >= 2 || seen.failures > seen.failuresAfterReject; });
        seen.askedThird = asks > 2;
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        seen.requestsAfterThird = purchases();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.message << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_GT(seen.year, 0);
    EXPECT_TRUE(seen.askedFirst);
    EXPECT_TRUE(seen.coinsText);
    EXPECT_EQ(seen.helpPage, 3) << "the help opens at the coins' page";
    EXPECT_TRUE(seen.stillAskingAfterHelp) << "closing the help leaves the question open";
    EXPECT_TRUE(seen.closedOnReject);
    EXPECT_EQ(seen.failuresAfterReject, 1) << "the rejection ran the refusal";
    EXPECT_EQ(seen.requestsAfterReject, 0u);
    EXPECT_TRUE(seen.askedSecond);
    EXPECT_TRUE(seen.toggleStartsOff);
    EXPECT_EQ(seen.requestsAfterConfirm, 1u);
    EXPECT_EQ(seen.recordedYear, seen.year);
    EXPECT_FALSE(seen.askedThird) << "shown once for the season";
    EXPECT_EQ(seen.successes, 2);
    EXPECT_EQ(seen.failures, 1);
    EXPECT_EQ(seen.requestsAfterThird, 2u);
}

}  // namespace
}  // namespace pitlune::client

// The store page in the booted program, against the fixture's catalogue: opening the store screen
// builds its sections from the game's store manager (boosts, crates, coin and cash packs; coins
// and cash by price); each kind's tap reaches its flow (a standard boost the buy-boost popup,
// another boost the boost offer, a crate its information popup, a coin pack the coin popup after
// the season confirmation); opening the store again with the same catalogue rebinds the sections
// in place.
#include "features/store/module/StoreScreenWiring.h"
#include "features/collection/cards/Card.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoreScreenShowsTheFixturesCatalogueAndEachKindsTapReachesItsFlow) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    auto entry = [](const std::string& id, int type, int64_t soft, int64_t hard, const std::string& itemId) {
        return nlohmann::ordered_json{{"id", id},     {"type", type},     {"softCurrencyPrice", soft}, {"hardCurrencyPrice", hard},
                                      {"amount", 1}, {"itemId", itemId}, {"maxAmount", 5}};
    };
    const std::string standardBoost = *BoostCard::StandardBoostGuids().begin();
    fixture.SetStoreEntries(nlohmann::ordered_json::array({entry("page-boost-standard", 3, 50, 0, standardBoost),
                                                           entry("page-boost-special", 3, 0, 12, "special-boost"),
                                                           entry("page-crate", 6, 900, 0, "crate-id"),
                                                           entry("page-coins-dear", 1, 0, 40, ""), entry("page-coins-cheap", 1, 0, 10, ""),
                                                           entry("page-cash", 2, 0, 0, "")}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-page-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, shown = false, reopened = false;
        std::vector<std::string> boosts, crates, coins, cash;
        std::vector<PopupNames> asked;
        int32_t rebuildsBefore = -1, rebuildsAfter = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (manager == nullptr) return ClientPlay{1, "no store manager"};
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("page-cash") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        GameStorePage& page = StorePageOfGame();
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.shown = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        if (!seen.shown || page.Page() == nullptr) return ClientPlay{};
        store::UIStoreScreen& screen = *page.Page();
        const auto ids = [](const store::UIStoreSection& section) {
            std::vector<std::string> out;
            for (std::size_t i = 0; i < section.Count(); ++i) out.push_back(section.Item(i)->Id);
            return out;
        };
        seen.boosts = ids(screen.boosts), seen.crates = ids(screen.crates);
        seen.coins = ids(screen.softCurrency), seen.cash = ids(screen.premiumCurrency);

        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&seen](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) seen.asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) seen.asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        for (std::size_t i = 0; i < screen.boosts.Count(); ++i) screen.boosts.OnClickPurchase(i);
        screen.crates.OnClickPurchase(0);
        screen.softCurrency.OnClickPurchase(0);
        boot_rig::RunFor(host, 5.0 / 30.0);

        seen.rebuildsBefore = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [&] { return !page.Shown(); });
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.reopened = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        seen.rebuildsAfter = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_TRUE(seen.shown) << out.str();
    EXPECT_EQ(seen.boosts.size(), 2u);
    EXPECT_EQ(seen.crates, std::vector<std::string>{"page-crate"});
    EXPECT_EQ(seen.coins, (std::vector<std::string>{"page-coins-cheap", "page-coins-dear"})) << "by price";
    EXPECT_EQ(seen.cash, std::vector<std::string>{"page-cash"});
    const auto asked = [&seen](PopupNames name) { return std::count(seen.asked.begin(), seen.asked.end(), name); };
    EXPECT_EQ(asked(PopupNames::BuyBoostPopup), 1) << "the standard boost";
    EXPECT_EQ(asked(PopupNames::BoostOfferPopup), 1) << "the other boost";
    EXPECT_EQ(asked(PopupNames::CrateInfoPopup), 1);
    EXPECT_EQ(asked(PopupNames::BuySoftCurrencyPopup), 1) << "after the season confirmation";
    EXPECT_TRUE(seen.reopened);
    EXPECT_EQ(seen.rebuildsAfter, seen.rebuildsBefore) << "the same counts rebind in place";
}

}  // namespace
}  // namespace pitlune::client

// The premium pit pass bought for real money in the booted program: the pass's purchase goes
// through the store's entry for the pass's product and the platform store's order; the grant
// is the pit pass's redeem (the order's receipt and transaction in its body), not the store
// entry's purchase; the manager applies the premium player data, sets the profile's premium
// flag and announces it once; the order is confirmed and leaves the journal. A second purchase,
// refused by the server (the premium pass is held), keeps the flag and stays unconfirmed.
#include "features/store/platform/QuarnStore.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePremiumPitPassBoughtInTheStoreIsRedeemedByThePitPassManager) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "store-pit-pass"}, {"type", store::StoreItemType::PitPass}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0},
        {"amount", 1}, {"itemId", testing::kFixturePitPassId}, {"maxAmount", 1}, {"iapID", testing::kFixturePitPassProduct}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-store-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Attempt {
        int successes = 0, failures = 0;
        bool premiumFlag = false, premiumData = false;
        size_t redeems = 0, entryPurchases = 0;
        std::string redeemBody;
        std::vector<store::JournalledPurchase> journal;
    };
    struct Seen {
        bool ready = false, premiumBefore = true;
        int announced = 0;
        Attempt first, second;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || manager == nullptr || flags == nullptr || session == nullptr || !session->PlayerUserData ||
            !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, store, flags or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        RouterSubscription premium(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.announced; }),
                                   std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumPurchased});
        pass->PitPassSync();
        seen.ready = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->PlayerData() && manager->IsReady() &&
                   manager->GetItemByIAPId(testing::kFixturePitPassProduct) != nullptr && store::QuarnStore::Get() != nullptr;
        });
        if (!seen.ready) return ClientPlay{};
        // The content registers the pass's product with the platform store.
        store::QuarnStore::Get()->AddProduct(testing::kFixturePitPassProduct, 1, true);
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        const auto buy = [&](Attempt& attempt) {
            const size_t redeemsBefore = fixture.RequestsTo("api/game/pitpass/redeempurchase").size();
            pass->PurchasePremiumPitPass([&] { ++attempt.successes; }, [&] { ++attempt.failures; });
            ObjectiveFramesUntil(host, [&] { return attempt.successes + attempt.failures > 0; });
            ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
            boot_rig::RunFor(host, 0.5);
            const auto redeems = fixture.RequestsTo("api/game/pitpass/redeempurchase");
            attempt.redeems = redeems.size() - redeemsBefore;
            if (!redeems.empty()) attempt.redeemBody = redeems.back().body;
            attempt.entryPurchases = fixture.RequestsTo("api/game/purchasestoreentry").size();
            attempt.premiumFlag = session->PlayerUserData->HasCurrentPremiumPitPass;
            attempt.premiumData = pass->Current() && pass->Current()->PlayerData() && pass->Current()->PlayerData()->IsPremiumUnlocked;
            store::PurchaseJournal journal(data / "purchase-journal.json");
            journal.Load();
            attempt.journal = journal.Entries();
        };
        buy(seen.first);
        buy(seen.second);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << "no synced pass or no store entry for the pass's product";
    EXPECT_FALSE(seen.premiumBefore);

    EXPECT_EQ(seen.first.successes, 1) << out.str();
    EXPECT_EQ(seen.first.failures, 0);
    EXPECT_EQ(seen.first.redeems, 1u);
    EXPECT_EQ(seen.first.entryPurchases, 0u) << "the pass's product is redeemed, not bought as a store entry";
    const nlohmann::json body = nlohmann::json::parse(seen.first.redeemBody.empty() ? std::string("{}") : seen.first.redeemBody, nullptr, false);
    EXPECT_EQ(body.value("productId", std::string()), testing::kFixturePitPassProduct) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("transactionId", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("receipt", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("idempotencyKey", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_TRUE(seen.first.premiumFlag);
    EXPECT_TRUE(seen.first.premiumData);
    EXPECT_TRUE(seen.first.journal.empty()) << "the granted order was confirmed and left the journal";

    // Refused: held already. The premium stays, nothing is announced again, the order waits.
    EXPECT_EQ(seen.second.successes, 0);
    EXPECT_EQ(seen.second.failures, 1);
    EXPECT_EQ(seen.second.redeems, 1u);
    EXPECT_EQ(seen.second.entryPurchases, 0u);
    EXPECT_TRUE(seen.second.premiumFlag);
    EXPECT_TRUE(seen.second.premiumData);
    ASSERT_EQ(seen.second.journal.size(), 1u);
    EXPECT_NE(seen.second.journal[0].state, store::JournalledPurchase::State::Granted);
    EXPECT_EQ(seen.announced, 1);
}

}  // namespace
}  // namespace pitlune::client

// The pit pass row in the booted game against the fixture's pit pass routes (its game side on):
// the manager's own sync finds the running pass; a claimed crate of amount 2 opens the crate
// popup with two crates; a skip and the claim of coins and a driver put the driver's new record
// in the card collection and request the reward popup with the driver alone, two seconds after
// the award; the redeem sets the profile's premium flag; the premium livery raises the game's
// new-livery event.
#include "app/QZEventCode.h"
#include "backend/sync/UserData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "features/progression/module/PitPassRow.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    // The sample content leaves the pit pass off by default; this content turns it on.
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false;
        size_t cratesShown = 0;
        int32_t copiesBefore = -1, copiesAfter = -1;
        std::vector<RewardData::Type> popupRewards;
        double popupDelay = -1;
        std::vector<std::string> popupItems;  // the reward popup's slots as shown
        bool popupClosed = false;
        bool premiumBefore = true, premiumAfter = false;
        int newLiveries = 0;
        bool failed = false;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || cards == nullptr || session == nullptr || !session->PlayerUserData || !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, cards or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        RouterSubscription liveries(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.newLiveries; }),
                                    std::vector<EventValue>{QZEventCode::NewLiveryAvailable});
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
            if (name == nullptr) return;
            if (*name == PopupNames::OpenCratePopup) {
                if (const auto crate = PayloadRecord<UIOpenCratePopup::Data>((*parts)[1])) seen.cratesShown = crate->Rewards().size();
            }
            // The first reward popup: the driver's, after the coins and the driver.
            if (*name == PopupNames::PitPassRewardClaimedPopup && seen.popupRewards.empty()) {
                if (const auto shown = PayloadRecord<rows::PitPassRewardPopupData>((*parts)[1])) {
                    for (const RewardData& reward : shown->Rewards()) seen.popupRewards.push_back(reward.RewardType);
                }
                if (awardedAt) seen.popupDelay = now() - *awardedAt;
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        const auto claim = [&](int32_t milestone, bool premium, const std::function<bool()>& until) {
            pass->ClaimPrize(pass->Current(), milestone, premium, [&] { seen.failed = true; });
            return ObjectiveFramesUntil(host, [&] { return until() || seen.failed; }) && !seen.failed;
        };
        if (!claim(1, false, [&] { return seen.cratesShown > 0; })) return ClientPlay{};

        seen.copiesBefore = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        int32_t trophies = 0;
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        if (!claim(2, false, [&] { return !seen.popupRewards.empty(); })) return ClientPlay{};
        seen.copiesAfter = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        // The popup the award opened shows its reward; a tap closes it.
        if (ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() != nullptr; })) {
            seen.popupItems = UIGamePitPassRewardClaimedPopup::Shown()->ShownItems();
            UIGamePitPassRewardClaimedPopup::Shown()->OnTap();
            seen.popupClosed = ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() == nullptr; });
        }

        bool redeemed = false;
        Payload product = Payload::object();
        product["productId"] = testing::kFixturePitPassProduct;
        pass->RedeemPitPassPurchase(product, [&] { redeemed = true; }, [&](int32_t, const std::string&) { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return redeemed || seen.failed; }) || seen.failed) return ClientPlay{};
        seen.premiumAfter = session->PlayerUserData->HasCurrentPremiumPitPass;

        claim(2, true, [&] { return seen.newLiveries > 0; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the manager's own pit pass sync never brought the fixture's pass";
    EXPECT_FALSE(seen.failed);
    EXPECT_EQ(seen.cratesShown, 2u);
    EXPECT_NE(seen.copiesBefore, seen.copiesAfter);
    EXPECT_EQ(seen.copiesAfter, testing::kFixturePitPassCardCopiesHeld + 1);
    EXPECT_EQ(seen.popupRewards, std::vector<RewardData::Type>{RewardData::Type::Driver});
    // The driver (type 3) in the first slot, the other three hidden.
    EXPECT_EQ(seen.popupItems, (std::vector<std::string>{"3 x1", "", "", ""}));
    EXPECT_TRUE(seen.popupClosed);
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
    EXPECT_FALSE(seen.premiumBefore);
    EXPECT_TRUE(seen.premiumAfter);
    EXPECT_EQ(seen.newLiveries, 1);
}

}  // namespace
}  // namespace pitlune::client

// The exhibition welcome in the booted program: once the player is started on the fixture's pass
// (a new pass's cache asks for the welcome), the next arrival home opens the welcome popup for
// that pass and the cache stops asking; a later arrival opens nothing more.
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"

namespace pitlune::client {
namespace {

// A new pass synced while away is welcomed at the next arrival home; synced while home shows,
// it is welcomed at once. Either way once: the later arrivals open no welcome.
TEST(ClientCompositionTest, TheHomeArrivalWelcomesThePlayerToANewPitPassOnce) {
    for (const bool syncAtHome : {false, true}) {
        SCOPED_TRACE(syncAtHome ? "synced while home shows" : "synced while away");
        testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        const std::string content = ContentWithThePitPassOnForTheStore();
        ASSERT_FALSE(content.empty());
        testing::ScriptedReply contentReply;
        contentReply.body = content;
        fixture.Script("api/content/latest_v2", contentReply);
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-welcome-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        struct Seen {
            bool synced = false, askedBefore = false, askedAfter = true;
            int welcomes = 0, welcomesAtSync = -1, welcomesAfterSecondArrival = -1;
            std::string welcomedPass, activePass, chains;
        } seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
            SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
            RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
                const auto* parts = std::any_cast<EventParameterArray>(&p);
                if (parts == nullptr || parts->size() < 2) return;
                const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
                if (name == nullptr || *name != PopupNames::ExhibitionWelcomePopup) return;
                ++seen.welcomes;
                if (const auto* welcome = std::any_cast<std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData>>(&(*parts)[1])) {
                    if (*welcome && (*welcome)->Pass()) seen.welcomedPass = (*welcome)->Pass()->Event()->PassId();
                }
            }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
            if (!syncAtHome) {
                QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
                boot_rig::RunFor(host, 10.0 / 30.0);
            }
            pass->PitPassSync();
            seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
            if (!seen.synced) return ClientPlay{};
            boot_rig::RunFor(host, 1.0);
            seen.activePass = pass->GetActivePitPass()->Event()->PassId();
            seen.askedBefore = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
            seen.welcomesAtSync = seen.welcomes;
            QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
            boot_rig::RunFor(host, 10.0 / 30.0);
            const auto arriveHome = [&] {
                QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
                boot_rig::RunFor(host, 10.0 / 30.0);
                QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
                boot_rig::RunFor(host, 2.0);
                QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
                boot_rig::RunFor(host, 10.0 / 30.0);
            };
            arriveHome();
            seen.askedAfter = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
            arriveHome();
            seen.welcomesAfterSecondArrival = seen.welcomes;
            seen.chains = ChainsLog();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        fixture.ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(outcome.exitCode, 0) << out.str();
        ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
        if (syncAtHome) {
            EXPECT_EQ(seen.welcomesAtSync, 1) << seen.chains;
            EXPECT_FALSE(seen.askedBefore) << "the welcome shown clears the cache's ask";
        } else {
            EXPECT_EQ(seen.welcomesAtSync, 0) << seen.chains;
            EXPECT_TRUE(seen.askedBefore) << "a new pass's cache asks for the welcome";
        }
        EXPECT_EQ(seen.welcomes, 1) << seen.chains;
        EXPECT_EQ(seen.welcomedPass, seen.activePass);
        EXPECT_FALSE(seen.askedAfter);
        EXPECT_EQ(seen.welcomesAfterSecondArrival, 1) << seen.chains;
    }
}

}  // namespace
}  // namespace pitlune::client

// The home screen's pit pass button in the booted program: home shows the fixture's pass (25
// trophies seen, milestones 0 and 1 reached, the welcome's new-pass state); a race's new player
// data of 45 trophies reaches milestone 2 while home is shown: the button's trophy bar fills from
// the 25 seen to the milestone, celebrates it (the celebration ends with its animation, rewards
// waiting) and ends showing the claim, with the fill's end saved as seen; the tap opens the
// pass's milestone screen.
#include "engine/ui/Slider.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <set>

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheHomeScreensPitPassButtonFillsCelebratesAndShowsTheClaim) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-button-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    using State = QZ::PitPass::PitPassMainMenuButton::ButtonState;
    struct Seen {
        bool synced = false, widgets = false, ready = false, milestoneScreen = false, tappedPass = false;
        std::vector<State> states;  // each change of the button's state
        float highestBarShare = 0.0f;
        bool barFellBack = false;   // a fill that moved back within one milestone
        std::set<std::string> completedLabels;
        std::string exhibitionNumber;
        int32_t passNumber = -1;
        int statesBefore = -1;
        int barsFull = 0;
        std::string expectedNumber;
        int32_t cacheTrophies = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        boot_rig::RunFor(host, 10.0 / 30.0);
        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.passNumber = pass->GetActivePitPass()->Event()->Index + 1;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        QuarnScreenManager* screens = QuarnScreenManager::Installed();
        UIHomeScreen* home = nullptr;
        ObjectiveFramesUntil(host, [&] {
            home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->GetScreen(ScreenNames::HomeScreen)) : nullptr;
            return home != nullptr && home->IsShown();
        });
        if (home == nullptr) return ClientPlay{};
        QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
        const HomePitPassButtonWidgets widgets = FindPitPassButtonWidgets(home->m_pitPassButtonRoot);
        seen.widgets = widgets.trophyBar != nullptr && widgets.completedMilestone != nullptr && home->PitPassButton() != nullptr;
        if (!seen.widgets) return ClientPlay{};
        boot_rig::RunFor(host, 1.0);
        seen.statesBefore = LiveGameHomePitPassButton() != nullptr ? static_cast<int>(LiveGameHomePitPassButton()->State()) : -1;
        // The race's player data, as its round-up's pit pass part applies it.
        QZ::PitPass::PitPassPlayerDataDTO raced;
        raced.passId = pass->GetActivePitPass()->PlayerData()->PassId;
        raced.currentPoints = 45;
        raced.prizeLevelsClaimed = std::vector<int32_t>{0, 0, 0, 0};
        raced.bonusBankHardCurrencyAmount = testing::kFixturePitPassStartBank;
        pass->UpdatePitPassPlayerData(*pass->GetActivePitPass(), raced, false);
        RouterSubscription full(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.barsFull; }),
                                std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneTrophyBarFull});
        float lastShare = 0.0f;
        std::string lastLabel = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
        seen.ready = ObjectiveFramesUntil(host, [&] {
            const auto* button = LiveGameHomePitPassButton();
            if (button == nullptr) return false;
            if (seen.states.empty() || seen.states.back() != button->State()) seen.states.push_back(button->State());
            const float maximum = widgets.trophyBar->GetMaxValue();
            const float share = maximum > 0.0f ? widgets.trophyBar->GetValue() / maximum : 0.0f;
            const std::string label = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
            if (label == lastLabel && share + 1e-4f < lastShare) seen.barFellBack = true;
            lastShare = share;
            lastLabel = label;
            seen.highestBarShare = std::max(seen.highestBarShare, share);
            if (!widgets.completedMilestone->GetText().empty()) seen.completedLabels.insert(widgets.completedMilestone->GetText());
            return button->State() == State::ReadyToClaim && button->Bar().BarState() == QZ::PitPass::TrophyBar::State::Idle;
        });
        if (widgets.exhibitionNumber != nullptr) seen.exhibitionNumber = widgets.exhibitionNumber->GetText();
        seen.expectedNumber = QuarnText::Localise("PITPASS_NUMBER_LABEL", std::to_string(seen.passNumber));
        if (pass->InfoCache() != nullptr) seen.cacheTrophies = pass->InfoCache()->m_lastSeenTrophiesTotal;
        // The tap opens the active pass's milestone screen.
        home->PitPassButton()->Tap();
        seen.milestoneScreen = ObjectiveFramesUntil(host, [&] {
            const QuarnScreenBase* shown = screens->CurrentScreen();
            return shown != nullptr && shown->ScreenName() == ScreenNames::PitPassMilestoneScreen;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.widgets) << "the home screen's pit pass button has no widgets or driver";
    EXPECT_EQ(seen.statesBefore, static_cast<int>(State::NewPitPassStarted)) << "the welcome's new-pass state";
    EXPECT_TRUE(seen.ready) << "the button never came to show the claim";
    const auto saw = [&](State s) { return std::find(seen.states.begin(), seen.states.end(), s) != seen.states.end(); };
    // The headless animator ends a celebration within its frame: the bar's full event and the
    // celebrating label show it.
    EXPECT_EQ(seen.barsFull, 1) << "one celebration";
    EXPECT_TRUE(saw(State::ShowingProgressBar)) << "the bar shows while it fills";
    ASSERT_FALSE(seen.states.empty());
    EXPECT_EQ(seen.states.back(), State::ReadyToClaim);
    EXPECT_FLOAT_EQ(seen.highestBarShare, 1.0f) << "the bar never filled to a milestone";
    EXPECT_FALSE(seen.barFellBack);
    EXPECT_EQ(seen.completedLabels, std::set<std::string>{"3"}) << "the celebrating bar names the third milestone";
    EXPECT_EQ(seen.exhibitionNumber, seen.expectedNumber);
    EXPECT_EQ(seen.cacheTrophies, 45) << "the fill's end is saved as seen";
    EXPECT_TRUE(seen.milestoneScreen);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// The collection milestones flag switches the row between the working manager and the do-nothing
// one at once, on each change. The sample content keeps the flag off and holds two milestones of
// season 157; the fixture's sync names that season and the player's points.
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionMilestonesFlagSwitchesTheManagerAtOnceAndOffDropsItsShareOfTheSync) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-flag-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the row answers at each step: no manager (-2), a manager without data (-1), else the
    // set-up track's milestones and the player's points.
    struct Answer {
        int32_t milestones = -2, points = -2;
        bool operator==(const Answer&) const = default;
    };
    struct Seen {
        Answer atBoot, switchedOn, synced, switchedOff, syncedWhileOff, onAgain, syncedAgain;
        bool syncs = true;
    } seen;
    const auto answer = [] {
        Answer a;
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        if (manager == nullptr) return a;
        std::shared_ptr<CollectionMilestonesData> held;
        if (!manager->TryGetCollectionMilestonesData(held) || !held) return Answer{-1, -1};
        return Answer{static_cast<int32_t>(held->Milestones.size()), held->PlayerData ? held->PlayerData->CurrentPoints : -1};
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr) return ClientPlay{1, "no flags or sync manager"};
        // A full sync, until its reply has been applied.
        const auto syncNow = [&] {
            const size_t before = fixture.RequestsTo("api/game/sync_v2").size();
            sync->SyncServer();
            const bool done = ObjectiveFramesUntil(host, [&] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return fixture.RequestsTo("api/game/sync_v2").size() > before && backend != nullptr &&
                       !backend->IsRequestActiveOrQueued("api/game/sync_v2");
            });
            boot_rig::RunFor(host, 5.0 / 30.0);
            seen.syncs = seen.syncs && done;
        };
        seen.atBoot = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.switchedOn = answer();
        syncNow();
        seen.synced = answer();
        fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(40));
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, false);
        seen.switchedOff = answer();
        syncNow();
        seen.syncedWhileOff = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.onAgain = answer();
        syncNow();
        seen.syncedAgain = answer();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    EXPECT_TRUE(seen.syncs);
    EXPECT_EQ(seen.atBoot, (Answer{-2, -2}));  // off at boot: the boot's sync part was dropped
    EXPECT_EQ(seen.switchedOn, (Answer{-1, -1}));  // on at once, nothing set up before a sync
    EXPECT_EQ(seen.synced, (Answer{2, 15}));
    EXPECT_EQ(seen.switchedOff, (Answer{-2, -2}));  // off at once
    EXPECT_EQ(seen.syncedWhileOff, (Answer{-2, -2}));
    EXPECT_EQ(seen.onAgain, (Answer{2, 15}));  // the working manager kept its data, not the dropped sync's
    EXPECT_EQ(seen.syncedAgain, (Answer{2, 40}));
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The booted game opens the pit pass milestone screen as a screen component over the live pass:
// built from the payload's pass with its rows, and while it is shown a claim's rewards reach its
// reward popup (one popup, 2 s after the coins, not a second from the row); once the screen has
// left, the component holds no screen.
#include "features/progression/module/PitPassScreensWiring.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePitPassMilestoneScreenIsOpenedOverTheLivePassAndShowsTheClaimsRewards) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, shown = false, active = false, failed = false, droppedAfterLeaving = false;
        size_t rows = 0, milestones = 0;
        std::vector<bool> popupWhileShown;  // per reward popup: was the milestone screen shown
        double popupDelay = -1;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass manager"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            const auto* popup = parts != nullptr && !parts->empty() ? std::any_cast<PopupNames>(&(*parts)[0]) : nullptr;
            if (popup == nullptr || *popup != PopupNames::PitPassRewardClaimedPopup) return;
            seen.popupWhileShown.push_back(UIGamePitPassMilestoneScreen::Shown() != nullptr);
            if (seen.popupWhileShown.size() == 1 && awardedAt) seen.popupDelay = now() - *awardedAt;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = pass->Current()->Event()->Milestones.size();
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.shown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        QZ::PitPass::PitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown()->Screen();
        seen.rows = screen->Track().Models().size();
        seen.active = screen->IsCurrentlyActivePitPass();

        // Milestone 2 (coins and the driver), reached by a skip; its popup while the screen is shown.
        int32_t trophies = 0;
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        pass->ClaimPrize(pass->Current(), 2, false, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return !seen.popupWhileShown.empty() || seen.failed; })) return ClientPlay{};
        boot_rig::RunFor(host, 3.0);  // three seconds: no second popup of the same award

        // Home again: the screen's logic is dropped (the row's own popup then shows the awards, as
        // ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag sees).
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        seen.droppedAfterLeaving = ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the milestone screen's component never showed";
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(seen.active);
    EXPECT_GT(seen.rows, seen.milestones);  // a row per milestone and the bank row at least
    EXPECT_TRUE(seen.droppedAfterLeaving);
    EXPECT_EQ(seen.popupWhileShown, (std::vector<bool>{true}));
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
}

}  // namespace
}  // namespace pitlune::client

// The legendary driver unlock popup is a popup component of the booted game: opened for a driver,
// its logic dips the music (down to 0.2 and back) while it shows; Continue closes it and goes to the cards screen, or,
// for a driver from a crate, only closes it.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheLegendaryDriverUnlockPopupDipsTheMusicAndContinuesByItsSource) {
    struct Shown {
        bool opened = false, dipped = false, closed = false;
        std::optional<ScreenNames> screenAfter;
    };
    Shown fromMilestone, fromCrate;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        const auto show = [&host](bool unlockedFromCrate, Shown& seen) {
            QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup,
                                          std::make_shared<LegendaryDriverUnlockPopupData>("legend-driver", unlockedFromCrate));
            seen.opened = ObjectiveFramesUntil(host, [] {
                UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown();
                return popup != nullptr && popup->Screen() != nullptr;
            });
            if (!seen.opened) return;
            // The music fades down to the dip's volume, then back.
            float lowest = 1.0f;
            for (int frame = 0; frame < 30 && UIGameLegendaryDriverUnlockPopup::Shown() != nullptr; ++frame) {
                boot_rig::RunFor(host, 1.0 / 30.0);
                if (UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown()) {
                    lowest = std::min(lowest, popup->MusicVolume());
                }
            }
            seen.dipped = lowest <= UIGameLegendaryDriverUnlockPopup::k_musicDipVolume + 0.001f;
            if (UIGameLegendaryDriverUnlockPopup::Shown() == nullptr) return;
            UIGameLegendaryDriverUnlockPopup::Shown()->Screen()->OnClickContinue();
            seen.closed = ObjectiveFramesUntil(host, [] {
                return UIGameLegendaryDriverUnlockPopup::Shown() == nullptr && !PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
            });
            boot_rig::RunFor(host, 1.0);
            const QuarnScreenManager* screens = Game::ScreenManager();
            if (screens != nullptr && screens->CurrentScreen() != nullptr) seen.screenAfter = screens->CurrentScreen()->ScreenName();
        };
        show(true, fromCrate);
        show(false, fromMilestone);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const Shown* seen : {&fromCrate, &fromMilestone}) {
        SCOPED_TRACE(seen == &fromCrate ? "from a crate" : "from a milestone");
        ASSERT_TRUE(seen->opened);
        EXPECT_TRUE(seen->dipped);
        EXPECT_TRUE(seen->closed);
    }
    EXPECT_EQ(fromCrate.screenAfter, ScreenNames::HomeScreen);
    EXPECT_EQ(fromMilestone.screenAfter, ScreenNames::CardsScreen);
}

}  // namespace
}  // namespace pitlune::client

// The milestone screen's leave button in the booted game: the leaving popup opens over the
// screen, its confirm closes it, asks the backend to finish the pass and goes home, which drops
// the screen's logic while the confirm is still running. A confirm pressed after the screen has
// already gone (the pass's end routine sent the player home) still finishes and goes home. The
// sanitizer build catches a read of the dropped logic.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheMilestoneScreensLeavingPopupFinishesThePassAndGoesHomeEvenAfterTheScreenLeft) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    struct Round {
        bool screenShown = false, popupShown = false, home = false, screenDropped = false, finishAsked = false;
        std::string finishedPass;
    };
    bool synced = false, passBack = false;
    std::string log;
    Round whileShown, afterLeaving;
    testing::FixtureBackend& server = *fixture;
    const auto homeShown = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->CurrentScreen() != nullptr && screens->CurrentScreen()->ScreenName() == ScreenNames::HomeScreen;
    };
    const auto finishRequests = [&server] { return server.RequestsTo("api/game/pitpass/finish").size(); };
    const auto openScreenAndLeave = [&](kiln::HeadlessHost& host, Round& round) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        round.screenShown = LeavingFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!round.screenShown) return false;
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OnLeavePressed();
        round.popupShown = LeavingFramesUntil(host, [] { return UIGameLeavingPitPassPopup::Shown() != nullptr; }) &&
                           PopupOpen(PopupNames::LeavingPitPassPopup);
        return round.popupShown;
    };
    const auto confirmAndWait = [&](kiln::HeadlessHost& host, Round& round) {
        const std::size_t before = finishRequests();
        UIGameLeavingPitPassPopup::Shown()->OnConfirm();
        round.screenDropped = UIGamePitPassMilestoneScreen::Shown() == nullptr;
        round.home = LeavingFramesUntil(host, [&] { return homeShown() && !PopupOpen(PopupNames::LeavingPitPassPopup); });
        round.finishAsked = LeavingFramesUntil(host, [&] { return finishRequests() > before; });
        if (round.finishAsked) {
            const auto requests = server.RequestsTo("api/game/pitpass/finish");
            const auto body = nlohmann::json::parse(requests.back().body, nullptr, false);
            if (body.is_object() && body.contains("passId") && body["passId"].is_string()) round.finishedPass = body["passId"].get<std::string>();
        }
        boot_rig::RunFor(host, 5.0 / 30.0);  // the dropped logic is freed at the screen's next frame
    };
    const ClientOutcome outcome = BootWithPitPassOnForLeaving(server, [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        synced = LeavingFramesUntil(host, [&] { return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId; });
        if (!synced) return;

        // Confirmed while the screen shows: the confirm's own screen change drops the logic.
        if (!openScreenAndLeave(host, whileShown)) return;
        confirmAndWait(host, whileShown);
        // The finish's reply drops the pass and syncs it again (the fixture's one pass runs on):
        // the second round begins once it is back, however long the replies take.
        passBack = LeavingFramesUntil(host, [&] { return boot_rig::BackendIdle() && pass->GetActivePitPass() != nullptr; });
        if (!passBack) return;

        // The screen goes home under the open popup, shows again (its frames free the old logic),
        // and goes home again; the popup's confirm is pressed only then.
        if (!openScreenAndLeave(host, afterLeaving)) return;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        if (UIGameLeavingPitPassPopup::Shown() == nullptr) {
            afterLeaving.popupShown = false;
            return;
        }
        confirmAndWait(host, afterLeaving);
    }, log);
    ASSERT_EQ(outcome.exitCode, 0) << log;
    ASSERT_TRUE(synced);
    EXPECT_TRUE(passBack) << "the pass was not synced again after the first finish";
    for (const Round* round : {&whileShown, &afterLeaving}) {
        SCOPED_TRACE(round == &whileShown ? "confirmed while shown" : "confirmed after the screen left");
        EXPECT_TRUE(round->screenShown);
        EXPECT_TRUE(round->popupShown) << "the leaving popup did not open or did not stay open";
        EXPECT_TRUE(round->home);
        EXPECT_TRUE(round->screenDropped);
        EXPECT_TRUE(round->finishAsked);
        EXPECT_EQ(round->finishedPass, testing::kFixturePitPassId);
    }
    if (::testing::Test::HasFailure()) ADD_FAILURE() << log;
}

}  // namespace
}  // namespace pitlune::client

#include "features/collection/module/CollectionOnboardingWiring.h"
#include "features/ftue/FTUEUI.h"

// The collection milestones onboarding popups in the booted game, on the first run's guide
// dialog: the legendary drivers unlocked popup's three messages, its last tap bringing the cards
// screen's top into view and opening the entry button's popup (which highlights the entry button
// and, tapped without milestone data, only closes); the narrator's four messages highlighting the
// first reward, the second, then nothing, its end closing it and calling back. Each step's
// analytics go out in the flows' order with their flow type.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionOnboardingPopupsRunOnTheGuideDialogHighlightAndReportTheirSteps) {
    struct Seen {
        bool unlockedShown = false, buttonShown = false, buttonClosed = false, narratorShown = false, narratorClosed = false;
        std::vector<std::string> unlockedKeys, buttonKeys, narratorKeys;
        int scrollsToTop = 0, narratorCallbacks = 0;
        std::string buttonTag, narratorTags;
        bool blockerHiddenAfterButton = false;
        std::optional<ScreenNames> screenBefore, screenAfterButton;
    } seen;
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const auto keysOf = [](const UIFTUEDialog* dialog) {
        std::vector<std::string> keys;
        if (dialog != nullptr) {
            for (const auto& step : dialog->Steps()) keys.push_back(step.LocalisationKey);
        }
        return keys;
    };
    const auto overlay = [] {
        FirstRunRow* firstRun = ComposedFirstRun();
        return firstRun != nullptr ? firstRun->Overlay() : nullptr;
    };
    const auto highlighted = [&overlay]() -> std::string {
        FTUEUI* shown = overlay();
        if (shown == nullptr || !shown->IsShowingInputBlockerOutsideFTUE || shown->InputBlocker() == nullptr) return "-";
        return shown->InputBlocker()->CustomTag();
    };
    const auto currentScreen = []() -> std::optional<ScreenNames> {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr || screens->CurrentScreen() == nullptr) return std::nullopt;
        return screens->CurrentScreen()->ScreenName();
    };
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        RouterSubscription scrolls(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.scrollsToTop; }),
                                   std::vector<EventValue>{QZEventCode::ReadyToScrollToCardsScreenTop});
        seen.screenBefore = currentScreen();
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversUnlockedOnboardingPopup, std::make_shared<LegendaryDriversOnboardingPopupData>());
        seen.unlockedShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.unlockedShown) return;
        seen.unlockedKeys = keysOf(UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()->Dialog());
        for (int tap = 0; tap < 3; ++tap) {
            if (auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
        }
        seen.buttonShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionButtonOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        }) && !PopupOpen(PopupNames::LegendaryDriversUnlockedOnboardingPopup);
        if (!seen.buttonShown) return;
        seen.buttonKeys = keysOf(UIGameCollectionButtonOnboardingPopup::Shown()->Dialog());
        seen.buttonTag = highlighted();
        // The collection milestones flag is off here: no milestone data, so the tap only closes.
        UIGameCollectionButtonOnboardingPopup::Shown()->OnClick();
        seen.buttonClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesButtonOnboardingPopup); });
        seen.blockerHiddenAfterButton = highlighted() == "-";
        seen.screenAfterButton = currentScreen();

        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesNadiraPopup,
                                      std::make_shared<CollectionNarratorPopupData>(QZ::CollectionMilestones::k_reintroducingRewardKey, true,
                                                                                    [&] { ++seen.narratorCallbacks; }));
        seen.narratorShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.narratorShown) return;
        seen.narratorKeys = keysOf(UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog());
        seen.narratorTags = highlighted();
        for (int tap = 0; tap < 4; ++tap) {
            if (auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
            if (tap < 3) seen.narratorTags += " " + highlighted();
        }
        seen.narratorClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesNadiraPopup); });
        boot_rig::RunFor(host, 3.0 / 30.0);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.unlockedShown) << "the legendary drivers unlocked popup never showed its dialog";
    EXPECT_EQ(seen.unlockedKeys,
              (std::vector<std::string>{"NADIRA_LEGENDARY_DRIVERS_UNLOCKED", "NADIRA_LEGENDARY_DRIVER_FIRST_CLAIM", "HOME_COLLECT_NOW"}));
    EXPECT_EQ(seen.scrollsToTop, 1);
    ASSERT_TRUE(seen.buttonShown) << "the legendary popup's end did not close it and open the entry button's popup";
    EXPECT_EQ(seen.buttonKeys, std::vector<std::string>{QZ::CollectionMilestones::k_milestonesButtonKey});
    EXPECT_EQ(seen.buttonTag, QZ::CollectionMilestones::k_buttonOnboardingTag);
    EXPECT_TRUE(seen.buttonClosed);
    EXPECT_TRUE(seen.blockerHiddenAfterButton);
    EXPECT_EQ(seen.screenAfterButton, seen.screenBefore);
    ASSERT_TRUE(seen.narratorShown);
    EXPECT_EQ(seen.narratorKeys,
              (std::vector<std::string>{QZ::CollectionMilestones::k_reintroducingRewardKey, "NADIRA_INTRODUCING_LEGACY_POINTS",
                                        "NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS", "HOME_COLLECT_NOW"}));
    EXPECT_EQ(seen.narratorTags, std::string("CM Reward Box 1 CM Reward Box 2 - -"));
    EXPECT_TRUE(seen.narratorClosed);
    EXPECT_EQ(seen.narratorCallbacks, 1);

    std::vector<std::string> steps;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name != "Collection.FTUE.Step") continue;
        const auto field = [&payload](const char* key) {
            if (!payload.contains(key)) return std::string("?");
            return payload[key].is_string() ? payload[key].get<std::string>() : payload[key].dump();
        };
        steps.push_back(field("Step") + " " + field("EventName") + " " + field("FTUEFlowType"));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"1 LegendaryDriversUnlocked New", "2 LegendaryDriversFTUEComplete New",
                                               "3 CollectionMilestonesUnlocked New", "5 CollectionMilestonesLegDriverShown Veteran",
                                               "6 CollectionMilestonesLegacyPointsShown Veteran"}));
}

}  // namespace
}  // namespace pitlune::client

#include "features/progression/module/CollectionMilestonesScreenWiring.h"

// The collection milestones screen in the booted game: with the flag on and the season's track set
// up by a sync, the screen shows one row per milestone; the first visit opens the narrator popup
// with the introducing key and saves the flag, so a second visit opens none.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionMilestonesScreenShowsTheTracksRowsAndOpensTheNarratorOnTheFirstVisitOnly) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, shown = false, narrator = false, savedFlag = false, shownAgain = false, narratorAgain = true;
        size_t milestones = 0, rows = 0;
        std::string narratorKey;
        // The header's points bar: its first text (the last-seen state, none seen yet), the
        // text once it has filled, the live progress and the save's last-seen points after it.
        std::string barFirst, barFilled, barExpected;
        bool barFilledInTime = false;
        int32_t lastSeenPoints = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no flags, sync manager or save"};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        sync->SyncServer();
        std::shared_ptr<CollectionMilestonesData> held;
        seen.synced = LeavingFramesUntil(host, [&] {
            CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
            return manager != nullptr && manager->TryGetCollectionMilestonesData(held) && held && !held->Milestones.empty();
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held->Milestones.size();
        // A player who has not met the onboarding yet (the sync brings the backend's first-run flags).
        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = false;
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        seen.rows = UIGameCollectionMilestonesScreen::Shown()->Screen()->Rows().size();
        seen.barFirst = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        seen.barFilledInTime = LeavingFramesUntil(host, [] {
            const auto* bar = UIGameCollectionMilestonesScreen::Shown()->PointsBar();
            return bar != nullptr && bar->CurrentBarState() == AnimatedCollectionPointsBar::State::Idle;
        });
        seen.barFilled = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        const CollectionMilestoneProgress live = held->GetMilestoneProgress(nullptr);
        seen.barExpected = CollectionPointsProgressText(live.PointsTowardsMilestone, static_cast<float>(live.NextMilestonePointsRequired));
        if (const CollectionMilestonesInfoCache* cache = rows::ActiveCollectionMilestonesManager()->InfoCache())
            seen.lastSeenPoints = cache->m_lastSeenPointsTotal;
        seen.narrator = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (seen.narrator && !UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().empty()) {
            seen.narratorKey = UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().front().LocalisationKey;
        }
        seen.savedFlag = SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding;
        QuarnScreenManager::ClosePopup(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 5.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shownAgain = LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() != nullptr; });
        boot_rig::RunFor(host, 10.0 / 30.0);
        seen.narratorAgain = PopupOpen(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the collection milestones screen's component never showed";
    EXPECT_GT(seen.milestones, 0u);
    EXPECT_EQ(seen.rows, seen.milestones);
    EXPECT_TRUE(seen.narrator);
    EXPECT_EQ(seen.narratorKey, CollectionMilestonesScreen::k_introducingKey);
    EXPECT_TRUE(seen.savedFlag);
    EXPECT_TRUE(seen.shownAgain);
    EXPECT_FALSE(seen.narratorAgain);
    // 15 points, none seen before: the bar starts below and fills to the live progress, then saves it.
    EXPECT_TRUE(seen.barFilledInTime);
    EXPECT_EQ(seen.barFilled, seen.barExpected);
    EXPECT_NE(seen.barFilled, seen.barFirst);
    EXPECT_EQ(seen.lastSeenPoints, 15);
}

}  // namespace
}  // namespace pitlune::client

// The collection milestones through the booted game on the fixture's track (two seasons in the
// content, the sync's season kept): a jump from 5 to 65 points reports milestones 0, 1 and 2
// once each; the bars' last-seen total picks the segment while the points stay live; the
// screen's reward cell claims its milestone on the fixture behind the loading popup, the claim's
// events mark the cell and rebuild the rows, coins open no popup; a refused claim closes the
// loading popup and leaves the cell claimable; the screen writes the server's first-run flag.
#include "features/progression/collection_milestones/CollectionMilestoneRewardCell.h"
#include "testing/backend/FixtureEventRoutes.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionMilestonesTrackReportsClaimsOnTheFixtureAndWritesTheFirstRunFlag) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.UseCollectionTrack();
    // The player's first-run flags but the legendary drivers' onboarding, which the screen writes.
    auto ftue = nlohmann::json::parse(*testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"),
                                                                              "ftueProgress"));
    ASSERT_EQ(ftue["ftueFlags"].erase("HasSeenLegendaryDriversOnboarding"), 1u);
    fixture.SetSyncSection("ftueProgress", ftue.dump());
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-claim-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, jumped = false, shown = false, loadingWhileClaiming = false, claimed = false;
        bool refusedClosed = false, flagWritten = false;
        size_t milestones = 0;
        int32_t season = 0;
        std::vector<int32_t> reachedBeforeClaims;
        CollectionMilestoneProgress cached{}, live{};
        std::vector<CollectionMilestoneRewardState> cellsAtStart, cellsAfterClaim, cellsAfterRefusal;
        bool rewardPopup = true, claimedOnServer = false, secondClaimedOnServer = true;
        int64_t coinsGained = 0;
        int claimRequests = 0;
    } seen;
    const auto manager = [] { return rows::ActiveCollectionMilestonesManager(); };
    const auto held = [&manager]() -> std::shared_ptr<CollectionMilestonesData> {
        std::shared_ptr<CollectionMilestonesData> out;
        CollectionMilestonesManager* m = manager();
        return m != nullptr && m->TryGetCollectionMilestonesData(out) ? out : nullptr;
    };
    const auto pointsAre = [&held](int32_t points) {
        const auto d = held();
        return d != nullptr && d->PlayerData && d->PlayerData->CurrentPoints == points;
    };
    const auto cellStates = [] {
        std::vector<CollectionMilestoneRewardState> states;
        if (auto* screen = UIGameCollectionMilestonesScreen::Shown()) {
            for (const auto& cell : screen->Cells()) states.push_back(cell.State());
        }
        return states;
    };
    const auto coins = [&fixture](const std::string& id) {
        const auto profile = fixture.Profile(id);
        return profile.contains("softCurrency") && profile["softCurrency"].is_number_integer() ? profile["softCurrency"].get<int64_t>() : 0;
    };
    const auto reachedReports = [&productAnalytics] {
        std::vector<int32_t> reached;
        for (const auto& [name, payload] : productAnalytics.Events()) {
            if (name != "Collection.Milestone.Reached" || !payload.contains("CollectionMilestone")) continue;
            const auto& index = payload["CollectionMilestone"];
            reached.push_back(index.is_string() ? std::stoi(index.get<std::string>()) : index.get<int32_t>());
        }
        return reached;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        const std::vector<std::string> players = fixture.PlayerIds();
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance() || players.size() != 1) {
            return ClientPlay{1, "no flags, sync manager, save or player"};
        }
        const std::string& id = players.front();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        fixture.SetCollectionPoints(id, 5);
        sync->SyncServer();
        seen.synced = LeavingFramesUntil(host, [&] { return pointsAre(5); });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held()->Milestones.size();
        seen.season = held()->Milestones.front().Season;
        // The bars have shown the 5 points.
        manager()->UpdateInfoCachePointsSeenEarned(5.0f);

        fixture.SetCollectionPoints(id, 65);
        sync->SyncServer();
        seen.jumped = LeavingFramesUntil(host, [&] { return pointsAre(65); });
        if (!seen.jumped) return ClientPlay{};
        const size_t syncs = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();  // the same data again reports nothing
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncs; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        seen.reachedBeforeClaims = reachedReports();
        seen.cached = held()->GetMilestoneProgress(manager()->InfoCache());
        seen.live = held()->GetMilestoneProgress(nullptr);

        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = true;  // no narrator in the way
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr && !screen->Cells().empty();
        });
        if (!seen.shown) return ClientPlay{};
        seen.cellsAtStart = cellStates();
        const int64_t coinsBefore = coins(id);

        UIGameCollectionMilestonesScreen::Shown()->Cells().front().OnClick();
        seen.loadingWhileClaiming = PopupOpen(PopupNames::LoadingPopup);
        seen.claimed = LeavingFramesUntil(host, [&] {
            const auto states = cellStates();
            return !states.empty() && states.front() == CollectionMilestoneRewardState::Claimed && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterClaim = cellStates();
        seen.rewardPopup = PopupOpen(PopupNames::CollectionMilestoneRewardClaimedPopup) || PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
        seen.coinsGained = coins(id) - coinsBefore;
        seen.claimedOnServer = held() != nullptr && held()->HasMilestoneRewardBeenClaimed(0);  // the reply's data

        // The backend refuses the next claim: the popup closes, the cell stays claimable.
        testing::ScriptedReply refusal;
        refusal.status = 400;
        refusal.body = R"({"message":"refused"})";
        fixture.Script("api/game/collectionmilestones/claimprize", refusal);
        const size_t claims = fixture.RequestsTo("api/game/collectionmilestones/claimprize").size();
        UIGameCollectionMilestonesScreen::Shown()->Cells()[1].OnClick();
        seen.refusedClosed = LeavingFramesUntil(host, [&] {
            return fixture.RequestsTo("api/game/collectionmilestones/claimprize").size() > claims && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterRefusal = cellStates();
        // The server's data, read back by a sync.
        const size_t syncsBefore = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncsBefore; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        seen.secondClaimedOnServer = held() == nullptr || held()->HasMilestoneRewardBeenClaimed(1) || !held()->HasMilestoneRewardBeenClaimed(0);
        seen.flagWritten = LeavingFramesUntil(host, [&] {
            const auto ftue = fixture.FtueFlags(id);
            const auto flag = ftue.find("HasSeenLegendaryDriversOnboarding");
            return flag != ftue.end() && flag->second == 2;
        });
        for (const auto& request : fixture.RequestsTo("api/game/collectionmilestones/claimprize")) {
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object() && body.value("index", -1) == 0 && body.value("season", -1) == testing::kFixtureCollectionSeason) {
                ++seen.claimRequests;
            }
        }
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    const auto claimedReports = [&productAnalytics] {
        int n = 0;
        for (const auto& [name, payload] : productAnalytics.Events()) n += name == "Collection.Milestone.Claimed" ? 1 : 0;
        return n;
    }();
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.jumped);
    EXPECT_EQ(seen.milestones, std::size(testing::kFixtureCollectionSteps));  // the sync's season only
    EXPECT_EQ(seen.season, testing::kFixtureCollectionSeason);
    EXPECT_EQ(seen.reachedBeforeClaims, (std::vector<int32_t>{0, 1, 2}));
    // Steps 10, 15, 25 (totals 10, 25, 50): the last-seen 5 points name segment 0, where the live
    // 65 points stand at 65; live, every milestone is reached.
    EXPECT_EQ(seen.cached, (CollectionMilestoneProgress{-1, 0, 10, 65}));
    EXPECT_EQ(seen.live, (CollectionMilestoneProgress{2, 2, 25, 25}));
    ASSERT_TRUE(seen.shown);
    using S = CollectionMilestoneRewardState;
    EXPECT_EQ(seen.cellsAtStart, (std::vector<S>{S::Claimable, S::Claimable, S::Claimable}));
    EXPECT_TRUE(seen.loadingWhileClaiming);
    EXPECT_TRUE(seen.claimed);
    EXPECT_EQ(seen.cellsAfterClaim, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.rewardPopup);  // coins: the currency display shows them
    EXPECT_EQ(seen.coinsGained, testing::kFixtureCollectionPrizeCoins);
    EXPECT_TRUE(seen.claimedOnServer);
    EXPECT_EQ(seen.claimRequests, 1);
    EXPECT_EQ(claimedReports, 1);
    EXPECT_TRUE(seen.refusedClosed);
    EXPECT_EQ(seen.cellsAfterRefusal, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.secondClaimedOnServer);  // the server holds milestone 0 claimed, 1 not
    EXPECT_TRUE(seen.flagWritten);
}

}  // namespace
}  // namespace pitlune::client

// The pit pass's popups in the booted game, each captured as a PNG and read back: the milestone
// screen's reward row claims milestone 0 through its free cell and shows it claimed; its skip
// row shows the price and opens the skip popup, whose skip is charged by the server,
// fills the bar and closes with the completion event; the screen's buy opens the purchase popup
// with the pass's number; the purchase event closes it and opens the premium unlocked popup, whose
// Continue (the player is a club member) opens the club gift popup, whose dismissal finishes the
// unlock; the home arrival's welcome shows the number and its button goes to the pass's screen.
#include "features/progression/module/PitPassPopupsWiring.h"
#include "engine/ui/Png.h"
#include "features/clubs/IClubServices.h"

namespace pitlune::client {
namespace {

// Whether the captured pixel at (x, y), fractions of the screen from the bottom left, has the colour.
bool PitPassCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

TEST(ClientCompositionTest, ThePitPassPopupsOpenFromTheScreenAndTheHomeArrivalAndAreCaptured) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-popups-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Shot {
        std::optional<kiln::CaptureImage> image;
        std::string error;
    };
    struct Seen {
        bool synced = false, screenShown = false;
        int32_t skipPosition = -1, skipMilestone = -1, skipCost = -1;
        std::string skipRowText, skipButtonText, purchaseNumber, welcomeTitle, expectedNumber;
        bool affordableBefore = true, affordableAfter = false, skipClosed = false;
        std::vector<int32_t> skipsCompleted;
        int64_t hardCurrencyBefore = -1, hardCurrencyAfter = -1;
        bool purchaseClosed = false, unlockedOpened = false, unlockedClosed = false, clubGiftClosed = false;
        int unlockFinished = 0, finishedAfterUnlock = -1;
        bool clubGiftAfterUnlock = false, inClub = false;
        bool welcomeLeftToScreen = false;
        QZ::PitPass::PitPassMilestoneRewardElementData::RewardState cellBefore{}, cellAfter{}, premiumCell{};
        bool cellClaimed = false, loadingAfterClaim = true;
        std::map<PopupNames, Shot> shots;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager* screens = Game::ScreenManager();
        if (pass == nullptr || screens == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or screens"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        std::filesystem::create_directories(data);
        RouterSubscription skips(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            if (const auto* index = std::any_cast<int32_t>(&p)) seen.skipsCompleted.push_back(*index);
        }), std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneSkipCompleted});
        RouterSubscription finished(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.unlockFinished; }),
                                    std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumUnlockFinished});
        const auto isOpen = [screens](PopupNames name) {
            const QuarnScreenBase* popup = screens->GetPopup(name);
            return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
        };
        const auto capture = [&](PopupNames name) {
            boot_rig::RunFor(host, 2.0 / 30.0);
            Shot& shot = seen.shots[name];
            const std::string file = (data / (std::string(UIEnumName(name)) + ".png")).string();
            if (!isOpen(name)) {
                shot.error = "not open";
            } else if (kiln::WritePng(host.Capture(), file, &shot.error)) {
                shot.image = kiln::ReadPng(file, &shot.error);
            }
        };
        const auto pressButton = [screens](PopupNames name) {
            QuarnScreenBase* popup = screens->GetPopup(name);
            kiln::GameObject* button = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Button") : nullptr;
            if (auto* press = button != nullptr ? button->GetComponent<kiln::Button>() : nullptr) press->onClick.Invoke();
        };

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.expectedNumber = "Exhibition " + std::to_string(pass->Current()->Event()->Index + 1);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.screenShown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.screenShown) return ClientPlay{};
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();

        // Milestone 0's free cell (100 coins): claimable, a tap claims it, the rebuilt row shows it claimed.
        const auto rowOfMilestone = [](UIGamePitPassMilestoneScreen* shown, int32_t milestone) -> int32_t {
            for (size_t position = 0; position < shown->RowCount(); ++position) {
                const auto model = shown->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == milestone)
                    return static_cast<int32_t>(position);
            }
            return -1;
        };
        const int32_t first = rowOfMilestone(screen, 0);
        if (first < 0 || screen->RowCell(static_cast<size_t>(first), false) == nullptr) return ClientPlay{};
        seen.cellBefore = screen->RowCell(static_cast<size_t>(first), false)->CurrentState();
        seen.premiumCell = screen->RowCell(static_cast<size_t>(first), true)->CurrentState();
        screen->PressRowCell(static_cast<size_t>(first), false);
        seen.cellClaimed = ObjectiveFramesUntil(host, [&] {
            return pass->Current()->PlayerData()->HasMilestoneRewardBeenClaimed(0, QZ::PitPass::ClaimType::Free);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        if (QZ::PitPass::PitPassMilestoneRewardElement* cell = screen->RowCell(static_cast<size_t>(rowOfMilestone(screen, 0)), false))
            seen.cellAfter = cell->CurrentState();
        seen.loadingAfterClaim = isOpen(PopupNames::LoadingPopup);

        // The skip row: its price, its popup.
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (!model || model->Type != QZ::PitPass::PitPassScrollerModelType::SkipMilestone) continue;
            seen.skipPosition = static_cast<int32_t>(position);
            seen.skipMilestone = model->MilestoneToSkipIndex;
            seen.skipCost = model->CostToSkip;
            seen.skipRowText = screen->RowText(position);
        }
        if (seen.skipPosition < 0) return ClientPlay{};
        seen.affordableBefore = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The price held on both sides: the server charges it, the session's balance passes the check.
        for (const std::string& id : fixture.PlayerIds()) fixture.SetProfileValue(id, "hardCurrency", seen.skipCost + 100);
        if (SessionState* session = Game::BackendSessionState()) session->PremiumCurrency = seen.skipCost + 100;
        seen.hardCurrencyBefore = seen.skipCost + 100;
        screen->PressRowButton(static_cast<size_t>(seen.skipPosition));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassSkipMilestonePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassSkipMilestonePopup);
        auto* skipPopup = dynamic_cast<UIGamePitPassSkipMilestonePopup*>(screens->GetPopup(PopupNames::PitPassSkipMilestonePopup));
        if (skipPopup == nullptr) return ClientPlay{};
        seen.skipButtonText = skipPopup->m_buttonText->GetText();
        skipPopup->m_skipButton->onClick.Invoke();
        seen.skipClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassSkipMilestonePopup); });
        seen.affordableAfter = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The lowest balance: the player's (any other player keeps what was set).
        for (const std::string& id : fixture.PlayerIds()) {
            const int64_t held = fixture.Profile(id).value("hardCurrency", int64_t{-1});
            if (seen.hardCurrencyAfter < 0 || held < seen.hardCurrencyAfter) seen.hardCurrencyAfter = held;
        }

        // Buying premium: the purchase popup, then what the purchase event opens.
        if (UIGamePitPassMilestoneScreen::Shown() == nullptr) return ClientPlay{};
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OpenPurchasePitPassPopup();
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPurchasePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassPurchasePopup);
        if (auto* purchase = dynamic_cast<UIGamePitPassPurchasePopup*>(screens->GetPopup(PopupNames::PitPassPurchasePopup)))
            seen.purchaseNumber = purchase->m_exhibition->GetText();
        EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_PremiumPurchased);
        seen.purchaseClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPurchasePopup); });
        seen.unlockedOpened = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        capture(PopupNames::PitPassPremiumUnlockedPopup);
        pressButton(PopupNames::PitPassPremiumUnlockedPopup);
        seen.unlockedClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        // The fixture's player is a club member: Continue opens the club gift, not the finish yet.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        seen.inClub = clubs != nullptr && clubs->IsUserInClub();
        seen.clubGiftAfterUnlock = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassClubGiftPopup); });
        seen.finishedAfterUnlock = seen.unlockFinished;
        if (seen.clubGiftAfterUnlock) {
            capture(PopupNames::PitPassClubGiftPopup);
            pressButton(PopupNames::PitPassClubGiftPopup);
            seen.clubGiftClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassClubGiftPopup); });
        }

        // The welcome, as the home arrival opens it; its button leads to the pass's screen.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 1.0);
        screens->CloseAllPopups();
        ObjectiveFramesUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::OpenPopup,
            EventParameter(EventParameterArray{EventParameter(PopupNames::ExhibitionWelcomePopup),
                                               EventParameter(std::make_shared<QZ::PitPass::ExhibitionWelcomePopupData>(pass->GetActivePitPass()))}));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::ExhibitionWelcomePopup); })) return ClientPlay{};
        capture(PopupNames::ExhibitionWelcomePopup);
        if (auto* welcome = dynamic_cast<UIGameExhibitionWelcomePopup*>(screens->GetPopup(PopupNames::ExhibitionWelcomePopup)))
            seen.welcomeTitle = welcome->m_title->GetText();
        pressButton(PopupNames::ExhibitionWelcomePopup);
        seen.welcomeLeftToScreen = ObjectiveFramesUntil(host, [&] {
            return !isOpen(PopupNames::ExhibitionWelcomePopup) && UIGamePitPassMilestoneScreen::Shown() != nullptr;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.screenShown) << "the milestone screen never showed its rows";
    using CellState = QZ::PitPass::PitPassMilestoneRewardElementData::RewardState;
    EXPECT_EQ(seen.cellBefore, CellState::Claimable);
    EXPECT_EQ(seen.premiumCell, CellState::PremiumLocked) << "no premium yet";
    EXPECT_TRUE(seen.cellClaimed) << "the free cell's tap never claimed milestone 0";
    EXPECT_EQ(seen.cellAfter, CellState::Claimed);
    EXPECT_FALSE(seen.loadingAfterClaim);
    ASSERT_GE(seen.skipPosition, 0) << "no skip row on the fixture's pass";
    EXPECT_EQ(seen.skipRowText, "Skip for " + std::to_string(seen.skipCost)) << "the skip row shows its price in the localisation's words";
    EXPECT_EQ(seen.skipButtonText, "Skip for " + std::to_string(seen.skipCost));
    EXPECT_FALSE(seen.affordableBefore);
    EXPECT_TRUE(seen.skipClosed);
    EXPECT_TRUE(seen.affordableAfter);
    EXPECT_EQ(seen.skipsCompleted, std::vector<int32_t>{seen.skipMilestone});
    EXPECT_EQ(seen.hardCurrencyAfter, seen.hardCurrencyBefore - seen.skipCost);
    EXPECT_EQ(seen.purchaseNumber, seen.expectedNumber);
    EXPECT_TRUE(seen.purchaseClosed);
    EXPECT_TRUE(seen.unlockedOpened);
    EXPECT_TRUE(seen.unlockedClosed);
    EXPECT_TRUE(seen.clubGiftClosed);
    ASSERT_TRUE(seen.inClub) << "the fixture's player is a club member";
    EXPECT_TRUE(seen.clubGiftAfterUnlock) << "a club member's unlock ends with the club gift";
    EXPECT_EQ(seen.finishedAfterUnlock, 0);
    EXPECT_TRUE(seen.clubGiftClosed);
    EXPECT_EQ(seen.unlockFinished, 1) << "the club gift's dismissal finishes the unlock";
    EXPECT_EQ(seen.welcomeTitle, seen.expectedNumber);
    EXPECT_TRUE(seen.welcomeLeftToScreen);
    const std::map<PopupNames, kiln::Color> backdrops = {
        {PopupNames::PitPassSkipMilestonePopup, PitPassPopupColours::Skip},
        {PopupNames::PitPassPurchasePopup, PitPassPopupColours::Purchase},
        {PopupNames::PitPassPremiumUnlockedPopup, PitPassPopupColours::PremiumUnlocked},
        {PopupNames::PitPassClubGiftPopup, PitPassPopupColours::ClubGift},
        {PopupNames::ExhibitionWelcomePopup, PitPassPopupColours::Welcome},
    };
    for (const auto& [popup, backdrop] : backdrops) {
        const std::string name(UIEnumName(popup));
        const auto shot = seen.shots.find(popup);
        ASSERT_TRUE(shot != seen.shots.end() && shot->second.image) << name << ": " << (shot != seen.shots.end() ? shot->second.error : "");
        const kiln::CaptureImage& image = *shot->second.image;
        EXPECT_TRUE(PitPassCapturedIs(image, 0.08f, 0.5f, backdrop)) << name << ": the backdrop";
        EXPECT_TRUE(PitPassCapturedIs(image, PitPassPopupLayout::ButtonX + 0.15f, PitPassPopupLayout::ButtonY, PitPassPopupColours::Button))
            << name << ": its button";
    }
    // The skip popup's bar: the start of its fill (the pass's trophies towards the milestone), its empty end.
    const kiln::CaptureImage& skip = *seen.shots[PopupNames::PitPassSkipMilestonePopup].image;
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + 0.005f, PitPassPopupLayout::BarY, PitPassPopupColours::BarFill));
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + PitPassPopupLayout::BarWidth - 0.005f, PitPassPopupLayout::BarY,
                                  PitPassPopupColours::BarEmpty));
}

}  // namespace
}  // namespace pitlune::client

// The crate time reduction in the booted program: held and not yet unlocking, a crate of the
// coherent world's slots shows its reduced unlock time and costs its reduced rush while a
// reduction lasts: the sync's own (no expiry: for good; an expired one reduces nothing) or the
// world's crate-time power-up, which makes it the power-up's buffed percentage.
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecord.h"

#include <cmath>

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCrateTimeReductionOfTheSyncOrAPowerUpShortensAHeldCratesUnlockAndRush) {
    struct Case {
        const char* name;
        bool powerUps;       // the world's power-up effects kept (its crate-time one lasts)
        const char* expiry;  // the sync's "crateTimeReductionExpiry"
        double percent;      // the reduction the crate shows
    };
    constexpr int kSyncPercent = 30;
    const Case cases[] = {
        {"the sync's, for good", false, "null", kSyncPercent},
        {"the sync's, expired", false, "\"2020-01-01T00:00:00Z\"", 0.0},
        {"the power-up's over an expired one", true, "\"2020-01-01T00:00:00Z\"", PowerUpsManager::k_maxCrateTimeReduction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FixtureBackend fixture;
        fixture.UseCoherentWorld();
        std::string sync = testing::FixtureBackend::SampleReply(std::string(testing::FixtureBackend::kWorldFolder) + "/sync_player.json");
        sync = testing::FixtureBackend::WithTopLevelValue(sync, "crateTimeReduction", std::to_string(kSyncPercent));
        sync = testing::FixtureBackend::WithTopLevelValue(sync, "crateTimeReductionExpiry", c.expiry);
        if (!c.powerUps) sync = testing::FixtureBackend::WithTopLevelValue(sync, "powerUpEffects", "[]");
        testing::ScriptedReply reply;
        reply.body = sync;
        fixture.ScriptTimes("api/game/sync_v2", 4, reply);

        struct Seen {
            bool held = false;
            double minutes = 0.0;
            std::string base, reduced;
            std::optional<int64_t> rush;
        } seen;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-crate-reduction-");
        ProgramOptions options = boot_rig::BootOptions(data);
        ClientPlatform platform(fixture.BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        parties.playAtFirstScreen = [&seen](kiln::HeadlessHost&) {
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            if (crates == nullptr) return ClientPlay{1, "no crate manager"};
            for (int32_t slot = 0; slot < 4 && !seen.held; ++slot) {
                const auto record = crates->GetCrateRecordInSlot(slot);
                if (!record || record->GetCrate() == nullptr || record->GetCrateUnlockState() != CrateUnlockState::UnlockNotStarted) continue;
                seen.held = true;
                seen.minutes = record->GetTimeRequiredToOpen().TotalMinutes();
                seen.base = record->GetBaseUnlockTimeAsString();
                seen.reduced = record->GetReducedUnlockTimeAsString();
                seen.rush = record->RushCost();
            }
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
        fixture.ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
        ASSERT_TRUE(seen.held) << "the world holds a crate not yet unlocking";
        ASSERT_GT(seen.minutes, 0.0);
        EXPECT_EQ(seen.rush, static_cast<int64_t>(std::floor(seen.minutes * (100.0 - c.percent) / 100.0 / 24.0 + 1.0)));
        EXPECT_EQ(seen.reduced == seen.base, c.percent == 0.0) << seen.reduced << " against " << seen.base;
    }
}

}  // namespace
}  // namespace pitlune::client
