// Every record the client writes (the content, drop-rate, flag and claim caches and the
// profile) writes each key of its table in table order, nulls as null, and reads back equal.
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/TrackDataDTO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>
#include <vector>

namespace {

using namespace pitlune;

// The fixture holds no state. Both tests below run once per type in the list, so a new written
// record gets its coverage by joining that list.
template <typename T>
class WrittenRecord : public testing::Test {};

using Written = testing::Types<
    AiLoadoutDTO, AiStatsConfigDTO, AssetCollectionPointsDTO, BoostCardDTO, BoostStatsDTO, CarComponentDTO,
    CarComponentStatsDTO, CardDTO, CardRecordDTO, ClubDivisionDataDTO, CollectionMilestoneDTO, ContentCacheSaveData,
    ContentLatestResponse, CrateDTO, CrateDropRatesDTO, CrateRewardDropRateDTO, CrateRewardsDataDTO, DivisionDataDTO,
    DivisionPrizeBracketDataDTO, DivisionPrizeDataDTO, DriverDTO, DriverStatsDTO, FeatureFlagInfoDTO,
    FeatureFlagSaveData, FeatureFlagsCacheSaveData, FeatureFlagsProviderPriorityDTO, FeatureRaceClaimRewardsResponseDTO,
    FeatureRaceDifficultyProgressDTO, FeatureRaceUserProgressDTO, GameRulesDTO, IAPDTO, LiveryDTO,
    LocalisationEntryDTO, PitPassThemeMetadataDTO, ProgressDTO, QZUserAppProfile, RaceChallengeProgressDTO,
    RaceChallengeStatusDTO, RewardDataDTO, SeasonMilestoneDataDTO, SeasonRefreshConfigDTO, SeriesDTO,
    SpinnerDefinitionDTO, SpinnerSlotRewardDTO, TeamLoadoutDTO, TrackDataDTO, Quarn::DTOs::UserAppProfile, WeatherDTO>;
TYPED_TEST_SUITE(WrittenRecord, Written);

// The keys of the top-level object, in the order written.
std::vector<std::string> WrittenKeys(const std::string& text) {
    // The parser owns the memory that the parsed fields point into, so it has to outlive the loop,
    // and each key is copied into a string before the function returns. Text that is not a JSON
    // object makes simdjson throw, which fails the test.
    simdjson::dom::parser parser;
    std::vector<std::string> keys;
    for (const auto field : parser.parse(text).get_object()) keys.emplace_back(field.key);
    return keys;
}

TYPED_TEST(WrittenRecord, WritesEveryKeyInTableOrder) {
    // Stops the build, rather than the test, when a listed type is not marked as written.
    static_assert(base::kWireWritten<TypeParam>);
    const std::string empty = base::WriteWire(TypeParam{});
    const std::string filled = base::WriteWire(base::WireFilled<TypeParam>());
    std::vector<std::string> table;
    for (const auto key : base::WireKeys<TypeParam>()) table.emplace_back(key);
    // Comparing whole vectors catches a missing, extra, repeated or misplaced key at once. The
    // default record shows that members without a value still write their key.
    EXPECT_EQ(WrittenKeys(empty), table) << empty;
    EXPECT_EQ(WrittenKeys(filled), table) << filled;
    EXPECT_EQ(empty.find(' '), std::string::npos) << empty;  // compact
}

TYPED_TEST(WrittenRecord, ReadsBackEqualAndWritesTheSameBytesAgain) {
    for (const TypeParam& record : {TypeParam{}, base::WireFilled<TypeParam>()}) {
        const std::string text = base::WriteWire(record);
        const auto read = base::ReadWire<TypeParam>(text, "record");
        // A value record is returned directly, so there is nothing to test for null. Other records
        // come back behind a pointer, which must be set before it is dereferenced below.
        if constexpr (!base::WireValueRecord<TypeParam>) { ASSERT_TRUE(read) << text; }
        // The explicit reference return type binds back to the object held by read instead of a
        // copy, so read must stay in scope while back is used.
        const TypeParam& back = [&]() -> const TypeParam& {
            if constexpr (base::WireValueRecord<TypeParam>) {
                return read;
            } else {
                return *read;
            }
        }();
        EXPECT_TRUE(base::WireEqual(back, record)) << text;
        // Equal members do not prove equal text, so the second write also checks that the spelling
        // is stable.
        EXPECT_EQ(base::WriteWire(back), text);
    }
}

}  // namespace
