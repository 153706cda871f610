#include "platform/http/HttpTransport.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/tests/TransportSupport.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

using platform::HttpRequestSpec;
using platform::HttpTransport;

HttpRequestSpec Post(const FixtureBackend& backend, const std::string& path, std::string body) {
    HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = backend.BaseUrl() + path;
    spec.headers = {{"Content-Type", "application/json"}, {"Accept-Encoding", "gzip"}, {"X-Probe", "1"}};
    spec.body = std::move(body);
    return spec;
}

TEST(HttpTransportTest, PostSendsHeadersOnceAndReadsTheStatusLineAndDecodedBody) {
    FixtureBackend backend;
    HttpTransport transport({backend.CaFile()});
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
    FixtureBackend backend;
    HttpTransport transport({backend.CaFile()});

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

TEST(HttpTransportTest, CancelRemovesAHeldTransferAtOnce) {
    FixtureBackend backend;
    HttpTransport transport({backend.CaFile()});
    ScriptedReply held;
    held.hold = true;
    backend.Script("api/held", held);
    auto exchange = transport.Start(Post(backend, "api/held", "{}"));
    for (int i = 0; i < 50; ++i) transport.Step();
    transport.Cancel(exchange);
    EXPECT_EQ(transport.ActiveCount(), 0u);
    EXPECT_FALSE(exchange->IsDone());
    backend.ReleaseHeld();
}

}  // namespace
}  // namespace pitlune::testing
