// The websocket transport against the club socket fixture over TLS on loopback. Frames are
// driven by hand: each step advances the frame clock, updates the socket and processes the
// handler's queues; waits for the network are bounded.

#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/GameWebSocket.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/SocketHandlers.h"
#include "features/clubs/socket/SocketLog.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quarn::SocketNetwork;
using pitlune::EventRouter;
using pitlune::testing::ClubSocketFixture;
using pitlune::testing::TestCertificates;

class Details : public IWebsocketServerDetails {
public:
    explicit Details(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// Records what reaches the main thread.
class Recorder : public MessageHandler {
public:
    using MessageHandler::MessageHandler;
    std::vector<std::string> events;

protected:
    bool TryProcessMessage(const MessagingContainer& m) override {
        events.push_back("msg:" + std::to_string(m.messageType) + ":" + std::to_string(m.messageId));
        return true;
    }
    void OnSyncedOpen(IGameSocket&) override { events.emplace_back("open"); }
    void OnSyncedClose(IGameSocket&, const std::string& message, GameCloseStatusCode code) override {
        events.push_back("close:" + std::to_string(static_cast<int>(code)) + ":" + message);
    }
    void OnSyncedError(IGameSocket&, const std::string& message, GameSocketErrorCode code) override {
        events.push_back("error:" + std::to_string(static_cast<int>(code)) + ":" + message);
    }
    void OnSyncedConnectionFail(IGameSocket&) override { events.emplace_back("lost"); }
};

std::string Query(const std::string& token) {
    return "?Authorization=Bearer%20" + token + "&Quarn-App-Version=1.2.3&Quarn-Data-Version=7";
}

struct GameWebSocketRig {
    explicit GameWebSocketRig(TestCertificates::ServerKind kind = TestCertificates::ServerKind::Trusted,
                 GameWebSocketSettings settings = {}, std::string token = "tok-1")
        : fixture(kind) {
        fixture.AcceptToken("tok-1");
        if (settings.caFile.empty()) settings.caFile = fixture.CaFile();
        handler = std::make_shared<Recorder>(router);
        socket = GameWebSocket::Create(io, std::make_shared<Details>(fixture.Url("/club") + Query(token)), 5.0f, settings);
        auto adapter = std::make_shared<MessageGameSocketHandler>(handler);
        socket->SetConnectionHandlers({adapter, adapter, adapter, adapter});
        // Every line the socket layer writes, from the main thread and the I/O thread.
        previousSink = SocketLog::SetSink([this](SocketLogLevel, std::string_view line) {
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        });
    }
    ~GameWebSocketRig() {
        if (socket) socket->Close();
        SocketLog::SetSink(previousSink);
        // No line carries the bearer token or a URL's query.
        std::lock_guard lock(linesMutex);
        for (const auto& line : lines) {
            EXPECT_EQ(line.find("tok-1"), std::string::npos) << line;
            EXPECT_EQ(line.find("Authorization"), std::string::npos) << line;
        }
    }

    // Runs frames of dt seconds until the condition holds or the real-time limit passes.
    bool RunUntil(const std::function<bool()>& condition, float dt = 0.05f, int limitMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            socket->Update(dt);
            handler->Process();
            fixture.WaitFor([] { return false; }, std::chrono::milliseconds(2));
        }
        return true;
    }
    bool Has(const std::string& prefix) const {
        for (const auto& e : handler->events) {
            if (e.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    std::mutex linesMutex;
    std::vector<std::string> lines;
    SocketLog::Sink previousSink;
    EventRouter router;
    ClubSocketFixture fixture;
    std::shared_ptr<SocketIoThread> io = std::make_shared<SocketIoThread>();
    std::shared_ptr<Recorder> handler;
    std::shared_ptr<GameWebSocket> socket;
};

TEST(GameWebSocketTest, OpensWithSyncAndAcknowledgesChannels) {
    GameWebSocketRig rig;
    rig.fixture.SetSyncBody(R"({"club":{"name":"A"}})");
    EXPECT_EQ(rig.socket->State(), GameSocketState::NOT_CONNECTED);
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1000") && rig.Has("open"); }));
    EXPECT_TRUE(rig.Has("msg:1000:1"));  // the Sync is the connection's first control message
    EXPECT_EQ(rig.socket->State(), GameSocketState::CONNECTED);
    ASSERT_EQ(rig.fixture.Targets().size(), 1u);
    EXPECT_EQ(rig.fixture.Targets()[0], "/club" + Query("tok-1"));

    rig.socket->SendAsync(SocketSendMessageType::ReplayMessage, std::string());  // empty: nothing sent
    rig.socket->SendText("ChannelSubscribe",
                         R"({"MessageId":0,"MessageType":10001,"Message":{"channelId":[10000,10001],"args":["",""]}})");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1003"); }));
    EXPECT_EQ(rig.fixture.Received().size(), 1u);
    EXPECT_EQ(rig.handler->HandlerState(), MessageHandler::State::Normal);
}

TEST(GameWebSocketTest, ConnectFailuresTable) {
    struct Case {
        const char* name;
        TestCertificates::ServerKind kind;
        ClubSocketFixture::Mode mode;
        std::string token;
        const char* detail;  // in the error text
    };
    const Case cases[] = {
        {"401", TestCertificates::ServerKind::Trusted, ClubSocketFixture::Mode::Normal, "wrong", "401"},
        {"other CA", TestCertificates::ServerKind::OtherCa, ClubSocketFixture::Mode::Normal, "tok-1", "TLS"},
        {"other name", TestCertificates::ServerKind::OtherName, ClubSocketFixture::Mode::Normal, "tok-1", "TLS"},
        {"TLS 1.1 only", TestCertificates::ServerKind::Trusted, ClubSocketFixture::Mode::Tls11Only, "tok-1", "TLS"},
        {"refused", TestCertificates::ServerKind::Trusted, ClubSocketFixture::Mode::Refuse, "tok-1", ""},
        {"held handshake", TestCertificates::ServerKind::Trusted, ClubSocketFixture::Mode::HoldHandshake, "tok-1",
         "did not complete within"},
    };
    for (const auto& c : cases) {
        GameWebSocketRig rig(c.kind, {}, c.token);
        rig.fixture.SetMode(c.mode);
        rig.socket->ConnectAsync();
        // The handshake's limit is 10 s of frame time. Frames of 0.5 s reach it at once for the
        // held handshake; the other cases wait for the server's real answer in short frames (at
        // least 2 ms of real time each), so that a loaded machine meets no limit first.
        const bool held = c.mode == ClubSocketFixture::Mode::HoldHandshake;
        const bool ended = rig.RunUntil([&] { return rig.Has("close:"); }, held ? 0.5f : 0.005f, 10000);
        ASSERT_TRUE(ended) << c.name;
        ASSERT_GE(rig.handler->events.size(), 2u) << c.name;
        EXPECT_EQ(rig.handler->events[0].rfind("error:2:An interruption has occurred while attempting to connect.", 0), 0u)
            << c.name << ": " << rig.handler->events[0];
        EXPECT_NE(rig.handler->events[0].find(c.detail), std::string::npos) << c.name << ": " << rig.handler->events[0];
        EXPECT_EQ(rig.handler->events[1].rfind("close:1006:", 0), 0u) << c.name;
        EXPECT_FALSE(rig.Has("open")) << c.name;
        EXPECT_TRUE(rig.socket->HasError()) << c.name;
    }
}

TEST(GameWebSocketTest, ServerCloseCodesAndReset) {
    {
        GameWebSocketRig rig;
        rig.socket->ConnectAsync();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
        rig.fixture.CloseAll(1008, "policy");
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("close:"); }));
        EXPECT_TRUE(rig.Has("close:1008:policy"));
        EXPECT_EQ(rig.socket->State(), GameSocketState::CLOSED);
    }
    {
        GameWebSocketRig rig;
        rig.socket->ConnectAsync();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
        rig.fixture.ResetAll();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("close:"); }));
        EXPECT_TRUE(rig.Has("close:1006:"));  // dropped without a close frame
    }
}

