#pragma once
// The balancing tools' deep copy of a record (base/DeepCopy.h), held by a shared pointer: each
// race run takes its own copy of the rules, so a race may change its rules while other races
// on other threads read theirs.

#include "base/DeepCopy.h"
#include "base/Determinism.h"

#include <memory>

namespace QZSimulation::MetricsTool {

template <typename T>
std::shared_ptr<T> DeepCopy(const T& original) {
    return std::make_shared<T>(base::DeepCopy(original));
}

}  // namespace QZSimulation::MetricsTool
