/*
 * Builds a dropdown and notification badges by hand, without prefabs, and checks their visibility,
 * labels and events. For the dropdown, ReplaceItems copies the entry template into the container,
 * a toggle or DeselectAllItems changes the selection, and the change comes out both as an
 * OnItemSelected event and in the main button's label. The badge tests swap in their own widget
 * services, through which a badge learns whether the tutorial runs and publishes its look.
 */
#include "ui/widgets/MultiSelectDropdown.h"
#include "ui/widgets/NotificationBadge.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localisation/LocalisationServices.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/WidgetServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using Data = MultiSelectDropdownItem::Data;

class MultiSelectDropdownTest : public ::testing::Test {
protected:
    // Everything is wired while the root is inactive, so the dropdown wakes with its button,
    // container and template already set. The frame after activation lets it finish its setup
    // before the test subscribes and looks at it.
    MultiSelectDropdownTest() {
        kiln::Engine& engine = m_world.GetEngine();
        kiln::GameObject& root = engine.CreateGameObject("Dropdown");
        root.SetActive(false);
        kiln::EnsureRectTransform(root);
        m_dropdown = &root.AddComponent<MultiSelectDropdown>();
        kiln::GameObject& button = engine.CreateGameObject("Main", &root);
        m_dropdown->_mainButton = &button.AddComponent<kiln::Button>();
        m_dropdown->_mainButtonLabel = &engine.CreateGameObject("Label", &button).AddComponent<QuarnTextPro>();
        kiln::GameObject& container = engine.CreateGameObject("Items", &root);
        m_dropdown->_itemContainer = &container;
        kiln::GameObject& item = engine.CreateGameObject("Item", &container);
        auto controller = std::make_shared<kiln::AnimatorController>("Entry");
        // The entries' looks are read back through these three flags, so the names must match the
        // ones passed to GetBool in the tests.
        for (const char* state : {"selected", "top", "bottom"}) {
            controller->AddParameter(state, kiln::AnimatorControllerParameterType::Bool);
        }
        controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);
        item.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(controller);
        auto& animated = item.AddComponent<QuarnAnimatedUI>();
        auto& entry = item.AddComponent<MultiSelectDropdownItem>();
        entry._toggle = &item.AddComponent<kiln::Toggle>();
        entry._label.label = &engine.CreateGameObject("Name", &item).AddComponent<QuarnText>();
        entry._quarnAnimatedUI = &animated;
        m_dropdown->_itemTemplate = &entry;
        m_dropdown->_displayMode = MultiSelectDropdown::DisplayMode::EnumerateSelectedOptions;
        m_dropdown->_defaultLabelLocKey = "FILTER_ALL";
        root.SetActive(true);
        m_world.RunFrame();
        m_handle = m_dropdown->OnItemSelected.Subscribe(
            [this](int index, bool on) { m_events.push_back(std::to_string(index) + (on ? " on" : " off")); });
    }
    std::string Label() const { return m_dropdown->_mainButtonLabel.Get()->GetText(); }
    // The index must be below Items().size(). ReplaceItems makes new entries, so a reference from
    // before such a call must not be kept.
    MultiSelectDropdownItem& Item(std::size_t i) const { return *m_dropdown->Items()[i].Get(); }

    kiln::testing::TestWorld m_world;
    MultiSelectDropdown* m_dropdown = nullptr;
    std::vector<std::string> m_events;
    // Declared last and so destroyed first, before the event list its handler writes to and before
    // the world that holds the dropdown.
    base::ScopedEventHandle m_handle;
};

TEST_F(MultiSelectDropdownTest, StartsClosedWithTheTemplateHiddenAndTheDefaultLabel) {
    EXPECT_FALSE(m_dropdown->_itemContainer.Get()->IsActiveSelf());
    EXPECT_FALSE(m_dropdown->_itemTemplate.Get()->GetGameObject().IsActiveSelf());
    // No selection falls back to the default key, which is expected unchanged because this fixture
    // installs no texts.
    EXPECT_EQ(Label(), "FILTER_ALL");
    m_dropdown->_mainButton.Get()->onClick.Invoke();
    EXPECT_TRUE(m_dropdown->IsOpen());
    EXPECT_TRUE(m_dropdown->_itemContainer.Get()->IsActiveSelf());
    m_dropdown->CloseDropdown();
    EXPECT_FALSE(m_dropdown->_itemContainer.Get()->IsActiveSelf());
}