TEST(GameWebSocketTest, UnansweredPingIsAConnectionFailure) {
    GameWebSocketSettings settings;
    settings.pingTimeoutSeconds = 0.2;
    GameWebSocketRig rig(TestCertificates::ServerKind::Trusted, settings);
    rig.fixture.SetMode(ClubSocketFixture::Mode::IgnorePings);
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
    // 5 s of frame time start the liveness check; the pong never comes.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("lost"); }, 0.5f));
    EXPECT_EQ(rig.socket->State(), GameSocketState::CONNECTED);  // the owner decides what to do
}

TEST(GameWebSocketTest, AnsweredPingKeepsTheConnection) {
    GameWebSocketRig rig;
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
    int frames = 0;
    // Twenty seconds of frame time: four liveness checks, all answered.
    rig.RunUntil([&] { return ++frames > 40; }, 0.5f);
    EXPECT_FALSE(rig.Has("lost"));
    EXPECT_GE(rig.socket->CurrentPingTime(), 0);
}

TEST(GameWebSocketTest, MissedControlMessageIsReplayed) {
    GameWebSocketRig rig;
    rig.fixture.SetSyncBody("{}");
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1000"); }));
    rig.fixture.SkipNextControl();
    rig.fixture.PushControl(1001, R"({"memberStatus":[]})");  // id 2, not sent
    rig.fixture.PushControl(1002, R"({"quarnId":null})");     // id 3: asks for 2
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1002"); }));
    std::vector<std::string> messages;
    for (const auto& e : rig.handler->events) {
        if (e.rfind("msg:", 0) == 0) messages.push_back(e);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"msg:1000:1", "msg:1001:2", "msg:1002:3"}));
    const auto received = rig.fixture.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], ReplayRequestText(2));
}

