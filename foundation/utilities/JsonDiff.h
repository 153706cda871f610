#pragma once
// The non-generic members of Utils: calendar counting, the JSON difference of two texts,
// enumeration-name checks and byte units.
//
//     Utils::GetJsonDiff(R"({"a":1,"b":{"c":2}})", R"({"a":1,"b":{"c":3}})", 2)   // {"b":{"c":"3"}}

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/DateTime.h"
#include "base/JsonWriter.h"

namespace pitlune::Utils {

// (week days, weekend days) over the calendar days from the start through the start plus the
// whole days between the two dates, rounded up; both ends count.
std::pair<int32_t, int32_t> GetWeekAndWeekendDaysCountBetweenDates(base::DateTime startDate, base::DateTime endDate);

// Only the keys of the base object whose values differ, each with the difference of its two
// values one level down; at depth 0, or when the base is not an object, the variant's text
// itself as a JSON string. Keys only the variant has are not reported; a key of the base that
// the variant lacks throws base::KeyNotFoundException, and a variant that is not a JSON
// object base::FormatException.
std::string GetJsonDiff(std::string_view originalJson, std::string_view variantJson, int32_t depth);

// Both values written by the JSON writer, then compared as texts.
template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
std::string GetJsonDiff(const T& original, const T& variant, int32_t depth = 3) {
    return GetJsonDiff(base::WriteJson(original), base::WriteJson(variant), depth);
}

// Not empty, no leading digit, and letters and digits (of any script) only.
bool IsValidEnumValueName(std::string_view valueName);
// The first character upper-cased, then every white-space character removed.
std::string SanitiseEnumValueName(std::string_view valueName);

double BytesToMegabytes(int64_t bytes);
double BytesToKilobytes(int64_t bytes);

}  // namespace pitlune::Utils
