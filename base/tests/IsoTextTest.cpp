#include "base/DateTime.h"
#include "base/FixedText.h"
#include "base/Guid.h"
#include "base/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The direct layout of ISO text agrees with the general formatter on every kind and fraction.
TEST(IsoText, AgreesWithTheCustomFormat) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> ticks(0, base::DateTime::MaxTicks);
    for (int i = 0; i < 3000; ++i) {
        int64_t t = ticks(random);
        if (i % 3 == 0) t -= t % base::TimeSpan::TicksPerSecond;         // no fraction
        if (i % 3 == 1) t -= t % base::TimeSpan::TicksPerMillisecond;    // trailing zeros
        const auto kind = static_cast<base::DateTimeKind>(i % 3);
        const base::DateTime value(t, kind);
        EXPECT_EQ(value.ToIsoString(), value.ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK")) << t;
    }
    EXPECT_EQ(base::DateTime::MinValue.ToIsoString(), "0001-01-01T00:00:00");
    EXPECT_EQ(base::DateTime::MaxValue.ToIsoString(), "9999-12-31T23:59:59.9999999");
}

TEST(IsoText, StringsWithAndWithoutEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", R"("plain text")"},
        {"a\"b\\c\n", R"("a\"b\\c\n")"},
        {"\x01tail", R"("\u0001tail")"},
        {"Grüße\xe2\x80\xa8!", "\"Grüße\\u2028!\""},
        {"", R"("")"},
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        base::json_detail::AppendString(out, text);
        EXPECT_EQ(out, json) << text;
    }
}

// The writer copies plain text eight bytes a step: a character that needs escaping (or a
// multi-byte sequence) is found at every place in and across those steps, and what follows
// it is copied as before. Each piece is written as the earlier character-by-character
// writer wrote it.
TEST(IsoText, EscapesAtEveryPlaceOfARun) {
    const std::pair<std::string, std::string> pieces[] = {
        {"\"", R"(\")"},        {"\\", R"(\\)"},     {"\n", R"(\n)"},
        {"\t", R"(\t)"},        {"\b", R"(\b)"},       {"\f", R"(\f)"},
        {"\r", R"(\r)"},        {"\x01", R"(\u0001)"}, {"\x1f", R"(\u001f)"},
        {std::string(1, '\0'), R"(\u0000)"},
        {"\x7f", "\x7f"},                                   // DEL is copied
        {" ", " "},               {"~", "~"},              // the edges of the plain range
        {"\xc3\xa9", "\xc3\xa9"},                           // two-byte sequence, copied
        {"\xe2\x82\xac", "\xe2\x82\xac"},                   // three bytes, copied
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},           // four bytes, copied
        {"\xc2\x85", R"(\u0085)"},                        // the line separators, escaped
        {"\xe2\x80\xa8", R"(\u2028)"},
        {"\xe2\x80\xa9", R"(\u2029)"},
        {"\xff", "\xef\xbf\xbd"},                           // malformed: U+FFFD
        {"\xc3", "\xef\xbf\xbd"},                           // cut short before the next byte
    };
    for (const auto& [piece, escaped] : pieces) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after : {0, 1, 7, 8, 9}) {
                const std::string text = std::string(before, 'a') + piece + std::string(after, 'z');
                std::string out = "[";
                base::json_detail::AppendString(out, text);
                EXPECT_EQ(out, "[\"" + std::string(before, 'a') + escaped + std::string(after, 'z') + "\"")
                    << before << " " << after << " " << escaped;
            }
        }
    }
    // Two pieces in one word, and a piece at the end of a long text.
    EXPECT_EQ(base::WriteJson(std::string("ab\"\\cd\n")), R"("ab\"\\cd\n")");
    const std::string longText(20000, 'x');
    EXPECT_EQ(base::WriteJson(longText + "\t"), "\"" + longText + "\\t\"");
    EXPECT_EQ(base::WriteJson(std::vector<std::string>{longText, "", "\x01"}),
              "[\"" + longText + R"(","","\u0001"])");
}

struct OddKeys {
    int32_t Quote = 1;
    int32_t Accent = 2;
    int32_t Plain = 3;
    friend constexpr auto RecordMembers(base::RecordTag<OddKeys>) {
        return base::Fields(base::Field("a\"b", &OddKeys::Quote), base::Field("\xc3\xa9t\xc3\xa9", &OddKeys::Accent),
                            base::Field("plain", &OddKeys::Plain));
    }
};

struct NoMembers {
    friend constexpr auto RecordMembers(base::RecordTag<NoMembers>) { return base::Fields(); }
};

