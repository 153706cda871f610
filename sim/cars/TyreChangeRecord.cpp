/*
 * Packs a tyre fitting into one byte and back, and turns a car's list of fittings into laps per
 * compound by taking each stint as the gap to the next fitting.
 */
#include "sim/cars/TyreChangeRecord.h"

#include "base/Exceptions.h"
#include "sim/race/ByteExtensions.h"

namespace QZSimulation {

using Helpers::ByteExtensions;

namespace {

constexpr int32_t k_typeStart = 0;
constexpr int32_t k_typeBits = 3;
constexpr int32_t k_lapStart = 3;
constexpr int32_t k_lapBits = 5;

size_t CompoundSlot(pitlune::ETyreType type) {
    const int32_t slot = static_cast<int32_t>(type) - 1;
    // Checked while still signed: a type of 0 gives slot -1, which as a size_t would be a huge
    // index.
    if (slot < 0 || slot >= 4) {
        throw base::IndexOutOfRangeException("Tyre type " + pitlune::ToString(type) + " has no lap count");
    }
    return static_cast<size_t>(slot);
}

}  // namespace

uint8_t TyreChangeRecord::ToByte() const {
    uint8_t packed = ByteExtensions::WithValue(0, k_typeStart, k_typeBits, static_cast<int32_t>(TyreType));
    return ByteExtensions::WithValue(packed, k_lapStart, k_lapBits, Lap);
}

TyreChangeRecord TyreChangeRecord::FromByte(uint8_t serialized) {
    return TyreChangeRecord(
        static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(serialized, k_typeStart, k_typeBits)),
        ByteExtensions::ReadValue(serialized, k_lapStart, k_lapBits));
}

std::array<int32_t, 4> TyreChangeRecord::GetTyreUsagePerLap(std::span<const TyreChangeRecord> tyreChangeRecords,
                                                            int32_t totalLaps) {
    std::array<int32_t, 4> laps{};
    if (tyreChangeRecords.empty()) return laps;
    int32_t counted = 0;
    // Records must be in lap order. Fittings at laps 0 and 12 with totalLaps 30 add 12 here and
    // leave 30 - 12 = 18 for the last compound, which has no next fitting to end its stint.
    for (size_t i = 0; i + 1 < tyreChangeRecords.size(); ++i) {
        const int32_t stint = tyreChangeRecords[i + 1].Lap - tyreChangeRecords[i].Lap;
        laps[CompoundSlot(tyreChangeRecords[i].TyreType)] += stint;
        counted += stint;
    }
    laps[CompoundSlot(tyreChangeRecords.back().TyreType)] += totalLaps - counted;
    return laps;
}

}  // namespace QZSimulation
