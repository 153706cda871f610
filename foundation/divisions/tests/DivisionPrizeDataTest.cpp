/*
 * These tests build backend records by hand, turn them into DivisionPrizeData and check the
 * brackets as inclusive, zero-based pairs of leaderboard positions. Records of data version 4 and
 * above take their brackets from the list of prize tiers, while the version 3 record takes them
 * from its separate crate fields. Crate look-ups by position are checked against the same
 * brackets. The last two tests cover prize data applied to a division and the key behind a
 * division's name; the name test changes process-wide localisation services and has to put them
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/divisions/DivisionPrizeData.h"
#include "foundation/localisation/LocalisationServices.h"

namespace pitlune {
namespace {

// The amount defaults to 1, so crate rewards need only a GUID; currency rewards pass an empty GUID
// and their own amount.
std::shared_ptr<RewardDataDTO> Reward(RewardData::Type type, std::string guid, int64_t amount = 1) {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = static_cast<int32_t>(type);
    reward->itemGUID = std::move(guid);
    reward->amount = amount;
    return reward;
}

std::shared_ptr<DivisionPrizeBracketDataDTO> Tier(int32_t width, std::vector<std::shared_ptr<RewardDataDTO>> prizes) {
    auto tier = std::make_shared<DivisionPrizeBracketDataDTO>();
    tier->width = width;
    tier->prizes = std::move(prizes);
    return tier;
}

using Span = std::pair<int32_t, int32_t>;

// Reduces the brackets to start and end pairs, so one comparison checks their count, order and
// bounds. The bracket list is dereferenced without a check, so it must not be null.
std::vector<Span> Spans(const DivisionPrizeData& data) {
    std::vector<Span> spans;
    for (const auto& bracket : *data.PrizeBracketData()) spans.emplace_back(bracket.BracketStartIndex, bracket.BracketEndIndex);
    return spans;
}

TEST(DivisionPrizeData, TiersLieEndToEndFromVersionFour) {
    DivisionPrizeDataDTO record;
    record.index = 3;
    record.name = "Prospect III";
    record.promotionThreshold = 5;
    record.demotionThreshold = 4;
    record.dataVersion = 4;
    // Each tier starts where the last one with a width ended: width 1 gives 0 to 0, width 2 gives
    // 1 to 2, and width 10 gives 3 to 12. The tier of width 0 covers no position, so it gets -1 to
    // -1 and does not move the next start.
    record.prizeTiers = std::vector{
        Tier(1, {Reward(RewardData::Type::SoftCurrency, "", 500), Reward(RewardData::Type::Crate, "gold")}),
        Tier(2, {Reward(RewardData::Type::Crate, "silver")}),
        Tier(0, {Reward(RewardData::Type::Crate, "never")}),
        Tier(10, {Reward(RewardData::Type::HardCurrency, "", 5)}),
    };
    const DivisionPrizeData data(record);
    EXPECT_EQ(data.DivisionID(), Division::ProspectIII);
    EXPECT_EQ(data.Name(), "Prospect III");
    EXPECT_EQ(data.PromotionSlots(), 5);
    EXPECT_EQ(data.RelegationSlots(), 4);
    EXPECT_EQ(Spans(data), (std::vector<Span>{{0, 0}, {1, 2}, {-1, -1}, {3, 12}}));
    // The tier of width 0 keeps its place in the list but loses its prizes, so its "never" crate
    // cannot be handed out.
    EXPECT_FALSE(data.PrizeBracketData()->at(2).Prizes);
    ASSERT_EQ(data.PrizeBracketData()->at(0).Prizes->size(), 2u);
    EXPECT_EQ(data.PrizeBracketData()->at(0).Prizes->at(0)->Amount, 500);

    // Both ends of each bracket are tried. Position 3 and position 12 lie in a bracket that holds
    // only hard currency, so they give no crate, and 13 is past the last bracket. Position -1 must
    // not match the empty bracket, whose bounds are also -1.
    const std::vector<std::pair<int32_t, std::optional<std::string>>> crates{
        {0, "gold"}, {1, "silver"}, {2, "silver"}, {3, std::nullopt}, {12, std::nullopt}, {13, std::nullopt},
        {-1, std::nullopt}};
    for (const auto& [position, crate] : crates) {
        EXPECT_EQ(data.GetCrateRewardForLeaderboardPosition(position), crate) << position;
    }
}

TEST(DivisionPrizeData, OlderRecordsGiveThreePlacesAndABracket) {
    DivisionPrizeDataDTO record;
    record.dataVersion = 3;
    record.firstPlaceCrate = "first";
    record.secondPlaceCrate = "second";
    record.thirdPlaceCrate = "third";
    record.rewardBracketCrate = "rest";
    // The shared bracket follows the three single places, so a size of 7 runs from 3 to 3 + 7 - 1
    // = 9, and position 10 gets nothing.
    record.rewardBracketSize = 7;
    const DivisionPrizeData sized(record);
    EXPECT_EQ(Spans(sized), (std::vector<Span>{{0, 0}, {1, 1}, {2, 2}, {3, 9}}));
    EXPECT_EQ(sized.GetCrateRewardForLeaderboardPosition(1), "second");
    EXPECT_EQ(sized.GetCrateRewardForLeaderboardPosition(9), "rest");
    EXPECT_EQ(sized.GetCrateRewardForLeaderboardPosition(10), std::nullopt);
    const auto& first = *sized.PrizeBracketData()->at(0).Prizes->at(0);
    EXPECT_EQ(first.RewardType, RewardData::Type::Crate);
    EXPECT_EQ(first.Amount, 1);

    // Without a size the fourth bracket is still present, but marked as covering no position.
    record.rewardBracketSize.reset();
    EXPECT_EQ(Spans(DivisionPrizeData(record)), (std::vector<Span>{{0, 0}, {1, 1}, {2, 2}, {-1, -1}}));
}

TEST(DivisionPrizeData, BadTiersFromTheBackendStayInRange) {
    DivisionPrizeDataDTO record;
    record.dataVersion = 5;
    // Five entries give four brackets: the negative width becomes an empty bracket, while the null
    // entry is dropped. The huge tier starts at 2, so its end would pass the 32-bit limit and is
    // held at INT32_MAX; the tier after it is held there at both ends.
    record.prizeTiers = std::vector<std::shared_ptr<DivisionPrizeBracketDataDTO>>{Tier(2, {}), Tier(-5, {}), nullptr,
                                                                                Tier(INT32_MAX, {}), Tier(3, {})};
    const DivisionPrizeData data(record);
    EXPECT_EQ(Spans(data), (std::vector<Span>{{0, 1}, {-1, -1}, {2, INT32_MAX}, {INT32_MAX, INT32_MAX}}));
    DivisionPrizeDataDTO withoutTiers;
    withoutTiers.dataVersion = 4;
    // A version 4 record without tiers gives an empty list rather than a null one, so callers can
    // loop over it.
    EXPECT_EQ(DivisionPrizeData(withoutTiers).PrizeBracketData()->size(), 0u);
}

TEST(DivisionData, AppliedPrizeDataKeepsVersionAndMultiplier) {
    DivisionDataDTO record;
    record.index = 10;
    record.version = 7;
    record.bonusCardMultiplier = 1.5f;
    record.dataVersion = 4;
    DivisionData division(record);
    EXPECT_EQ(division.DivisionID(), Division::Champion);

    DivisionPrizeDataDTO other;
    other.index = 11;
    other.name = "Super";
    other.dataVersion = 4;
    other.promotionThreshold = 2;
    other.prizeTiers = std::vector{Tier(3, {Reward(RewardData::Type::Crate, "c")})};
    const DivisionPrizeData prizes(other);
    // Identity, name, slots and brackets come from the prize data, whereas the version and card
    // multiplier stay those of the division's own record.
    division.ApplyDivisionPrizeData(prizes);
    EXPECT_EQ(division.DivisionID(), Division::SuperChampion);
    EXPECT_EQ(division.Name(), "Super");
    EXPECT_EQ(division.PromotionSlots(), 2);
    EXPECT_EQ(division.Version(), 7);
    EXPECT_EQ(division.CardDropMultiplier(), 1.5f);
    EXPECT_EQ(division.PrizeBracketData(), prizes.PrizeBracketData());  // shared, not copied
}

TEST(DivisionExtensions, LocalizedNameAsksForTheDivisionsKey) {
    // With no localise operation installed the key itself comes back, which shows that the number
    // in it is the division's enum value. This holds only while no earlier test leaves services
    // installed.
    EXPECT_EQ(DivisionExtensions::LocalizedName(Division::ProspectIII), "DIVISION_3_NAME");
    LocalisationServices services;
    services.localiseText = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    LocalisationServices::Install(services);
    EXPECT_EQ(DivisionExtensions::LocalizedName(Division::Legend), "<DIVISION_12_NAME>");
    // The services outlive the test, so they are reset here. EXPECT checks do not end the test on
    // failure, so this line is still reached.
    LocalisationServices::Install({});
}

}  // namespace
}  // namespace pitlune
