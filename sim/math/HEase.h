#pragma once
// The easing curves and their evaluator.

#include "base/Determinism.h"

#include <cstdint>

namespace KilnEngineNetStandard {

enum class HEase : int32_t {
    InCubic = 0,
    OutCubic = 1,
    InOutCubic = 2,
    OutQuart = 3,
    OutQuint = 4,
    OutExpo = 5,
};

struct HEaseExtensions {
    HEaseExtensions() = delete;

    // The eased value of t; t is not clamped, and a kind outside the enumeration returns t.
    static float Get(HEase type, float t);
};

}  // namespace KilnEngineNetStandard
