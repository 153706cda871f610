#pragma once
// How many laps a tyre lasts, as the pit and qualifying screens show it.

#include <cstdint>
#include <string>

#include "sim/race/RaceEnums.h"

namespace pitlune {

// What the formatter needs of the live race's client car: the distance a tyre lasts in a
// driving style, in metres.
class IClientCarTyreRange {
public:
    virtual ~IClientCarTyreRange() = default;
    virtual float GetTyreRangeMeters(ETyreType tyreType, EDrivingStyle drivingStyle) const = 0;
};

namespace UITyreRangeFormatter {

enum class Format : int32_t { MinMaxRange = 0, ApproximateRegular = 1 };

// MinMaxRange: whole laps at Attack, "-", whole laps at Conserve ("3-5"); ApproximateRegular:
// laps at Neutral with one decimal ("4.2"); empty text for other formats. The lap is the
// race's track length in metres.
std::string GetFormattedRange(Format format, const IClientCarTyreRange& car, ETyreType tyreType, float trackDistance);

}  // namespace UITyreRangeFormatter

}  // namespace pitlune
