/*
 * Checks a scrolling page whose quick menu bar lights the section nearest the middle of the view.
 * A shared scene builds the page, the bar and the menu in a test world, then runs one frame so
 * that the layout has real positions. The tests move the content by hand, fire the scroll event
 * themselves and read the lit section back from the bar's animator. Others ask the menu to go to a
 * section or offset and check the content position, the duration and whether input is blocked
 * meanwhile.
 */
#include "ui/extras/UIQuickMenuWidget.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune {
// The scene casts loop indices 0 to 2 to this type, so the order here must match the triggers and
// the section blocks. The name Middle also appears in an expected error message.
PITLUNE_UI_ENUM(QuickMenuTestSection, Top, Middle, Bottom)

namespace {

// Fixes the template argument, so the menu can be added as a component and found again by type.
class TestQuickMenu : public UIQuickMenuWidget<QuickMenuTestSection> {};

// A page of three 600-high sections laid out by a vertical layout group (top padding 20) in a
// 400 x 600 view, and a bar whose animator has one highlight trigger per section.
struct QuickMenuScene {
    // The raw pointers below refer to objects made through this world's engine and are valid only
    // while the scene lives. Being declared first, the world is destroyed last, after the sections
    // that point into it.
    kiln::testing::TestWorld world;
    kiln::ScrollRect* scrollRect = nullptr;
    kiln::RectTransform* content = nullptr;
    kiln::CanvasGroup* group = nullptr;
    ScrollRectAnimator* animator = nullptr;
    kiln::Animator* barAnimator = nullptr;
    TestQuickMenu* menu = nullptr;
    ScrollableSections<QuickMenuTestSection> sections;
    // Indexed by section value. Section 2 is Bottom and lights HiBottom.
    const char* triggers[3] = {"HiTop", "HiMiddle", "HiBottom"};

