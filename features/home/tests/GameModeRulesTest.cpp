// The game-mode screen's panels and the race weekend button's destinations.
#include "features/home/modes/GameModeRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(GameModeRules, PanelTable) {
    // Rows are positional, five inputs and then three expected outputs, so a new input must be
    // added in the same place in the struct, in each row and in the call below.
    struct Case { bool ftue, active, scheduled, feature, spinners; bool gp, featurePanel, spinnersPanel; };
    // The first row offers both feature races and spinners, and feature races win the panel. The
    // second shows that a scheduled weekend counts as an active GP even when it has not started.
    const Case cases[] = {
        {false, true, false, true, true, true, true, false},   // never both panels
        {false, false, true, false, true, true, false, true},
        {true, true, true, true, true, false, false, true},    // first run: no GP, no feature races
        {false, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto out = DecideGameModePanels({c.ftue, c.active, c.scheduled, c.feature, c.spinners});
        EXPECT_EQ(out.IsGPActive, c.gp);
        EXPECT_EQ(out.FeatureRacesPanel, c.featurePanel);
        EXPECT_EQ(out.SpinnersPanel, c.spinnersPanel);
    }
}

TEST(GameModeRules, RaceWeekendChoiceTable) {
    using C = RaceWeekendChoice;
    struct Case { RaceWeekendChoiceInputs in; C want; };
    // Rows three to five differ only in the fifth and sixth flags: the sixth alone turns
    // DifficultyScreen into RulesPopup, and adding the fifth turns it back.
    const Case cases[] = {
        {{true, true, true, true, true, true, true}, C::ShowResults},
        {{false, true, true, false, false, false, false}, C::RaceWeekendScreen},
        {{false, true, false, true, false, false, false}, C::DifficultyScreen},
        {{false, true, false, true, false, true, false}, C::RulesPopup},
        {{false, true, false, true, true, true, false}, C::DifficultyScreen},
        {{false, true, false, false, true, false, false}, C::RulesPopup},
        {{false, false, false, false, false, false, true}, C::NoEntryPopup},
        {{false, false, false, false, false, false, false}, C::Nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(DecideRaceWeekendChoice(c.in), c.want);
}

}  // namespace
}  // namespace pitlune
