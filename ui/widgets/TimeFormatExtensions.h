#pragma once
// The countdown formats: the composite format text of each (numbers in a monospace run so
// digits do not jump as they change) and the automatic choice of a format for a time left.
// The countdown timer keeps its TimeFormat field of this type.

#include "base/TimeSpan.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

enum class TimeFormat : int32_t {
    DayHourMinSec = 0,
    HourMinuteSecond = 1,
    HourMinute = 2,
    DayHour = 3,
    MinuteSecond = 4,
    Automatic2 = 5,
};

struct TimeFormatExtensions {
    // Placeholders {0} days, {1} hours, {2:D2} minutes, {3:D2} seconds, each number followed by
    // its unit text. Automatic2 and values outside the five formats fail with
    // ArgumentOutOfRangeException (callers resolve Automatic2 first).
    static std::string GetTimeFormatString(TimeFormat timeFormat, std::string_view dayString, std::string_view hourString,
                                           std::string_view minuteString, std::string_view secondString);
    // Under an hour: MinuteSecond; under a day: HourMinute; otherwise DayHour.
    static TimeFormat GetTimeFormatFromTimeLeft(base::TimeSpan remaining);
    // Whether the automatic format must change for the time left (always for the fixed formats).
    static bool ShouldUpdateFormat(TimeFormat m_currentTimeFormat, base::TimeSpan remaining);
};

// A countdown's composite format (days, hours, minutes, seconds as arguments 0 to 3) written
// into a kept text, so a label refreshed every second allocates nothing once its text has
// grown. The format is read once per change of format text. It handles the forms the countdown
// formats use: literal text, "{{", "}}", "{n}" and "{n:Dk}" (at least k digits); a format with
// anything else is written by base::Format, with the same text and the same errors.
class CountdownTextWriter {
public:
    void Write(std::string_view format, const std::array<int32_t, 4>& values, std::string& out);

private:
    struct Piece {
        uint32_t start = 0;   // literal: its place in m_literals
        uint32_t length = 0;  // literal: its length; 0 for a field
        int8_t field = -1;    // field: the argument
        int8_t digits = 0;    // field: the least number of digits
    };
    void Read(std::string_view format);

    std::string m_format;
    bool m_read = false;
    bool m_handled = false;
    std::string m_literals;
    std::vector<Piece> m_pieces;
};

// A localised template with one text argument (a countdown label's "Ends in {0}") written
// into a kept text, so a refresh allocates nothing once the text has grown. The template is read
// once per change of template text. It handles literal text, "{{", "}}" and "{0}"; a template
// with anything else is written by base::Format, with the same text and the same errors.
class SingleTextFormatWriter {
public:
    void Write(std::string_view format, std::string_view argument, std::string& out);
    // Whether Write handles the template itself (with no error possible) rather than through
    // base::Format.
    bool Handles(std::string_view format);

private:
    struct Piece {
        uint32_t start = 0;    // literal: its place in m_literals
        uint32_t length = 0;   // literal: its length
        bool argument = false;  // the argument instead of a literal
    };
    void Read(std::string_view format);

    std::string m_format;
    bool m_read = false;
    bool m_handled = false;
    std::string m_literals;
    std::vector<Piece> m_pieces;
};

}  // namespace pitlune
