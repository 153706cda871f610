/*
 * Checks base::TimeSpan and base::DateTime with GoogleTest: construction, arithmetic, limits, text
 * formatting, ISO parsing, Unix times and time zone conversion. Typical tests walk a local table
 * of inputs and expected results in one loop, then assert the edge cases and the exception type
 * for bad input. Both types count in ticks, 10,000 to a millisecond, and many expectations are
 * exact tick counts. The tests share one constant date and the process-wide TZ setting, which the
 * zone-dependent tests set for themselves before converting anything.
 */
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using base::DateTime;
using base::DateTimeKind;
using base::TimeSpan;

// Expected texts, tick counts and Unix times in several tests are written out for exactly this
// moment, so changing it means changing those literals too. It falls on a whole millisecond, which
// lets a test add 4567 ticks and get the fraction .1234567.
const DateTime kLeapDay(2024, 2, 29, 12, 30, 45, 123, DateTimeKind::Utc);

// The factories taking a double round to the nearest millisecond, not to the nearest tick. For
// example 83.4567 s is 83456.7 ms, which becomes 83457 ms or 834,570,000 ticks, while 0.0004 s is
// 0.4 ms and becomes zero.
TEST(TimeSpan, FractionalUnitsRoundToWholeMilliseconds) {
    struct Case {
        TimeSpan span;
        int64_t ticks;
    };
    const Case cases[] = {
        {TimeSpan::FromSeconds(83.4567), 834'570'000},
        {TimeSpan::FromSeconds(0.0004), 0},
        {TimeSpan::FromMilliseconds(1.5), 20'000},
        {TimeSpan::FromMilliseconds(-1.5), -20'000},  // halves away from zero
        {TimeSpan::FromMinutes(1.25), 750'000'000},
        {TimeSpan::FromHours(-2), -72'000'000'000},
        {TimeSpan::FromDays(0.5), 432'000'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.span.Ticks(), c.ticks);
    // NaN is reported as a bad argument, whereas values too large for the tick count, infinity
    // included, are reported as overflow.
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), base::ArgumentException);
    EXPECT_THROW(TimeSpan::FromSeconds(1e300), base::OverflowException);
    EXPECT_THROW(TimeSpan::FromDays(-std::numeric_limits<double>::infinity()), base::OverflowException);
}

TEST(TimeSpan, ComponentsTotalsAndChecks) {
    const TimeSpan span(1, 2, 3, 4, 500);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 500);
    // One day and two hours give 26 hours; 3 minutes and 4.5 seconds add the fractions. Totals
    // cover the whole span, unlike Hours(), which is only the part left after full days.
    EXPECT_DOUBLE_EQ(span.TotalHours(), 26.0 + 3.0 / 60 + 4.5 / 3600);
    // Components carry the sign of the span: minus 90 minutes splits into -1 hour and -30 minutes.
    EXPECT_EQ(TimeSpan(-1, -30, 0).Minutes(), -30);
    // 90 s minus 120 s is -30 s, and Duration() drops the sign.
    EXPECT_EQ((TimeSpan(0, 0, 90) - TimeSpan(0, 2, 0)).Duration(), TimeSpan(0, 0, 30));
    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), base::OverflowException);
    EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), base::OverflowException);
    // The negative range reaches one tick further than the positive one, so the smallest span has
    // no positive counterpart and both Duration() and negation must throw.
    EXPECT_THROW(TimeSpan::MinValue.Duration(), base::OverflowException);
    EXPECT_THROW(-TimeSpan::MinValue, base::OverflowException);
}

