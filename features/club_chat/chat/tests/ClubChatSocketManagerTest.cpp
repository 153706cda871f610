// The chat socket on a virtual clock over a scripted socket and the real chat message handler:
// connection tries and their waits, a stalled handshake, reconnection after a loss, the
// keep-alive, the envelopes byte for byte, the close codes and the inbound dispatch.

#include "engine/testing/TestWorld.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/socket/SocketLog.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::EventRouter;

// Wires one manager to a scripted socket, two clocks moved by hand and a recording logger. The
// real-time callback reads realNow through this, so a rig must stay where it was built. The
// manager is declared last and therefore destroyed first, while the objects handed to it at
// creation still exist; anything new that it uses belongs above it.
struct ClubChatSocketManagerRig {
    ScriptedProvider sockets;
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    IdleScheduler scheduler;
    SetClock clock;
    double realNow = 0.0;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    ChatEvents chatEvents;
    std::vector<std::pair<double, int64_t>> timeline;  // (real time, chat event)
    std::unique_ptr<ClubChatSocketManager> manager;

    explicit ClubChatSocketManagerRig(ClubChatSocketManager::Settings settings = {}) {
        manager = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, sockets, QZ::Clubs::GameSocketEndpoint::ClubChat, scheduler, clock, [this] { return realNow; },
            logger, settings);
    }
    // Both clocks move before each Update, so an event raised in a step is stamped with that
    // step's end, up to one dt late. Events raised between two calls of Run get no timeline entry.
    // The 1e-9 absorbs rounding: ten additions of 0.1 give slightly less than 1.0, so Run(1.0)
    // would otherwise take an eleventh step.
    void Run(double seconds, double dt = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            realNow += dt;
            clock.now += base::TimeSpan::FromSeconds(dt);
            const std::size_t before = chatEvents.events.size();
            manager->Update();
            for (std::size_t i = before; i < chatEvents.events.size(); ++i) timeline.emplace_back(realNow, chatEvents.events[i].code);
        }
    }
    std::vector<double> TimesOf(ChatEventCode code) const {
        std::vector<double> times;
        for (const auto& [t, c] : timeline) {
            if (c == static_cast<int64_t>(code)) times.push_back(t);
        }
        return times;
    }
};

// The size check leaves only this helper when it fails, not the calling test, but it keeps the
// loop from indexing past the shorter list. The tolerance of 0.25 s covers two steps of 0.1 s plus
// rounding.
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.25) << i;
}

// The tries start at about 0, 3, 9 and 21 s. The fourth failure is followed by its own wait of 24
// s, so the final event comes at 3 + 6 + 12 + 24 = 45 s and not right after the last refusal. A
// second run started by the repeated open would show up as more than four sockets.
TEST(ClubChatSocketManagerTest, FourRefusedTriesWaitThreeSixTwelveTwentyFourThenFail) {
    ClubChatSocketManagerRig rig;
    rig.sockets.outcome = Outcome::Refuse;
    rig.manager->AutoReconnect = false;
    rig.manager->OpenSocketConnection();
    rig.manager->OpenSocketConnection();  // one run of tries only
    rig.Run(50.0);
    EXPECT_EQ(rig.sockets.made, 4);
    ExpectTimes(rig.TimesOf(ChatEventCode::Network_ChatSocketFailedToConnect), {45.0});
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(rig.logger->Has("Socket connection attempt #" + std::to_string(i) + " failed"));
    EXPECT_TRUE(rig.logger->Has("Trying again in 24 secs"));
    EXPECT_TRUE(rig.logger->Has("Socket connection attempt failed 4 times. Giving up."));
    const auto* failed = rig.chatEvents.Last(ChatEventCode::Network_ChatSocketFailedToConnect);
    ASSERT_NE(failed, nullptr);
    // The payload is a list of std::any, and any_cast matches the stored type exactly: the text
    // must be held as std::string and the code as int, or the cast throws.
    const auto& args = std::any_cast<const std::vector<std::any>&>(failed->payload);
    EXPECT_EQ(std::any_cast<std::string>(args[0]), "Failed to connect to chat...");
    EXPECT_EQ(std::any_cast<int>(args[1]), 404);
    EXPECT_FALSE(rig.manager->AttemptingConnection());
}

