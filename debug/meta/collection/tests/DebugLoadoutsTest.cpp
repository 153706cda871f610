/*
 * Checks the loadout page against a small card world with predictable stats, a session and a
 * steered draw. A press runs the page's code on the world's active loadout; the tests then compare
 * the equipped guids, the saved slot, the number of saves and the LoadoutChanged routes counted by
 * the rig. Refused actions are recognised by a warning that quotes the button's caption. The
 * catalogue has to be filled before the world is loaded, and the page started before it is opened.
 */
#include "debug/meta/collection/DebugLoadouts.h"

#include "app/QZEventCode.h"
#include "backend/sync/SessionState.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using CarpartType = ComponentCard::CarpartType;
using testing::CardWorld;
using testing::DriverDto;
using testing::PartDto;

// Builds the guid that names both type and stat, so an expected part can be written without a
// lookup. A type of value 3 with stat 50 gives "p3-50".
std::string Part(CarpartType type, int32_t stat) {
    return "p" + std::to_string(static_cast<int32_t>(type)) + "-" + std::to_string(stat);
}

// The page over a catalogue of drivers of power 10, 20, ... and five non-starter parts of every
// type with stats 10 to 50, the active loadout starting from the starters.
struct DebugLoadoutsRig {
    explicit DebugLoadoutsRig(int32_t driverCount, bool withRearWings = true) {
        for (int32_t i = 1; i <= driverCount; ++i) {
            world.drivers->push_back(DriverDto("d" + std::to_string(10 * i), "Driver D" + std::to_string(i),
                                               Rarity::Rare, 1, 2, 10 * i));
        }
        // These two have the highest stats, 99 and 98, yet the generated loadouts must pass over
        // them: with six drivers "High" expects d60 and d50. They still count as cards that can be
        // unowned, which is why the test of an empty draw has to own them too.
        world.drivers->push_back(DriverDto("legend", "Lee Gend", Rarity::Legendary, 1, 2, 99));
        world.drivers->push_back(DriverDto("tester", "Tess Ter", Rarity::Common, 1, 1, 98));
        for (CarpartType type : CardWorld::kParts) {
            if (type == CarpartType::RearWing && !withRearWings) continue;
            for (int32_t stat = 10; stat <= 50; stat += 10) {
                world.parts->push_back(PartDto(Part(type, stat), type, Rarity::Common, 1, 2, stat));
            }
        }
        world.Load();
        session.UserSeason = 1;
        page.Start();
        harness.Open("Loadouts");
        // Subscribing comes last so that routes raised while loading and opening stay out of the
        // count.
        changes = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { ++loadoutChanged; }),
                                     std::vector<EventValue>{QZEventCode::LoadoutChanged});
    }
    std::vector<std::string> Drivers() {
        return {world.Selected().Data.m_driver1Component.Guid, world.Selected().Data.m_driver2Component.Guid};
    }
    // Lists guids in the order of kParts, the same order StarterParts uses, so the two vectors
    // compare directly. A type with nothing equipped would be dereferenced as null here.
    std::vector<std::string> Parts() {
        std::vector<std::string> out;
        for (CarpartType type : CardWorld::kParts) out.push_back(world.Selected().GetEquippedItem(type)->GUID);
        return out;
    }
    std::vector<std::string> StarterParts() const {
        std::vector<std::string> out;
        for (CarpartType type : CardWorld::kParts) out.push_back(CardWorld::StarterPart(type));
        return out;
    }
    // The quotes are part of the search, so "Low" cannot match inside a longer caption. Messages
    // are not cleared between presses, so a test that presses several buttons needs distinct
    // captions.
    bool Warned(const std::string& caption) const {
        for (const auto& m : harness.world.Messages()) {
            if (m.message.find("\"" + caption + "\"") != std::string::npos) return true;
        }
        return false;
    }

    testing::PanelHarness harness;
    CardWorld world;
    SessionState session{nullptr, nullptr, "en-US"};
    // Stands in for randomness: the draw returns this index, cut to the last candidate. A value of
    // 4 over three candidates gives 2, and a draw over none would give -1.
    int32_t drawIndex = 0;
    DebugLoadouts page{harness.gui,
                       {[this] { return world.cards.get(); }, [this] { return world.loadouts.get(); },
                        [this] { return &session; }, [this](int32_t n) { return std::min(drawIndex, n - 1); }}};
    int loadoutChanged = 0;
    RouterSubscription changes;
};

