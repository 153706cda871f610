/*
 * Builds, combines and parses durations held as one signed 64-bit count of 100-nanosecond ticks.
 * The fractional factories go through one helper that rounds to whole milliseconds, while the
 * integer constructors add up whole units exactly; both check the range before multiplying up to
 * ticks. Arithmetic works on the ticks directly and throws where the result would not fit. The ISO
 * parser gathers unsigned components in one pass, folds them into ticks and applies the sign last.
 */
#include "base/TimeSpan.h"

#include "base/Exceptions.h"
#include "base/TimeFormat.h"

#include <cmath>
#include <limits>

namespace base {
namespace {

constexpr const char* kTooLong = "TimeSpan overflowed because the duration is too long.";
// Division truncates toward zero, so a millisecond count within these two limits can be multiplied
// back to ticks without leaving int64.
constexpr int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;

TimeSpan Interval(double value, double millisecondsPerUnit) {
    // Tested first so that NaN gets its own exception; the range test below would report it as an
    // overflow.
    if (std::isnan(value)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    const double scaled = value * millisecondsPerUnit;
    // Adding half a millisecond away from zero makes the truncating cast round: 2.5 becomes 3.0
    // and then 3, -2.5 becomes -3.0 and then -3.
    const double millis = scaled + (value >= 0 ? 0.5 : -0.5);
    // Infinite input, or a product too large for a double, fails this test too and so never
    // reaches the cast.
    if (!(millis <= static_cast<double>(kMaxMilliseconds) && millis >= static_cast<double>(kMinMilliseconds))) {
        throw OverflowException(kTooLong);
    }
    // Both bounds are exact in double well inside the int64 range, so the cast is defined.
    return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

[[noreturn]] void BadDuration(std::string_view text) {
    throw FormatException("The string '" + std::string(text) + "' is not a valid TimeSpan value.");
}

}  // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds) {
    const int64_t total = static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds;
    // Compared in seconds, because the multiplication to ticks is the step that can overflow:
    // INT32_MAX hours are about 7.7e12 seconds, which fit, but not as ticks.
    if (total > INT64_MAX / TicksPerSecond || total < INT64_MIN / TicksPerSecond) {
        throw ArgumentOutOfRangeException({}, kTooLong);
    }
    m_ticks = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
    // At most about 2^31 days of milliseconds: far inside int64, so no step overflows.
    const int64_t totalMs = (static_cast<int64_t>(days) * 3600 * 24 + static_cast<int64_t>(hours) * 3600 +
                             static_cast<int64_t>(minutes) * 60 + seconds) * 1000 + milliseconds;
    if (totalMs > kMaxMilliseconds || totalMs < kMinMilliseconds) throw ArgumentOutOfRangeException({}, kTooLong);
    m_ticks = totalMs * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86'400'000.0); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3'600'000.0); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60'000.0); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1'000.0); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

