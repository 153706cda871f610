/*
 * Drives the signal manager the way a host does: a game call queues an HTTP request, the host
 * collects it, and a reply with the same request id completes the call through its callback.
 * Player counters leave through the same collection but expect no reply. The tests check the
 * request text, the order of collection, the log lines and how often a callback runs. A request
 * has to be collected before it is answered, since collecting is what makes it pending.
 */
#include "sim/race/SignalManager.h"

#include "base/Exceptions.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using pitlune::SignalManager;
using pitlune::testing::RecordingLogger;
using Quarn::Core::UDP::SimulationInstanceSignalTypes;
using HttpRequest = SignalManager::HttpRequestSignal;
using HttpResponse = SignalManager::HttpResponseSignal;
using Metric = SignalManager::StatsdMetricSignal;

constexpr const char* k_url = "http://backend:3000";
constexpr const char* k_token = "tok-5e3f9a";

// What a callback was called with, call by call.
struct Calls {
    std::vector<std::pair<bool, SignalManager::ResponseMap>> calls;
    // The callback keeps a pointer to this object, so the Calls must still exist when the reply is
    // handled. The loops below keep to this by replying in the same pass that declares it.
    SignalManager::Callback Recorder() {
        return [this](bool success, const SignalManager::ResponseMap& response) {
            calls.emplace_back(success, response);
        };
    }
};

// Offers the two packet counts from which the packet loss tag is worked out: 5 lost of 103 gives
// 4.854369 percent.
struct FakeNetworkStats {
    int32_t total = 0;
    int32_t lost = 0;
    int32_t totalPackets() const { return total; }
    int32_t sumPacketsLostToAndFrom() const { return lost; }
};

// Tests fill this with braces, so the order of the members matters. With keepDebugStats off the
// packet counts are ignored, whatever they hold.
struct FakeSession {
    bool keepDebugStats = false;
    FakeNetworkStats debugStats;
    float runningExponentialRTT = 0.0f;
};

// GoogleTest builds a new fixture for each test, so queues, pending calls and the record of
// flagged players start empty. The logger has to be declared before the manager, because members
// are initialised in declaration order and the manager's initialiser uses it.
class SignalManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    SignalManager manager{k_url, k_token, "match-7", logger};
    Calls calls;

    // The request the host collects next.
    std::shared_ptr<HttpRequest> Collect() {
        // GetSignal takes the signal off the queue and leaves the request waiting for its reply.
        // The checks are EXPECT and not ASSERT because ASSERT can't be used in a function that
        // returns a value.
        auto signal = manager.GetSignal();
        EXPECT_TRUE(signal);
        EXPECT_EQ(signal->type, SimulationInstanceSignalTypes::HttpRequest);
        return std::dynamic_pointer_cast<HttpRequest>(signal);
    }

    // Copies the request's id, which is what HandleResponse uses to find the waiting call. The URL
    // and the method play no part in the match.
    static HttpResponse Reply(const HttpRequest& request, int32_t status, std::string body) {
        HttpResponse reply;
        reply.type = SimulationInstanceSignalTypes::HttpResponse;
        reply.requestId = request.requestId;
        reply.statusCode = status;
        reply.responseBody = std::move(body);
        return reply;
    }
};

TEST_F(SignalManagerTest, ARequestIsOnePostWithTheBearerHeaderAndItsBody) {
    manager.StartRace(4, {1}, calls.Recorder());
    const auto request = Collect();
    EXPECT_EQ(request->url, "http://backend:3000/service/api/game/startmatch");
    EXPECT_EQ(request->httpRequestType, "POST");
    ASSERT_EQ(request->headers.size(), 1u);
    EXPECT_EQ(request->headers.begin()->first, "Authorization");
    EXPECT_EQ(request->headers.begin()->second, std::string("Bearer ") + k_token);
    // The body is compared as text, so the order of the members and the absence of spaces count
    // too.
    EXPECT_EQ(request->httpRequestBody, R"({"seriesIndex":4,"forfeits":[1]})");
    EXPECT_FALSE(request->requestId.IsEmpty());
    // A request logs exactly two lines, the address and the payload. The header with the token is
    // in neither.
    EXPECT_EQ(logger->Texts(), (std::vector<std::string>{
                                   "[ServerRESTClient] - Sending RESTful message to "
                                   "http://backend:3000/service/api/game/startmatch",
                                   R"([ServerRESTClient] - Payload: {"seriesIndex":4,"forfeits":[1]})",
                               }));

    // An empty callback is accepted. The same call made again must still get a new id, or its
    // reply could complete the wrong call.
    manager.StartRace(4, {}, {});
    EXPECT_NE(Collect()->requestId, request->requestId);
}

