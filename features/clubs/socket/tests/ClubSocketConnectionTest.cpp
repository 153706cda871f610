// The club connection on a virtual frame clock, over a scripted socket and the real club
// message handler: connection attempts and their waits, channels, closes and lost connections.

#include "features/clubs/socket/ClubSocketConnection.h"
#include "features/clubs/socket/SocketLog.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace Quarn::SocketNetwork;
using namespace Quarn::Clubs;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventType;
using pitlune::EventValue;
using QZ::Clubs::GameSocketEndpoint;

using Quarn::SocketNetwork::scripted::Outcome;
using Quarn::SocketNetwork::scripted::ScriptedProvider;
using Quarn::SocketNetwork::scripted::ScriptedSocket;

// Drives a real connection frame by frame and notes each club event with the time of its frame.
// The router, the sockets and the factory are declared before the connection because it is built
// from them and destroyed before them. The synced flag belongs to the test: the connection reads
// it through one callback and clears it through another.
struct ClubSocketConnectionRig {
    EventRouter router;
    ScriptedProvider sockets;
    QZClubMessageHandlerFactory factory{router};
    bool inClub = true;
    bool synced = false;
    double now = 0.0;
    std::vector<std::pair<double, int64_t>> events;  // (time, club event)
    ClubSocketConnection connection{router, sockets, factory,
                                    ClubSocketConnection::Club{[] { return true; }, [this] { return inClub; },
                                                               [this] { return synced; }, [this] { synced = false; }},
                                    ClubSocketConnection::Settings{}};
    ClubSocketConnectionRig() {
        router.AddHandlerForType(EventRouter::Handler2([this](EventValue v, const EventParameter&) { events.emplace_back(now, v.Number()); }),
                                 EventType::Of<ClubEventCode>());
    }
    void Run(double seconds, float dt = 0.1f) {
        // The small margin keeps a rounding error from adding a frame at the end. Run(0.2) makes
        // two updates of 0.1 s.
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            // The clock moves before the update, so an event raised in the first frame is stamped
            // 0.1 and not 0.
            now += dt;
            connection.Update(dt);
        }
    }
    // Picks the times of one event code, in the order the events came.
    std::vector<double> TimesOf(ClubEventCode code) const {
        std::vector<double> times;
        for (const auto& [t, c] : events) {
            if (c == static_cast<int64_t>(code)) times.push_back(t);
        }
        return times;
    }
};

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops before the loop when the counts differ, as the loop would otherwise read past the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    // Within a few frames: each wait ends on the first frame at or after its end.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.45) << i;
}

// Each wait is twice the one before and starts when an attempt is refused: 0.1 + 3 = 3.1, + 6 =
// 9.1, + 12 = 21.1, and + 24 = 45.1, where the failure event comes instead of a fifth attempt.
TEST(ClubSocketConnectionTest, RefusedEveryTimeWaitsThreeSixTwelveTwentyFour) {
    ClubSocketConnectionRig rig;
    rig.sockets.outcome = Outcome::Refuse;
    rig.connection.OpenSocketConnection();
    rig.connection.OpenSocketConnection();  // one task only
    // Runs well past 45.1 s, so a further attempt or a second failure event would show in the
    // lists.
    rig.Run(60.0);
    ExpectTimes(rig.TimesOf(ClubEventCode::Network_ClubSocketAttemptingConnection), {0.1, 3.1, 9.1, 21.1});
    ExpectTimes(rig.TimesOf(ClubEventCode::Network_ClubSocketFailedToConnect), {45.1});
    EXPECT_FALSE(rig.connection.AttemptingConnection());
    // After giving up, the connection is ready again and a later open can start anew.
    EXPECT_TRUE(rig.connection.ReadyToConnect());
}