    QuickMenuScene() {
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& view = engine.CreateGameObject("View", &canvas);
        // With a top pivot at y 300 and a height of 600, the view spans -300 to 300 around the
        // canvas centre.
        kiln::EnsureRectTransform(view).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {400, 600}, {0.5f, 1.0f});
        group = &view.AddComponent<kiln::CanvasGroup>();
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &view);
        content = &kiln::EnsureRectTransform(contentObject);
        // Anchored along the view's top edge with a top pivot, so anchored y 0 lines up both top
        // edges and a larger y scrolls down. The 2000 units leave room for the 20 of padding plus
        // three blocks of 600, 1820 in total.
        content->SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1.0f});
        auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
        layout.SetPadding({0, 0, 20, 0});
        // Size control and forced expansion are off so that the blocks keep the 400 x 600 given to
        // them below.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        scrollRect = &view.AddComponent<kiln::ScrollRect>();
        scrollRect->SetContent(content);
        // Lets the tests park the content far outside its own bounds, for instance at 4500,
        // without it being pulled back.
        scrollRect->SetMovementType(kiln::ScrollRect::MovementType::Unrestricted);
        animator = &view.AddComponent<ScrollRectAnimator>();
        animator->m_scrollRect = scrollRect;

        kiln::GameObject& bar = engine.CreateGameObject("Bar", &canvas);
        auto controller = std::make_shared<kiln::AnimatorController>("Bar");
        for (const char* trigger : triggers) controller->AddParameter(trigger, kiln::AnimatorControllerParameterType::Trigger);
        // No transition is added, so nothing here consumes a trigger and a set one stays readable
        // through GetBool.
        controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);
        barAnimator = &bar.AddComponent<kiln::Animator>();
        barAnimator->SetRuntimeAnimatorController(controller);
        auto& barUI = bar.AddComponent<QuarnAnimatedUI>();

        for (int i = 0; i < 3; ++i) {
            const std::string name = "Section" + std::to_string(i);
            kiln::GameObject& block = engine.CreateGameObject(name, &contentObject);
            kiln::EnsureRectTransform(block).SetSizeDelta({400, 600});
            kiln::GameObject& buttonRoot = engine.CreateGameObject(name + "Button", &bar);
            auto& button = buttonRoot.AddComponent<QuarnButton>();
            // Ties together the block on the page, its button on the bar and the trigger with the
            // same index. Tests later deactivate a section through this object and expect the menu
            // to notice.
            sections.sections->push_back(ScrollableSection<QuickMenuTestSection>(
                static_cast<QuickMenuTestSection>(i), &kiln::EnsureRectTransform(block),
                &kiln::EnsureRectTransform(buttonRoot), &button, StateWithAnimator(std::string(triggers[i]))));
        }
        kiln::GameObject& menuObject = engine.CreateGameObject("Menu", &canvas);
        menu = &menuObject.AddComponent<TestQuickMenu>();
        menu->quickMenuBarAnimatedUI = &barUI;
        menu->Setup(scrollRect, content, animator, group, sections);
        // Needed before any measuring: the section centres come from the layout group, not from
        // the constructor.
        world.RunFrame(10.0);  // laid out
    }

    // The highlighted sections, by trigger.
    std::string Highlighted() const {
        std::string out;
        // Joins the set triggers in section order, so two lit sections would read as
        // HiTopHiMiddle. Comparing the whole string therefore also proves that the others are off.
        for (const char* trigger : triggers) out += barAnimator->GetBool(trigger) ? trigger : "";
        return out;
    }
    // Runs the scroll listeners at once, without a frame, after a test has moved the content
    // directly.
    void Changed() { scrollRect->onValueChanged.Invoke(scrollRect->GetNormalizedPosition()); }
    float CentreY(int section) const {
        const kiln::RectTransform* root = sections[static_cast<std::size_t>(section)].SectionRoot();
        // Transforms the rect's centre rather than taking the object's position, so the result
        // does not depend on the pivot.
        return root->GetTransform().TransformPoint({root->GetRect().center().x, root->GetRect().center().y, 0}).y;
    }
    float ViewCentreY() const {
        const kiln::RectTransform& view = scrollRect->GetViewRect();
        return view.GetTransform().TransformPoint({view.GetRect().center().x, view.GetRect().center().y, 0}).y;
    }
    // Moves the content so that the view's centre lies at the given share between two sections' centres.
    void CentreBetween(int a, int b, float share) {
        // The centres lie at -320, -920 and -1520 in the content. A share of 0.9 between the first
        // two aims at -860, which is 540 from Top and 60 from Middle.
        const float target = CentreY(a) + (CentreY(b) - CentreY(a)) * share;
        const kiln::Vector2 anchored = content->GetAnchoredPosition();
        // Adds a world-space difference to an anchored position, which relies on both using the
        // same scale.
        content->SetAnchoredPosition({anchored.x, anchored.y + (ViewCentreY() - target)});
    }
};

