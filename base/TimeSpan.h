#pragma once
// Durations in 100-nanosecond ticks, as the backend and stored files count them. Conversions
// from fractional units round to the nearest whole millisecond (halves away from zero), so
// durations built from seconds match the race server's; arithmetic that leaves the 64-bit range fails with
// an OverflowException instead of wrapping.

#include <cstdint>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    static const TimeSpan Zero;
    static const TimeSpan MinValue;
    static const TimeSpan MaxValue;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}
    // Components may be of any sign; a total beyond the range fails with an ArgumentOutOfRangeException.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    // NaN fails with an ArgumentException; a result beyond the range with an OverflowException.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);

    // The duration form of ISO 8601 used by XML schemas: an optional "-", then "P", then
    // years, months and days, then "T" with hours, minutes and seconds (the seconds may have
    // a fraction); a year counts 365 days and a month 30. Fails with a FormatException.
    static TimeSpan ParseIsoDuration(std::string_view text);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr int32_t Days() const { return static_cast<int32_t>(m_ticks / TicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>(m_ticks / TicksPerHour % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>(m_ticks / TicksPerMinute % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>(m_ticks / TicksPerSecond % 60); }
    constexpr int32_t Milliseconds() const { return static_cast<int32_t>(m_ticks / TicksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(m_ticks) / static_cast<double>(TicksPerDay); }
    double TotalHours() const { return static_cast<double>(m_ticks) / static_cast<double>(TicksPerHour); }
    double TotalMinutes() const { return static_cast<double>(m_ticks) / static_cast<double>(TicksPerMinute); }
    double TotalSeconds() const { return static_cast<double>(m_ticks) / static_cast<double>(TicksPerSecond); }
    double TotalMilliseconds() const;

    // The absolute value; the minimum value has none and fails with an OverflowException.
    TimeSpan Duration() const;
    TimeSpan Negate() const;

    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

    // "[-][d.]hh:mm:ss[.fffffff]", the constant form stored files and the backend use.
    std::string ToString() const;
    // A standard ("c", "g", "G") or custom ("mm':'ss'.'fff", "hh\\:mm") format; an invalid
    // format fails with a FormatException.
    std::string ToString(std::string_view format) const;

private:
    int64_t m_ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};

}  // namespace base
