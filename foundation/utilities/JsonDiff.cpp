/*
 * Reduces two JSON texts to their differing keys, and adds day counting, enumeration-name checks
 * and byte-unit conversion. The difference recurses on text: each differing value is written out
 * compactly and passed down with the depth lowered by one. No state is shared between the
 * functions.
 */
#include "foundation/utilities/JsonDiff.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Exceptions.h"
#include "base/Utf16.h"
#include "foundation/CodeUnitClasses.h"
#include "foundation/utilities/InputCategories.h"

namespace pitlune::Utils {

namespace {

using Json = nlohmann::ordered_json;

// Compact text; bytes of a text value that are not UTF-8 (a variant text at depth 0 is taken
// as it is) come out as U+FFFD instead of failing the whole difference.
std::string Compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json InternalGetJsonDiff(std::string_view originalJson, std::string_view variantJson, int32_t depth) {
    Json original = Json::parse(originalJson, nullptr, false);
    // The recursion ends here with the variant's text as a JSON string, so {"a":1,"b":2} against
    // {"a":1,"b":3} at depth 1 gives {"b":"3"}. An original that does not parse takes this path
    // too.
    if (depth <= 0 || !original.is_object()) {
        return Json(std::string(variantJson));
    }
    const Json variant = Json::parse(variantJson, nullptr, false);
    if (!variant.is_object()) {
        throw base::FormatException("The variant is not a JSON object.");
    }
    Json result = Json::object();
    // Follows the original's keys, so a key that only the variant has does not appear in the
    // result.
    for (const auto& [key, value] : original.items()) {
        const auto found = variant.find(key);
        if (found == variant.end()) {
            throw base::KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
        }
        const std::string before = Compact(value);
        const std::string after = Compact(*found);
        // Compares text with member order kept, so reordered members count as a difference; with
        // depth left, that yields an empty object for the key.
        if (before != after) {
            result[key] = InternalGetJsonDiff(before, after, depth - 1);
        }
    }
    return result;
}

}  // namespace

std::pair<int32_t, int32_t> GetWeekAndWeekendDaysCountBetweenDates(base::DateTime startDate, base::DateTime endDate) {
    // Part days round up and both ends count: Monday to Friday at the same hour is 4 days and 5
    // passes. An end a full day or more before the start gives two zeros.
    const auto days = static_cast<int64_t>(std::ceil((endDate - startDate).TotalDays()));
    int32_t week = 0;
    int32_t weekend = 0;
    for (int64_t i = 0; i <= days; ++i) {
        const base::DayOfWeek day = startDate.AddTicks(i * base::TimeSpan::TicksPerDay).DayOfWeek();
        (day == base::DayOfWeek::Saturday || day == base::DayOfWeek::Sunday ? weekend : week) += 1;
    }
    return {week, weekend};
}

std::string GetJsonDiff(std::string_view originalJson, std::string_view variantJson, int32_t depth) {
    return Compact(InternalGetJsonDiff(originalJson, variantJson, depth));
}

// Differs from IsValidIndentifier in taking letters of any script and refusing the underscore.
bool IsValidEnumValueName(std::string_view valueName) {
    const std::u16string units = base::ToUtf16(valueName);
    if (units.empty() || (units[0] >= u'0' && units[0] <= u'9')) {
        return false;
    }
    for (const char16_t unit : units) {
        if (!InputCategories::IsLetterOrDigit(unit)) return false;
    }
    return true;
}

std::string SanitiseEnumValueName(std::string_view valueName) {
    std::u16string units = base::ToUtf16(valueName);
    // Runs before white space is removed, so "pit stop" becomes "Pitstop" but " pit" becomes
    // "pit".
    if (!units.empty() && units[0] >= u'a' && units[0] <= u'z') {
        units[0] = static_cast<char16_t>(units[0] - u'a' + u'A');
    }
    std::u16string kept;
    for (const char16_t unit : units) {
        if (!CodeUnitClasses::IsWhiteSpace(unit)) kept.push_back(unit);
    }
    return base::ToUtf8(kept);
}

// Uses binary units: 1,572,864 bytes are 1.5 megabytes.
double BytesToMegabytes(int64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }
double BytesToKilobytes(int64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

}  // namespace pitlune::Utils
