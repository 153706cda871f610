// Clubs and marketing in the booted program: the club's screens, socket, chat and tournaments,
// the campaigns, in-app messages and start links.

#include "apps/pitlune-client/tests/ClientCompositionRig.h"

// The heavy player's club chat on the booted program, against the chat server fixture over TLS:
// the sync's chat part (available, rules accepted, no ban) and his club open the chat's socket
// with his token and club, and the club's stored chat log arrives as the history. (The club
// socket's half, the notification pages, is covered against the club server fixture in the
// chat's own end-to-end tests: the client takes one CA file for both sockets.)
#include "app/game/Game.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "testing/clubsocket/ChatSocketFixture.h"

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
    parties.afterFirstScreenFrame = [&seen] {
        // A frame before the history has come from the chat server's threads lasts its real 30th
        // of a second.
        if (seen.chatLines < 3) std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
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
#include "features/club_rows/ClubUiRow.h"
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
#include "features/club_rows/ClubTournamentRow.h"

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
#include "features/platform_rows/HomeChainsRow.h"
#include "features/platform_rows/MarketingRow.h"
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

#include <chrono>
#include <thread>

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
    options.client.secondsAfterFirstScreen = 15.0;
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
    parties.afterFirstScreenFrame = [&] {
        auto* manager = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        SessionState* state = Game::BackendSessionState();
        if (manager == nullptr || state == nullptr || host == nullptr) return;
        const auto subscribed = [manager] {
            return manager->UserClubSynced() && manager->Socket().ActiveChannels() == std::vector<int32_t>{10000, 10001};
        };
        // The socket's threads work in real time while the frames run on the virtual clock: a
        // frame that waits for them lasts its real 30th of a second, so the waits count in real
        // time as the game's own socket limits do, and the frames after the last step run at once.
        const auto wait = [&seen] {
            ++seen.waited;
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
        };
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
                // A reopen would reach the server within these frames.
                if (seen.waited < 60) return wait();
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
#include "features/club_rows/ClubRows.h"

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

        // The program has no club profile popup to show yet: the tap's request for it is what counts.
        std::vector<PopupNames> asked;
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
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
#include "features/club_rows/ClubUiRow.h"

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
    parties.afterFirstScreenFrame = [&seen, &frames] {
        auto* manager = dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
        // The clubs button once the chat's socket is open and its history stored; a frame that
        // waits for the chat server's threads lasts its real 30th of a second.
        if (frames == 0 && (manager == nullptr || manager->MessagesProvider().Messages().size() < 3)) {
            return std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 30));
        }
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