// Shares of 0.5 and 0.6 between Middle and Bottom put the view 300 from both, then 360 from Middle
// and 240 from Bottom.
TEST(UIQuickMenuWidgetTest, HighlightsTheNearestActiveSectionAndTiesKeepTheEarlier) {
    QuickMenuScene scene;
    EXPECT_EQ(scene.Highlighted(), "");  // nothing until the first scroll change
    scene.CentreBetween(0, 1, 0.9f);
    scene.Changed();
    EXPECT_EQ(scene.Highlighted(), "HiMiddle");
    scene.CentreBetween(1, 2, 0.5f);
    scene.Changed();
    EXPECT_EQ(scene.Highlighted(), "HiMiddle");  // the earlier of two at the same distance
    scene.CentreBetween(1, 2, 0.6f);
    scene.Changed();
    EXPECT_EQ(scene.Highlighted(), "HiBottom");  // the last highlight was reset first

    scene.sections[1].SetIsActive(false);
    EXPECT_FALSE(scene.sections[1].SectionRoot()->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(scene.sections[1].QuickMenuButtonRoot()->GetGameObject().IsActiveSelf());
    // Lets the layout run again without the deactivated section before positions are measured.
    scene.world.RunFrame(10.0);
    // Naming the same section twice makes the target simply that section's centre.
    scene.CentreBetween(0, 0, 0.0f);
    scene.Changed();
    EXPECT_EQ(scene.Highlighted(), "HiTop");
    ScrollableSection<QuickMenuTestSection>* found = nullptr;
    EXPECT_FALSE(scene.sections.TryFindSection(QuickMenuTestSection::Middle, found));
    EXPECT_EQ(found, nullptr);
}

// Setup adds a listener instead of replacing the first, so one scroll change is handled twice. The
// result must not differ from a single pass.
TEST(UIQuickMenuWidgetTest, ASecondSetupListensTwiceAndHighlightsTheSame) {
    QuickMenuScene scene;
    scene.menu->Setup(scene.scrollRect, scene.content, scene.animator, scene.group, scene.sections);
    EXPECT_EQ(scene.menu->ListenerCount(), 2u);
    scene.CentreBetween(1, 2, 0.8f);
    scene.Changed();
    EXPECT_EQ(scene.Highlighted(), "HiBottom");
}

TEST(UIQuickMenuWidgetTest, ACopiedPageHighlightsItsOwnBarAndLeavesTheTemplatesAlone) {
    QuickMenuScene scene;
    // The whole canvas is copied, so the bar, view, content and menu arrive together and can refer
    // to one another.
    kiln::GameObject& canvas = *scene.menu->GetGameObject().GetParent();
    kiln::GameObject& copy = scene.world.GetEngine().Instantiate(canvas);
    kiln::GameObject* bar = copy.FindChild("Bar");
    kiln::GameObject* view = copy.FindChild("View");
    kiln::GameObject* contentObject = copy.FindChild("View/Content");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(contentObject, nullptr);
    auto* menu = copy.GetComponentInChildren<TestQuickMenu>(true);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu, scene.menu);
    // The copied menu's reference must point at the copied bar, not at the one it was copied from.
    EXPECT_EQ(menu->quickMenuBarAnimatedUI.Get(), bar->GetComponent<QuarnAnimatedUI>());
    EXPECT_EQ(menu->scrollSettings.automaticScrollVelocity, scene.menu->scrollSettings.automaticScrollVelocity);

    // The copy's page, set up from the copy's own parts, highlights on the copy's bar only.
    ScrollableSections<QuickMenuTestSection> sections;
    for (int i = 0; i < 3; ++i) {
        // These names must match those given by the scene's constructor, since the lookup goes by
        // name.
        const std::string name = "Section" + std::to_string(i);
        kiln::GameObject* block = contentObject->FindChild(name);
        kiln::GameObject* buttonRoot = bar->FindChild(name + "Button");
        ASSERT_NE(block, nullptr);
        ASSERT_NE(buttonRoot, nullptr);
        sections.sections->push_back(ScrollableSection<QuickMenuTestSection>(
            static_cast<QuickMenuTestSection>(i), &kiln::EnsureRectTransform(*block), &kiln::EnsureRectTransform(*buttonRoot),
            buttonRoot->GetComponent<QuarnButton>(), StateWithAnimator(std::string(scene.triggers[i]))));
    }
    auto* scrollRect = view->GetComponent<kiln::ScrollRect>();
    ASSERT_NE(scrollRect, nullptr);
    menu->Setup(scrollRect, &kiln::EnsureRectTransform(*contentObject), view->GetComponent<ScrollRectAnimator>(),
                view->GetComponent<kiln::CanvasGroup>(), sections);
    scene.world.RunFrame(10.0);
    const kiln::Vector2 anchored = kiln::EnsureRectTransform(*contentObject).GetAnchoredPosition();
    // From y 0 the view's centre moves from -300 to -1500 in the content, 20 away from Bottom's
    // centre at -1520.
    kiln::EnsureRectTransform(*contentObject).SetAnchoredPosition({anchored.x, anchored.y + 1200.0f});  // two sections down
    scrollRect->onValueChanged.Invoke(scrollRect->GetNormalizedPosition());
    const auto* barAnimator = bar->GetComponent<kiln::Animator>();
    ASSERT_NE(barAnimator, nullptr);
    EXPECT_TRUE(barAnimator->GetBool("HiBottom"));
    EXPECT_FALSE(scene.barAnimator->GetBool("HiBottom")) << "the copy's section is not put on the template page's bar";
}