TEST_F(MultiSelectDropdownTest, ReplacedItemsAreShownAndFillingRaisesNothing) {
    m_dropdown->ReplaceItems({Data("A", false), Data("B", true), Data("C", true)});
    ASSERT_EQ(m_dropdown->Items().size(), 3u);
    // B and C start selected, but filling the list is not a choice by the player and so must stay
    // silent.
    EXPECT_TRUE(m_events.empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Item(i).GetGameObject().IsActiveSelf()) << i;
    m_dropdown->_mainButton.Get()->onClick.Invoke();  // open: the entries' looks were set while closed
    EXPECT_TRUE(Item(0)._quarnAnimatedUI.Get()->GetBool("top"));
    EXPECT_FALSE(Item(1)._quarnAnimatedUI.Get()->GetBool("top"));
    // Position decides the look: the first entry gets "top", the last "bottom", and the middle one
    // is not "top".
    EXPECT_TRUE(Item(2)._quarnAnimatedUI.Get()->GetBool("bottom"));

    // Each copy's toggle reaches its own entry only, not the template it was copied from.
    EXPECT_EQ(Item(0)._toggle.Get()->onValueChanged.GetListenerCount(), 1u);
    Item(0)._toggle.Get()->SetIsOn(true);  // the player toggles A
    EXPECT_TRUE(Item(0).IsSelected());
    EXPECT_TRUE(Item(0)._quarnAnimatedUI.Get()->GetBool("selected"));
    EXPECT_EQ(Label(), "A, B, C");
    m_dropdown->DeselectAllItems();
    // m_events was not cleared, so "0 on" is the toggle of A above. Deselecting then reports each
    // of the three selected entries in index order.
    EXPECT_THAT(m_events, ElementsAre("0 on", "0 off", "1 off", "2 off"));
    EXPECT_EQ(Label(), "FILTER_ALL");

    m_dropdown->ReplaceItems({Data("Only", false)});
    ASSERT_EQ(m_dropdown->Items().size(), 1u);
    EXPECT_TRUE(Item(0)._quarnAnimatedUI.Get()->GetBool("top"));
    // A single entry is first and last at once, so it carries both flags.
    EXPECT_TRUE(Item(0)._quarnAnimatedUI.Get()->GetBool("bottom"));
    // The replaced entries may still hang under the container until a frame has passed, so the
    // children are counted after one.
    m_world.RunFrame();
    EXPECT_EQ(m_dropdown->_itemContainer.Get()->GetChildCount(), 2u);  // the template and the new entry
}

class NotificationBadgeTest : public ::testing::Test {
protected:
    NotificationBadgeTest() {
        WidgetServices services;
        services.isFtueRunning = [this] { return m_ftue; };
        services.setNotificationBadgeLook = [this](const NotificationBadgeLook& look) { m_published.push_back(look.m_pipScale); };
        WidgetServices::Install(services);
    }
    // Runs before the members are destroyed, so the lambdas that capture this are gone from the
    // services by the time the world and its badges go.
    ~NotificationBadgeTest() override { WidgetServices::Install({}); }

    // The animator and the animated UI are added before the badge, on the same object. The label
    // is a child and is assigned by hand; pipScale marks whose look was published.
    NotificationBadge& Make(float pipScale) {
        kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Badge");
        object.AddComponent<kiln::Animator>();
        object.AddComponent<QuarnAnimatedUI>();
        auto& badge = object.AddComponent<NotificationBadge>();
        badge.m_label = &m_world.GetEngine().CreateGameObject("Count", &object).AddComponent<QuarnText>();
        badge.m_look.m_pipScale = pipScale;
        return badge;
    }

    kiln::testing::TestWorld m_world;
    bool m_ftue = false;
    std::vector<float> m_published;
};

// The tutorial flag is read when SetCount is called: the same count of 5 that showed the badge
// before leaves it hidden once m_ftue is set.
TEST_F(NotificationBadgeTest, ShownOnlyForAPositiveCountOutsideTheTutorial) {
    NotificationBadge& badge = Make(0.24f);
    badge.SetCount(5);
    EXPECT_TRUE(badge.GetGameObject().IsActiveSelf());
    EXPECT_EQ(badge.m_label.Get()->GetText(), "5");
    badge.SetCount(0);
    EXPECT_FALSE(badge.GetGameObject().IsActiveSelf());
    m_ftue = true;
    badge.SetCount(5);
    EXPECT_FALSE(badge.GetGameObject().IsActiveSelf());
}

TEST_F(NotificationBadgeTest, EveryVisibleBadgePublishesItsLookEachFrame) {
    Make(0.1f).SetCount(1);
    Make(0.2f).SetCount(2);
    m_world.RunFrame();
    // Exactly two entries after one frame: each badge publishes once, in order of creation, and
    // SetCount itself publishes nothing. The floats pass through unchanged, so they can be
    // compared exactly.
    EXPECT_THAT(m_published, ElementsAre(0.1f, 0.2f));
}

}  // namespace
}  // namespace pitlune
