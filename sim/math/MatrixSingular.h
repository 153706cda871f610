#pragma once
// The one error the general matrix inversions raise.

#include "base/Exceptions.h"

namespace KilnEngineNetStandard::detail {

[[noreturn]] inline void ThrowSingularMatrix() {
    throw base::InvalidOperationException("Matrix is singular and cannot be inverted.");
}

}  // namespace KilnEngineNetStandard::detail
