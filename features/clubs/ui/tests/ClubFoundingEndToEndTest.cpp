// A player in no club founds one, in one run against the fixtures: the game's club manager over
// the real REST client and the fixture backend's club store (logged in, the headless host's
// virtual clock), the club socket fixture over TLS serving that store with the token the
// backend issued, and the
// club screens' logic over them. Join and create lists the store's recommended clubs; the create
// form refuses two letters (button disabled), takes the server's ProfanityFailName for a profane
// name, sends the player short of hard currency to the mini store and sends nothing; then the
// club is founded: the clubs screen and the founded popup (CLUB_FOUNDED_TEXT, the music's dip down
// and back), the club socket open on the club's channels, the members tab while the chat's rules
// are not accepted and the chat tab once they are.
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/ServerDetails.h"
#include "features/clubs/ui/ClubForm.h"
#include "features/clubs/ui/ClubsScreen.h"
#include "features/clubs/ui/JoinCreate.h"
#include "features/clubs/ui/testing/ClubUiRig.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::testing::ClubSocketFixture;
using pitlune::testing::FixtureClubRest;
using QZ::Clubs::GameSocketEndpoint;
using QZ::Clubs::QZClubManager;

std::string EndpointTable(const std::string& host) {
    nlohmann::json details = {{"m_devHost", "wss://dev.invalid"}, {"m_dev2026Host", "wss://dev2026.invalid"},
                              {"m_testHost", "wss://test.invalid"}, {"m_test2Host", "wss://test2.invalid"},
                              {"m_prodHost", host},                 {"m_localHost", "wss://127.0.0.1:5001"},
                              {"m_endpoint", "/clubs/socket"}};
    nlohmann::json club = {{"Endpoint", "Club"}, {"DetailsObject", details}};
    return nlohmann::json{{"endpoints", nlohmann::json::array({club})}}.dump();
}

struct FoundingRig {
    FoundingRig() {
        rig.rest.backend.EnableGameSide();
        rig.LogIn();
        kiln::Engine::SetCurrent(&rig.rest.host.GetEngine());
        quarnId = rig.rest.backend.PlayerIds().back();
        me = FixtureClubRest::MemberId(quarnId);
        store = FixtureClubRest::Latest();
        store->NoStartingClub();
        const std::string night = store->AddClub({"", "Night Shift", "", "en", "GB", "NIGHTSH1", 0, 0, 0, 5, 0, {}});
        store->AddMember(night, {"0b0c0d0e-0000-4000-8000-000000000004", "Lead", 3, 7, true});
        socket.SetTokenCheck([this](const std::string& token) {
            const auto issued = rig.rest.backend.IssuedTokens();
            return std::find(issued.begin(), issued.end(), token) != issued.end();
        });
        socket.ServeClubStore(store, quarnId);
        Quarn::SocketNetwork::GameWebSocketSettings settings;
        settings.caFile = socket.CaFile();
        sockets = std::make_shared<Quarn::SocketNetwork::GameSocketManager>(settings);
        std::map<GameSocketEndpoint, std::shared_ptr<const Quarn::SocketNetwork::IWebsocketServerDetails>> table;
        for (auto& [endpoint, details] : QZ::Clubs::ReadEndpointTable(EndpointTable(socket.Url("")), "game_sockets.json")) {
            details->credentials = [this] { return QZ::Clubs::SocketCredentials{rig.rest.facade->UserToken(), "1.4.2", 7}; };
            table[endpoint] = details;
        }
        sockets->FillAvailableEndpoints(table);
        QZ::Clubs::QZClubManagerServices services;
        services.playerId = [this] { return base::Guid::Parse(me); };
        services.currentDivision = [] { return 4; };
        services.systemLanguage = []() -> std::optional<std::string> { return "en"; };
        services.clubsEnabled = [] { return true; };
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, std::make_shared<QZ::Clubs::QZClubNetworkRequestHandler>(),
                                                                              std::move(services));
        manager->Init();
        auto config = std::make_shared<QZ::Clubs::ClubsConfigObject>();
        config->clubMaxMembers = FixtureClubRest::kMaxMembers;
        config->clubCreationCost = 150;
        manager->ReceiveClubsConfig(config);
    }
    ~FoundingRig() {
        manager->Dispose();
        manager.reset();
        sockets.reset();
        kiln::Engine::SetCurrent(nullptr);
    }

    ClubUiServices Services() {
        ClubUiServices s;
        s.openPopup = [this](const std::string& p, const std::any& d) {
            ui.push_back("open " + p);
            popupData.push_back(d);
        };
        s.closePopup = [this](const std::string& p) { ui.push_back("close " + p); };
        s.goToScreen = [this](const std::string& p, const std::any&) { ui.push_back("screen " + p); };
        s.openOverlay = [this](const std::string& p) { ui.push_back("overlay+ " + p); };
        s.closeOverlay = [this](const std::string& p) { ui.push_back("overlay- " + p); };
        s.showNotice = [this](ClubNotice n, const std::any&) { ui.push_back(std::string("notice ") + ClubNoticeName(n)); };
        s.nextFrame = [this](std::function<void()> a) { return frames.Post(std::move(a)); };
        s.featureFlag = [](const std::string&) { return true; };
        s.serverTime = [] { return base::DateTime::UtcNow(); };
        s.logError = [this](const std::string& section, const std::string& line) { errors.push_back(section + ": " + line); };
        s.chatRulesAccepted = [this] { return rulesAccepted; };
        s.canAccessClubChat = [] { return true; };
        s.highestDivision = [] { return 10; };
        return s;
    }
    ClubFormServices FormServices() {
        ClubFormServices s;
        // No profanity list ships with the client: the server's verdict holds.
        s.canAfford = [this](int32_t price, const std::string& trigger) {
            if (price <= hardCurrency) return true;
            ui.push_back("mini store " + trigger);
            return false;
        };
        return s;
    }
    // Frames of the host's clock: sockets, the club manager and the screens' next-frame actions.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
        double last = rig.rest.Now();
        return rig.rest.RunUntil(
            [&] {
                const auto dt = static_cast<float>(rig.rest.Now() - last);
                last = rig.rest.Now();
                sockets->Update(dt);
                manager->SocketNetworkUpdate(dt);
                frames.Step();
                return done() && rig.rest.facade->NumRequestsQueued() == 0;
            },
            seconds);
    }
    void SetName(const std::string& name) {
        pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(name));
    }
    bool Saw(const std::string& line) const { return std::find(ui.begin(), ui.end(), line) != ui.end(); }
    std::size_t Creates() const { return rig.rest.backend.RequestsTo("api/game/clubs/create").size(); }

    pitlune::testing::ApiRig rig;
    ClubSocketFixture socket;
    std::string quarnId, me;
    std::shared_ptr<FixtureClubRest> store;
    std::shared_ptr<Quarn::SocketNetwork::GameSocketManager> sockets;
    std::unique_ptr<QZClubManager> manager;
    pitlune::clubs_ui::testing::FrameQueue frames;
    std::vector<std::string> ui, errors;
    std::vector<std::any> popupData;
    bool rulesAccepted = false;
    int32_t hardCurrency = 0;
};

