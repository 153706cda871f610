// Favourite boosts and the boost operations of the boost widgets.

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(BoostFavourites, ToggleTwiceRestoresTheListAndRoutesTwice) {
    int routed = 0;
    // The handler and the write callback count by reference, so each toggle must show up as one
    // event and one save.
    RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler0([&] { ++routed; }),
                                    std::vector<EventValue>{QZEventCode::BoostFavouritesChanged});
    BoostsFavouriteCache cache;
    // An entry already in the list shows that a new favourite goes to the end: "b" gets index 1.
    cache.AddBoost("a");
    BoostCardDTO dto;
    dto.id = "b";
    const BoostCard boost(dto);
    int writes = 0;
    bool mark = ToggleBoostFavourite(cache, boost, false, [&] { ++writes; });
    EXPECT_TRUE(mark);
    EXPECT_EQ(cache.FavouriteIndex("b"), 1);
    // Passing back the mark from the first call makes this one remove "b" again, leaving "a"
    // alone.
    mark = ToggleBoostFavourite(cache, boost, mark, [&] { ++writes; });
    EXPECT_FALSE(mark);
    EXPECT_EQ(cache.GetFavouritedBoosts(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(routed, 2);
    EXPECT_EQ(writes, 2);
}

TEST(BoostFavourites, ModifiersKeysAndEffectNames) {
    BoostCardDTO dto;
    dto.id = "b";
    EXPECT_TRUE(BoostsExtensions::Modifiers(BoostCard(dto)).empty());
    // Drs is set first, yet Overtake is expected first in the result, so the order does not follow
    // the order of assignment.
    dto.DrsTier = 1;
    dto.overtakeTier = 2;
    const auto modifiers = BoostsExtensions::Modifiers(BoostCard(dto));
    ASSERT_EQ(modifiers.size(), 2u);
    EXPECT_EQ(modifiers[0].Type, BoostEffectType::Overtake);
    EXPECT_EQ(modifiers[1].Type, BoostEffectType::Drs);
    EXPECT_THROW(BoostsExtensions::GetKey(BoostEffectType::Reliability), base::ArgumentOutOfRangeException);
    // Starts as Speed so that a parse that writes nothing would be noticed; a failed parse must
    // leave None.
    BoostEffectType type = BoostEffectType::Speed;
    EXPECT_TRUE(BoostsExtensions::TryParseEffectType("Overtaking", type));
    EXPECT_EQ(type, BoostEffectType::Overtake);
    EXPECT_FALSE(BoostsExtensions::TryParseEffectType("Qualifying", type));
    EXPECT_EQ(type, BoostEffectType::None);
    // Digits are accepted too and read as the enumeration's number.
    EXPECT_TRUE(BoostsExtensions::TryParseEffectType("9", type));
    EXPECT_EQ(type, BoostEffectType::Drs);
    EXPECT_FALSE(BoostsExtensions::TryParseEffectType("nonsense", type));
}

}  // namespace
}  // namespace pitlune
