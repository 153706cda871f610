#pragma once
// The platform's arithmetic error, raised where the race server checks a result for NaN
// (tyre forces, pedal positions) and ends the race step instead of carrying the value on.

#include "base/Exceptions.h"

#include <string>

namespace QZSimulation {

class ArithmeticException : public base::Exception {
public:
    explicit ArithmeticException(const std::string& message = "Overflow or underflow in the arithmetic operation.")
        : base::Exception(message) {}
};

}  // namespace QZSimulation
