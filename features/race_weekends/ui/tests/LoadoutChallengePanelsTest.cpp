// The loadout challenge panels: stage panels by display flags, the requirement counts, the
// requirements text key, the stat bonus text, the bonus sentence, the reward displays and the
// stat rows of a bonus.

#include "features/race_weekends/ui/LoadoutChallengePanels.h"

#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/StatBonusRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace pitlune {
namespace {

TEST(LoadoutChallengePanels, StagePanelsByFlags) {
    using St = ERaceWeekendStage;
    auto shown = [](std::optional<St> current, int32_t flags) {
        std::string out;
        for (St s : {St::Qualifying, St::Opening, St::AllOut}) out += ShowStagePanel(s, true, current, flags) ? "1" : "0";
        return out;
    };
    EXPECT_EQ(shown(St::Opening, 3), "011");  // requirements met | relevant rounds, during the opening
    EXPECT_EQ(shown(St::Qualifying, 5), "100");
    EXPECT_EQ(shown(std::nullopt, 5), "111");  // before the event: every stage with a challenge
    EXPECT_EQ(shown(St::AllOut, 0), "111");
    EXPECT_FALSE(ShowStagePanel(St::Opening, false, std::nullopt, 0));

    EXPECT_EQ(ShownRequirements(7), 6);
    EXPECT_EQ(ShownRequirements(3), 3);
    EXPECT_EQ(AmountEquippedFor(2, 3, false).required, 1);
    EXPECT_EQ(AmountEquippedFor(2, 3, true).required, 3);
    EXPECT_EQ(RequirementsDescriptionKey(true, false), "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ALL_NO_WIN");
    EXPECT_EQ(RequirementsDescriptionKey(false, true), "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ONE_WIN");
    EXPECT_EQ(StatBonusText(12.5f), "+12.5%");
    EXPECT_EQ(StatBonusText(10.0f), "+10%");
    EXPECT_EQ(StatBonusText(7.04f), "+7%");
}

RaceWeekendLoadoutChallenge ChallengeWithReward(RewardData::Type type, int64_t amount) {
    RaceWeekendLoadoutChallenge challenge;
    challenge.Rewards.push_back(std::make_shared<RewardData>(type, "", amount));
    return challenge;
}

// A stat bonus as the server sends it: driver and car-part percentages by stat.
struct StatBonusWire {
    int32_t overtaking = 0, qualifying = 0, cornering = 0;
    float pitStopTime = 0.0f;
};
LoadoutChallengeStatsBonusReward StatBonus(const StatBonusWire& wire) {
    RaceWeekendLoadoutChallengeDTO dto;
    if (wire.overtaking != 0 || wire.qualifying != 0) {
        dto.driverStatsBonus = std::make_shared<DriverStatPercentageBonusesDTO>();
        dto.driverStatsBonus->overtaking = wire.overtaking;
        dto.driverStatsBonus->qualifying = wire.qualifying;
    }
    if (wire.cornering != 0 || wire.pitStopTime != 0.0f) {
        dto.carPartStatsBonus = std::make_shared<ComponentStatPercentageBonusesDTO>();
        dto.carPartStatsBonus->cornering = wire.cornering;
        dto.carPartStatsBonus->pitStopTime = wire.pitStopTime;
    }
    return LoadoutChallengeStatsBonusReward(dto);
}

// The requirements sentence's bonus: a stat boost names one stat or several; otherwise the first
// reward's type; an unsupported type and a challenge without reward fall back to the plain word,
// with the error the panel logs.
TEST(LoadoutChallengePanels, BonusSentenceByStatBoostOrFirstReward) {
    RaceWeekendLoadoutChallenge single;
    single.StatsBonusReward = StatBonus({.pitStopTime = 2.5f});
    const LoadoutChallengeBonusText singleText = BonusTextOf(single);
    EXPECT_EQ(singleText.key, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_SINGLE_STATBOOST");
    ASSERT_TRUE(singleText.stat.has_value());
    EXPECT_EQ(*singleText.stat, ECarStat::PitStopTime);
    EXPECT_EQ(CarStatNameKey(*singleText.stat), "COMPONENT_STAT_PIT_STOP_TIME");

    RaceWeekendLoadoutChallenge multi = ChallengeWithReward(RewardData::Type::SoftCurrency, 100);
    multi.StatsBonusReward = StatBonus({.overtaking = 10, .qualifying = 5});
    EXPECT_EQ(BonusTextOf(multi).key, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_MULTI_STATBOOST") << "a stat boost wins over the rewards";

    struct Case {
        RewardData::Type type;
        std::string key;
        bool error;
        LoadoutChallengeRewardDisplay display;
    };
    for (const Case& c : {Case{RewardData::Type::SoftCurrency, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_COINS", false, LoadoutChallengeRewardDisplay::Coins},
                          Case{RewardData::Type::RacePoints, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_RACEPOINTS", false, LoadoutChallengeRewardDisplay::RaceScore},
                          Case{RewardData::Type::Reputation, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_REP", false, LoadoutChallengeRewardDisplay::Reputation},
                          Case{RewardData::Type::PitPassTrophy, "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_TROPHIES", false, LoadoutChallengeRewardDisplay::Trophies},
                          Case{RewardData::Type::Crate, "SINGLE_WORD_BONUS", true, LoadoutChallengeRewardDisplay::None}}) {
        const LoadoutChallengeBonusText text = BonusTextOf(ChallengeWithReward(c.type, 2500));
        EXPECT_EQ(text.key, c.key) << static_cast<int>(c.type);
        EXPECT_EQ(!text.error.empty(), c.error) << static_cast<int>(c.type);
        EXPECT_EQ(RewardDisplayFor(c.type), c.display) << static_cast<int>(c.type);
    }
    const LoadoutChallengeBonusText none = BonusTextOf(RaceWeekendLoadoutChallenge{});
    EXPECT_EQ(none.key, "SINGLE_WORD_BONUS");
    EXPECT_EQ(none.error, "Could not get bonus for loadout challenge");
}

// The stat rows: one for a single boost, every boosted stat for several, none without a stat.
TEST(LoadoutChallengePanels, StatRowsOfABonus) {
    const auto multi = StatBonusRowsOf(StatBonus({.overtaking = 10, .qualifying = 5}));
    ASSERT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi[0].first, ECarStat::Qualifying);
    EXPECT_EQ(multi[0].second, 5.0f);
    EXPECT_EQ(multi[1].first, ECarStat::Overtaking);
    EXPECT_EQ(multi[1].second, 10.0f);
    const auto single = StatBonusRowsOf(StatBonus({.cornering = 12}));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].first, ECarStat::Cornering);
    EXPECT_TRUE(StatBonusRowsOf(LoadoutChallengeStatsBonusReward{}).empty());
}

}  // namespace
}  // namespace pitlune