TEST(ClubSocketConnectionTest, HeldHandshakeFailsTheAttemptAtTheLimit) {
    ClubSocketConnectionRig rig;
    rig.sockets.outcome = Outcome::Hold;
    rig.connection.OpenSocketConnection();
    // Ends between the time limit of the first attempt, near 10.1 s, and the second attempt at
    // 13.1 s, so just one attempt may be seen.
    rig.Run(12.0);
    ExpectTimes(rig.TimesOf(ClubEventCode::Network_ClubSocketAttemptingConnection), {0.1});
    rig.Run(2.0);  // the attempt failed at 10 s; the next one comes 3 s later
    ExpectTimes(rig.TimesOf(ClubEventCode::Network_ClubSocketAttemptingConnection), {0.1, 13.1});
    // Long enough for the remaining attempts to run out: with 10 s for each and the same waits of
    // 3, 6, 12 and 24 s, the end falls near 85 s, inside the 134 s run in total.
    rig.Run(120.0);
    EXPECT_EQ(rig.TimesOf(ClubEventCode::Network_ClubSocketFailedToConnect).size(), 1u);
    EXPECT_FALSE(rig.connection.AttemptingConnection());
}

// A join made before the Sync is held back, then sent, and repeated as long as the server does not
// acknowledge it.
TEST(ClubSocketConnectionTest, JoinWaitsForTheSyncAndRepeatsWithoutAck) {
    ClubSocketConnectionRig rig;
    rig.connection.OpenSocketConnection();
    rig.Run(0.2);
    ASSERT_TRUE(rig.connection.SocketConnected());
    rig.connection.JoinChannel({10000, 10001});
    rig.connection.JoinChannel({10001});  // already joining: nothing more
    rig.Run(2.0);
    EXPECT_TRUE(rig.sockets.sent.empty());  // waiting for the Sync
    rig.synced = true;
    rig.Run(0.2);
    ASSERT_EQ(rig.sockets.sent.size(), 1u);
    // The whole text is compared, so the order of the keys matters too. The args list has one
    // empty string for each of the two channels.
    EXPECT_EQ(rig.sockets.sent[0],
              R"({"MessageId":0,"MessageType":10001,"Message":{"channelId":[10000,10001],"args":["",""]}})");
    rig.Run(10.0);
    EXPECT_EQ(rig.sockets.sent.size(), 3u);  // three sends, 3 s apart, then it gives up
    // Giving up on the sends does not clear the request: the channel still counts as joining and
    // not as active.
    EXPECT_TRUE(rig.connection.IsJoiningChannel(10000));
    EXPECT_FALSE(rig.connection.IsChannelActive(10000));
    // Each repeat takes a new envelope number, so the three sends carry 0, 1 and 2.
    EXPECT_EQ(nlohmann::json::parse(rig.sockets.sent[2])["MessageId"], 2);
}

TEST(ClubSocketConnectionTest, AcknowledgedJoinAndLeave) {
    ClubSocketConnectionRig rig;
    rig.synced = true;
    rig.connection.OpenSocketConnection();
    rig.Run(0.2);
    rig.connection.JoinChannel({10000, 10001});
    rig.Run(0.2);
    // The server's answer to a join is type 1003 with the channel numbers; it moves both channels
    // from joining to active.
    rig.sockets.current->Receive(
        R"({"MessageId":1,"LastControlMessageId":0,"MessageType":1003,"Message":{"channelId":[10000,10001]}})");
    // Longer than the 3 s between sends, so a count that stays at one shows that the
    // acknowledgement stopped the repeats.
    rig.Run(5.0);
    EXPECT_EQ(rig.sockets.sent.size(), 1u);
    EXPECT_EQ(rig.connection.ActiveChannels(), (std::vector<int32_t>{10000, 10001}));
    EXPECT_FALSE(rig.connection.IsJoiningChannel(10000));
    // Channel 0 was never joined, and the message sent below names only 10001.
    rig.connection.LeaveChannel({10001, 0});
    rig.Run(0.2);
    ASSERT_EQ(rig.sockets.sent.size(), 2u);
    EXPECT_EQ(rig.sockets.sent[1], R"({"MessageId":1,"MessageType":10002,"Message":{"channelId":[10001]}})");
    rig.sockets.current->Receive(
        R"({"MessageId":2,"LastControlMessageId":1,"MessageType":1004,"Message":{"channelId":[10001]}})");
    rig.Run(4.0);
    // Only the acknowledged channel is gone; 10000 remains active.
    EXPECT_EQ(rig.connection.ActiveChannels(), (std::vector<int32_t>{10000}));
    EXPECT_EQ(rig.sockets.sent.size(), 2u);
}

