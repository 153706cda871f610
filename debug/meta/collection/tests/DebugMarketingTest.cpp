/*
 * Exercises the marketing page, which builds a custom crate from drivers, parts and currencies and
 * hands it to a popup. The rig replaces the popup with a list that keeps a copy of the data, and
 * the random amount with a fixed offset, so the rewards can be checked exactly. Arrows share their
 * captions, so tests choose one by position: 0 is the crate appearance, 1 the driver and 2 the
 * part.
 */
#include "debug/meta/collection/DebugMarketing.h"

#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "features/crates/CrateRewardsData.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using CarpartType = ComponentCard::CarpartType;

struct MarketingRig {
    MarketingRig() {
        world.drivers->push_back(testing::DriverDto("d-epic", "Eve Pic", Rarity::Epic, 1, 2));
        world.parts->push_back(testing::PartDto("gb-rare", CarpartType::Gearbox, Rarity::Rare, 1, 2));
        // The two cards must be in the catalogue before it is loaded, and loaded before the page
        // opens.
        world.Load();
        page.Start();
        harness.Open("Marketing");
    }
    testing::PanelHarness harness;
    testing::CardWorld world;
    UserData player{true}, rival{false};
    // Read through a lambda, so changing it mid-test switches the page to another season's cards.
    int32_t season = 1;
    std::vector<std::shared_ptr<UIOpenCratePopup::Data>> popups;
    DebugMarketing page{harness.gui,
                        {[this] { return world.cards.get(); }, [this] { return season; }, [this] { return &player; },
                         [this] { return &rival; },
                         [this](const UIOpenCratePopup::Data& d) { popups.push_back(std::make_shared<UIOpenCratePopup::Data>(d)); },
                         [](int32_t low, int32_t) { return low + 41; }}};
};

TEST(DebugMarketingTest, ThreePressesOfOneDriverGiveOneEntryOfThreeAndPartsCarryThePartType) {
    MarketingRig rig;
    // Drivers by rarity: the two starters, then the Epic one. A press shows on the next pass.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(rig.harness.Press(">", 1));
    rig.harness.Pass();
    ASSERT_NE(rig.harness.Find("Eve Pic - Epic"), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.harness.Press("Eve Pic - Epic"));
    // Repeated presses raise the amount of one entry. It is keyed by the shown name, while the
    // entry itself carries the card's guid.
    ASSERT_EQ(rig.page.CustomCrateRewards().size(), 1u);
    const auto& driver = *rig.page.CustomCrateRewards().at("Eve Pic");
    EXPECT_EQ(driver.Amount, 3);
    EXPECT_EQ(driver.RewardType, RewardData::Type::Driver);
    EXPECT_EQ(driver.ItemGuid, "d-epic");
    ASSERT_TRUE(rig.harness.Press(">", 2));  // past the starter gearbox
    ASSERT_TRUE(rig.harness.Press("gb-rare"));
    EXPECT_EQ(rig.page.CustomCrateRewards().at("gb-rare")->RewardType, RewardData::Type::CarPart);
    EXPECT_NE(rig.harness.Find("Eve Pic x3"), nullptr);
}

// Three entries go in and two come out: reputation is left out of the crate, and the two coin
// rewards stay separate although they are equal. Opening also empties the page's list and hides
// the panel, so the next crate starts from nothing.
TEST(DebugMarketingTest, OpenCrateHandsTheRewardsInOrderWithoutReputationAndEmptiesThem) {
    MarketingRig rig;
    ASSERT_TRUE(rig.harness.Press("Add Rep"));
    ASSERT_TRUE(rig.harness.Press("Add Coins"));
    ASSERT_TRUE(rig.harness.Press("Add Coins"));  // a separate entry with the same amount
    EXPECT_EQ(rig.page.CustomCrateRewards().size(), 3u);
    ASSERT_TRUE(rig.harness.Press("Open Crate"));
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_TRUE(rig.page.CustomCrateRewards().empty());
    EXPECT_FALSE(rig.harness.panel->IsVisible());
    EXPECT_EQ(rig.popups[0]->Visuals().at(0).Type(), CrateType::FTUE);
    ASSERT_EQ(rig.popups[0]->Rewards().at(0)->Rewards->size(), 2u);
    for (const auto& reward : *rig.popups[0]->Rewards().at(0)->Rewards) {
        EXPECT_NE(reward->RewardType, RewardData::Type::Reputation);
        // The stubbed draw returns its lower bound plus 41, so a bound of 1 gives 42.
        EXPECT_EQ(reward->Amount, 42);
    }
}

// Six presses bring the appearance from 6 to 0 and the seventh wraps to the last value. That value
// can be selected and shown, but the popup receives Standard in its place.
TEST(DebugMarketingTest, AppearanceWrapsAndTheUndefinedLastStepOpensAsStandard) {
    MarketingRig rig;
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(rig.harness.Press("<"));  // FTUE (6) down past 0
    EXPECT_EQ(rig.page.CrateTypeValue(), CrateTypeExtensions::kCount - 1);
    EXPECT_NE(rig.harness.Find("Crate Appearance: " + std::to_string(CrateTypeExtensions::kCount - 1)), nullptr);
    ASSERT_TRUE(rig.harness.Press("Open Crate"));
    ASSERT_EQ(rig.popups.size(), 1u);
    EXPECT_EQ(rig.popups[0]->Visuals().at(0).Type(), CrateType::Standard);
    // Opening the crate hid the panel, so it has to be opened again. The chosen appearance
    // survives this, and one step up wraps it to 0.
    rig.harness.Open("Marketing");
    ASSERT_TRUE(rig.harness.Press(">"));
    EXPECT_EQ(rig.page.CrateTypeValue(), 0);
}

TEST(DebugMarketingTest, AShortenedListHoldsTheIndexAndAnEmptyOneDisablesItsButton) {
    MarketingRig rig;
    ASSERT_TRUE(rig.harness.Press(">", 2));  // gearbox index 1 of 2: the Rare one
    rig.harness.Pass();
    ASSERT_NE(rig.harness.Find("gb-rare"), nullptr);
    // This button steps to the next part type. The index was 1 and the new list has a single
    // entry, so it must be pulled back to 0 or the lookup would run past the end.
    ASSERT_TRUE(rig.harness.Press("GEARBOX"));  // brakes: only the starter
    rig.harness.Pass();
    const DebugGuiItem* part = rig.harness.Find(testing::CardWorld::StarterPart(CarpartType::Brakes));
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->enabled);
    rig.season = 7;  // a season without cards
    rig.harness.Pass();
    const DebugGuiItem* none = rig.harness.Find("No driver");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->enabled);
}

TEST(DebugMarketingTest, DebugTextToggleRoutesBothEvents) {
    MarketingRig rig;
    // The flag is static and outlives the rig. The caption is therefore chosen by the current
    // value, and the value is put back at the end so that other tests find it unchanged.
    const bool before = DebugMarketing::DisableDebugText;
    ASSERT_TRUE(rig.harness.Press(before ? "Enable debug text in player names" : "Disable debug text in player names"));
    EXPECT_NE(DebugMarketing::DisableDebugText, before);
    DebugMarketing::DisableDebugText = before;
}

}  // namespace
}  // namespace pitlune
