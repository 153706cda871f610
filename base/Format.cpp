/*
 * Turns composite format strings such as "{0,8:F2}" and their arguments into text. AppendComposite
 * parses the string and hands each item to FormatArg, which picks a path by the argument's kind.
 * Numbers go through FormatInteger or FormatFloating, where ParseStandard decides between a
 * standard letter format and a custom pattern. Both end on a Number, a decimal digit string with a
 * scale, which is rounded by RoundNumber before its digits are written. Malformed formats throw
 * FormatException, and no state is kept between calls.
 */
#include "base/Format.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "base/Utf16.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace base::format_detail {
namespace {

constexpr const char* kBadComposite = "Input string was not in a correct format.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030
// Exclusive limit for an item's index and its alignment. It is tested after each digit, so the int
// being built never passes 9,999,999 and cannot overflow.
constexpr int kMaxItemNumber = 1'000'000;

[[noreturn]] void BadSpecifier() { throw FormatException(kBadSpecifier); }

// A decimal number as the formatting steps see it: value = 0.d1d2d3... * 10^scale, with no
// trailing zeros in the digits; zero has no digits.
struct Number {
    std::string digits;
    int scale = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
    // Gives '\0' rather than '0' past the end, so a caller can tell a used-up number from a real
    // zero digit.
    char DigitAt(std::size_t i) const { return i < digits.size() ? digits[i] : '\0'; }
};

// 1200 becomes digits "12" with scale 4: the scale is taken before the trailing zeros are dropped.
// Zero returns early, which also guarantees that the stripping loop meets a nonzero digit and
// stops.
Number FromInteger(uint64_t magnitude, bool negative) {
    Number n;
    if (magnitude == 0) return n;
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
    n.negative = negative;
    while (n.digits.back() == '0') n.digits.pop_back();
    return n;
}

// The binary value rounded to `precision` significant digits, the first step of every
// number format (so 2.675 formats as "2.68", as the race server and backend write it).
Number FromFloating(double value, int precision) {
    Number n;
    // Negative zero compares equal too, so it loses its sign here.
    if (value == 0.0) return n;
    const DecimalDigits d = RoundedDigits(value, precision);
    n.digits = d.digits;
    n.scale = d.pointPos;
    n.negative = d.negative;
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    return n;
}

// Rounds to `pos` digits after the first, halves away from zero; a zero result loses its sign.
void RoundNumber(Number& n, int pos) {
    // `pos` counts the digits to keep from the first significant one. For 2.675 to two decimals
    // the digits are "2675", the scale is 1 and `pos` is 3, which leaves "268". Callers rounding
    // to decimals pass scale + decimals, which can be negative for tiny values.
    std::size_t i = 0;
    while (static_cast<int>(i) < pos && i < n.digits.size()) ++i;
    // With a negative `pos`, i stays 0 and does not equal it, so the number becomes zero without
    // rounding up. With `pos` 0 the first digit still decides: 0.006 to two decimals becomes 0.01.
    if (static_cast<int>(i) == pos && i < n.digits.size() && n.digits[i] >= '5') {
        while (i > 0 && n.digits[i - 1] == '9') --i;
        if (i > 0) {
            ++n.digits[i - 1];
        } else {
            // Only nines were kept, so the carry makes a new leading digit: 9.99 to one decimal
            // turns "999" with scale 1 into "1" with scale 2, which is 10.
            ++n.scale;
            n.digits = "1";
            i = 1;
        }
    } else {
        while (i > 0 && n.digits[i - 1] == '0') --i;
    }
    n.digits.resize(i);
    if (i == 0) {
        n.scale = 0;
        n.negative = false;
    }
}

// `minDigits` only pads, so a longer exponent is written whole. Exponent 3 with three digits and a
// positive sign gives "E+003".
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (exponent < 0) {
        out += '-';
    } else if (positiveSign) {
        out += '+';
    }
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// The integer part and `decimals` fraction digits, with "," between groups of three when asked.
void AppendFixed(std::string& out, const Number& n, int decimals, bool grouped) {
    // The number must already be rounded to `decimals`, because further digits are simply not
    // written. `next` runs on from the integer part into the fraction, and zeros stand in once the
    // digits are used up.
    std::size_t next = 0;
    if (n.scale > 0) {
        std::string whole;
        for (int i = 0; i < n.scale; ++i) whole += next < n.digits.size() ? n.digits[next++] : '0';
        if (grouped) {
            // The first group takes the odd digits: seven digits give a lead of 1, as in
            // "1,234,567", while six give 3 so that no comma comes first.
            const std::size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
            out.append(whole, 0, lead);
            for (std::size_t i = lead; i < whole.size(); i += 3) {
                out += ',';
                out.append(whole, i, 3);
            }
        } else {
            out += whole;
        }
    } else {
        out += '0';
    }
    if (decimals <= 0) return;
    out += '.';
    // A negative scale means zeros between the point and the first digit: 0.05 has digits "5" and
    // scale -1, so one zero precedes the 5. The cap keeps a very small number within `decimals`.
    int leadingZeros = n.scale < 0 ? std::min(-n.scale, decimals) : 0;
    out.append(static_cast<std::size_t>(leadingZeros), '0');
    for (int i = leadingZeros; i < decimals; ++i) out += next < n.digits.size() ? n.digits[next++] : '0';
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar) {
    // Plain notation is kept while the scale lies between -3 and `maxDigits`. So 0.0001, with
    // scale -3, is written out, while 0.00001 becomes "1E-05", and 1234567 at three digits becomes
    // "1.23E+06".
    int digPos = n.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::size_t next = 0;
    if (digPos > 0) {
        do {
            out += next < n.digits.size() ? n.digits[next++] : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // The point appears only when something follows it. Zero has scale 0 and no digits, so it ends
    // as a plain "0".
    if (next < n.digits.size() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        out.append(n.digits, next);
    }
    // The scale puts the point before the first digit, but scientific text has one digit in front
    // of it, hence one less.
    if (scientific) AppendExponent(out, n.IsZero() ? 0 : n.scale - 1, expChar, 2, true);
}

// The standard numeric formats, on a number already rounded to its source precision.
// `defaultDigits` is what 'G' shows without a precision (the source precision).
std::string StandardFormat(Number n, char spec, int precision, int defaultDigits) {
    // `n` is a copy, so the cases can rescale and round it freely. They test the sign after
    // rounding, which is why -0.001 with "F2" gives "0.00" without a minus.
    std::string out;
    const char upper = static_cast<char>(spec >= 'a' ? spec - 'a' + 'A' : spec);
    switch (upper) {
        case 'C': {
            RoundNumber(n, n.scale + (precision < 0 ? 2 : precision));
            std::string body = "\xC2\xA4";  // the invariant culture's currency sign
            AppendFixed(body, n, precision < 0 ? 2 : precision, true);
            return n.negative ? "(" + body + ")" : body;
        }
        case 'F':
        case 'N': {
            const int decimals = precision < 0 ? 2 : precision;
            RoundNumber(n, n.scale + decimals);
            if (n.negative) out += '-';
            AppendFixed(out, n, decimals, upper == 'N');
            return out;
        }
        case 'P': {
            const int decimals = precision < 0 ? 2 : precision;
            // Moving the scale by two multiplies by 100 without touching the digits: 0.1234
            // becomes "12.34 %". Zero is left alone because its scale must stay 0.
            if (!n.IsZero()) n.scale += 2;
            RoundNumber(n, n.scale + decimals);
            if (n.negative) out += '-';
            AppendFixed(out, n, decimals, true);
            out += " %";
            return out;
        }
        case 'E': {
            const int decimals = precision < 0 ? 6 : precision;
            // One digit stands before the point, so decimals + 1 digits are kept: 12345 with "e2"
            // gives "1.23e+004".
            RoundNumber(n, decimals + 1);
            if (n.negative) out += '-';
            out += n.IsZero() ? '0' : n.digits[0];
            if (decimals > 0) {
                out += '.';
                for (int i = 1; i <= decimals; ++i) out += n.DigitAt(static_cast<std::size_t>(i)) ? n.digits[i] : '0';
            }
            AppendExponent(out, n.IsZero() ? 0 : n.scale - 1, spec == 'e' ? 'e' : 'E', 3, true);
            return out;
        }
        case 'G': {
            // A precision of 0 counts as none given.
            const int digits = precision <= 0 ? defaultDigits : precision;
            RoundNumber(n, digits);
            if (n.negative) out += '-';
            AppendGeneral(out, n, digits, spec == 'g' ? 'e' : 'E');
            return out;
        }
        // Reached by letters with no format of their own, such as "Q". The callers deal with D, X
        // and R themselves before coming here.
        default: BadSpecifier();
    }
}

// Splits "X2" into its letter and precision; false for anything that is a custom pattern.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // -1 marks a missing precision, which keeps "F" (two decimals by default) apart from "F0".
    precision = -1;
    if (format.empty()) {
        letter = 'G';
        return true;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // A letter takes at most two precision digits, so "F10" is standard while "F100" is read as a
    // custom pattern. An unknown single letter still counts as standard and is refused later.
    if (format.size() > 3) return false;
    int value = 0;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return false;
        value = value * 10 + (format[i] - '0');
    }
    letter = c;
    if (format.size() > 1) precision = value;
    return true;
}

// ---- custom numeric patterns ----

// The start of section `index` of a pattern, or 0 when it is missing or empty.
std::size_t FindSection(std::string_view format, int index) {
    // Section 0 serves positive numbers, 1 negative and 2 zero. In "0;(0);-" they start at 0, 2
    // and 6. A result of 0 therefore also means falling back to the first section, and callers
    // compare against it to learn that.
    if (index == 0) return 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Semicolons inside quotes or after a backslash are literal text and must not end a
        // section.
        if (c == '\'' || c == '"') {
            while (++i < format.size() && format[i] != c) {}
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            if (--index != 0) continue;
            if (i + 1 < format.size() && format[i + 1] != ';') return i + 1;
            return 0;
        }
    }
    return 0;
}

// Needs i within the format, since substr throws beyond its end. Near the end it yields a shorter
// piece, which simply compares unequal.
bool StartsPerMille(std::string_view format, std::size_t i) { return format.substr(i, kPerMille.size()) == kPerMille; }

std::string CustomFormat(Number n, std::string_view format) {
    std::size_t section = FindSection(format, n.IsZero() ? 2 : (n.negative ? 1 : 0));
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust;
    bool scientific, thousandSeps;
    // Scans the chosen section to count its placeholders, then scales and rounds the number. A
    // second pass happens only when rounding turned the number into zero and the zero section is a
    // different one; the number is then zero already, so the loop ends there.
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = std::numeric_limits<int>::max();
        lastDigit = 0;
        scientific = false;
        thousandSeps = false;
        scaleAdjust = 0;
        int thousandPos = -1;
        int thousandCount = 0;
        for (std::size_t i = section; i < format.size() && format[i] != ';'; ++i) {
            const char c = format[i];
            switch (c) {
                case '#': ++digitCount; break;
                case '0':
                    // The first and last '0' are recorded as placeholder counts: `firstDigit`
                    // counts those before the first '0', `lastDigit` those up to and including the
                    // last. Between them digits are forced, outside them '#' may stay blank.
                    if (firstDigit == std::numeric_limits<int>::max()) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma matters only after a placeholder and before the point. Adjacent
                    // commas add up at one position; a comma at a later position shows that the
                    // earlier one stood between digits, so it asks for grouping.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%': scaleAdjust += 2; break;
                case '\'':
                case '"':
                    while (++i < format.size() && format[i] != c) {}
                    break;
                case '\\':
                    if (i + 1 < format.size()) ++i;
                    break;
                case 'E':
                case 'e':
                    // An E is an exponent only when a zero follows, directly or after a sign;
                    // otherwise it is literal text. The exponent's zeros are skipped here so that
                    // they are not counted as digit placeholders.
                    if ((i + 1 < format.size() && format[i + 1] == '0') ||
                        (i + 2 < format.size() && (format[i + 1] == '+' || format[i + 1] == '-') && format[i + 2] == '0')) {
                        ++i;
                        while (i + 1 < format.size() && format[i + 1] == '0') ++i;
                        scientific = true;
                    }
                    break;
                default:
                    if (StartsPerMille(format, i)) {
                        scaleAdjust += 3;
                        // Skips two of the three bytes; the loop's own increment passes the third.
                        i += kPerMille.size() - 1;
                    }
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // In "0,," both commas touch the point, so the scale drops by 6 and 12345678 shows as
            // "12". In "#,##0" the comma stands after one placeholder of four, so it turns on
            // grouping instead.
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;  // commas just before the point divide by 1000 each
            } else {
                thousandSeps = true;
            }
        }
        if (!n.IsZero()) {
            n.scale += scaleAdjust;
            // A scientific pattern keeps as many significant digits as it has placeholders; others
            // keep the whole integer part plus the placeholders after the point.
            RoundNumber(n, scientific ? digitCount : n.scale + digitCount - decimalPos);
            // A value such as 0.004 under "0.00;;zero" rounds to nothing, so the scan restarts in
            // the third section and the text becomes "zero".
            if (n.IsZero()) {
                const std::size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            n.negative = false;
            n.scale = 0;
        }
        break;
    }

    // Turns the two counts into positions around the point. For "#,##0.00" `firstDigit` becomes 1,
    // the least number of integer digits shown, and `lastDigit` becomes -2, two forced decimals.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    // `digPos` is the place of the next digit: above 0 it counts integer digits left to the point,
    // and from 0 down it is in the fraction. `adjust` is how many integer digits the number has
    // beyond the pattern's placeholders, or, when negative, how many placeholders have no digit.
    int digPos;
    int adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = n.scale > decimalPos ? n.scale : decimalPos;
        adjust = n.scale - decimalPos;
    }

