/*
 * Converts the steady clock's ticks since its epoch to fractional seconds.
 */
#include "engine/TimeSource.h"

#include <chrono>

namespace kiln {

double SteadyTimeSource::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kiln
