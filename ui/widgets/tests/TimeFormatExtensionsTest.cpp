/*
 * Checks how a remaining time becomes text: choosing a format, building its format string, and
 * writing the numbers into it. The two writers are compared with base::Format itself and not with
 * fixed strings, so they must agree with it on results and on errors alike.
 */
#include "ui/widgets/TimeFormatExtensions.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The factor 24.0 makes the sum a double from the start. Span(0, 23, 59, 0) is (23 * 60 + 59) * 60
// = 86340 seconds, one minute short of a day.
base::TimeSpan Span(int days, int hours, int minutes, int seconds) {
    return base::TimeSpan::FromSeconds(((days * 24.0 + hours) * 60.0 + minutes) * 60.0 + seconds);
}

// The argument positions are the same in every format: {0} days, {1} hours, {2} minutes, {3}
// seconds. A caller can pass all four values whatever the format, and unused ones are ignored.
TEST(TimeFormatExtensionsTest, FormatStringsWrapEachNumberInMonospace) {
    EXPECT_EQ(TimeFormatExtensions::GetTimeFormatString(TimeFormat::DayHourMinSec, "d", "h", "m", "s"),
              "<mspace=0.75em>{0}</mspace>d <mspace=0.75em>{1}</mspace>h <mspace=0.75em>{2:D2}</mspace>m "
              "<mspace=0.75em>{3:D2}</mspace>s");
    EXPECT_EQ(TimeFormatExtensions::GetTimeFormatString(TimeFormat::HourMinuteSecond, "d", "h", "m", "s"),
              "<mspace=0.75em>{1}</mspace>h <mspace=0.75em>{2:D2}</mspace>m <mspace=0.75em>{3:D2}</mspace>s");
    EXPECT_EQ(TimeFormatExtensions::GetTimeFormatString(TimeFormat::HourMinute, "d", "h", "m", "s"),
              "<mspace=0.75em>{1}</mspace>h <mspace=0.75em>{2:D2}</mspace>m");
    EXPECT_EQ(TimeFormatExtensions::GetTimeFormatString(TimeFormat::DayHour, "d", "h", "m", "s"),
              "<mspace=0.75em>{0}</mspace>d <mspace=0.75em>{1}</mspace>h");
    // The day and hour suffixes do not appear in this format, so what is passed for them has no
    // effect.
    const std::string minuteSecond = TimeFormatExtensions::GetTimeFormatString(TimeFormat::MinuteSecond, "m", "", "m", "s");
    EXPECT_EQ(minuteSecond, "<mspace=0.75em>{2:D2}</mspace>m <mspace=0.75em>{3:D2}</mspace>s");
    // Hours are never padded, minutes and seconds always two digits.
    EXPECT_EQ(base::Format(TimeFormatExtensions::GetTimeFormatString(TimeFormat::HourMinuteSecond, "d", "h", "m", "s"),
                           0, 5, 7, 3),
              "<mspace=0.75em>5</mspace>h <mspace=0.75em>07</mspace>m <mspace=0.75em>03</mspace>s");
    // Automatic2 names a way of choosing, not a layout, so it has to be resolved to a concrete
    // format first.
    EXPECT_THROW(TimeFormatExtensions::GetTimeFormatString(TimeFormat::Automatic2, "d", "h", "m", "s"),
                 base::ArgumentOutOfRangeException);
    // A value with no format string throws too and does not fall back to another layout.
    EXPECT_THROW(TimeFormatExtensions::GetTimeFormatString(static_cast<TimeFormat>(42), "d", "h", "m", "s"),
                 base::ArgumentOutOfRangeException);
}

