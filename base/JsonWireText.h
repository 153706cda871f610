#pragma once
// The wire text forms of identifiers and dates (see base/JsonWire.h). They differ from the
// design-data forms of Guid and DateTime on purpose: the backend and the client's caches
// rely on exactly these shapes.

#include "base/DateTime.h"
#include "base/Guid.h"

#include <optional>
#include <string>
#include <string_view>

namespace base {

// 32 hexadecimal digits, or 36 characters 8-4-4-4-12 joined by hyphens; either letter case.
std::optional<Guid> ParseWireGuid(std::string_view text);

// "yyyy", "yyyy-MM", "yyyy-MM-dd", or a date, 'T' and "HH:mm:ss", optionally '.' and one to
// seven fraction digits, optionally 'Z' (a UTC value) or a signed "hh:mm" offset (the value
// is converted to local time); without either the value is unspecified.
std::optional<DateTime> ParseWireDateTime(std::string_view text);

// The form the backend sends nearly every date in, "yyyy-MM-ddTHH:mm:ssZ", read from the 20
// bytes at `text`: the value ParseWireDateTime gives them, or nullopt when they are not a valid
// date and time of that form (ParseWireDateTime then decides what they are). The readers use it
// on the bytes as sent, where the text needs no measuring.
std::optional<DateTime> ParseWireUtcSeconds(const char* text);

// "yyyy-MM-ddTHH:mm:ss", then '.' and exactly seven fraction digits only when the value has
// a sub-second part, then 'Z' for UTC, the local offset "+hh:mm" for local, nothing for
// unspecified. No quotes.
void AppendWireDateTime(std::string& out, DateTime value);
std::string WireDateTimeText(DateTime value);

}  // namespace base
