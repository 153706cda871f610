// The loadout-challenge analytics cache counts changed card slots against the last loadout.

#include <gtest/gtest.h>

#include "race/live/LoadoutChallengeAnalyticsCache.h"

namespace QZSimulation::RaceWeekends::LoadoutChallenge {
namespace {

// Each slot has a GUID of its own and the two drivers also differ in level, so a change to one
// slot, or a swap of two, can be told from no change.
pitlune::TeamLoadoutData Loadout() {
    pitlune::TeamLoadoutData loadout;
    loadout.m_driver1Component = {"driver-a", 1};
    loadout.m_driver2Component = {"driver-b", 2};
    loadout.m_frontWingComponent = {"front", 1};
    loadout.m_rearWingComponent = {"rear", 1};
    loadout.m_suspensionComponent = {"suspension", 1};
    loadout.m_brakesComponent = {"brakes", 1};
    loadout.m_engineComponent = {"engine", 1};
    loadout.m_gearboxComponent = {"gearbox", 1};
    return loadout;
}

TEST(LoadoutChallengeAnalyticsCacheTest, EachChangedSlotCountsAgainstTheLastLoadout) {
    LoadoutChallengeAnalyticsCache cache;
    // A count left from before is deliberately put in place: setting the last loadout has to bring
    // it back to 0.
    cache.SetNumberOfLoadoutChangesForRace(5);
    cache.SetLastPlayerLoadout(Loadout());
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0);

    struct Row {
        const char* change;
        void (*apply)(pitlune::TeamLoadoutData&);
        int32_t counted;
    };
    // Slots are compared by position, with both GUID and level. Swapping the drivers changes two
    // slots although the same cards are in use, and "BRAKES" differs from "brakes" because case
    // counts.
    const Row rows[] = {
        {"unchanged", [](pitlune::TeamLoadoutData&) {}, 0},
        {"drivers swapped", [](pitlune::TeamLoadoutData& l) { std::swap(l.m_driver1Component, l.m_driver2Component); }, 2},
        {"one level up", [](pitlune::TeamLoadoutData& l) { ++l.m_engineComponent.Level; }, 1},
        {"GUID in another case", [](pitlune::TeamLoadoutData& l) { l.m_brakesComponent.Guid = "BRAKES"; }, 1},
    };
    for (const Row& row : rows) {
        // A new cache for each row, so that one row's count doesn't run into the next.
        LoadoutChallengeAnalyticsCache fresh;
        fresh.SetLastPlayerLoadout(Loadout());
        auto changed = Loadout();
        row.apply(changed);
        fresh.UpdateLoadoutChangeCount(changed);
        EXPECT_EQ(fresh.NumberOfLoadoutChangesForRace(), row.counted) << row.change;
    }

    // The same slot changed three times counts three.
    auto current = Loadout();
    // The GUID goes gearbox-2, gearbox, gearbox-2. The second step returns to the starting loadout
    // and still counts, because each update is compared with the one before it and not with the
    // first loadout.
    for (int32_t i = 0; i < 3; ++i) {
        current.m_gearboxComponent.Guid = i % 2 == 0 ? "gearbox-2" : "gearbox";
        cache.UpdateLoadoutChangeCount(current);
    }
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 3);
    cache.ClearLoadoutChangeCount();
    EXPECT_EQ(cache.NumberOfLoadoutChangesForRace(), 0);
}

}  // namespace
}  // namespace QZSimulation::RaceWeekends::LoadoutChallenge
