/*
 * Checks the card screen's three tabs, each shown as a numbered overlay with its own animator
 * flag. Opening a tab closes the one before it, and the screen remembers the last one for its next
 * opening unless the loadout calls for another. The callbacks record overlays and notification
 * events, so both their order and their number can be checked.
 */
#include "features/collection/ui/CardScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Tab = UICardScreen::Tab;

// The host owns the tab objects and their animators; the array and the screen only refer to them.
// It is declared first and so destroyed last.
struct CardScreenFixture : ::testing::Test {
    kiln::HeadlessHost host;
    std::vector<std::string> overlayEvents;
    int notifications = 0;
    std::array<kiln::Animator*, 3> tabs{};
    // Group 6 reports 2 waiting notifications and any other group 1, so the badge totals depend on
    // which groups a tab adds up.
    UICardScreen screen{{[this](int32_t n) { overlayEvents.push_back("open " + std::to_string(n)); },
                         [this](int32_t n) { overlayEvents.push_back("close " + std::to_string(n)); },
                         [this] { ++notifications; }, [](int32_t group) { return group == 6 ? 2 : 1; }}};
    void SetUp() override {
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            tabs[i] = &host.GetEngine().CreateGameObject("tab").AddComponent<kiln::Animator>();
            tabs[i]->SetRuntimeAnimatorController(BuildViewController("tab", {"On"}, {}));
            screen.m_tabs[i] = ViewAnimator(tabs[i]);
        }
    }
};

TEST_F(CardScreenFixture, TabsAreOverlaysOneShownAtATime) {
    // With no loadout hint and no earlier tab, the screen falls back to the drivers, which is
    // overlay 6.
    screen.OpenInitialTab(std::nullopt, false, false);
    EXPECT_EQ(screen.CurrentTab(), Tab::Drivers);
    screen.ShowBoosts();
    // The old overlay is closed before the new one opens, so two are never open together.
    EXPECT_EQ(overlayEvents, (std::vector<std::string>{"open 6", "close 6", "open 7"}));
    EXPECT_TRUE(tabs[2]->GetBool("On"));
    EXPECT_FALSE(tabs[1]->GetBool("On"));
    EXPECT_FALSE(screen.ButtonInteractable(Tab::Boosts));
    // One event for the first opening and one for the switch to the boosts.
    EXPECT_EQ(notifications, 2);
    // The next opening shows the last tab again, without the notifications event.
    screen.OpenInitialTab(std::nullopt, false, false);
    EXPECT_EQ(screen.CurrentTab(), Tab::Boosts);
    EXPECT_EQ(notifications, 2);
    // The hint wins over the remembered boosts tab.
    screen.OpenInitialTab(true, false, false);
    EXPECT_EQ(screen.CurrentTab(), Tab::Components) << "a restricted car part in the loadout";
    // The third total is 0 although every group reports at least 1, so that tab adds up no group
    // at all.
    EXPECT_EQ(screen.NotificationBadges(), (std::array<int32_t, 3>{6, 2, 0}));
}

}  // namespace
}  // namespace pitlune
