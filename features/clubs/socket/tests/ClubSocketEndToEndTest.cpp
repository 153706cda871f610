// The club socket end to end: the socket manager makes the socket for the club endpoint, the
// fixture sends the Sync on open, the club handler routes it with its members' points and
// states, and a channel subscription is acknowledged.

#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace Quarn::SocketNetwork;
using namespace Quarn::Clubs;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventType;
using pitlune::EventValue;
using pitlune::testing::ClubSocketFixture;
using QZ::Clubs::GameSocketEndpoint;

// One test takes a single connection from connecting to closing, and each stage relies on the one
// before it. The router callback appends each club event with its payload to one list, which is
// never cleared. The `run` loop plays the game's frames, updating the manager and then letting the
// handler process its queues, until the list holds the awaited code. The checks then read the
// payloads back out of that list.
class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// The members' points add up to the club's (250 + 120 = 370), and onlineState comes once as a
// number and once as a string, so both forms are parsed.
const char* const kSync =
    R"({"clubsConfig":{"clubMaxMembers":30},"club":{"clubId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"Apex"},)"
    R"("clubPlayerData":{"clubPoints":370},)"
    R"("clubMembers":[{"quarnId":"00000000-0000-0000-0000-000000000001","displayName":"A","clubPoints":250,"onlineState":1},)"
    R"({"quarnId":"00000000-0000-0000-0000-000000000002","displayName":"B","clubPoints":120,"onlineState":"offline"}],)"
    R"("memberStatus":[],"clubLeaderboard":[]})";

TEST(ClubSocketEndToEndTest, SyncAndChannels) {
    ClubSocketFixture fixture;
    fixture.AcceptToken("tok");
    // Set before connecting, because the fixture sends this body as soon as the socket opens.
    fixture.SetSyncBody(kSync);
    EventRouter router;
    std::vector<std::pair<int64_t, EventParameter>> events;
    // The callback holds `events` by reference. The manager, handler and socket are declared
    // later, so they are destroyed before the list.
    router.AddHandlerForType(EventRouter::Handler2([&](EventValue v, const EventParameter& p) { events.emplace_back(v.Number(), p); }),
                             EventType::Of<ClubEventCode>());
    // Searches the whole history, so a code seen once stays true; a wait only means something for
    // a code that has not occurred yet.
    auto has = [&](ClubEventCode code) {
        for (const auto& e : events) {
            if (e.first == static_cast<int64_t>(code)) return true;
        }
        return false;
    };

    GameWebSocketSettings settings;
    settings.caFile = fixture.CaFile();
    GameSocketManager manager(settings);
    manager.FillAvailableEndpoints(
        {{GameSocketEndpoint::Club, std::make_shared<FixedUrl>(fixture.Url("/clubs/socket") +
                                                               "?Authorization=Bearer%20tok&Quarn-App-Version=1&Quarn-Data-Version=2")}});
    EXPECT_FALSE(manager.GetSocket(GameSocketEndpoint::ClubChat, nullptr));  // no details
    auto handler = QZClubMessageHandlerFactory(router).CreateMessageHandler();
    auto socket = manager.GetSocket(GameSocketEndpoint::Club, handler);
    ASSERT_TRUE(socket);
    EXPECT_FALSE(manager.GetSocket(GameSocketEndpoint::Club, handler));  // in use

    // The inner wait's condition is always false, so it just paces frames about 2 ms apart. Five
    // real seconds thus allow at most some 2500 frames, or 40 s of frame time.
    auto run = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            manager.Update(0.016f);
            handler->Process();
            fixture.WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        return done();
    };
    socket->ConnectAsync();
    ASSERT_TRUE(run([&] { return has(ClubEventCode::Network_ReceivedUserClubSync) && has(ClubEventCode::Network_ClubSocketOpen); }));
    std::shared_ptr<QZ::Clubs::QZClubSyncMessage> sync;
    for (const auto& e : events) {
        if (e.first == static_cast<int64_t>(ClubEventCode::Network_ReceivedUserClubSync)) {
            // The cast must name the exact payload type, shared_ptr included, or it throws. With
            // several Syncs the last one wins.
            sync = std::any_cast<std::shared_ptr<QZ::Clubs::QZClubSyncMessage>>(e.second);
        }
    }
    ASSERT_TRUE(sync && sync->club && sync->clubMembers);
    EXPECT_EQ(sync->club->name, "Apex");
    EXPECT_EQ(sync->clubPlayerData->clubPoints, 370);
    ASSERT_EQ(sync->clubMembers->size(), 2u);
    EXPECT_EQ((*sync->clubMembers)[0]->clubPoints, 250);
    EXPECT_EQ((*sync->clubMembers)[0]->onlineState, Quarn::Clubs::DTOs::ClubMemberOnlineStateObject::Online);
    EXPECT_EQ((*sync->clubMembers)[1]->onlineState, Quarn::Clubs::DTOs::ClubMemberOnlineStateObject::Offline);

    socket->SendText("ChannelSubscribe",
                     R"({"MessageId":0,"MessageType":10001,"Message":{"channelId":[10000,10001],"args":["",""]}})");
    ASSERT_TRUE(run([&] { return has(ClubEventCode::Network_ClubSocketChannelJoined); }));
    for (const auto& e : events) {
        if (e.first != static_cast<int64_t>(ClubEventCode::Network_ClubSocketChannelJoined)) continue;
        const auto channels = std::any_cast<std::optional<std::vector<ClubSocketChannel>>>(e.second);
        // Ids 10000 and 10001 come back as these two channels, in the order requested.
        EXPECT_EQ(*channels, (std::vector<ClubSocketChannel>{ClubSocketChannel::MemberStatus, ClubSocketChannel::ClubLeaderboard}));
    }

    // The id is member B's from the Sync.
    fixture.PushControl(1010, R"({"quarnId":"00000000-0000-0000-0000-000000000002"})");
    ASSERT_TRUE(run([&] { return has(ClubEventCode::Network_ReceivedMemberLeaveClub); }));

    socket->Close();
    ASSERT_TRUE(run([&] { return has(ClubEventCode::Network_ClubSocketClosed); }));
    manager.RemoveSocket(GameSocketEndpoint::Club);
    // The endpoint refused a second socket while in use; after the removal it gives one again.
    EXPECT_TRUE(manager.GetSocket(GameSocketEndpoint::Club, QZClubMessageHandlerFactory(router).CreateMessageHandler()));
}

}  // namespace