TEST(UIQuickMenuWidgetTest, AJumpPutsTheContentAtTheSectionAndAnInactiveSectionLogsAndGoesToZero) {
    QuickMenuScene scene;
    const float sectionY = scene.sections[2].SectionRoot()->GetTransform().GetLocalPosition().y;
    EXPECT_FLOAT_EQ(sectionY, -1520.0f);  // its centre, below the padding and two sections
    // A sideways offset and a running velocity are set first, so the checks show that a jump
    // clears both.
    scene.content->SetAnchoredPosition({35, 0});
    scene.scrollRect->SetVelocity({0, 900});
    scene.menu->GoToSection(QuickMenuTestSection::Bottom, ScrollMode::JumpToPosition);
    // Works out to y 1490, from -(-1520 + 10 + 20).
    EXPECT_EQ(scene.content->GetAnchoredPosition(), (kiln::Vector2{0, -(sectionY + 10.0f + 20.0f)}));
    EXPECT_EQ(scene.scrollRect->GetVelocity(), (kiln::Vector2{0, 0}));
    EXPECT_TRUE(scene.group->GetInteractable());

    scene.sections[1].SetIsActive(false);
    // Drops earlier messages so that the search below sees just what this call logs.
    scene.world.ClearMessages();
    scene.menu->GoToSection(QuickMenuTestSection::Middle, ScrollMode::JumpToPosition);
    EXPECT_EQ(scene.content->GetAnchoredPosition(), (kiln::Vector2{0, 0}));
    bool logged = false;
    for (const auto& entry : scene.world.Messages()) {
        logged |= entry.type == kiln::LogType::Error &&
                  entry.message.find("Section for Middle is not active or do not exist.") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// The first scroll covers 1500 units in 0.5 s, a rate of 3000 per second. At that rate the 6000
// units of the second would take 2 s, so the cap of 1.4 s applies.
TEST(UIQuickMenuWidgetTest, AnAnimatedScrollTakesDistanceOverVelocityCappedAndBlocksInputUntilItEnds) {
    QuickMenuScene scene;
    // The float overload takes an offset down the page, and the content's local y ends at its
    // negative.
    scene.menu->GoToSection(1500.0f, ScrollMode::Scroll);
    EXPECT_FLOAT_EQ(scene.animator->GetDuration(), 0.5f);
    EXPECT_FALSE(scene.group->GetInteractable());
    EXPECT_FALSE(scene.group->GetBlocksRaycasts());
    scene.world.RunFrames(7, 10.0);  // 0.1 s delay, then 0.5 s
    EXPECT_TRUE(scene.group->GetInteractable());
    EXPECT_TRUE(scene.group->GetBlocksRaycasts());
    EXPECT_FLOAT_EQ(scene.content->GetTransform().GetLocalPosition().y, -1500.0f);

    scene.menu->GoToSection(-4500.0f, ScrollMode::Scroll);  // 6000 units away
    EXPECT_FLOAT_EQ(scene.animator->GetDuration(), 1.4f);
    scene.world.RunFrames(20, 10.0);
    EXPECT_FLOAT_EQ(scene.content->GetTransform().GetLocalPosition().y, 4500.0f);

    // With no distance to cover the scroll ends within the call, so input must be open again
    // without running a frame.
    scene.menu->GoToSection(-4500.0f, ScrollMode::Scroll);  // already there
    EXPECT_TRUE(scene.group->GetInteractable());
    EXPECT_FALSE(scene.animator->IsAnimating());
}

}  // namespace
}  // namespace pitlune
