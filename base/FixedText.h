#pragma once
// The text forms of GUIDs and dates written into a caller's fixed buffer, for writers that
// append them with their quotes and separators in one step (the JSON writer, which saves
// and design data go through). Guid::AppendText and DateTime::AppendIsoString append the
// same text.

#include <cstddef>

namespace base {

class DateTime;
class Guid;

// The 'D' form: 8-4-4-4-12 lower-case hex digits.
inline constexpr std::size_t kGuidTextSize = 36;
void WriteGuidText(const Guid& guid, char* out);

// The ISO text of DateTime::ToIsoString; at most "9999-12-31T23:59:59.9999999+hh:mm".
inline constexpr std::size_t kMaxIsoTextSize = 33;
// Returns the number of characters written.
std::size_t WriteIsoText(const DateTime& value, char* out);

}  // namespace base
