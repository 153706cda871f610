#pragma once
// What a loadout value label shows of the active loadout: a driver's full name, tag, short name
// or level, or the name of one of the car's parts. The card screens, the matchmaking screens and
// the race weekend popups put these labels beside their loadout widgets; the labels themselves
// (module/LoadoutPanel) follow LoadoutChanged.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

class DriverCard;
class TeamLoadout;

enum class ELoadoutValue : int32_t {
    Driver1FullName = 0,
    Driver2FullName = 1,
    Driver1Tag = 2,
    Driver2Tag = 3,
    Driver1ShortFirstFullLast = 4,
    Driver2ShortFirstFullLast = 5,
    FrontWingName = 6,
    RearWingName = 7,
    SuspensionName = 8,
    BrakesName = 9,
    EngineName = 10,
    GearboxName = 11,
    Driver1Level = 12,
    Driver2Level = 13,
};

// The loadout as the labels read it: its two drivers (null where none) and its parts' names in
// the order front wing, rear wing, suspension, brakes, engine, gearbox (empty where none).
struct LoadoutValueSource {
    std::shared_ptr<DriverCard> driver1, driver2;
    std::array<std::string, 6> partNames;
};
LoadoutValueSource LoadoutValueSourceOf(const TeamLoadout& loadout);

// The text of one value; an absent driver or part, or a value not listed above, gives "".
std::string LoadoutValueText(ELoadoutValue value, const LoadoutValueSource& source);

}  // namespace pitlune
