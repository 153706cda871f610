// The loadout value labels' texts: each value of a loadout with driver 1 and some parts, and
// what the positions it lacks (driver 2, the other parts) and a value outside the list give.
#include "features/collection/ui/LoadoutValue.h"

#include "features/collection/cards/Card.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

TEST(LoadoutValueTest, EachValueReadsItsPositionAndAnAbsentOneIsEmpty) {
    GameRules rules;
    LoadoutValueSource source;
    source.driver1 = std::make_shared<DriverCard>("d-1", "Ines Varga", "VAR", 5, 4, Rarity::Rare, 100, "icon", 1, 1, 1, 1, 1, 7, 3,
                                                  0, 0, 0, 0, rules);
    source.partNames = {"Wing A", "", "Springs B", "", "V6 C", ""};
    struct Case {
        ELoadoutValue value;
        std::string expected;
    };
    const Case cases[] = {
        {ELoadoutValue::Driver1FullName, "Ines Varga"},
        {ELoadoutValue::Driver1Tag, "VAR"},
        {ELoadoutValue::Driver1ShortFirstFullLast, "I. Varga"},
        {ELoadoutValue::Driver1Level, "5"},
        {ELoadoutValue::Driver2FullName, ""},
        {ELoadoutValue::Driver2Tag, ""},
        {ELoadoutValue::Driver2ShortFirstFullLast, ""},
        {ELoadoutValue::Driver2Level, ""},
        {ELoadoutValue::FrontWingName, "Wing A"},
        {ELoadoutValue::RearWingName, ""},
        {ELoadoutValue::SuspensionName, "Springs B"},
        {ELoadoutValue::EngineName, "V6 C"},
        {ELoadoutValue::GearboxName, ""},
        {static_cast<ELoadoutValue>(14), ""},
        {static_cast<ELoadoutValue>(-1), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadoutValueText(c.value, source), c.expected) << "value " << static_cast<int32_t>(c.value);
    }
}

}  // namespace
}  // namespace pitlune
