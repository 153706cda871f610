#pragma once
// Where one car of the client race stands, as the HUD's adjacent-car choice reads it. The car
// manager keeps one a car in a contiguous array, refreshed after each race step, so the HUD walks
// plain values instead of the cars and takes no remainder of its own.

#include <cmath>
#include <cstdint>

namespace QZSimulation {

struct ClientCarPlace {
    int32_t carIndex = 0;
    float trackDistance = 0.0f;
    int32_t raceRank = 0;
    // The track distance within the lap (LapDivider::Remainder of trackDistance for the lap length
    // the array was refreshed for; 0 when it was refreshed without one).
    float lapPosition = 0.0f;
};

// fmod(distance, lapLength), bit for bit, taken faster for a distance up to 1024 laps in. The car
// manager takes it for every car once a race step, for the track's lap length, and the HUD's
// adjacent choice for cars whose kept position is missing: the divider keeps the length's
// inverse, so each car costs a multiplication where fmod (or a division) was.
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

}  // namespace QZSimulation
