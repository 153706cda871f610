// Replies and requests that once stopped the send routine or sent a request elsewhere: each
// request must end alone, through its own callback, and the next one must still be sent.

#include "backend/request/EndpointPath.h"
#include "backend/rest/testing/RestRig.h"

#include <gmock/gmock.h>

namespace pitlune::testing {
namespace {

ScriptedReply Reply(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Sends the request, then a plain one behind it; both must end.
void ExpectEndsAloneAndTheNextIsSent(RestRig& rig, const std::string& path, const std::shared_ptr<Outcome>& outcome) {
    auto next = rig.Send("api/next");
    ASSERT_TRUE(rig.RunUntil([&] { return next->calls > 0; })) << path;
    EXPECT_TRUE(next->succeeded) << path;
    EXPECT_EQ(outcome->calls, 1) << path;
}

TEST(HostileRepliesTest, EachBadReplyFailsItsOwnRequestAndTheNextIsSent) {
    struct Case {
        std::string name;
        ScriptedReply reply;
        int32_t status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"header value not UTF-8", Reply(200, "{}", {{"X-Region", "caf\xE9"}}), 200, "Reply headers that are not UTF-8 text"},
        {"header and an error", Reply(500, "{}", {{"X-Trace", "\xFF\xFE"}}), 500, "Reply headers that are not UTF-8 text"},
        {"conflict nested deep", Reply(409, R"({"conflict":)" + Nested(200000) + "}"), 409, ""},
        {"conflict within the bound", Reply(409, R"({"conflict":)" + Nested(8) + "}"), 409, ""},
        {"error body nested deep", Reply(404, R"({"message":"x","more":)" + Nested(100000) + "}"), 404, "404 Not Found"},
    };
    RestRig rig;
    rig.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.backend.Script("api/hostile", c.reply);
        auto outcome = rig.Send("api/hostile", Payload::object(), 0);
        ExpectEndsAloneAndTheNextIsSent(rig, c.name, outcome);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->status, c.status);
        EXPECT_EQ(outcome->message, c.message);
    }
    EXPECT_THAT(rig.logLines, ::testing::Contains(::testing::HasSubstr(R"("X-Region":"caf\ufffd")")));
    EXPECT_EQ(rig.backend.RequestsTo("api/next").size(), cases.size());
}

// A value of "." or ".." fills its segment; it is not folded into another endpoint.
TEST(HostileRepliesTest, DotSegmentsReachTheEndpointTheyWereBuiltFor) {
    RestRig rig;
    rig.Start();
    for (const char* value : {"..", "."}) {
        SCOPED_TRACE(value);
        const std::string path = FormatPath(PostEndpoint("api/player/{0}/profile"), value).Url();
        auto outcome = rig.Send(path);
        ExpectEndsAloneAndTheNextIsSent(rig, path, outcome);
        EXPECT_EQ(rig.backend.RequestsTo("api/player/" + std::string(value) + "/profile").size(), 1u);
    }
    EXPECT_TRUE(rig.backend.RequestsTo("api/profile").empty());
    EXPECT_TRUE(rig.backend.RequestsTo("api/player/profile").empty());
}

struct ThrowingCache : IOfflineRequestCache {
    bool IsOfflineRequest(const RESTAPIRequestBase& request) override { return request.Url.ends_with("api/cached"); }
    bool ShouldQueue(const RESTAPIRequestBase&) override { return true; }
    std::shared_ptr<RESTAPIRequestBase> GetCurrentRequest(const std::shared_ptr<RESTAPIRequestBase>&) override {
        throw std::runtime_error("cache file unreadable");
    }
    void RemoveFromCache(const RESTAPIRequestBase&) override {}
};

// A send gate or an offline cache that throws ends no more than its own pass or record.
TEST(HostileRepliesTest, AThrowingGateOrOfflineCacheLeavesTheRoutineRunning) {
    RestRig rig;
    rig.facade = std::make_unique<QuarnBackend>();
    rig.client = std::make_shared<QuarnBackend_RESTAPI>(
        QuarnBackendTypes::HostType::Prod, rig.backend.BaseUrl(),
        std::vector<std::shared_ptr<IOfflineRequestCache>>{std::make_shared<ThrowingCache>()}, rig.Settings());
    rig.facade->Init(rig.client);
    int gateCalls = 0;
    rig.facade->AddRequestBlockingLogic([&]() -> bool {
        if (++gateCalls <= 3) throw std::runtime_error("gate broke");
        return true;
    });
    int32_t cachedStatus = -2;
    std::string cachedMessage;
    rig.facade->Execute("api/cached", Payload::object(), nullptr, [&](int32_t status, const std::string& message) {
        cachedStatus = status;
        cachedMessage = message;
    });
    auto next = rig.Send("api/next");
    ASSERT_TRUE(rig.RunUntil([&] { return next->calls > 0; }));
    EXPECT_TRUE(next->succeeded);
    EXPECT_GT(gateCalls, 3);
    EXPECT_EQ(cachedStatus, 0);
    EXPECT_THAT(cachedMessage, ::testing::HasSubstr("cache file unreadable"));
    EXPECT_TRUE(rig.backend.RequestsTo("api/cached").empty());
}

}  // namespace
}  // namespace pitlune::testing