// Member keys are laid out once per record type; keys that need escaping take the general path.
TEST(IsoText, RecordKeysAndSeparators) {
    EXPECT_EQ(base::WriteJson(OddKeys{}), "{\"a\\\"b\":1,\"\xc3\xa9t\xc3\xa9\":2,\"plain\":3}");
    EXPECT_EQ(base::WriteJson(NoMembers{}), "{}");
    EXPECT_EQ(base::WriteJson(std::vector<NoMembers>(2)), "[{},{}]");
    EXPECT_EQ(base::WriteJson(std::vector<int32_t>{}), "[]");
    EXPECT_EQ(base::WriteJson(std::map<std::string, int32_t>{}), "{}");
    EXPECT_EQ(base::WriteJson(std::map<std::string, std::string>{{"k\n", "v\""}, {"x", ""}}), R"({"k\n":"v\"","x":""})");
    EXPECT_EQ(base::WriteJson(std::map<int64_t, bool>{{INT64_MIN, true}, {-1, false}, {INT64_MAX, true}}),
              R"({"-9223372036854775808":true,"-1":false,"9223372036854775807":true})");
    EXPECT_EQ(base::WriteJson(std::map<uint64_t, int32_t>{{UINT64_MAX, 1}}), R"({"18446744073709551615":1})");
    EXPECT_EQ(base::WriteJson(std::vector<int64_t>{INT64_MIN, 0, INT64_MAX}), "[-9223372036854775808,0,9223372036854775807]");
    const base::Guid guid = base::Guid::Parse("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5");
    EXPECT_EQ(base::WriteJson(std::map<base::Guid, base::Guid>{{guid, base::Guid::Empty}}),
              R"({"a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5":"00000000-0000-0000-0000-000000000000"})");
    EXPECT_EQ(base::WriteJson(std::vector<base::Guid>{base::Guid::Parse("ffffffff-ffff-ffff-ffff-ffffffffffff"), guid}),
              R"(["ffffffff-ffff-ffff-ffff-ffffffffffff","a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"])");
    std::mt19937_64 random(11);
    for (int i = 0; i < 1000; ++i) {
        uint8_t bytes[16];
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const base::Guid g = base::Guid::FromByteArray(bytes);
        const std::string text = g.ToString();
        ASSERT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos) << text;
        EXPECT_EQ(base::Guid::Parse(text), g) << text;
        std::string digits = text;
        std::erase(digits, '-');
        EXPECT_EQ(g.ToString('N'), digits);
        EXPECT_EQ(base::WriteJson(g), "\"" + text + "\"");
    }
    // Text written after a writer has ended is appended as before.
    std::string out = "x";
    base::WriteJson(out, std::vector<bool>{true, false});
    base::json_detail::AppendNumber(out, int64_t{-12});
    base::json_detail::AppendString(out, "s");
    EXPECT_EQ(out, R"(x[true,false]-12"s")");
}

// Dates as the earlier layout wrote them: every kind, fractions with and without trailing
// zeros, the ends of the range and of months and leap years.
TEST(IsoText, DatesOfEveryKindAndFraction) {
    using base::DateTime;
    using base::DateTimeKind;
    const int64_t day = base::TimeSpan::TicksPerDay;
    const DateTime noon(2024, 2, 29, 12, 30, 45, DateTimeKind::Utc);
    struct Case {
        DateTime value;
        const char* text;
    };
    const Case cases[] = {
        {noon, "2024-02-29T12:30:45Z"},
        {DateTime(noon.Ticks() + 1, DateTimeKind::Utc), "2024-02-29T12:30:45.0000001Z"},
        {DateTime(noon.Ticks() + 1'000'000, DateTimeKind::Utc), "2024-02-29T12:30:45.1Z"},
        {DateTime(noon.Ticks() + 1'234'500, DateTimeKind::Utc), "2024-02-29T12:30:45.12345Z"},
        {DateTime(noon.Ticks() + 9'999'999, DateTimeKind::Unspecified), "2024-02-29T12:30:45.9999999"},
        {DateTime(noon.Ticks() + 100, DateTimeKind::Unspecified), "2024-02-29T12:30:45.00001"},
        {DateTime(2000, 2, 29), "2000-02-29T00:00:00"},
        {DateTime(1900, 3, 1), "1900-03-01T00:00:00"},
        {DateTime(1900, 2, 28, 23, 59, 59), "1900-02-28T23:59:59"},
        {DateTime(1600, 12, 31, DateTimeKind::Utc), "1600-12-31T00:00:00Z"},
        {DateTime(2023, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc), "2023-12-31T23:59:59.999Z"},
        {DateTime(1970, 1, 1, DateTimeKind::Utc), "1970-01-01T00:00:00Z"},
        {DateTime(day - 1, DateTimeKind::Utc), "0001-01-01T23:59:59.9999999Z"},
        {DateTime::MinValue, "0001-01-01T00:00:00"},
        {DateTime::MaxValue, "9999-12-31T23:59:59.9999999"},
        {DateTime(DateTime::MaxTicks, DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        std::string out = "x";
        c.value.AppendIsoString(out);
        EXPECT_EQ(out, std::string("x") + c.text);
        EXPECT_EQ(base::WriteJson(std::map<DateTime, DateTime>{{c.value, c.value}}),
                  std::string("{\"") + c.text + "\":\"" + c.text + "\"}");
    }
    // Local values carry the zone's offset: east, west and by half hours.
    const std::pair<const char*, const char*> zones[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-01-15T13:00:00.5+01:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-01-15T07:00:00.5-05:00"},
        {"<+0545>-5:45", "2024-01-15T17:45:00.5+05:45"},
        {"<-0330>3:30", "2024-01-15T08:30:00.5-03:30"},
        {"UTC", "2024-01-15T12:00:00.5+00:00"},
    };
    const DateTime utc(2024, 1, 15, 12, 0, 0, 500, DateTimeKind::Utc);
    for (const auto& [zone, text] : zones) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(utc.ToLocalTime().ToIsoString(), text) << zone;
        EXPECT_EQ(base::WriteJson(utc.ToLocalTime()), std::string("\"") + text + "\"") << zone;
    }
    setenv("TZ", "UTC", 1);
    tzset();
    // The calendar against the date parts: every day of the first two 400-year cycles (every
    // place in a cycle, from either side of a cycle's start) and of the last one.
    constexpr int64_t kCycle = 146'097;
    const int64_t lastDay = DateTime::MaxTicks / day;
    for (int64_t n = 0; n <= lastDay; n = n == 2 * kCycle ? lastDay - kCycle : n + 1) {
        const DateTime date(n * day);
        char expected[11];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
        char text[base::kMaxIsoTextSize];
        const std::size_t size = base::WriteIsoText(date, text);
        if (std::string_view(text, size).substr(0, 10) != expected) {
            ADD_FAILURE() << "day " << n << ": " << std::string_view(text, size) << " against " << expected;
            break;
        }
    }
}

}  // namespace
