/*
 * Checks that DeepCopy separates a copy completely from its source while keeping the source's
 * internal sharing. The first test uses the real game rules, whose ranges sit behind pointers at
 * different depths. The second uses small local records that place shared pointers in several
 * kinds of container. Both compare addresses first and then write through the copy to see who
 * notices.
 */
#include "sim/tools/DeepCopy.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {
namespace {

TEST(DeepCopyTest, RulesCopiesShareNoNestedRange) {
    const pitlune::GameRules original;
    // Fatal checks, because the lines below dereference these pointers and a null would crash the
    // test instead of failing it.
    ASSERT_TRUE(original.DriverTyreWearScale);
    ASSERT_TRUE(original.PowerUnitSettings.DrainagePerLapScale.Attack);

    const auto copy = DeepCopy(original);
    EXPECT_NE(copy->DriverTyreWearScale.get(), original.DriverTyreWearScale.get());
    EXPECT_NE(copy->PowerUnitSettings.DrainagePerLapScale.Attack.get(),
              original.PowerUnitSettings.DrainagePerLapScale.Attack.get());

    // A change inside the copy's ranges stays in the copy.
    const float attackMax = original.PowerUnitSettings.DrainagePerLapScale.Attack->Max;
    // The old maximum was saved beforehand, so a shared range would show up as attackMax + 5 in
    // the original.
    copy->PowerUnitSettings.DrainagePerLapScale.Attack->Max = attackMax + 5.0f;
    copy->DriverTyreWearScale->Min = 0.75f;
    EXPECT_EQ(original.PowerUnitSettings.DrainagePerLapScale.Attack->Max, attackMax);
    EXPECT_EQ(original.DriverTyreWearScale->Min, 0.0f);
    EXPECT_EQ(copy->TimeWarp, original.TimeWarp);
}

struct Range {
    float Min = 0.0f;
    BASE_RECORD(Range, Min)
};

// One field for each way a pointer can be held: plain, optional, map value, vector element and
// null.
struct Holder {
    std::shared_ptr<Range> First;
    std::shared_ptr<Range> Second;
    std::optional<std::shared_ptr<Range>> Maybe;
    std::map<std::string, std::shared_ptr<Range>> Named;
    std::vector<std::shared_ptr<Range>> Listed;
    std::shared_ptr<Range> Missing;
    BASE_RECORD(Holder, First, Second, Maybe, Named, Listed, Missing)
};

// Nothing of the copy is shared with the original, in any container; what the original shares
// between two places the copy shares too (one copy per original object).
TEST(DeepCopyTest, NothingIsSharedWithTheOriginalAndSharingWithinIsKept) {
    // Four distinct ranges fill seven places. The one with Min 1 is in First, Second and Named
    // "b", and the one with Min 3 is in Named "a" and Listed[0].
    Holder original;
    original.First = std::make_shared<Range>(Range{1.0f});
    original.Second = original.First;
    original.Maybe = std::make_shared<Range>(Range{2.0f});
    original.Named["a"] = std::make_shared<Range>(Range{3.0f});
    original.Named["b"] = original.First;
    original.Listed = {original.Named["a"], std::make_shared<Range>(Range{4.0f})};

    const auto copy = DeepCopy(original);
    // Compares all seven places of the copy with all four original ranges, not just with their
    // counterparts, so a pointer copied into the wrong place is caught too.
    for (const auto* pair : {&copy->First, &copy->Second, &*copy->Maybe, &copy->Named.at("a"), &copy->Named.at("b"),
                             &copy->Listed[0], &copy->Listed[1]}) {
        ASSERT_TRUE(*pair);
        for (const auto* old : {&original.First, &*original.Maybe, &original.Named.at("a"), &original.Listed[1]})
            EXPECT_NE(pair->get(), old->get());
    }
    EXPECT_EQ(copy->First, copy->Second);
    EXPECT_EQ(copy->Named.at("b"), copy->First);
    EXPECT_EQ(copy->Listed[0], copy->Named.at("a"));
    // Guards the opposite error: objects that were separate in the original must not be merged.
    EXPECT_NE(copy->Listed[1], copy->Listed[0]);
    EXPECT_EQ(copy->Missing, nullptr);
    EXPECT_EQ(copy->Maybe.value()->Min, 2.0f);
    EXPECT_EQ(copy->Listed[1]->Min, 4.0f);

    // A write through First must be visible through Second, which aliases it in the copy, and must
    // leave the original at 1.
    copy->First->Min = 9.0f;
    EXPECT_EQ(original.First->Min, 1.0f);
    EXPECT_EQ(copy->Second->Min, 9.0f);
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