TEST_F(SignalManagerTest, RequestsGoBeforeCountersInCallOrder) {
    EXPECT_EQ(manager.GetSignal(), nullptr);
    manager.StartRace(1, {}, {});
    manager.PurchaseBoosts(0, base::Guid::NewGuid(), {});
    manager.FlagPlayerNotConnected(1, FakeSession{});
    const auto signals = manager.GetAllQueuedSignals();
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<HttpRequest>(signals[0])->url.find("startmatch"), std::string::npos);
    EXPECT_NE(std::dynamic_pointer_cast<HttpRequest>(signals[1])->url.find("purchaseboosts"), std::string::npos);
    EXPECT_EQ(signals[2]->type, SimulationInstanceSignalTypes::StatsdMetric);
    // The first call drained both kinds of signal, so nothing is left for a second one.
    EXPECT_TRUE(manager.GetAllQueuedSignals().empty());
    // Two and not three: the counter was handed out as well, but it waits for no reply.
    EXPECT_EQ(manager.NumPendingRequests(), 2u);
}

TEST_F(SignalManagerTest, ArgumentErrorsAreRaisedBeforeAnythingIsQueued) {
    using Boosts = std::optional<std::vector<SignalManager::BoostGuids>>;
    using Uses = std::optional<std::vector<SignalManager::BoostUses>>;
    // Only the number of entries is chosen here; the entries themselves are default values. An
    // absent optional and a list of the wrong length are separate errors.
    const Boosts two = std::vector<SignalManager::BoostGuids>(2);
    const Uses twoUses = std::vector<SignalManager::BoostUses>(2);
    const Uses oneUse = std::vector<SignalManager::BoostUses>(1);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { manager.PurchaseBoosts(-1, base::Guid::NewGuid(), {}); },
         "Must be >= 0 (Parameter 'playerIndex')"},
        {[&] { manager.PurchaseBoosts(0, base::Guid::Empty, {}); },
         "Value cannot be null. (Parameter 'storeEntryGuid')"},
        {[&] { manager.EndRace(0, 0, std::nullopt, std::nullopt, {}, {}, {}, {}, {}, {}, {}, -1, 0.0f, {}); },
         "Value cannot be null. (Parameter 'boostsEquipped')"},
        {[&] { manager.EndRace(0, 0, two, std::nullopt, {}, {}, {}, {}, {}, {}, {}, -1, 0.0f, {}); },
         "Value cannot be null. (Parameter 'boostsUsed')"},
        {[&] { manager.EndRace(0, 0, two, oneUse, {}, {}, {}, {}, {}, {}, {}, -1, 0.0f, {}); },
         "Invalid number of boosts to send in EndRace :2/1"},
        {[&] {
             manager.EndRaceV5(0, 0, two, oneUse, {}, {}, {}, {}, {}, {}, {}, {}, {}, -1, 0.0f, {});
         },
         "Invalid number of boosts to send in EndRace :2/1"},
        {[&] {
             // Both lists are present and equally long, so this call gets past the errors of the
             // two cases above. The null error now comes from a check further on.
             manager.EndRaceV5(0, 0, two, twoUses, {1, 2}, {false, false}, {0, 0}, {true, true}, {{}, {}}, {{}, {}},
                               {0, 0}, {0, 0}, {{}, {}}, -1, 0.0f, {});
         },
         "Value cannot be null. (Parameter 'boostsEquipped')"},
        {[&] {
             // Equal boost counts can be refused as well: the other lists are empty here, and the
             // message prints just the two boost counts, hence 2/2.
             manager.EndFeatureRaceWithReports(two, twoUses, {}, {}, {}, {});
         },
         "Invalid number of boosts to send in EndRace :2/2"},
        {[&] { manager.ForfeitRace(0, 1, std::nullopt, std::vector<int32_t>{}, false, {}); },
         "Value cannot be null. (Parameter 'boostsEquipped')"},
        {[&] { manager.ForfeitRace(0, 1, std::vector<std::string>{}, std::nullopt, false, {}); },
         "Value cannot be null. (Parameter 'boostsUsed')"},
    };
    for (const Case& test : cases) {
        try {
            test.call();
            // Reached when the call returns normally; without it a missing check would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << test.message;
        } catch (const base::ArgumentException& ex) {
            EXPECT_EQ(std::string(ex.what()), test.message);
        }
    }
    // Checked after all the cases, so one request left behind by any of them shows up here.
    // GetSignal covers the counters too.
    EXPECT_EQ(manager.NumQueuedRequests(), 0u);
    EXPECT_EQ(manager.GetSignal(), nullptr);
}

