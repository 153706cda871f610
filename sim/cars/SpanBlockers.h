#pragma once
// Which of a span's twelve lateral sections are blocked, and by which car: five bits per
// section (section 0 at the left edge), each holding the blocking car's index + 1 or 0 when
// the section is free. All 64 bits set marks a pit garage.

#include "base/Determinism.h"

#include <cstdint>

namespace QZSimulation {

struct SpanBlockers {
    static constexpr int32_t k_bitsPerCar = 5;
    static constexpr int32_t SectionsPerSpan = 12;
    static constexpr float NormalizedSectionSize = 0.0833333358f;
    // Five bits hold 0 (free) and car indices 0 to 30.
    static constexpr int32_t k_maxCarIndex = (1 << k_bitsPerCar) - 2;

    uint64_t bits = 0;

    void Clear() { bits = 0; }
    bool IsClear() const { return bits == 0; }
    int32_t numBlockedSections() const;

    // The car blocking section i, or -1 when it is free. A section outside 0..11 is an
    // argument error.
    int32_t Get(int32_t section) const;
    // Stores the car index (-1 frees the section); a car index that five bits cannot hold is
    // an argument error, so it never spills into the next section.
    void Set(int32_t section, int32_t carIndex);

    bool IsPitGarage() const { return bits == ~uint64_t{0}; }
    void SetIsPitGarage(bool value) { bits = value ? ~uint64_t{0} : 0; }

    // A union of blocked flags: the car indices of merged sections are no longer meaningful.
    void Merge(SpanBlockers other) { bits |= other.bits; }
    // True when sections line, line - 1, ..., line - width + 1 are all free.
    bool IsGapClear(int32_t width, int32_t line) const;

    bool operator==(const SpanBlockers&) const = default;
};

}  // namespace QZSimulation
