/*
 * Drives the remote log handlers against an in-process TLS line server, checking the lines that
 * arrive, the repeat counts, the retry timing, the queue limit and what happens when a connect
 * never ends. Most tests take a fixture that supplies certificates, settings and a hand-moved
 * clock; those that go through the hub use HubTest. Repeat windows and retry pauses follow the
 * fake clock, while connecting and sending happen on a sender thread in real time. So a test first
 * waits for a connection, a failure count or a number of lines, and only then asserts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "foundation/logging/LogHandler_LogEntries.h"
#include "foundation/logging/testing/LogTestSupport.h"
#include "testing/logserver/LogLineServer.h"
#include "testing/logserver/TestCertificate.h"

namespace pitlune::test {
namespace {

using namespace std::chrono_literals;
using pitlune::testing::LogLineServer;
using pitlune::testing::TestCertificate;

// Line() puts this in front of every expected line, and the last test searches the captured output
// for it.
constexpr const char* kToken = "3f1c9a2e-7b4d-4e6a-9c1f-0d2b8e5a7c31";

// Waits in real time, bounded, for a condition another thread brings about.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // limit. It runs on the calling thread and may have side effects, as the probing loop after
    // DropConnections does.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Handlers built with Clock() call back into this fixture, so they are kept as locals of the test
// body and go before it does.
class RemoteHandlerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both certificates carry the same names and differ only in trust: Settings() names the
        // first as the CA file, so a server showing the second is refused for its issuer and not
        // for its name.
        s_cert = new TestCertificate(TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"}));
        s_stranger = new TestCertificate(TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"}));
    }
    static void TearDownTestSuite() {
        // Remove() needs the live object, so it comes before the delete.
        s_cert->Remove();
        s_stranger->Remove();
        delete s_cert;
        delete s_stranger;
    }

    std::unique_ptr<LogLineServer> StartServer(const TestCertificate& cert, int receiveBuffer = 0) {
        LogLineServer::Options options;
        options.certFile = cert.certFile;
        options.keyFile = cert.keyFile;
        options.receiveBuffer = receiveBuffer;
        return std::make_unique<LogLineServer>(options);
    }

    // The CA file is s_cert's whatever certificate the server was started with; the untrusted case
    // depends on that.
    RemoteLogSettings Settings(const LogLineServer& server) const {
        RemoteLogSettings settings;
        settings.host = "localhost";
        settings.port = server.Port();
        settings.token = kToken;
        settings.caFile = s_cert->certFile;
        return settings;
    }

    // The clock reads m_ticks at each call, so Advance() takes effect in handlers that already
    // exist. The counter is atomic because another thread may read the clock while the test moves
    // it.
    LogHandler_LogEntries::UtcClock Clock() {
        return [this] { return base::DateTime(m_ticks.load(), base::DateTimeKind::Utc); };
    }
    // A tick is 100 ns, so a second is 1e7 ticks: Advance(1.9) adds 19,000,000.
    void Advance(double seconds) { m_ticks += static_cast<int64_t>(seconds * 1e7); }

    // Waiting here matters because a record logged before the connection is up is dropped. A
    // missed connection fails the test but still returns the handler, so the caller's own checks
    // run too.
    template <typename Handler = LogHandler_VerboseLogEntries>
    std::unique_ptr<Handler> Connected(const LogLineServer& server) {
        auto handler = std::make_unique<Handler>(Settings(server), Clock());
        EXPECT_TRUE(Eventually([&] { return handler->IsConnected(); }));
        return handler;
    }

    // The token stands directly before the JSON with no separator, and the newline ends the
    // record.
    static std::string Line(const std::string& json) { return std::string(kToken) + json + "\n"; }

    static inline TestCertificate* s_cert = nullptr;
    static inline TestCertificate* s_stranger = nullptr;
    std::atomic<int64_t> m_ticks{base::DateTime(2026, 1, 1).Ticks()};
};

// The context fields come out in the order they were first set, ahead of the record's own fields.
// A missing section is written as null for plain records, but as an empty string for an exception
// logged without one.
TEST_F(RemoteHandlerTest, EachRecordKindGoesOutAsOneExactLine) {
    auto server = StartServer(*s_cert);
    auto handler = Connected(*server);
    handler->SetServerEnvironment("api.old");
    handler->SetAppVersion("12.00");
    handler->SetUID("P-1");
    handler->SetServerEnvironment("api.new");  // keeps its place, takes the new value
    const LoggedException e("base::FormatException", "bad \"key\"", "at Reader.Read()\nat Boot()");
    handler->Log(std::nullopt, "plain", nullptr);
    handler->LogWarning("Race", "late", nullptr);
    handler->LogError(std::nullopt, "no section", nullptr);
    handler->LogException(e);
    handler->LogException("Content", e);
    ASSERT_TRUE(server->WaitForLines(5, 5s));
    const std::string context = R"({"env":"api.new","appVersion":"12.00","uid":"P-1",)";
    // The exception lines need the j delimiter because the stack ends in Boot() followed by a
    // quote, which would close a plain raw string. Those two records share message and stack and
    // differ only in section, yet both carry "num" "1": the section takes part in telling repeats
    // apart.
    EXPECT_EQ(server->Lines(),
              (std::vector<std::string>{
                  Line(context + R"("section":null,"type":"Debug","log":"plain","num":"1"})"),
                  Line(context + R"("section":"Race","type":"Warning","log":"late","num":"1"})"),
                  Line(context + R"("section":null,"type":"Error","log":"no section","num":"1"})"),
                  Line(context + R"j("section":"","type":"Exception","log":"bad \"key\"","stack":"at Reader.Read()\nat Boot()","num":"1"})j"),
                  Line(context + R"j("section":"Content","type":"Exception","log":"bad \"key\"","stack":"at Reader.Read()\nat Boot()","num":"1"})j"),
              }));
}

// The debug and warning records go first, so the error's arrival shows the handler has already
// passed them over. The short sleep leaves time for a stray extra line to turn up.
TEST_F(RemoteHandlerTest, PlainHandlerSendsOnlyErrorsAndExceptions) {
    auto server = StartServer(*s_cert);
    auto handler = Connected<LogHandler_LogEntries>(*server);
    handler->Log("S", "debug", nullptr);
    handler->LogWarning("S", "warning", nullptr);
    handler->LogError("S", "error", nullptr);
    ASSERT_TRUE(server->WaitForLines(1, 5s));
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(server->Lines().size(), 1u);
    EXPECT_NE(server->Lines()[0].find(R"("type":"Error","log":"error")"), std::string::npos);
}

// With the first sent record at 0 s, the repeats fall at 1.9, 3.8, 5.7, 7.6 and 9.5 s and are all
// held back. The one at 10.1 s goes out with "num" "6", the five held plus itself. The window
// therefore runs from the last send: counted from the last repeat, only 0.6 s would have passed.
TEST_F(RemoteHandlerTest, RepeatsWithinTenSecondsAreCountedAndSentWithTheCount) {
    auto server = StartServer(*s_cert);
    server->SetMode(LogLineServer::Mode::Hold);
    LogHandler_VerboseLogEntries handler(Settings(*server), Clock());
    // Had this dropped record left a tracker, the first record after connecting would count as its
    // repeat and be held back, since the clock has not moved.
    handler.LogError("S", "boom", nullptr);  // no connection yet: dropped, no tracker kept
    server->SetMode(LogLineServer::Mode::Accept);
    ASSERT_TRUE(Eventually([&] { return handler.IsConnected(); }));
    handler.LogError("S", "boom", nullptr);
    for (int i = 0; i < 5; ++i) {
        Advance(1.9);
        handler.LogError("S", "boom", nullptr);
    }
    handler.LogWarning("S", "boom", nullptr);  // another kind, its own count
    Advance(0.6);  // 10.1 s after the send
    handler.LogError("S", "boom", nullptr);
    ASSERT_TRUE(server->WaitForLines(3, 5s));
    const auto lines = server->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(R"("type":"Error","log":"boom","num":"1")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("type":"Warning","log":"boom","num":"1")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("type":"Error","log":"boom","num":"6")"), std::string::npos) << lines[2];
}

// The constructor makes the first attempt, and the records logged after failures one and two start
// the next two. The record after the third failure starts none, so the server's count stays at 3.
TEST_F(RemoteHandlerTest, AfterThreeFailuresItRetriesOnlyEveryFiveMinutes) {
    auto server = StartServer(*s_cert);
    server->SetMode(LogLineServer::Mode::Refuse);
    LogHandler_LogEntries handler(Settings(*server), Clock());
    for (int failures = 1; failures <= 3; ++failures) {
        ASSERT_TRUE(Eventually([&] { return handler.FailedConnectionTimes() == failures; })) << failures;
        handler.LogError("S", "lost", nullptr);  // starts the next attempt, when allowed
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server->Attempts(), 3);
    server->SetMode(LogLineServer::Mode::Accept);
    // 299 s is just inside the five minute pause and the further 2 s make 301, just past it. The
    // record that starts the retry is itself lost, which is why "back" is the first line to
    // arrive.
    Advance(299);
    handler.LogError("S", "still lost", nullptr);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server->Attempts(), 3);
    Advance(2);
    handler.LogError("S", "starts the slow retry", nullptr);
    ASSERT_TRUE(Eventually([&] { return handler.IsConnected(); }));
    handler.LogError("S", "back", nullptr);
    ASSERT_TRUE(server->WaitForLines(1, 5s));
    EXPECT_NE(server->Lines()[0].find(R"("log":"back")"), std::string::npos);
}

// The small receive buffer and the stalled reader make the connection fill up early. The 200
// records come to about 6.5 MB of text, and the number in front keeps each distinct, so that none
// is held back as a repeat.
TEST_F(RemoteHandlerTest, AStalledReaderNeverHoldsTheLoggingThread) {
    auto server = StartServer(*s_cert, 4096);
    server->SetMode(LogLineServer::Mode::Stall);
    auto handler = Connected<LogHandler_LogEntries>(*server);
    const std::string big(32 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        handler->LogError("S", std::to_string(i) + big, nullptr);
    }
    // Each record only queues its line: the logging thread never meets the send time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // Each queued line is longer than big, so dividing the byte limit by big.size() gives an upper
    // bound on the count; the extra one is slack.
    EXPECT_LE(handler->QueuedRecords(), LogHandler_LogEntries::kQueueBytes / big.size() + 1);
    EXPECT_GT(handler->DroppedRecords(), 0u);  // the oldest went first, counted
    // The sender's write gives up at the send time-out: one failure, the connection closed.
    ASSERT_TRUE(Eventually([&] { return handler->FailedConnectionTimes() == 1; }, 15s));
    EXPECT_FALSE(handler->IsConnected());
}

// Two kinds of pressure are put on the table. In the first loop each record comes 11 s after the
// one before, so earlier windows have run out; in the second the clock stands still and the limit
// must hold with every entry still live.
TEST_F(RemoteHandlerTest, TheRepeatTableStaysBoundedAndKeepsHeldBackCounts) {
    auto server = StartServer(*s_cert);
    auto handler = Connected<LogHandler_LogEntries>(*server);
    handler->LogError("S", "boom", nullptr);
    handler->LogError("S", "boom", nullptr);  // held back: the next send carries "num" "2"
    // Lets the sender catch up now and then, so that no line is dropped from the queue.
    const auto paced = [&](std::size_t i) {
        // The assertion only returns from the lambda, not from the test. A pause that fails is
        // recorded, and the loop goes on.
        if (i % 64 == 0) {
            ASSERT_TRUE(Eventually([&] { return handler->QueuedRecords() == 0; }));
        }
    };
    for (std::size_t i = 0; i < 4 * LogHandler_LogEntries::kSpamTableLimit; ++i) {
        paced(i);
        Advance(11);
        handler->LogError("S", "distinct " + std::to_string(i), nullptr);
        ASSERT_LE(handler->SpamTableSize(), LogHandler_LogEntries::kSpamTableLimit) << i;
    }
    handler->LogError("S", "boom", nullptr);
    for (std::size_t i = 0; i < 2 * LogHandler_LogEntries::kSpamTableLimit; ++i) {
        paced(i);
        handler->LogError("S", "burst " + std::to_string(i), nullptr);  // all live at once
        ASSERT_LE(handler->SpamTableSize(), LogHandler_LogEntries::kSpamTableLimit) << i;
    }
    // One "boom", 4 x limit distinct records, the second "boom" and 2 x limit burst records make 2
    // + 6 x limit lines; the held-back "boom" sends none. Counting from zero, the second "boom" is
    // at index 1 + 4 x limit, and its count has to survive all the distinct records in between.
    const std::size_t sent = 2 + 6 * LogHandler_LogEntries::kSpamTableLimit;
    ASSERT_TRUE(server->WaitForLines(sent, 10s));
    const auto lines = server->Lines();
    ASSERT_EQ(lines.size(), sent);
    EXPECT_NE(lines[1 + 4 * LogHandler_LogEntries::kSpamTableLimit].find(R"("log":"boom","num":"2")"),
              std::string::npos);
    EXPECT_EQ(handler->DroppedRecords(), 0u);
}

// A connect that cannot be stopped, as a name look-up that the resolver never answers.
struct StalledConnect {
    // The mutex guards released and entered. Once released is set it stays set, so later connects
    // through the same object return at once.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int entered = 0;

    static LogHandler_LogEntries::Connector Connector(std::shared_ptr<StalledConnect> stall) {
        // The abort argument is ignored on purpose, so destroying the handler cannot end the call.
        // The lambda shares ownership of the stall because the sender thread may still be inside
        // it after the handler has gone. A null stream is the result once released.
        return [stall](const RemoteLogSettings&, ConnectAbort&) -> std::shared_ptr<LogLineStream> {
            std::unique_lock lock(stall->mutex);
            ++stall->entered;
            stall->changed.notify_all();
            stall->changed.wait(lock, [&] { return stall->released; });
            return nullptr;
        };
    }
    // The count is cumulative and compared with >=, so a connect that began before the wait is not
    // missed.
    bool WaitEntered(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return entered >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// A handler destroyed mid-connect lets its sender go; the exit's wait for such senders is
// bounded, and joins each once it has ended.
TEST(LogEntriesLetGoSenders, AStalledSenderOutlastsTheBoundedWaitAndIsJoinedOnceItEnds) {
    LogHandler_LogEntries::EndLetGoSenders(5s);  // senders other tests in this process let go
    auto stall = std::make_shared<StalledConnect>();
    RemoteLogSettings settings;
    settings.host = "log.example.invalid";
    settings.port = 1;
    settings.token = kToken;
    {
        LogHandler_LogEntries handler(settings, nullptr, StalledConnect::Connector(stall));
        // The handler must be inside the connect before the scope ends; otherwise there might be
        // no stalled sender to let go.
        ASSERT_TRUE(stall->WaitEntered(1));
    }
    // The result is the number of senders still running when the wait ends: one while the connect
    // is stalled, none after the release.
    EXPECT_EQ(LogHandler_LogEntries::EndLetGoSenders(50ms), 1u);
    stall->Release();
    EXPECT_EQ(LogHandler_LogEntries::EndLetGoSenders(5s), 0u);
}

using RemoteThroughTheHub = HubTest;

// Switching the remote handlers and restarting the hub destroy handlers on the calling thread
// (under the hub's lock); none of it may wait for a connect in progress.
TEST_F(RemoteThroughTheHub, SwitchesAndRestartNeverWaitForAStalledService) {
    const TestCertificate cert = TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
    LogLineServer::Options options;
    options.certFile = cert.certFile;
    options.keyFile = cert.keyFile;
    LogLineServer silent(options);
    silent.SetMode(LogLineServer::Mode::Hold);
    struct Case {
        const char* name;
        bool lookUpStalls;  // else the service takes the connection and never answers
    };
    for (const Case& c : {Case{"name look-up never answers", true}, Case{"service never answers", false}}) {
        SCOPED_TRACE(c.name);
        auto stall = std::make_shared<StalledConnect>();
        RemoteLogSettings settings;
        settings.host = c.lookUpStalls ? "log.example.invalid" : "localhost";
        settings.port = silent.Port();
        settings.token = kToken;
        settings.caFile = cert.certFile;
        LogHandler_LogEntries::Connector connector;
        // Left empty in the second case, so that the handler connects by its own means to the
        // server, which holds the connection.
        if (c.lookUpStalls) connector = StalledConnect::Connector(stall);
        QZLogUtil::Get().SetHandlerFactory([settings, connector](LoggerType type) -> std::shared_ptr<LogHandler> {
            if (type == LoggerType::LogEntries) return std::make_shared<LogHandler_LogEntries>(settings, nullptr, connector);
            if (type == LoggerType::VerboseLogEntries) {
                return std::make_shared<LogHandler_VerboseLogEntries>(settings, nullptr, connector);
            }
            return nullptr;
        });
        // The server's attempt count runs on across cases, so each case measures from where it
        // began.
        const int attemptsBefore = silent.Attempts();
        int connects = 0;
        // Each call expects one connect more than the last. Before "to verbose", "to plain" and
        // "restart" it waits for the first, second and third, one for each handler that the steps
        // have created.
        const auto connecting = [&] {
            ++connects;
            return c.lookUpStalls ? stall->WaitEntered(connects)
                                  : silent.WaitForAttempts(attemptsBefore + connects, 5s);
        };
        RemoteConfigLogSettings verbose;
        verbose.VerboseLoggingEnabled = true;
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"plain on", [] { QZLogUtil::Get().ApplyLogSettings("P-1", RemoteConfigLogSettings{}); }},
            {"to verbose", [&] { QZLogUtil::Get().ApplyLogSettings("P-1", verbose); }},
            {"to plain", [] { QZLogUtil::Get().ApplyLogSettings("P-1", RemoteConfigLogSettings{}); }},
            {"restart", [] { QZLogUtil::Destroy(); }},
        };
        for (const auto& [step, run] : steps) {
            if (std::string(step) != "plain on") {
                ASSERT_TRUE(connecting()) << step;  // the handler about to go is mid-connect
            }
            // A stalled look-up is released only after the check: a step that waited for it
            // would still be running.
            auto done = std::async(std::launch::async, run);
            // The step runs on its own thread so that a blocked one shows up as a time-out here.
            // If it is late, the stall is released first, because get() would otherwise wait
            // without limit.
            EXPECT_EQ(done.wait_for(2s), std::future_status::ready) << step;
            if (done.wait_for(0s) != std::future_status::ready) {
                stall->Release();
            }
            done.get();
        }
        stall->Release();
    }
    cert.Remove();
}

// The two cases fail for one reason each: the stranger's certificate has the right name but is not
// in the CA file, while the trusted one does not list 127.0.0.2. The record starts a second
// attempt, so the refusal is checked on a reconnect as well.
TEST_F(RemoteHandlerTest, AnUntrustedOrMisnamedCertificateGetsNothing) {
    struct Case {
        const char* name;
        bool strangerCert;
        std::string host;
    };
    for (const Case& c : {Case{"untrusted", true, "localhost"}, Case{"wrong name", false, "127.0.0.2"}}) {
        auto server = StartServer(c.strangerCert ? *s_stranger : *s_cert);
        RemoteLogSettings settings = Settings(*server);
        settings.host = c.host;
        LogHandler_LogEntries handler(settings, Clock());
        EXPECT_TRUE(Eventually([&] { return handler.FailedConnectionTimes() == 1; })) << c.name;
        handler.LogError("S", "secret context", nullptr);
        EXPECT_TRUE(Eventually([&] { return handler.FailedConnectionTimes() == 2; })) << c.name;
        EXPECT_EQ(server->Connections(), 0) << c.name;
        EXPECT_TRUE(server->Lines().empty()) << c.name;
    }
}

// Closing through Cleanup() is not a failure: the count is still 0 after the second connection.
// The record that triggers the reconnect is dropped, and the one after it is delivered.
TEST_F(RemoteHandlerTest, CleanupClosesAndTheNextRecordReconnects) {
    auto server = StartServer(*s_cert);
    auto handler = Connected<LogHandler_LogEntries>(*server);
    handler->Cleanup();
    EXPECT_FALSE(handler->IsConnected());
    handler->LogError("S", "dropped while reconnecting", nullptr);
    ASSERT_TRUE(Eventually([&] { return handler->IsConnected(); }));
    handler->LogError("S", "after", nullptr);
    ASSERT_TRUE(server->WaitForLines(1, 5s));
    EXPECT_EQ(server->Connections(), 2);
    EXPECT_EQ(handler->FailedConnectionTimes(), 0);
    // A dropped connection is noticed by a failed write, counted once, and tried again.
    server->DropConnections();
    // The first write after the peer has closed can still succeed locally, so probes repeat until
    // one fails. The tick count in the text and the 11 s step keep each probe from being held back
    // as a repeat.
    EXPECT_TRUE(Eventually([&] {
        handler->LogError("S", "probe " + std::to_string(m_ticks.load()), nullptr);
        Advance(11);
        return handler->FailedConnectionTimes() == 1;
    }));
}

TEST_F(RemoteThroughTheHub, NoLogLineHoldsTheToken) {
    const TestCertificate stranger = TestCertificate::Make("localhost", {"localhost"}, {});
    LogLineServer::Options options;
    options.certFile = stranger.certFile;
    options.keyFile = stranger.keyFile;
    LogLineServer server(options);
    RemoteLogSettings settings;
    settings.host = "localhost";
    // No CA file is set and the certificate is self-made, so every connect fails and the failure
    // reports are what gets searched.
    settings.port = server.Port();
    settings.token = kToken;
    ::testing::internal::CaptureStderr();
    QZLogUtil& hub = QZLogUtil::Get();
    // The settings go in before ApplyLogSettings, which creates the remote handler that uses them.
    hub.SetRemoteLogSettings(settings);
    RemoteConfigLogSettings verbose;
    verbose.VerboseLoggingEnabled = true;
    hub.ApplyLogSettings("P-1", verbose);
    auto remote = std::dynamic_pointer_cast<LogHandler_LogEntries>(hub.Handlers().back());
    ASSERT_TRUE(remote);
    for (int i = 0; i < 3; ++i) {
        // The result is ignored because only the output matters here: a missed count costs the
        // wait and nothing more. Each record then starts the next attempt.
        Eventually([&] { return remote->FailedConnectionTimes() == i + 1; });
        QZLogUtil::LogError("Net", "try " + std::to_string(i));
    }
    hub.Cleanup();
    // Lines written by the sender thread reach engineLog only when a frame drains them, so the
    // frame must run before the search.
    host.RunFrames(1, 60.0);
    const std::string noted = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(noted.find(kToken), std::string::npos);
    for (const auto& m : engineLog) {
        EXPECT_EQ(m.condition.find(kToken), std::string::npos) << m.condition;
    }
    EXPECT_EQ(server.Connections(), 0);
    stranger.Remove();
}

}  // namespace
}  // namespace pitlune::test
