// The loadout challenge panels on their templates: the bonus panel shows the stat boosts or the
// display of its first reward's type (a type without a display shows none and is logged, by
// name), the bonus sentence names the same bonus, the winnings panel (and a copy of it) shows the
// display of the reward's type, and the list (and a copy of it) shows the stages its display
// flags ask for.

#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/testing/TestWorld.h"
#include "features/race_weekends/module/tests/RaceWeekendWidgetsFixture.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using rw_widgets_test::At;

// Per reward display (race score, coins, trophies, reputation): its text, "" when hidden.
std::vector<std::string> LoadoutChallengePanelsRewardsShown(const LoadoutChallengeRewardDisplays& displays) {
    std::vector<std::string> shown;
    for (const LoadoutChallenge_BonusRewardDisplay& display : displays.m_rewardDisplays) {
        shown.push_back(display.m_root->IsActiveSelf() ? display.m_amountText->GetText() : "");
    }
    return shown;
}

bool LoadoutChallengePanelsLogged(const kiln::testing::TestWorld& world, const std::string& text) {
    for (const kiln::testing::LoggedMessage& m : world.Messages()) {
        if (m.message.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(RaceWeekendLoadoutChallengeWinningsPanel, TheRewardsTypeShowsItsDisplayWithTheShortenedAmount) {
    kiln::testing::TestWorld world;
    UILoadoutChallengeRaceWinningsPanel& panel =
        BuildLoadoutChallengeRaceWinningsPanel(world.GetEngine().CreateGameObject("Winnings"), {0.0f, 0.0f, 1.0f, 1.0f});
    world.RunFrames(1);
    struct Case {
        RewardData::Type type;
        int64_t amount;
        std::vector<std::string> shown;  // per display (race score, coins, trophies, reputation): its text, "" when hidden
    };
    for (const Case& c : {Case{RewardData::Type::SoftCurrency, 2500, {"", "+2.5K", "", ""}},
                          Case{RewardData::Type::PitPassTrophy, 3, {"", "", "+3", ""}},
                          Case{RewardData::Type::Reputation, 1250000, {"", "", "", "+1.25M"}},
                          Case{RewardData::Type::Crate, 1, {"", "", "", ""}}}) {
        panel.SetUp(RewardData(c.type, "", c.amount));
        EXPECT_EQ(LoadoutChallengePanelsRewardsShown(panel), c.shown) << static_cast<int>(c.type);
    }
    EXPECT_TRUE(LoadoutChallengePanelsLogged(world, "Unsupported loadout challenge bonus reward data type - Crate."));
    EXPECT_TRUE(panel.m_coinsRewardDisplay.m_root == panel.m_rewardDisplays[1].get().m_root);

    // An instantiated copy walks its own displays: its set-up leaves the template panel's as they were.
    UILoadoutChallengeRaceWinningsPanel& copy = world.GetEngine().Instantiate(panel);
    world.RunFrames(1);
    copy.SetUp(RewardData(RewardData::Type::RacePoints, "", 40));
    EXPECT_EQ(LoadoutChallengePanelsRewardsShown(copy), (std::vector<std::string>{"+40", "", "", ""}));
    EXPECT_EQ(LoadoutChallengePanelsRewardsShown(panel), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_NE(copy.m_raceScoreRewardDisplay.m_root, panel.m_raceScoreRewardDisplay.m_root);
}

class RaceWeekendLoadoutChallengeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUtcNow = Game::Setup().utcNow;
        Game::Setup().utcNow = [this] { return m_now; };
        list = &BuildLoadoutChallengeInfoList(world.GetEngine().CreateGameObject("Challenges"), {0.0f, 0.0f, 1.0f, 1.0f});
        world.RunFrames(1);
    }
    void TearDown() override { Game::Setup().utcNow = m_savedUtcNow; }

    kiln::testing::TestWorld world;
    UILoadoutChallengeInfoList* list = nullptr;
    base::DateTime m_now = At(13, 0);
    std::function<base::DateTime()> m_savedUtcNow;
};

std::shared_ptr<RaceWeekendLoadoutChallenge> LoadoutChallengePanelsChallenge(std::vector<std::shared_ptr<RewardData>> rewards) {
    auto challenge = std::make_shared<RaceWeekendLoadoutChallenge>();
    challenge->Name = "Sponsor task";
    challenge->Rewards = std::move(rewards);
    return challenge;
}

// The banner draws its challenge's sponsor icon, a sprite the theme names, from the game's
// resources (the default theme's for a challenge of no known theme); an icon the resources lack
// leaves no picture, not the previous sponsor's.
TEST_F(RaceWeekendLoadoutChallengeListTest, TheBannerDrawsTheChallengeThemesSponsorIcon) {
    const auto theme = [](const std::string& name, const std::string& icon) {
        auto config = std::make_shared<SponsorThemeConfig>();
        config->Name = name;
        config->SponsorIcon = icon;
        return std::shared_ptr<const SponsorThemeConfig>(config);
    };
    SetLoadoutChallengeThemePalette(std::make_shared<SponsorThemePalette>(
        theme("Default", "UI/Sponsors/House"),
        std::vector<SponsorThemePalette::Theme>{theme("Acme", "UI/Sponsors/Acme"), theme("Ghost", "UI/Sponsors/Missing")}));
    for (const char* path : {"UI/Sponsors/House", "UI/Sponsors/Acme"}) {
        world.GetEngine().GetResources().RegisterAsset(path, [path] {
            return std::make_shared<SpriteAsset>(kiln::Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f, {}, path));
        });
    }
    ASSERT_NE(list->_banner._sponsorIcon, nullptr);
    const auto shownIcon = [this](const std::string& themeName) {
        auto challenge = LoadoutChallengePanelsChallenge({});
        challenge->Theme = themeName;
        list->_banner.SetUp(*challenge);
        const std::shared_ptr<kiln::Sprite>& sprite = list->_banner._sponsorIcon->GetSprite();
        return sprite != nullptr ? sprite->GetName() : std::string("none");
    };
    EXPECT_EQ(shownIcon("Acme"), "UI/Sponsors/Acme");
    EXPECT_EQ(shownIcon("Ghost"), "none");
    EXPECT_EQ(shownIcon("no such theme"), "UI/Sponsors/House");
    SetLoadoutChallengeThemePalette(nullptr);
}

// Each bonus shows on the qualifying panel's bonus panel, and the sentence's bonus names it.
TEST_F(RaceWeekendLoadoutChallengeListTest, TheBonusPanelAndTheBonusTextNameTheChallengesBonus) {
    auto single = LoadoutChallengePanelsChallenge({});
    single->StatsBonusReward.HasComponentBonus = true;
    single->StatsBonusReward.componentStatPercentageBonuses.pitStopTime = 12.5f;
    single->StatsBonusReward.BuffedStats = static_cast<int32_t>(CardStatFlag::PitStopTime);
    single->StatsBonusReward.BonusType = StatsBonusType::SingleStat;
    auto multi = LoadoutChallengePanelsChallenge({std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 100)});
    multi->StatsBonusReward = single->StatsBonusReward;
    multi->StatsBonusReward.componentStatPercentageBonuses.speed = 10.0f;
    multi->StatsBonusReward.BuffedStats |= static_cast<int32_t>(CardStatFlag::Speed);
    multi->StatsBonusReward.BonusType = StatsBonusType::MultiStat;
    auto reward = [](RewardData::Type type, int64_t amount) {
        return LoadoutChallengePanelsChallenge({std::make_shared<RewardData>(type, "", amount)});
    };
    struct Case {
        const char* name;
        std::shared_ptr<RaceWeekendLoadoutChallenge> challenge;
        std::vector<std::string> rewards;  // per reward display, "" when hidden
        std::vector<std::string> stats;    // the shown stat rows' texts
        std::string bonusText;             // the localised bonus
        std::string logged;                // "" when nothing is logged
    };
    const Case cases[] = {
        {"coins", reward(RewardData::Type::SoftCurrency, 2500), {"", "+2.5K", "", ""}, {}, Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_COINS"), ""},
        {"race points", reward(RewardData::Type::RacePoints, 40), {"+40", "", "", ""}, {}, Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_RACEPOINTS"), ""},
        {"trophies", reward(RewardData::Type::PitPassTrophy, 3), {"", "", "+3", ""}, {}, Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_TROPHIES"), ""},
        {"reputation", reward(RewardData::Type::Reputation, 1500), {"", "", "", "+1.5K"}, {}, Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_REP"), ""},
        {"crate", reward(RewardData::Type::Crate, 1), {"", "", "", ""}, {}, Game::Localise("SINGLE_WORD_BONUS"),
         "Unsupported loadout challenge bonus reward data type - Crate"},
        {"no bonus", LoadoutChallengePanelsChallenge({}), {"", "", "", ""}, {}, Game::Localise("SINGLE_WORD_BONUS"), "Could not get bonus for loadout challenge"},
        {"one stat", single, {"", "", "", ""}, {"+12.5%"},
         Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_SINGLE_STATBOOST", {Game::Localise("COMPONENT_STAT_PIT_STOP_TIME")}), ""},
        {"stats before rewards", multi, {"", "", "", ""}, {"+10%", "+12.5%"}, Game::Localise("SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_MULTI_STATBOOST"), ""},
    };
    const UILoadoutChallengeBonusPanel& bonus = list->_qualifyingRoundChallengeInfo.m_bonusPanel;
    for (const Case& c : cases) {
        world.ClearMessages();
        bonus.SetUp(*c.challenge, kiln::Color::White());
        EXPECT_EQ(LoadoutChallengePanelsRewardsShown(bonus), c.rewards) << c.name;
        std::vector<std::string> stats;
        for (const LoadoutChallenge_StatBonusRow& row : bonus.m_statBonusDisplay.m_statBonusRows) {
            if (row.m_root->IsActiveSelf()) stats.push_back(row.m_boostPercentage->GetText());
        }
        EXPECT_EQ(stats, c.stats) << c.name;
        EXPECT_EQ(bonus.m_statBonusDisplay.m_root->IsActiveSelf(), !c.stats.empty()) << c.name;
        EXPECT_EQ(UILoadoutChallengeInfo::GetBonusText(*c.challenge), c.bonusText) << c.name;
        if (c.logged.empty()) {
            EXPECT_EQ(world.CountMessages(kiln::LogType::Error), 0u) << c.name;
        } else {
            EXPECT_TRUE(LoadoutChallengePanelsLogged(world, c.logged)) << c.name;
        }
    }
}

// The display flags pick the stage panels: the stages from the current one on, the current one
// only, and every stage before the event starts.
TEST_F(RaceWeekendLoadoutChallengeListTest, TheDisplayModeFlagsPickTheStagePanels) {
    using Flags = UILoadoutChallengeInfoList::DisplayModeFlags;
    const std::shared_ptr<RaceWeekendData> event = rw_widgets_test::Event("E1", [this] { return m_now; });
    std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>> map;
    for (ERaceWeekendStage stage : {ERaceWeekendStage::Qualifying, ERaceWeekendStage::Opening, ERaceWeekendStage::AllOut}) {
        map[stage] = LoadoutChallengePanelsChallenge({std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 100)});
    }
    struct Case {
        base::DateTime now;
        Flags flags;
        std::vector<bool> shown;  // qualifying, opening, all-out
    };
    const Case cases[] = {
        {At(15, 30), Flags::ShowIfRequirementsMet | Flags::ShowOnlyRelevantRounds, {false, true, true}},
        {At(13, 0), Flags::ShowIfRequirementsMet | Flags::ShowOnlyCurrentRound, {true, false, false}},
        {At(17, 30), Flags::ShowOnlyCurrentRound, {false, false, true}},
        {At(9, 0), Flags::ShowOnlyCurrentRound, {true, true, true}},
        {At(15, 30), Flags::None, {true, true, true}},
    };
    auto shownOf = [](const UILoadoutChallengeInfoList& l) {
        std::vector<bool> shown;
        for (ERaceWeekendStage stage : {ERaceWeekendStage::Qualifying, ERaceWeekendStage::Opening, ERaceWeekendStage::AllOut}) {
            shown.push_back(l.PanelOf(stage).m_root->IsActiveSelf());
        }
        return shown;
    };
    for (const Case& c : cases) {
        m_now = c.now;
        list->SetUp(*event, map, c.flags);
        EXPECT_EQ(shownOf(*list), c.shown) << static_cast<int>(c.flags) << " at " << c.now.Hour();
    }

    // A copy sets up its own panels.
    UILoadoutChallengeInfoList& copy = world.GetEngine().Instantiate(*list);
    world.RunFrames(1);
    m_now = At(13, 0);
    copy.SetUp(*event, map, Flags::ShowOnlyCurrentRound);
    EXPECT_EQ(shownOf(copy), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shownOf(*list), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace pitlune
