/*
 * Checks race boosts from both of their sources: bot stat buffs, built from a weight and the game
 * rules, and server boosts, whose tiers convert to stat points. A bot buff's weight is written
 * into its id, so the id alone, together with the rules, is enough to rebuild the buff. The
 * remaining tests cover how uses are spent, how modifiers are rounded and how a boost prints.
 */
#include "sim/race/BoostRaceData.h"
#include "sim/race/ServerBoostData.h"

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pitlune::BoostRaceData;
using pitlune::ECarStat;
using pitlune::GameRules;
using pitlune::ServerBoostData;

// The first four groups of a bot buff's id. The twelve digits after them are one sign digit, 1 for
// negative, and eleven digits of weight in hundredths: 100000000025 stands for -25, a weight of
// -0.25.
const std::string kPrefix = "00000000-0000-0000-0000-";

// Small caps whose products are easy to follow by hand. Stats left out here, such as cornering,
// get no modifier from a bot buff.
GameRules BotRules() {
    GameRules rules;
    auto& maxed = rules.MinMaxStats.MaxedStatValues;
    maxed.Speed.Base = 100;
    maxed.Speed.Boost = 0.5f;  // total 150
    maxed.DRS.Base = 10;
    maxed.Overtaking.Base = 80;
    rules.BotStatsImprovement_Speed = 0.5f;
    rules.BotStatsImprovement_Drs = 0.5f;
    rules.BotStatsImprovement_Overtake = 0.25f;
    return rules;
}

TEST(BoostRaceDataTest, BotStatBuffGuidCarriesTheSignedWeightInHundredths) {
    struct Case {
        float weight;
        std::string guid;
        int32_t decoded;
    };
    const Case cases[] = {
        {0.5f, kPrefix + "000000000050", 50},
        {-0.25f, kPrefix + "100000000025", -25},
        {0.0f, kPrefix + "000000000000", 0},
        // The float product 0.29f * 100 rounds to exactly 29, where the double product is 28.99999...
        {0.29f, kPrefix + "000000000029", 29},
        {-0.57f, kPrefix + "100000000057", -57},
        {1.0f, kPrefix + "000000000100", 100},
    };
    for (const Case& c : cases) {
        const BoostRaceData buff(BotRules(), c.weight);
        EXPECT_EQ(buff.Guid, c.guid) << c.weight;
        // Decoding gives whole hundredths, not the weight itself: 0.5 comes back as 50.
        EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID(buff.Guid), c.decoded) << c.weight;
        EXPECT_EQ(buff.Owned, 100);
        EXPECT_TRUE(buff.IsActive());
        EXPECT_EQ(buff.Used(), 0);
    }
    EXPECT_EQ(static_cast<int>(static_cast<double>(0.29f) * 100.0), 28);  // why the float product matters
}

// Texts that hold no readable weight decode to 0 instead of throwing.
TEST(BoostRaceDataTest, DecodingOddTexts) {
    EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID(kPrefix + "0abcdefabcde"), 0);
    EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID(kPrefix + "1"), 0);
    EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID("short"), 0);  // too short to hold a weight
    EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID(kPrefix + "099999999999"), 0);  // beyond an int
    // The eleven digits are 2147483648, one more than the largest int. The negative value would
    // fit an int, but the result is still 0, so the digits have to fit before the sign is applied.
    EXPECT_EQ(BoostRaceData::GetBotStatBuffWeightFromGUID(kPrefix + "102147483648"), 0);
}

TEST(BoostRaceDataTest, RecognitionAndLoading) {
    EXPECT_FALSE(BoostRaceData::IsGUIDBotStatBuff("00000000-0000-0000-0000-000000000000"));
    EXPECT_TRUE(BoostRaceData::IsGUIDBotStatBuff(kPrefix + "000000000050"));
    EXPECT_FALSE(BoostRaceData::IsGUIDBotStatBuff("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"));
    // An id that isn't a bot buff's gives null, so a caller can try this load first on any id.
    EXPECT_EQ(BoostRaceData::AttemptToLoadBotStatBuff(BotRules(), "00000000-0000-0000-0000-000000000000"), nullptr);
    EXPECT_EQ(BoostRaceData::AttemptToLoadBotStatBuff(BotRules(), "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"), nullptr);

    const auto loaded = BoostRaceData::AttemptToLoadBotStatBuff(BotRules(), kPrefix + "100000000029");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Guid, kPrefix + "100000000029");
    // The modifiers aren't part of the id; they are worked out again from the decoded weight, and
    // have to match those of a buff built directly from -0.29.
    EXPECT_EQ(loaded->SpeedModifier, BoostRaceData(BotRules(), -0.29f).SpeedModifier);
}

// Each modifier is weight * improvement * full cap, rounded. For speed that is 0.5 * 0.5 * 150,
// where the cap of 150 is the base of 100 raised by its boost of 0.5.
TEST(BoostRaceDataTest, BotModifiersScaleTheFullCaps) {
    const BoostRaceData buff(BotRules(), 0.5f);
    EXPECT_EQ(buff.SpeedModifier, 38.0f);     // round(0.25 * 150 = 37.5) halves to even
    EXPECT_EQ(buff.DrsModifier, 2.0f);        // round(0.25 * 10 = 2.5)
    EXPECT_EQ(buff.OvertakeModifier, 10.0f);  // 0.125 * 80
    EXPECT_EQ(buff.CornersModifier, 0.0f);
    const BoostRaceData weaker(BotRules(), -0.5f);
    EXPECT_EQ(weaker.SpeedModifier, -38.0f);
}

