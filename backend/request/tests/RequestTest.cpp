/*
 * Checks the path from a builder through a RequestCall to the record that decodes reply bytes, and
 * the helpers for paths and addresses around it. The request tests send nothing: they feed reply
 * text to the record by hand and watch which callback receives what. A small reply type with its
 * own decoder stands in for the wire records, so the typed path runs without a member table.
 */
#include "backend/request/BackendUtility.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pitlune {

struct ProbeReply {
    int value = 0;
};

// Replaces the wire runtime's decoding for this type. The specialisation has to come before the
// first use of Request<ProbeReply>, which would otherwise instantiate the general template.
template <>
struct ReplyDecoder<ProbeReply> {
    static std::string Name() { return "ProbeReply"; }
    static std::shared_ptr<ProbeReply> Decode(std::string_view json) {
        auto parsed = nlohmann::json::parse(json);  // throws on bad JSON
        // at() throws when "value" is absent, and get<int>() throws when it is not a number, so a
        // wrong shape fails by exception just as bad JSON does.
        return std::make_shared<ProbeReply>(ProbeReply{parsed.at("value").get<int>()});
    }
};

namespace {

struct CapturingHandler : IRequestHandler {
    std::vector<RequestCall> calls;
    void ExecuteRequest(const RequestCall& call) override { calls.push_back(call); }
};

TEST(RequestTest, TheEndpointKindDecidesTheStartingBody) {
    auto get = Request<ProbeReply>::Builder(EndPoints::k_sync).Build();
    EXPECT_EQ(get->Url, "api/game/sync_v2");
    EXPECT_FALSE(get->Payload.has_value());
    auto post = Request<ProbeReply>::Builder(EndPoints::k_OpenCrateEndPoint).Build();
    ASSERT_TRUE(post->Payload.has_value());
    EXPECT_EQ(EncodePayload(*post->Payload), "{}");
    EXPECT_EQ(post->MaxRetries, 3);
    EXPECT_FALSE(post->IsQuietRequest);
    EXPECT_EQ(post->ChangeContext, nullptr);
}

// Build hands out the builder's own product rather than a copy, so the later WithMaxRetries(1)
// turns the 7 already seen in `first` into 1. Only Reset detaches the builder from it.
TEST(RequestTest, BuildReturnsTheProductAndResetForgetsEverything) {
    Request<ProbeReply>::Builder builder(EndPoints::k_OpenCrateEndPoint);
    auto first = builder.WithQuietRequest(true).WithMaxRetries(7).Build();
    EXPECT_EQ(builder.Build(), first);
    builder.WithMaxRetries(1);
    EXPECT_EQ(first->MaxRetries, 1);
    auto fresh = builder.Reset().Build();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->Url, "");
    // Reset does not remember that the builder began with a POST path, so the empty starting body
    // is gone along with the path.
    EXPECT_FALSE(fresh->Payload.has_value());
    EXPECT_EQ(fresh->MaxRetries, 3);
    EXPECT_FALSE(fresh->IsQuietRequest);
}

TEST(RequestTest, ExecuteHandsTheCallToTheHandlerOrDoesNothingWithoutOne) {
    int got = 0;
    auto request = Request<ProbeReply>::Builder(EndPoints::k_OpenCrateEndPoint)
                       .WithPayload(Payload{{"crateId", "c1"}})
                       .WithSuccessCallback([&](const std::shared_ptr<ProbeReply>& r) { got = r ? r->value : -1; })
                       .Build();
    EXPECT_NO_THROW(request->Execute(nullptr));
    // This writes the process-wide handler and leaves it null for whatever test runs next in the
    // same process.
    RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    EXPECT_NO_THROW(request->Execute());

    CapturingHandler handler;
    request->Execute(&handler);
    ASSERT_EQ(handler.calls.size(), 1u);
    const RequestCall& call = handler.calls[0];
    EXPECT_EQ(call.Url, "api/game/opencrate");
    EXPECT_EQ(call.ReplyTypeName, "ProbeReply");
    // The record the call makes decodes the reply bytes into the typed reply.
    std::shared_ptr<void> seen;
    // The handler's side of the exchange: the record reports an untyped reply here, and Succeed
    // below casts it back to ProbeReply for the caller's callback.
    auto record = call.MakeRecord([&](const std::shared_ptr<void>& reply) { seen = reply; }, nullptr);
    record->RawDataSuccessCallback(R"({"value":42})");
    ASSERT_NE(seen, nullptr);
    call.Succeed(seen);
    EXPECT_EQ(got, 42);
    // Bytes that are not a ProbeReply reach the success path as none.
    record->RawDataSuccessCallback("not json");
    // `seen` still held the first reply, so null here proves that the callback ran again with no
    // reply, not that it was skipped.
    EXPECT_EQ(seen, nullptr);
}

