#pragma once
// Ranges that a normalised car stat addresses: 0 gives Min, 1 gives Max. The rules hold them
// by shared reference, so a copied settings record shares its ranges with its source, and a
// range a design document leaves out is absent (an empty pointer). Read one through
// RequireRange when absence is a defect of the data.

#include "base/Determinism.h"
#include "base/Record.h"
#include "base/Exceptions.h"

#include <memory>

namespace pitlune {

struct MinMaxFloat {
    float Min = 0.0f;
    float Max = 0.0f;

    MinMaxFloat() = default;
    // Stored unchanged: Min may exceed Max, the value then falls as the position rises.
    MinMaxFloat(float min, float max) : Min(min), Max(max) {}

    // Position clamped to [0, 1].
    float Get(float t) const;
    float GetUnclamped(float t) const;

    bool operator==(const MinMaxFloat&) const = default;

    BASE_RECORD(MinMaxFloat, Min, Max)
    // A range the owner already holds is completed by a document, not replaced.
    BASE_RECORD_READS_IN_PLACE(MinMaxFloat)
};

// A range of factors. Built from values it clamps each to [0, 1]; values read from a
// document are kept as they are.
struct MinMax01 {
    float Min = 0.0f;
    float Max = 1.0f;

    MinMax01() = default;
    MinMax01(float min, float max);

    float Get(float value) const;
    float GetUnclamped(float value) const;

    bool operator==(const MinMax01&) const = default;

    BASE_RECORD(MinMax01, Min, Max)
    BASE_RECORD_READS_IN_PLACE(MinMax01)
};

// The range itself, or the null-reference failure the server would raise for an absent one.
template <typename Range>
const Range& RequireRange(const std::shared_ptr<Range>& range) {
    if (!range) throw base::NullReferenceException();
    return *range;
}

}  // namespace pitlune
