// The player's club live, end to end: the game's club manager over the real REST client against
// the fixture backend (login, the club store's search, join, kick and leave, on the headless
// host's virtual clock) and the club socket fixture over TLS, whose URL comes from the endpoint
// table with the token the backend issued. The other players act on the store as themselves
// (their REST calls, their coming online and their points); the socket fixture serves the
// store as the club server, telling each change, and the player's club follows. The REST rig
// fails the test if the issued token reaches any log line.
#include "app/QZEventCode.h"
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/ServerDetails.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace QZ::Clubs {
namespace {

using pitlune::ClubEventCode;
using pitlune::testing::ClubSocketFixture;
using pitlune::testing::FixtureClubRest;
using Quarn::Clubs::ClubLeaveReason;
using Quarn::Clubs::DTOs::ClubMemberOnlineStateObject;
using Quarn::Clubs::testing::ClubEvents;

constexpr const char* kPresident = "0b0c0d0e-0000-4000-8000-000000000001";
constexpr const char* kMate = "0b0c0d0e-0000-4000-8000-000000000002";
constexpr const char* kRookie = "0b0c0d0e-0000-4000-8000-000000000003";  // in no club at first
constexpr const char* kLead = "0b0c0d0e-0000-4000-8000-000000000004";

int64_t N(ClubEventCode code) { return static_cast<int64_t>(code); }

// The endpoint table as data/client/game_sockets.json spells it, the production host being the
// socket fixture.
std::string EndpointTable(const std::string& host) {
    nlohmann::json details = {{"m_devHost", "wss://dev.invalid"}, {"m_dev2026Host", "wss://dev2026.invalid"},
                              {"m_testHost", "wss://test.invalid"}, {"m_test2Host", "wss://test2.invalid"},
                              {"m_prodHost", host},                 {"m_localHost", "wss://127.0.0.1:5001"},
                              {"m_endpoint", "/clubs/socket"}};
    nlohmann::json club = nlohmann::json::object();
    club["Endpoint"] = "Club";
    club["DetailsObject"] = details;
    nlohmann::json table = nlohmann::json::object();
    table["endpoints"] = nlohmann::json::array({club});
    return table.dump();
}

class LiveRig {
public:
    LiveRig() {
        rig.rest.backend.EnableGameSide();
        rig.LogIn();
        kiln::Engine::SetCurrent(&rig.rest.host.GetEngine());
        quarnId = rig.rest.backend.PlayerIds().back();
        me = FixtureClubRest::MemberId(quarnId);
        store = FixtureClubRest::Latest();
        store->NoStartingClub();
        clubId = store->AddClub({"", "Pit Crew", "", "en", "GB", "PITCREW1", 0, 0, 0, 20, 0, {}});
        store->AddMember(clubId, {kPresident, "Boss", 3, 40, true});
        store->AddMember(clubId, {kMate, "Mate", 0, 12, false});
        otherClubId = store->AddClub({"", "Night Shift", "", "en", "GB", "NIGHTSH1", 0, 0, 0, 5, 0, {}});
        store->AddMember(otherClubId, {kLead, "Lead", 3, 7, true});

        // The club server accepts the tokens the backend issued and serves the store's clubs
        // to the player.
        socket.SetTokenCheck([this](const std::string& token) {
            const auto issued = rig.rest.backend.IssuedTokens();
            return std::find(issued.begin(), issued.end(), token) != issued.end();
        });
        socket.ServeClubStore(store, quarnId);

        Quarn::SocketNetwork::GameWebSocketSettings settings;
        settings.caFile = socket.CaFile();
        sockets = std::make_shared<Quarn::SocketNetwork::GameSocketManager>(settings);
        std::map<GameSocketEndpoint, std::shared_ptr<const Quarn::SocketNetwork::IWebsocketServerDetails>> table;
        for (auto& [endpoint, details] : ReadEndpointTable(EndpointTable(socket.Url("")), "game_sockets.json")) {
            details->credentials = [this] { return SocketCredentials{rig.rest.facade->UserToken(), "1.4.2", 7}; };
            table[endpoint] = details;
        }
        sockets->FillAvailableEndpoints(table);

        dispatchRecorder = pitlune::RouterSubscription(
            pitlune::EventRouter::Global(),
            pitlune::EventRouter::Handler2(
                [this](pitlune::EventValue value, const pitlune::EventParameter&) { dispatchOrder.push_back(value.Number()); }),
            std::vector<pitlune::EventValue>{ClubEventCode::Network_ReceivedUserClub, ClubEventCode::Club_UserClubReceived,
                                             ClubEventCode::Club_UserClubJoined, ClubEventCode::Network_ReceivedJoinClubResponse});
        QZClubManagerServices services;
        services.playerId = [this] { return base::Guid::Parse(me); };
        services.currentDivision = [] { return 4; };
        services.systemLanguage = []() -> std::optional<std::string> { return "en"; };
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, std::make_shared<QZClubNetworkRequestHandler>(),
                                                                              std::move(services));
        manager->Init();
        auto config = std::make_shared<ClubsConfigObject>();
        config->clubMaxMembers = FixtureClubRest::kMaxMembers;
        manager->ReceiveClubsConfig(config);
    }
    ~LiveRig() {
        manager->Dispose();
        manager.reset();
        sockets.reset();
        kiln::Engine::SetCurrent(nullptr);
    }

    // Frames of the host's clock: the socket manager and the club manager's update each frame.
    bool RunUntil(const std::function<bool()>& done) {
        double last = rig.rest.Now();
        return rig.rest.RunUntil(
            [&] {
                const auto dt = static_cast<float>(rig.rest.Now() - last);
                last = rig.rest.Now();
                sockets->Update(dt);
                manager->SocketNetworkUpdate(dt);
                return done() && rig.rest.facade->NumRequestsQueued() == 0;
            },
            60.0);
    }
    bool Subscribed() const {
        return manager->UserClubSynced() && manager->Socket().ActiveChannels() == std::vector<int32_t>{10000, 10001};
    }
    QZClubManager::MemberPtr Member(const char* id) const {
        return manager->UserClub() ? manager->UserClub()->Member(base::Guid::Parse(id)) : nullptr;
    }
    // Another player's REST call on the store.
    void Act(const std::string& path, const nlohmann::json& body, const std::string& player) {
        auto answer = store->Handle(path, body, player);
        ASSERT_TRUE(answer) << path;
        ASSERT_EQ(answer->status, 200) << path << " " << answer->body.dump();
    }
    // The codes routed, keeping only those listed.
    std::vector<int64_t> Kept(std::initializer_list<ClubEventCode> kept) const {
        std::vector<int64_t> codes;
        for (int64_t code : events.Codes()) {
            for (ClubEventCode k : kept) {
                if (code == N(k)) codes.push_back(code);
            }
        }
        return codes;
    }

    pitlune::testing::ApiRig rig;
    ClubSocketFixture socket;
    std::string quarnId, me, clubId, otherClubId;
    std::shared_ptr<FixtureClubRest> store;
    std::shared_ptr<Quarn::SocketNetwork::GameSocketManager> sockets;
    ClubEvents events;
    // The join's events in the order their handlers run: registered before the manager's own,
    // so an event the manager routes while handling another comes after it (the recorder of
    // every club event sees it before).
    std::vector<int64_t> dispatchOrder;
    pitlune::RouterSubscription dispatchRecorder;
    std::unique_ptr<QZClubManager> manager;
};

TEST(ClubLiveEndToEndTest, ALoggedInPlayerSearchesJoinsFollowsHisClubLiveIsKickedAndLeavesAnother) {
    LiveRig r;

    // The recommended search reaches the store as this document; both open clubs are listed.
    r.manager->RecommendedClubSearch();
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->HasSearchResults(); }));
    const auto searches = r.store->Searches();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0], nlohmann::json::parse(
                               R"({"locale":"en","fromIndex":0,"maxResults":30,"mustInclude":[{"range":{"numMembers":{"lt":25}}},)"
                               R"({"range":{"minWeeklyLeagueDivision":{"lte":4}}},{"range":{"joinType":{"lt":1}}}],)"
                               R"("mustNotInclude":[{"range":{"lastActive":{"lte":"now-7d/d"}}}],"shouldInclude":[],"recommend":true})"));
    std::vector<std::string> found;
    for (int32_t i = 0; i < r.manager->GetNumSearchResults(); ++i) found.push_back(r.manager->GetSearchResult(i)->ClubId.ToString());
    for (const std::string& id : {r.clubId, r.otherClubId}) {
        EXPECT_NE(std::find(found.begin(), found.end(), id), found.end()) << id;
    }

    // The join: the club arrives, then the join's outcome, then its reply.
    r.dispatchOrder.clear();
    r.manager->NetworkJoinClub(base::Guid::Parse(r.clubId));
    ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed(); }));
    ASSERT_GE(r.dispatchOrder.size(), 4u);
    EXPECT_EQ(std::vector<int64_t>(r.dispatchOrder.begin(), r.dispatchOrder.begin() + 4),
              (std::vector<int64_t>{N(ClubEventCode::Network_ReceivedUserClub), N(ClubEventCode::Club_UserClubReceived),
                                    N(ClubEventCode::Club_UserClubJoined), N(ClubEventCode::Network_ReceivedJoinClubResponse)}));

    // The socket's URL: the escaped bearer token the backend issued (the server accepted it) and
    // the versions; the subscription to both channels went out once the Sync had come.
    const auto targets = r.socket.Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].rfind("/clubs/socket?Authorization=Bearer%20", 0), 0u) << targets[0];
    const std::string versions = "&Quarn-App-Version=1.4.2&Quarn-Data-Version=7";
    ASSERT_GE(targets[0].size(), versions.size());
    EXPECT_EQ(targets[0].substr(targets[0].size() - versions.size()), versions) << targets[0];
    std::vector<nlohmann::json> subscriptions;
    for (const std::string& frame : r.socket.Received()) {
        const auto sent = nlohmann::json::parse(frame);
        if (sent.value("MessageType", 0) == 10001) subscriptions.push_back(sent["Message"]["channelId"]);
    }
    EXPECT_EQ(subscriptions, (std::vector<nlohmann::json>{nlohmann::json::parse("[10000,10001]")}));

    // The Sync's members, points, online states and total.
    const auto club = r.manager->UserClub();
    ASSERT_TRUE(club);
    EXPECT_EQ(club->ClubMembers().size(), 3u);
    ASSERT_TRUE(r.Member(kPresident) && r.Member(kMate));
    EXPECT_EQ(r.Member(kPresident)->Points, 40);
    EXPECT_EQ(r.Member(kPresident)->OnlineState, ClubMemberOnlineStateObject::Online);
    EXPECT_EQ(r.Member(kMate)->OnlineState, ClubMemberOnlineStateObject::Offline);
    EXPECT_EQ(club->TotalPoints, 52);
    EXPECT_EQ(r.manager->UserClubMemberData()->QuarnId, base::Guid::Parse(r.me));

    // Other players, live: the mate comes online and scores, the rookie joins, is promoted, leaves.
    r.store->SetOnline(kMate, true);
    ASSERT_TRUE(r.RunUntil([&] { return r.Member(kMate)->OnlineState == ClubMemberOnlineStateObject::Online; }));
    r.store->AddPoints(kMate, 18);
    ASSERT_TRUE(r.RunUntil([&] { return r.Member(kMate)->Points == 30; }));
    EXPECT_EQ(club->TotalPoints, 70);

    r.Act("api/game/clubs/joinclub", {{"clubId", r.clubId}}, kRookie);
    ASSERT_TRUE(r.RunUntil([&] { return r.Member(kRookie) != nullptr; }));
    EXPECT_EQ(r.manager->UserClub()->ClubMembers().size(), 4u);
    r.Act("api/game/clubs/promotemember", {{"clubId", r.clubId}, {"promoteeId", kRookie}}, kPresident);
    ASSERT_TRUE(r.RunUntil([&] { return r.Member(kRookie)->Role == 1; }));
    r.Act("api/game/clubs/leaveclub", {{"clubId", r.clubId}}, kRookie);
    ASSERT_TRUE(r.RunUntil([&] { return r.Member(kRookie) == nullptr; }));
    EXPECT_EQ(r.manager->UserClub()->ClubMembers().size(), 3u);

    // The president kicks the player: the club is left as kicked and the socket closes.
    r.events.Clear();
    r.Act("api/game/clubs/kickmember", {{"clubId", r.clubId}, {"quarnId", r.me}}, kPresident);
    ASSERT_TRUE(r.RunUntil([&] { return !r.manager->IsUserInClub() && r.manager->SocketClosed(); }));
    EXPECT_EQ(r.Kept({ClubEventCode::Club_UserWillLeaveClub, ClubEventCode::Club_UserClubLeft}),
              (std::vector<int64_t>{N(ClubEventCode::Club_UserClubLeft)}));
    const auto reason = r.events.PayloadAs<ClubLeaveReason>(ClubEventCode::Club_UserClubLeft);
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, ClubLeaveReason::Kicked);
    EXPECT_FALSE(r.store->ClubOf(r.quarnId));

    // Into the other club, then out of it by the player's own leave: 42, then 43 without reason.
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->ReadyToConnect(); }));
    r.manager->NetworkJoinClub(base::Guid::Parse(r.otherClubId));
    ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed() && r.manager->ClubId() == base::Guid::Parse(r.otherClubId); }));
    EXPECT_EQ(r.socket.OpenedTotal(), 2);
    r.events.Clear();
    r.manager->NetworkLeaveClub(nullptr, nullptr);
    ASSERT_TRUE(r.RunUntil([&] { return !r.manager->IsUserInClub() && r.manager->SocketClosed(); }));
    EXPECT_EQ(r.Kept({ClubEventCode::Club_UserWillLeaveClub, ClubEventCode::Club_UserClubLeft}), (std::vector<int64_t>{N(ClubEventCode::Club_UserWillLeaveClub), N(ClubEventCode::Club_UserClubLeft)}));
    EXPECT_FALSE(r.events.PayloadAs<ClubLeaveReason>(ClubEventCode::Club_UserClubLeft));
    EXPECT_FALSE(r.store->ClubOf(r.quarnId));
}