TEST(GameWebSocketTest, SendAndCloseStates) {
    GameWebSocketRig rig;
    rig.socket->SendText("ChannelSubscribe", "{}");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("error:5:Trying to send while socket is not connected"); }));
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
    rig.socket->Close();
    EXPECT_EQ(rig.socket->State(), GameSocketState::CLOSED);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("close:"); }));
    EXPECT_TRUE(rig.Has("close:1000:Normal close"));
    EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.fixture.OpenConnections() == 0; }));
}

TEST(GameWebSocketTest, UrlParts) {
    const auto url = WebSocketUrl::Parse("WSS://Example.org:8443/club/socket?Authorization=x");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "wss");
    EXPECT_EQ(url->host, "Example.org");
    EXPECT_EQ(url->port, "8443");
    EXPECT_EQ(url->target, "/club/socket?Authorization=x");
    EXPECT_EQ(WebSocketUrl::Parse("wss://h?q")->target, "/?q");
    EXPECT_EQ(WebSocketUrl::Parse("wss://h")->port, "443");
    EXPECT_FALSE(WebSocketUrl::Parse("h/path"));
    EXPECT_FALSE(WebSocketUrl::Parse("wss://:1/"));
    EXPECT_FALSE(WebSocketUrl::Parse("wss://u@h/"));
}

TEST(GameWebSocketTest, CountdownTimer) {
    int fired = 0;
    ActionCountdownTimer timer(1.0f, true, [&] { ++fired; });
    EXPECT_FALSE(timer.Update(5.0f));  // not counting
    timer.DoCountdown = true;
    EXPECT_FALSE(timer.Update(0.5f));
    EXPECT_TRUE(timer.Update(3.0f));  // one period at most, no overshoot carried
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 1.0f);
    timer.DoResetTimeOnFinish = false;
    EXPECT_TRUE(timer.Update(1.0f));
    EXPECT_TRUE(timer.HasFinishedCountdown());
}