TEST(ClubChatSocketManagerTest, AStalledHandshakeFailsItsTryAtTheLimit) {
    ClubChatSocketManagerRig rig;
    rig.sockets.outcome = Outcome::Hold;
    rig.manager->OpenSocketConnection();
    rig.Run(9.5);
    EXPECT_EQ(rig.sockets.made, 1);
    rig.Run(4.0);  // failed at 10 s, the next try 3 s later
    EXPECT_EQ(rig.sockets.made, 2);
    // The second socket was made at about 13 s under Hold, so it still stalls and fails at about
    // 23 s. The wait of 6 s puts the third try near 29 s, inside this run, which ends at 33.5 s.
    rig.sockets.outcome = Outcome::Open;
    rig.Run(20.0);  // the third try (after 6 s more) opens
    EXPECT_TRUE(rig.manager->SocketConnected());
    EXPECT_FALSE(rig.manager->AttemptingConnection());
    EXPECT_EQ(rig.chatEvents.Count(ChatEventCode::Network_ChatSocketFailedToConnect), 0);
}

// The refused sends, one before the first open and one after the close, must not use up a number:
// the envelopes that go out are numbered 1, 2 and 3 although five sends are made. The counter also
// survives the close and the second open.
TEST(ClubChatSocketManagerTest, EnvelopesCountFromOneAcrossReconnectionsAndNoneGoOutWhileClosed) {
    ClubChatSocketManagerRig rig;
    EXPECT_FALSE(rig.manager->SendSocketMessage(10001, {{"Content", "early"}, {"MessageType", 0}}));
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    ASSERT_TRUE(rig.manager->SocketConnected());
    ChatPayload text = ChatPayload::object();
    text["Content"] = "hi \"all\"";
    text["MessageType"] = 0;
    EXPECT_TRUE(rig.manager->SendSocketMessage(10001, text));
    ChatPayload emote = ChatPayload::object();
    emote["Content"] = "30";
    emote["MessageType"] = 1;
    rig.manager->SendSocketMessage(10001, emote);
    rig.manager->CloseSocketConnection();
    rig.Run(0.1);
    EXPECT_FALSE(rig.manager->SendSocketMessage(10001, text));
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    rig.manager->SendSocketMessage(0, ChatPayload::object());
    // Compares whole strings, so key order, the escaped quotes and the empty object of a message
    // without content are all fixed here. The outer MessageType is the envelope's and the inner
    // one belongs to the chat payload.
    EXPECT_EQ(rig.sockets.sent,
              (std::vector<std::string>{
                  R"({"MessageId":1,"MessageType":10001,"Message":{"Content":"hi \"all\"","MessageType":0}})",
                  R"({"MessageId":2,"MessageType":10001,"Message":{"Content":"30","MessageType":1}})",
                  R"({"MessageId":3,"MessageType":0,"Message":{}})"}));
}

// The run steps around the 50 s limit: 49.9 s after the start nothing has gone out, and at 50.2 s
// one keep-alive has. It takes its MessageId from the same counter as other envelopes, hence the
// 1.
TEST(ClubChatSocketManagerTest, KeepAliveFiftySecondsAfterTheLastMessageAndOneUntilAReply) {
    ClubChatSocketManagerRig rig;
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    rig.Run(49.8);
    EXPECT_TRUE(rig.sockets.sent.empty());
    rig.Run(0.3);
    ASSERT_EQ(rig.sockets.sent.size(), 1u);
    EXPECT_EQ(rig.sockets.sent[0], R"({"MessageId":1,"MessageType":0,"Message":{}})");
    rig.Run(120.0);
    EXPECT_EQ(rig.sockets.sent.size(), 1u);  // none again before a message arrives
    // An inbound message does two things here: it allows another keep-alive and restarts the 50 s
    // count. Although 120 s have already passed, the next one goes out only between 49.8 and 50.1
    // s after this call.
    rig.manager->OnSocketMessageReceived();
    rig.Run(49.8);
    EXPECT_EQ(rig.sockets.sent.size(), 1u);
    rig.Run(0.3);
    EXPECT_EQ(rig.sockets.sent.size(), 2u);
}

// Each reconnect succeeds and still counts towards the four, because opening a socket does not
// clear the count; only the inbound message further down is followed by another automatic
// reconnect. The hook has to open the connection itself, as it does here.
TEST(ClubChatSocketManagerTest, ALostConnectionReconnectsThroughTheHookAtMostFourTimesInARow) {
    ClubChatSocketManagerRig rig;
    int hookCalls = 0;
    rig.manager->SetReconnectHook([&] {
        ++hookCalls;
        rig.manager->OpenSocketConnection();
    });
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    for (int i = 0; i < 5; ++i) {  // four reconnects, then the fifth loss stays closed
        ASSERT_TRUE(rig.sockets.current) << i;
        rig.sockets.current->FailPing();
        // Two steps are enough, so a reconnect after a loss does not sit through the 3 s wait that
        // follows a failed try.
        rig.Run(0.2);
    }
    EXPECT_EQ(hookCalls, 4);
    EXPECT_FALSE(rig.manager->SocketConnected());
    EXPECT_TRUE(rig.logger->Has("Not reconnecting"));

    // A message resets the count.
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    rig.manager->OnSocketMessageReceived();
    rig.sockets.current->Drop(GameCloseStatusCode::Abnormal, "gone");
    rig.Run(0.2);
    EXPECT_EQ(hookCalls, 5);
    EXPECT_TRUE(rig.manager->SocketConnected());
}

