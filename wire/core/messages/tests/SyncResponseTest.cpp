/*
 * Pins how a sync reply is read: the order of its key table, what null, missing and zero members
 * become, and how nested records, maps and arrays are filled. Each test hands a short JSON text to
 * ReadWire and checks the result through fields or accessors. Texts whose JSON kind does not fit a
 * member are expected to throw. The tests share no state, so they can run in any order.
 */
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/SyncResponse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pitlune;

TEST(SyncResponseTest, KeyTableAndEmptyForms) {
    const auto keys = base::WireKeys<SyncResponse>();
    // The assert ends the test on a wrong size, so the indexes below stay in range: with 47 keys
    // the last one is 46.
    ASSERT_EQ(keys.size(), 47u);
    EXPECT_EQ(keys[0], "user");
    EXPECT_EQ(keys[5], "deck");
    EXPECT_EQ(keys[33], "clubTournamentInfo");
    EXPECT_EQ(keys[46], "winsRemainingToUnlockLegendaryDrivers");
    // The text null yields no record at all, while {} yields a record whose members keep their
    // defaults.
    EXPECT_FALSE(base::ReadWire<SyncResponse>("null", "SyncResponse"));
    const auto empty = base::ReadWire<SyncResponse>("{}", "SyncResponse");
    EXPECT_EQ(empty->sprintRacesUnlocked, 0);
    EXPECT_FALSE(empty->legacyPoints);
    EXPECT_FALSE(empty->deck);
    EXPECT_EQ(base::WriteWire(*empty), "");
}

TEST(SyncResponseTest, OptionalsNullAbsentAndZero) {
    struct Case {
        const char* json;
        std::optional<int64_t> legacy;
        bool expiry;
    };
    // A missing key and an explicit null must look the same, while 0 must stay a value.
    // 12345678901 is above the 32-bit limit of 2147483647, so it also shows that the points keep
    // 64 bits.
    const Case cases[] = {
        {R"({"legacyPoints":null,"crateTimeReductionExpiry":null})", std::nullopt, false},
        {R"({})", std::nullopt, false},
        {R"({"legacyPoints":0,"crateTimeReductionExpiry":"2025-01-01T00:00:00Z"})", 0, true},
        {R"({"legacyPoints":12345678901})", 12345678901, false},
    };
    for (const auto& c : cases) {
        const auto sync = base::ReadWire<SyncResponse>(c.json, "SyncResponse");
        EXPECT_EQ(sync->LegacyPoints(), c.legacy) << c.json;
        EXPECT_EQ(sync->CrateTimeReductionExpiry().has_value(), c.expiry) << c.json;
    }
}

TEST(SyncResponseTest, NestedMembersAndUnknownKeys) {
    // The unknown value nests objects and arrays, so the reader has to skip it whole to find the
    // members after it.
    const auto sync = base::ReadWire<SyncResponse>(
        R"({"unknown":{"deep":[1,{"x":[null]}]},"club":null,"devad":null,"clubTournamentInfo":null,)"
        R"("clubsConfig":{"clubMaxMembers":30,"cohort":"A"},"chatAvailable":true,"maxMessageLength":200,)"
        R"("configVars":{"QZGPRecommendedTeamScore:1":7},"profileFrame":"f","crateTimeReduction":3,)"
        R"("pastThreeEventIds":["a",null],"sprintRaceInfo":{"sprintRaceAllEventPlayerData":[{"region":"EU"}]}})",
        "SyncResponse");
    EXPECT_FALSE(sync->club);
    EXPECT_FALSE(sync->devad);
    EXPECT_FALSE(sync->clubTournamentInfo);
    EXPECT_EQ(sync->clubsConfig->clubMaxMembers, 30);
    EXPECT_TRUE(sync->chatAvailable);
    EXPECT_EQ(sync->configVars->GetRecommendedTeamScoreProperty(1), 7);
    EXPECT_EQ(sync->ProfileFrame(), "f");
    EXPECT_EQ(sync->CrateTimeReduction(), 3);
    // A null element keeps its place in the array, so the size is 2 and not 1.
    EXPECT_EQ(sync->pastThreeEventIds->size(), 2u);
    EXPECT_EQ((*sync->sprintRaceInfo->sprintRaceAllEventPlayerData)[0]->region, "EU");
    // A club badge is a value: null in its place fails the read.
    EXPECT_THROW(base::ReadWire<SyncResponse>(R"({"club":{"clubBadge":null}})", "SyncResponse"),
                 base::InvalidOperationException);
}

TEST(SyncResponseTest, SprintRaceClaimHoldsOneEntryWhereTheSyncHoldsAnArray) {
    const auto claim = base::ReadWire<SprintRaceClaimPrizeResponse>(
        R"({"sprintRaceAllEventPlayerData":{"displayName":"d"},"legacyPoints":4})", "x");
    EXPECT_EQ(claim->sprintRaceAllEventPlayerData->displayName, "d");
    EXPECT_EQ(claim->LegacyPoints(), 4);
    // Even an empty array is refused where a single object is expected; it does not count as "no
    // entry".
    EXPECT_THROW(base::ReadWire<SprintRaceClaimPrizeResponse>(R"({"sprintRaceAllEventPlayerData":[]})", "x"),
                 base::FormatException);
}

}  // namespace
