/*
 * Reads and writes wire records as JSON text and compares the outcome with exact strings or field
 * values. A typed suite sends each record of one list through the same two checks, decoding from
 * an empty object and a round trip, while the single tests after it pin what a generic check
 * cannot see: key order, enum spelling, number ranges, null elements and index bounds. The
 * expected strings are compared whole, so moving a field in a record changes the result even if
 * its values stay the same. Each test builds its own records and shares no state with the others.
 */
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/PlayerStatsMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <string>

namespace {

using namespace pitlune;

// An empty fixture whose only job is to carry the record type, which the test bodies see as
// TypeParam.
template <typename T>
class EveryRecord : public testing::Test {};

// The records whose whole tree is defined here; those that nest records of the wider
// catalogue are covered with it.
using Records = testing::Types<
    Quarn::ServerResponses::QuarnResponse, ProfileResponse, Quarn::ServerResponses::BaseResponse<Quarn::DTOs::UserAppProfile>,
    Quarn::DTOs::UserAppProfile, QZUserAppProfile, LoginResponse, AssociateResponse, AccountRecoverResponse,
    AccountDeletionResponse, DevadDTO, DevadCreatorDTO, CardDTO, CarComponentDTO, CarComponentStatsDTO, BoostCardDTO,
    BoostStatsDTO, CardRecordDTO, CardDeckDTO, CardChangeResponse, CardTradeOptionDTO, ClubDivisionDataDTO,
    GameRulesDTO, AssetCollectionPointsDTO, FeatureFlagInfoDTO, FeatureFlagsProviderPriorityDTO, FeatureFlagSaveData,
    FeatureFlagsCacheSaveData, GPEventInfo, MedalItemDTO, RaceWeekendHistoricalScoreDataDTO, RaceWeekendPrizeDefDTO,
    RaceWeekendPlayerDataDTO, LoadoutChallengeRequirementDTO, RaceChallengeProgressDTO, RaceChallengeStatusDTO,
    FeatureRaceDifficultyProgressDTO, FeatureRaceUserProgressDTO, GrandSlamInfoDTO, MatchmakeResponse,
    AdRewardProgressDTO, AdRefreshResponse, CCPurchaseResponse, DebugAddMedalResponse,
    DebugChangeCrateTimeReductionResponse, DebugChangeProfileFrameResponse, DebugFetchRecentGPEventsResponse,
    DebugGetGPEventIdResponse, DebugGetGPEventResponse, DebugResetFreeSpinResponse, DebugResetGoldSpinResponse,
    DebugSetFreeCratesResponse>;
// Binds the list to the fixture and has to stand before the first TYPED_TEST of the suite. By
// default the tests are numbered by position in the list, QuarnResponse being EveryRecord/0, so
// inserting a type shifts the numbers of those after it.
TYPED_TEST_SUITE(EveryRecord, Records);

TYPED_TEST(EveryRecord, DecodesFromAnEmptyObjectToItsConstructorValues) {
    const auto record = base::ReadWire<TypeParam>("{}", "record");
    if constexpr (base::WireValueRecord<TypeParam>) {
        EXPECT_TRUE(base::WireEqual(record, TypeParam{}));
    } else {
        ASSERT_TRUE(record);
        EXPECT_TRUE(base::WireEqual(*record, TypeParam{}));
    }
}

TYPED_TEST(EveryRecord, WrittenRecordsReadBackEqualAndOthersWriteNothing) {
    // The filled record is the reference for the round trip. With a blank one, a field lost on the
    // way would go unnoticed, because it would come back as the same default.
    const TypeParam filled = base::WireFilled<TypeParam>();
    const std::string text = base::WriteWire(filled);
    if constexpr (!base::kWireWritten<TypeParam>) {
        EXPECT_EQ(text, "");
    } else {
        const auto back = base::ReadWire<TypeParam>(text, "record");
        if constexpr (base::WireValueRecord<TypeParam>) {
            EXPECT_TRUE(base::WireEqual(back, filled)) << text;
        } else {
            EXPECT_TRUE(base::WireEqual(*back, filled)) << text;
            // Guards the check above against passing for nothing: if the filled record were equal
            // to a default one, a reader that dropped every key would still satisfy it.
            EXPECT_FALSE(base::WireEqual(*back, TypeParam{}));
        }
    }
}

// The part's own keys, carPartType and carPartStatsPerLevel, come before id, name and the other
// card keys. Profiles go the other way round, as kProfileKeys in ResponseBaseTest.cpp shows.
TEST(CardMessagesTest, DerivedDefinitionsWriteTheirOwnKeysFirst) {
    CarComponentDTO part;
    part.carPartType = 4;
    part.id = "c1";
    EXPECT_EQ(base::WriteWire(part),
              R"({"carPartType":4,"carPartStatsPerLevel":null,"id":"c1","name":null,"rarity":0,"series":0,)"
              R"("cardType":0,"season":0,"icon":null,"ccPrice":0,"numDuplicatesAfterUnlock":0})");
    // Key names match by exact case. The lower-case key comes second on purpose of order: a reader
    // that ignored case would end with 9, while the exact match keeps 3.
    const auto boost = base::ReadWire<BoostCardDTO>(R"({"DrsTier":3,"drsTier":9})", "boost");
    EXPECT_EQ(boost->DrsTier, 3);
}

TEST(ContentMessagesTest, FlagCacheWritesTheKeyByNameAndTheDatabaseByNumber) {
    // A fresh cache already owns an empty list and writes [] and not null, which is also why the
    // push_back below needs no list created first.
    EXPECT_EQ(base::WriteWire(FeatureFlagsCacheSaveData{}), R"({"FeatureFlagsSaveData":[]})");
    FeatureFlagsCacheSaveData cache;
    cache.FeatureFlagsSaveData->push_back({FeatureFlagKey::WebStoreEnabled, true, std::nullopt});
    EXPECT_EQ(base::WriteWire(cache),
              R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"WebStoreEnabled","LastValue":true,"LastTestID":null}]})");
    FeatureFlagInfoDTO info;
    // The same flag as in the cache above, since 24 reads back as WebStoreEnabled below; this
    // record's key is a plain number and is written as one.
    info.key = 24;
    EXPECT_EQ(base::WriteWire(info),
              R"({"key":24,"defaultValue":false,"canChangeAfterBootCompleted":false,"providers":null,)"
              R"("logChangedAnalytics":false,"analyticsName":null})");

    // Reading takes the number as well as the name, although the cache writes only the name.
    EXPECT_EQ(base::ReadWire<FeatureFlagsCacheSaveData>(R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":24}]})", "c")
                  ->FeatureFlagsSaveData->at(0)
                  .FeatureFlagKey,
              FeatureFlagKey::WebStoreEnabled);
    // An explicit null replaces the constructor's empty list with no list, whereas a missing key
    // would leave the empty list.
    EXPECT_FALSE(base::ReadWire<FeatureFlagsCacheSaveData>(R"({"FeatureFlagsSaveData":null})", "c")->FeatureFlagsSaveData);
    // The entries are value records, so a null inside the list is an error even though a null list
    // is not.
    EXPECT_THROW(base::ReadWire<FeatureFlagsCacheSaveData>(R"({"FeatureFlagsSaveData":[null]})", "c"),
                 base::InvalidOperationException);
    // Enum names are case-sensitive, and an unknown name raises a different exception from a null
    // entry.
    EXPECT_THROW(base::ReadWire<FeatureFlagsCacheSaveData>(R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"webStoreEnabled"}]})", "c"),
                 base::FormatException);
}