TEST(TimeSpan, TextForms) {
    struct Case {
        TimeSpan span;
        const char* format;
        const char* text;
    };
    // The 500 ms fraction shows how the formats differ: "c" and "G" print all seven digits, "g"
    // and F specifiers drop trailing zeros. With no fraction at all, a quoted dot before FFF still
    // stays, giving "4.".
    const TimeSpan withFraction(1, 2, 3, 4, 500);
    const Case cases[] = {
        {withFraction, "c", "1.02:03:04.5000000"},
        {withFraction, "g", "1:2:03:04.5"},
        {withFraction, "G", "1:02:03:04.5000000"},
        {TimeSpan(0, 0, -1), "c", "-00:00:01"},
        {TimeSpan::Zero, "", "00:00:00"},
        {TimeSpan::MinValue, "c", "-10675199.02:48:05.4775808"},
        {TimeSpan::FromSeconds(83.4567), "mm'.'ss':'fff", "01.23:457"},
        {TimeSpan::FromSeconds(23.4567), "ss'.'fff", "23.457"},
        {TimeSpan::FromSeconds(-23.4567), "ss'.'fff", "23.457"},  // custom patterns show no sign
        {withFraction, "dd\\.hh\\:mm", "01.02:03"},
        {withFraction, "%d", "1"},
        {withFraction, "s\\.FFF", "4.5"},
        {TimeSpan(0, 0, 4), "s'.'FFF", "4."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.span.ToString(c.format), c.text) << c.format;
    EXPECT_EQ(withFraction.ToString(), "1.02:03:04.5000000");
    // Separators in custom span patterns must be quoted or escaped, so a bare colon is rejected
    // here although date patterns accept it. The rest are an overlong specifier, an unknown single
    // letter, too many fraction digits, an unclosed quote and a backslash with nothing after it.
    for (const char* bad : {"hh:mm", "hhh", "x", "fffffffff", "'open", "\\"}) {
        EXPECT_THROW(withFraction.ToString(bad), base::FormatException) << bad;
    }
}

// Years count as 365 days and leftover months as 30, with twelve months first folded into a year:
// P14M is 365 + 2 * 30 = 425 days, not 14 * 30 = 420. Digits beyond the seventh in a fraction are
// cut off, so 1.123456789 s gives 11,234,567 ticks.
TEST(TimeSpan, IsoDurations) {
    struct Case {
        const char* text;
        TimeSpan span;
    };
    const Case cases[] = {
        {"P1DT2H30M", TimeSpan(1, 2, 30, 0)},
        {"PT0.5S", TimeSpan::FromMilliseconds(500)},
        {"PT1.123456789S", TimeSpan(11'234'567)},
        {"-P1Y2M", TimeSpan(-425, 0, 0, 0)},
        {"P14M", TimeSpan(425, 0, 0, 0)},
        {" P1D ", TimeSpan(1, 0, 0, 0)},
        {"PT36H", TimeSpan(1, 12, 0, 0)},
        {"P10675199DT2H48M5.4775807S", TimeSpan::MaxValue},
        {"-P10675199DT2H48M5.4775808S", TimeSpan::MinValue},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeSpan::ParseIsoDuration(c.text), c.span) << c.text;
    // Units must come in descending order, with time units only after T and at least one unit
    // after it. Days take no fraction, and a sign may stand only before the P.
    for (const char* bad : {"", "P", "PT", "1D", "P1H", "PT1D", "P1M1Y", "P1.5D", "PT1.S", "P1DT", "P-1D", "P1D2"}) {
        EXPECT_THROW(TimeSpan::ParseIsoDuration(bad), base::FormatException) << bad;
    }
    // The same digits with a leading minus are accepted as the minimum, so the range check has to
    // take the sign into account. Well-formed text that is too large is overflow, not a format
    // error.
    EXPECT_THROW(TimeSpan::ParseIsoDuration("P10675199DT2H48M5.4775808S"), base::OverflowException);
}

// Day 60 tells the leap rules apart: it is March 1 in 1900 (31 + 28 + 1) but February 29 in 2000
// (31 + 29).
TEST(DateTime, CalendarFields) {
    struct Case {
        int32_t year, month, day;
        base::DayOfWeek weekday;
        int32_t dayOfYear;
    };
    const Case cases[] = {
        {1, 1, 1, base::DayOfWeek::Monday, 1},
        {1900, 3, 1, base::DayOfWeek::Thursday, 60},
        {2000, 2, 29, base::DayOfWeek::Tuesday, 60},
        {2024, 12, 31, base::DayOfWeek::Tuesday, 366},
        {9999, 12, 31, base::DayOfWeek::Friday, 365},
    };
    for (const auto& c : cases) {
        const DateTime date(c.year, c.month, c.day);
        EXPECT_EQ(date.Year(), c.year);
        EXPECT_EQ(date.Month(), c.month);
        EXPECT_EQ(date.Day(), c.day);
        EXPECT_EQ(date.DayOfWeek(), c.weekday) << c.year;
        EXPECT_EQ(date.DayOfYear(), c.dayOfYear) << c.year;
    }
    EXPECT_EQ(kLeapDay.Ticks(), 638'448'066'451'230'000);
    EXPECT_EQ(kLeapDay.Millisecond(), 123);
    EXPECT_EQ(kLeapDay.TimeOfDay(), TimeSpan(0, 12, 30, 45, 123));
    // The last millisecond of year 9999 plus 9,999 ticks is the final representable tick; one more
    // is out of range.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999), DateTime::MaxValue);
    EXPECT_THROW(DateTime(2023, 2, 29), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(0, 1, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 13, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), base::ArgumentOutOfRangeException);
}

TEST(DateTime, UnixTimes) {
    EXPECT_EQ(kLeapDay.ToUnixTimeMilliseconds(), 1'709'209'845'123);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(1'709'209'845'123), kLeapDay);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(0), DateTime::UnixEpoch);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(0).Kind(), DateTimeKind::Utc);
    // Before the epoch the count is rounded down, not toward zero.
    const DateTime justBefore(DateTime::UnixEpoch.Ticks() - 1, DateTimeKind::Utc);
    // One tick before the epoch is -0.0001 ms, which truncation would turn into 0.
    EXPECT_EQ(justBefore.ToUnixTimeMilliseconds(), -1);
    EXPECT_EQ(justBefore.ToUnixTimeSeconds(), -1);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).ToIsoString(), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(253'402'300'799).ToIsoString(), "9999-12-31T23:59:59Z");
    // This is one millisecond past the end of year 9999, and the next value is one millisecond
    // before the start of year 1.
    EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(253'402'300'800'000), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(-62'135'596'800'001), base::ArgumentOutOfRangeException);
    const DateTime now = DateTime::UtcNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    EXPECT_GT(now.Year(), 2020);
}

