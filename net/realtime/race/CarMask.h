#pragma once
// The car mask of the tick messages: bit i for car index i (taken modulo 32), records in
// ascending car index, one per set bit.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/codec/ByteWriter.h"

#include <cstdint>
#include <span>

namespace QZSimulation::Messages::CarMask {

inline constexpr int32_t k_bits = 32;

// The OR of the bits of every record's car index.
template <typename Record, typename IndexOf>
uint32_t Build(std::span<const Record> records, IndexOf indexOf) {
    uint32_t mask = 0;
    for (const Record& record : records) mask |= Wire::CarBit(indexOf(record));
    return mask;
}

// Fails with InvalidOperationException unless the records are in ascending car index, one per
// set bit of the mask: otherwise the receiver would hand them other cars' indices.
template <typename Record, typename IndexOf>
void CheckOrder(std::span<const Record> records, uint32_t mask, IndexOf indexOf) {
    int32_t previous = -1;
    std::size_t seen = 0;
    for (const Record& record : records) {
        const auto bit = static_cast<int32_t>(static_cast<uint32_t>(indexOf(record)) & 31u);
        if (bit <= previous || (mask & Wire::CarBit(bit)) == 0)
            throw base::InvalidOperationException("Tick records must be in ascending car index, one per car bit");
        previous = bit;
        ++seen;
    }
    if (static_cast<int32_t>(seen) != Quarn::Core::UDP::ByteHelpers::Bitcount(mask))
        throw base::InvalidOperationException("Tick records must be in ascending car index, one per car bit");
}

// Calls read(bit) for each set bit of the mask in ascending order.
template <typename Read>
void ForEachBit(uint32_t mask, Read read) {
    for (int32_t bit = 0; bit < k_bits; ++bit)
        if ((mask & Wire::CarBit(bit)) != 0) read(static_cast<uint8_t>(bit));
}

}  // namespace QZSimulation::Messages::CarMask
