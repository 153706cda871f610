#pragma once
// Backend timestamps and the countdown texts of the interface.

#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "base/TimeSpan.h"

namespace pitlune::TimeUtils {

inline constexpr std::string_view JavaScriptISOTimeFormat = "yyyy-MM-dd'T'HH:mm:ss.fff'Z'";
inline constexpr std::string_view k_timeFormatTemplate = "{0}:{1:00}";

// Unit labels, already localised, written straight after their numbers.
struct LocalisationConstants {
    std::string DAY_LABEL;
    std::string HOUR_LABEL;
    std::string MINUTE_LABEL;
    std::string SECOND_LABEL;
};

// Exactly "2024-03-01T12:00:00.000Z", taken as written (no zone conversion). Any other form
// throws base::FormatException.
base::DateTime ParseJavaScriptISODateTimeString(std::string_view javaScriptISODateTimeString);

// The two largest units, "1d 3h"; "0s" for a span of zero or less.
std::string BuildTimeString(base::TimeSpan utcTimeSpan, std::string_view localisedDayLabel,
                            std::string_view localisedHourLabel, std::string_view localisedMinuteLabel,
                            std::string_view localisedSecondLabel);
std::string BuildTimeString(base::DateTime utcNow, base::DateTime utcComparison, std::string_view dayLabel,
                            std::string_view hourLabel, std::string_view minuteLabel, std::string_view secondLabel);
// Two-digit fields from the largest non-zero unit, "03:00:00:00"; "0" for zero or less.
std::string BuildShortTimeString(base::TimeSpan utcTimeSpan);
std::string BuildShortTimeString(base::DateTime utcNow, base::DateTime utcComparison);
// The largest unit alone with its label.
std::string BuildLargestQuantityTimeString(base::TimeSpan timeSpan, const LocalisationConstants& localisationConstants);
// "2:05": whole minutes (not padded, may pass 59) and two-digit seconds.
std::string ConvertToMinuteSecondFormat(int32_t seconds);

}  // namespace pitlune::TimeUtils
