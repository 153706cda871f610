#include "base/TimeFormat.h"

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/TimeSpan.h"

#include <cstdlib>

namespace base::time_format {
namespace {

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kBadFormat = "Input string was not in a correct format.";

[[noreturn]] void BadFormat() { throw FormatException(kBadFormat); }

std::size_t RepeatCount(std::string_view format, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < format.size() && format[end] == format[pos]) ++end;
    return end - pos;
}

void AppendPadded(std::string& out, int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

// The fraction of the second as `digits` digits, cut off (not rounded), as
// stored times and the backend's texts have it.
int64_t Fraction(int64_t ticksOfSecond, std::size_t digits) {
    int64_t value = ticksOfSecond;
    for (std::size_t i = digits; i < 7; ++i) value /= 10;
    return value;
}

void AppendTrimmedFraction(std::string& out, int64_t fraction, std::size_t digits) {
    std::string text;
    AppendPadded(text, fraction, digits);
    while (!text.empty() && text.back() == '0') text.pop_back();
    out += text;
}

// A quoted literal or an escaped character at format[pos]: appends it, moves pos past it
// and returns true; returns false for anything else.
bool AppendLiteral(std::string& out, std::string_view format, std::size_t& pos) {
    const char c = format[pos];
    if (c == '\\') {
        if (pos + 1 >= format.size()) BadFormat();
        out += format[pos + 1];
        pos += 2;
        return true;
    }
    if (c != '\'' && c != '"') return false;
    for (std::size_t i = pos + 1; i < format.size(); ++i) {
        if (format[i] == '\\' && i + 1 < format.size()) {
            out += format[++i];
        } else if (format[i] == c) {
            pos = i + 1;
            return true;
        } else {
            out += format[i];
        }
    }
    throw FormatException(std::string("Cannot find a matching quote character for the character '") + c + "'.");
}

// "%x": the one-letter custom pattern x (not the standard format x); moves pos past it.
std::string_view OneLetterPattern(std::string_view format, std::size_t& pos) {
    if (pos + 1 >= format.size() || format[pos + 1] == '%') BadFormat();
    pos += 2;
    return format.substr(pos - 1, 1);
}

void AppendOffset(std::string& out, int64_t offsetTicks, std::size_t width) {
    out += offsetTicks < 0 ? '-' : '+';
    const int64_t magnitude = std::llabs(offsetTicks);
    const int64_t hours = magnitude / TimeSpan::TicksPerHour;
    const int64_t minutes = magnitude / TimeSpan::TicksPerMinute % 60;
    if (width == 1) {
        out += std::to_string(hours);
    } else {
        AppendPadded(out, hours, 2);
        if (width >= 3) {
            out += ':';
            AppendPadded(out, minutes, 2);
        }
    }
}

std::string CustomDateTime(const DateTime& value, std::string_view format) {
    std::string out;
    const int32_t year = value.Year();
    const int32_t month = value.Month();
    const int32_t day = value.Day();
    const int64_t ticksOfSecond = value.Ticks() % TimeSpan::TicksPerSecond;
    std::size_t pos = 0;
    while (pos < format.size()) {
        if (AppendLiteral(out, format, pos)) continue;
        if (format[pos] == '%') {
            out += CustomDateTime(value, OneLetterPattern(format, pos));
            continue;
        }
        const char c = format[pos];
        const std::size_t n = RepeatCount(format, pos);
        std::size_t used = n;
        switch (c) {
            case 'g': out += "A.D."; break;
            case 'h': AppendPadded(out, value.Hour() % 12 == 0 ? 12 : value.Hour() % 12, n > 2 ? 2 : n); break;
            case 'H': AppendPadded(out, value.Hour(), n > 2 ? 2 : n); break;
            case 'm': AppendPadded(out, value.Minute(), n > 2 ? 2 : n); break;
            case 's': AppendPadded(out, value.Second(), n > 2 ? 2 : n); break;
            case 'f':
            case 'F': {
                if (n > 7) BadFormat();
                const int64_t fraction = Fraction(ticksOfSecond, n);
                if (c == 'f') {
                    AppendPadded(out, fraction, n);
                } else if (fraction != 0) {
                    AppendTrimmedFraction(out, fraction, n);
                } else if (!out.empty() && out.back() == '.') {
                    out.pop_back();  // no fraction: no point either
                }
                break;
            }
            case 't': out += n == 1 ? (value.Hour() < 12 ? "A" : "P") : (value.Hour() < 12 ? "AM" : "PM"); break;
            case 'd':
                if (n <= 2) {
                    AppendPadded(out, day, n);
                } else {
                    const std::string name = kDayNames[static_cast<int>(value.DayOfWeek())];
                    out += n == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'M':
                if (n <= 2) {
                    AppendPadded(out, month, n);
                } else {
                    const std::string name = kMonthNames[month - 1];
                    out += n == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'y':
                if (n <= 2) {
                    AppendPadded(out, year % 100, n);
                } else {
                    AppendPadded(out, year, n);
                }
                break;
            case 'z': AppendOffset(out, value.UtcOffset().Ticks(), n); break;
            case 'K':
                used = 1;
                if (value.Kind() == DateTimeKind::Utc) {
                    out += 'Z';
                } else if (value.Kind() == DateTimeKind::Local) {
                    AppendOffset(out, value.UtcOffset().Ticks(), 3);
                }
                break;
            default:
                out += c;
                used = 1;
        }
        pos += used;
    }
    return out;
}

std::string CustomTimeSpan(const TimeSpan& value, std::string_view format) {
    const uint64_t magnitude = value.Ticks() < 0 ? 0 - static_cast<uint64_t>(value.Ticks()) : static_cast<uint64_t>(value.Ticks());
    const int64_t days = static_cast<int64_t>(magnitude / TimeSpan::TicksPerDay);
    const int64_t time = static_cast<int64_t>(magnitude % TimeSpan::TicksPerDay);
    std::string out;
    std::size_t pos = 0;
    while (pos < format.size()) {
        if (AppendLiteral(out, format, pos)) continue;
        if (format[pos] == '%') {
            out += CustomTimeSpan(value, OneLetterPattern(format, pos));
            continue;
        }
        const char c = format[pos];
        const std::size_t n = RepeatCount(format, pos);
        switch (c) {
            case 'd':
                if (n > 8) BadFormat();
                AppendPadded(out, days, n);
                break;
            case 'h':
            case 'm':
            case 's': {
                if (n > 2) BadFormat();
                const int64_t unit = c == 'h' ? time / TimeSpan::TicksPerHour % 24
                                   : c == 'm' ? time / TimeSpan::TicksPerMinute % 60
                                              : time / TimeSpan::TicksPerSecond % 60;
                AppendPadded(out, unit, n);
                break;
            }
            case 'f':
            case 'F': {
                if (n > 7) BadFormat();
                const int64_t fraction = Fraction(time % TimeSpan::TicksPerSecond, n);
                if (c == 'f') {
                    AppendPadded(out, fraction, n);
                } else if (fraction != 0) {
                    AppendTrimmedFraction(out, fraction, n);
                }
                break;
            }
            default:
                BadFormat();  // literals must be quoted or escaped in duration patterns
        }
        pos += n;
    }
    return out;
}

std::string StandardTimeSpan(const TimeSpan& value, char kind) {
    const bool negative = value.Ticks() < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.Ticks()) : static_cast<uint64_t>(value.Ticks());
    const int64_t days = static_cast<int64_t>(magnitude / TimeSpan::TicksPerDay);
    const int64_t time = static_cast<int64_t>(magnitude % TimeSpan::TicksPerDay);
    const int64_t hours = time / TimeSpan::TicksPerHour;
    const int64_t minutes = time / TimeSpan::TicksPerMinute % 60;
    const int64_t seconds = time / TimeSpan::TicksPerSecond % 60;
    const int64_t fraction = time % TimeSpan::TicksPerSecond;
    std::string out = negative ? "-" : "";
    if (kind == 'c') {
        if (days != 0) out += std::to_string(days) + '.';
        AppendPadded(out, hours, 2);
    } else if (kind == 'g') {
        if (days != 0) out += std::to_string(days) + ':';
        out += std::to_string(hours);
    } else {
        out += std::to_string(days) + ':';
        AppendPadded(out, hours, 2);
    }
    out += ':';
    AppendPadded(out, minutes, 2);
    out += ':';
    AppendPadded(out, seconds, 2);
    if (kind == 'G' || (kind == 'c' && fraction != 0)) {
        out += '.';
        AppendPadded(out, fraction, 7);
    } else if (kind == 'g' && fraction != 0) {
        out += '.';
        AppendTrimmedFraction(out, fraction, 7);
    }
    return out;
}

}  // namespace

std::string FormatDateTime(const DateTime& value, std::string_view format) {
    if (format.empty()) format = "G";
    if (format.size() > 1) return CustomDateTime(value, format);
    switch (format[0]) {
        case 'd': return CustomDateTime(value, "MM/dd/yyyy");
        case 'D': return CustomDateTime(value, "dddd, dd MMMM yyyy");
        case 'f': return CustomDateTime(value, "dddd, dd MMMM yyyy HH:mm");
        case 'F': return CustomDateTime(value, "dddd, dd MMMM yyyy HH:mm:ss");
        case 'g': return CustomDateTime(value, "MM/dd/yyyy HH:mm");
        case 'G': return CustomDateTime(value, "MM/dd/yyyy HH:mm:ss");
        case 'm':
        case 'M': return CustomDateTime(value, "MMMM dd");
        case 'o':
        case 'O': return CustomDateTime(value, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
        case 'r':
        case 'R': return CustomDateTime(value.Kind() == DateTimeKind::Local ? value.ToUniversalTime() : value,
                                        "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'");
        case 's': return CustomDateTime(value, "yyyy'-'MM'-'dd'T'HH':'mm':'ss");
        case 't': return CustomDateTime(value, "HH:mm");
        case 'T': return CustomDateTime(value, "HH:mm:ss");
        case 'u': return CustomDateTime(value.Kind() == DateTimeKind::Local ? value.ToUniversalTime() : value,
                                        "yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
        case 'U': return CustomDateTime(value.ToUniversalTime(), "dddd, dd MMMM yyyy HH:mm:ss");
        case 'y':
        case 'Y': return CustomDateTime(value, "yyyy MMMM");
        default: BadFormat();
    }
}

std::string FormatTimeSpan(const TimeSpan& value, std::string_view format) {
    if (format.empty()) format = "c";
    if (format.size() == 1) {
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T': return StandardTimeSpan(value, 'c');
            case 'g': return StandardTimeSpan(value, 'g');
            case 'G': return StandardTimeSpan(value, 'G');
            default: BadFormat();
        }
    }
    return CustomTimeSpan(value, format);
}

}  // namespace base::time_format
