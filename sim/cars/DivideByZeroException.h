#pragma once
// The platform's division-by-zero error, raised where the race server divides by a length
// that can be zero and reports it rather than returning infinity.

#include "base/Exceptions.h"

namespace QZSimulation {

using DivideByZeroException = base::DivideByZeroException;

}  // namespace QZSimulation