// The three named results have texts of their own. A value without one, here 7 made by a cast,
// gets the general failure text and neither throws nor returns nothing.
TEST(LoginMessagesTest, CodeResultDescriptions) {
    const std::pair<CodeApplicationResult, const char*> cases[] = {
        {CodeApplicationResult::Valid, "Valid code applied."},
        {CodeApplicationResult::Invalid, "Invalid code provided."},
        {CodeApplicationResult::DevadDisabled, "Failure to reach Devad API."},
        {static_cast<CodeApplicationResult>(7), "Failure to apply code."},
    };
    for (const auto& [result, text] : cases) EXPECT_EQ(DescriptionMessage(result), text);
}

// 65535 and 255 are the largest values accepted for the two numbers. One step further must throw
// and not wrap: in 16 and 8 bits, 65536 and 256 would become 0, and -1 would become 255. The
// fraction 1.5 is refused as well, not rounded.
TEST(MatchMessagesTest, SessionNumbersAreRangeChecked) {
    const auto reply = base::ReadWire<MatchmakeResponse>(
        R"({"key":"k","playerId":65535,"sessionId":255,"serviceId":"srv","host":null})", "MatchmakeResponse");
    EXPECT_EQ(reply->playerId, 65535);
    EXPECT_EQ(reply->sessionId, 255);
    // A missing key and an explicit null both read as no value.
    EXPECT_FALSE(reply->port);
    EXPECT_FALSE(reply->host);
    for (const char* bad : {R"({"playerId":65536})", R"({"sessionId":256})", R"({"sessionId":-1})", R"({"port":1.5})"}) {
        EXPECT_THROW(base::ReadWire<MatchmakeResponse>(bad, "MatchmakeResponse"), base::FormatException) << bad;
    }
}