// The server keeps sending while the main thread closes (blocking, then again asynchronously),
// drops the handlers and lets the socket go: the I/O thread is the only one that touches the
// connection and the handlers it holds, so nothing races or outlives its socket (the TSAN and
// ASan builds run this), and what reached the main thread is in order with the close last.
TEST(GameWebSocketTest, ClosingWhileMessagesArriveEndsWithTheCloseLast) {
    for (const bool blocking : {true, false}) {
        GameWebSocketRig rig;
        rig.socket->ConnectAsync();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
        std::atomic<bool> stop{false};
        std::atomic<int> pushed{0};
        std::thread server([&] {
            while (!stop.load() && pushed.load() < 5000) {
                rig.fixture.PushControl(1001, R"({"memberStatus":[]})");
                ++pushed;
            }
        });
        ASSERT_TRUE(rig.RunUntil([&] { return rig.handler->events.size() > 20; }, 0.016f)) << blocking;
        if (blocking) {
            rig.socket->Close();
            EXPECT_EQ(rig.socket->State(), GameSocketState::CLOSED);
        } else {
            rig.socket->CloseAsync();
        }
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("close:"); }, 0.016f)) << blocking;
        rig.socket->CloseAsync();  // a second close while the first ends: nothing more
        const std::size_t seen = rig.handler->events.size();
        rig.socket->SetConnectionHandlers({});
        rig.RunUntil([] { return false; }, 0.016f, 100);
        stop = true;
        server.join();
        EXPECT_EQ(rig.handler->events.size(), seen) << blocking;  // nothing after the handlers went

        int64_t last = 0;
        int closes = 0;
        for (std::size_t i = 0; i < rig.handler->events.size(); ++i) {
            const std::string& e = rig.handler->events[i];
            if (e.rfind("close:", 0) == 0) {
                ++closes;
                EXPECT_EQ(i, rig.handler->events.size() - 1) << blocking << ": the close is the last event";
                EXPECT_EQ(e, "close:1000:Normal close") << blocking;
                continue;
            }
            if (e.rfind("msg:", 0) != 0) continue;
            const int64_t id = std::stoll(e.substr(e.rfind(':') + 1));
            EXPECT_GT(id, last) << blocking << ": " << e;
            last = id;
        }
        EXPECT_EQ(closes, 1) << blocking;
        EXPECT_FALSE(rig.Has("error:")) << blocking;
        EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.fixture.OpenConnections() == 0; })) << blocking;
        rig.socket.reset();  // the I/O thread may still hold it for a moment; it must end alone
    }
}

// The socket manager goes while its socket is open and the server never reads (so never answers
// the close): the frame that drops it goes on at once, the handler has heard the close, and the
// socket layer holds the game's handler no more; the close itself ends on the I/O thread after
// the close wait (LettingGoOfTheSocketFreesItsHandlersOnTheGamesThread watches that end).
TEST(GameWebSocketTest, DroppingTheManagerLeavesTheCloseToTheIoThread) {
    ClubSocketFixture fixture;
    fixture.AcceptToken("tok-1");
    fixture.SetMode(ClubSocketFixture::Mode::IgnorePings);
    GameWebSocketSettings settings;
    settings.caFile = fixture.CaFile();
    settings.closeWaitSeconds = 3.0;
    EventRouter router;
    auto handler = std::make_shared<Recorder>(router);
    auto manager = std::make_unique<GameSocketManager>(settings);
    manager->FillAvailableEndpoints(
        {{QZ::Clubs::GameSocketEndpoint::Club, std::make_shared<Details>(fixture.Url("/club") + Query("tok-1"))}});
    auto socket = manager->GetSocket(QZ::Clubs::GameSocketEndpoint::Club, handler);
    ASSERT_TRUE(socket);
    socket->ConnectAsync();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (socket->State() != GameSocketState::CONNECTED && std::chrono::steady_clock::now() < deadline) {
        manager->Update(0.05f);
        handler->Process();
        fixture.WaitFor([] { return false; }, std::chrono::milliseconds(2));
    }
    ASSERT_EQ(socket->State(), GameSocketState::CONNECTED);
    ASSERT_EQ(fixture.OpenConnections(), 1);

    socket.reset();
    const auto start = std::chrono::steady_clock::now();
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the drop waited for the close";
    EXPECT_EQ(handler.use_count(), 1) << "the socket layer still holds the game's handler";
    handler->Process();
    ASSERT_FALSE(handler->events.empty());
    EXPECT_EQ(handler->events.back(), "close:1000:Normal close");
}