TEST(RequestTest, AbandonFailsOnceWhenAskedAndDropsTheCallbacks) {
    for (bool failNow : {false, true}) {
        std::vector<std::pair<int32_t, std::string>> failures;
        // The success callback fails the test if it ever runs, which covers both abandoning and
        // the late reply at the end of the loop.
        RESTAPIRequestGeneric<ProbeReply> record(
            "u", std::nullopt, {}, [](const std::shared_ptr<ProbeReply>&) { FAIL(); },
            [&](int32_t s, const std::string& m) { failures.emplace_back(s, m); }, 3);
        record.AbandonRequest(failNow);
        // The second call must add no failure, since the first one dropped the callback: one entry
        // in total when failing at once, none otherwise.
        record.AbandonRequest(failNow);
        EXPECT_EQ(failures.size(), failNow ? 1u : 0u);
        if (failNow) { EXPECT_EQ(failures[0], std::make_pair(499, std::string("Client abandoned the request"))); }
        EXPECT_TRUE(record.WasAbandoned);
        EXPECT_EQ(record.LastStatusCode, 499);
        // ClearCallbacks leaves RawDataSuccessCallback in place, so a late reply can still be
        // passed in. The step finds no parsed callback and returns before decoding.
        record.RawDataSuccessCallback(R"({"value":1})");  // installed step stays, silent
    }
}

// One object and four texts that are not: an array, a string, broken JSON and empty text. Each
// still calls back once, hence five entries, but only the first holds a value.
TEST(RequestTest, UntypedRecordsHandOverObjectsOnly) {
    std::vector<std::optional<Payload>> seen;
    RESTAPIRequest record("u", std::nullopt, {}, [&](const std::optional<Payload>& p) { seen.push_back(p); }, nullptr, 10);
    for (const char* text : {R"({"a":1})", "[1,2]", "\"x\"", "{broken", ""}) record.OnSuccessCallback(text);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ((*seen[0])["a"], 1);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_FALSE(seen[i].has_value()) << i;
}

TEST(EndPointsTest, PathsAndFormatting) {
    EXPECT_EQ(EndPoints::k_postChatReportMessage.Url(), EndPoints::k_postChatBlockMessage.Url());
    EXPECT_EQ(EndPoints::k_factory.Url(), "reg/factory");
    EXPECT_EQ(EndPoints::k_debugGetLoadoutPower.Url(), "debug/api/cards/loadoutpower");
    EXPECT_EQ(FormatPath(EndPoints::k_getWebStoreFetchClaimedPurchases, 25).Url(),
              "api/game/paddock/prizeshistory?amountPerPage=25");
    // Each value fills exactly one segment, whatever it holds.
    EXPECT_EQ(FormatPath(EndPoints::k_RequestPastScoresEndpoint, "rw1", "eu/../x", "id?a=1 %").Url(),
              "api/game/gpevents/scorehistory/rw1/eu%2F..%2Fx/id%3Fa%3D1%20%25");
    // A dot segment is encoded whole, so no resolver folds it into another endpoint.
    EXPECT_EQ(FormatPath(EndPoints::k_RequestPastScoresEndpoint, "..", ".", "...").Url(),
              "api/game/gpevents/scorehistory/%2E%2E/%2E/...");
    // Giving fewer values than the path has placeholders throws instead of leaving "{1}" in the
    // path.
    EXPECT_THROW(FormatPath(EndPoints::k_RequestPastScoresEndpoint, "only-one"), std::out_of_range);
    EXPECT_EQ(EndPoints::GetMockEndpoint("api/game/sync_v2"), std::nullopt);
    // The verb type converts to and from text.
    PostEndpoint path = std::string("api/x");
    const std::string& text = path;
    EXPECT_EQ(text, "api/x");
}

TEST(BackendUtilityTest, AddressesAndResourcePaths) {
    EXPECT_EQ(BackendUtility::ResolveMatchmakingIp("127.0.0.1"), "127.0.0.1");
    // An IPv4 address mapped into IPv6 comes back as its plain dotted form, while the IPv6
    // loopback below has no such form and gives empty text.
    EXPECT_EQ(BackendUtility::ResolveMatchmakingIp("::ffff:10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(BackendUtility::ResolveMatchmakingIp("::1"), "");
    // The "invalid" top-level domain is reserved and never resolves, so this expects the exception
    // whatever network the test runs on.
    EXPECT_THROW(BackendUtility::ResolveMatchmakingIp("no such host.invalid"), std::runtime_error);
    // The folder name matches in lower case too; what follows it is kept and the extension
    // dropped. A path without such a folder gives empty text.
    EXPECT_EQ(FileNameHelper::ExtractResourcesPathFromAssetsPath("Assets/Game/resources/Screens/Home.txt"), "Screens/Home");
    EXPECT_EQ(FileNameHelper::ExtractResourcesPathFromAssetsPath("Assets/none.txt"), "");
}

}  // namespace
}  // namespace pitlune
