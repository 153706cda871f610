// The race winnings' loadout challenge panel on its template: the display of the bonus reward's
// type shows its shortened amount, every other display hides, and a type without a display shows
// none.

#include "features/platform_rows/RaceWeekendLoadoutChallengePanels.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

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
        std::vector<std::string> shown;
        for (const LoadoutChallenge_BonusRewardDisplay& display : panel.m_rewardDisplays) {
            shown.push_back(display.m_root->IsActiveSelf() ? display.m_amountText->GetText() : "");
        }
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace pitlune