// The game's frame asks for the close and goes on: the handler hears it in that frame, and the
// I/O thread's close watch takes the request up on its own (no frame needs to run): an open
// connection sends the server a normal close frame, an attempt not yet begun never starts, and
// an attempt the server holds in its TLS handshake ends. Either way the socket's I/O work lets
// go of the socket and its I/O thread, and the handler hears nothing after the close.
TEST(GameWebSocketTest, CloseAskedInAFrameEndsTheConnectionWithNoFurtherFrame) {
    struct Case {
        const char* name;
        ClubSocketFixture::Mode mode;
        bool waitForOpen;
    };
    const Case cases[] = {
        {"open", ClubSocketFixture::Mode::Normal, true},
        {"attempt just asked for", ClubSocketFixture::Mode::Normal, false},
        {"held handshake", ClubSocketFixture::Mode::HoldHandshake, false},
    };
    for (const auto& c : cases) {
        GameWebSocketRig rig;
        rig.fixture.SetMode(c.mode);
        rig.socket->ConnectAsync();
        if (c.waitForOpen) {
            ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); })) << c.name;
        } else if (c.mode == ClubSocketFixture::Mode::HoldHandshake) {
            rig.fixture.WaitFor([] { return false; }, std::chrono::milliseconds(200));  // the TCP connection is made
            ASSERT_EQ(rig.socket->State(), GameSocketState::CONNECTING) << c.name;
        }
        const std::size_t before = rig.handler->events.size();
        rig.socket->CloseAsync();
        rig.handler->Process();  // the rest of the frame
        // A loaded machine may let the attempt just asked for open before the close is asked.
        std::vector<std::string> heard(rig.handler->events.begin() + static_cast<std::ptrdiff_t>(before),
                                       rig.handler->events.end());
        if (!c.waitForOpen && !heard.empty() && heard.front() == "open") heard.erase(heard.begin());
        ASSERT_EQ(heard, std::vector<std::string>{"close:1000:Normal close"}) << c.name;
        const std::size_t seen = rig.handler->events.size();

        EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.socket->State() == GameSocketState::CLOSED; })) << c.name;
        EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.fixture.OpenConnections() == 0; })) << c.name;
        if (c.waitForOpen) {
            EXPECT_EQ(rig.fixture.ClientCloseCodes(), std::vector<int>{1000}) << c.name << ": the server got no close frame";
        }
        rig.fixture.PushControl(1001, R"({"memberStatus":[]})");
        rig.RunUntil([] { return false; }, 0.05f, 100);
        EXPECT_EQ(rig.handler->events.size(), seen) << c.name << ": a handler call after the close";
        EXPECT_EQ(rig.handler->events.back(), "close:1000:Normal close") << c.name;
        rig.socket.reset();
        EXPECT_TRUE(rig.fixture.WaitFor([&] { return rig.io.use_count() == 1; })) << c.name << ": the I/O work still holds the socket";
    }
}

