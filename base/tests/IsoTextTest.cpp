#include "base/DateTime.h"
#include "base/JsonWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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

}  // namespace