struct CloseCase {
    GameCloseStatusCode code;
    bool reconnects;
};

// No hook is set, so these reconnects are the manager's own, with AutoReconnect left at its
// default. A fresh rig for each case keeps the reconnect count and the number of sockets made from
// carrying over: 2 sockets mean a reconnect, 1 means the close was final.
TEST(ClubChatSocketManagerTest, ClosesOtherThanNormalAndPolicyReconnect) {
    for (const CloseCase c : {CloseCase{GameCloseStatusCode::Normal, false}, CloseCase{GameCloseStatusCode::PolicyViolation, false},
                              CloseCase{GameCloseStatusCode::Abnormal, true}, CloseCase{GameCloseStatusCode::Away, true}}) {
        ClubChatSocketManagerRig rig;
        rig.manager->OpenSocketConnection();
        rig.Run(0.1);
        rig.sockets.current->Drop(c.code, "bye");
        rig.Run(0.2);
        EXPECT_EQ(rig.manager->SocketConnected(), c.reconnects) << static_cast<int>(c.code);
        EXPECT_EQ(rig.sockets.made, c.reconnects ? 2 : 1);
    }
}

// The date in the close reason has no zone and must be read as UTC; reading it as local time would
// shift the end of the ban by the machine's offset. The single socket made shows that the ban also
// stops reconnection.
TEST(ClubChatSocketManagerTest, PolicyCloseWithABlockedDateRoutesTheBanInUtc) {
    ClubChatSocketManagerRig rig;
    rig.manager->OpenSocketConnection();
    rig.Run(0.1);
    rig.sockets.current->Drop(GameCloseStatusCode::PolicyViolation, R"({"Blocked":"2030-01-01T00:00:00"})");
    rig.Run(0.1);
    const auto* blocked = rig.chatEvents.Last(ChatEventCode::Network_ChatSocketBlocked);
    ASSERT_NE(blocked, nullptr);
    const auto until = std::any_cast<base::DateTime>(blocked->payload);
    EXPECT_EQ(until, base::DateTime(2030, 1, 1, 0, 0, 0, base::DateTimeKind::Utc));
    EXPECT_EQ(until.Kind(), base::DateTimeKind::Utc);
    EXPECT_EQ(rig.sockets.made, 1);

    // An explicit offset is converted: 02:00 at +02:00 is 00:00 UTC, the same ticks as the date
    // above.
    EXPECT_EQ(ParseBlockedReason(R"({"Blocked":"2030-01-01T02:00:00+02:00"})")->Ticks(), until.Ticks());
    // Text that is not JSON, an object without the key, a value of the wrong type, an unreadable
    // date and an array all give no result instead of throwing.
    for (const char* reason : {"banned", "", "{}", R"({"Blocked":5})", R"({"Blocked":"soon"})", "[1,2]"}) {
        EXPECT_FALSE(ParseBlockedReason(reason)) << reason;
    }
}

