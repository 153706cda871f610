#include "features/collection/ui/CardPopupData.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// A catalogue of one two-level driver and one two-level component.
struct CardPopupDataFixture : ::testing::Test {
    CardManager cards;
    void SetUp() override {
        base::WireRecordArray<CarComponentDTO> components;
        base::WireRecordArray<DriverDTO> drivers;
        base::WireRecordArray<BoostCardDTO> boosts;
        components.emplace();
        drivers.emplace();
        boosts.emplace();
        auto part = std::make_shared<CarComponentDTO>();
        part->id = "wing";
        part->name = "Wing";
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
        for (int i = 0; i < 2; ++i) {
            part->carPartStatsPerLevel->push_back(std::make_shared<CarComponentStatsDTO>());
            driver->driverStatsPerLevel->push_back(std::make_shared<DriverStatsDTO>());
        }
        components->push_back(part);
        drivers->push_back(driver);
        cards.SetCardDefinitions(components, drivers, boosts);
    }
};

TEST_F(CardPopupDataFixture, ACardOfOneKindKeepsTheOtherAndUnheldCardsShowLevelOne) {
    CardPopupData data(cards);
    data.SetCard("wing", 2);
    ASSERT_TRUE(data.Component);
    data.SetCard("drv", 1, 4);
    EXPECT_TRUE(data.Driver);
    EXPECT_TRUE(data.Component) << "the component stays";
    EXPECT_EQ(data.Card()->GUID, "drv");
    EXPECT_EQ(data.CardsEarnedFromTrade, 4);
    data.SetPlayerOwnedCard("wing");
    ASSERT_TRUE(data.Card());
    EXPECT_EQ(data.Card()->Level, 1) << "not held: the level-1 definition";
}

}  // namespace
}  // namespace pitlune