TEST_F(SignalManagerTest, RepliesReachTheCallbackWithTheStatusAndTheDecodedMembers) {
    struct Case {
        int32_t status;
        std::string body;
        bool success;
        std::vector<std::string> errors;
    };
    const std::string url = std::string(k_url) + "/service/api/game/purchaseboosts";
    // This is the body of the request, not of the reply: the second error line repeats what was
    // sent, so a failed purchase can be traced from the log.
    const std::string sent = R"({"playerIndex":1,"storeEntryId":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"})";
    const std::vector<Case> cases = {
        {200, R"({"boostId":"b-1","amount":2,"hardCurrency":15.5,"extra":{"n":[1]}})", true, {}},
        {500, R"({"message":"store closed"})", false,
         {"[ServerRESTClient] - Request " + url + " returned error: 500 'store closed'.",
          "[ServerRESTClient] - Error in response to " + sent}},
        {404, R"({"errorCode":12})", false,
         {"[ServerRESTClient] - Request " + url + " returned error: 404 ''.",
          "[ServerRESTClient] - Error in response to " + sent}},
    };
    for (const Case& test : cases) {
        Calls seen;
        // The logger lives as long as the fixture, so lines from the previous case and its request
        // must go before the errors are compared.
        logger->Clear();
        manager.PurchaseBoosts(1, base::Guid::Parse("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"), seen.Recorder());
        const auto request = Collect();
        manager.HandleResponse(Reply(*request, test.status, test.body));
        ASSERT_EQ(seen.calls.size(), 1u) << test.body;
        EXPECT_EQ(seen.calls[0].first, test.success);
        // Compares decoded values and not text. A failed call gets its decoded body as well, so
        // the callback can read the server's message or error code.
        EXPECT_EQ(seen.calls[0].second, SignalManager::ResponseMap::parse(test.body));
        EXPECT_EQ(logger->Errors(), test.errors);
        EXPECT_EQ(manager.NumPendingRequests(), 0u);
    }
}

TEST_F(SignalManagerTest, DecodedNumbersKeepTheirKinds) {
    manager.StartRace(0, {}, calls.Recorder());
    // 9007199254740993 is 2^53 + 1, which a double can't hold; passing through one would turn it
    // into 9007199254740992.
    manager.HandleResponse(Reply(*Collect(), 200, R"({"amount":3,"big":9007199254740993,"price":1.25})"));
    ASSERT_EQ(calls.calls.size(), 1u);
    const auto& response = calls.calls[0].second;
    EXPECT_TRUE(response["amount"].is_number_integer());
    EXPECT_EQ(response["big"].get<int64_t>(), 9007199254740993);
    EXPECT_TRUE(response["price"].is_number_float());
}

TEST_F(SignalManagerTest, EmptyOrUndecodableRepliesEndTheCallAsFailedOnce) {
    const std::string url = std::string(k_url) + "/service/api/game/startmatch";
    struct Case {
        std::string body;
        std::string errorStart;
    };
    // All of these arrive with status 200 and still count as failures. "[1,2]" is valid JSON, but
    // a reply has to be an object, so it is reported like undecodable text.
    const std::vector<Case> cases = {
        {"", "[ServerRESTClient] - MatchID:match-7 " + url + " response was empty"},
        {"not json", "[ServerRESTClient] - MatchID:match-7 " + url + " Can't decode the response data with exception "},
        {"[1,2]", "[ServerRESTClient] - MatchID:match-7 " + url + " Can't decode the response data with exception "},
        {R"({"a":)", "[ServerRESTClient] - MatchID:match-7 " + url + " Can't decode the response data with exception "},
    };
    for (const Case& test : cases) {
        Calls seen;
        logger->Clear();
        manager.StartRace(0, {}, seen.Recorder());
        const auto request = Collect();
        manager.HandleResponse(Reply(*request, 200, test.body));
        ASSERT_EQ(seen.calls.size(), 1u) << test.body;
        EXPECT_FALSE(seen.calls[0].first);
        // The callback gets an empty object and not a null value, so it can look up members
        // without checking first.
        EXPECT_TRUE(seen.calls[0].second.is_object());
        EXPECT_TRUE(seen.calls[0].second.empty());
        ASSERT_EQ(logger->Errors().size(), 1u) << test.body;
        // rfind with position 0 tests for a prefix. The text after it comes from the decoding
        // exception and is not fixed here.
        EXPECT_EQ(logger->Errors()[0].rfind(test.errorStart, 0), 0u) << logger->Errors()[0];
        EXPECT_EQ(manager.NumPendingRequests(), 0u);

        // The call is over: a second reply to it finds nothing to complete.
        logger->Clear();
        // The body is valid this time, so the id alone is the reason for the refusal: the first
        // reply already removed the pending call.
        manager.HandleResponse(Reply(*request, 200, "{}"));
        EXPECT_EQ(seen.calls.size(), 1u);
        EXPECT_EQ(logger->Errors(),
                  std::vector<std::string>{"No pending request found with id " + request->requestId.ToString()});
    }
}