// The game pauses and resumes twice over the real socket: each pause starts the close on the
// I/O thread and the frames go on; a second pause before the close is down adds nothing; the
// resume reopens once it is down, and the club is followed again.
TEST(ClubLiveEndToEndTest, PauseClosesOffTheFrameAndResumeReopens) {
    LiveRig r;
    auto pause = [](bool paused) {
        pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::ApplicationPaused, pitlune::EventParameter(paused));
    };
    r.manager->NetworkJoinClub(base::Guid::Parse(r.clubId));
    ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed(); }));
    for (int round = 1; round <= 2; ++round) {
        pause(true);
        pause(true);
        EXPECT_TRUE(r.manager->ReopenSocketConnectionOnUnpause()) << round;
        ASSERT_TRUE(r.RunUntil([&] { return r.manager->ReadyToConnect() && r.socket.OpenConnections() == 0; })) << round;
        pause(false);
        ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed(); })) << round;
        EXPECT_EQ(r.socket.OpenedTotal(), round + 1) << round;
    }
}

// The club server drops the socket and the game reopens it at its next occasion (the clubs
// screen's opening), but the server holds the new connection's handshake: a pause then ends the
// attempt on the spot, with no open reported after it and no connection left behind. The resume
// reopens, and the club's change made while the socket was down arrives with the new Sync.
TEST(ClubLiveEndToEndTest, APauseDuringAReconnectEndsItAndTheResumeReopens) {
    LiveRig r;
    auto pause = [](bool paused) {
        pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::ApplicationPaused, pitlune::EventParameter(paused));
    };
    r.manager->NetworkJoinClub(base::Guid::Parse(r.clubId));
    ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed(); }));
    ASSERT_EQ(r.socket.OpenedTotal(), 1);

    r.socket.CloseAll(1012, "service restart");
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->ReadyToConnect() && r.socket.OpenConnections() == 0; }));
    EXPECT_FALSE(r.manager->Socket().AutoReconnect) << "the club socket waits for the game's next occasion";
    r.store->AddPoints(kMate, 5);  // told to no one: no socket is open

    r.socket.SetMode(ClubSocketFixture::Mode::HoldHandshake);
    ASSERT_TRUE(r.manager->CanTrySocketConnection());
    r.manager->OpenSocketConnection();
    int connectingFrames = 0;
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->Socket().SocketConnecting() && ++connectingFrames >= 3; }));

    r.events.Clear();
    pause(true);
    EXPECT_TRUE(r.manager->ReopenSocketConnectionOnUnpause());
    ASSERT_TRUE(r.RunUntil([&] { return r.manager->ReadyToConnect(); })) << "the held attempt never ended";
    EXPECT_TRUE(r.Kept({ClubEventCode::Network_ClubSocketOpen}).empty()) << "the ended attempt reported an open";
    EXPECT_EQ(r.socket.OpenedTotal(), 1);

    r.socket.SetMode(ClubSocketFixture::Mode::Normal);
    pause(false);
    ASSERT_TRUE(r.RunUntil([&] { return r.Subscribed() && r.Member(kMate) && r.Member(kMate)->Points == 17; }));
    EXPECT_EQ(r.socket.OpenedTotal(), 2) << "one reopen, and none from the ended attempt";
    EXPECT_EQ(r.Kept({ClubEventCode::Network_ClubSocketOpen}).size(), 1u);
}

}  // namespace
}  // namespace QZ::Clubs