double TimeSpan::TotalMilliseconds() const {
    // Both ends of the range carry part of a millisecond, which the clamps cut off: MaxValue is
    // about 922337203685477.58 ms and comes back as 922337203685477.
    const double value = static_cast<double>(m_ticks) * (1.0 / static_cast<double>(TicksPerMillisecond));
    if (value > static_cast<double>(kMaxMilliseconds)) return static_cast<double>(kMaxMilliseconds);
    if (value < static_cast<double>(kMinMilliseconds)) return static_cast<double>(kMinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Duration() const {
    // INT64_MIN has no positive counterpart, so negating it would be undefined behaviour.
    if (m_ticks == INT64_MIN) {
        throw OverflowException(
            "The duration cannot be returned for TimeSpan.MinValue because the absolute value of "
            "TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    }
    return TimeSpan(m_ticks < 0 ? -m_ticks : m_ticks);
}

TimeSpan TimeSpan::Negate() const {
    if (m_ticks == INT64_MIN) throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-m_ticks);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    int64_t sum;
    if (__builtin_add_overflow(m_ticks, other.m_ticks, &sum)) throw OverflowException(kTooLong);
    return TimeSpan(sum);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    int64_t difference;
    // Subtracting directly, not adding a negation, lets MinValue stand on the right where the
    // result fits: -1 tick minus MinValue is MaxValue.
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &difference)) throw OverflowException(kTooLong);
    return TimeSpan(difference);
}

std::string TimeSpan::ToString() const { return time_format::FormatTimeSpan(*this, "c"); }
std::string TimeSpan::ToString(std::string_view format) const { return time_format::FormatTimeSpan(*this, format); }

TimeSpan TimeSpan::ParseIsoDuration(std::string_view original) {
    // Only the view is trimmed; error messages quote the original text, spaces included.
    std::string_view text = original;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    if (pos >= text.size() || text[pos] != 'P') BadDuration(original);
    ++pos;

    // Each designator may appear once, in this order; "T" separates date and time parts.
    uint64_t years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0, nanoseconds = 0;
    // The index in this table is a component's slot. "T" fills slot 3 merely to divide the two
    // halves, so a slot above 3 belongs to the time part.
    const char order[] = {'Y', 'M', 'D', 'T', 'H', 'N', 'S'};  // N: minutes after T
    // The first slot still allowed; it only moves forward, which enforces the order and forbids
    // repeats.
    int next = 0;
    bool any = false;
    bool inTime = false;
    bool timeComponent = false;
    while (pos < text.size()) {
        if (text[pos] == 'T') {
            if (inTime) BadDuration(original);
            inTime = true;
            next = 4;
            ++pos;
            continue;
        }
        uint64_t number = 0;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            number = number * 10 + static_cast<uint64_t>(text[pos] - '0');
            // Checked after each digit, so a long run of digits is refused long before the 64-bit
            // number could wrap.
            if (number > static_cast<uint64_t>(INT32_MAX)) BadDuration(original);
            ++pos;
        }
        // A number needs at least one digit and something after it: "PD" and "P5" both fail.
        if (pos == start || pos >= text.size()) BadDuration(original);
        uint64_t fraction = 0;
        if (text[pos] == '.') {
            if (!inTime) BadDuration(original);
            ++pos;
            const std::size_t fractionStart = pos;
            // The first fraction digit is worth 100,000,000 ns, so ".25" gives 200,000,000 +
            // 50,000,000. After nine digits the scale is 0 and further ones add nothing.
            uint64_t scale = 100'000'000;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                fraction += static_cast<uint64_t>(text[pos] - '0') * scale;  // digits beyond nine are cut off
                scale /= 10;
                ++pos;
            }
            if (pos == fractionStart || pos >= text.size() || text[pos] != 'S') BadDuration(original);
        }
        char designator = text[pos++];
        if (inTime && designator == 'M') designator = 'N';
        int slot = next;
        while (slot < 7 && order[slot] != designator) ++slot;
        // A designator behind the current position runs the search to 7: in "P1D2M" the search for
        // M starts at slot 3. The last test refuses time units without a "T", such as "P1H".
        if (slot == 7 || slot == 3 || (inTime != (slot > 3))) BadDuration(original);
        next = slot + 1;
        any = true;
        timeComponent = timeComponent || inTime;
        switch (designator) {
            case 'Y': years = number; break;
            case 'M': months = number; break;
            case 'D': days = number; break;
            case 'H': hours = number; break;
            case 'N': minutes = number; break;
            default: seconds = number; nanoseconds = fraction; break;
        }
    }
    // Refuses "P" with no component at all and a "T" with nothing after it, as in "P1DT".
    if (!any || (inTime && !timeComponent)) BadDuration(original);

    // Every component is below 2^31; the sums and products are checked all the same.
    bool overflow = false;
    // Overflow is latched across the chain of calls. Once it is set the results mean nothing, so
    // the flag must be tested before ticks is used.
    const auto mulAdd = [&](uint64_t value, uint64_t factor, uint64_t addend) {
        uint64_t result = 0;
        overflow = overflow || __builtin_mul_overflow(value, factor, &result) ||
                   __builtin_add_overflow(result, addend, &result);
        return result;
    };
    // Twelve months count as a year of 365 days and only the rest as 30 each: "P14M" is 365 + 60 =
    // 425 days, not 420.
    uint64_t ticks = mulAdd(years + months / 12, 365, (months % 12) * 30 + days);
    ticks = mulAdd(ticks, 24, hours);
    ticks = mulAdd(ticks, 60, minutes);
    ticks = mulAdd(ticks, 60, seconds);
    // Nanoseconds below a whole tick are dropped; "PT1.5S" gives 10,000,000 + 5,000,000 ticks.
    ticks = mulAdd(ticks, static_cast<uint64_t>(TicksPerSecond), nanoseconds / 100);
    // The negative side reaches one tick further than the positive one.
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (overflow || ticks > limit) throw OverflowException("The TimeSpan '" + std::string(original) + "' is out of range.");
    // The magnitude of INT64_MIN does not fit in int64_t, so it cannot be cast and then negated
    // like the others.
    if (negative) return TimeSpan(ticks == limit ? INT64_MIN : -static_cast<int64_t>(ticks));
    return TimeSpan(static_cast<int64_t>(ticks));
}

}  // namespace base
