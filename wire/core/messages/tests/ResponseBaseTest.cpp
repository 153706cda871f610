/*
 * Pins the wire form of the reply bases, the user profiles and the login reply, then the sharing
 * rules of ChangeContext::Builder. Key order is checked from the base records outward, profiles
 * are written and read back, and replies are only read. The builder test is one sequence in which
 * several builders and the caller hold the same context, so its steps depend on their order.
 */
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/LoginMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pitlune;
using Quarn::DTOs::UserAppProfile;
using Quarn::ServerResponses::BaseResponse;
using Quarn::ServerResponses::QuarnResponse;

// The first eight keys, up to previousLoginDate, are those of UserAppProfile; the keys
// QZUserAppProfile adds follow them. The order matters, because the array is matched element by
// element.
constexpr const char* kProfileKeys[] = {
    "quarnId",      "appId",         "flags",         "socialName",    "region",      "registrationDate",
    "lastLoginDate", "previousLoginDate", "softCurrency", "softCurrency2", "hardCurrency", "bestEverFlags",
    "seriesFlags",  "racePoints",    "skillPoints",   "currentDivision", "highestDivision", "currentSeries",
    "season",       "crateCount",    "crateIDs",      "crateRecordIDs"};

TEST(ResponseBaseTest, KeyOrderOfTheBasesAndTheProfile) {
    EXPECT_THAT(base::WireKeys<QuarnResponse>(),
                testing::ElementsAre("serverId", "requestId", "serverTime", "nextSessionNonce"));
    // The user key goes ahead of the four keys of QuarnResponse. LoginResponse below opens with
    // the same five and puts its own after them.
    EXPECT_THAT(base::WireKeys<BaseResponse<UserAppProfile>>(),
                testing::ElementsAre("user", "serverId", "requestId", "serverTime", "nextSessionNonce"));
    EXPECT_THAT(base::WireKeys<QZUserAppProfile>(), testing::ElementsAreArray(kProfileKeys));
    EXPECT_THAT(base::WireKeys<LoginResponse>(),
                testing::ElementsAre("user", "serverId", "requestId", "serverTime", "nextSessionNonce", "accessToken",
                                     "registrationToken", "loginToken", "ip", "regionWillSunsetAt"));
}

TEST(ResponseBaseTest, ProfilesWriteEveryKey) {
    EXPECT_EQ(base::WriteWire(UserAppProfile{}),
              R"({"quarnId":null,"appId":null,"flags":0,"socialName":null,"region":null,)"
              R"("registrationDate":null,"lastLoginDate":null,"previousLoginDate":null})");
    QZUserAppProfile profile;
    profile.quarnId = "q1";
    // Above 2147483647, the largest 32-bit signed value, so the currency has to stay 64 bits wide
    // through writing and reading.
    profile.softCurrency = 5000000000;
    profile.seriesFlags = std::vector<int32_t>{1, 2};
    // A missing text inside the list is written as null and keeps its place, while crateRecordIDs,
    // never set, is written as null in place of a list.
    profile.crateIDs = std::vector<base::WireText>{"a", std::nullopt};
    EXPECT_EQ(base::WriteWire(profile),
              R"({"quarnId":"q1","appId":null,"flags":0,"socialName":null,"region":null,"registrationDate":null,)"
              R"("lastLoginDate":null,"previousLoginDate":null,"softCurrency":5000000000,"softCurrency2":0,)"
              R"("hardCurrency":0,"bestEverFlags":0,"seriesFlags":[1,2],"racePoints":0,"skillPoints":0,)"
              R"("currentDivision":0,"highestDivision":0,"currentSeries":0,"season":0,"crateCount":0,)"
              R"("crateIDs":["a",null],"crateRecordIDs":null})");
    const auto back = base::ReadWire<QZUserAppProfile>(base::WriteWire(profile), "profile");
    EXPECT_EQ(*back, profile);
}

TEST(ResponseBaseTest, RepliesAreReceiveOnly) {
    LoginResponse login;
    login.accessToken = "secret";
    // The nested profile can be written on its own, but inside a reply it must stay out too.
    login.user = std::make_shared<QZUserAppProfile>();
    EXPECT_EQ(base::WriteWire(login), "");
    EXPECT_EQ(base::WriteWire(QuarnResponse{}), "");
}