TEST(TimeFormatExtensionsTest, TheAutomaticFormatFollowsTheTimeLeft) {
    struct Case {
        base::TimeSpan remaining;
        TimeFormat format;
    };
    // The limits belong to the larger unit: exactly one day already shows days and hours, exactly
    // one hour shows hours and minutes, and everything below, zero included, shows minutes and
    // seconds.
    const Case cases[] = {
        {Span(0, 23, 59, 0), TimeFormat::HourMinute},
        {Span(0, 0, 59, 59), TimeFormat::MinuteSecond},
        {Span(1, 0, 0, 0), TimeFormat::DayHour},
        {Span(0, 1, 0, 0), TimeFormat::HourMinute},
        {Span(0, 0, 0, 0), TimeFormat::MinuteSecond},
        {Span(3, 5, 0, 0), TimeFormat::DayHour},
    };
    const TimeFormat automatic[] = {TimeFormat::HourMinute, TimeFormat::DayHour, TimeFormat::MinuteSecond};
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatExtensions::GetTimeFormatFromTimeLeft(c.remaining), c.format);
        // For the automatic formats, an update is due exactly when the choice differs.
        for (const TimeFormat current : automatic) {
            EXPECT_EQ(TimeFormatExtensions::ShouldUpdateFormat(current, c.remaining), current != c.format);
        }
        // The automatic choice never yields DayHourMinSec, so from there an update is due whatever
        // time is left.
        EXPECT_TRUE(TimeFormatExtensions::ShouldUpdateFormat(TimeFormat::DayHourMinSec, c.remaining));
    }
}

// The countdown's writer must give exactly base::Format's text, for the forms it writes itself
// and for those it hands on, and fail as base::Format does.
TEST(TimeFormatExtensionsTest, TheCountdownWriterWritesWhatFormatWrites) {
    // The strings cover real countdown formats, signs and doubled braces, fields out of order,
    // lower-case and wide specifiers, and text without fields.
    const std::string formats[] = {
        TimeFormatExtensions::GetTimeFormatString(TimeFormat::DayHourMinSec, "d", "h", "m", "s"),
        TimeFormatExtensions::GetTimeFormatString(TimeFormat::MinuteSecond, "", "", " min", " sec"),
        "+{1}:{2:D2}:{3:D2}",
        "{{{0}}} {3:d3} {2:D} {1:D12}",
        "",
        "no fields",
        "{0,4}|{1:00}|{2:X2}|{3 }",  // handed on: alignment, other value formats, a blank
    };
    // Zeros, ordinary values, a day count wider than two digits, and negatives, where the sign
    // meets the zero padding.
    const std::array<int32_t, 4> values[] = {{0, 0, 0, 0}, {3, 23, 5, 9}, {120, 7, 59, 59}, {-2, -5, -7, 0}};
    CountdownTextWriter writer;
    // One string serves all the writes, so text left over from an earlier one would show up as a
    // difference.
    std::string out;
    for (const std::string& format : formats) {
        for (const auto& v : values) {
            const std::string expected = base::Format(format, v[0], v[1], v[2], v[3]);
            writer.Write(format, v, out);
            EXPECT_EQ(out, expected) << format;
        }
    }
    // An index past the four values, unclosed or stray braces, a name in place of a number, and a
    // blank before the index. A blank after the index, as in "{3 }" above, is accepted.
    for (const std::string_view bad : {"{4}", "{0", "}", "{0:D}}x{", "{a}", "{ 1}"}) {
        EXPECT_THROW(writer.Write(bad, {1, 2, 3, 4}, out), base::FormatException) << bad;
    }
}

// A countdown label's localised template around the countdown text: what base::Format writes,
// for the forms read here and those handed on, with the same errors.
TEST(TimeFormatExtensionsTest, SingleTextTemplatesWriteAsTheFormatDoes) {
    const std::string_view templates[] = {"Ends in {0}", "{0}", "", "no argument", "{0} and {0}", "{{{0}}}",
                                          "}}{0}{{", "{0,12}|", "{0,-6}|", "{0:D2} left"};
    // The last argument contains markup and braces: it must be copied as it is and never read as
    // part of the template.
    const std::string_view arguments[] = {"", "4m 07s", "<mspace=0.75em>12</mspace>h {braces}"};
    SingleTextFormatWriter writer;
    // Starts with text in it, so even the first write has to replace and not append.
    std::string out = "kept text";
    for (const std::string_view format : templates) {
        for (const std::string_view argument : arguments) {
            writer.Write(format, argument, out);
            EXPECT_EQ(out, base::Format(format, argument)) << format << " / " << argument;
        }
    }
    // {1} fails because there is a single argument, at index 0. Both calls are checked, so the
    // writer is neither stricter nor laxer than the format.
    for (const std::string_view bad : {"{1}", "{0", "}", "x{0}}y{", "{ 0}", "{"}) {
        EXPECT_THROW(writer.Write(bad, "x", out), base::FormatException) << bad;
        EXPECT_THROW(base::Format(bad, "x"), base::FormatException) << bad;
    }
}

}  // namespace
}  // namespace pitlune
