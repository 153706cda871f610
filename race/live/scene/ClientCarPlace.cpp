#include "race/live/scene/ClientCarPlace.h"

#include <algorithm>
#include <limits>

namespace QZSimulation {

void ClientCarLapOrder::Refresh(std::span<const ClientCarPlace> places, float lapLength) {
    const std::size_t count = places.size();
    if (m_slots.size() != count) {
        // Another field: any order of its places will do for the pass below.
        m_slots.resize(count);
        for (std::size_t i = 0; i < count; ++i) m_slots[i].place = static_cast<int32_t>(i);
        m_lapStarts.clear();
        m_slotOfCar.clear();  // made again below
    }
    const bool withLap = lapLength > 0.0f && std::isfinite(lapLength);
    if (m_lapStarts.size() != count || lapLength != m_startsFor) {
        m_lapStarts.assign(count, -1.0);
        m_startsFor = lapLength;
    }
    const LapDivider lap(withLap ? lapLength : 1.0f);
    const double lengthD = static_cast<double>(lapLength);
    const float bound = lapLength * 1024.0f;
    bool finite = true;
    // Whether the slots are still in order, and hold the same car indexes (the slot map stands).
    bool inOrder = true;
    bool sameCars = true;
    float previousPosition = -std::numeric_limits<float>::infinity();
    int32_t largestIndex = -1;
    for (ClientCarLapSlot& slot : m_slots) {
        const ClientCarPlace& place = places[static_cast<std::size_t>(slot.place)];
        if (withLap) {
            // A distance of a lap or more, under 1024 laps, less the whole laps of the place's
            // last position is exact in double (both are multiples of the lap length's last bit,
            // under 2^36 of them); when it ends in [0, lapLength) it is fmod's remainder exactly.
            // A car moves on by far less than a lap a step, so this is nearly always the case;
            // else the divider, and its remainder gives the whole laps again.
            const float distance = place.trackDistance;
            double& start = m_lapStarts[static_cast<std::size_t>(slot.place)];
            const bool windowed = (distance >= lapLength) & (distance < bound);
            const double r = static_cast<double>(distance) - start;
            if (windowed & (start > 0.0) & (r >= 0.0) & (r < lengthD)) {
                slot.lapPosition = static_cast<float>(r);
            } else {
                slot.lapPosition = lap.Remainder(distance);
                start = windowed ? static_cast<double>(distance) - static_cast<double>(slot.lapPosition) : -1.0;
            }
        } else {
            slot.lapPosition = 0.0f;
        }
        sameCars &= slot.carIndex == place.carIndex;
        slot.carIndex = place.carIndex;
        slot.raceRank = place.raceRank;
        inOrder &= !(slot.lapPosition < previousPosition);
        previousPosition = slot.lapPosition;
        finite &= std::isfinite(slot.lapPosition);
        largestIndex = std::max(largestIndex, place.carIndex);
    }
    m_lapLength = withLap && finite ? lapLength : 0.0f;
    // Nearly every step leaves the order as it was (no car passed another or crossed the line):
    // then neither the pass nor the slot map has anything to do.
    const bool moves = m_lapLength > 0.0f && !inOrder;
    if (moves) {
        for (std::size_t i = 1; i < count; ++i) {
            if (!(m_slots[i].lapPosition < m_slots[i - 1].lapPosition)) continue;
            const ClientCarLapSlot moved = m_slots[i];
            std::size_t j = i;
            do {
                m_slots[j] = m_slots[j - 1];
                --j;
            } while (j > 0 && moved.lapPosition < m_slots[j - 1].lapPosition);
            m_slots[j] = moved;
        }
    }
    // Car indexes run from 0 to about the number of cars; one far past them is left unmapped
    // (its look-up finds no slot) rather than grow the map.
    const std::size_t mapped = std::min(static_cast<std::size_t>(largestIndex + 1), count + k_unmappedFrom);
    if (!moves && sameCars && m_slotOfCar.size() == mapped) return;
    m_slotOfCar.assign(mapped, -1);
    for (std::size_t i = count; i-- > 0;) {
        const int32_t carIndex = m_slots[i].carIndex;
        if (carIndex >= 0 && static_cast<std::size_t>(carIndex) < mapped) m_slotOfCar[static_cast<std::size_t>(carIndex)] = static_cast<int32_t>(i);
    }
}

}  // namespace QZSimulation
