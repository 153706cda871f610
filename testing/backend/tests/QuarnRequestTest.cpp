#include "platform/http/QuarnRequest.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pitlune::testing {
namespace {

using namespace Quarn::Networking::KDP;

// A processor on a clock the test moves: while nothing is on the wire, the clock jumps to the
// next moment a retry is due.
struct ProcessorRig {
    FixtureBackend backend;
    double now = 0.0;
    std::shared_ptr<NetworkingLogHandler> log = std::make_shared<NetworkingLogHandler>();
    std::vector<std::string> logged;
    std::vector<RequestFailedResponse> notices;
    std::unique_ptr<RequestProcessor> processor;

    ProcessorRig() {
        log->OnRequestSentHeaders = [this](const std::string&, const std::string&, const HeaderList& headers, const HeaderList*) {
            for (const auto& [name, value] : headers) logged.push_back(name + ": " + value);
        };
        log->OnRequestFailed = [this](const std::string&, const std::string&, const RequestFailedResponse& r) {
            if (r.ResponseCode == kRetryNoticeResponseCode) notices.push_back(r);
        };
        processor = std::make_unique<RequestProcessor>(
            std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{backend.CaFile()}), backend.BaseUrl(),
            [this] { return now; }, RequestProcessorSettings{}, log);
    }

    bool RunUntilEmpty(std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (processor->Count() > 0 && std::chrono::steady_clock::now() < until) {
            processor->Update();
            if (processor->Transport().ActiveCount() == 0) now += 0.5;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return processor->Count() == 0;
    }
};

struct Event {
    std::string name;
    int32_t value;
};

TEST(QuarnRequestTest, UrlEncodedGetAndJsonPostWithoutNullMembers) {
    ProcessorRig rig;
    auto get = QuarnRequest<Dictionary>::Create(GetEndpoint{"schema", rig.backend.BaseUrl()});
    get->SetEncodingPayload(DataEncoding::URLEncoding).WithURLEncodedPayload(Dictionary{{"a", 1}, {"b", "x y"}});
    EXPECT_EQ(get->Url(), rig.backend.BaseUrl() + "schema?a=1&b=x%20y");
    auto plain = QuarnRequest<Dictionary>::Create(GetEndpoint{"schema", rig.backend.BaseUrl()});
    plain->SetEncodingPayload(DataEncoding::URLEncoding);
    EXPECT_EQ(plain->Url(), rig.backend.BaseUrl() + "schema");

    std::optional<Dictionary> reply;
    std::string bytes = "unset";
    auto post = QuarnRequest<Dictionary>::Create(PostEndpoint{"events", rig.backend.BaseUrl()});
    post->SetEncodingPayload(DataEncoding::Json)
        .WithJSONPayload(nlohmann::json::array({{{"name", "x"}, {"gone", nullptr}}}))
        .WithAuthHeaders("Bearer data-platform-credential")
        .WithSuccessBytesCallback([&](const std::string& b) { bytes = b; })
        .WithSuccessCallback([&](const std::optional<Dictionary>& r) { reply = r; })
        .QueueRequest(*rig.processor);
    ASSERT_TRUE(rig.RunUntilEmpty());
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->contains("nextSessionNonce"));
    const auto sent = rig.backend.RequestsTo("events");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"([{"name":"x"}])");
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer data-platform-credential");
    for (const auto& line : rig.logged) EXPECT_EQ(line.find("data-platform-credential"), std::string::npos) << line;
    EXPECT_FALSE(rig.logged.empty());
}

TEST(QuarnRequestTest, EmptyBodiesAndErrorStatusesAreFinal) {
    ProcessorRig rig;
    ScriptedReply empty;
    empty.body = "";
    rig.backend.Script("empty", empty);
    ScriptedReply down;
    down.status = 503;
    down.body = "down for maintenance";
    rig.backend.Script("down", down);

    std::string bytes = "unset";
    int successes = 0;
    bool hadValue = true;
    auto a = QuarnRequest<Dictionary>::Create(PostEndpoint{"empty", rig.backend.BaseUrl()});
    a->SetEncodingPayload(DataEncoding::Json)
        .WithSuccessBytesCallback([&](const std::string& b) { bytes = b; })
        .WithSuccessCallback([&](const std::optional<Dictionary>& r) { ++successes; hadValue = r.has_value(); })
        .QueueRequest(*rig.processor);
    std::vector<RequestFailedResponse> failures;
    auto b = QuarnRequest<Dictionary>::Create(PostEndpoint{"down", rig.backend.BaseUrl()});
    b->SetEncodingPayload(DataEncoding::Json)
        .WithFailureCallback([&](const RequestFailedResponse& f) { failures.push_back(f); })
        .QueueRequest(*rig.processor);
    ASSERT_TRUE(rig.RunUntilEmpty());
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(hadValue);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].ResponseCode, 503);
    EXPECT_EQ(failures[0].ResponseError, "down for maintenance");
    EXPECT_EQ(rig.backend.RequestsTo("down").size(), 1u);
    EXPECT_TRUE(rig.notices.empty());
}

