// The milestone screen's entries and reward strips: an entry by state (reached, the one being
// worked toward, further away, below the reached one) with its fill, check box and current-percent
// marker; a reward strip's active and inactive objects per reward; and the screen's first opening
// in a run, which animates its scroll with the back button held, against a later opening that
// jumps straight to the target.

#include "features/season/module/SeasonScoreScreens.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

using State = UISeasonScoreMilestoneItem::State;

SeasonMilestoneData Milestone(std::string name, int32_t required) {
    SeasonMilestoneData m;
    m.m_milestoneName = std::move(name);
    m.m_seasonScorePercentRequired = required;
    m.m_totalCCPointsEarned = 120;
    return m;
}

TEST(SeasonScoreMilestoneItems, AnEntryShowsItsStateFillCheckBoxAndMarker) {
    kiln::testing::TestWorld world;
    UISeasonScoreMilestoneItem& item = BuildSeasonScoreMilestoneItem(world.GetEngine().CreateGameObject("Content"), {0.0f, 0.0f, 1.0f, 0.2f});
    world.RunFrames(1);
    ASSERT_NE(item.m_rewards, nullptr);
    ASSERT_NE(item.m_currentMarker, nullptr);
    item.Init(Milestone("Silver", 40), true);
    EXPECT_EQ(item.CurrentState(), State::Locked);
    EXPECT_EQ(item.m_nameLabel->GetText(), "Silver");
    EXPECT_EQ(item.m_requiredLabel->GetText(), "40%");
    EXPECT_TRUE(item.m_startMarker->IsActiveSelf()) << "the first milestone's start marker";
    EXPECT_TRUE(item.m_animator->GetKeepAnimatorStateOnDisable());
    EXPECT_FLOAT_EQ(item.m_fill->GetFillAmount(), 0.0f);

    struct Step {
        const char* what;
        State state;
        float fraction;
        std::string text;
        float fill;  // the bar after it (the fraction clamped)
    };
    const Step steps[] = {
        {"reached", State::Current, 1.0f, "", 1.0f},
        {"being worked toward", State::Next, 0.4f, "52.50%", 0.4f},
        {"being worked toward, past its end", State::Next, 1.3f, "99.00%", 1.0f},
        {"below the reached one", State::Old, 1.0f, "", 1.0f},
        {"further away", State::Locked, 0.0f, "", 0.0f},
        {"worked toward from below zero", State::Next, -0.2f, "0.00%", 0.0f},
    };
    for (const Step& step : steps) {
        item.UpdateState(step.state, step.fraction, step.text);
        EXPECT_EQ(item.CurrentState(), step.state) << step.what;
        EXPECT_FLOAT_EQ(item.m_fill->GetFillAmount(), step.fill) << step.what;
        EXPECT_EQ(item.m_checkBox->IsActiveSelf(), step.state == State::Old) << step.what;
        const bool marker = step.state == State::Next;
        EXPECT_EQ(item.m_currentMarker->GetGameObject().IsActiveSelf(), marker) << step.what;
        if (marker) {
            EXPECT_EQ(item.m_currentMarkerLabel->GetText(), step.text) << step.what;
            EXPECT_FLOAT_EQ(item.m_currentMarker->GetGameObject().GetTransform().GetLocalPosition().x, step.fraction * 135.0f) << step.what;
        }
    }
    // Any other milestone has no start marker.
    item.Init(Milestone("Gold", 60), false);
    EXPECT_FALSE(item.m_startMarker->IsActiveSelf());
    EXPECT_EQ(item.CurrentState(), State::Locked);
}

TEST(SeasonScoreMilestoneItems, TheListsStatesFollowTheMilestoneEntriesWorkedOut) {
    struct Case {
        MilestoneEntryState entry;
        State state;
    };
    for (const Case& c : {Case{MilestoneEntryState::Old, State::Old}, Case{MilestoneEntryState::Next, State::Next},
                          Case{MilestoneEntryState::Current, State::Current}, Case{MilestoneEntryState::Locked, State::Locked}}) {
        EXPECT_EQ(UISeasonScoreMilestoneItem::StateOf(c.entry), c.state) << static_cast<int>(c.entry);
    }
    // Five milestones with the third reached: two old, the reached one, the next, one locked.
    std::vector<State> states;
    for (int32_t i = 0; i < 5; ++i) states.push_back(UISeasonScoreMilestoneItem::StateOf(MilestoneEntryFor(i, 2, 50.0f, 40.0f, 60.0f).state));
    EXPECT_EQ(states, (std::vector<State>{State::Old, State::Old, State::Current, State::Next, State::Locked}));
}

