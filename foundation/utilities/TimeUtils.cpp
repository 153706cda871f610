/*
 * Parses one fixed timestamp layout and turns time spans into display text. The builders test
 * units from the largest down and return at the first that is at least 1, so smaller units are cut
 * off, not rounded. The overloads taking two dates subtract now from the comparison date, so a
 * moment already past gives a negative span and the zero text.
 */
#include "foundation/utilities/TimeUtils.h"

#include "base/Exceptions.h"
#include "base/Format.h"

namespace pitlune::TimeUtils {

namespace {

// Reads count digits from at; the caller must have checked that the range lies inside the text.
// Signs and spaces are refused like letters.
int32_t Digits(std::string_view text, std::size_t at, std::size_t count) {
    int32_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            throw base::FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string Num(int64_t value) { return std::to_string(value); }

// Pads to at least two digits: 5 becomes "05", while 123 stays "123".
std::string D2(int64_t value) { return base::Format("{0:D2}", value); }

}  // namespace

base::DateTime ParseJavaScriptISODateTimeString(std::string_view text) {
    // The exact length and separators come first, so the fixed positions passed to Digits below
    // are in range.
    const bool shaped = text.size() == 24 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
                        text[16] == ':' && text[19] == '.' && text[23] == 'Z';
    if (!shaped) {
        throw base::FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
    }
    try {
        return base::DateTime(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 11, 2),
                              Digits(text, 14, 2), Digits(text, 17, 2), Digits(text, 20, 3));
    } catch (const base::ArgumentException&) {
        throw base::FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
    }
}

// Shows two neighbouring units, the lower one even when it is 0: with labels "h" and "m", exactly
// one hour is "1h 0m". Below a minute only the seconds remain.
std::string BuildTimeString(base::TimeSpan span, std::string_view day, std::string_view hour, std::string_view minute,
                            std::string_view second) {
    if (span.Ticks() <= 0) {
        return "0" + std::string(second);
    }
    if (span.Days() >= 1) {
        return Num(span.Days()) + std::string(day) + " " + Num(span.Hours()) + std::string(hour);
    }
    if (span.Hours() >= 1) {
        return Num(span.Hours()) + std::string(hour) + " " + Num(span.Minutes()) + std::string(minute);
    }
    if (span.Minutes() >= 1) {
        return Num(span.Minutes()) + std::string(minute) + " " + Num(span.Seconds()) + std::string(second);
    }
    return Num(span.Seconds()) + std::string(second);
}

std::string BuildTimeString(base::DateTime utcNow, base::DateTime utcComparison, std::string_view dayLabel,
                            std::string_view hourLabel, std::string_view minuteLabel, std::string_view secondLabel) {
    return BuildTimeString(utcComparison - utcNow, dayLabel, hourLabel, minuteLabel, secondLabel);
}

// Leading units that are 0 are dropped, and the rest are padded: 3661 seconds give "01:01:01" and
// 5 seconds "05". A span that has run out is a single "0".
std::string BuildShortTimeString(base::TimeSpan span) {
    if (span.Ticks() <= 0) {
        return "0";
    }
    if (span.Days() >= 1) {
        return D2(span.Days()) + ":" + D2(span.Hours()) + ":" + D2(span.Minutes()) + ":" + D2(span.Seconds());
    }
    if (span.Hours() >= 1) {
        return D2(span.Hours()) + ":" + D2(span.Minutes()) + ":" + D2(span.Seconds());
    }
    if (span.Minutes() >= 1) {
        return D2(span.Minutes()) + ":" + D2(span.Seconds());
    }
    return D2(span.Seconds());
}

std::string BuildShortTimeString(base::DateTime utcNow, base::DateTime utcComparison) {
    return BuildShortTimeString(utcComparison - utcNow);
}

// Keeps a single unit, so 1 hour 59 minutes shows as 1 hour.
std::string BuildLargestQuantityTimeString(base::TimeSpan span, const LocalisationConstants& labels) {
    if (span.Ticks() <= 0) {
        return "0" + labels.SECOND_LABEL;
    }
    if (span.Days() >= 1) return Num(span.Days()) + labels.DAY_LABEL;
    if (span.Hours() >= 1) return Num(span.Hours()) + labels.HOUR_LABEL;
    if (span.Minutes() >= 1) return Num(span.Minutes()) + labels.MINUTE_LABEL;
    return Num(span.Seconds()) + labels.SECOND_LABEL;
}

std::string ConvertToMinuteSecondFormat(int32_t seconds) {
    // Minutes are not carried into hours: 3725 seconds pass 62 and 5 to the template.
    return base::Format(k_timeFormatTemplate, seconds / 60, seconds % 60);
}

}  // namespace pitlune::TimeUtils