// Each row breaks an open connection in one way. It must come back only when auto reconnect is on
// and the break was a failed ping or an abnormal close; a normal close from the server is final.
// In every row the sync flag and the pending join are cleared.
TEST(ClubSocketConnectionTest, ClosesAndReconnects) {
    struct Case {
        const char* name;
        bool autoReconnect;
        bool lostPing;  // a failed liveness check, else a server close
        GameCloseStatusCode code;
        bool reopens;
    };
    // The code matters only in the rows that drop the socket; the lost ping rows do not use
    // theirs.
    const Case cases[] = {
        {"lost, auto reconnect", true, true, GameCloseStatusCode::Normal, true},
        {"lost, no auto reconnect", false, true, GameCloseStatusCode::Normal, false},
        {"abnormal close, auto reconnect", true, false, GameCloseStatusCode::Abnormal, true},
        {"normal close, auto reconnect", true, false, GameCloseStatusCode::Normal, false},
    };
    for (const auto& c : cases) {
        ClubSocketConnectionRig rig;
        rig.synced = true;
        rig.connection.AutoReconnect = c.autoReconnect;
        rig.connection.OpenSocketConnection();
        rig.Run(0.2);
        rig.connection.JoinChannel({10000});
        rig.Run(0.2);
        ASSERT_TRUE(rig.connection.SocketConnected()) << c.name;
        if (c.lostPing) {
            rig.sockets.current->FailPing();
        } else {
            rig.sockets.current->Drop(c.code, "server");
        }
        // Three frames are enough for the new socket, so a reconnect after a loss does not sit
        // through the 3 s wait that follows a refused attempt.
        rig.Run(0.3);
        EXPECT_EQ(rig.sockets.made, c.reopens ? 2 : 1) << c.name;
        EXPECT_EQ(rig.connection.SocketConnected(), c.reopens) << c.name;
        EXPECT_FALSE(rig.synced) << c.name;  // cleared by the close
        EXPECT_FALSE(rig.connection.IsJoiningChannel(10000)) << c.name;
        if (c.reopens) {
            // The envelope numbers go on across connections.
            rig.synced = true;
            rig.connection.JoinChannel({10000});
            rig.Run(0.2);
            // The join before the break took number 0, so this one is 1. The sent list belongs to
            // the provider and holds the messages of both sockets, which is why the last entry is
            // read.
            EXPECT_EQ(nlohmann::json::parse(rig.sockets.sent.back())["MessageId"], 1) << c.name;
        }
    }
}

// Without a club the opening ends in one failure event within two frames, with no socket requested
// and none of the waits between attempts.
TEST(ClubSocketConnectionTest, NothingWithoutAClub) {
    ClubSocketConnectionRig rig;
    rig.inClub = false;
    rig.connection.OpenSocketConnection();
    rig.Run(0.2);
    EXPECT_EQ(rig.sockets.made, 0);
    EXPECT_EQ(rig.TimesOf(ClubEventCode::Network_ClubSocketFailedToConnect).size(), 1u);
    // Sending while there is no socket must neither crash nor leave a message in the list.
    rig.connection.SendSocketMessage(ClubSendMessageType::ChannelSubscribe, pitlune::Payload::object());
    EXPECT_TRUE(rig.sockets.sent.empty());
}

}  // namespace