TEST(QuarnRequestTest, TransportFaultsAreRetriedWithGrowingDelaysThenFailOnce) {
    ProcessorRig rig;
    const std::string host = rig.backend.RawUrl(FixtureBackend::RawFault::Reset);
    std::vector<RequestFailedResponse> failures;
    auto r = QuarnRequest<Dictionary>::Create(PostEndpoint{"events", host});
    r->SetEncodingPayload(DataEncoding::Json)
        .WithAuthHeaders("Bearer data-platform-credential")
        .WithFailureCallback([&](const RequestFailedResponse& f) { failures.push_back(f); })
        .QueueRequest(*rig.processor);
    ASSERT_TRUE(rig.RunUntilEmpty());
    EXPECT_EQ(rig.backend.Requests().size(), 6u);
    ASSERT_EQ(rig.notices.size(), 5u);
    const char* delays[] = {"1.0", "3.0", "9.0", "27.0", "60.0"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.notices[i].ResponseReason, "Retry attempt " + std::to_string(i + 1));
        EXPECT_EQ(rig.notices[i].ResponseError, std::string("Scheduling retry in ") + delays[i] + " seconds");
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].ResponseCode, kHttpExceptionResponseCode);
}

TEST(QuarnRequestTest, ACustomTimeOutAppliesToOneSendAndIsRetried) {
    ProcessorRig rig;
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("slow", held);
    int successes = 0;
    auto r = QuarnRequest<Dictionary>::Create(PostEndpoint{"slow", rig.backend.BaseUrl()});
    r->SetEncodingPayload(DataEncoding::Json)
        .WithCustomTimeout(1)
        .WithSuccessCallback([&](const std::optional<Dictionary>&) { ++successes; })
        .QueueRequest(*rig.processor);
    ASSERT_TRUE(rig.RunUntilEmpty());
    rig.backend.ReleaseHeld();
    EXPECT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(rig.backend.RequestsTo("slow").size(), 2u);
}

TEST(QuarnRequestTest, CancelledRequestsEndSilentlyAndClientsAreSharedPerCredential) {
    ProcessorRig rig;
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("slow", held);
    int callbacks = 0;
    auto r = QuarnRequest<Dictionary>::Create(PostEndpoint{"slow", rig.backend.BaseUrl()});
    r->SetEncodingPayload(DataEncoding::Json)
        .WithSuccessCallback([&](const std::optional<Dictionary>&) { ++callbacks; })
        .WithFailureCallback([&](const RequestFailedResponse&) { ++callbacks; })
        .QueueRequest(*rig.processor);
    for (int i = 0; i < 20; ++i) rig.processor->Update();
    r->Cancel();
    ASSERT_TRUE(rig.RunUntilEmpty());
    EXPECT_EQ(callbacks, 0);
    rig.backend.ReleaseHeld();

    auto one = QuarnRequest<Dictionary>::Create(PostEndpoint{"a", rig.backend.BaseUrl()});
    auto two = QuarnRequest<Dictionary>::Create(PostEndpoint{"b", rig.backend.BaseUrl()});
    auto other = QuarnRequest<Dictionary>::Create(PostEndpoint{"c", rig.backend.BaseUrl()});
    one->WithAuthHeaders("Bearer x").SetEncodingPayload(DataEncoding::Json).QueueRequest(*rig.processor);
    two->WithAuthHeaders("Bearer x").SetEncodingPayload(DataEncoding::Json).QueueRequest(*rig.processor);
    other->WithAuthHeaders("Bearer y").SetEncodingPayload(DataEncoding::Json).QueueRequest(*rig.processor);
    EXPECT_EQ(one->Client(), two->Client());
    EXPECT_NE(one->Client(), other->Client());
    auto relative = QuarnRequest<Dictionary>::Create(PostEndpoint{"x", "not-a-uri/"});
    EXPECT_THROW(relative->QueueRequest(*rig.processor), std::invalid_argument);
}

}  // namespace
}  // namespace pitlune::testing
