#pragma once
// Dates and times as the backend and stored files carry them: 100-nanosecond ticks since
// 0001-01-01 00:00, from 0001-01-01 to 9999-12-31 23:59:59.9999999, with a kind that says
// whether the value is UTC, local time or unspecified. Comparisons and differences look at
// the ticks only, whatever the kind. Local time is the operating system's time zone.

#include "base/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek : int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    static const DateTime MinValue;
    static const DateTime MaxValue;
    static const DateTime UnixEpoch;  // 1970-01-01 00:00 UTC

    constexpr DateTime() = default;
    // Ticks outside [0, MaxTicks] fail with an ArgumentOutOfRangeException.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // A date that does not exist fails with an ArgumentOutOfRangeException.
    DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime UtcNow();
    static DateTime Now();
    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);

    // Unix times, counted from 1970-01-01 UTC; out of range fails with an ArgumentOutOfRangeException.
    static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
    static DateTime FromUnixTimeSeconds(int64_t seconds);
    // Local and unspecified values are taken as local time; the result is rounded down.
    int64_t ToUnixTimeMilliseconds() const;
    int64_t ToUnixTimeSeconds() const;

    // ISO 8601 text: "yyyy-MM-dd", optionally followed by "T" (or a blank) and "HH:mm",
    // ":ss" and a fraction; then "Z" (a UTC value), an offset "+hh:mm" (converted to local
    // time, so a stamp the backend sends reads as the same instant) or nothing (unspecified kind).
    // Fails with a FormatException.
    static DateTime ParseIso(std::string_view text);
    static std::optional<DateTime> TryParseIso(std::string_view text);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t DayOfYear() const;
    base::DayOfWeek DayOfWeek() const;
    int32_t Hour() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerHour % 24); }
    int32_t Minute() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMinute % 60); }
    int32_t Second() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerSecond % 60); }
    int32_t Millisecond() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMillisecond % 1000); }
    DateTime Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::TicksPerDay, m_kind); }
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::TicksPerDay); }

    DateTime ToUniversalTime() const;  // unspecified values are taken as local
    DateTime ToLocalTime() const;      // unspecified values are taken as UTC
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.m_ticks, kind); }
    // The offset of local time from UTC that applies to this value (zero for a UTC value).
    TimeSpan UtcOffset() const;

    // Results outside the range fail with an ArgumentOutOfRangeException. The fractional
    // forms round to the nearest millisecond, halves away from zero.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the length of the target month (January 31 + 1 month is February 28 or 29).
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    friend bool operator==(DateTime a, DateTime b) { return a.m_ticks == b.m_ticks; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.m_ticks <=> b.m_ticks; }

    // "yyyy-MM-ddTHH:mm:ss", a fraction of the second without trailing zeros when it is not
    // zero, then "Z" for UTC, the offset "+hh:mm" for local time, nothing for unspecified.
    std::string ToIsoString() const;
    // Appends the same text, without a temporary string.
    void AppendIsoString(std::string& out) const;
    // The invariant culture's general form "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // A standard ("o", "s", "u", "G", "d", ...) or custom ("yyyy-MM-dd HH:mm:ss.fff zzz")
    // format in the invariant culture; an invalid format fails with a FormatException.
    std::string ToString(std::string_view format) const;

private:
    constexpr DateTime(int64_t ticks, DateTimeKind kind, int) : m_ticks(ticks), m_kind(kind) {}

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

inline constexpr DateTime DateTime::MinValue{0, DateTimeKind::Unspecified, 0};
inline constexpr DateTime DateTime::MaxValue{MaxTicks, DateTimeKind::Unspecified, 0};
inline constexpr DateTime DateTime::UnixEpoch{621'355'968'000'000'000, DateTimeKind::Utc, 0};

}  // namespace base
