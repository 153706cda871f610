/*
 * Selects the number or range stored for a driving style, and for ranges evaluates it at t. Both
 * lookups end in the same argument error for a style without an entry.
 */
#include "sim/race/DrivingStyleValue.h"

#include "base/Exceptions.h"

namespace pitlune {

namespace {

// Being noreturn lets the default branches below end without returning a value.
[[noreturn]] void InvalidStyle(EDrivingStyle style) {
    throw base::ArgumentException("Invalid driving style " + ToString(style));
}

}  // namespace

float DrivingStyleValue::GetValueForDrivingStyle(EDrivingStyle style) const {
    switch (style) {
        case EDrivingStyle::Conserve: return Conserve;
        case EDrivingStyle::Neutral: return Neutral;
        case EDrivingStyle::Attack: return Attack;
        default: InvalidStyle(style);
    }
}

// Only the requested style's range is required: with just Neutral set, Neutral works and Attack
// fails.
const MinMaxFloat& DrivingStyleMinMaxValue::RangeFor(EDrivingStyle style) const {
    switch (style) {
        case EDrivingStyle::Conserve: return RequireRange(Conserve);
        case EDrivingStyle::Neutral: return RequireRange(Neutral);
        case EDrivingStyle::Attack: return RequireRange(Attack);
        default: InvalidStyle(style);
    }
}

float DrivingStyleMinMaxValue::GetValueForDrivingStyle(EDrivingStyle style, float t) const {
    return RangeFor(style).Get(t);
}

float DrivingStyleMinMaxValue::GetUnclampedValueForDrivingStyle(EDrivingStyle style, float t) const {
    // The lookup comes first, so a bad style or absent range fails whatever t is.
    return RangeFor(style).GetUnclamped(t);
}

}  // namespace pitlune