TEST(ClubFoundingEndToEndTest, APlayerInNoClubFoundsOneFromTheJoinListToTheClubsScreenWithItsSocketAndTabs) {
    FoundingRig r;
    ClubFormController form(r.FormServices());
    bool visited = false;
    ClubJoinCreateScreen screen(r.Services(), r.manager.get(), form,
                                ClubJoinCreateScreen::FirstVisit{[&visited] { return visited; }, [&visited] { visited = true; }, [] {}},
                                QZ::Clubs::QZClubBadge(1, 2, 3, 4, 0));

    // Join and create opens on the join panel with the store's recommended clubs (the search's
    // document as the store received it).
    screen.TransitionIn();
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->HasSearchResults(); }));
    const auto searches = r.store->Searches();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0], nlohmann::json::parse(
                               R"({"locale":"en","fromIndex":0,"maxResults":30,"mustInclude":[{"range":{"numMembers":{"lt":25}}},)"
                               R"({"range":{"minWeeklyLeagueDivision":{"lte":4}}},{"range":{"joinType":{"lt":1}}}],)"
                               R"("mustNotInclude":[{"range":{"lastActive":{"lte":"now-7d/d"}}}],"shouldInclude":[],"recommend":true})"));
    std::vector<std::string> listed;
    for (int32_t i = 0; i < r.manager->GetNumSearchResults(); ++i) listed.push_back(r.manager->GetSearchResult(i)->Name.value_or(""));
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Night Shift"), listed.end()) << ::testing::PrintToString(listed);

    // The create panel: two letters keep the button disabled and nothing goes out.
    screen.SwitchPanel(ClubJoinCreateScreen::Panel::Create);
    form.Enable();
    r.SetName("Ab");
    EXPECT_FALSE(form.SubmitEnabled());
    form.Submit();
    r.RunUntil([] { return false; }, 1.0);
    EXPECT_EQ(r.Creates(), 0u);

    // Short of hard currency: the mini store, no request.
    r.SetName("Apex Racers");
    ASSERT_TRUE(form.SubmitEnabled());
    form.Submit();
    r.RunUntil([] { return false; }, 1.0);
    EXPECT_EQ(r.Creates(), 0u);
    ASSERT_FALSE(r.ui.empty());
    EXPECT_EQ(r.ui.back().rfind("mini store ", 0), 0u) << r.ui.back();
    EXPECT_FALSE(screen.Creating());

    // A profane name: the server refuses it, the form shows its ProfanityFailName, the loading
    // popup closes, the player stays in no club.
    r.hardCurrency = 100000;
    r.SetName("badword crew");
    r.ui.clear();
    form.Submit();
    ASSERT_TRUE(r.RunUntil([&] { return !screen.Creating(); }));
    EXPECT_EQ(r.Creates(), 1u);
    EXPECT_EQ(form.ShownError(), ClubFormController::Error::ProfanityFailName);
    EXPECT_TRUE(r.Saw("close LoadingPopup"));
    EXPECT_FALSE(r.manager->IsUserInClub());

    // Founded: the clubs screen and the founded popup; the store holds the club with the player.
    r.SetName("Apex Racers");
    r.ui.clear();
    form.Submit();
    ASSERT_TRUE(r.RunUntil([&] { return r.Saw("open JoinedClubPopup"); }));
    EXPECT_TRUE(r.Saw("screen ClubScreen"));
    ASSERT_TRUE(r.manager->IsUserInClub());
    const auto club = r.store->ClubOf(r.quarnId);
    ASSERT_TRUE(club.has_value());
    EXPECT_EQ(r.store->ClubById(*club)->name, "Apex Racers");
    EXPECT_EQ(r.manager->ClubId(), base::Guid::Parse(*club));
    screen.TransitionOut();

    // The founded popup: its text and the music's dip down and back.
    const auto* data = std::any_cast<QZ::Clubs::ClubJoinCreateConfirmData>(&r.popupData.back());
    ASSERT_NE(data, nullptr);
    float volume = 1.0f;
    std::vector<float> routed;
    ClubJoinCreateConfirmPopup founded(r.Services(),
                                       ClubJoinCreateConfirmPopup::Audio{[&volume] { return volume; },
                                                                         [&volume, &routed](float v) {
                                                                             routed.push_back(v);
                                                                             volume = v;
                                                                         }},
                                       0.2f, 0.5f);
    founded.SetData(*data);
    EXPECT_EQ(founded.InfoText(), (LocText{"CLUB_FOUNDED_TEXT", {}}));
    EXPECT_EQ(founded.ClubName(), "Apex Racers");
    founded.TransitionIn();
    ASSERT_TRUE(r.RunUntil([&] { return !founded.Fading(); }));
    ASSERT_FALSE(routed.empty());
    EXPECT_FLOAT_EQ(*std::min_element(routed.begin(), routed.end()), 0.2f);
    EXPECT_FLOAT_EQ(routed.back(), 1.0f);

    // The clubs screen: the club socket opens on both channels; the rules are not accepted, so
    // the members tab opens a frame later.
    {
        ClubsScreen clubs(r.Services(), r.manager.get(), 1.0f);
        r.ui.clear();
        clubs.TransitionIn();
        ASSERT_TRUE(r.RunUntil([&] {
            return r.manager->UserClubSynced() && r.manager->Socket().ActiveChannels() == std::vector<int32_t>{10000, 10001} &&
                   r.Saw("overlay+ ClubScreenMemberOverlay");
        }));
        EXPECT_EQ(r.socket.OpenedTotal(), 1);
        EXPECT_FALSE(r.Saw("overlay+ ClubScreenChatOverlay"));
        EXPECT_EQ(clubs.HeaderView().clubName, "Apex Racers");
        clubs.TransitionOut();
    }
    // Once the rules are accepted the clubs screen opens on the chat tab.
    r.rulesAccepted = true;
    {
        ClubsScreen clubs(r.Services(), r.manager.get(), 1.0f);
        r.ui.clear();
        clubs.TransitionIn();
        ASSERT_TRUE(r.RunUntil([&] { return r.Saw("overlay+ ClubScreenChatOverlay"); }));
        EXPECT_FALSE(r.Saw("overlay+ ClubScreenMemberOverlay"));
        clubs.TransitionOut();
    }
    EXPECT_TRUE(r.errors.empty()) << ::testing::PrintToString(r.errors);
}

}  // namespace
