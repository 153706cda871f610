#include "platform/http/HttpTransport.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/tests/TransportSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pitlune::testing {
namespace {

using platform::HttpRequestSpec;
using platform::HttpTransport;
using platform::HttpTransportSettings;

// Both ways of driving the transfers: stepped from the caller's thread, received on a worker.
constexpr bool kModes[] = {false, true};

HttpTransportSettings Settings(const FixtureBackend& backend, bool onWorker) {
    HttpTransportSettings settings;
    settings.caFile = backend.CaFile();
    settings.receiveOnWorker = onWorker;
    return settings;
}

HttpRequestSpec Post(const FixtureBackend& backend, const std::string& path, std::string body) {
    HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = backend.BaseUrl() + path;
    spec.headers = {{"Content-Type", "application/json"}, {"Accept-Encoding", "gzip"}, {"X-Probe", "1"}};
    spec.body = std::move(body);
    return spec;
}

TEST(HttpTransportTest, PostSendsHeadersOnceAndReadsTheStatusLineAndDecodedBody) {
    for (bool onWorker : kModes) {
        SCOPED_TRACE(onWorker ? "on the worker" : "stepped");
        FixtureBackend backend;
        HttpTransport transport(Settings(backend, onWorker));
        for (bool gzip : {true, false}) {
            ScriptedReply reply;
            reply.status = 201;
            reply.gzip = gzip;
            reply.body = std::string(2000, 'a');
            backend.Script("api/echo", reply);
            auto exchange = transport.Start(Post(backend, "api/echo", R"({"a":1})"));
            ASSERT_TRUE(StepUntilDone(transport, exchange));
            EXPECT_FALSE(exchange->Failed()) << exchange->ErrorText();
            EXPECT_EQ(exchange->StatusLine(), "HTTP/1.1 201 Created");
            EXPECT_EQ(exchange->Body(), std::string(2000, 'a'));
            const std::string* encoding = exchange->FindHeader("content-encoding");
            EXPECT_EQ(encoding != nullptr && *encoding == "gzip", gzip);
        }
        auto requests = backend.RequestsTo("api/echo");
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].body, R"({"a":1})");
        EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip");
        EXPECT_EQ(requests[0].Header("X-Probe"), "1");
        EXPECT_FALSE(requests[0].HasHeader("Expect"));
    }
}

TEST(HttpTransportTest, RefusesPeersTheTrustedCaDidNotVouchFor) {
    for (auto kind : {TestCertificates::ServerKind::OtherCa, TestCertificates::ServerKind::OtherName}) {
        FixtureBackend backend(kind);
        HttpTransport transport({backend.CaFile()});
        auto exchange = transport.Start(Post(backend, "api/x", "{}"));
        ASSERT_TRUE(StepUntilDone(transport, exchange));
        EXPECT_TRUE(exchange->Failed());
        EXPECT_EQ(exchange->StatusLine(), "");
        EXPECT_TRUE(backend.Requests().empty());
    }
}

TEST(HttpTransportTest, ResetsTruncationAndOddStatusLinesReachTheCaller) {
    for (bool onWorker : kModes) {
        SCOPED_TRACE(onWorker ? "on the worker" : "stepped");
        FixtureBackend backend;
        HttpTransport transport(Settings(backend, onWorker));

        HttpRequestSpec reset = Post(backend, "", "{}");
        reset.url = backend.RawUrl(FixtureBackend::RawFault::Reset);
        auto resetExchange = transport.Start(reset);
        ASSERT_TRUE(StepUntilDone(transport, resetExchange));
        EXPECT_TRUE(resetExchange->Failed());

        HttpRequestSpec malformed = reset;
        malformed.url = backend.RawUrl(FixtureBackend::RawFault::MalformedStatusLine);
        auto malformedExchange = transport.Start(malformed);
        ASSERT_TRUE(StepUntilDone(transport, malformedExchange));
        EXPECT_EQ(malformedExchange->StatusLine(), "HTTP/1.1 200");

        ScriptedReply cut;
        cut.truncate = true;
        cut.body = std::string(4000, 'x');
        backend.Script("api/cut", cut);
        auto cutExchange = transport.Start(Post(backend, "api/cut", "{}"));
        ASSERT_TRUE(StepUntilDone(transport, cutExchange));
        EXPECT_TRUE(cutExchange->Failed());
        EXPECT_FALSE(cutExchange->ErrorText().empty());
    }
}

TEST(HttpTransportTest, CancelRemovesAHeldTransferAtOnce) {
    for (bool onWorker : kModes) {
        SCOPED_TRACE(onWorker ? "on the worker" : "stepped");
        FixtureBackend backend;
        HttpTransport transport(Settings(backend, onWorker));
        ScriptedReply held;
        held.hold = true;
        backend.Script("api/held", held);
        auto exchange = transport.Start(Post(backend, "api/held", "{}"));
        for (int i = 0; i < 50; ++i) {
            transport.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        transport.Cancel(exchange);
        EXPECT_EQ(transport.ActiveCount(), 0u);
        EXPECT_EQ(transport.EndedCount(), 1u);
        // Later steps do not bring a cancelled exchange back, even when the server answers now.
        backend.ReleaseHeld();
        for (int i = 0; i < 20; ++i) {
            transport.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(exchange->IsDone());
        EXPECT_EQ(transport.EndedCount(), 1u);
    }
}

// The worker keeps receiving while nobody steps (between frames); the exchange still ends only
// in a Step, and a transport destroyed with transfers in
// flight (one held by the server, one never handed to libcurl) ends at once.
TEST(HttpTransportTest, AWorkerReceivesBetweenStepsAndExchangesEndOnlyInStep) {
    FixtureBackend backend;
    ScriptedReply large;
    large.gzip = false;
    large.contentType = "application/octet-stream";
    large.body = std::string(6 << 20, 'z');
    backend.Script("api/large", large);
    ScriptedReply small;
    small.delayMs = 200;
    small.body = "{}";
    backend.Script("api/small", small);
    {
        HttpTransport transport(Settings(backend, true));
        auto big = transport.Start(Post(backend, "api/large", "{}"));
        auto late = transport.Start(Post(backend, "api/small", "{}"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (big->BytesReceived() < large.body->size() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(big->BytesReceived(), large.body->size());
        EXPECT_FALSE(big->IsDone());  // no Step yet
        // The large transfer's last bytes are in, but libcurl may report its end after the
        // small one's on a loaded machine: both end through Steps.
        ASSERT_TRUE(StepUntilDone(transport, late));
        ASSERT_TRUE(StepUntilDone(transport, big));
        EXPECT_FALSE(big->Failed()) << big->ErrorText();
        EXPECT_EQ(big->Body().size(), large.body->size());
        EXPECT_EQ(transport.EndedCount(), 2u);
    }
    ScriptedReply held;
    held.hold = true;
    backend.Script("api/held", held);
    const auto before = std::chrono::steady_clock::now();
    {
        HttpTransport transport(Settings(backend, true));
        auto waiting = transport.Start(Post(backend, "api/held", "{}"));
        for (int i = 0; i < 20; ++i) {
            transport.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto unsent = transport.Start(Post(backend, "api/held", "{}"));
        EXPECT_EQ(transport.ActiveCount(), 2u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    backend.ReleaseHeld();
}

}  // namespace
}  // namespace pitlune::testing