    // Where group separators go, counted in digits from the decimal point.
    std::vector<int> separatorAt;
    if (thousandSeps) {
        // Counts the integer digits that will really be written: unused placeholders are taken
        // off, but zeros forced by the pattern count. Seven digits give separators at 3 and 6.
        const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
        for (int group = 3; numDigits > group; group += 3) separatorAt.push_back(group);
    }
    int separatorIndex = static_cast<int>(separatorAt.size()) - 1;
    const auto maybeSeparator = [&](std::string& out) {
        // Must be called after a digit is written and before `digPos` is lowered. With seven
        // digits the first comma follows the digit at place 7, then the index steps back and the
        // next follows place 4.
        if (thousandSeps && digPos > 1 && separatorIndex >= 0 && digPos == separatorAt[separatorIndex] + 1) {
            out += ',';
            --separatorIndex;
        }
    };

    std::string out;
    // Only the first section gets an automatic minus. A negative section of its own must write
    // whatever sign it wants, as "(0)" does with brackets.
    if (n.negative && section == 0) out += '-';
    bool decimalWritten = false;
    std::size_t next = 0;
    std::size_t i = section;
    while (i < format.size() && format[i] != ';') {
        const char c = format[i++];
        // The point is included so that a pattern without integer placeholders still shows them:
        // 12.5 under ".00" gives "12.50".
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // Integer digits beyond the pattern's placeholders all go out before the first one.
            while (adjust > 0) {
                out += next < n.digits.size() ? n.digits[next++] : '0';
                maybeSeparator(out);
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char digit;
                // This placeholder lies left of the number's first digit, so no digit is consumed.
                // 5 under "000" starts with `adjust` -2 and gets two forced zeros before its 5;
                // under "###" those places stay blank.
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : '\0';
                } else {
                    // Once the digits are used up, zeros fill in down to `lastDigit`. This also
                    // restores the trailing integer zeros that Number drops. Under "0.0#", 1 gives
                    // "1.0" and the last place stays blank.
                    digit = next < n.digits.size() ? n.digits[next++] : (digPos > lastDigit ? '0' : '\0');
                }
                if (digit != '\0') {
                    out += digit;
                    maybeSeparator(out);
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;  // a repeated point is not echoed
                // The point needs a forced decimal or remaining digits behind it, so "0.##" writes
                // 3 as "3" and 3.5 as "3.5".
                if (lastDigit < 0 || (decimalPos < digitCount && next < n.digits.size())) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case ',': break;
            case '%': out += '%'; break;
            case '\'':
            case '"':
                while (i < format.size() && format[i] != c) out += format[i++];
                if (i < format.size()) ++i;
                break;
            case '\\':
                if (i < format.size()) out += format[i++];
                break;
            case 'E':
            case 'e': {
                // Once the exponent has been written the flag is off, and a later E with its sign
                // and zeros is copied as text. Copying the zeros here keeps them from being
                // treated as digit placeholders.
                if (!scientific) {
                    out += c;
                    if (i < format.size() && (format[i] == '+' || format[i] == '-')) out += format[i++];
                    while (i < format.size() && format[i] == '0') out += format[i++];
                    break;
                }
                bool positiveSign = false;
                if (i < format.size() && format[i] == '0') {
                } else if (i + 1 < format.size() && format[i] == '+' && format[i + 1] == '0') {
                    positiveSign = true;
                    ++i;
                } else if (i + 1 < format.size() && format[i] == '-' && format[i + 1] == '0') {
                    ++i;
                } else {
                    out += c;
                    break;
                }
                int zeros = 0;
                while (i < format.size() && format[i] == '0') {
                    ++zeros;
                    ++i;
                }
                // `decimalPos` digits stand before the point, so the exponent is reduced by that
                // many: 1234 under "0.0E+0" gives "1.2E+3". The number of zeros sets the least
                // exponent width, up to ten.
                AppendExponent(out, n.IsZero() ? 0 : n.scale - decimalPos, c, std::min(zeros, 10), positiveSign);
                scientific = false;
                break;
            }
            // Also copies the per mille sign byte by byte; its scaling was applied in the scan.
            default: out += c;
        }
    }
    return out;
}

