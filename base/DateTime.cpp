#include "base/DateTime.h"

#include "base/Exceptions.h"
#include "base/FixedText.h"
#include "base/TimeFormat.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace base {
namespace {

constexpr int32_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kMaxMillis = 315'537'897'600'000;  // days to year 10000, in milliseconds
constexpr const char* kUnrepresentable = "The added or subtracted value results in an un-representable DateTime.";
constexpr const char* kBadText = "String was not recognized as a valid DateTime.";

struct DateParts {
    int32_t year, month, day, dayOfYear;
};

DateParts SplitDate(int64_t ticks) {
    int64_t n = ticks / TimeSpan::TicksPerDay;
    const int64_t y400 = n / 146097;
    n -= y400 * 146097;
    int64_t y100 = n / 36524;
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    const int64_t y4 = n / 1461;
    n -= y4 * 1461;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    int32_t month = static_cast<int32_t>(n >> 5) + 1;
    while (n >= days[month]) ++month;
    return {static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1), month,
            static_cast<int32_t>(n - days[month - 1] + 1), static_cast<int32_t>(n + 1)};
}

bool ValidDate(int32_t year, int32_t month, int32_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

int64_t DateToTicks(int32_t year, int32_t month, int32_t day) {
    if (!ValidDate(year, month, day)) {
        throw ArgumentOutOfRangeException({}, "Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    const int32_t* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    const int64_t y = year - 1;
    const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

int64_t TimeToTicks(int32_t hour, int32_t minute, int32_t second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        throw ArgumentOutOfRangeException({}, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    }
    return TimeSpan(hour, minute, second).Ticks();
}

// The local zone's offset from UTC at a UTC instant, from the C library's zone data.
int64_t LocalOffsetTicksAtUtc(int64_t utcTicks) {
    const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The offset that applies to a local wall-clock time: the offset found for the instant the
// wall time would be under the first guess (right everywhere but inside a clock change).
int64_t LocalOffsetTicksAtLocal(int64_t localTicks) {
    const int64_t guess = LocalOffsetTicksAtUtc(localTicks);
    return LocalOffsetTicksAtUtc(localTicks - guess);
}

int64_t Clamp(int64_t ticks) { return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks); }

int64_t CheckedTicks(int64_t ticks, const char* paramName) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) throw ArgumentOutOfRangeException(paramName, kUnrepresentable);
    return ticks;
}

// Fixed-width decimal field of a parse; -1 when the characters are not all digits.
int32_t Digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return -1;
    int32_t value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<DateTime> ParseIsoText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const int32_t year = Digits(text, 0, 4);
    const int32_t month = text.size() > 4 && text[4] == '-' ? Digits(text, 5, 2) : -1;
    const int32_t day = text.size() > 7 && text[7] == '-' ? Digits(text, 8, 2) : -1;
    if (year < 0 || month < 0 || day < 0 || !ValidDate(year, month, day)) return std::nullopt;
    int64_t ticks = DateToTicks(year, month, day);
    std::size_t pos = 10;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        const int32_t hour = Digits(text, pos + 1, 2);
        const int32_t minute = pos + 3 < text.size() && text[pos + 3] == ':' ? Digits(text, pos + 4, 2) : -1;
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
        pos += 6;
        int32_t second = 0;
        if (pos < text.size() && text[pos] == ':') {
            second = Digits(text, pos + 1, 2);
            if (second < 0 || second > 59) return std::nullopt;
            pos += 3;
        }
        ticks += TimeToTicks(hour, minute, second);
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            const std::size_t start = pos;
            int64_t fraction = 0;
            int64_t scale = TimeSpan::TicksPerSecond / 10;
            bool roundUp = false;
            for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
                if (scale > 0) {
                    fraction += (text[pos] - '0') * scale;
                } else if (pos - start == 7) {
                    roundUp = text[pos] >= '5';  // the first digit beyond ticks rounds them
                }
                scale /= 10;
            }
            if (pos == start) return std::nullopt;
            ticks += fraction + (roundUp ? 1 : 0);
        }
    }
    if (pos == text.size()) return DateTime(Clamp(ticks), DateTimeKind::Unspecified);
    if (text.substr(pos) == "Z" || text.substr(pos) == "z") {
        if (ticks > DateTime::MaxTicks) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Utc);
    }
    if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
    const int64_t sign = text[pos] == '-' ? -1 : 1;
    const std::string_view offset = text.substr(pos + 1);
    int32_t offsetHours = -1;
    int32_t offsetMinutes = 0;
    if (offset.size() == 2) {
        offsetHours = Digits(offset, 0, 2);
    } else if (offset.size() == 4) {
        offsetHours = Digits(offset, 0, 2);
        offsetMinutes = Digits(offset, 2, 2);
    } else if (offset.size() == 5 && offset[2] == ':') {
        offsetHours = Digits(offset, 0, 2);
        offsetMinutes = Digits(offset, 3, 2);
    }
    if (offsetHours < 0 || offsetHours > 14 || offsetMinutes < 0 || offsetMinutes > 59) return std::nullopt;
    const int64_t utc = ticks - sign * (offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute);
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind) {
    if (ticks < 0 || ticks > MaxTicks) {
        throw ArgumentOutOfRangeException("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    }
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : m_ticks(DateToTicks(year, month, day)), m_kind(kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : m_ticks(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), m_kind(kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, kind) {
    if (millisecond < 0 || millisecond > 999) {
        throw ArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    }
    m_ticks += millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    const int64_t sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return DateTime(kUnixEpochTicks + sinceEpoch, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

bool DateTime::IsLeapYear(int32_t year) {
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12) throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    const int32_t* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
    constexpr int64_t min = -62'135'596'800'000;
    constexpr int64_t max = 253'402'300'799'999;
    if (milliseconds < min || milliseconds > max) {
        throw ArgumentOutOfRangeException("milliseconds", "Valid values are between -62135596800000 and 253402300799999, inclusive.");
    }
    return DateTime(milliseconds * TimeSpan::TicksPerMillisecond + kUnixEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
    constexpr int64_t min = -62'135'596'800;
    constexpr int64_t max = 253'402'300'799;
    if (seconds < min || seconds > max) {
        throw ArgumentOutOfRangeException("seconds", "Valid values are between -62135596800 and 253402300799, inclusive.");
    }
    return DateTime(seconds * TimeSpan::TicksPerSecond + kUnixEpochTicks, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
    const int64_t utc = m_ticks - UtcOffset().Ticks();
    if (utc < 0 || utc > MaxTicks) {
        throw ArgumentOutOfRangeException("offset", "The UTC time represented when the offset is applied must be between year 0 and 10,000.");
    }
    return utc / TimeSpan::TicksPerMillisecond - kUnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

int64_t DateTime::ToUnixTimeSeconds() const {
    const int64_t ms = ToUnixTimeMilliseconds();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

DateTime DateTime::ParseIso(std::string_view text) {
    auto parsed = ParseIsoText(text);
    if (!parsed) throw FormatException(kBadText);
    return *parsed;
}

std::optional<DateTime> DateTime::TryParseIso(std::string_view text) { return ParseIsoText(text); }

int32_t DateTime::Year() const { return SplitDate(m_ticks).year; }
int32_t DateTime::Month() const { return SplitDate(m_ticks).month; }
int32_t DateTime::Day() const { return SplitDate(m_ticks).day; }
int32_t DateTime::DayOfYear() const { return SplitDate(m_ticks).dayOfYear; }
base::DayOfWeek DateTime::DayOfWeek() const {
    return static_cast<base::DayOfWeek>((m_ticks / TimeSpan::TicksPerDay + 1) % 7);  // 0001-01-01 was a Monday
}

DateTime DateTime::ToUniversalTime() const {
    if (m_kind == DateTimeKind::Utc) return *this;
    return DateTime(Clamp(m_ticks - LocalOffsetTicksAtLocal(m_ticks)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (m_kind == DateTimeKind::Local) return *this;
    return DateTime(Clamp(m_ticks + LocalOffsetTicksAtUtc(m_ticks)), DateTimeKind::Local);
}

TimeSpan DateTime::UtcOffset() const {
    if (m_kind == DateTimeKind::Utc) return TimeSpan::Zero;
    return TimeSpan(LocalOffsetTicksAtLocal(m_ticks));
}

DateTime DateTime::Add(TimeSpan span) const {
    int64_t ticks;
    if (__builtin_add_overflow(m_ticks, span.Ticks(), &ticks)) throw ArgumentOutOfRangeException("t", kUnrepresentable);
    return DateTime(CheckedTicks(ticks, "t"), m_kind);
}

DateTime DateTime::operator-(TimeSpan span) const {
    int64_t ticks;
    if (__builtin_sub_overflow(m_ticks, span.Ticks(), &ticks)) throw ArgumentOutOfRangeException("t", kUnrepresentable);
    return DateTime(CheckedTicks(ticks, "t"), m_kind);
}

DateTime DateTime::AddTicks(int64_t value) const {
    int64_t ticks;
    if (__builtin_add_overflow(m_ticks, value, &ticks)) throw ArgumentOutOfRangeException("value", kUnrepresentable);
    return DateTime(CheckedTicks(ticks, "value"), m_kind);
}

namespace {
int64_t RoundedMillis(double value, double scale) {
    const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // NaN fails the comparison and is refused with the out-of-range values.
    if (!(millis > -static_cast<double>(kMaxMillis) && millis < static_cast<double>(kMaxMillis))) {
        throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
    }
    return static_cast<int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(RoundedMillis(value, 1.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddTicks(RoundedMillis(value, 1000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddTicks(RoundedMillis(value, 60'000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddHours(double value) const {
    return AddTicks(RoundedMillis(value, 3'600'000.0) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddDays(double value) const {
    return AddTicks(RoundedMillis(value, 86'400'000.0) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMonths(int32_t months) const {
    if (months < -120000 || months > 120000) {
        throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    }
    const DateParts parts = SplitDate(m_ticks);
    const int32_t index = parts.month - 1 + months;
    int32_t year = parts.year + (index >= 0 ? index / 12 : (index - 11) / 12);
    const int32_t month = index - (year - parts.year) * 12 + 1;
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("months", kUnrepresentable);
    const int32_t day = std::min(parts.day, DaysInMonth(year, month));
    return DateTime(DateToTicks(year, month, day) + m_ticks % TimeSpan::TicksPerDay, m_kind);
}

DateTime DateTime::AddYears(int32_t years) const {
    if (years < -10000 || years > 10000) throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    return AddMonths(years * 12);
}

namespace {

// "00" to "99": two digits per lookup.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

inline char* PutPair(char* p, uint32_t value) {  // value < 100
    std::memcpy(p, &kDigitPairs[2 * value], 2);
    return p + 2;
}

// Year, month and day of a day count from 0001-01-01 (the proleptic Gregorian calendar),
// in 32-bit steps: years counted from March so that the leap day ends a year.
struct Civil {
    uint32_t year, month, day;
};

inline Civil CivilFromDays(uint32_t days) {
    const uint32_t z = days + 306;  // days from 0000-03-01
    const uint32_t era = z / 146097;
    const uint32_t dayOfEra = z - era * 146097;
    const uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const uint32_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 = March
    const uint32_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const uint32_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

// The text of the format "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK" (a zero fraction drops the
// point before it as well), laid out directly: saves and design data write many dates.
std::size_t WriteIsoText(const DateTime& value, char* out) {
    const auto ticks = static_cast<uint64_t>(value.Ticks());
    const auto days = static_cast<uint32_t>(ticks / TimeSpan::TicksPerDay);
    const uint64_t ticksOfDay = ticks - uint64_t{days} * TimeSpan::TicksPerDay;
    const auto secondOfDay = static_cast<uint32_t>(ticksOfDay / TimeSpan::TicksPerSecond);
    const auto fraction = static_cast<uint32_t>(ticksOfDay - uint64_t{secondOfDay} * TimeSpan::TicksPerSecond);
    const Civil date = CivilFromDays(days);
    char* p = out;
    p = PutPair(p, date.year / 100);
    p = PutPair(p, date.year % 100);
    *p++ = '-';
    p = PutPair(p, date.month);
    *p++ = '-';
    p = PutPair(p, date.day);
    *p++ = 'T';
    p = PutPair(p, secondOfDay / 3600);
    *p++ = ':';
    p = PutPair(p, secondOfDay / 60 % 60);
    *p++ = ':';
    p = PutPair(p, secondOfDay % 60);
    if (fraction != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + fraction / 1'000'000);
        p = PutPair(p, fraction / 10'000 % 100);
        p = PutPair(p, fraction / 100 % 100);
        p = PutPair(p, fraction % 100);
        while (p[-1] == '0') --p;  // trailing zeros dropped; a digit other than zero remains
    }
    if (value.Kind() == DateTimeKind::Utc) {
        *p++ = 'Z';
    } else if (value.Kind() == DateTimeKind::Local) {
        const int64_t offset = value.UtcOffset().Ticks();
        *p++ = offset < 0 ? '-' : '+';
        const uint64_t magnitude = static_cast<uint64_t>(offset < 0 ? -offset : offset);
        p = PutPair(p, static_cast<uint32_t>(magnitude / TimeSpan::TicksPerHour % 100));
        *p++ = ':';
        p = PutPair(p, static_cast<uint32_t>(magnitude / TimeSpan::TicksPerMinute % 60));
    }
    return static_cast<std::size_t>(p - out);
}

std::string DateTime::ToIsoString() const {
    char buffer[kMaxIsoTextSize];
    return std::string(buffer, WriteIsoText(*this, buffer));
}

void DateTime::AppendIsoString(std::string& out) const {
    char buffer[kMaxIsoTextSize];
    out.append(buffer, WriteIsoText(*this, buffer));
}

std::string DateTime::ToString() const { return time_format::FormatDateTime(*this, "G"); }
std::string DateTime::ToString(std::string_view format) const { return time_format::FormatDateTime(*this, format); }

}  // namespace base