// Drives the handler without a manager. The handler routes to the global router, where ChatEvents
// picks the events up, so the counts show what was routed while the return value shows whether the
// envelope was accepted.
TEST(ClubChatSocketManagerTest, InboundEnvelopesRouteTheirRecordsAndUnknownTypesAnswerFalse) {
    ChatEvents events;
    ClubChatMessageHandler handler(EventRouter::Global());
    auto envelope = [](const std::string& text) { return *CreateMessagingContainer(text); };
    EXPECT_TRUE(handler.TryProcessMessage(envelope(
        R"({"MessageId":1,"MessageType":1000,"Message":{"Message":{"MessageId":"6f1c2b9e-1111-4a2b-9c3d-000000000001","Content":"hi","ClubChatMessageType":0,"MessageTime":"2026-01-01T10:00:00Z"}}})")));
    ASSERT_EQ(events.Count(ChatEventCode::Network_ReceivedChatMessage), 1);
    const auto chat = std::any_cast<std::shared_ptr<ChatMessage>>(events.Last(ChatEventCode::Network_ReceivedChatMessage)->payload);
    EXPECT_EQ(chat->Message->Content, "hi");

    // A null Message is accepted but routes nothing, so the count stays at 1, whereas an envelope
    // with no Message key at all answers false.
    EXPECT_TRUE(handler.TryProcessMessage(envelope(R"({"MessageId":2,"MessageType":1000,"Message":null})")));
    EXPECT_EQ(events.Count(ChatEventCode::Network_ReceivedChatMessage), 1);
    EXPECT_FALSE(handler.TryProcessMessage(envelope(R"({"MessageId":3,"MessageType":1000})")));
    EXPECT_FALSE(handler.TryProcessMessage(envelope(R"({"MessageId":4,"MessageType":1,"Message":{}})")));
    EXPECT_FALSE(handler.TryProcessMessage(envelope(R"({"MessageId":5,"MessageType":42,"Message":{}})")));
    // A known type whose body does not fit its record, here a number in place of the list of logs,
    // answers false just like an unknown type.
    EXPECT_FALSE(handler.TryProcessMessage(envelope(R"({"MessageId":6,"MessageType":1001,"Message":{"Message":{"Logs":7}}})")));
    EXPECT_TRUE(handler.TryProcessMessage(envelope(R"({"MessageId":7,"MessageType":0,"Message":{}})")));
    EXPECT_EQ(events.Count(ChatEventCode::Network_ReceivedKeepAliveMessage), 1);
    EXPECT_TRUE(handler.TryProcessMessage(envelope(R"({"MessageId":8,"MessageType":2,"Message":{"Message":"bad","ClientMessageId":12}})")));
    EXPECT_EQ(events.Count(ChatEventCode::Network_ReceivedBadClientRequestMessage), 1);
}

TEST(ClubChatSocketManagerTest, PayloadsReachTheLogOnlyAsDebugLines) {
    std::vector<std::pair<SocketLogLevel, std::string>> lines;
    // The sink writes into a local vector and is installed process-wide, so the previous one must
    // be put back before the test ends, as must the debug switch.
    auto previous = SocketLog::SetSink([&](SocketLogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    const bool debug = SocketLog::DebugLines();
    ClubChatMessageHandler handler(EventRouter::Global());
    // Both directions matter: with debug lines off the word from the payload may appear in no
    // line, and with them on it must appear, each time at Debug level.
    for (const bool on : {false, true}) {
        SocketLog::SetDebugLines(on);
        lines.clear();
        handler.TryProcessMessage(*CreateMessagingContainer(R"({"MessageId":1,"MessageType":0,"Message":{"secret":"text"}})"));
        bool payloadLogged = false;
        for (const auto& [level, line] : lines) {
            if (line.find("secret") == std::string::npos) continue;
            payloadLogged = true;
            EXPECT_EQ(level, SocketLogLevel::Debug);
        }
        EXPECT_EQ(payloadLogged, on);
    }
    SocketLog::SetDebugLines(debug);
    SocketLog::SetSink(previous);
}

// The update routine on the process-wide runner pumps the socket once per frame until disposed.
TEST(ClubChatSocketManagerTest, TheUpdateRoutineRunsEveryFrameUntilDisposed) {
    // Here frames of the world drive the manager through the real scheduler, and nothing calls
    // Update by hand. Real time stands still at 0, so no wait or keep-alive can come due and
    // disturb the counts.
    kiln::testing::TestWorld world;
    ScriptedProvider sockets;
    ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    pitlune::QZCoroutineScheduler scheduler;
    SetClock clock;
    ChatEvents events;
    auto manager = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
        factory, sockets, QZ::Clubs::GameSocketEndpoint::ClubChat, scheduler, clock, [] { return 0.0; },
        std::make_shared<RecordingLogger>(), ClubChatSocketManager::Settings{});
    manager->StartUpdateRoutine();
    manager->OpenSocketConnection();
    world.RunFrames(2);
    EXPECT_EQ(events.Count(ChatEventCode::Network_ChatSocketOpen), 1);
    sockets.current->Receive(R"({"MessageId":1,"MessageType":0,"Message":{}})");
    world.RunFrames(2);
    EXPECT_EQ(events.Count(ChatEventCode::Network_ReceivedKeepAliveMessage), 1);
    manager->Dispose();
    // The scripted socket can still be given a message after Dispose, but no routine is left to
    // pump it, so the count stays at 1.
    sockets.current->Receive(R"({"MessageId":2,"MessageType":0,"Message":{}})");
    world.RunFrames(2);
    EXPECT_EQ(events.Count(ChatEventCode::Network_ReceivedKeepAliveMessage), 1);
    // The runner is shared by the whole process; stopping its coroutines keeps leftovers out of
    // the tests that follow.
    pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

}  // namespace