// The game lets go of its socket while the I/O thread still has work for it: a read waiting on
// a silent server, a close the server never answers, a handshake the server holds. The
// handlers are the game's: they are freed on the thread that let go, before reset() returns,
// having heard the close once and nothing after; the connection still ends on the I/O thread,
// within the close wait, without the game waiting for it.
TEST(GameWebSocketTest, LettingGoOfTheSocketFreesItsHandlersOnTheGamesThread) {
    struct Probe : DummyGameSocketHandler {
        std::atomic<int>* closes = nullptr;
        std::atomic<int>* callsAfterRelease = nullptr;
        std::atomic<bool>* released = nullptr;
        std::thread::id* freedOn = nullptr;
        ~Probe() override { *freedOn = std::this_thread::get_id(); }
        void OnClose(IGameSocket&, const std::string&, GameCloseStatusCode) override {
            if (released->load()) ++*callsAfterRelease;
            ++*closes;
        }
        void OnDataReceiveSuccess(IGameSocket&, const std::string&, std::span<const uint8_t>) override {
            if (released->load()) ++*callsAfterRelease;
        }
    };
    struct Case {
        const char* name;
        ClubSocketFixture::Mode mode;
        bool connects;    // the handshake completes
        bool closeFirst;  // the game asked for the close before letting go
    };
    const Case cases[] = {
        {"a read in flight", ClubSocketFixture::Mode::Normal, true, false},
        {"a close the server never answers", ClubSocketFixture::Mode::IgnorePings, true, true},
        {"a held handshake", ClubSocketFixture::Mode::HoldHandshake, false, false},
    };
    for (const auto& c : cases) {
        ClubSocketFixture fixture;
        fixture.AcceptToken("tok-1");
        fixture.SetMode(c.mode);
        GameWebSocketSettings settings;
        settings.caFile = fixture.CaFile();
        settings.closeWaitSeconds = 1.0;
        auto io = std::make_shared<SocketIoThread>();
        std::atomic<int> closes{0};
        std::atomic<int> callsAfterRelease{0};
        std::atomic<bool> released{false};
        std::thread::id freedOn;
        auto probe = std::make_shared<Probe>();
        probe->closes = &closes;
        probe->callsAfterRelease = &callsAfterRelease;
        probe->released = &released;
        probe->freedOn = &freedOn;
        auto socket = GameWebSocket::Create(io, std::make_shared<Details>(fixture.Url("/club") + Query("tok-1")), 5.0f, settings);
        socket->SetConnectionHandlers({probe, probe, probe, probe});
        socket->ConnectAsync();
        if (c.connects) {
            ASSERT_TRUE(fixture.WaitFor([&] { return socket->State() == GameSocketState::CONNECTED; })) << c.name;
        } else {
            fixture.WaitFor([] { return false; }, std::chrono::milliseconds(200));  // the TCP connection is made
            EXPECT_EQ(socket->State(), GameSocketState::CONNECTING) << c.name;
        }
        if (c.closeFirst) socket->CloseAsync();
        std::weak_ptr<Probe> watched = probe;
        probe.reset();

        const auto start = std::chrono::steady_clock::now();
        socket.reset();
        released = true;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << c.name << ": the game waited";
        EXPECT_TRUE(watched.expired()) << c.name << ": the I/O work still holds the game's handlers";
        EXPECT_EQ(freedOn, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(closes.load(), 1) << c.name << ": the close reaches the handlers once, before they go";
        // The connection ends on the I/O thread, bounded by the close wait: its last operation
        // lets go of the socket, and with it of the I/O thread (the test's is then the only hold).
        // Nothing reaches the handlers meanwhile (they are gone; a call would count first).
        EXPECT_TRUE(fixture.WaitFor([&] { return io.use_count() == 1; }, std::chrono::seconds(5))) << c.name;
        fixture.PushControl(1001, R"({"memberStatus":[]})");
        fixture.WaitFor([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(callsAfterRelease.load(), 0) << c.name;
    }
}

// An I/O thread whose last owner lets go on the thread itself stops there and frees its
// io_context, with the work still queued in it.
TEST(GameWebSocketTest, IoThreadReleasedOnItselfFreesItsQueue) {
    auto io = std::make_shared<SocketIoThread>();
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    io->Post([owner = io, started] { started.wait(); });  // holds the thread until the test lets go
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watched = sentinel;
    io->Post([sentinel = std::move(sentinel)] {});
    io.reset();  // the first work item is now the last owner
    go.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!watched.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(watched.expired());
}

// I/O threads started while a retired one (its last owner let go on it) ends: each start joins
// the retired threads that have ended, and never waits on one that is still ending (a start that
// joined a thread waiting for the start's own lock hung both; the loop makes that moment likely).
TEST(GameWebSocketTest, IoThreadsStartWhileARetiredOneEnds) {
    for (int i = 0; i < 10000; ++i) {
        auto io = std::make_shared<SocketIoThread>();
        std::promise<void> go;
        std::shared_future<void> started = go.get_future().share();
        io->Post([owner = io, started] { started.wait(); });
        io.reset();  // the work item is the last owner: the thread retires itself when it ends
        go.set_value();
        SocketIoThread next;  // starts as the retired thread ends
    }
}

// Messages up to the read bound arrive; one above it closes the socket with a log line, and the
// main thread never sees or parses it: past the bound while it is read (1009), or refused at its
// frame's header when that already says it is far larger (the stream's own limit).
TEST(GameWebSocketTest, ReadBoundTable) {
    struct Case {
        const char* name;
        std::size_t padding;  // bytes of the envelope's body
        const char* close;    // the close's prefix; none: the message arrives
        const char* line;     // in a log line
    };
    const std::size_t bound = GameWebSocketSettings{}.readMessageMaxBytes;
    const Case cases[] = {
        {"a 50-member Sync's size", 16 * 1024, nullptr, nullptr},
        {"just under the bound", bound - 256, nullptr, nullptr},
        {"above the bound", bound + 1, "close:1009:", "a message above"},
        {"far above the bound", 4 * bound, "close:", "close error"},
    };
    for (const auto& c : cases) {
        GameWebSocketRig rig;
        rig.fixture.SetSyncBody("{}");
        rig.socket->ConnectAsync();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1000"); })) << c.name;
        rig.fixture.PushControl(1001, R"({"memberStatus":[],"pad":")" + std::string(c.padding, 'x') + R"("})");
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("msg:1001") || rig.Has("close:"); })) << c.name;
        if (!c.close) {
            EXPECT_TRUE(rig.Has("msg:1001")) << c.name;
            EXPECT_EQ(rig.socket->State(), GameSocketState::CONNECTED) << c.name;
            continue;
        }
        EXPECT_FALSE(rig.Has("msg:1001")) << c.name;
        EXPECT_TRUE(rig.Has(c.close)) << c.name << ": " << rig.handler->events.back();
        EXPECT_FALSE(rig.Has("error:")) << c.name;  // nothing was parsed
        EXPECT_EQ(rig.socket->State(), GameSocketState::CLOSED) << c.name;
        std::lock_guard lock(rig.linesMutex);
        bool logged = false;
        for (const auto& line : rig.lines) logged = logged || line.find(c.line) != std::string::npos;
        EXPECT_TRUE(logged) << c.name;
    }
}

// A server that stops reading: the sends queue up to the bound, then the socket closes with a
// log line and no send is kept waiting.
TEST(GameWebSocketTest, WriteQueueBound) {
    GameWebSocketRig rig;
    rig.fixture.SetMode(ClubSocketFixture::Mode::IgnorePings);
    rig.socket->ConnectAsync();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("open"); }));
    const std::string chunk(64 * 1024, 'x');
    // Far more than the kernel's buffers on both ends and the queue's bound together.
    for (int i = 0; i < 1024 && !rig.Has("close:"); ++i) {
        rig.socket->SendText("ChatMessage", chunk);
        if (i % 16 == 0) rig.RunUntil([] { return false; }, 0.016f, 5);
    }
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Has("close:"); }));
    EXPECT_TRUE(rig.Has("close:1008:The write queue is full"));
    EXPECT_EQ(rig.socket->State(), GameSocketState::CLOSED);
    std::lock_guard lock(rig.linesMutex);
    bool logged = false;
    for (const auto& line : rig.lines) logged = logged || line.find("wait to be written") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
