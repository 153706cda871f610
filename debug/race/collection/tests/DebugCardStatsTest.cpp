/*
 * Drives the card stats page through its typed percentage and its three popup buttons, and catches
 * the popup data in a list instead of showing it. The tests compare the buffed card in that data
 * with the card in the catalogue or the loadout, which must stay unbuffed.
 */
#include "debug/race/collection/DebugCardStats.h"

#include "debug/race/collection/testing/DebugCollectionKit.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using CarpartType = ComponentCard::CarpartType;

struct CardStatsRig {
    // Without the extra engine the catalogue holds just the starter engine, which the component
    // popup does not accept.
    explicit CardStatsRig(bool withEngine = true) {
        world.drivers->push_back(testing::DriverDto("d-rare", "Ray Re", Rarity::Rare, 1, 2, 40));
        if (withEngine) world.parts->push_back(testing::PartDto("eng-rare", CarpartType::Engine, Rarity::Rare, 1, 2, 30));
        world.Load();
        page.Start();
        harness.Open("Card Stats");
    }
    testing::PanelHarness harness;
    testing::CardWorld world;
    // Declared before the page, whose callback writes into it, so it outlives the page.
    std::vector<std::shared_ptr<CardPopupData>> popups;
    DebugCardStats page{harness.gui,
                        {[this] { return world.cards.get(); }, [this] { return world.loadouts.get(); }, [] { return 1; },
                         [this](std::shared_ptr<CardPopupData> data) { popups.push_back(std::move(data)); }}};
};

TEST(DebugCardStatsTest, TypedPercentagesAreClampedAndLettersKeepTheLastValue) {
    CardStatsRig rig;
    // The cases run in this order on one page. The last two expect 42 because the third left it
    // there: 150 is cut to 100, -5 is raised to 0, and text without a number changes nothing.
    // Moving a row can change what the next ones should expect.
    const std::pair<const char*, int32_t> cases[] = {{"150", 100}, {"-5", 0}, {"42", 42}, {"abc", 42}, {"", 42}};
    for (const auto& [text, expected] : cases) {
        rig.page.m_buffPercentageInput = text;
        rig.harness.Pass();
        EXPECT_EQ(rig.page.BuffPercentage(), expected) << "'" << text << "'";
    }
    EXPECT_NE(rig.harness.Find("Current buff percentage: 42"), nullptr);
}

TEST(DebugCardStatsTest, OnlyTheCopyInThePopupIsBuffed) {
    CardStatsRig rig;
    rig.page.m_buffPercentageInput = "25";
    ASSERT_TRUE(rig.harness.Press("Show driver stats popup"));
    ASSERT_TRUE(rig.harness.Press("Show component stats popup"));
    ASSERT_TRUE(rig.harness.Press("Show my component stats popup"));
    ASSERT_EQ(rig.popups.size(), 3u);
    ASSERT_TRUE(rig.popups[0]->Driver);
    // The rare driver is shown, not one of the two starters, and the component popup likewise
    // picks eng-rare.
    EXPECT_EQ(rig.popups[0]->Driver->GUID, "d-rare");
    EXPECT_EQ(rig.popups[0]->Driver->BuffPercentage(), 25.0f);
    EXPECT_EQ(rig.popups[0]->DisplayMode, CardDisplayMode::StoreItem);
    // The popup's card has 25 while the catalogue's card with the same GUID still has 0, so the
    // buff went onto a copy.
    EXPECT_EQ(rig.world.cards->GetDriverCard("d-rare", 1)->BuffPercentage(), 0.0f);
    EXPECT_EQ(rig.popups[1]->Component->GUID, "eng-rare");
    // The third button shows the equipped engine, which is the starter here, as the loadouts were
    // made from starters.
    EXPECT_EQ(rig.popups[2]->Component->GUID, testing::CardWorld::StarterPart(CarpartType::Engine));
    EXPECT_EQ(rig.world.Selected().GetEquippedItem(CarpartType::Engine)->BuffPercentage(), 0.0f);
}

TEST(DebugCardStatsTest, OnlyStockEnginesLogTheMissingTypeAndOpenNothing) {
    CardStatsRig rig(/*withEngine=*/false);
    ASSERT_TRUE(rig.harness.Press("Show component stats popup"));
    EXPECT_TRUE(rig.popups.empty());
    std::vector<std::string> errors;
    for (const auto& m : rig.harness.world.Messages()) errors.push_back(m.message);
    // Looks for a fragment, so any prefix the log adds does not matter.
    const auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    // Two errors are expected from the one press: one naming the part type that has no cards, and
    // one for the popup that could not get its card.
    EXPECT_TRUE(has("No Engine component cards in card manager"));
    EXPECT_TRUE(has("Can't get component card"));
}

}  // namespace
}  // namespace pitlune