TEST_F(SignalManagerTest, RepliesToUnknownOrUncollectedRequestsAreDropped) {
    manager.StartRace(0, {}, calls.Recorder());
    HttpResponse stranger;
    stranger.requestId = base::Guid::NewGuid();
    stranger.statusCode = 200;
    stranger.responseBody = "{}";
    manager.HandleResponse(stranger);
    EXPECT_EQ(logger->Errors(),
              std::vector<std::string>{"No pending request found with id " + stranger.requestId.ToString()});
    EXPECT_TRUE(calls.calls.empty());
    // The unknown reply leaves the queued request where it was, still to be collected, and its
    // callback has not run.
    EXPECT_EQ(manager.NumQueuedRequests(), 1u);
}

TEST_F(SignalManagerTest, ACallbackThatFailsOnAReplyIsToldOfTheFailureAndTheExchangeGoesOn) {
    // Like the boost purchase: a success without "amount" is a missing-argument error, and a
    // failure undoes the purchase so it can be tried again.
    int undone = 0;
    const auto purchase = [&](bool success, const SignalManager::ResponseMap& response) {
        if (!success) {
            ++undone;
            return;
        }
        if (!response.contains("amount")) throw base::ArgumentNullException("boostAmount");
    };
    manager.PurchaseBoosts(0, base::Guid::NewGuid(), purchase);
    const auto request = Collect();
    // The first call, with success, throws for the missing amount. The manager catches that and
    // calls again with failure, which raises undone to 1. Only the exception is logged, since the
    // status was fine.
    EXPECT_NO_THROW(manager.HandleResponse(Reply(*request, 200, R"({"boostId":"b-1"})")));
    EXPECT_EQ(undone, 1);
    ASSERT_EQ(logger->Errors().size(), 1u);
    EXPECT_NE(logger->Errors()[0].find("Value cannot be null. (Parameter 'boostAmount')"), std::string::npos);
    EXPECT_EQ(manager.NumPendingRequests(), 0u);

    // A callback that fails whatever it is told is logged for each attempt and never escapes.
    int attempts = 0;
    const auto alwaysFails = [&](bool, const SignalManager::ResponseMap&) {
        ++attempts;
        throw std::runtime_error("boom");
    };
    manager.StartRace(0, {}, alwaysFails);
    logger->Clear();
    // Two attempts, success and then failure. The second exception is logged and there is no third
    // call, so a callback that keeps throwing can't loop.
    EXPECT_NO_THROW(manager.HandleResponse(Reply(*Collect(), 200, "{}")));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(logger->Errors().size(), 2u);

    attempts = 0;
    manager.StartRace(0, {}, alwaysFails);
    logger->Clear();
    // With status 503 the callback is told of the failure straight away, so an exception there
    // leads to no second attempt.
    EXPECT_NO_THROW(manager.HandleResponse(Reply(*Collect(), 503, "{}")));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(logger->Errors().size(), 3u);  // the request error, its body, the callback failure
}