TEST(BoostRaceDataTest, UsesAndActivation) {
    BoostRaceData boost("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5", false, 1, 0);
    EXPECT_TRUE(boost.CanUse());
    EXPECT_TRUE(boost.TryUse());
    EXPECT_TRUE(boost.IsActive());
    EXPECT_EQ(boost.Used(), 1);
    EXPECT_EQ(boost.RemainingUses(), 0);
    // With its single use gone, a further TryUse does more than fail: it also switches the boost
    // off. Activating without consuming still works after that.
    EXPECT_FALSE(boost.TryUse());
    EXPECT_FALSE(boost.IsActive());
    EXPECT_FALSE(boost.TryUse());
    EXPECT_TRUE(boost.ActivateBoostWithoutConsuming());
    EXPECT_TRUE(boost.IsActive());

    BoostRaceData buff(BotRules(), 0.1f);
    // A bot buff owns 100 uses, so this loop spends exactly all of them.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(buff.TryUse());
    EXPECT_FALSE(buff.CanUse());
    EXPECT_TRUE(buff.TryUse());  // a spent bot stat buff stays on
    EXPECT_TRUE(buff.IsActive());
    EXPECT_EQ(buff.Used(), 100);
}

TEST(BoostRaceDataTest, StatModifiersRoundHalvesToEven) {
    BoostRaceData boost;
    boost.SpeedModifier = 2.5f;
    boost.CornersModifier = 3.5f;
    boost.PitStopTimeModifier = -1.5f;
    boost.TyreUseModifier = 7.4f;
    EXPECT_EQ(boost.GetStatModifier(ECarStat::Speed), 2);
    EXPECT_EQ(boost.GetStatModifier(ECarStat::Cornering), 4);
    EXPECT_EQ(boost.GetStatModifier(ECarStat::PitStopTime), -2);
    EXPECT_EQ(boost.GetStatModifier(ECarStat::TyreUse), 7);
    boost.OvertakeModifier = 9.0f;
    // Qualifying has no modifier of its own, so the overtake value of 9 must not show through, and
    // a stat number outside the enum gives 0 as well.
    EXPECT_EQ(boost.GetStatModifier(ECarStat::Qualifying), 0);
    EXPECT_EQ(boost.GetStatModifier(static_cast<ECarStat>(77)), 0);
}

TEST(BoostRaceDataTest, TextForm) {
    BoostRaceData boost("g", false, 3, 0);
    boost.OvertakeModifier = 1.5f;
    boost.DrsModifier = 25.0f;
    EXPECT_EQ(boost.ToString(),
              "[3] g - [Overtake: 1.5][Block: 0][Tyre Use: 0][Race Start: 0][Speed: 0][Cornering: 0][PowerUnit: "
              "0][PitStopTime: 0][DRS: 25]");
}

// A tier is worth five points, so tier 5 gives 25, tier 2 gives 10, and a tier missing from the
// JSON gives 0.
TEST(ServerBoostDataTest, TiersConvertToStatPoints) {
    const auto table = base::ReadJson<pitlune::ServerBoostDataCollection>(
        R"({"Name": "Boosts", "Data": [
              {"Internalname": "all", "Guid": "b1", "Overtaketier": 5, "Blocktier": 5, "Tyreusetier": 5,
               "RaceStartTier": 5, "Speedtier": 5, "Cornerstier": 5, "PowerUnitTier": 5, "PitStoptier": 5,
               "DrsTier": 5},
              {"Guid": "b2", "Speedtier": 2, "DrsTier": 1},
              {"Guid": "b3", "Cornerstier": 6}]})",
        "Boosts/Boosts");
    ASSERT_EQ(table.Data.size(), 3u);
    const auto all = table.Data[0].Convert();
    EXPECT_EQ(all->Guid, "b1");
    EXPECT_FALSE(all->IsActive());
    EXPECT_EQ(all->Owned, 0);
    EXPECT_EQ(all->Used(), 0);
    for (float modifier : {all->OvertakeModifier, all->BlockModifier, all->TyreUseModifier, all->RaceStartModifier,
                           all->SpeedModifier, all->CornersModifier, all->PowerUnitModifier,
                           all->PitStopTimeModifier, all->DrsModifier}) {
        EXPECT_EQ(modifier, 25.0f);
    }
    const auto some = table.Data[1].Convert();
    EXPECT_EQ(some->SpeedModifier, 10.0f);
    EXPECT_EQ(some->DrsModifier, 5.0f);
    EXPECT_EQ(some->BlockModifier, 0.0f);
    // Tier 5 is the highest. A tier of 6 is read from the JSON without complaint and fails only
    // when it is converted.
    EXPECT_THROW(table.Data[2].Convert(), base::IndexOutOfRangeException);
}

}  // namespace
