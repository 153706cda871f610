/*
 * Drives a UITeamLoadoutSwitcher on a headless engine and checks the tooltip texts of its slots.
 * The fixture's plain fields are the switcher's whole outside world: it reaches them through
 * lambdas and pointers, so a test changes a field, calls Refresh or OnClick, then reads the
 * outcome from the same fields and from the button animators. The tooltip test needs no fixture
 * but installs its own localisation.
 */
#include "features/collection/ui/LoadoutSwitcher.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct SwitcherFixture : ::testing::Test {
    kiln::HeadlessHost host;
    // Both counts start equal, so no change is pending, and the active slot is the last open one,
    // so locking a single slot hits it.
    int32_t unlocked = 3, shown = 3, active = 2, saves = 0;
    double now = 100.0;
    std::vector<int32_t> switched;
    std::array<kiln::Animator*, 5> buttons{};
    // Declared last and so destroyed first, while the fields its services point at still exist.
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
    // Going from 2 to 4 opens slots 2 and 3, yet the unlocking trigger is expected on slot 3
    // alone.
    unlocked = 4;
    switcher->Refresh();
    EXPECT_TRUE(buttons[3]->GetBool("SetUnlocking"));
    EXPECT_FALSE(buttons[2]->GetBool("SetUnlocking"));
    switcher->Refresh();
    EXPECT_EQ(saves, 2) << "an unchanged count writes nothing";
}

TEST_F(SwitcherFixture, ALockedSlotsMessagePlaysAtMostOnceIn3Seconds) {
    EXPECT_TRUE(switcher->OnClick(4));
    EXPECT_TRUE(buttons[4]->GetBool("SetSelectedLocked"));
    buttons[4]->ResetTrigger("SetSelectedLocked");
    now += 2.0;
    EXPECT_FALSE(switcher->OnClick(4)) << "within the cooldown";
    EXPECT_FALSE(buttons[4]->GetBool("SetSelectedLocked"));
    // The clock is now 3.5 seconds past the first message but 1.5 past the refused click, so a
    // refusal must not restart the cooldown.
    now += 1.5;
    EXPECT_TRUE(switcher->OnClick(4));
    EXPECT_TRUE(buttons[4]->GetBool("SetSelectedLocked"));
    EXPECT_FALSE(switcher->OnClick(1)) << "an unlocked slot plays no locked message";
    EXPECT_EQ(active, 1);
    EXPECT_EQ(switched, std::vector<int32_t>{1});
}

// The tooltips name the division that opens the slot and number the slot from 1.
TEST(LoadoutSlotTextsTest, EachSlotsTooltipsNameItsDivisionAndItsNumberFromOne) {
    QuarnText::SetLocalisationSystem(
        [](std::string_view key) {
            if (key == "LOADOUT_LOCKED_TOOLTIP") return std::string("{0} opens slot {1}");
            if (key == "LOADOUT_UNLOCKED_TOOLTIP") return std::string("slot {0} open");
            return "<" + std::string(key) + ">";
        },
        [](std::string_view) { return true; });
    struct Case {
        int32_t slot;
        const char* locked;
        const char* unlocked;
    };
    // Slots 0 to 4 take divisions 0, 1, 4, 7 and 10. Slot 7 lies past them and falls back to
    // division 0, while its number is still 7 + 1 = 8.
    const Case cases[] = {
        {0, "<DIVISION_0_NAME> opens slot 1", "slot 1 open"},  {1, "<DIVISION_1_NAME> opens slot 2", "slot 2 open"},
        {2, "<DIVISION_4_NAME> opens slot 3", "slot 3 open"},  {3, "<DIVISION_7_NAME> opens slot 4", "slot 4 open"},
        {4, "<DIVISION_10_NAME> opens slot 5", "slot 5 open"}, {7, "<DIVISION_0_NAME> opens slot 8", "slot 8 open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadoutLockedText(c.slot), c.locked) << "slot " << c.slot;
        EXPECT_EQ(LoadoutUnlockedText(c.slot), c.unlocked) << "slot " << c.slot;
    }
    // The localisation is static, so it would otherwise leak into later tests.
    QuarnText::SetLocalisationSystem({}, {});
}

}  // namespace
}  // namespace pitlune