// Positions come from the eligible drivers sorted by rising stat. "Medium" takes count / 2 - 1 and
// count / 2: six drivers give positions 2 and 3, so d30 and d40, while five give 1 and 2, so d20
// and d30. "High" takes the last one first. The ten routes of a full loadout are the six of a
// drivers-only button plus the four of a parts-only one; "Low" makes two fewer.
TEST(DebugLoadoutsTest, CustomLoadoutsPickByTableAndRouteLoadoutChangedPerStep) {
    const std::vector<std::string> starters{"starter-d1", "starter-d2"};
    struct Case {
        const char* caption;
        int32_t drivers;
        std::vector<std::string> expectedDrivers;  // empty: unchanged
        int32_t partStat;                          // 0: unchanged
        int loadoutChanged;
    };
    // Each driver set routes once on the copy and once on the active loadout, each upgrade once
    // and each assignment once at its end.
    const Case cases[] = {
        {"Low", 6, {"d10", "d20"}, 10, 8},         {"Medium", 6, {"d30", "d40"}, 30, 10},
        {"High", 6, {"d60", "d50"}, 50, 10},       {"Low", 5, {"d10", "d20"}, 10, 8},
        {"Medium", 5, {"d20", "d30"}, 30, 10},     {"High", 5, {"d50", "d40"}, 50, 10},
        {"Max Overtaking", 6, {"d60", "d50"}, 0, 6}, {"Max Qualifying", 5, {"d50", "d40"}, 50, 10},
        {"Max Speed", 6, {}, 50, 4},                {"Max Power Unit", 6, {}, 50, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " with " + std::to_string(c.drivers) + " drivers");
        // A fresh rig per case starts again from the starters and a route count of zero, so no
        // case depends on the one before.
        DebugLoadoutsRig rig(c.drivers);
        const int savesBefore = rig.world.saves;
        ASSERT_TRUE(rig.harness.Press(c.caption));
        EXPECT_EQ(rig.Drivers(), c.expectedDrivers.empty() ? starters : c.expectedDrivers);
        std::vector<std::string> parts;
        for (CarpartType type : CardWorld::kParts) parts.push_back(c.partStat ? Part(type, c.partStat) : CardWorld::StarterPart(type));
        EXPECT_EQ(rig.Parts(), parts);
        EXPECT_EQ(rig.loadoutChanged, c.loadoutChanged);
        EXPECT_GT(rig.world.saves, savesBefore);
        // Saved on the active slot: a reload keeps what was generated.
        rig.world.loadouts->LoadAllSavedLoadouts();
        // Drivers() now reads the reloaded loadout, so this ties the stored guid to what was
        // rebuilt from it.
        EXPECT_EQ(rig.world.save.m_currentSeasonTeamLoadouts.at(0).m_driver1Guid, rig.Drivers()[0]);
    }
}

// Parts are replaced all together or not at all. With no rear wing to pick, the other types keep
// their starters even though they have candidates, while the drivers are still set.
TEST(DebugLoadoutsTest, APartTypeWithoutNonStarterCardsChangesOnlyTheDrivers) {
    DebugLoadoutsRig rig(6, /*withRearWings=*/false);
    ASSERT_TRUE(rig.harness.Press("High"));
    EXPECT_EQ(rig.Drivers(), (std::vector<std::string>{"d60", "d50"}));
    EXPECT_EQ(rig.Parts(), rig.StarterParts());
    ASSERT_TRUE(rig.harness.Press("Max Speed"));
    EXPECT_EQ(rig.Parts(), rig.StarterParts());
}

// Both picks must be in range before either is used. "Low" finds position 0 but not 1, and the
// first driver still stays a starter.
TEST(DebugLoadoutsTest, APickOutsideTheSortedListChangesNothingAndWarns) {
    DebugLoadoutsRig rig(1);  // one eligible driver: "Medium" asks for positions -1 and 0, "Low" for 0 and 1
    for (const char* caption : {"Medium", "Low"}) {
        ASSERT_TRUE(rig.harness.Press(caption));
        EXPECT_EQ(rig.Drivers(), (std::vector<std::string>{"starter-d1", "starter-d2"})) << caption;
        EXPECT_TRUE(rig.Warned(caption)) << caption;
    }
}