TEST(DateTime, Arithmetic) {
    struct Case {
        DateTime result;
        DateTime expected;
    };
    // Month steps keep the day where possible and otherwise use the last day of the target month,
    // so January 31 plus one month is February 29 in 2024. Fractional amounts round to
    // milliseconds: 0.0005 s adds 1 ms, 0.0004 s adds nothing.
    const DateTime jan31(2024, 1, 31, 8, 0, 0);
    const Case cases[] = {
        {jan31.AddMonths(1), DateTime(2024, 2, 29, 8, 0, 0)},
        {DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29)},
        {DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28)},
        {DateTime(2024, 1, 15).AddMonths(-13), DateTime(2022, 12, 15)},
        {jan31.AddDays(1.5), DateTime(2024, 2, 1, 20, 0, 0)},
        {jan31.AddSeconds(0.0005), DateTime(jan31.Ticks() + TimeSpan::TicksPerMillisecond)},
        {jan31.AddSeconds(0.0004), jan31},
        {jan31 - TimeSpan(1, 0, 0, 0), DateTime(2024, 1, 30, 8, 0, 0)},
    };
    // Comparing ISO text also covers the kind, since the suffix depends on it, and makes failures
    // readable.
    for (const auto& c : cases) EXPECT_EQ(c.result.ToIsoString(), c.expected.ToIsoString());
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
    EXPECT_EQ(kLeapDay.AddHours(1).Kind(), DateTimeKind::Utc);
    EXPECT_THROW(DateTime::MaxValue.AddTicks(1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue - TimeSpan(1), base::ArgumentOutOfRangeException);
    // Date arithmetic reports NaN and oversized amounts as out of range, unlike the TimeSpan
    // factories, which distinguish bad arguments from overflow.
    EXPECT_THROW(DateTime::MinValue.AddDays(std::nan("")), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddDays(1e20), base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(jan31.AddMonths(120001), base::ArgumentOutOfRangeException);
}

TEST(DateTime, IsoTextRoundTrips) {
    struct Case {
        DateTime value;
        const char* text;
    };
    const Case cases[] = {
        {kLeapDay, "2024-02-29T12:30:45.123Z"},
        {DateTime(2024, 2, 29, 12, 30, 45, DateTimeKind::Utc), "2024-02-29T12:30:45Z"},
        {DateTime(kLeapDay.Ticks() + 4567, DateTimeKind::Utc), "2024-02-29T12:30:45.1234567Z"},
        {DateTime(2024, 2, 29, 0, 0, 0, 500), "2024-02-29T00:00:00.5"},
        {DateTime::MinValue, "0001-01-01T00:00:00"},
    };
    // The shortest fraction is written, and the suffix is Z for UTC and absent for unspecified
    // values. That suffix is what lets parsing restore the kind, which is checked separately from
    // the value.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        const DateTime back = DateTime::ParseIso(c.text);
        EXPECT_EQ(back, c.value) << c.text;
        EXPECT_EQ(back.Kind(), c.value.Kind()) << c.text;
    }
}

