#include "ui/widgets/TimeFormatExtensions.h"

#include "base/Exceptions.h"

namespace pitlune {

namespace {
constexpr std::string_view kDays = "<mspace=0.75em>{0}</mspace>";
constexpr std::string_view kHours = "<mspace=0.75em>{1}</mspace>";
constexpr std::string_view kMinutes = "<mspace=0.75em>{2:D2}</mspace>";
constexpr std::string_view kSeconds = "<mspace=0.75em>{3:D2}</mspace>";

std::string Join(std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
    std::string out;
    bool first = true;
    for (const auto& [number, unit] : parts) {
        if (!first) out += ' ';
        first = false;
        out += number;
        out += unit;
    }
    return out;
}
}  // namespace

std::string TimeFormatExtensions::GetTimeFormatString(TimeFormat timeFormat, std::string_view dayString,
                                                      std::string_view hourString, std::string_view minuteString,
                                                      std::string_view secondString) {
    switch (timeFormat) {
        case TimeFormat::DayHourMinSec:
            return Join({{kDays, dayString}, {kHours, hourString}, {kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::HourMinuteSecond:
            return Join({{kHours, hourString}, {kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::HourMinute:
            return Join({{kHours, hourString}, {kMinutes, minuteString}});
        case TimeFormat::DayHour:
            return Join({{kDays, dayString}, {kHours, hourString}});
        case TimeFormat::MinuteSecond:
            return Join({{kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::Automatic2:
            break;
    }
    throw base::ArgumentOutOfRangeException("timeFormat");
}

TimeFormat TimeFormatExtensions::GetTimeFormatFromTimeLeft(base::TimeSpan remaining) {
    const int32_t days = remaining.Days();
    const int32_t hours = remaining.Hours();
    if (days < 1 && hours < 1) return TimeFormat::MinuteSecond;
    if (days < 1) return TimeFormat::HourMinute;
    return TimeFormat::DayHour;
}

bool TimeFormatExtensions::ShouldUpdateFormat(TimeFormat m_currentTimeFormat, base::TimeSpan remaining) {
    const int32_t days = remaining.Days();
    const int32_t hours = remaining.Hours();
    switch (m_currentTimeFormat) {
        case TimeFormat::HourMinute:
            return days > 0 || hours < 1;
        case TimeFormat::DayHour:
            return days < 1;
        case TimeFormat::MinuteSecond:
            return days > 0 || hours > 0;
        default:
            return true;
    }
}

}  // namespace pitlune
