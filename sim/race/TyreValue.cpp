/*
 * Picks the value stored for one compound; a kind added to the enumeration throws until it gets a
 * case in the switch.
 */
#include "sim/race/TyreValue.h"

#include "base/Exceptions.h"

namespace pitlune {

float TyreValue::GetValueForTyreType(ETyreType type) const {
    switch (type) {
        case ETyreType::Soft: return Soft;
        case ETyreType::Hard: return Hard;
        case ETyreType::Wet: return Wet;
        case ETyreType::Medium: return Medium;
        default: throw base::ArgumentException("Invalid tyre type " + ToString(type));
    }
}

}  // namespace pitlune
