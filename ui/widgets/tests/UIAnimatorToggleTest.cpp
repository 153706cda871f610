#include "ui/widgets/UIAnimatorToggle.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "ui/core/QuarnAnimatedUI.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Counts the writes of one bool through a behaviour-free controller: each write is seen as a
// change of the value read back.
std::shared_ptr<kiln::AnimatorController> Controller() {
    auto controller = std::make_shared<kiln::AnimatorController>();
    controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter("TabToShow", kiln::AnimatorControllerParameterType::Int);
    controller->AddState(controller->AddLayer("Base"), "Idle");
    return controller;
}

TEST(UIAnimatorToggleTest, AFreshToggleIgnoresHideAndWritesOnceForTwoShows) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Widget");
    kiln::Animator& animator = object.AddComponent<kiln::Animator>();
    animator.SetRuntimeAnimatorController(Controller());
    UIAnimatorToggle& toggle = object.AddComponent<UIAnimatorToggle>();
    animator.SetBool("On", true);  // a marker: Hide must not write false
    toggle.Hide();
    EXPECT_TRUE(animator.GetBool("On"));
    EXPECT_FALSE(toggle.IsVisible());
    animator.SetBool("On", false);
    toggle.Show();
    EXPECT_TRUE(animator.GetBool("On"));
    animator.SetBool("On", false);  // a second Show writes nothing
    toggle.Show();
    EXPECT_FALSE(animator.GetBool("On"));
    toggle.Toggle();
    EXPECT_FALSE(toggle.IsVisible());
    toggle.SetActive(true);
    EXPECT_TRUE(animator.GetBool("On"));
    // Without an animator the state is still kept.
    UIAnimatorToggle& bare = world.GetEngine().CreateGameObject("Bare").AddComponent<UIAnimatorToggle>();
    bare.Show();
    EXPECT_TRUE(bare.IsVisible());
}

TEST(UIThreeTabToggleTest, TabsAreOneBasedInTheAnimatorAndReportedZeroBased) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Tabs");
    object.SetActive(false);
    kiln::Animator& animator = object.AddComponent<kiln::Animator>();
    animator.SetRuntimeAnimatorController(Controller());
    QuarnAnimatedUI& animated = object.AddComponent<QuarnAnimatedUI>();
    UIThreeTabToggle& tabs = object.AddComponent<UIThreeTabToggle>();
    tabs.m_animator = &animated;
    tabs.m_initiallySelectedButtonIndex = 1;
    std::vector<int> reported;
    auto handle = tabs.OnToggled.Subscribe([&](int tab) { reported.push_back(tab); });
    object.SetActive(true);
    // Not reported at creation: the animator still shows its own start tab.
    EXPECT_EQ(tabs.SelectedButtonIndex(), 1);
    EXPECT_EQ(animator.GetInteger("TabToShow"), 0);
    EXPECT_TRUE(animated.keepAnimatorControllerStateOnDisable());
    tabs.OnButtonPressed(2);
    EXPECT_EQ(animator.GetInteger("TabToShow"), 3);
    EXPECT_EQ(reported, (std::vector<int>{2}));
}

}  // namespace
}  // namespace pitlune
