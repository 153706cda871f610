/*
 * Runs the boosts page over three boosts, one of them nameless, and compares what it lists and
 * draws with the counts the card manager holds. The rig fills the catalogue, loads it, sets the
 * owned counts and opens the page, in that order, so each test begins with a drawn list.
 */
#include "debug/race/collection/DebugBoosts.h"

#include "app/QZEventCode.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

std::shared_ptr<BoostCardDTO> BoostDto(const std::string& id, const std::string& name) {
    auto dto = std::make_shared<BoostCardDTO>();
    dto->id = id;
    dto->name = name;
    return dto;
}

struct BoostsRig {
    BoostsRig() {
        world.boosts->push_back(BoostDto("b-zed", "Zed Boost"));
        world.boosts->push_back(BoostDto("b-alpha", "Alpha Boost"));
        world.boosts->push_back(BoostDto("b-none", ""));
        world.Load();
        // Needs the definitions from Load. The third boost gets no count and shows as zero.
        world.cards->UpdateBoostInClientAfterUDPPurchaseSuccess("b-zed", 4);
        world.cards->UpdateBoostInClientAfterUDPPurchaseSuccess("b-alpha", 2);
        page.Start();
        harness.Open("Boosts");
    }
    std::vector<std::string> Guids() const {
        std::vector<std::string> out;
        for (const auto& b : page.FilteredBoosts()) out.push_back(b->GUID);
        return out;
    }
    testing::PanelHarness harness;
    testing::CardWorld world;
    // Declared last and so destroyed first, while the GUI and the card manager it uses still
    // exist.
    DebugBoosts page{harness.gui, {[this] { return world.cards.get(); }, [](const BoostCard& b) { return b.Name; }}};
};

TEST(DebugBoostsTest, SortedByNameAndANamelessBoostIsFoundByGuidOnly) {
    BoostsRig rig;
    // Sorting by GUID would put b-alpha first; the nameless boost at the front shows that the
    // names decide.
    EXPECT_EQ(rig.Guids(), (std::vector<std::string>{"b-none", "b-alpha", "b-zed"}));
    rig.page.m_currentSearchQuery = "B-N";
    rig.harness.Pass();
    EXPECT_EQ(rig.Guids(), (std::vector<std::string>{"b-none"}));
    // Taken after the upper-case query was applied, so the same query in lower case must leave the
    // count unchanged.
    const int32_t rebuilds = rig.page.QueryRebuilds();
    rig.page.m_currentSearchQuery = "b-n";
    rig.harness.Pass();
    EXPECT_EQ(rig.page.QueryRebuilds(), rebuilds);
    rig.page.m_currentSearchQuery = "zed";
    rig.harness.Pass();
    EXPECT_EQ(rig.Guids(), (std::vector<std::string>{"b-zed"}));
}

TEST(DebugBoostsTest, ClearingIsLocalAndTheAddButtonsDoNothing) {
    BoostsRig rig;
    EXPECT_NE(rig.harness.Find("Owned: 4"), nullptr);
    // Presses the first button with this caption; the count of 4 stays as it was.
    ASSERT_TRUE(rig.harness.Press("+100"));
    EXPECT_EQ(rig.world.cards->GetNumOwnedBoosts("b-zed"), 4);
    ASSERT_TRUE(rig.harness.Press("Clear All Boosts (locally)"));
    EXPECT_EQ(rig.world.cards->GetNumOwnedBoosts("b-zed"), 0);
    EXPECT_EQ(rig.world.cards->GetNumOwnedBoosts("b-alpha"), 0);
    // Captions come from the last drawing, so the page is drawn again before they are checked.
    rig.harness.Pass();
    EXPECT_EQ(rig.harness.Find("Owned: 4"), nullptr);
    // Index 2 is the third match: all three boosts now show zero.
    EXPECT_NE(rig.harness.Find("Owned: 0", 2), nullptr);
    EXPECT_TRUE(rig.harness.requests.calls.empty());
}

}  // namespace
}  // namespace pitlune
