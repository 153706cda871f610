/*
 * Turns a broken bound into an out-of-range exception whose message states the limits but not the
 * offending value. The header's checks call Text only once a value has failed, so passing checks
 * build no strings.
 */
#include "sim/race/ArgCheck.h"

#include "base/NumberText.h"

namespace QZSimulation::Helpers {

void ArgCheck::FailRange(const std::string& min, const std::string& max) {
    throw base::ArgumentOutOfRangeException(kParam, "Value must be in range " + min + "-" + max);
}

void ArgCheck::FailLessThan(const std::string& max) {
    throw base::ArgumentOutOfRangeException(kParam, "Value must be less than " + max);
}

void ArgCheck::FailGreaterThan(const std::string& min) {
    throw base::ArgumentOutOfRangeException(kParam, "Value must be greater than " + min);
}

std::string ArgCheck::Text(int32_t value) { return std::to_string(value); }

std::string ArgCheck::Text(float value) { return base::ShortestText(value); }

}  // namespace QZSimulation::Helpers