TEST_F(SignalManagerTest, TheTokenNeverReachesALogLine) {
    // The token can reach the log by three routes, tried in turn: a server message that repeats
    // it, the text of a callback's exception, and a reply that can't be decoded.
    const std::string echo = std::string(R"({"message":"bad token )") + k_token + "\"}";
    manager.StartRace(0, {}, {});
    manager.HandleResponse(Reply(*Collect(), 401, echo));
    manager.StartRace(0, {}, [](bool, const SignalManager::ResponseMap&) {
        throw std::runtime_error(std::string("rejected ") + k_token);
    });
    manager.HandleResponse(Reply(*Collect(), 200, "{}"));
    manager.StartRace(0, {}, {});
    manager.HandleResponse(Reply(*Collect(), 200, std::string("<html>") + k_token));
    ASSERT_FALSE(logger->Lines().empty());
    // Finding no token would also be true if the text were dropped altogether. Seeing the mask at
    // least once shows that the lines were written with the token replaced.
    bool sawMask = false;
    for (const auto& line : logger->Lines()) {
        EXPECT_EQ(line.text.find(k_token), std::string::npos) << line.text;
        sawMask = sawMask || line.text.find("[token]") != std::string::npos;
    }
    EXPECT_TRUE(sawMask);

    auto quiet = std::make_shared<RecordingLogger>();
    // The constructor logs one error here but does not throw, and the manager can still queue a
    // request that has its Authorization header.
    SignalManager tokenless(k_url, "", "m", quiet);
    EXPECT_EQ(quiet->Errors(), std::vector<std::string>{"[ServerRESTClient] No token passed into ServerRESTClient"});
    tokenless.StartRace(0, {}, {});
    const auto request = std::dynamic_pointer_cast<HttpRequest>(tokenless.GetSignal());
    EXPECT_EQ(request->headers.at("Authorization"), "Bearer ");
}

TEST_F(SignalManagerTest, PlayerCountersAreQueuedOncePerPlayer) {
    FakeSession withStats{true, {103, 5}, 42.5f};
    // The packet counts are the same as above, so the flag alone makes the loss "unknown".
    FakeSession withoutStats{false, {103, 5}, 0.125f};
    // No packets at all would mean dividing 0 by 0, so the loss is "unknown" here too, although
    // the stats are kept.
    FakeSession noPackets{true, {0, 0}, 1.0f};
    manager.FlagPlayerNotConnected(0, withStats);
    // Dropped, because player 0 already has this counter. The first call's values stay, so 0.125
    // appears for player 1 alone.
    manager.FlagPlayerNotConnected(0, withoutStats);
    manager.FlagPlayerNotConnected(1, withoutStats);
    // The two counters are remembered separately: player 0 was flagged as not connected and still
    // gets this one, once.
    manager.FlagPlayerNotReadyForQualifying(0, noPackets);
    manager.FlagPlayerNotReadyForQualifying(0, noPackets);
    // Five calls leave three lines: a dropped repeat is not logged either.
    EXPECT_EQ(logger->Texts(), (std::vector<std::string>{
                                   "Sending Quarn.qz_simulation_playernotconnected message, playerId: 0",
                                   "Sending Quarn.qz_simulation_playernotconnected message, playerId: 1",
                                   "Sending Quarn.qz_simulation_playernotreadyforqualifying message, playerId: 0",
                               }));
    const auto signals = manager.GetAllQueuedSignals();
    ASSERT_EQ(signals.size(), 3u);
    struct Expected {
        std::string name;
        std::vector<std::string> tags;
    };
    // The tags are compared as text and in order. Round trip times carry no padding zeros: 1.0 is
    // written as "1".
    const std::vector<Expected> expected = {
        {"Quarn.qz_simulation_playernotconnected", {"playerId:0", "rtt:42.5", "packetloss:4.854369"}},
        {"Quarn.qz_simulation_playernotconnected", {"playerId:1", "rtt:0.125", "packetloss:unknown"}},
        {"Quarn.qz_simulation_playernotreadyforqualifying", {"playerId:0", "rtt:1", "packetloss:unknown"}},
    };
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const auto metric = std::dynamic_pointer_cast<Metric>(signals[i]);
        ASSERT_TRUE(metric);
        EXPECT_EQ(metric->type, SimulationInstanceSignalTypes::StatsdMetric);
        EXPECT_EQ(metric->MetricType, Quarn::Core::UDP::SimulationInstanceSignalStatsdMetricTypes::Counter);
        EXPECT_EQ(metric->StatName, expected[i].name);
        EXPECT_EQ(metric->Value, 1.0f);
        EXPECT_EQ(metric->Tags, expected[i].tags);
    }
}

}  // namespace
