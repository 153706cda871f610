#pragma once
// Text forms of DateTime and TimeSpan in the invariant culture: the standard one-letter
// formats and the custom patterns that the backend and stored files write. Used by DateTime::ToString,
// TimeSpan::ToString and the composite formatter.

#include <string>
#include <string_view>

namespace base {
class DateTime;
class TimeSpan;
}  // namespace base

namespace base::time_format {

std::string FormatDateTime(const DateTime& value, std::string_view format);
std::string FormatTimeSpan(const TimeSpan& value, std::string_view format);

}  // namespace base::time_format
