#include "features/collection/ui/LoadoutSwitcher.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct SwitcherFixture : ::testing::Test {
    kiln::HeadlessHost host;
    int32_t unlocked = 3, shown = 3, active = 2, saves = 0;
    double now = 100.0;
    std::vector<int32_t> switched;
    std::array<kiln::Animator*, 5> buttons{};
    std::unique_ptr<UITeamLoadoutSwitcher> switcher;

    void SetUp() override {
        LoadoutSwitcherServices s;
        s.slotsUnlocked = [this] { return unlocked; };
        s.numLoadoutSlotsUnlocked = &shown;
        s.activeIndex = &active;
        s.writeSave = [this] { ++saves; };
        s.switchLoadout = [this](int32_t slot) { switched.push_back(slot); };
        s.realTime = [this] { return now; };
        switcher = std::make_unique<UITeamLoadoutSwitcher>(std::move(s));
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i] = &host.GetEngine().CreateGameObject("slot").AddComponent<kiln::Animator>();
            buttons[i]->SetRuntimeAnimatorController(BuildViewController(
                "slot", {}, {"SetSelected", "SetUnlocking", "SetUnlocked", "SetLocked", "SetLocking", "SetSelectedLocked"}));
            switcher->m_loadoutButtons[i].m_animator = ViewAnimator(buttons[i]);
        }
    }
};

TEST_F(SwitcherFixture, SlotsLockedAgainMoveTheActiveSlotToZero) {
    unlocked = 2;
    switcher->Refresh();
    EXPECT_EQ(active, 0);
    EXPECT_EQ(switched, std::vector<int32_t>{0});
    EXPECT_TRUE(buttons[2]->GetBool("SetLocking"));
    EXPECT_TRUE(buttons[0]->GetBool("SetSelected"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(saves, 1);
    unlocked = 4;
    switcher->Refresh();
    EXPECT_TRUE(buttons[3]->GetBool("SetUnlocking"));
    EXPECT_FALSE(buttons[2]->GetBool("SetUnlocking"));
    switcher->Refresh();
    EXPECT_EQ(saves, 2) << "an unchanged count writes nothing";
}

TEST_F(SwitcherFixture, ALockedSlotsMessagePlaysAtMostOnceIn3Seconds) {
    switcher->OnClick(4);
    EXPECT_TRUE(buttons[4]->GetBool("SetSelectedLocked"));
    buttons[4]->ResetTrigger("SetSelectedLocked");
    now += 2.0;
    switcher->OnClick(4);
    EXPECT_FALSE(buttons[4]->GetBool("SetSelectedLocked"));
    now += 1.5;
    switcher->OnClick(4);
    EXPECT_TRUE(buttons[4]->GetBool("SetSelectedLocked"));
    switcher->OnClick(1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(switched, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace pitlune
