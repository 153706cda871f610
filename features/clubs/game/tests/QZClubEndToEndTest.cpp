// The game's club manager end to end against the fixtures: the fixture backend's club store
// answers the REST calls (bodies decoded by the request layer's own reply records), the club
// socket fixture serves the Sync of the player's club over TLS. The sync's club opens the
// socket, which subscribes both channels; a search and, after leaving, a join go over REST and
// the join's club brings its own Sync on the reopened socket.

#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace QZ::Clubs;
using pitlune::ClubEventCode;
using pitlune::testing::ClubSocketFixture;
using pitlune::testing::FixtureClubRest;
using Quarn::Clubs::testing::ClubEvents;

class FixedUrl : public Quarn::SocketNetwork::IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// Answers each request from the club store, decoding the body as the backend client would.
class StoreRequests final : public Quarn::Clubs::INetworkRequestHandler {
public:
    StoreRequests(FixtureClubRest& store, std::string player) : m_store(store), m_player(std::move(player)) {}
    std::vector<std::string> paths;

protected:
    bool Send(pitlune::RequestCall call, const std::optional<Quarn::Clubs::ClubRequestReasons>&) override {
        paths.push_back(call.Url);
        const nlohmann::json body = call.Payload ? nlohmann::json::parse(call.Payload->dump()) : nlohmann::json();
        auto answer = m_store.Handle(call.Url, body, m_player);
        if (!answer || answer->status != 200) {
            call.Fail(answer ? answer->status : 404, "refused");
            return true;
        }
        auto record = call.MakeRecord([succeed = call.Succeed](const std::shared_ptr<void>& reply) { succeed(reply); }, call.Fail);
        record->RawDataSuccessCallback(answer->body.dump());
        return true;
    }

private:
    FixtureClubRest& m_store;
    std::string m_player;
};

TEST(QZClubEndToEndTest, SyncOpensTheSocketThenSearchLeaveAndJoinOverRest) {
    const std::string player = "5b1f0e6a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
    FixtureClubRest store;
    const std::string home = store.AddClub({"", "Home Club", "", "en", "GB", "HOMECLUB", 0, 0, 0, 10, 0, {}});
    const std::string open = store.AddClub({"", "Pit Crew", "", "en", "GB", "PITCREW1", 0, 0, 0, 20, 0, {}});
    store.AddMember(home, {player, "Me", 3, 30, true});
    store.AddMember(home, {"00000000-0000-4000-8000-000000000002", "Mate", 0, 12, false});

    ClubSocketFixture socket;
    socket.AcceptToken("tok");
    socket.SetSyncBody(store.SyncMessage(home, player).dump());
    // Each change of the store gives the player's club's Sync for the next open.
    store.onChange = [&](const std::string&) {
        if (auto club = store.ClubOf(player)) socket.SetSyncBody(store.SyncMessage(*club, player).dump());
    };

    Quarn::SocketNetwork::GameWebSocketSettings settings;
    settings.caFile = socket.CaFile();
    auto sockets = std::make_shared<Quarn::SocketNetwork::GameSocketManager>(settings);
    sockets->FillAvailableEndpoints(
        {{GameSocketEndpoint::Club, std::make_shared<FixedUrl>(socket.Url("/clubs/socket") +
                                                               "?Authorization=Bearer%20tok&Quarn-App-Version=1&Quarn-Data-Version=2")}});
    auto requests = std::make_shared<StoreRequests>(store, player);
    QZClubManagerServices services;
    services.playerId = [&] { return base::Guid::Parse(player); };
    ClubEvents events;
    auto manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, requests, services);
    manager->Init();

    auto run = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            sockets->Update(0.016f);
            manager->SocketNetworkUpdate(0.016f);
            socket.WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        return done();
    };
    auto subscribed = [&] {
        const auto channels = manager->Socket().ActiveChannels();
        return manager->UserClubSynced() && channels == std::vector<int32_t>{10000, 10001};
    };

    // The full sync's part: configuration, then club.
    auto config = std::make_shared<ClubsConfigObject>();
    config->clubMaxMembers = FixtureClubRest::kMaxMembers;
    manager->ReceiveClubsConfig(config);
    manager->ProcessClubServerResponse(base::ReadWire<QZClub>(store.ClubJson(home).dump(), "QZClub"));
    ASSERT_TRUE(run(subscribed));
    EXPECT_EQ(manager->UserClub()->ClubMembers().size(), 2u);
    EXPECT_EQ(manager->UserClub()->TotalPoints, 42);
    EXPECT_EQ(manager->UserClubMemberData()->Points, 30);

    // A search over REST: the player's own club is left out of the results.
    manager->RecommendedClubSearch();
    ASSERT_EQ(manager->GetNumSearchResults(), 1);
    EXPECT_EQ(manager->GetSearchResult(0)->ClubId.ToString(), open);

    // Leave (the club keeps its other member), then join the other club.
    events.Clear();
    manager->NetworkLeaveClub(nullptr, nullptr);
    EXPECT_FALSE(manager->IsUserInClub());
    ASSERT_TRUE(run([&] { return manager->SocketClosed() && manager->ReadyToConnect(); }));
    manager->NetworkJoinClub(base::Guid::Parse(open));
    ASSERT_TRUE(manager->IsUserInClub());
    EXPECT_EQ(manager->ClubId().ToString(), open);
    ASSERT_TRUE(run(subscribed));
    EXPECT_EQ(manager->UserClub()->ClubMembers().size(), 1u);
    // The club league the manager owns asks for its sync on the same road each time a club
    // arrives (this store does not serve it); the club's own requests come in order around it.
    std::vector<std::string> clubPaths;
    size_t leagueSyncs = 0;
    for (const std::string& path : requests->paths) {
        if (path == "api/game/clubs/player/sync") {
            ++leagueSyncs;
        } else {
            clubPaths.push_back(path);
        }
    }
    EXPECT_EQ(clubPaths, (std::vector<std::string>{"api/game/clubs/search", "api/game/clubs/leaveclub",
                                                    "api/game/clubs/joinclub"}));
    EXPECT_GE(leagueSyncs, 2u);
    const auto codes = events.Codes();
    for (ClubEventCode code : {ClubEventCode::Club_UserWillLeaveClub, ClubEventCode::Club_UserClubLeft,
                               ClubEventCode::Club_UserClubReceived, ClubEventCode::Club_UserClubJoined}) {
        EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<int64_t>(code)), codes.end()) << static_cast<int>(code);
    }
    manager->Dispose();
}

}  // namespace
