/*
 * Drives a MessageHandler by hand, with a fake socket, a settable clock and explicit frames, and
 * checks what comes out and in which order. Received messages and socket callbacks go into the
 * handler, Process releases them on the calling thread, and RecordingHandler notes them in seen.
 * Requests for lost messages go out through FakeSocket, which keeps them for comparison. Tests
 * that replace the log sink or the debug flag put the old value back, since both outlive a single
 * test. The last test feeds the handler from two threads while a third drains it.
 */
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/SocketHandlers.h"
#include "features/clubs/socket/SocketLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quarn::SocketNetwork;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventType;
using pitlune::EventValue;

// Reports itself connected and without error at all times, and its connect and close calls do
// nothing, so a loss seen in a test comes from the handler or from a callback the test makes
// itself.
class FakeSocket : public IGameSocket {
public:
    GameSocketState State() const override { return GameSocketState::CONNECTED; }
    bool HasError() const override { return false; }
    void Connect() override {}
    void ConnectAsync() override {}
    void Close() override {}
    void CloseAsync() override {}
    // The type arrives as a view that may not outlive the call, so it is copied into a string.
    // Both lists grow together: types[i] belongs to sent[i].
    void SendText(std::string_view messageType, std::string data) override {
        types.emplace_back(messageType);
        sent.push_back(std::move(data));
    }
    std::vector<std::string> types;
    std::vector<std::string> sent;
};

// Records what reaches the main thread, in order.
class RecordingHandler : public MessageHandler {
public:
    using MessageHandler::MessageHandler;
    std::vector<std::string> seen;

protected:
    bool TryProcessMessage(const MessagingContainer& message) override {
        seen.push_back(std::to_string(message.messageId));
        return true;
    }
    void OnSyncedOpen(IGameSocket&) override { seen.emplace_back("open"); }
    // The base version still runs after the note, unlike in OnSyncedOpen, which replaces it
    // entirely.
    void OnSyncedConnectionFail(IGameSocket& socket) override {
        seen.emplace_back("lost");
        MessageHandler::OnSyncedConnectionFail(socket);
    }
};

// A last id of 0 or more makes a control message. It names the control message before this one,
// which is how a gap shows: Control(42, 41) arriving after 40 means that 41 is lost.
MessagingContainer Control(int64_t id, int64_t last) { return MessagingContainer{id, last, 1001, std::nullopt}; }
// The -1 puts the message outside the control chain: it reveals no gap itself, but is held behind
// an open one.
MessagingContainer Plain(int64_t id) { return MessagingContainer{id, -1, 1001, std::nullopt}; }

// The handler gets a reference to router and a clock that captures this. The router must therefore
// be declared before the handler, and a rig must not be copied or moved.
struct MessageHandlerRig {
    EventRouter router;
    // Tests set the time by hand, so timeouts need no waiting. It has no lock; the threaded test
    // leaves it unchanged.
    double now = 0.0;
    FakeSocket socket;
    std::shared_ptr<RecordingHandler> handler;
    explicit MessageHandlerRig(MessageHandlerSettings settings = {})
        : handler(std::make_shared<RecordingHandler>(router, settings, [this] { return now; })) {}
    void Receive(MessagingContainer m) { handler->OnMessageReceived(socket, std::move(m)); }
    // Runs one Process and empties seen afterwards, so each result holds just what was released
    // since the previous frame.
    std::vector<std::string> Frame() {
        handler->Process();
        auto seen = handler->seen;
        handler->seen.clear();
        return seen;
    }
};

using Seen = std::vector<std::string>;

