#pragma once
// The profile popup's small rules: the win ratio's text and stepping through a list of profiles.

#include <cstdint>
#include <string>

namespace pitlune {

// The ratio times 100, halves rounded to the even neighbour, as "N%".
std::string WinRatioText(double ratio);

// The index after a step of +1 or -1, wrapping at both ends; a single profile never moves.
int32_t StepProfileIndex(int32_t index, int32_t count, int32_t step);

}  // namespace pitlune
