/*
 * Reads and writes GUIDs and dates by fixed character positions, giving nullopt for text that does
 * not fit. Both date parsers get the ticks of midnight from DateTicks, which also refuses dates
 * that do not exist, and add the time of day. ParseWireDateTime settles the form step by step from
 * the length, while ParseWireUtcSeconds handles one fixed layout in a single pass.
 * AppendWireDateTime is the inverse and chooses its ending by the value's kind.
 */
#include "base/JsonWireText.h"

#include "base/Exceptions.h"
#include "base/TimeSpan.h"

#include <array>
#include <cstdint>

namespace base {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of each hex digit, -1 for every other byte.
constexpr auto kHexValues = [] {
    std::array<int8_t, 256> values{};
    // The sign marks a byte that is no digit, so ParseWireGuid can test two values at once.
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
    return values;
}();

// The cast matters where char is signed: a byte from 0x80 up would otherwise index before the
// table.
int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// Reads `count` decimal digits at `pos`; false when any is not a digit.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int32_t& value) {
    // Checked before any read, so callers may ask for digits past the end. After a failure `value`
    // may hold a partial number and must not be used.
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Needs a value from 0 to 99; 100 would put ':' in the tens place.
void AppendTwo(std::string& out, int32_t value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// Days before each month, in common and in leap years.
constexpr int32_t kDaysBeforeMonth[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                             {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// The ticks of the date's midnight as DateTime(year, month, day) counts them, or -1 for a date
// that does not exist. The year has four digits, so it is at most 9999.
int64_t DateTicks(int32_t year, int32_t month, int32_t day) {
    // The month must be known to be 1 to 12 before it indexes the table below.
    if (year < 1 || month < 1 || month > 12 || day < 1) return -1;
    const int32_t* before = kDaysBeforeMonth[year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 1 : 0];
    // Neighbouring entries differ by the month's length, 60 - 31 = 29 for a leap February; the
    // thirteenth entry serves December.
    if (day > before[month] - before[month - 1]) return -1;
    // Counts the whole years before this one. For 2024-03-01, y is 2023 and the days are 738395 +
    // 505 - 20 + 5 + 60 = 738945.
    const uint32_t y = static_cast<uint32_t>(year - 1);
    const uint32_t days = y * 365 + y / 4 - y / 100 + y / 400 + static_cast<uint32_t>(before[month - 1] + day - 1);
    return static_cast<int64_t>(days) * TimeSpan::TicksPerDay;
}

std::optional<DateTime> MakeDate(int32_t year, int32_t month, int32_t day) {
    const int64_t ticks = DateTicks(year, month, day);
    if (ticks < 0) return std::nullopt;
    return DateTime(ticks, DateTimeKind::Unspecified);
}

}  // namespace

std::optional<Guid> ParseWireGuid(std::string_view text) {
    // Where each of the 32 digits stands in the 36-character form (hyphens after 8, 12, 16, 20).
    static constexpr uint8_t kHyphenated[32] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15, 16, 17,
                                                19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
    const bool hyphenated = text.size() == 36;
    if (!hyphenated && text.size() != 32) return std::nullopt;
    // The length alone picks the form, so the hyphens must stand exactly here; elsewhere a hyphen
    // fails as a hex digit.
    if (hyphenated && (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')) return std::nullopt;
    std::array<uint8_t, 16> textOrder;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t high = hyphenated ? kHyphenated[2 * i] : 2 * i;
        const std::size_t low = hyphenated ? kHyphenated[2 * i + 1] : 2 * i + 1;
        const int h = HexValue(text[high]);
        const int l = HexValue(text[low]);
        // A -1 on either side makes the result negative, while two values from 0 to 15 never do.
        if ((h | l) < 0) return std::nullopt;
        textOrder[i] = static_cast<uint8_t>(h * 16 + l);
    }
    // The byte-array form keeps the first three groups in reverse order.
    const std::array<uint8_t, 16> bytes = {textOrder[3],  textOrder[2],  textOrder[1],  textOrder[0],
                                           textOrder[5],  textOrder[4],  textOrder[7],  textOrder[6],
                                           textOrder[8],  textOrder[9],  textOrder[10], textOrder[11],
                                           textOrder[12], textOrder[13], textOrder[14], textOrder[15]};
    // A text starting 00112233-4455-6677 arrives here as 33 22 11 00 55 44 77 66; the last eight
    // bytes keep their text order.
    return Guid::FromByteArray(bytes);
}

std::optional<DateTime> ParseWireDateTime(std::string_view text) {
    int32_t year = 0, month = 1, day = 1;
    if (!Digits(text, 0, 4, year)) return std::nullopt;
    // Each shorter form ends at an exact length, with missing parts taken as 1. A text cut between
    // forms, such as "2024-", fails the next length test.
    if (text.size() == 4) return MakeDate(year, 1, 1);
    if (text.size() < 7 || text[4] != '-' || !Digits(text, 5, 2, month)) return std::nullopt;
    if (text.size() == 7) return MakeDate(year, month, 1);
    if (text.size() < 10 || text[7] != '-' || !Digits(text, 8, 2, day)) return std::nullopt;
    if (text.size() == 10) return MakeDate(year, month, day);
    const int64_t dateTicks = DateTicks(year, month, day);
    if (dateTicks < 0) return std::nullopt;

    int32_t hour = 0, minute = 0, second = 0;
    // The length test comes first so that the fixed positions after it can be read.
    if (text.size() < 19 || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
        !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    int64_t ticks = dateTicks + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                    second * TimeSpan::TicksPerSecond;

    std::size_t pos = 19;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int64_t fraction = 0;
        int digits = 0;
        // Stops after seven digits, the resolution of a tick; an eighth is left at `pos` and
        // refused below as it is no zone mark.
        while (pos < text.size() && IsDigit(text[pos]) && digits < 7) {
            fraction = fraction * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales to ticks: ".25" reads as 25 with two digits, and five more zeros make 2500000, a
        // quarter of a second.
        for (int i = digits; i < 7; ++i) fraction *= 10;
        ticks += fraction;
    }
    // Must precede the reads of text[pos] below, which need a character there.
    if (pos == text.size()) return DateTime(ticks, DateTimeKind::Unspecified);
    if (text[pos] == 'Z' && pos + 1 == text.size()) return DateTime(ticks, DateTimeKind::Utc);

    int32_t offsetHours = 0, offsetMinutes = 0;
    const char sign = text[pos];
    // The exact length test guards text[pos + 3] and refuses anything after the offset.
    if ((sign != '+' && sign != '-') || pos + 6 != text.size() || !Digits(text, pos + 1, 2, offsetHours) ||
        text[pos + 3] != ':' || !Digits(text, pos + 4, 2, offsetMinutes)) {
        return std::nullopt;
    }
    if (offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
    int64_t offset = offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute;
    if (sign == '-') offset = -offset;
    // The text gives local clock time, so the offset is subtracted: 12:00 at +02:00 is 10:00 UTC.
    const int64_t utc = ticks - offset;
    // The offset can push a valid date out of range, as 0001-01-01T00:00:00+01:00 falls below tick
    // zero.
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

// The caller must guarantee 20 readable bytes, as neither a length nor a terminator is checked.
// Bytes after them are not looked at.
std::optional<DateTime> ParseWireUtcSeconds(const char* text) {
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    // Where the fourteen digits stand; all are checked before any is used.
    static constexpr uint8_t kDigitAt[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    int32_t d[14];
    bool digits = true;
    for (std::size_t i = 0; i < 14; ++i) {
        d[i] = static_cast<uint8_t>(text[kDigitAt[i]]) - '0';
        // As unsigned, a byte below '0' wraps to a huge number, so one comparison covers both
        // ends.
        digits &= static_cast<uint32_t>(d[i]) < 10;
    }
    if (!digits) return std::nullopt;
    const int32_t year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
    const int32_t hour = d[8] * 10 + d[9], minute = d[10] * 10 + d[11], second = d[12] * 10 + d[13];
    const int64_t dateTicks = DateTicks(year, d[4] * 10 + d[5], d[6] * 10 + d[7]);
    if (dateTicks < 0 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return DateTime(dateTicks + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                        second * TimeSpan::TicksPerSecond,
                    DateTimeKind::Utc);
}

void AppendWireDateTime(std::string& out, DateTime value) {
    const int32_t year = value.Year();
    // Splitting the year keeps four digits: 2024 gives 20 and 24, year 5 gives 00 and 05.
    AppendTwo(out, year / 100);
    AppendTwo(out, year % 100);
    out += '-';
    AppendTwo(out, value.Month());
    out += '-';
    AppendTwo(out, value.Day());
    out += 'T';
    AppendTwo(out, value.Hour());
    out += ':';
    AppendTwo(out, value.Minute());
    out += ':';
    AppendTwo(out, value.Second());
    const int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond;
    if (fraction != 0) {
        out += '.';
        char digits[7];
        int64_t rest = fraction;
        // Filled from the last digit back, so leading zeros stay: 50 ticks become "0000050".
        for (int i = 6; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        out.append(digits, 7);
    }
    switch (value.Kind()) {
        case DateTimeKind::Utc: out += 'Z'; break;
        case DateTimeKind::Local: {
            int64_t minutes = value.UtcOffset().Ticks() / TimeSpan::TicksPerMinute;
            // The sign goes out before the value is made positive, since AppendTwo cannot take
            // negatives: -210 minutes become "-03:30".
            out += minutes < 0 ? '-' : '+';
            if (minutes < 0) minutes = -minutes;
            AppendTwo(out, static_cast<int32_t>(minutes / 60));
            out += ':';
            AppendTwo(out, static_cast<int32_t>(minutes % 60));
            break;
        }
        case DateTimeKind::Unspecified: break;
    }
}

std::string WireDateTimeText(DateTime value) {
    std::string out;
    AppendWireDateTime(out, value);
    return out;
}

}  // namespace base
