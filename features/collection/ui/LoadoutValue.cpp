/*
 * Turns a loadout into label text in two steps: LoadoutValueSourceOf gathers the drivers and part
 * names, and LoadoutValueText picks one string from them. Part names are copied when the source is
 * made, while drivers are shared pointers whose name and level are read only when the text is
 * asked for.
 */
#include "features/collection/ui/LoadoutValue.h"

#include "features/collection/cards/Card.h"
#include "features/collection/loadouts/TeamLoadout.h"

namespace pitlune {

LoadoutValueSource LoadoutValueSourceOf(const TeamLoadout& loadout) {
    using PartType = ComponentCard::CarpartType;
    LoadoutValueSource source;
    source.driver1 = loadout.Driver1();
    source.driver2 = loadout.Driver2();
    // Must keep the order of the enum's FrontWingName to GearboxName and have one entry per
    // element of partNames, because position alone ties a name to its value.
    const PartType parts[] = {PartType::FrontWing, PartType::RearWing, PartType::Suspension,
                              PartType::Brakes,    PartType::Engine,   PartType::Gearbox};
    for (std::size_t i = 0; i < source.partNames.size(); ++i) {
        if (const std::shared_ptr<ComponentCard> part = loadout.GetEquippedItem(parts[i])) source.partNames[i] = part->Name;
    }
    return source;
}

std::string LoadoutValueText(ELoadoutValue value, const LoadoutValueSource& source) {
    // The pointer is borrowed from the source and may be null, so each case checks it.
    const auto driver = [&](bool first) { return first ? source.driver1.get() : source.driver2.get(); };
    const auto index = static_cast<int32_t>(value);
    switch (value) {
        case ELoadoutValue::Driver1FullName:
        case ELoadoutValue::Driver2FullName: {
            const DriverCard* d = driver(value == ELoadoutValue::Driver1FullName);
            return d != nullptr ? d->Name : std::string();
        }
        case ELoadoutValue::Driver1Tag:
        case ELoadoutValue::Driver2Tag: {
            const DriverCard* d = driver(value == ELoadoutValue::Driver1Tag);
            return d != nullptr ? d->TagName : std::string();
        }
        case ELoadoutValue::Driver1ShortFirstFullLast:
        case ELoadoutValue::Driver2ShortFirstFullLast: {
            const DriverCard* d = driver(value == ELoadoutValue::Driver1ShortFirstFullLast);
            return d != nullptr ? d->ShortFirstLongLastName() : std::string();
        }
        case ELoadoutValue::Driver1Level:
        case ELoadoutValue::Driver2Level: {
            const DriverCard* d = driver(value == ELoadoutValue::Driver1Level);
            return d != nullptr ? std::to_string(d->Level) : std::string();
        }
        case ELoadoutValue::FrontWingName:
        case ELoadoutValue::RearWingName:
        case ELoadoutValue::SuspensionName:
        case ELoadoutValue::BrakesName:
        case ELoadoutValue::EngineName:
        case ELoadoutValue::GearboxName:
            // EngineName is 10 and FrontWingName 6, which gives index 4, the engine's place in
            // partNames.
            return source.partNames[static_cast<std::size_t>(index - static_cast<int32_t>(ELoadoutValue::FrontWingName))];
    }
    // Reached only by a number cast to the enum that matches no case.
    return {};
}

}  // namespace pitlune
