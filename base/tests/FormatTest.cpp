/*
 * Checks the text produced by a composite formatter with numbered items of the form index, width
 * and format. Most tests build a table of finished strings and pass it to one helper that compares
 * each with its expected text, while malformed formats are checked by the exception they raise.
 * The cases run from standard numeric formats through custom patterns and brace syntax to other
 * value types, and also cover appending to an existing buffer.
 */
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/FormatTo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace fixture {
enum class Weather : int32_t { Sunny = 0, Rain = 4 };
// Being in the enum's own namespace, this can be found by argument-dependent lookup from a
// template elsewhere. It is what makes "{0}" print Rain, while D and X still print the number.
inline std::string_view ToString(Weather w) { return w == Weather::Sunny ? "Sunny" : "Rain"; }
// With no ToString, the default text is the number 7, and the one-byte underlying type makes x
// print two digits.
enum class Plain : uint8_t { A = 7 };
struct Lap {
    int number = 3;
    std::string ToString() const { return "Lap " + std::to_string(number); }
};
}  // namespace fixture

namespace {

struct Case {
    // Held as std::string, so that comparing it with the expected literal compares characters and
    // not pointers.
    std::string text;
    const char* expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    // A failure is reported at this line for every table, so the two printed texts are what
    // identify the case.
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(Format, FixedPercentAndGroupedNumbers) {
    // The double nearest 2.675 lies slightly below it and would round directly to 2.67; taking 15
    // digits first restores 2.675, which then gives 2.68. P multiplies by 100 before rounding, so
    // -0.125 becomes -12.5 and then -13. The currency literals are split after \xA4 because a hex
    // escape would otherwise swallow the digit that follows.
    ExpectAll({
        {base::Format("{0:F1} s", 12.345f), "12.3 s"},
        {base::Format("{0:F}", 1.0), "1.00"},
        {base::Format("{0:F0}|{1:F0}", 2.5, -2.5), "3|-3"},  // halves away from zero
        {base::Format("{0:F2}", 2.675), "2.68"},            // rounded to 15 digits first
        {base::Format("{0:F1}", 0.05f), "0.1"},
        {base::Format("{0:F2}", -0.001), "0.00"},           // a value that rounds to zero has no sign
        {base::Format("{0:F3}", 7), "7.000"},
        {base::Format("{0:P1}", 0.1234), "12.3 %"},
        {base::Format("{0:P}", 0.5f), "50.00 %"},
        {base::Format("{0:P0}", -0.125), "-13 %"},
        {base::Format("{0:P1}", 12.345), "1,234.5 %"},
        {base::Format("{0:N0}", 1234567), "1,234,567"},
        {base::Format("{0:N3}", -1234.5678), "-1,234.568"},
        {base::Format("{0:N1}/{1:N1}", 0.05, 999.96), "0.1/1,000.0"},
        {base::Format("{0:C}|{1:C0}", 1234.5, -1), "\xC2\xA4" "1,234.50|(\xC2\xA4" "1)"},
        {base::Format("{0:E2}|{1:e}", 1234.5678, -0.00012345), "1.23E+003|-1.234500e-004"},
    });
}

TEST(Format, GeneralAndDefaultTexts) {
    // By default a float shows up to 7 significant digits and a double up to 15, so 0.1 + 0.2
    // prints as 0.3. A number with more integer digits than that switches to an exponent:
    // 1234567.0f stays plain but 12345678.0f does not. R adds digits only when needed to recover
    // the value, so 0.1f stays short while a third takes nine.
    ExpectAll({
        {base::Format("{0}", 0.1f), "0.1"},
        {base::Format("{0}", 1.0f / 3.0f), "0.3333333"},
        {base::Format("{0}", 0.1 + 0.2), "0.3"},
        {base::Format("{0}", 12345678.0f), "1.234568E+07"},
        {base::Format("{0}", 1234567.0f), "1234567"},
        {base::Format("{0}", 1e-5), "1E-05"},
        {base::Format("{0}", 0.0001), "0.0001"},
        {base::Format("{0}", 1e15), "1E+15"},
        {base::Format("{0}", 123456789012345.0), "123456789012345"},
        {base::Format("{0}", -0.0), "0"},
        {base::Format("{0}|{1}|{2}", std::nan(""), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<double>::infinity()), "NaN|Infinity|-Infinity"},
        {base::Format("{0:F2}", std::numeric_limits<double>::infinity()), "Infinity"},
        {base::Format("{0:G7}", 3.14159265358979), "3.141593"},
        {base::Format("{0:G3}", 1234.5), "1.23E+03"},
        {base::Format("{0:G9}", 0.1f), "0.100000001"},
        {base::Format("{0:g2}", 0.000012), "1.2e-05"},
        {base::Format("{0:G3}", 123456), "1.23E+05"},
        {base::Format("{0:R}|{1:R}", 0.1f, 1.0f / 3.0f), "0.1|0.333333343"},
        {base::Format("{0:R}", 0.1 + 0.2), "0.30000000000000004"},
        {base::Format("{0}|{1}", true, false), "True|False"},
        {base::Format("{0}|{1}", INT64_MIN, UINT64_MAX), "-9223372036854775808|18446744073709551615"},
    });
}

TEST(Format, IntegerDigitsAndHex) {
    // The precision is a minimum digit count that excludes the sign, so -5 with D3 gives -005. X
    // prints the two's complement bits at the argument's own width, which is why -1 gives FF as
    // int8_t and eight digits as int.
    ExpectAll({
        {base::Format("{0:D2}|{1:D3}|{2:D}", 5, -5, 123), "05|-005|123"},
        {base::Format("AI_{0:D2}", 12), "AI_12"},
        {base::Format("#{0:X2}{1:X2}{2:X2}", 255, 0, uint8_t{171}), "#FF00AB"},
        {base::Format("{0:X}|{1:x4}", -1, 255), "FFFFFFFF|00ff"},
        {base::Format("{0:X}|{1:X}", int8_t{-1}, int64_t{-2}), "FF|FFFFFFFFFFFFFFFE"},
    });
    // D and X accept only integers, R refuses them, and Q is no known format letter.
    EXPECT_THROW(base::Format("{0:D2}", 1.5), base::FormatException);
    EXPECT_THROW(base::Format("{0:X}", 1.5f), base::FormatException);
    EXPECT_THROW(base::Format("{0:R}", 1), base::FormatException);
    EXPECT_THROW(base::Format("{0:Q}", 1), base::FormatException);
}

TEST(Format, CustomPatterns) {
    // Sections separated by semicolons serve positive, negative and zero values; with only two,
    // zero uses the first, and since # prints no digit for zero, "+#" leaves just "+". A comma
    // between digit places groups thousands, but one after the last place divides by 1000, so
    // 1234567 with "0," gives 1234.567 and then 1235. The percent and per mille signs scale by 100
    // and 1000.
    ExpectAll({
        {base::Format("{0:0.00}", 3.14159), "3.14"},
        {base::Format("{0: 0.00}", 0.5f), " 0.50"},
        {base::Format("{0:+0.00;-0.00;0.00}", 1.5), "+1.50"},
        {base::Format("{0:+0.00;-0.00;0.00}", -1.5f), "-1.50"},
        {base::Format("{0:+0.00;-0.00;0.00}", 0), "0.00"},
        {base::Format("{0:+0.00;-0.00;0.00}", -0.001), "0.00"},  // rounds to zero: the zero section
        {base::Format("{0:+#;-#}|{1:+#;-#}|{2:+#;-#}", 5, -3, 0), "+5|-3|+"},
        {base::Format("{0:0.00;;zero}", -2), "-2.00"},  // an empty section falls back to the first
        {base::Format("{0:0,0}|{1:#,##0}|{2:0,}", 1234567, 0, 1234567), "1,234,567|0|1235"},
        {base::Format("{0:00}:{1:00}", 7, 125), "07:125"},
        {base::Format("{0:0.##}|{1:0.##}|{2:0.##}kph", 1.5, 2.0, 2.005), "1.5|2|2.01kph"},
        {base::Format("{0:0.#}%", 12.345f), "12.3%"},
        {base::Format("{0:0%}|{1:#.0\u2030}", 0.25, 0.0125), "25%|12.5\u2030"},
        {base::Format("{0:0.0E+00}|{1:0.###E-0}", 1234.5, 0.00012345), "1.2E+03|1.235E-4"},
        {base::Format("{0:'#'0' left'}|{1:\\#0}", 5, 6), "#5 left|#6"},
        {base::Format("{0:[S]00}", 3), "[S]03"},
        {base::Format("{0:#}", 0), ""},
        {base::Format("{0:0.00}GB ({1:0,0} bytes)", 1.5f, 1610612736LL), "1.50GB (1,610,612,736 bytes)"},
    });
}

TEST(Format, CompositeSyntax) {
    // A positive width pads on the left and a negative one on the right. In the case with five
    // closing braces, the first four form two literal braces and the fifth closes the item. Null
    // pointers print as empty text.
    ExpectAll({
        {base::Format("{0}", 42), "42"},
        {base::Format("{0,5}|{1,-4}|", 42, "ab"), "   42|ab  |"},
        {base::Format("{0,5:F1}|{0 , -6 :F2}|", 3.14159), "  3.1|3.14  |"},
        {base::Format("{0,3}", "\xC3\xA9"), "  \xC3\xA9"},  // widths count UTF-16 code units
        {base::Format("{{{0}}}", 5), "{5}"},
        {base::Format("{{0}}"), "{0}"},
        {base::Format("{0:0}}}}}", 1), "1}}"},  // "}}" inside a format is a literal brace
        {base::Format("{1}{0}{1}", "a", "b"), "bab"},
        {base::Format("x"), "x"},
        {base::Format("{0}|{1}", std::string("s"), nullptr), "s|"},
        {base::Format("{0}", static_cast<const char*>(nullptr)), ""},
        {base::Format("{0}{1}", 'c', std::string_view("v")), "cv"},
    });
    // Argument 0 is supplied each time, so these fail on syntax alone. In "{0:0}}}}" the four
    // braces pair up as two literals, which leaves the item unclosed.
    for (const char* bad : {"{0", "{a}", "}", "{0:F2", "{0:0}}}}", "{ 0}", "{0,}", "{0,x}", "{", "a}b", "{0:{}"}) {
        EXPECT_THROW(base::Format(bad, 1), base::FormatException) << bad;
    }
    try {
        base::Format("{1}", 1);
        ADD_FAILURE();
    } catch (const base::FormatException& e) {
        EXPECT_STREQ(e.what(),
                     "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    }
}

// FormatTo appends what Format returns to a kept buffer, and a malformed format leaves the
// buffer as it was (the per-frame read-outs reuse it across frames).
TEST(Format, AppendsToACallersBufferAndLeavesItWholeOnAFault) {
    std::string out = "RTT: ";
    base::FormatTo(out, "{0:F1} ms|{1,-4}|{0:P0}", 0.5f, "ab");
    EXPECT_EQ(out, "RTT: " + base::Format("{0:F1} ms|{1,-4}|{0:P0}", 0.5f, "ab"));
    const std::string before = out;
    // Both faults come after text and a valid item, so appending piece by piece without undoing it
    // would leave "ok 1 then " in the buffer.
    EXPECT_THROW(base::FormatTo(out, "ok {0} then {1}", 1), base::FormatException);
    EXPECT_THROW(base::FormatTo(out, "{0} {", 1), base::FormatException);
    EXPECT_EQ(out, before);
}

TEST(Format, OtherValueKinds) {
    const base::Guid guid = base::Guid::Parse("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5");
    const base::DateTime date(2024, 2, 29, 12, 30, 45, 123, base::DateTimeKind::Utc);
    // The time span expects .457 from 23.4567 seconds, so the value must be rounded to
    // milliseconds and not cut to .456. An empty optional prints nothing, and a full one prints
    // like its value. "Lap 3" has five characters, so width 8 adds three spaces.
    ExpectAll({
        {base::Format("{0}|{0:N}", guid), "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5|a0b1c2d3e4f5a6b7c8d9eaf1a2b3c4d5"},
        {base::Format("{0:G}|{0:yyyy-MM-dd}", date), "02/29/2024 12:30:45|2024-02-29"},
        {base::Format("({0:ss'.'fff})", base::TimeSpan::FromSeconds(23.4567)), "(23.457)"},
        {base::Format("{0}", base::TimeSpan(1, 2, 3)), "01:02:03"},
        {base::Format("{0}|{0:D}|{0:X}", fixture::Weather::Rain), "Rain|4|00000004"},
        {base::Format("{0}|{0:x}", fixture::Plain::A), "7|07"},
        {base::Format("{0}|{1}", std::optional<int>(), std::optional<float>(2.5f)), "|2.5"},
        {base::Format("[{0,8}]", fixture::Lap{}), "[   Lap 3]"},
    });
    EXPECT_EQ(base::FormatValue(0.1f), "0.1");
    // FormatValue takes the value first and the bare format text, without braces or an index.
    EXPECT_EQ(base::FormatValue(255, "X4"), "00FF");
    EXPECT_EQ(base::FormatValue(fixture::Weather::Sunny), "Sunny");
    EXPECT_THROW(base::Format("{0:Z}", fixture::Weather::Rain), base::FormatException);
    EXPECT_THROW(base::Format("{0:yy}", guid), base::FormatException);
}

}  // namespace
