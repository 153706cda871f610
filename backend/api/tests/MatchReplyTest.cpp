// Matchmaking and race round-up replies over the REST client: the three matchmaking replies
// decode with the race session's key, which no log line carries; a round-up with
// loadout-challenge rewards adds their currency bonuses to the request's change context.

#include "backend/api/testing/ApiRig.h"
#include "backend/request/EndPoints.h"
#include "wire/core/messages/MatchMessages.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

constexpr const char* kSessionKey = "k3y-RaceSession-5ecret-0042";

TEST(MatchReplyTest, MatchmakingRepliesDecodeAndTheirKeyReachesNoLog) {
    ApiRig rig;
    rig.LogIn();
    const std::vector<std::string> paths = {EndPoints::k_matchmakingEndPoint.Url(),
                                            EndPoints::k_raceWeekendMatchmakingEndPoint.Url(),
                                            EndPoints::k_featureRaceMatchmake.Url()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        ScriptedReply reply = ApiRig::Reply(std::string(R"({"user":null,"key":")") + kSessionKey +
                     R"(","playerId":2,"sessionId":7,"serviceId":"srv01","host":"race.local","port":10600})");
        rig.rest.backend.Script(path, reply);
        std::shared_ptr<MatchmakeResponse> received;
        Payload body = Payload::object();
        body["series"] = 3;
        Request<MatchmakeResponse>::Builder(PostEndpoint(path))
            .WithPayload(body)
            .WithSuccessCallback([&](const std::shared_ptr<MatchmakeResponse>& r) { received = r; })
            .Build()
            ->Execute();
        ASSERT_TRUE(rig.rest.RunUntil([&] { return received != nullptr; }));
        EXPECT_EQ(received->key, std::optional<std::string>(kSessionKey));
        EXPECT_EQ(received->playerId, std::optional<uint16_t>(2));
        EXPECT_EQ(received->sessionId, std::optional<uint8_t>(7));
        EXPECT_EQ(received->serviceId, std::optional<std::string>("srv01"));
        EXPECT_EQ(received->host, std::optional<std::string>("race.local"));
        EXPECT_EQ(received->port, std::optional<int32_t>(10600));
    }
    // A reply that does not decode fails with -1; its text (with the key) is not logged either.
    ScriptedReply broken = ApiRig::Reply(std::string(R"({"key":")") + kSessionKey + R"(","playerId":"not a number"})");
    rig.rest.backend.Script(paths[0], broken);
    int32_t status = 1;
    Request<MatchmakeResponse>::Builder(EndPoints::k_matchmakingEndPoint)
        .WithFailureCallback([&](int32_t s, const std::string&) { status = s; })
        .Build()
        ->Execute();
    ASSERT_TRUE(rig.rest.RunUntil([&] { return status != 1; }));
    EXPECT_EQ(status, -1);
    rig.ExpectNoSecretsLogged({kSessionKey});
}

TEST(MatchReplyTest, ARoundUpAddsTheLoadoutChallengeBonusesToTheRequestContext) {
    ApiRig rig;
    rig.LogIn();
    const std::string path = EndPoints::k_matchWinningsEndPoint.Url();
    auto roundup = [&](const std::string& body, std::shared_ptr<const ChangeContext> context) {
        ScriptedReply reply = ApiRig::Reply(body);
        rig.rest.backend.Script(path, reply);
        bool done = false;
        Request<RaceRoundupResponse>::Builder(EndPoints::k_matchWinningsEndPoint)
            .WithChangeContext(std::move(context))
            .WithSuccessCallback([&](const std::shared_ptr<RaceRoundupResponse>&) { done = true; })
            .Build()
            ->Execute();
        EXPECT_TRUE(rig.rest.RunUntil([&] { return done; }));
        return rig.handler->applied.back().context;
    };
    const std::string withRewards =
        R"({"lastMatchId":"m-1","gpLoadoutChallengeRewards":{"winnerOnly":false,"rewards":[)"
        R"({"itemGUID":null,"type":0,"amount":150},{"itemGUID":null,"type":1,"amount":5},)"
        R"({"itemGUID":"crate-1","type":6,"amount":1}],"pitPassTrophies":0}})";
    const std::vector<ChangeContext::CurrencyBonus> expected = {{QZCurrencyType::SoftCurrency, 150},
                                                                {QZCurrencyType::HardCurrency, 5}};

    // The request's own context, with the bonuses added to it.
    auto context = ChangeContext::Builder().WithCurrencyIncreaseReason("RaceRewards").Build();
    auto applied = roundup(withRewards, context);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied, context);
    EXPECT_EQ(applied->CurrencyIncreaseReason(), "RaceRewards");
    ASSERT_TRUE(applied->LoadoutChallengeBonusCurrency());
    EXPECT_EQ(*applied->LoadoutChallengeBonusCurrency(), expected);

    // A request without a context gets a new one with the bonuses.
    applied = roundup(withRewards, nullptr);
    ASSERT_TRUE(applied && applied->LoadoutChallengeBonusCurrency());
    EXPECT_EQ(*applied->LoadoutChallengeBonusCurrency(), expected);

    // A round-up without challenge rewards leaves the context as it was.
    auto plain = ChangeContext::Builder().WithCurrencyIncreaseReason("RaceRewards").Build();
    applied = roundup(R"({"lastMatchId":"m-2","gpLoadoutChallengeRewards":null})", plain);
    EXPECT_EQ(applied, plain);
    EXPECT_FALSE(plain->LoadoutChallengeBonusCurrency());
}

}  // namespace
}  // namespace pitlune::testing