TEST(ResponseBaseTest, LoginReplyReadsInAnyKeyOrder) {
    // The two texts also spell the request id differently, as 32 upper-case digits here and in
    // lower case with dashes below. Both have to come out in the dashed lower-case form.
    const char* inOrder =
        R"({"user":{"quarnId":"q","softCurrency":7},"serverId":"s1","requestId":"A0B1C2D3E4F5A6B7C8D9EAF1A2B3C4D5",)"
        R"("serverTime":"2024-05-01T10:00:00.123Z","nextSessionNonce":"n","accessToken":"t","ip":"1.2.3.4",)"
        R"("regionWillSunsetAt":"2025-01-01T00:00:00Z"})";
    const char* reversed =
        R"({"regionWillSunsetAt":"2025-01-01T00:00:00Z","ip":"1.2.3.4","accessToken":"t","nextSessionNonce":"n",)"
        R"("serverTime":"2024-05-01T10:00:00.123Z","requestId":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5","serverId":"s1",)"
        R"("user":{"softCurrency":7,"quarnId":"q"}})";
    for (const char* json : {inOrder, reversed}) {
        SCOPED_TRACE(json);
        const auto reply = base::ReadWire<LoginResponse>(json, "LoginResponse");
        ASSERT_TRUE(reply && reply->user);
        EXPECT_EQ(reply->user->quarnId, "q");
        EXPECT_EQ(reply->user->softCurrency, 7);
        EXPECT_EQ(reply->serverId, "s1");
        EXPECT_EQ(reply->requestId.ToString(), "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5");
        // The server time stays the text that was sent, milliseconds included, whereas
        // regionWillSunsetAt is parsed and its Z suffix gives the UTC kind.
        EXPECT_EQ(reply->serverTime, "2024-05-01T10:00:00.123Z");
        EXPECT_EQ(reply->accessToken, "t");
        EXPECT_FALSE(reply->registrationToken);
        ASSERT_TRUE(reply->regionWillSunsetAt);
        EXPECT_EQ(reply->regionWillSunsetAt->Kind(), base::DateTimeKind::Utc);
    }
    const auto bare = base::ReadWire<LoginResponse>(R"({"accessToken":"t","regionWillSunsetAt":null})", "LoginResponse");
    EXPECT_FALSE(bare->user);
    EXPECT_FALSE(bare->regionWillSunsetAt);
    // A missing request id becomes the empty id, not an absent value.
    EXPECT_TRUE(bare->requestId.IsEmpty());
    // The last group has 11 digits where 12 are needed, and a malformed id throws and does not
    // fall back to the empty one.
    EXPECT_THROW(base::ReadWire<LoginResponse>(R"({"requestId":"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d"})", "LoginResponse"),
                 base::FormatException);
}

TEST(ChangeContextTest, BuildReturnsTheSharedProduct) {
    ChangeContext::Builder builder;
    builder.WithCurrencyIncreaseReason("RaceEntry").WithCurrencyDecreaseReason("RaceEntry");
    const auto first = builder.Build();
    // Build hands out the same object again and not a copy, so the WithSource call below shows
    // through first.
    EXPECT_EQ(builder.Build(), first);
    builder.WithSource("GPRace");
    EXPECT_EQ(first->Source(), "GPRace");
    EXPECT_EQ(first->CurrencyIncreaseReason(), "RaceEntry");
    EXPECT_FALSE(first->RewardType());
    EXPECT_FALSE(first->LoadoutChallengeBonusCurrency());

    ChangeContext::Builder other;
    auto bonuses = std::make_shared<std::vector<ChangeContext::CurrencyBonus>>();
    // UseContext adopts the given context, so setters on the second builder change what first
    // points to.
    other.UseContext(first).WithLoadoutChallengeBonusCurrency(bonuses).WithSourceInfo("x");
    EXPECT_EQ(first->SourceInfo(), "x");
    EXPECT_EQ(first->LoadoutChallengeBonusCurrency(), bonuses);  // the list itself, not a copy
    bonuses->push_back({QZCurrencyType::HardCurrency, 5});
    EXPECT_EQ(first->LoadoutChallengeBonusCurrency()->size(), 1u);

    builder.Reset();
    // Holding first keeps the old context alive, so the new one cannot reuse its address and the
    // comparison is sound.
    EXPECT_NE(builder.Build(), first);
    ChangeContext::Builder none;
    // A null context is accepted and returned by Build; only a setter, which needs an object to
    // write to, throws.
    none.UseContext(nullptr);
    EXPECT_FALSE(none.Build());
    EXPECT_THROW(none.WithSource("x"), base::NullReferenceException);
}

}  // namespace
