// The home screen's sprint races button through its three states: each state's trigger fired on
// the button's animator, its details on the details animator's "RacePoints" and "Timer"; without a
// state no trigger and no details; with sprint races off the column reads it as disabled.

#include "features/race_events/module/SprintRacesHomeButton.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "ui/core/QuarnAnimatedUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace pitlune {
namespace {

using Button = UISprintRacesHomeButton;

TEST(SprintRacesHomeButtonStates, EachStateFiresItsTriggerAndShowsItsDetails) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("SprintRacesButton");
    BuildSprintRacesHomeButton(root);
    world.RunFrames(1);
    Button* button = root.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->m_detailsAnimator, nullptr);
    // The button starts as not entered.
    ASSERT_NE(dynamic_cast<const Button::NotEnrolledState*>(button->CurrentState()), nullptr);
    EXPECT_EQ(button->Shown().triggers.back(), "NotEnrolled");

    struct Case {
        std::function<std::unique_ptr<Button::IState>()> make;
        std::string trigger;
        Button::Details details;
        bool points, timer;
    };
    const Case cases[] = {
        {[] { return std::make_unique<Button::EnrolledState>(nullptr); }, "Enrolled", Button::Details::Both, true, true},
        {[] { return std::make_unique<Button::RewardsClaimableState>(nullptr); }, "RewardsClaimable", Button::Details::None, false, false},
        {[] { return std::make_unique<Button::NotEnrolledState>(nullptr); }, "NotEnrolled", Button::Details::Date, false, true},
        {[] { return std::make_unique<Button::EnrolledState>(nullptr); }, "Enrolled", Button::Details::Both, true, true},
    };
    const auto animatorBool = [&](const char* name) { return button->m_detailsAnimator->GetAnimator()->GetBool(name); };
    for (const Case& c : cases) {
        const size_t fired = button->Shown().triggers.size();
        button->SetCurrentState(c.make());
        EXPECT_EQ(button->TriggerName(), c.trigger);
        EXPECT_EQ(button->DisplayedDetails(), c.details) << c.trigger;
        ASSERT_EQ(button->Shown().triggers.size(), fired + 1) << c.trigger;
        EXPECT_EQ(button->Shown().triggers.back(), c.trigger);
        EXPECT_EQ(animatorBool("RacePoints"), c.points) << c.trigger;
        EXPECT_EQ(animatorBool("Timer"), c.timer) << c.trigger;
        // Without the game's sprint races (the feature off) the column sees it disabled.
        EXPECT_EQ(button->CurrentEventState(), EventButtonState::Disabled) << c.trigger;
    }

    // No state: nothing fired, no details.
    const size_t fired = button->Shown().triggers.size();
    button->SetCurrentState(nullptr);
    EXPECT_EQ(button->TriggerName(), "");
    EXPECT_EQ(button->DisplayedDetails(), Button::Details::None);
    EXPECT_EQ(button->Shown().triggers.size(), fired);
    EXPECT_FALSE(animatorBool("RacePoints") || animatorBool("Timer"));
    button->OnButtonPressed();  // nothing to press
}

}  // namespace
}  // namespace pitlune
