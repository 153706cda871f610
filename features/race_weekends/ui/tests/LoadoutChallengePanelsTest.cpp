// The loadout challenge panels: stage panels by display flags, the requirement counts, the
// requirements text key and the stat bonus text.

#include "features/race_weekends/ui/LoadoutChallengePanels.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pitlune