// ---- numbers by source type ----

std::string FormatInteger(uint64_t magnitude, bool negative, uint64_t bits, uint8_t bytes, std::string_view format) {
    // Decimal formats use the magnitude and sign; hexadecimal uses `bits`, the two's complement
    // value, cut to the source type's width.
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision)) return CustomFormat(FromInteger(magnitude, negative), format);
    switch (letter) {
        case 'D':
        case 'd': {
            std::string digits = std::to_string(magnitude);
            // Zeros are inserted before the minus is added, so the precision counts digits only:
            // -5 with "D3" gives "-005".
            if (precision > static_cast<int>(digits.size())) {
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            // A negative value arrives sign-extended to 64 bits, so the mask leaves a one-byte -1
            // as "FF". Eight bytes are handled apart because shifting a 64-bit value by 64 is
            // undefined.
            const uint64_t mask = bytes >= 8 ? ~uint64_t{0} : ((uint64_t{1} << (bytes * 8)) - 1);
            std::string digits = letter == 'X' ? fmt::format("{:X}", bits & mask) : fmt::format("{:x}", bits & mask);
            if (precision > static_cast<int>(digits.size())) {
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return digits;
        }
        case 'G':
        case 'g':
            // Plain 'G' returns every digit directly, so the default digit count of 0 passed to
            // StandardFormat below is not used by 'G'.
            if (precision <= 0) return negative ? "-" + std::to_string(magnitude) : std::to_string(magnitude);
            return StandardFormat(FromInteger(magnitude, negative), letter, precision, 0);
        case 'R':
        case 'r': BadSpecifier();
        default: return StandardFormat(FromInteger(magnitude, negative), letter, precision, 0);
    }
}

// `basePrecision` is 7 for float and 15 for double; `widePrecision` 9 and 17.
std::string FormatFloating(double value, int basePrecision, int widePrecision, std::string_view format) {
    // NaN and the infinities have no digits to format, so they return before the format is even
    // parsed, and a bad specifier goes unnoticed for them.
    if (!std::isfinite(value)) return SpecialValueText(value);
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision)) return CustomFormat(FromFloating(value, basePrecision), format);
    switch (letter) {
        case 'R':
        case 'r': {
            // The base precision when it reads back to the same value, else the wide one.
            const Number shortForm = FromFloating(value, basePrecision);
            const DecimalDigits d = RoundedDigits(value, basePrecision);
            // Builds text such as "0.25e1" for 2.5, matching the meaning of pointPos, and reads it
            // back to see whether the short digits suffice.
            std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.pointPos);
            double back = 0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            const bool isFloat = basePrecision == 7;
            // A float was widened to double before it came here, so both sides are narrowed again.
            // Compared as doubles, 0.1f would differ from its short text.
            const bool same = isFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value;
            if (same) return StandardFormat(shortForm, 'G', basePrecision, basePrecision);
            return StandardFormat(FromFloating(value, widePrecision), 'G', widePrecision, widePrecision);
        }
        case 'D':
        case 'd':
        case 'X':
        case 'x': BadSpecifier();
        case 'E':
        case 'e': {
            // 'E' shows precision + 1 digits, so the wide source is needed one step earlier than
            // for 'G': for a float, "E7" already asks for eight digits.
            const int source = precision > basePrecision - 1 ? widePrecision : basePrecision;
            return StandardFormat(FromFloating(value, source), letter, precision, basePrecision);
        }
        case 'G':
        case 'g': {
            const int source = precision > basePrecision ? widePrecision : basePrecision;
            return StandardFormat(FromFloating(value, source), letter, precision, basePrecision);
        }
        // Fixed formats keep the base precision however many places are asked for, so a float of
        // 16777216 with "F0" gives "16777220".
        default: return StandardFormat(FromFloating(value, basePrecision), letter, precision, basePrecision);
    }
}