TEST(DebugMessagesTest, ValueRecordsInArraysRefuseNull) {
    const auto events =
        base::ReadWire<DebugFetchRecentGPEventsResponse>(R"({"events":[{"id":"e1"},{}]})", "events");
    ASSERT_EQ(events->events->size(), 2u);
    EXPECT_EQ(events->events->at(0).id, "e1");
    EXPECT_FALSE(events->events->at(1).name);
    EXPECT_THROW(base::ReadWire<DebugFetchRecentGPEventsResponse>(R"({"events":[null]})", "events"),
                 base::InvalidOperationException);
    const auto expiry = base::ReadWire<DebugChangeCrateTimeReductionResponse>(
        R"({"crateTimeReduction":30,"crateTimeReductionExpiry":null})", "reduction");
    // The interface view borrows the decoded record, so expiry has to outlive it.
    const ICrateTimeReductionResponse& view = *expiry;
    EXPECT_EQ(view.CrateTimeReduction(), 30);
    EXPECT_FALSE(view.CrateTimeReductionExpiry());
}

TEST(FeatureRaceMessagesTest, ProgressQuestionsCheckTheChallengeIndex) {
    // The arrays have lengths 2, 3 and 1, so one index can be valid for one question and out of
    // bounds for another. A status counts once it holds text: "done" and "x" answer yes, the empty
    // string and null answer no.
    const auto tier = base::ReadWire<FeatureRaceDifficultyProgressDTO>(
        R"({"progress":[{"type":7,"progress":4},null],)"
        R"("completedChallenges":[{"status":"done"},{"status":""},{"status":null}],)"
        R"("claimedRewards":[{"status":"x"}]})",
        "FeatureRaceDifficultyProgressDTO");
    struct Case {
        int32_t index;
        bool hasProgress;
        int32_t progress;
        bool complete;
        bool claimed;
        std::string logged;  // the array whose bounds the index misses, first in question order
    };
    const Case cases[] = {
        {0, true, 4, true, true, ""},
        {1, false, 0, false, false, "claimedRewards array (length 1)"},  // a null entry answers no
        {2, false, 0, false, false, "progress array (length 2)"},
        {3, false, 0, false, false, "completedChallenges array (length 3)"},
        {-1, false, 0, false, false, "Invalid race challenge index: [-1] out of bounds for progress DTO progress array"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // Starts at a value no case expects, which proves that the method also writes 0 when it
        // answers false.
        int32_t value = -5;
        EXPECT_EQ(tier->TryGetChallengeProgress(c.index, value), c.hasProgress) << c.index;
        EXPECT_EQ(value, c.progress) << c.index;
        EXPECT_EQ(tier->IsChallengeComplete(c.index), c.complete) << c.index;
        EXPECT_EQ(tier->IsChallengeRewardClaimed(c.index), c.claimed) << c.index;
        // Ends the capture begun at the top of the loop. The two calls have to stay paired,
        // because gtest allows one stderr capture at a time.
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.logged.empty()) {
            EXPECT_EQ(log.find("Invalid race challenge index"), std::string::npos) << log;
        } else {
            // A substring match, since one index can miss several arrays: 3 lies outside all of
            // them.
            EXPECT_THAT(log, testing::HasSubstr(c.logged)) << c.index;
        }
    }
    // Here progress is present but empty, and the other two arrays are missing. Index 0 in the
    // empty array is merely out of bounds and answers false, while asking a missing array throws.
    const auto missing = base::ReadWire<FeatureRaceDifficultyProgressDTO>(R"({"progress":[]})", "x");
    int32_t value = 0;
    EXPECT_FALSE(missing->TryGetChallengeProgress(0, value));
    try {
        missing->IsChallengeComplete(0);
        ADD_FAILURE() << "a missing array is an error";
    } catch (const base::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Array is null");
    }
}

}  // namespace
