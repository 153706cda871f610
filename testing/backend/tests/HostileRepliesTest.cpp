// Replies and requests that once stopped the send routine or sent a request elsewhere: each
// request must end alone, through its own callback, and the next one must still be sent.

#include "backend/request/EndpointPath.h"
#include "backend/rest/testing/RestRig.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace pitlune {

// A reply that notes the thread it was read on.
struct ThreadNotingReply {
    int value = 0;
    std::thread::id readOn;
};

template <>
struct ReplyDecoder<ThreadNotingReply> {
    static std::string Name() { return "ThreadNotingReply"; }
    static std::shared_ptr<ThreadNotingReply> Decode(std::string_view json) {
        auto parsed = nlohmann::json::parse(json);
        return std::make_shared<ThreadNotingReply>(ThreadNotingReply{parsed.value("value", 0), std::this_thread::get_id()});
    }
};

}  // namespace pitlune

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


// A typed reply is read as it arrives: on the transport's receiving thread when it has one, in
// the frame that steps the transfer otherwise. What reaches the success callback, and the log
// line of a reply that does not read, are the same either way.
TEST(HostileRepliesTest, ATypedReplyIsReadWhereItArrivesAndDeliveredAsBefore) {
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "receiving thread" : "stepped transfers");
        RestRig rig;
        platform::HttpTransportSettings settings{rig.backend.CaFile()};
        settings.receiveOnWorker = onWorker;
        rig.transport = std::make_shared<platform::HttpTransport>(settings);
        rig.Start();
        struct Seen {
            int calls = 0;
            std::shared_ptr<ThreadNotingReply> reply;
            int32_t status = 0;
        };
        auto send = [&](const std::string& path) {
            auto seen = std::make_shared<Seen>();
            rig.facade->Execute<ThreadNotingReply>(
                path, std::string("hash-1"), Payload::object(),
                [seen](const std::shared_ptr<ThreadNotingReply>& reply) {
                    seen->reply = reply;
                    ++seen->calls;
                },
                [seen](int32_t status, const std::string&) {
                    seen->status = status;
                    ++seen->calls;
                },
                0);
            EXPECT_TRUE(rig.RunUntil([&] { return seen->calls > 0; }));
            return seen;
        };
        rig.backend.Script("api/noted", Reply(200, R"({"value":7})"));
        const auto read = send("api/noted");
        ASSERT_NE(read->reply, nullptr);
        EXPECT_EQ(read->reply->value, 7);
        EXPECT_EQ(read->reply->readOn != std::this_thread::get_id(), onWorker);

        rig.backend.Script("api/noted", Reply(200, R"({"value":)"));
        const size_t linesBefore = rig.logLines.size();
        const auto unread = send("api/noted");
        EXPECT_EQ(unread->calls, 1);
        EXPECT_EQ(unread->reply, nullptr);
        const std::vector<std::string> after(rig.logLines.begin() + static_cast<std::ptrdiff_t>(linesBefore), rig.logLines.end());
        EXPECT_THAT(after, ::testing::Contains(::testing::HasSubstr("parse_error")));

        // A reply with an error status is not read as the reply type.
        rig.backend.Script("api/noted", Reply(404, R"({"value":9})"));
        const auto refused = send("api/noted");
        EXPECT_EQ(refused->reply, nullptr);
        EXPECT_EQ(refused->status, 404);
    }
}

}  // namespace
}  // namespace pitlune::testing
