#pragma once
// Where one car of the client race stands, as the HUD's adjacent-car choice reads it. The car
// manager keeps one a car in a contiguous array, refreshed after each race step, so the HUD walks
// plain values instead of the cars; and the same cars in order of their position within the lap,
// so the HUD reads the selected car's neighbours instead of walking every car.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace QZSimulation {

struct ClientCarPlace {
    int32_t carIndex = 0;
    float trackDistance = 0.0f;
    int32_t raceRank = 0;
};

// fmod(distance, lapLength), bit for bit, taken faster for a distance up to 1024 laps in: the
// divider keeps the length's inverse, so a distance costs a multiplication where fmod (or a
// division) was. The car manager's lap order and the HUD's adjacent choice take their lap
// positions with it.
class LapDivider {
public:
    explicit LapDivider(float lapLength)
        : m_length(lapLength), m_lengthD(static_cast<double>(lapLength)), m_inverse(1.0 / static_cast<double>(lapLength)) {}
    float Remainder(float distance) const {
        // A distance already inside the lap is its own remainder (fmod gives it back unchanged).
        if (distance >= 0.0f && distance < m_length) return distance;
        // fmod's remainder is distance - n x lapLength for the whole laps n, and a float. In
        // double, n x lapLength is exact (two 24-bit numbers) and so is the difference, and the
        // difference inside [0, lapLength) is fmod's result exactly whichever way n was found.
        // The product by the inverse may give n one off either way: one lap back or on puts it
        // right; anything else is left to fmod.
        if (distance > 0.0f && m_length > 0.0f && distance < m_length * 1024.0f) {
            const auto d = static_cast<double>(distance);
            const auto laps = static_cast<double>(static_cast<int64_t>(d * m_inverse));
            double r = d - laps * m_lengthD;
            r = r < 0.0 ? r + m_lengthD : (r >= m_lengthD ? r - m_lengthD : r);
            if (r >= 0.0 && r < m_lengthD) return static_cast<float>(r);
        }
        return std::fmod(distance, m_length);
    }

private:
    float m_length;
    double m_lengthD;
    double m_inverse;
};

// One racing car in the lap order: its position within the lap (the divider's remainder of its
// track distance), index and race rank, and where it stands in the places' list.
struct ClientCarLapSlot {
    float lapPosition = 0.0f;
    int32_t carIndex = 0;
    int32_t raceRank = 0;
    int32_t place = 0;
};

// The racing cars' places in order of their position within the lap, lowest first (cars at the
// same position in any order). Each refresh takes every position again and puts the previous
// order right with an insertion pass: the order of one step is nearly that of the next (a car
// moves only when it passes another or crosses the line), so a refresh costs about a compare a
// car. Allocates nothing while the number of places and the largest car index stay.
class ClientCarLapOrder {
public:
    // The places' positions within a lap of `lapLength`. With no usable lap length (not above 0,
    // not finite) or a position that is not a finite number, the order is left unusable
    // (LapLength() 0) until a refresh where every position is.
    void Refresh(std::span<const ClientCarPlace> places, float lapLength);
    std::span<const ClientCarLapSlot> Slots() const { return m_slots; }
    // The lap length of the positions; 0 while the order is unusable.
    float LapLength() const { return m_lapLength; }
    // A slot of a place with this car index, or -1 for none.
    int32_t SlotOfCar(int32_t carIndex) const {
        return carIndex >= 0 && static_cast<std::size_t>(carIndex) < m_slotOfCar.size() ? m_slotOfCar[static_cast<std::size_t>(carIndex)]
                                                                                          : -1;
    }

private:
    static constexpr std::size_t k_unmappedFrom = 64;  // car indexes mapped: up to the places' count plus this
    std::vector<ClientCarLapSlot> m_slots;
    std::vector<int32_t> m_slotOfCar;
    // Each place's whole laps at its last position (a multiple of the lap length; -1: none), for
    // the lap length `m_startsFor`.
    std::vector<double> m_lapStarts;
    float m_startsFor = 0.0f;
    float m_lapLength = 0.0f;
};

}  // namespace QZSimulation