TEST(DateTime, IsoTextParsing) {
    struct Case {
        const char* text;
        const char* utcText;  // after conversion to UTC (unspecified input is local, which is UTC here)
    };
    const Case cases[] = {
        {"2024-02-29", "2024-02-29T00:00:00Z"},
        {"2024-02-29 12:30", "2024-02-29T12:30:00Z"},
        {"2024-02-29T12:30:45.12345678Z", "2024-02-29T12:30:45.1234568Z"},
        {"2024-02-29T12:30:45+02:00", "2024-02-29T10:30:45Z"},
        {"2024-02-29T12:30:45-0130", "2024-02-29T14:00:45Z"},
        {"2024-02-29T01:00:00+05", "2024-02-28T20:00:00Z"},
    };
    // Texts without an offset are converted through the system zone, so it must be fixed before
    // the loop; tzset() makes the C library reread TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    for (const auto& c : cases) EXPECT_EQ(DateTime::ParseIso(c.text).ToUniversalTime().ToIsoString(), c.utcText) << c.text;
    // Text with a numeric offset is converted to the system zone and marked Local; the offset
    // itself is not kept.
    EXPECT_EQ(DateTime::ParseIso("2024-02-29T12:30:45+02:00").Kind(), DateTimeKind::Local);
    // Impossible dates and results outside the calendar are format errors here too: midnight on
    // the first day of year 1 at +01:00 would fall an hour before the minimum in UTC.
    for (const char* bad : {"", "2024-02-30", "2024-2-29", "24-02-29", "2024-02-29T25:00", "2024-02-29T12",
                            "2024-02-29T12:30:45.", "2024-02-29T12:30:45+15:00", "2024-02-29T12:30:45Zx",
                            "0001-01-01T00:00:00+01:00", "garbage"}) {
        EXPECT_FALSE(DateTime::TryParseIso(bad)) << bad;
        EXPECT_THROW(DateTime::ParseIso(bad), base::FormatException) << bad;
    }
}

