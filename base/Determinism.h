#pragma once
// Included by every file that takes part in race arithmetic. The race must give the same
// bits on every host, so the build may neither relax IEEE rules nor widen intermediates.

#include <cfloat>

#ifdef __FAST_MATH__
#error "Race code must not be compiled with -ffast-math or -Ofast."
#endif

static_assert(FLT_EVAL_METHOD == 0, "Float intermediates must be evaluated in float.");
