#include "features/home/profile/ProfileRules.h"

#include <cmath>

namespace pitlune {

std::string WinRatioText(double ratio) {
    // Halves go to the even neighbour whatever the current rounding mode.
    const double scaled = ratio * 100.0;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return std::to_string(static_cast<long long>(whole)) + "%";
}

int32_t StepProfileIndex(int32_t index, int32_t count, int32_t step) {
    if (count <= 1) return index;
    return ((index + step) % count + count) % count;
}

}  // namespace pitlune
