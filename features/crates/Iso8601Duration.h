#pragma once
// The XML-schema form of an ISO 8601 duration, as the content writes a crate's opening time:
// "P", then years, months, days, then "T" with hours, minutes and seconds (seconds may have a
// fraction), for example "P1DT2H30M". Years count 365 days and months 30, as the parser the
// content was written for counts them; a leading "-" negates.

#include "base/DateTime.h"

#include <optional>
#include <string_view>

namespace pitlune {

// None when the text is not such a duration (empty, no designator, a unit out of order or
// repeated, a "T" without a time part, a value out of range).
std::optional<base::TimeSpan> ParseIso8601Duration(std::string_view text);

}  // namespace pitlune
