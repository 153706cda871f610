/*
 * Tests how power-up packs are worded and lined up: duration text from seconds, and pack rows
 * sorted by duration with a rarity background and a formatted price.
 */
#include "features/collection/ui/PowerUpPacks.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

std::string Words(std::string_view key) {
    if (key == "GENERAL_TIME_HOUR") return "h";
    if (key == "GENERAL_TIME_MINUTE") return "min";
    return "s";
}

TEST(PowerUpPacksTest, DurationsReadInHoursAndMinutesMinutesOrSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Whole hours stay hours and don't turn into days (86400 reads 24 h), 5400 splits into 1 h 30
    // min, and 90 is a fraction of minutes, 1.5 min.
    const Case cases[] = {{1800, "30 min"}, {3600, "1 h"}, {86400, "24 h"}, {172800, "48 h"},
                          {5400, "1 h 30 min"}, {45, "45 s"}, {90, "1.5 min"}};
    for (const Case& c : cases) EXPECT_EQ(GetPowerUpDuration(c.seconds, Words), c.text) << c.seconds;
}

TEST(PowerUpPacksTest, PacksComeShortestFirstAndAFifthStaysOnTheLegendaryBackground) {
    std::vector<std::shared_ptr<store::StoreItem>> items;
    // Given out of order, so that sorting shows; with five packs and four rarities, the fourth and
    // fifth both get Legendary.
    for (int64_t seconds : {3600, 1800, 86400, 7200, 172800}) {
        auto item = std::make_shared<store::StoreItem>("p" + std::to_string(seconds), "pack", 10, "");
        item->Amount = seconds;
        item->HardCurrencyPrice = 1200;
        items.push_back(item);
    }
    const auto rows = BuildPowerUpPackRows(items, Words);
    ASSERT_EQ(rows.size(), 5u);
    const Rarity expected[] = {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary, Rarity::Legendary};
    const int64_t order[] = {1800, 3600, 7200, 86400, 172800};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].item->Amount, order[i]);
        EXPECT_EQ(rows[i].rarity, expected[i]);
    }
    EXPECT_EQ(rows[0].price, "1,200");
}

}  // namespace
}  // namespace pitlune
