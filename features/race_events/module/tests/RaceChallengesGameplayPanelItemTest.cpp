// The in-race challenges panel on screen: one item per open challenge, each drawing its row
// (description, bar fill, tick, the bar's alpha only for an amount above 1 while available, the
// animator's "IsAvailable" and "IsComplete"), following driver focus and progress; a panel
// rebuilt with fewer challenges hides the items it no longer uses.

#include "features/race_events/module/FeatureRaceRacePanels.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "sim/race/RaceChallenges.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

namespace rc = QZSimulation::FeatureRaces::RaceChallenges;

// What one item on screen shows.
struct ItemDrawn {
    std::string description;
    float fill, barAlpha;
    bool tick, available, complete;
    bool operator==(const ItemDrawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ItemDrawn& d) {
    return out << "'" << d.description << "' fill " << d.fill << " bar " << d.barAlpha << " tick " << d.tick << " available "
               << d.available << " complete " << d.complete;
}

std::vector<ItemDrawn> DrawnBy(const UIRaceChallengesGameplayPanel& panel) {
    std::vector<ItemDrawn> drawn;
    for (UIRaceChallengesGameplayPanelItem* item : panel.Items()) {
        drawn.push_back({item->m_descriptionText->GetText(), item->m_progressBarFill->GetFillAmount(),
                         item->m_progressBarCanvasGroup->GetAlpha(), item->m_completionTick->IsActiveSelf(),
                         item->m_animator->GetBool("IsAvailable"), item->m_animator->GetBool("IsComplete")});
    }
    return drawn;
}

TEST(RaceChallengesGameplayPanelItem, ItemsDrawTheirRowsThroughFocusProgressAndARebuild) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("RaceChallenges");
    UIRaceChallengesGameplayPanel& shown = BuildRaceChallengesGameplayPanel(root, {0.0f, 0.0f, 1.0f, 1.0f});

    // The second driver's overtakes (a bar, amount 4) and a podium for anyone (no bar).
    auto overtakes = std::make_shared<rc::RaceChallengePerformOvertakes>(4);
    overtakes->SetIndex(1);
    overtakes->SetDriverRestriction(RaceChallengeDriverRestriction::Driver2);
    auto podium = std::make_shared<rc::RaceChallengeFinishOnPodium>();
    podium->SetIndex(2);
    RaceChallengesGameplayPanel panel;
    panel.Init({overtakes, podium}, {[](int32_t p) { return "overtakes " + std::to_string(p); }, [](int32_t) { return "podium"; }});

    shown.Show(panel);  // the items are made with the panel's rows
    world.RunFrames(1);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<ItemDrawn> drawn;
    };
    const Step steps[] = {
        {"the first driver focused", [] {},
         {{"overtakes 0", 0.0f, 0.0f, false, false, false}, {"podium", 0.0f, 0.0f, false, true, false}}},
        {"the second driver focused", [&] { panel.UpdateFocusedDriver(1); },
         {{"overtakes 0", 0.0f, 1.0f, false, true, false}, {"podium", 0.0f, 0.0f, false, true, false}}},
        {"progress by challenge index", [&] { panel.UpdateChallengeProgress({7, 3, 0}); },
         {{"overtakes 3", 0.75f, 1.0f, false, true, false}, {"podium", 0.0f, 0.0f, false, true, false}}},
        {"both done", [&] { panel.UpdateChallengeProgress({0, 4, 1}); },
         {{"overtakes 4", 1.0f, 1.0f, true, true, true}, {"podium", 1.0f, 0.0f, true, true, true}}},
        {"rebuilt with one challenge", [&] { panel.Init({podium}, {[](int32_t) { return "podium again"; }}); },
         {{"podium again", 1.0f, 0.0f, true, true, true}}},
    };
    for (const Step& step : steps) {
        step.act();
        shown.Show(panel);
        EXPECT_EQ(DrawnBy(shown), step.drawn) << step.name;
    }
    // The item the rebuilt panel no longer uses is hidden, not destroyed.
    ASSERT_EQ(shown.m_layoutGroup->GetChildCount(), 2u);
    EXPECT_FALSE(shown.m_layoutGroup->GetChild(1).IsActiveSelf());
}

}  // namespace
}  // namespace pitlune::rows
