/*
 * Chooses and builds the format of a countdown and fills formats in without parsing them again
 * each time. GetTimeFormatFromTimeLeft picks a format, ShouldUpdateFormat tells when that choice
 * no longer fits, and GetTimeFormatString makes the format string, with arguments 0 to 3 for days,
 * hours, minutes and seconds. The two writers split a format into pieces, keep them while the
 * format stays the same, and hand formats they do not handle to base::Format.
 */
#include "ui/widgets/TimeFormatExtensions.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <cstdio>

namespace pitlune {

namespace {
// Days and hours are written without padding, minutes and seconds with at least two digits. The
// numbers in braces must match the order of the values passed to CountdownTextWriter::Write.
constexpr std::string_view kDays = "<mspace=0.75em>{0}</mspace>";
constexpr std::string_view kHours = "<mspace=0.75em>{1}</mspace>";
constexpr std::string_view kMinutes = "<mspace=0.75em>{2:D2}</mspace>";
constexpr std::string_view kSeconds = "<mspace=0.75em>{3:D2}</mspace>";

// Puts one space between the parts and none between a number and its unit: 4 minutes and 9 seconds
// with units "m" and "s" end up as "04m 09s".
std::string Join(std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
    std::string out;
    bool first = true;
    for (const auto& [number, unit] : parts) {
        if (!first) out += ' ';
        first = false;
        out += number;
        out += unit;
    }
    return out;
}
}  // namespace

// The result is still a format, not finished text. The unit strings go in unchanged, so a brace in
// one would be read as part of the format.
std::string TimeFormatExtensions::GetTimeFormatString(TimeFormat timeFormat, std::string_view dayString,
                                                      std::string_view hourString, std::string_view minuteString,
                                                      std::string_view secondString) {
    switch (timeFormat) {
        case TimeFormat::DayHourMinSec:
            return Join({{kDays, dayString}, {kHours, hourString}, {kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::HourMinuteSecond:
            return Join({{kHours, hourString}, {kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::HourMinute:
            return Join({{kHours, hourString}, {kMinutes, minuteString}});
        case TimeFormat::DayHour:
            return Join({{kDays, dayString}, {kHours, hourString}});
        case TimeFormat::MinuteSecond:
            return Join({{kMinutes, minuteString}, {kSeconds, secondString}});
        case TimeFormat::Automatic2:
            break;
    }
    // Reached by Automatic2 and by values outside the enum: neither names a fixed set of parts.
    throw base::ArgumentOutOfRangeException("timeFormat");
}

TimeFormat TimeFormatExtensions::GetTimeFormatFromTimeLeft(base::TimeSpan remaining) {
    const int32_t days = remaining.Days();
    const int32_t hours = remaining.Hours();
    // Days are tested along with hours because a span can have 1 day and 0 hours, which must give
    // DayHour. With both below 1, MinuteSecond is used.
    if (days < 1 && hours < 1) return TimeFormat::MinuteSecond;
    if (days < 1) return TimeFormat::HourMinute;
    return TimeFormat::DayHour;
}

// For the three formats GetTimeFormatFromTimeLeft can return, this is true when it would now pick
// another. HourMinute with 0 days and 0 hours left gives true, and the new choice is MinuteSecond.
// The thresholds in the two methods must change together.
bool TimeFormatExtensions::ShouldUpdateFormat(TimeFormat m_currentTimeFormat, base::TimeSpan remaining) {
    const int32_t days = remaining.Days();
    const int32_t hours = remaining.Hours();
    switch (m_currentTimeFormat) {
        case TimeFormat::HourMinute:
            return days > 0 || hours < 1;
        case TimeFormat::DayHour:
            return days < 1;
        case TimeFormat::MinuteSecond:
            return days > 0 || hours > 0;
        // Formats that GetTimeFormatFromTimeLeft does not return count as due for a change every
        // time.
        default:
            return true;
    }
}

void CountdownTextWriter::Read(std::string_view format) {
    m_format.assign(format);
    m_read = true;
    // Stays false on each early return below, so a format that is only partly understood goes to
    // base::Format as a whole and its half-built pieces are not used.
    m_handled = false;
    m_literals.clear();
    m_pieces.clear();
    const auto literal = [this](char c) {
        // Argument pieces have length 0, so a literal after one starts a new piece, while
        // neighbouring characters extend the last. Pieces store offsets into m_literals because
        // the string may move as it grows.
        if (m_pieces.empty() || m_pieces.back().length == 0) {
            m_pieces.push_back({static_cast<uint32_t>(m_literals.size()), 0, -1, 0});
        }
        m_literals += c;
        ++m_pieces.back().length;
    };
    std::size_t pos = 0;
    const std::size_t length = format.size();
    while (pos < length) {
        const char c = format[pos++];
        if (c == '}' || c == '{') {
            if (pos < length && format[pos] == c) {  // "{{" or "}}"
                literal(c);
                ++pos;
                continue;
            }
            if (c == '}') return;
            // "{n}" or "{n:Dk}", n one of the four arguments, k up to two digits.
            if (pos >= length || format[pos] < '0' || format[pos] > '3') return;
            Piece field{0, 0, static_cast<int8_t>(format[pos++] - '0'), 0};
            if (pos < length && format[pos] == ':') {
                ++pos;
                if (pos >= length || (format[pos] != 'D' && format[pos] != 'd')) return;
                ++pos;
                int digits = 0;
                for (int read = 0; pos < length && format[pos] >= '0' && format[pos] <= '9'; ++read, ++pos) {
                    // A third digit gives up, so the width is at most 99 and fits the int8_t. "D"
                    // without digits leaves 0, meaning no padding.
                    if (read == 2) return;
                    digits = digits * 10 + (format[pos] - '0');
                }
                field.digits = static_cast<int8_t>(digits);
            }
            if (pos >= length || format[pos] != '}') return;
            ++pos;
            m_pieces.push_back(field);
            continue;
        }
        literal(c);
    }
    m_handled = true;
}

void CountdownTextWriter::Write(std::string_view format, const std::array<int32_t, 4>& values, std::string& out) {
    // m_read is needed because a new writer's stored format is empty and would otherwise seem to
    // match an empty format that was never read.
    if (!m_read || format != m_format) Read(format);
    if (!m_handled) {
        out = base::Format(format, values[0], values[1], values[2], values[3]);
        return;
    }
    out.clear();
    for (const Piece& piece : m_pieces) {
        if (piece.length > 0) {
            out.append(m_literals, piece.start, piece.length);
            continue;
        }
        const int64_t value = values[static_cast<std::size_t>(piece.field)];
        // Widened to 64 bits and negated as unsigned, so the lowest int32_t value is handled
        // without overflow.
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char digits[24];
        const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
        if (value < 0) out += '-';
        // The sign is not counted in the width: with D2, 7 gives "07", -5 gives "-05" and 123
        // stays "123".
        if (piece.digits > count) out.append(static_cast<std::size_t>(piece.digits - count), '0');
        out.append(digits, static_cast<std::size_t>(count));
    }
}

// Same scheme as CountdownTextWriter::Read, but the only argument accepted is a plain "{0}". "Lap
// {0}!" becomes the literal "Lap ", the argument and the literal "!".
void SingleTextFormatWriter::Read(std::string_view format) {
    m_format.assign(format);
    m_read = true;
    m_handled = false;
    m_literals.clear();
    m_pieces.clear();
    const auto literal = [this](char c) {
        if (m_pieces.empty() || m_pieces.back().argument) {
            m_pieces.push_back({static_cast<uint32_t>(m_literals.size()), 0, false});
        }
        m_literals += c;
        ++m_pieces.back().length;
    };
    std::size_t pos = 0;
    const std::size_t length = format.size();
    while (pos < length) {
        const char c = format[pos++];
        if (c != '{' && c != '}') {
            literal(c);
            continue;
        }
        if (pos < length && format[pos] == c) {  // "{{" or "}}"
            literal(c);
            ++pos;
            continue;
        }
        // The length test comes first, so both characters after the brace exist before they are
        // read. A lone closing brace, another index or a format suffix leaves the format
        // unhandled.
        if (c == '}' || pos + 1 >= length || format[pos] != '0' || format[pos + 1] != '}') return;
        pos += 2;
        m_pieces.push_back({0, 0, true});
    }
    m_handled = true;
}

// Shares the stored pieces with Write, so asking first and then writing the same format parses it
// once.
bool SingleTextFormatWriter::Handles(std::string_view format) {
    if (!m_read || format != m_format) Read(format);
    return m_handled;
}

void SingleTextFormatWriter::Write(std::string_view format, std::string_view argument, std::string& out) {
    if (!m_read || format != m_format) Read(format);
    if (!m_handled) {
        out = base::Format(format, argument);
        return;
    }
    out.clear();
    for (const Piece& piece : m_pieces) {
        if (piece.argument) {
            // Copied as it is and not scanned, so braces inside the argument appear in the text.
            out.append(argument);
        } else {
            out.append(m_literals, piece.start, piece.length);
        }
    }
}

}  // namespace pitlune