TEST(SeasonScoreMilestoneItems, ARewardStripShowsEachRewardsActiveOrInactiveObject) {
    kiln::testing::TestWorld world;
    UISeasonScoreMilestoneItem& item = BuildSeasonScoreMilestoneItem(world.GetEngine().CreateGameObject("Content"), {0.0f, 0.0f, 1.0f, 0.2f});
    world.RunFrames(1);
    UISeasonScoreMilestoneRewards& strip = *item.m_rewards;
    // The palette knows one frame.
    Palette palette;
    palette.PlayerFrames.push_back({"season-frame", nullptr, nullptr, "SEASON_FRAME_NAME"});
    ScopedWidgetPalette withPalette(palette);

    struct Case {
        const char* what;
        int32_t reduction, period;
        std::string frame;
        bool reductionActive;
        std::string reductionText;
        bool frameActive;
    };
    const Case cases[] = {
        {"a reduction with its period", 20, 3, "season-frame", true, "-20%", true},
        {"a reduction without a period: the text, yet the inactive object", 20, 0, "", false, "-20%", false},
        {"no reduction; a frame the palette lacks", 0, 5, "no-such-frame", false, "", false},
        {"a reduction again", 35, 1, "season-frame", true, "-35%", true},
    };
    for (const Case& c : cases) {
        SeasonMilestoneData milestone = Milestone("M", 10);
        milestone.m_crateTimeReductionPercent = c.reduction;
        milestone.m_crateTimeReductionPeriod = c.period;
        milestone.m_profileFramePaletteID = c.frame;
        milestone.m_crateId = "no-crate-manager";
        strip.Init(milestone);
        EXPECT_TRUE(strip.m_ccActive->IsActiveSelf()) << c.what;
        EXPECT_FALSE(strip.m_ccInactive->IsActiveSelf()) << c.what;
        EXPECT_EQ(strip.m_ccLabel->GetText(), "<sprite=3>120") << c.what;
        EXPECT_EQ(strip.m_reductionActive->IsActiveSelf(), c.reductionActive) << c.what;
        EXPECT_EQ(strip.m_reductionInactive->IsActiveSelf(), !c.reductionActive) << c.what;
        EXPECT_EQ(strip.m_reductionPercentLabel->GetText(), c.reductionText) << c.what;
        // No crate manager knows the crate.
        EXPECT_FALSE(strip.m_crateActive->IsActiveSelf()) << c.what;
        EXPECT_TRUE(strip.m_crateInactive->IsActiveSelf()) << c.what;
        EXPECT_EQ(strip.m_frameActive->IsActiveSelf(), c.frameActive) << c.what;
        EXPECT_EQ(strip.m_frameInactive->IsActiveSelf(), !c.frameActive) << c.what;
        // The frame's name is its localised key, never the palette id.
        if (c.frameActive) {
            EXPECT_NE(strip.m_frameLabel->GetText(), c.frame) << c.what;
        }
    }
}

// The milestone screen on a scroll view with a back button; no calculator, so the target is 0.
struct MilestoneScreenRig {
    kiln::testing::TestWorld world;
    UIGameSeasonScoreMilestoneScreen* screen = nullptr;
    kiln::ScrollRect* scroll = nullptr;
    kiln::Button* back = nullptr;

    MilestoneScreenRig() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("SeasonScoreMilestoneScreen");
        kiln::EnsureRectTransform(root).Stretch();
        screen = &root.AddComponent<UIGameSeasonScoreMilestoneScreen>();
        kiln::GameObject& view = world.GetEngine().CreateGameObject("ScrollView", &root);
        kiln::EnsureRectTransform(view).Stretch();
        kiln::GameObject& content = world.GetEngine().CreateGameObject("Content", &view);
        scroll = &view.AddComponent<kiln::ScrollRect>();
        scroll->SetContent(&kiln::EnsureRectTransform(content));
        back = &world.GetEngine().CreateGameObject("Back", &root).AddComponent<kiln::Button>();
        screen->m_scrollView = scroll;
        screen->m_backButton = back;
        screen->m_content = &content;
        world.RunFrames(1);
    }
    void Open() { screen->OnDataReceived(std::make_shared<SeasonScoreMilestoneScreenData>(SeasonScoreProgressData{})); }
};

TEST(SeasonScoreMilestoneItems, OnlyTheFirstOpeningInARunAnimatesAndHoldsTheBackButton) {
    UIGameSeasonScoreMilestoneScreen::ResetFirstOpenForTest();
    MilestoneScreenRig rig;
    ASSERT_TRUE(UIGameSeasonScoreMilestoneScreen::IsFirstOpen());
    rig.Open();
    EXPECT_FALSE(UIGameSeasonScoreMilestoneScreen::IsFirstOpen());
    EXPECT_TRUE(rig.screen->IsAnimatingPosition());
    EXPECT_FALSE(rig.back->GetInteractable()) << "held while the list scrolls";
    EXPECT_FALSE(rig.scroll->GetVertical());
    EXPECT_FLOAT_EQ(rig.screen->ScrollPosition(), 0.0f);
    // A target of 0 ends in the first frame: scrolling and the back button come back.
    rig.world.RunFrames(1);
    EXPECT_FALSE(rig.screen->IsAnimatingPosition());
    EXPECT_TRUE(rig.back->GetInteractable());
    EXPECT_TRUE(rig.scroll->GetVertical());

    // A later opening in the run, on a fresh screen too: straight to the target, nothing held.
    MilestoneScreenRig again;
    again.Open();
    EXPECT_FALSE(again.screen->IsAnimatingPosition());
    EXPECT_TRUE(again.back->GetInteractable());
    EXPECT_TRUE(again.scroll->GetVertical());
    EXPECT_FLOAT_EQ(again.screen->ScrollPosition(), again.screen->ScrollTarget());
    UIGameSeasonScoreMilestoneScreen::ResetFirstOpenForTest();
}

}  // namespace
}  // namespace pitlune