TEST(MessageHandlerTest, EnvelopeReading) {
    struct Case {
        const char* text;
        bool ok;
        int64_t id;
        int64_t last;
        int32_t type;
        const char* body;  // nullptr: no body
    };
    // A missing LastControlMessageId reads as -1 and makes a plain message, while 0 still counts
    // as control. An explicit null body is present with the text "null", unlike a missing one. Ids
    // and types must be whole numbers in range: 4294967296 is 2^32, which would wrap to 0 in an
    // int32_t, so it is refused.
    const Case cases[] = {
        {R"({"MessageId":7,"LastControlMessageId":6,"MessageType":1000,"Message":{"a":"2025-01-01T00:00:00Z"}})", true, 7,
         6, 1000, R"({"a":"2025-01-01T00:00:00Z"})"},
        {R"({"MessageType":1001,"MessageId":8})", true, 8, -1, 1001, nullptr},
        {R"({"MessageId":9,"MessageType":1002,"Message":null,"LastControlMessageId":0,"x":1})", true, 9, 0, 1002, "null"},
        {R"({"MessageType":1001})", false, 0, 0, 0, nullptr},
        {R"({"MessageId":"8","MessageType":1001})", false, 0, 0, 0, nullptr},
        {R"({"MessageId":8,"MessageType":1.5})", false, 0, 0, 0, nullptr},
        {R"({"MessageId":8,"MessageType":4294967296})", false, 0, 0, 0, nullptr},
        {R"([1,2])", false, 0, 0, 0, nullptr},
        {R"({"MessageId":8,)", false, 0, 0, 0, nullptr},
        {R"({"messageid":8,"MessageType":1})", false, 0, 0, 0, nullptr},  // keys are exact
    };
    for (const auto& c : cases) {
        const auto container = CreateMessagingContainer(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference the container.
        ASSERT_EQ(container.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(container->messageId, c.id) << c.text;
        EXPECT_EQ(container->lastControlMessageId, c.last) << c.text;
        EXPECT_EQ(container->messageType, c.type) << c.text;
        EXPECT_EQ(container->IsControlMessage(), c.last >= 0) << c.text;
        if (c.body) {
            ASSERT_TRUE(container->messageJToken) << c.text;
            EXPECT_EQ(container->messageJToken->Text(), c.body);
        } else {
            EXPECT_FALSE(container->messageJToken) << c.text;
        }
    }
    EXPECT_EQ(ReplayRequestText(41), R"({"MessageId":-1,"MessageType":10000,"Message":{"id":41}})");
}

TEST(MessageHandlerTest, GapTable) {
    struct Step {
        bool control;
        int64_t id;
        int64_t last;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Seen processed;
        std::vector<int64_t> replays;
    };
    // In "one lost", 42 names 41 while 40 was the last one seen, so 41 is requested and 42, 43 and
    // 100 wait. When 41 arrives it goes first and the held ones follow in order. In "repeated",
    // ids already taken are dropped without a request. Plain messages keep their arrival order, so
    // 5 comes before 3.
    const Case cases[] = {
        {"one lost", {{true, 40, 0}, {true, 42, 41}, {true, 43, 42}, {false, 100, -1}, {true, 41, 40}},
         {"40", "41", "42", "43", "100"}, {41}},
        // The awaited message is checked too: its own predecessor is asked for and it heads the held ones.
        {"two lost", {{true, 40, 0}, {true, 43, 42}, {true, 42, 41}, {true, 41, 40}}, {"40", "41", "42", "43"}, {42, 41}},
        {"repeated", {{true, 40, 0}, {true, 41, 40}, {true, 41, 40}, {true, 40, 0}, {true, 42, 41}},
         {"40", "41", "42"}, {}},
        {"no last control id", {{false, 5, -1}, {false, 3, -1}, {true, 6, 0}}, {"5", "3", "6"}, {}},
        {"first with 0", {{true, 12, 0}, {true, 13, 12}}, {"12", "13"}, {}},
        {"first with 5", {{true, 6, 5}, {false, 7, -1}, {true, 5, 0}}, {"5", "6", "7"}, {5}},
        {"further control messages ask once", {{true, 1, 0}, {true, 3, 2}, {true, 4, 3}, {true, 5, 4}, {true, 2, 1}},
         {"1", "2", "3", "4", "5"}, {2}},
    };
    for (const auto& c : cases) {
        MessageHandlerRig rig;
        // All steps arrive before the single frame, so the expected list shows the order of
        // release and not of arrival.
        for (const auto& s : c.steps) rig.Receive(s.control ? Control(s.id, s.last) : Plain(s.id));
        EXPECT_EQ(rig.Frame(), c.processed) << c.name;
        std::vector<std::string> expected;
        for (const auto id : c.replays) expected.push_back(ReplayRequestText(id));
        EXPECT_EQ(rig.socket.sent, expected) << c.name;
        for (const auto& type : rig.socket.types) EXPECT_EQ(type, "ReplayMessage");
        // Every row ends with its gaps closed, so the handler must be back in its normal state.
        EXPECT_EQ(rig.handler->HandlerState(), MessageHandler::State::Normal) << c.name;
    }
}

TEST(MessageHandlerTest, ReplayNeverAnsweredLosesTheConnection) {
    MessageHandlerRig rig;
    int connectionFails = 0;
    rig.router.AddHandlerForValues(EventRouter::Handler0([&] { ++connectionFails; }),
                                   {EventValue(SocketEventCode::Network_SocketConnectionFail)});
    rig.Receive(Control(40, 0));
    // Opens the gap at time 0.0: 41 is missing, so 42 and the plain 50 after it are the two held
    // messages counted below.
    rig.Receive(Control(42, 41));
    rig.Receive(Plain(50));
    EXPECT_EQ(rig.Frame(), Seen{"40"});
    rig.now = 9.9;
    EXPECT_EQ(rig.Frame(), Seen{});
    EXPECT_EQ(rig.handler->HeldCount(), 2u);
    // The limit is inclusive: at 9.9 the handler still waits, at exactly 10.0 it gives up, reports
    // the loss once and drops what it held.
    rig.now = 10.0;
    EXPECT_EQ(rig.Frame(), Seen{"lost"});
    EXPECT_EQ(connectionFails, 1);
    EXPECT_EQ(rig.handler->HeldCount(), 0u);
    // Nothing more is taken on this connection; the next one gets a new handler and a Sync.
    rig.Receive(Control(41, 40));
    // Well past a second waiting period, to show that the loss is not reported again.
    rig.now = 30.0;
    EXPECT_EQ(rig.Frame(), Seen{});
    EXPECT_EQ(connectionFails, 1);
}

TEST(MessageHandlerTest, HeldMessagesAreBounded) {
    // Allows three held messages. 3, 100 and 101 fill that limit without a loss, and one more ends
    // the connection although the clock has not moved.
    MessageHandlerRig rig(MessageHandlerSettings{10.0, 3});
    rig.Receive(Control(1, 0));
    rig.Receive(Control(3, 2));
    rig.Receive(Plain(100));
    rig.Receive(Plain(101));
    EXPECT_EQ(rig.Frame(), Seen{"1"});
    rig.Receive(Plain(102));  // the fourth held message
    EXPECT_EQ(rig.Frame(), Seen{"lost"});
}

TEST(MessageHandlerTest, MessagesBeforeCallbacksInAFrame) {
    MessageHandlerRig rig;
    rig.handler->OnOpen(rig.socket);
    rig.Receive(Control(1, 0));
    rig.handler->OnConnectionFail(rig.socket);
    rig.Receive(Plain(2));
    // The calls came as open, 1, fail, 2, but a frame releases all waiting messages before the
    // callbacks; order holds only within each kind. The parentheses around Seen keep the macro
    // from splitting its arguments at the commas in the braces.
    EXPECT_EQ(rig.Frame(), (Seen{"1", "2", "open", "lost"}));
}

TEST(MessageHandlerTest, SocketAdapterPingsAndBadTexts) {
    MessageHandlerRig rig;
    std::vector<std::pair<int64_t, std::string>> routed;
    rig.router.AddHandlerForType(EventRouter::Handler2([&](EventValue value, const EventParameter& p) {
                                     // The pointer form of any_cast gives null for another payload
                                     // type, which is recorded as an empty text instead of
                                     // throwing.
                                     const auto* args = std::any_cast<std::vector<std::any>>(&p);
                                     routed.emplace_back(value.Number(),
                                                         args ? std::any_cast<std::string>((*args)[1]) : "");
                                 }),
                                 EventType::Of<SocketEventCode>());
    MessageGameSocketHandler adapter(rig.handler);
    adapter.OnPingFail(rig.socket, 0);
    adapter.OnPingFail(rig.socket, 0);
    adapter.OnPingSuccess(rig.socket, 10);
    // One success sets the count back to 0 after two failures.
    EXPECT_EQ(adapter.PingFailCount(), 0);
    adapter.OnPingFail(rig.socket, 10);
    adapter.OnDataReceiveSuccess(rig.socket, "not json", {});
    adapter.OnDataReceiveSuccess(rig.socket, R"({"MessageId":3,"MessageType":1001})", {});
    // Each of the three ping failures gives one "lost". The unreadable text adds nothing here; it
    // shows up as the fourth routed event.
    EXPECT_EQ(rig.Frame(), (Seen{"3", "lost", "lost", "lost"}));
    ASSERT_EQ(routed.size(), 4u);
    EXPECT_EQ(routed[3].first, static_cast<int64_t>(SocketEventCode::Network_SocketRequestFailed));
    EXPECT_EQ(routed[3].second, "The received text is no socket message envelope");
    EXPECT_EQ(rig.handler->HandlerState(), MessageHandler::State::Normal);

    // Without a message handler every call is an error line.
    std::vector<std::string> errors;
    auto previous = SocketLog::SetSink([&](SocketLogLevel level, std::string_view line) {
        if (level == SocketLogLevel::Error) errors.emplace_back(line);
    });
    MessageGameSocketHandler bare(nullptr);
    bare.OnOpen(rig.socket);
    // Put back before the ASSERT, which leaves the test on failure and would otherwise leave a
    // sink that refers to the destroyed errors list.
    SocketLog::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Message Handler not setup on MessageGameSocketHandler!");
}

TEST(MessageHandlerTest, BodiesOnlyInDebugLines) {
    std::vector<std::string> lines;
    auto previous = SocketLog::SetSink([&](SocketLogLevel, std::string_view line) { lines.emplace_back(line); });
    const bool debug = SocketLog::DebugLines();
    FakeSocket socket;
    LoggingGameSocketHandler logging("Probe");
    const std::string secret = R"({"MessageId":1,"MessageType":1,"Message":{"text":"secret chat"}})";
    SocketLog::SetDebugLines(false);
    logging.OnDataReceiveSuccess(socket, secret, {});
    logging.OnSendBegin(socket, "ChannelSubscribe",
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(secret.data()), secret.size()));
    for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    SocketLog::SetDebugLines(true);
    logging.OnDataReceiveSuccess(socket, secret, {});
    SocketLog::SetDebugLines(debug);
    SocketLog::SetSink(previous);
    EXPECT_NE(lines.back().find("secret chat"), std::string::npos);
    // The first line comes from OnSendBegin although a receive came before it, so with debug lines
    // off a receive writes nothing.
    EXPECT_EQ(lines.front(), "[Probe]::OnSendBegin - Message Type : ChannelSubscribe");
    EXPECT_EQ(WithoutQuery("wss://h/club?Authorization=Bearer%20t"), "wss://h/club");
}

// Socket threads append while the main thread drains: every message is processed once, in order.
TEST(MessageHandlerTest, ConcurrentReceiveAndProcess) {
    MessageHandlerRig rig;
    constexpr int kCount = 2000;
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        rig.Receive(Control(1, 0));
        for (int i = 2; i <= kCount; ++i) rig.Receive(Control(i, i - 1));
        done.store(true);
    });
    std::thread callbacks([&] {
        for (int i = 0; i < 100; ++i) rig.handler->OnSendSuccess(rig.socket, "t");
    });
    Seen all;
    // Ends when the receiver is done and all messages are out. The frame cap turns a lost message
    // into a failed count below instead of an endless loop.
    for (int frame = 0; frame < 1000000 && (!done.load() || all.size() < static_cast<std::size_t>(kCount)); ++frame) {
        for (auto& s : rig.Frame()) all.push_back(std::move(s));
    }
    // Both joins must precede the ASSERT, as destroying a joinable std::thread ends the program.
    // They also make it valid to read socket.sent, which has no lock.
    receiver.join();
    callbacks.join();
    // Collects what arrived after the loop's last frame, should the cap have ended it early.
    for (auto& s : rig.Frame()) all.push_back(std::move(s));
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(all[i], std::to_string(i + 1));
    EXPECT_TRUE(rig.socket.sent.empty());
}

}  // namespace
