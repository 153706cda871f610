#pragma once
// The countdown formats: the composite format text of each (numbers in a monospace run so
// digits do not jump as they change) and the automatic choice of a format for a time left.
// The countdown timer keeps its TimeFormat field of this type.

#include "base/TimeSpan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune {

enum class TimeFormat : int32_t {
    DayHourMinSec = 0,
    HourMinuteSecond = 1,
    HourMinute = 2,
    DayHour = 3,
    MinuteSecond = 4,
    Automatic2 = 5,
};

struct TimeFormatExtensions {
    // Placeholders {0} days, {1} hours, {2:D2} minutes, {3:D2} seconds, each number followed by
    // its unit text. Automatic2 and values outside the five formats fail with
    // ArgumentOutOfRangeException (callers resolve Automatic2 first).
    static std::string GetTimeFormatString(TimeFormat timeFormat, std::string_view dayString, std::string_view hourString,
                                           std::string_view minuteString, std::string_view secondString);
    // Under an hour: MinuteSecond; under a day: HourMinute; otherwise DayHour.
    static TimeFormat GetTimeFormatFromTimeLeft(base::TimeSpan remaining);
    // Whether the automatic format must change for the time left (always for the fixed formats).
    static bool ShouldUpdateFormat(TimeFormat m_currentTimeFormat, base::TimeSpan remaining);
};

}  // namespace pitlune
