#pragma once
// The platform's division-by-zero error, raised where the race server divides by a length
// that can be zero and reports it rather than returning infinity.

#include "base/Exceptions.h"

#include <string>

namespace QZSimulation {

class DivideByZeroException : public base::Exception {
public:
    explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.")
        : base::Exception(message) {}
};

}  // namespace QZSimulation
