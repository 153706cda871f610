#pragma once
// Decimal text of floating-point values in the invariant form the backend, the race server
// and stored files write: the shortest digits that read back to the same value, plain notation
// for moderate exponents and "1E+15" / "1E-05" scientific notation beyond them, "NaN",
// "Infinity" and "-Infinity" for the special values. JSON output, logs and composite
// format strings all share these rules, so the same value always reads the same.

#include <string>

namespace base {

// The significant decimal digits of a finite value: value = 0.d1d2d3... * 10^pointPos.
// Zero has the single digit "0" and pointPos 1.
struct DecimalDigits {
    std::string digits;
    int pointPos = 1;
    bool negative = false;
};

// The fewest digits that read back to the same float (or double).
DecimalDigits ShortestDigits(float value);
DecimalDigits ShortestDigits(double value);
// Exactly `significant` digits (1 to 17), correctly rounded from the binary value.
DecimalDigits RoundedDigits(double value, int significant);

// The default text of a float (or double), as logs, stored files and the backend write it.
std::string ShortestText(float value);
std::string ShortestText(double value);

// The text of special values, or an empty string for a finite value.
std::string SpecialValueText(double value);

// Lays digits out in the general format: scientific when pointPos > maxPlainDigits or
// pointPos < -3, with the exponent written as 'E' (or 'e'), a sign and at least two digits.
std::string GeneralLayout(const DecimalDigits& d, int maxPlainDigits, char exponentChar = 'E');

}  // namespace base
