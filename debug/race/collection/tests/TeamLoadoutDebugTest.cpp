/*
 * Checks that a loadout read from JSON reports its cards' stats or the hand-set ones according to
 * its override flag. A plain TeamLoadout given the same Data serves as the yardstick for the
 * cards' stats.
 */
#include "debug/race/collection/TeamLoadoutDebug.h"

#include "debug/race/collection/testing/DebugCollectionKit.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using CarpartType = ComponentCard::CarpartType;

// Only the override flag varies; the cards and the hand-set speed and DRS values are the same in
// both tests.
std::string File(bool override) {
    return std::string(R"({"driver1":"starter-d1","driver2":"starter-d2","frontWing":"starter-4","rearWing":"starter-5",)") +
           R"("suspension":"starter-3","brakes":"starter-1","engine":"starter-2","gearbox":"starter-0",)" +
           R"("debugOverrideStats":)" + (override ? "true" : "false") + R"(,"carSpeed":1.0,"carDrs":0.5})";
}

TEST(TeamLoadoutDebugTest, WithoutTheOverrideItReportsItsCardsStats) {
    testing::CardWorld world;
    world.Load();
    auto loadout = TeamLoadoutDebug::FromJson(File(false), *world.cards, world.save);
    ASSERT_TRUE(loadout);
    TeamLoadout plain("plain", *world.cards, world.save);
    plain.Data = loadout->Data;
    EXPECT_EQ(loadout->GetCarStats(), plain.GetCarStats());
    // A copy, so that the later comparison sees the stats from before SetCarSpeed.
    const CarStats hidden = loadout->DebugCarStats;
    loadout->SetCarSpeed(0.25f);  // the override is off: only the hidden stats change
    EXPECT_EQ(loadout->GetCarStats(), plain.GetCarStats());
    EXPECT_NE(loadout->DebugCarStats, hidden);
    EXPECT_EQ(loadout->CarSpeed(), 0.25f);
}

TEST(TeamLoadoutDebugTest, TheOverrideReportsTheHandSetStats) {
    testing::CardWorld world;
    world.Load();
    auto loadout = TeamLoadoutDebug::FromJson(File(true), *world.cards, world.save);
    ASSERT_TRUE(loadout);
    EXPECT_EQ(loadout->CarSpeed(), 1.0f);
    EXPECT_EQ(loadout->GetCarStats(), loadout->DebugCarStats);
    TeamLoadout plain("plain", *world.cards, world.save);
    plain.Data = loadout->Data;
    // Without this check the equality above could hold merely because the cards gave the same
    // stats.
    EXPECT_NE(loadout->GetCarStats(), plain.GetCarStats());
    // Well-formed JSON whose root is an array gives a null loadout.
    EXPECT_EQ(TeamLoadoutDebug::FromJson("[1, 2]", *world.cards, world.save), nullptr);
}

}  // namespace
}  // namespace pitlune
