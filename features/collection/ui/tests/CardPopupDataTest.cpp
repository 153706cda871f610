/*
 * Checks how the card popup's payload is filled from a card manager and what it keeps afterwards.
 * SetCard looks up a definition by id and level, SetPlayerOwnedCard by what the player holds, and
 * Card gives the one set last. The payload has separate places for a component and a driver, and
 * its contents must stay valid when the manager they came from is destroyed.
 */
#include "features/collection/ui/CardPopupData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

// A catalogue of one two-level driver and one two-level component (the wing named as given).
void LoadCatalogue(CardManager& cards, const std::string& wingName = "Wing") {
    {
        // The arrays may be absent as well as empty, so each is created explicitly; boosts stays
        // present with no entries.
        base::WireRecordArray<CarComponentDTO> components;
        base::WireRecordArray<DriverDTO> drivers;
        base::WireRecordArray<BoostCardDTO> boosts;
        components.emplace();
        drivers.emplace();
        boosts.emplace();
        auto part = std::make_shared<CarComponentDTO>();
        part->id = "wing";
        part->name = wingName;
        part->rarity = static_cast<int32_t>(Rarity::Rare);
        part->season = -1;
        part->carPartType = 4;
        part->carPartStatsPerLevel.emplace();
        auto driver = std::make_shared<DriverDTO>();
        driver->id = "drv";
        driver->name = "Ann Example";
        driver->cardType = 1;
        driver->rarity = static_cast<int32_t>(Rarity::Rare);
        driver->season = -1;
        driver->driverStatsPerLevel.emplace();
        // One stats entry stands for one level, so two entries make levels 1 and 2 available.
        // Their values stay at the defaults because only names and levels are checked.
        for (int i = 0; i < 2; ++i) {
            part->carPartStatsPerLevel->push_back(std::make_shared<CarComponentStatsDTO>());
            driver->driverStatsPerLevel->push_back(std::make_shared<DriverStatsDTO>());
        }
        components->push_back(part);
        drivers->push_back(driver);
        cards.SetCardDefinitions(components, drivers, boosts);
    }
}

// Nothing here gives the player any cards, so every card in this catalogue counts as not held.
struct CardPopupDataFixture : ::testing::Test {
    CardManager cards;
    void SetUp() override { LoadCatalogue(cards); }
};

TEST_F(CardPopupDataFixture, ACardOfOneKindKeepsTheOtherAndUnheldCardsShowLevelOne) {
    CardPopupData data;
    data.SetCard(cards, "wing", 2);
    ASSERT_TRUE(data.Component);
    // Setting a driver fills the driver's place and makes it the current card without emptying the
    // component's. The last argument, 4, is the number of cards earned from a trade.
    data.SetCard(cards, "drv", 1, 4);
    EXPECT_TRUE(data.Driver);
    EXPECT_TRUE(data.Component) << "the component stays";
    EXPECT_EQ(data.Card()->GUID, "drv");
    EXPECT_EQ(data.CardsEarnedFromTrade, 4);
    // The component was last set at level 2, so reading level 1 below shows that the lookup ran
    // again instead of reusing the old entry.
    data.SetPlayerOwnedCard(cards, "wing");
    ASSERT_TRUE(data.Card());
    EXPECT_EQ(data.Card()->Level, 1) << "not held: the level-1 definition";
}

// A restart's rows make a new card manager while an open popup keeps its payload: the payload
// keeps the definitions it showed and, set again, takes the new manager's.
TEST(CardPopupDataTest, APayloadOutlivesTheCardManagerItWasFilledFrom) {
    CardPopupData data;
    {
        // The manager lives only in this block. Reading the card after it works only if the
        // payload shares or owns the definition rather than pointing into the manager.
        auto before = std::make_unique<CardManager>();
        LoadCatalogue(*before, "Old wing");
        data.SetPlayerOwnedCard(*before, "wing");
    }
    ASSERT_TRUE(data.Card());
    EXPECT_EQ(data.Card()->Name, "Old wing");
    CardManager after;
    LoadCatalogue(after, "New wing");
    // The new catalogue uses the same id under another name, so a payload that kept its old
    // definition on a matching id would still say "Old wing".
    data.SetCard(after, "wing", 2);
    ASSERT_TRUE(data.Component);
    EXPECT_EQ(data.Component->Name, "New wing");
    EXPECT_EQ(data.Component->Level, 2);
}

}  // namespace
}  // namespace pitlune