TEST(DebugLoadoutsTest, BrokenLoadoutsPutInAnUnownedOrOldCardAndSaveIt) {
    DebugLoadoutsRig rig(3);
    rig.world.Own("d10", 1);
    rig.drawIndex = 0;
    // The owned d10 must be skipped by the draw, and the starter must be gone, since a starter
    // left in place would mean that nothing was assigned.
    ASSERT_TRUE(rig.harness.Press("Assign an unowned card to the second driver"));
    const std::string second = rig.Drivers()[1];
    EXPECT_FALSE(rig.world.cards->DoesOwnCard(second));
    EXPECT_NE(second, "starter-d2");
    EXPECT_EQ(rig.world.save.m_currentSeasonTeamLoadouts.at(0).m_driver2Guid, second);
    ASSERT_TRUE(rig.harness.Press("Assign an unowned card to a random car component"));
    EXPECT_NE(rig.Parts(), rig.StarterParts());
}

TEST(DebugLoadoutsTest, ADrawOverNoCandidateChangesNothingAndNamesTheButton) {
    DebugLoadoutsRig rig(2);
    // Owning the whole added driver catalogue leaves the unowned draw without a candidate. The
    // save count is read afterwards, so saves made by these calls cannot hide one made by a
    // button.
    for (const char* guid : {"d10", "d20", "legend", "tester"}) rig.world.Own(guid, 1);
    const int saves = rig.world.saves;
    const char* captions[] = {"Assign an unowned card to the first driver",
                              "Assign a card from a wrong season to the second driver",
                              "Assign a card from a wrong season to a random car component"};
    for (const char* caption : captions) {
        ASSERT_TRUE(rig.harness.Press(caption));
        EXPECT_TRUE(rig.Warned(caption)) << caption;
    }
    EXPECT_EQ(rig.Drivers(), (std::vector<std::string>{"starter-d1", "starter-d2"}));
    EXPECT_EQ(rig.world.saves, saves);
}

// Slot indices are held to 0 to 4 and unlocked counts to 1 to 5. Text that is no number parses as
// 0 and is clamped afterwards, so an empty text means slot 0 but a count of 1. The "-3" case
// follows the switch to slot 4, so reaching 0 there is a real change.
TEST(DebugLoadoutsTest, SlotControlsClampTheirParsedTexts) {
    DebugLoadoutsRig rig(2);
    const std::pair<const char*, int32_t> slots[] = {{"", 0}, {"abc", 0}, {"9", 4}, {"-3", 0}, {"2", 2}};
    for (const auto& [text, expected] : slots) {
        rig.page.currentSlotIndexText = text;
        ASSERT_TRUE(rig.harness.Press("Switch to Loadout Slot..."));
        EXPECT_EQ(rig.world.loadouts->ActiveIndex(), expected) << "'" << text << "'";
    }
    const std::pair<const char*, int32_t> counts[] = {{"", 1}, {"0", 1}, {"7", 5}, {"3", 3}};
    for (const auto& [text, expected] : counts) {
        rig.page.slotCountText = text;
        ASSERT_TRUE(rig.harness.Press("Set number of unlocked loadout slots"));
        EXPECT_EQ(rig.session.LoadoutSlotsUnlocked, expected) << "'" << text << "'";
    }
}

// Surrounding blanks and a sign are accepted, but one trailing letter rejects the whole text. A
// number too large for 32 bits also gives 0 instead of wrapping, so callers cannot tell a failed
// parse from a typed zero.
TEST(DebugLoadoutsTest, ParseIntOrZeroTakesOnlyWholeNumbers) {
    const std::pair<const char*, int32_t> cases[] = {{"12", 12}, {" 7 ", 7}, {"+3", 3}, {"-4", -4}, {"3x", 0},
                                                     {"", 0},    {"99999999999", 0}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseIntOrZero(text), expected) << "'" << text << "'";
}

}  // namespace
}  // namespace pitlune
