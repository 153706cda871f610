#pragma once

#include <cstdint>

namespace pitlune {

int RunMathDemo(int32_t seed);

}  // namespace pitlune