// ---- composite strings ----

void AppendAligned(std::string& out, std::string_view text, int alignment) {
    // A positive alignment pads on the left, a negative one on the right. Text longer than the
    // width is kept whole.
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    // Width is counted in UTF-16 units, not bytes, so an accented letter stored as two UTF-8 bytes
    // takes one column.
    const std::size_t length = Utf16Length(text);
    const std::size_t pad = length < width ? width - length : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += text;
    if (alignment < 0) out.append(pad, ' ');
}

}  // namespace

std::string FormatEnumNumber(int64_t value, uint64_t bits, uint8_t bytes, std::string_view format, bool isSigned) {
    // The width comes from the type's size: a one-byte 10 is formatted with "X2" and gives "0A".
    // The letter's case is passed on.
    if (format == "X" || format == "x") {
        // An enumeration's hexadecimal text always shows every digit of its underlying type.
        return FormatInteger(0, false, bits, bytes, std::string(1, format[0]) + std::to_string(bytes * 2));
    }
    if (format != "D" && format != "d") throw FormatException("Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
    // Subtracting in unsigned arithmetic gives the magnitude of the lowest int64_t too, where
    // negating the signed value would overflow.
    if (isSigned && value < 0) return FormatInteger(0 - static_cast<uint64_t>(value), true, bits, bytes, "D");
    // Uses `bits` rather than `value`, so an unsigned value above the int64_t range keeps its
    // size.
    return FormatInteger(bits, false, bits, bytes, "D");
}

// Booleans, characters and text ignore the item's format; numbers interpret it, and other objects
// receive it through their own function.
std::string FormatArg(const Arg& arg, std::string_view format) {
    switch (arg.kind) {
        case Arg::Kind::Bool: return arg.boolean ? "True" : "False";
        case Arg::Kind::Char: return std::string(1, arg.character);
        case Arg::Kind::Signed: {
            const int64_t v = arg.signedValue;
            const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            return FormatInteger(magnitude, v < 0, static_cast<uint64_t>(v), arg.integerBytes, format);
        }
        case Arg::Kind::Unsigned:
            return FormatInteger(arg.unsignedValue, false, arg.unsignedValue, arg.integerBytes, format);
        case Arg::Kind::Float: return FormatFloating(static_cast<double>(arg.floatValue), 7, 9, format);
        case Arg::Kind::Double: return FormatFloating(arg.doubleValue, 15, 17, format);
        case Arg::Kind::Text: return std::string(arg.text);
        case Arg::Kind::Other: return arg.formatObject(arg.object, format);
    }
    return {};
}

namespace {

// Writes straight into `out`, so a throw can leave part of the text behind; a caller that passes
// its own string must undo that.
void AppendComposite(std::string& out, std::string_view format, std::span<const Arg> args) {
    std::size_t pos = 0;
    const std::size_t length = format.size();
    const auto fail = [] { throw FormatException(kBadComposite); };
    while (pos < length) {
        const char c = format[pos++];
        if (c == '}') {
            // A closing brace in plain text must be doubled; a single one outside an item is an
            // error.
            if (pos < length && format[pos] == '}') {
                out += '}';
                ++pos;
                continue;
            }
            fail();
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (pos < length && format[pos] == '{') {
            out += '{';
            ++pos;
            continue;
        }
        // {index[,alignment][:format]}
        if (pos >= length || format[pos] < '0' || format[pos] > '9') fail();
        // For "{0,8:F2}" this reads index 0, then alignment 8, then the item format "F2". Spaces
        // are allowed after the index, around the alignment's number, but not before the index.
        int index = 0;
        while (pos < length && format[pos] >= '0' && format[pos] <= '9') {
            index = index * 10 + (format[pos++] - '0');
            if (index >= kMaxItemNumber) fail();
        }
        while (pos < length && format[pos] == ' ') ++pos;
        int alignment = 0;
        if (pos < length && format[pos] == ',') {
            ++pos;
            while (pos < length && format[pos] == ' ') ++pos;
            const bool left = pos < length && format[pos] == '-';
            if (left) ++pos;
            if (pos >= length || format[pos] < '0' || format[pos] > '9') fail();
            while (pos < length && format[pos] >= '0' && format[pos] <= '9') {
                alignment = alignment * 10 + (format[pos++] - '0');
                if (alignment >= kMaxItemNumber) fail();
            }
            if (left) alignment = -alignment;
        }
        while (pos < length && format[pos] == ' ') ++pos;
        std::string itemFormat;
        if (pos < length && format[pos] == ':') {
            ++pos;
            for (;;) {
                if (pos >= length) fail();
                const char f = format[pos++];
                // Doubled braces inside an item format stand for one literal brace; a single
                // opening brace is an error because items do not nest.
                if (f == '{') {
                    if (pos < length && format[pos] == '{') {
                        ++pos;
                    } else {
                        fail();
                    }
                } else if (f == '}') {
                    if (pos < length && format[pos] == '}') {
                        ++pos;
                    } else {
                        // Steps back onto the closing brace, so the check after the loop finds it
                        // whether or not the item had a format.
                        --pos;
                        break;
                    }
                }
                itemFormat += f;
            }
        }
        if (pos >= length || format[pos] != '}') fail();
        ++pos;
        // Checked only once the item is complete, so a malformed item is reported as such even
        // when its index is also out of range.
        if (static_cast<std::size_t>(index) >= args.size()) throw FormatException(kBadIndex);
        AppendAligned(out, FormatArg(args[static_cast<std::size_t>(index)], itemFormat), alignment);
    }
}

}  // namespace

std::string FormatComposite(std::string_view format, std::span<const Arg> args) {
    std::string out;
    // A guess to save reallocations, not a limit.
    out.reserve(format.size() + 16 * args.size());
    AppendComposite(out, format, args);
    return out;
}

void FormatCompositeTo(std::string& out, std::string_view format, std::span<const Arg> args) {
    // Remembers the length so that any exception, including one from an argument's own formatter,
    // leaves the caller's earlier text as it was. Neither `format` nor a text argument may view
    // `out` itself, since appending can move its buffer.
    const std::size_t before = out.size();
    try {
        AppendComposite(out, format, args);
    } catch (...) {
        out.resize(before);  // a malformed format appends nothing
        throw;
    }
}

}  // namespace base::format_detail
