// The race weekend widgets: qualifying markers by state and by round, the race info's count, a
// prize bracket row's parts, the stat boost and team series labels' texts and the custom header.

#include "features/race_weekends/ui/RaceWeekendWidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pitlune {
namespace {

TEST(RaceWeekendWidgets, QualifyingMarkersAndRaceInfo) {
    using S = ERaceWeekendState;
    const auto q2 = QualifyingMarkersForState(S::Qualifying2);
    ASSERT_TRUE(q2.has_value());
    EXPECT_EQ(q2->on, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(q2->done, (std::array<bool, 3>{true, false, false}));
    const auto post3 = QualifyingMarkersForState(S::PostQualifying3);
    EXPECT_EQ(post3->done, (std::array<bool, 3>{true, true, true}));
    EXPECT_FALSE(QualifyingMarkersForState(S::Opening).has_value());
    EXPECT_FALSE(QualifyingMarkersForState(S::NotStarted).has_value());
    const auto r3 = QualifyingMarkersForRound(ERaceWeekendRoundType::QualifyingRound3);
    EXPECT_EQ(r3->on, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(r3->done, (std::array<bool, 3>{true, true, false}));
    EXPECT_FALSE(QualifyingMarkersForRound(ERaceWeekendRoundType::OpeningRound).has_value());

    RaceWeekendRound round;
    round.RoundType = ERaceWeekendRoundType::OpeningRound;
    round.NumberOfRaces = 3;
    round.Races.resize(3);
    EXPECT_TRUE(RoundAnimatorFor(&round).opening);
    EXPECT_FALSE(RoundAnimatorFor(nullptr).qualifying);
    EXPECT_TRUE(RaceInfoCount(round, 2).hasTrack);
    EXPECT_EQ(RaceInfoCount(round, 2).next, 3);
    EXPECT_FALSE(RaceInfoCount(round, 3).hasTrack);
}

TEST(RaceWeekendWidgets, PrizeRow) {
    RaceWeekendPrizeDef prize;
    prize.Coins = 0;
    prize.Reputation = 5;
    prize.CrateIcon = "crate_gold";
    prize.NumberOfRareCards = 2;
    prize.Boosts = {{"b1", 1}, {"b2", 2}, {"b3", 3}};
    const auto row = PrizeRowFor(1499, prize);
    EXPECT_EQ(row.position, "1,500");
    EXPECT_FALSE(row.coins);
    EXPECT_TRUE(row.reputation);
    EXPECT_TRUE(row.cardTotal && row.rare && !row.epic);
    EXPECT_EQ(row.boostsShown, 2);
    prize.CrateIcon.clear();
    EXPECT_FALSE(PrizeRowFor(0, prize).rare);
}

// The stat boost label: one stat names it; equal percentages give the shared one, else "up to"
// the highest; whole percentages have no decimals.
TEST(RaceWeekendWidgets, StatBoostLabelTexts) {
    using Stats = std::map<ECarStat, float>;
    struct Case {
        Stats stats;
        std::string key, percentage;
    };
    for (const Case& c : {Case{{{ECarStat::Speed, 5.0f}, {ECarStat::Cornering, 5.0f}, {ECarStat::TyreUse, 5.0f}}, "BOOSTED_MULTIPLE_STATS_MESSAGE", "5"},
                          Case{{{ECarStat::Speed, 5.0f}, {ECarStat::Cornering, 7.0f}, {ECarStat::TyreUse, 10.0f}}, "BOOSTED_MULTIPLE_STATS_UPTO_MESSAGE", "10"},
                          Case{{{ECarStat::Overtaking, 7.5f}}, "BOOSTED_SINGLE_STAT_MESSAGE", "7.5"}}) {
        const std::optional<WidgetLabelText> text = StatBoostLabelText(c.stats);
        ASSERT_TRUE(text.has_value()) << c.key;
        EXPECT_EQ(text->key, c.key);
        ASSERT_FALSE(text->args.empty());
        EXPECT_EQ(text->args[0], c.percentage) << c.key;
    }
    const WidgetLabelText single = StatBoostLabelText(ECarStat::Overtaking, 7.5f);
    EXPECT_EQ(single.args, (std::vector<std::string>{"7.5", "DRIVER_STAT_OVERTAKING"}));
    EXPECT_EQ(single.localisedArgs, (std::vector<bool>{false, true})) << "the stat's name is itself a key";
    EXPECT_FALSE(StatBoostLabelText(std::map<ECarStat, float>{}).has_value()) << "an empty map changes nothing";
    EXPECT_EQ(StatsBoostLabelText(12.0f).args, (std::vector<std::string>{"12"}));
}

// A bonus reward names its amount and type; an unsupported type is logged as an unknown bonus.
TEST(RaceWeekendWidgets, BonusRewardAndTeamSeriesLabelTexts) {
    const WidgetLabelText coins = BonusRewardLabelText(RewardData(RewardData::Type::SoftCurrency, "", 2500));
    EXPECT_EQ(coins.key, "BONUS_REWARD_LABEL");
    EXPECT_EQ(coins.args, (std::vector<std::string>{"2,500", "GENERAL_PRODUCT_SOFT_CURRENCY_SENTENCE_CASE"}));
    EXPECT_TRUE(coins.error.empty());
    const WidgetLabelText crate = BonusRewardLabelText(RewardData(RewardData::Type::Crate, "c", 1));
    EXPECT_EQ(crate.args[1], "UNKNOWN BONUS");
    EXPECT_FALSE(crate.localisedArgs[1]);
    EXPECT_EQ(crate.error, "Unsupported Loadout Challenge Bonus Reward Type");

    EXPECT_FALSE(TeamSeriesLabelText("Volt", 0.0f).has_value()) << "no boost hides the label";
    const std::optional<WidgetLabelText> featured = TeamSeriesLabelText("", 7.5f);
    ASSERT_TRUE(featured.has_value());
    EXPECT_EQ(featured->key, "FEATURED_DRIVERS_EVENT_MESSAGE");
    EXPECT_EQ(featured->args, (std::vector<std::string>{"7.5"}));
    const std::optional<WidgetLabelText> team = TeamSeriesLabelText("Volt", 10.0f);
    ASSERT_TRUE(team.has_value());
    EXPECT_EQ(team->key, "TEAM_EVENT_MESSAGE");
    EXPECT_EQ(team->args, (std::vector<std::string>{"Volt", "10"}));
}

// The custom header: a text only with its key, an icon only with a text; icon names compare
// ignoring case.
TEST(RaceWeekendWidgets, CustomHeaderParts) {
    RaceWeekendThemeOverrides overrides;
    overrides.HeaderIconPrefabName = "UI/HeaderIcons/Star";
    const CustomHeaderParts iconOnly = CustomHeaderPartsOf(overrides);
    EXPECT_FALSE(iconOnly.textKey.has_value());
    EXPECT_TRUE(iconOnly.iconTemplate.empty()) << "no icon without a text";
    overrides.HeaderTextLocKey = "GP_HEADER_SUMMER";
    const CustomHeaderParts both = CustomHeaderPartsOf(overrides);
    EXPECT_EQ(both.textKey, std::optional<std::string>("GP_HEADER_SUMMER"));
    EXPECT_EQ(both.iconTemplate, "UI/HeaderIcons/Star");
    EXPECT_TRUE(SameHeaderIcon("ui/headericons/STAR", "UI/HeaderIcons/Star"));
    EXPECT_FALSE(SameHeaderIcon("UI/HeaderIcons/Sta", "UI/HeaderIcons/Star"));
}

// The featured cards' boost text at its edges, and their order: drivers, then components, each
// rarest first with equal rarities in their order; anything else left out.
TEST(RaceWeekendWidgets, FeaturedAssetPercentagesAndOrder) {
    struct Case { float percentage; const char* text; };
    const Case cases[] = {{150.0f, "100"}, {100.0f, "100"}, {std::nanf(""), "NaN"}, {0.0f, "0"}, {-3.0f, "0"},
                          {0.4f, "<1"}, {1.0f, "1"}, {7.5f, "8"}, {12.4f, "12"}};
    for (const Case& c : cases) EXPECT_EQ(FeaturedAssetPercentageText(c.percentage), c.text) << c.percentage;

    const std::vector<FeaturedAssetKind> kinds = {
        {false, true, 1},   // 0: a common component
        {true, false, 1},   // 1: a common driver
        {false, false, 4},  // 2: neither (a boost): left out
        {true, false, 3},   // 3: an epic driver
        {false, true, 4},   // 4: a legendary component
        {true, false, 1},   // 5: a second common driver, after the first
    };
    EXPECT_EQ(OrderFeaturedAssets(kinds), (std::vector<std::size_t>{3, 1, 5, 4, 0}));
    EXPECT_TRUE(OrderFeaturedAssets({}).empty());
}

}  // namespace
}  // namespace pitlune
