#pragma once
// One tyre fitting of a car: the compound and the lap it was fitted on (0 for the starting
// tyres). In the race result message it packs into one byte: the type in bits 0 to 2, the
// lap in bits 3 to 7.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <span>

namespace QZSimulation {

struct TyreChangeRecord {
    static constexpr int32_t Size = 1;

    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    int32_t Lap = 0;

    TyreChangeRecord() = default;
    TyreChangeRecord(pitlune::ETyreType tyreType, int32_t lap) : TyreType(tyreType), Lap(lap) {}

    // A type above 7 or a lap outside 0..31 is an argument error.
    uint8_t ToByte() const;
    static TyreChangeRecord FromByte(uint8_t serialized);

    // Laps driven on each compound, indexed by tyre type - 1 (Soft, Hard, Wet, Medium); the
    // counts add up to totalLaps. A record without a compound cannot be counted: index error.
    static std::array<int32_t, 4> GetTyreUsagePerLap(std::span<const TyreChangeRecord> tyreChangeRecords,
                                                     int32_t totalLaps);

    bool operator==(const TyreChangeRecord&) const = default;
};

}  // namespace QZSimulation