// A single character selects a standard format, so "d" prints the whole date; "%d" makes it a
// custom pattern that prints just the day. Hence "%K" works while "K" alone is rejected below.
TEST(DateTime, FormatPatterns) {
    struct Case {
        DateTime value;
        const char* format;
        const char* text;
    };
    // Five past midnight exercises the 12-hour clock, where hour 0 prints as 12. The unquoted dot
    // before FFF vanishes with an empty fraction: "ss.FFF" gives "09.12" here but "00" at midnight
    // exactly.
    const DateTime morning(2005, 3, 7, 0, 5, 9, 120, DateTimeKind::Utc);
    const Case cases[] = {
        {kLeapDay, "G", "02/29/2024 12:30:45"},
        {kLeapDay, "", "02/29/2024 12:30:45"},
        {kLeapDay, "MM/dd/yy H:mm:ss zzz", "02/29/24 12:30:45 +00:00"},
        {kLeapDay, "o", "2024-02-29T12:30:45.1230000Z"},
        {kLeapDay, "s", "2024-02-29T12:30:45"},
        {kLeapDay, "u", "2024-02-29 12:30:45Z"},
        {kLeapDay, "R", "Thu, 29 Feb 2024 12:30:45 GMT"},
        {kLeapDay, "D", "Thursday, 29 February 2024"},
        {kLeapDay, "d", "02/29/2024"},
        {kLeapDay, "t", "12:30"},
        {kLeapDay, "hh:mm tt", "12:30 PM"},
        {morning, "h:mm t", "12:05 A"},
        {morning, "dddd, MMMM d yyyy", "Monday, March 7 2005"},
        {morning, "ddd MMM y yy yyy yyyyy", "Mon Mar 5 05 2005 02005"},
        {morning, "HH:mm:ss.fff", "00:05:09.120"},
        {morning, "ss.FFF", "09.12"},
        {DateTime(2005, 3, 7), "ss.FFF", "00"},
        {morning, "%d", "7"},
        {morning, "'day' \\d: d", "day d: 7"},
        {morning, "z zz", "+0 +00"},
        {DateTime(2005, 3, 7), "%K", ""},
        {kLeapDay, "%K", "Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
    EXPECT_EQ(kLeapDay.ToString(), "02/29/2024 12:30:45");
    for (const char* bad : {"x", "K", "fffffffff", "'open", "\\", "%"}) {
        EXPECT_THROW(kLeapDay.ToString(bad), base::FormatException) << bad;
    }
}

TEST(DateTime, LocalTimeFollowsTheSystemZone) {
    // A zone one hour east of UTC with summer time from the last Sunday of March.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Must run before the first conversion so that the new rules apply: noon UTC becomes 13:00 in
    // January and 14:00 in July.
    tzset();
    const DateTime winter(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    const DateTime summer(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(winter.ToLocalTime().ToIsoString(), "2024-01-15T13:00:00+01:00");
    EXPECT_EQ(summer.ToLocalTime().ToIsoString(), "2024-07-15T14:00:00+02:00");
    EXPECT_EQ(summer.ToLocalTime().ToUniversalTime(), summer);
    EXPECT_EQ(summer.ToLocalTime().ToString("zzz z"), "+02:00 +2");
    // Unspecified values count as local for UTC conversions and Unix times.
    const DateTime wall(2024, 7, 15, 14, 0, 0);
    EXPECT_EQ(wall.ToUniversalTime(), summer);
    EXPECT_EQ(wall.ToUnixTimeMilliseconds(), summer.ToUnixTimeMilliseconds());
    EXPECT_EQ(DateTime::ParseIso("2024-07-15T12:00:00+00:00").ToIsoString(), "2024-07-15T14:00:00+02:00");
    EXPECT_EQ(DateTime::MaxValue.ToLocalTime().Ticks(), DateTime::MaxTicks);  // clamped, not out of range
    // The zone belongs to the whole process, so UTC is set again for whatever runs next.
    setenv("TZ", "UTC", 1);
    tzset();
}

}  // namespace
